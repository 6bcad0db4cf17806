// The options menu toggles, the list-file items and the reduced / advanced display.
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "base/nombre.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Tells which lines of a list file hold what, then opens it in the text editor.
void montre_fichier_liste(const QString& nom, const QStringList& contenu)
{
    affiche_information(QStringLiteral("  le fichier <") + nom + QStringLiteral(">\r  présent dans le répertoire ")
                        + rep_programme() + QStringLiteral("\r") + contenu.join(QLatin1Char('\r')));
    blocnote(rep_programme(), nom);
}
} // namespace

menu_options_principal::menu_options_principal(QWidget* parent) : QMenu(parent) {}

void menu_options_principal::construit()
{
    enregistre_texte(this, 398);
    auto bascule = [this](int message, bool parametres_programme::*champ) {
        QAction* a = addAction(QString());
        a->setCheckable(true);
        enregistre_texte(a, message);
        connect(a, &QAction::toggled, this, [champ](bool coche) { parametres().*champ = coche; });
        return a;
    };
    MenuItem_zoom_molette = bascule(407, &parametres_programme::zoom_molette);
    MenuItem_feuille1_only = bascule(409, &parametres_programme::feuille1_only);
    MenuItem_barres_defilement = bascule(412, &parametres_programme::barres_defilement);
    MenuItem_ne_pas_vider_groupe = bascule(413, &parametres_programme::ne_pas_vider_groupe);

    addSeparator();
    auto element = [this](int message, auto quand) {
        QAction* a = addAction(QString());
        enregistre_texte(a, message);
        connect(a, &QAction::triggered, this, quand);
        return a;
    };
    MenuItem_correspondance = element(414, [] {
        if (dialogue_message(texte_message(814), QStringLiteral("ON"), QStringLiteral("\r") + texte_message(815),
                             texte_message(287), texte_message(286))
            == QLatin1Char('O'))
            blocnote(rep_programme(), QStringLiteral("Vadrolines_correspondance.txt"));
    });
    MenuItem_rep_openoffice = element(415, [] {
        montre_fichier_liste(QStringLiteral("rep_nom_openoffice_scalc.txt"),
                             {QStringLiteral("devrait contenir le répertoire de Open(Libre)Office en 2ème ligne"),
                              QStringLiteral("                 et le nom de l'exécutable en 3ème ligne")});
    });
    MenuItem_rep_winphreeqc = element(416, [] {
        montre_fichier_liste(QStringLiteral("rep_nom_winphreeqc.txt"),
                             {QStringLiteral("devrait contenir le répertoire de WinPreeqc en 3ème ligne"),
                              QStringLiteral("                 et le nom de l'exécutable en 4ème ligne")});
    });
    MenuItem_rep_R = element(417, [] {
        montre_fichier_liste(QStringLiteral("rep_nom_R_script.txt"),
                             {QStringLiteral("devrait contenir le répertoire de R en ligne 7"),
                              QStringLiteral("                 et le nom de l'exécutable en ligne 8"),
                              QStringLiteral("   le script des lybraireis initiales en ligne 9 et "),
                              QStringLiteral("   en ligne 10 le script de calcul")});
    });
}

options_menu menu_options_principal::options() const
{
    return {MenuItem_zoom_molette->isChecked(), MenuItem_feuille1_only->isChecked(),
            MenuItem_barres_defilement->isChecked(), MenuItem_ne_pas_vider_groupe->isChecked()};
}

void menu_options_principal::montre(const options_menu& o)
{
    MenuItem_feuille1_only->setChecked(o.feuille1_only);
    MenuItem_ne_pas_vider_groupe->setChecked(o.ne_pas_vider_groupe);
    MenuItem_zoom_molette->setChecked(o.zoom_molette);
    MenuItem_barres_defilement->setChecked(o.barres_defilement);
}

panneau_affichage::panneau_affichage(QWidget* parent) : QGroupBox(parent)
{
    auto* disposition = new QVBoxLayout(this);
    boutons = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(this);
        disposition->addWidget(r);
        boutons->addButton(r, i);
    }
    enregistre_texte(this, 404);
    enregistre_texte(boutons, 405, sorte_texte::element, 0);
    enregistre_texte(boutons, 406, sorte_texte::element, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(boutons, &QButtonGroup::idClicked, this, [this](int id) {
        if (sur_choix)
            sur_choix(id == 0);
    });
}

bool panneau_affichage::reduit() const { return boutons->checkedId() == 0; }

void panneau_affichage::montre(bool oui)
{
    if (QAbstractButton* b = boutons->button(oui ? 0 : 1)) {
        const QSignalBlocker bloque(boutons);
        b->setChecked(true);
    }
}

void TForm1::construit_options()
{
    // "Quitter sans confirmation", "Aide flottante" and "Grand / petit Tableau" belong to the
    // frame and the table, which build them with their check box and their action.
    menu_options->construit();
    // Scroll bars on the main window: its panels stay reachable on a small screen. The
    // diagram windows read parametres().barres_defilement.
    connect(menu_options->MenuItem_barres_defilement, &QAction::toggled, this, [this](bool coche) {
        auto* defilement = qobject_cast<QScrollArea*>(centralWidget());
        if (coche && !defilement) {
            QWidget* centre = takeCentralWidget();
            defilement = new QScrollArea;
            defilement->setObjectName(QStringLiteral("defilement_principal"));
            defilement->setFrameShape(QFrame::NoFrame);
            defilement->setWidgetResizable(true);
            defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            defilement->setWidget(centre);
            // The window's gradient shows through, as without scroll bars.
            defilement->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
            defilement->viewport()->setAutoFillBackground(false);
            centre->setAutoFillBackground(false);
            setCentralWidget(defilement);
        } else if (!coche && defilement) {
            QWidget* centre = defilement->takeWidget();
            takeCentralWidget();
            setCentralWidget(centre);
            centre->show();
            delete defilement;
        }
    });

    affichage = new panneau_affichage(this);
    if (colonne_panneaux)
        colonne_panneaux->addWidget(affichage, 0, Qt::AlignTop);
    affichage->sur_choix = [this](bool reduit) {
        // The reduced display is meant for whole workbooks: keep their groups.
        menu_options->MenuItem_ne_pas_vider_groupe->setChecked(reduit);
        applique_affichage(reduit);
    };

    if (menu_quitter_sans_confirmation)
        connect(menu_quitter_sans_confirmation, &QAction::toggled, this,
                [](bool coche) { parametres().quit_direct = coche; });
    if (case_aide_flottante)
        connect(case_aide_flottante, &QCheckBox::toggled, this, [](bool coche) { parametres().aide_flottante = coche; });

    // Settings of the main window, read once at start; written back at exit from parametres().
    lire_variable_fichier_parametre();
    montre_parametres();
    // The sections built after this one add advanced controls: apply the display again once
    // the window is complete.
    QTimer::singleShot(0, this, [this] { applique_affichage(parametres().options_minimum); });
}

void TForm1::montre_parametres()
{
    const parametres_programme p = parametres();
    menu_options->montre({p.zoom_molette, p.feuille1_only, p.barres_defilement, p.ne_pas_vider_groupe});
    // The frame builds these two items; their saved state comes back here.
    if (menu_quitter_sans_confirmation)
        menu_quitter_sans_confirmation->setChecked(p.quit_direct);
    if (case_aide_flottante)
        case_aide_flottante->setChecked(p.aide_flottante);
    applique_affichage(p.options_minimum);
}

void TForm1::enregistre_controle_avance(QWidget* controle)
{
    controles_avances.emplace_back(controle);
    if (parametres().options_minimum)
        controle->hide();
}

void TForm1::ajoute_reaction_affichage(std::function<void(bool reduit)> reaction)
{
    reactions_affichage.push_back(std::move(reaction));
}

void TForm1::applique_affichage(bool reduit)
{
    parametres().options_minimum = reduit;
    affichage->montre(reduit);
    for (const QPointer<QWidget>& w : controles_avances)
        if (w)
            w->setVisible(!reduit);

    // The advanced controls the other sections build: editing modes and fields, navigation
    // and search panels, row and sort panels, "Colonnes supplémentaires", the approximation
    // choice and the temperature of calculation. Only those shown when the display was
    // reduced come back, so a control its owner keeps hidden stays hidden.
    std::vector<QWidget*> avances;
    for (QWidget* zone : {zone_saisie, zone_haut})
        if (zone)
            for (QWidget* w : zone->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                avances.push_back(w);
    for (const char* nom : {"Inserer", "Supprimer_bas", "Supprimer_haut", "Tri_ab_croissant", "Tri_nb_croissant",
                            "Tri_ab_decroissant", "Tri_nb_decroissant", "Colonnes_supplementaires"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(nom)))
            avances.push_back(w);
    if (calcul) {
        // The approximation choice, and the "Tc =" label, its field and "°C" on their row.
        avances.push_back(calcul->RadioGroup_approximation);
        for (QWidget* w : calcul->rang_temperature)
            avances.push_back(w);
    }
    static const char* const k_masque = "masque_par_affichage_reduit";
    for (QWidget* w : avances) {
        if (reduit && w->isVisibleTo(w->parentWidget())) {
            w->setProperty(k_masque, true);
            w->hide();
        } else if (!reduit && w->property(k_masque).toBool()) {
            w->setProperty(k_masque, QVariant());
            w->show();
        }
    }

    for (const auto& r : reactions_affichage)
        r(reduit);
}
