// The main window's group commands: the buttons under the legend table, the grouping panel
// "Grouper les échantillons", the double click on a "Groupe" cell and the right click on its
// header. The work itself is in groups/commandes_groupes; after each command the table, the
// diagram grids and any diagram in sight follow.
#include "ui/panneau_groupes.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "groups/annulation_groupes.h"
#include "groups/commandes_groupes.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"
#include "ui/fenetre_riverside_wilcox.h"
#include "ui/fenetre_xy.h"
#include "ui/fenetres.h"
#include "ui/grille_analyses.h"
#include "ui/grille_groupes.h"
#include "ui/textes_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include "session/document_principal.h"

namespace {
// The id given here is what checkedId returns later and what button looks up, so options,
// montre_colonne and montre_comparaison depend on it. The widget parent owns the radio button; the
// group only keeps track of it.
QRadioButton* radio(QWidget* parent, QButtonGroup* g, int id, const QString& texte, QLayout* l)
{
    auto* b = new QRadioButton(texte, parent);
    g->addButton(b, id);
    l->addWidget(b);
    return b;
}

// Help lines of the buttons, shown when the pointer enters them.
class filtre_aide_groupes : public QObject {
public:
    // The filter is a child of the button panel and goes with it, but m_f is a bare pointer: the
    // main window has to outlive the filter.
    filtre_aide_groupes(TForm1* f, QObject* parent) : QObject(parent), m_f(f) {}
    // Registers a button with the numbers of its two help lines. Zero or less stands for an empty
    // line: (0, 832) clears the first line and shows message 832 on the second.
    void ajoute(QWidget* w, int l1, int l2)
    {
        m_lignes.insert(w, {l1, l2});
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Leaving the button has no case here, so the help stays until something else writes it.
        // QObject::eventFilter then returns false, so the button still gets the event and reacts
        // as usual.
        if (e->type() == QEvent::Enter) {
            const auto it = m_lignes.constFind(o);
            if (it != m_lignes.constEnd())
                m_f->affiche_aide(it->first > 0 ? texte_message(it->first) : QString(),
                                  it->second > 0 ? texte_message(it->second) : QString(), QString());
        }
        return QObject::eventFilter(o, e);
    }

private:
    TForm1* m_f;
    QHash<QObject*, std::pair<int, int>> m_lignes;
};
}  // namespace

// Builds the panel with one choice checked in each button group, so that options finds an answer
// before the user touches anything. The controls that are read or connected elsewhere are kept as
// fields.
panneau_regroupement::panneau_regroupement(QWidget* parent) : QGroupBox(texte_message(1119), parent)
{
    setObjectName(QStringLiteral("Panel_grouper"));
    auto* pile = new QVBoxLayout(this);
    pile->setSpacing(2);
    auto* haut = new QHBoxLayout;
    auto* indication = new QLabel(QStringLiteral("( à partir des légendes des groupes )"), this);
    haut->addWidget(indication, 1);
    fermer = new QPushButton(QStringLiteral("X"), this);
    fermer->setObjectName(QStringLiteral("Button_fermer_grouper"));
    fermer->setFixedWidth(24);
    haut->addWidget(fermer);
    pile->addLayout(haut);
    pile->addWidget(new QLabel(QStringLiteral("légendes multiples séparées par la virgule ex: D, B,A"), this));

    auto* ligne = new QHBoxLayout;
    auto* en_fonction = new QGroupBox(QStringLiteral("en fonction des..."), this);
    auto* lf = new QVBoxLayout(en_fonction);
    // These ids are decoded by hand: options takes 1 as "Libellé" and anything else as "Nom", and
    // montre_colonne does the reverse. A further choice needs a case in both.
    colonne = new QButtonGroup(this);
    radio(en_fonction, colonne, 0, QStringLiteral("Noms"), lf)->setChecked(true);
    radio(en_fonction, colonne, 1, QStringLiteral("Libellés"), lf);
    ligne->addWidget(en_fonction);
    auto* cible_boite = new QGroupBox(QStringLiteral("cible "), this);
    auto* lc = new QVBoxLayout(cible_boite);
    // Here the ids are the target constants themselves and options passes the checked one on
    // unchanged, so the order of the radio buttons on screen has no effect on the result.
    cible = new QButtonGroup(this);
    radio(cible_boite, cible, cible_tous, QStringLiteral("tous les échantillons"), lc)->setChecked(true);
    radio(cible_boite, cible, cible_non_affectes, QStringLiteral("non affectés à un groupe"), lc);
    ligne->addWidget(cible_boite, 1);
    pile->addLayout(ligne);

    auto* comparaison_boite = new QGroupBox(QStringLiteral("comparaison"), this);
    auto* lcmp = new QVBoxLayout(comparaison_boite);
    comparaison = new QButtonGroup(this);
    radio(comparaison_boite, comparaison, egalite_complete, QStringLiteral("égalité complète"), lcmp)->setChecked(true);
    radio(comparaison_boite, comparaison, egalite_debut, QStringLiteral("égalité partielle du début"), lcmp);
    radio(comparaison_boite, comparaison, legende_incluse, QStringLiteral("légende du groupe inclu dans le nom/libellé"), lcmp);
    pile->addWidget(comparaison_boite);

    auto* bas = new QHBoxLayout;
    majuscules = new QCheckBox(QStringLiteral("majuscule = minuscule"), this);
    majuscules->setObjectName(QStringLiteral("CheckBox_majuscules"));
    majuscules->setChecked(true);
    bas->addWidget(majuscules, 1);
    traiter = new QPushButton(QStringLiteral("Traiter "), this);
    traiter->setObjectName(QStringLiteral("Button_traiter"));
    bas->addWidget(traiter);
    pile->addLayout(bas);
    connect(fermer, &QPushButton::clicked, this, &QWidget::hide);
}

// checkedId is -1 when nothing is checked; std::max turns that into 0, so no negative mode goes
// out. Choosing "Libellés" and leaving the rest at its starting state gives column "Libellé",
// plier true, egalite_complete and cible_tous.
options_regroupement panneau_regroupement::options() const
{
    options_regroupement o;
    o.colonne = colonne->checkedId() == 1 ? QStringLiteral("Libellé") : QStringLiteral("Nom");
    o.plier = majuscules->isChecked();
    o.comparaison = std::max(0, comparaison->checkedId());
    o.cible = std::max(0, cible->checkedId());
    return o;
}

// A name other than "Libellé" checks "Noms". Buttons 0 and 1 are both created in the constructor,
// so button does not return null here.
void panneau_regroupement::montre_colonne(const QString& nom)
{
    colonne->button(nom == QLatin1String("Libellé") ? 1 : 0)->setChecked(true);
}

// An id that has no radio button is ignored and the current choice stays.
void panneau_regroupement::montre_comparaison(int c)
{
    if (QAbstractButton* b = comparaison->button(c))
        b->setChecked(true);
}

// Meant to run once per main window: each call adds another set of buttons and wraps
// bascule_groupe again. When the window, its legend panel or the vertical layout is missing, it
// returns before creating anything. The lambdas below hold a reference to the window's table, so
// that window must live as long as they do.
void installe_commandes_groupes(fenetres_application& f)
{
    TForm1* principale = f.Form1;
    if (!principale || !principale->legendes)
        return;
    panneau_legendes* legendes = principale->legendes;
    auto* pile = qobject_cast<QVBoxLayout*>(legendes->layout());
    if (!pile)
        return;
    grille_texte& table = principale->table;

    // The 30 groups stay readable when the panels below take their room: the column scrolls.
    legendes->StringGrid2->setMinimumHeight(legendes->StringGrid2->verticalHeader()->defaultSectionSize() * 12 + 24);
    auto* regroupement = new panneau_regroupement(legendes);
    regroupement->hide();
    pile->addWidget(regroupement);

    auto* boutons = new QWidget(legendes);
    boutons->setObjectName(QStringLiteral("Panel_groupes"));
    auto* grille_boutons = new QGridLayout(boutons);
    grille_boutons->setContentsMargins(0, 0, 0, 0);
    grille_boutons->setSpacing(2);
    auto* aide = new filtre_aide_groupes(principale, boutons);
    // portee is the number of grid columns the button covers, in a grid three wide: the
    // "désaffecter" button starts in column 1 with a span of 2, so it fills columns 1 and 2.
    const auto bouton = [&](const char* nom, const QString& texte, int ligne, int col, int portee = 1) {
        auto* b = new QPushButton(texte, boutons);
        b->setObjectName(QString::fromUtf8(nom));
        grille_boutons->addWidget(b, ligne, col, 1, portee);
        return b;
    };
    QPushButton* grouper = bouton("Button_grouper", QStringLiteral("Grouper"), 0, 0);
    QPushButton* desaffecter = bouton("Button_desaffecter", QStringLiteral("désaffecter tout (groupe=vide)"), 0, 1, 2);
    QPushButton* annuler = bouton("Button_annuler_groupes", QStringLiteral("Annuler la dernière modification"), 1, 0, 3);
    QPushButton* noms = bouton("Button_noms_legendes", QStringLiteral("Nom/Libellé => Légende"), 2, 0, 2);
    QPushButton* modulo = bouton("Button_modulo", QStringLiteral("=> 1..30"), 2, 2);
    QPushButton* echantillons = bouton("Button_echantillons_legendes", QStringLiteral("Echantillons => Légende"), 3, 0, 3);
    auto* liste = new QHBoxLayout;
    const auto petit = [&](const char* nom, const QString& texte) {
        auto* b = new QPushButton(texte, boutons);
        b->setObjectName(QString::fromUtf8(nom));
        liste->addWidget(b);
        return b;
    };
    QPushButton* copier = petit("Button_copier_legendes", QStringLiteral("Copier"));
    QPushButton* coller = petit("Button_coller_legendes", QStringLiteral("Coller"));
    QPushButton* trier = petit("Button_trier_legendes", QStringLiteral("Trier"));
    QPushButton* effacer = petit("Button_effacer_legendes", QStringLiteral("Effacer"));
    effacer->setToolTip(QStringLiteral("à partir de la position courante"));
    grille_boutons->addLayout(liste, 4, 0, 1, 3);
    pile->addWidget(boutons);
    aide->ajoute(grouper, 826, 827);
    aide->ajoute(modulo, 690, 691);
    aide->ajoute(copier, 0, 832);
    aide->ajoute(coller, 0, 833);
    aide->ajoute(trier, 0, 936);
    // "=> 1..30" is for the advanced display only.
    principale->enregistre_controle_avance(modulo);

    // After a command: the views repaint, the diagram grids take the legends, a diagram in
    // sight (table and diagram side by side) is redrawn.
    const auto apres = [principale] {
        // The legends go to the options grid before anything is redrawn, so the diagrams below are
        // drawn with that grid already up to date.
        copie_legendes_vers_options(grille_options_groupes());
        if (principale->grille)
            for (QTableView* v : {principale->grille->vue, principale->grille->vue_figee})
                if (v)
                    v->viewport()->update();
        legendes_vues_a_jour(principale);
        // The windows are looked up at each run, not once at installation, and an absent or hidden
        // one is skipped.
        fenetres_application& w = fenetres();
        if (w.Form3 && w.Form3->isVisible())
            w.Form3->piper_graphe();
        if (w.Form2 && w.Form2->isVisible())
            w.Form2->XY_graphe();
        if (w.Form10 && w.Form10->isVisible())
            w.Form10->redessine();
    };
    // Groups and legend rows count from 1; a current group of 0 or less falls back to 1.
    const auto groupe_choisi = [legendes] { return std::max(1, legendes->StringGrid2->groupe_courant()); };
    const auto ligne_legende = [legendes] { return std::max(1, legendes->StringGrid2->groupe_courant()); };

    QObject::connect(grouper, &QPushButton::clicked, regroupement, [regroupement] {
        regroupement->setVisible(!regroupement->isVisible());
    });
    // The options are read at the click, so a column set meanwhile by montre_colonne counts. The
    // views are refreshed each time here, while other commands refresh them only when they return
    // true.
    QObject::connect(regroupement->traiter, &QPushButton::clicked, principale, [&table, regroupement, apres] {
        commande_traiter(table, grille_legendes(), regroupement->options());
        apres();
    });
    QObject::connect(desaffecter, &QPushButton::clicked, principale, [&table, apres] {
        if (commande_desaffecter(table))
            apres();
    });
    QObject::connect(annuler, &QPushButton::clicked, principale, [&table, apres] {
        annule_derniere_modification(table);
        apres();
    });
    // The command fills colonne with the column it used, and the panel then shows it, so that a
    // following "Traiter" compares the same column. When it returns false, neither the panel nor
    // the views change.
    QObject::connect(noms, &QPushButton::clicked, principale, [&table, regroupement, apres] {
        QString colonne;
        if (!commande_noms_vers_legendes(table, grille_legendes(), colonne))
            return;
        regroupement->montre_colonne(colonne);
        apres();
    });
    // Besides the column, the command can set the comparison; both are shown and the panel is
    // opened, ready for "Traiter" with matching settings. egalite_complete is what remains if the
    // command sets no comparison.
    QObject::connect(echantillons, &QPushButton::clicked, principale, [&table, regroupement, apres, ligne_legende] {
        QString colonne;
        int comparaison = egalite_complete;
        if (!commande_echantillons_vers_legendes(table, grille_legendes(), ligne_legende(), colonne, comparaison))
            return;
        regroupement->montre_colonne(colonne);
        regroupement->montre_comparaison(comparaison);
        regroupement->show();
        apres();
    });
    // Row 0 of the table is the header, so a current row below 1 is passed as 1.
    QObject::connect(modulo, &QPushButton::clicked, principale, [principale, &table, apres] {
        if (commande_modulo(table, grille_legendes(), std::max(1, principale->ligne_courante())))
            apres();
    });
    // Copying changes neither the table nor the legends, so apres is not called.
    QObject::connect(copier, &QPushButton::clicked, principale, [] {
        QGuiApplication::clipboard()->setText(legendes_a_copier(grille_legendes()));
        affiche_information(QStringLiteral("le tableau des groupes est copié dans le presse-papier"));
    });
    QObject::connect(coller, &QPushButton::clicked, principale, [apres, ligne_legende] {
        if (commande_coller(grille_legendes(), QGuiApplication::clipboard()->text(), ligne_legende()))
            apres();
    });
    QObject::connect(trier, &QPushButton::clicked, principale, [apres, ligne_legende] {
        if (commande_trier(grille_legendes(), ligne_legende()))
            apres();
    });
    QObject::connect(effacer, &QPushButton::clicked, principale, [apres, ligne_legende] {
        if (commande_effacer(grille_legendes(), ligne_legende()))
            apres();
    });

    // Double click on a "Groupe" cell: the selected group, or none when it holds it already.
    auto autre = principale->bascule_groupe;
    // autre is a copy of the handler already installed, taken before this assignment and captured
    // by value; through a reference the new handler would call itself. Other columns go on to it,
    // while "Groupe" cells stop here even when the command returns false.
    principale->bascule_groupe = [autre, &table, groupe_choisi, apres](int c, int l) {
        if (c >= 0 && c == cherche_colonne(table, QStringLiteral("Groupe"))) {
            if (commande_bascule_groupe(table, l, groupe_choisi()))
                apres();
            return;
        }
        if (autre)
            autre(c, l);
    };
    // Right click on the "Groupe" header, in whichever view shows the column.
    if (principale->grille)
        for (QTableView* v : {principale->grille->vue, principale->grille->vue_figee}) {
            if (!v)
                continue;
            QHeaderView* entete = v->horizontalHeader();
            entete->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(entete, &QHeaderView::customContextMenuRequested, principale,
                             [entete, &table, groupe_choisi, apres](const QPoint& q) {
                                 // logicalIndexAt gives the model's column even when sections were
                                 // moved or scrolled, and -1 outside them, hence the test on c.
                                 const int c = entete->logicalIndexAt(q);
                                 if (c < 0 || c != cherche_colonne(table, QStringLiteral("Groupe")))
                                     return;
                                 if (commande_entete_groupe(table, grille_legendes(), groupe_choisi()))
                                     apres();
                             });
        }
}

// Only schedules a repaint; the legend grid's contents are not touched. Each pointer is tested, so
// a call before the legend panel exists does nothing.
void legendes_vues_a_jour(TForm1* principale)
{
    if (principale && principale->legendes && principale->legendes->StringGrid2)
        principale->legendes->StringGrid2->viewport()->update();
}
