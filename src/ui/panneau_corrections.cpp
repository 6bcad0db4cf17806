/*
 * Builds the corrections column of the main window and hands its state to the calculation.
 * Construction runs once: it creates the widgets, wires their signals, adds the menu entries and
 * finally leaves a callback in the window, through which a pass has its options filled from the
 * widgets. Four exclusive tick boxes decide which group of controls is visible, and one method
 * applies that choice after a change. Numeric settings live in the shared parametres(); the panel
 * shows them, writes them back on Enter, and reloads them when an outside editor saves the
 * settings file.
 */
#include "ui/panneau_corrections.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "base/nombre.h"
#include "chem/calcul.h"
#include "chem/corrections.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int k_msg_masquer_facteurs = 735, k_msg_facteurs = 775;
constexpr int k_msg_copier = 1036, k_msg_valeurs_copiees = 1037, k_msg_analyses = 647;

// The position in this list is the button id, and lit() passes that id on as option_hco3, so
// reordering the items changes which calculation is chosen. The same holds for k_items_al. In both
// lists index 2 is "ne pas modifier", which construit() selects at the start.
const char* const k_items_hco3[] = {"HCO3 = H+", "HCO3 = ka1 x CO2 / H+   (si CO2<>0)", "ne pas modifier", "HCO3 = 0",
                                    "HCO3 tel que Bal=0%"};
const char* const k_items_al[] = {"Al 3+ = H+", "Al 3+ = 4 H+ Al(OH)4-", "ne pas modifier", "Al 3+ = 0"};
const char* const k_items_plage[] = {"groupe 2        (TDS dessous                 la limite)",
                                     "groupe 2 et 3 (TDS dessous et dessus la limite)"};
// The index is cast straight to copie_conductivite in copie_ok(), so the order here must follow
// that enumeration.
const char* const k_items_copie[] = {"cCALC    => c25Lab", "cCALC    => c25°C", "c25Lab   => c25°C"};
// Index 0 is the cautious choice: copie_ok() turns k == 0 into the flag given to
// copie_conductivites().
const char* const k_items_quand[] = {"que si vide", "dans tous les cas"};
// The five precipitation fields: label, settings key.
struct champ_bca {
    const char* etiquette;
    const char* cle;
};
// The order is shared with champ_parametre() and with the champs[0] to champs[4] reads in lit(); a
// row moved here alone would put a label beside another setting's value.
const champ_bca k_champs_bca[] = {
    {"TDS= coef * EC (0.85)", "coef_085_TDS_EC"},
    {"limite de correction TDS +-", "limite_correction_TDS"},
    {"incertitude TDS modélisée", "floutage_gaussien"},
    {"balance limite %", "balance_limite_correction"},
    {"incertitude balance modélisée", "floutage_balance"},
};

// Builds a titled box of n radio buttons whose ids are 0 to n-1, in list order. The button group
// comes back through the reference and belongs to the box, so it dies with it. defaut must lie in
// 0..n-1, since button() gives null for an unknown id.
QGroupBox* groupe_radios(QWidget* parent, const QString& titre, const char* const* items, int n, int defaut,
                         QButtonGroup*& groupe)
{
    auto* g = new QGroupBox(titre, parent);
    auto* l = new QVBoxLayout(g);
    l->setSpacing(1);
    groupe = new QButtonGroup(g);
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(items[i]), g);
        groupe->addButton(b, i);
        l->addWidget(b);
    }
    groupe->button(defaut)->setChecked(true);
    return g;
}

// Gives access to the setting behind field i, for reading and writing alike. The pointer leads
// into p itself, so it is good for as long as p lives; i must be 0 to 4, as no bound is checked.
long double* champ_parametre(parametres_programme& p, int i)
{
    long double* champs[] = {&p.coef_085_TDS_EC, &p.limite_correction_TDS, &p.floutage_gaussien,
                             &p.balance_limite_correction, &p.floutage_balance};
    return champs[i];
}

// State and behaviour of the panel. As a QObject child of the window it is deleted with it, and it
// serves as context for its connections, so its lambdas stop being called once it is gone. The
// widget pointers stay null until construit() has run; the other methods rely on that having
// happened.
struct panneau_corrections : QObject {
    TForm1* f;
    QWidget* racine = nullptr;
    QCheckBox* case_facteurs = nullptr;
    QCheckBox* case_bca = nullptr;
    QCheckBox* case_hco3 = nullptr;
    QCheckBox* case_al = nullptr;
    QTableWidget* grille_facteurs = nullptr;
    QHash<QString, QString> facteurs;   // factor text by header, kept when the grid is rebuilt
    QWidget* zone_bca = nullptr;
    QLineEdit* champs[5] = {};
    QButtonGroup* plage = nullptr;
    QGroupBox* groupe_plage = nullptr;
    QCheckBox* reaffecter = nullptr;
    QLabel* tds_avec_sio2 = nullptr;
    QLabel* tds_sans_sio2 = nullptr;
    QGroupBox* groupe_hco3 = nullptr;
    QButtonGroup* hco3 = nullptr;
    QGroupBox* groupe_al = nullptr;
    QButtonGroup* al = nullptr;
    QWidget* zone_copie = nullptr;
    QButtonGroup* copie = nullptr;
    QButtonGroup* quand = nullptr;
    QAction* menu_tds_sans_sio2 = nullptr;
    QAction* menu_facteur_concentration = nullptr;
    // The settings file opened from the menu: watched, and read again once another program
    // (the editor) has written it. The editor runs on its own, so its saves are what is seen.
    QFileSystemWatcher* surveillance = nullptr;
    // Content of the settings file as last taken into account. One save can raise several
    // notifications, and comparing with this lets the repeats be dropped.
    QByteArray contenu_lu;

    explicit panneau_corrections(TForm1* fenetre) : QObject(fenetre), f(fenetre) {}

    // The boxes that exclude one another; both the click handler and the simplified display loop
    // over this list, so a new correction box has to be added here.
    QList<QCheckBox*> cases() const { return {case_facteurs, case_bca, case_hco3, case_al}; }

    void avec_h()
    {
        // Both boxes are set explicitly, so the result is the same whichever was ticked before.
        f->calcul->CheckBox_avec_h->setChecked(true);
        f->calcul->CheckBox_sans_h->setChecked(false);
    }

    // One column per table column from "Ca" to "SiO2"; the factors typed stay with their header.
    void construit_grille()
    {
        const grille_texte& t = f->table;
        const int debut = cherche_colonne(t, QStringLiteral("Ca")), fin = cherche_colonne(t, QStringLiteral("SiO2"));
        // The span includes both ends: "Ca" at column 5 and "SiO2" at column 16 give 16 - 5 + 1 =
        // 12 factors. If either header is absent, or "SiO2" stands before "Ca", n is 0 and the
        // grid has no columns.
        const int n = debut >= 0 && fin >= debut ? fin - debut + 1 : 0;
        // Built again only when the table's columns changed.
        bool memes = grille_facteurs->columnCount() == n;
        for (int c = 0; memes && c < n; ++c)
            memes = grille_facteurs->item(0, c) && grille_facteurs->item(0, c)->text() == t.cellule(debut + c, 0);
        if (memes)
            return;
        // Filling the cells would otherwise emit itemChanged for row 1, and each column would
        // start a calculation pass through the handler set in construit().
        const QSignalBlocker bloque(grille_facteurs);
        // Must come before setColumnCount(), which destroys the items of dropped columns. Entries
        // are not removed from the hash, so a column that disappears and later returns gets its
        // factor back. Two columns with the same header share one entry, and the rightmost one
        // wins.
        for (int c = 0; c < grille_facteurs->columnCount(); ++c)
            if (grille_facteurs->item(0, c) && grille_facteurs->item(1, c))
                facteurs.insert(grille_facteurs->item(0, c)->text(), grille_facteurs->item(1, c)->text());
        grille_facteurs->setColumnCount(n);
        for (int c = 0; c < n; ++c) {
            const QString entete = t.cellule(debut + c, 0);
            auto* h = new QTableWidgetItem(entete);
            // Enabled but neither editable nor selectable: the header row is a caption copied from
            // the table, and its text is the key under which the factor is kept.
            h->setFlags(Qt::ItemIsEnabled);
            h->setBackground(f->palette().window());
            grille_facteurs->setItem(0, c, h);
            grille_facteurs->setItem(1, c, new QTableWidgetItem(facteurs.value(entete, QStringLiteral("1.0"))));
            grille_facteurs->setColumnWidth(c, 32);
        }
    }

    // Brings the visible controls in line with the tick boxes and with TDS_sans_SiO2. Code that
    // changes either of them calls this afterwards, because setChecked() does not emit clicked and
    // so does not reach the click handler.
    void montre_selon_cases()
    {
        const bool grille = case_facteurs->isChecked();
        // Rebuilt before being shown, since the table may have gained or lost columns while the
        // grid was hidden.
        if (grille)
            construit_grille();
        grille_facteurs->setVisible(grille);
        case_facteurs->setText(texte_message(grille ? k_msg_masquer_facteurs : k_msg_facteurs));
        f->affiche_resume_calcul(grille);
        zone_bca->setVisible(case_bca->isChecked());
        // The two labels test opposite conditions, so one of them is shown whenever the zone
        // itself is.
        tds_avec_sio2->setVisible(!parametres().TDS_sans_SiO2);
        tds_sans_sio2->setVisible(parametres().TDS_sans_SiO2);
        groupe_hco3->setVisible(case_hco3->isChecked());
        groupe_al->setVisible(case_al->isChecked());
    }

    // Enter in a precipitation field: the value is kept for the settings file.
    void champ_valide(int i)
    {
        // Text that is not a number leaves the setting untouched and stays in the field. Enter
        // matters only for what is stored: lit() reads the field directly, so a value typed
        // without Enter still counts in the next pass.
        if (est_nombre(champs[i]->text().trimmed()))
            *champ_parametre(parametres(), i) = valeur_nombre(champs[i]->text());
    }

    // Fills the options of a pass from the current state of the widgets, plus the settings that
    // have no field here. It is reached through lit_options_corrections, so it may run when the
    // table has changed since the panel was last refreshed.
    void lit(options_calcul& o)
    {
        o.facteurs_correctifs = case_facteurs->isChecked();
        // The options object may be reused from one pass to the next; without this the factors
        // would pile up.
        o.facteurs.clear();
        if (o.facteurs_correctifs) {
            // Brings the grid up to date first, so that the headers sent match the table's present
            // columns. When nothing changed it returns at once.
            construit_grille();
            for (int c = 0; c < grille_facteurs->columnCount(); ++c)
                // A factor that is not a number reads as 0: that ion leaves the sums.
                o.facteurs.emplace_back(grille_facteurs->item(0, c)->text(),
                                        valeur_nombre(grille_facteurs->item(1, c)->text()));
        }
        // checkedId() is -1 when no button is checked; max turns that into item 0, so a negative
        // option is not passed on.
        o.option_hco3 = std::max(0, hco3->checkedId());
        o.calcul_al = case_al->isChecked();
        o.option_al = std::max(0, al->checkedId());
        o.precipitation = case_bca->isChecked();
        options_precipitation& p = o.bca;
        p.coef = valeur_nombre(champs[0]->text());
        // The limit is passed both as typed and as a number: an empty field and a typed 0 may give
        // the same number, but their texts differ.
        p.texte_limite = champs[1]->text().trimmed();
        p.limite_tds = valeur_nombre(champs[1]->text());
        p.floutage_tds = valeur_nombre(champs[2]->text());
        p.limite_balance = valeur_nombre(champs[3]->text());
        p.floutage_balance = valeur_nombre(champs[4]->text());
        // Id 1 is the second entry of k_items_plage, the one naming groups 2 and 3.
        p.groupes_2_et_3 = plage->checkedId() == 1;
        p.reaffecter = reaffecter->isChecked();
        // Negative values are raised to 0 before the cast, because converting a negative floating
        // value to an unsigned integer is undefined. So -5 gives 0, and 2.7 is cut to 2.
        p.graine = static_cast<quint64>(
            std::max<long double>(0, valeur_nombre(lire_parametre(QStringLiteral("graine_precipitation"), QStringLiteral("1")))));
        o.tds_sans_sio2 = parametres().TDS_sans_SiO2;
        o.facteur_concentration = parametres().calcul_facteur_concentration;
    }

    void edite_parametres()
    {
        // The file first takes what the program holds, so that the editor shows it.
        ecrire_variables_fichier_parametre();
        // The absolute path is used throughout, because the watcher's list is compared as text:
        // the same file under a relative name would not be found in it.
        const QString fichier = QFileInfo(etat().fichier_parametres).absoluteFilePath();
        // Created at the first use and then kept, so opening the editor again does not add a
        // second connection.
        if (!surveillance) {
            surveillance = new QFileSystemWatcher(this);
            // Editors write in several steps: the file is read once they are done.
            connect(surveillance, &QFileSystemWatcher::fileChanged, this, [this](const QString& chemin) {
                // Every notification starts its own timer, so a save in three steps leads to three
                // reads; the content comparison in parametres_modifies() makes the repeats
                // harmless.
                QTimer::singleShot(200, this, [this, chemin] { parametres_modifies(chemin); });
            });
        }
        if (!surveillance->files().contains(fichier))
            surveillance->addPath(fichier);
        // Taken before the editor opens, so that what the program has just written is not mistaken
        // for a user's change.
        contenu_lu = contenu_ecrit_parametres(fichier);
        blocnote(QString(), fichier);
    }

    // Runs after the delay, with the path that was notified. It restores the watch if needed,
    // drops content already known, then reloads the settings and refreshes the panel.
    void parametres_modifies(const QString& chemin)
    {
        // An editor that saves by replacing the file ends the watch: it is set again.
        if (QFileInfo::exists(chemin) && !surveillance->files().contains(chemin))
            surveillance->addPath(chemin);
        QFile fichier(chemin);
        // The file may be missing or locked while the editor is replacing it; the settings in
        // memory then stay as they are.
        if (!fichier.open(QIODevice::ReadOnly))
            return;
        const QByteArray contenu = fichier.readAll();
        // The program's own writes change nothing it holds.
        if (contenu == contenu_lu || contenu == contenu_ecrit_parametres(chemin))
            return;
        contenu_lu = contenu;
        lire_variable_fichier_parametre();
        // The fields are rewritten from the settings just read, so text typed but not confirmed
        // with Enter is replaced.
        for (int i = 0; i < 5; ++i) {
            const QSignalBlocker bloque(champs[i]);
            champs[i]->setText(nombre_en_texte_local(*champ_parametre(parametres(), i)));
        }
        // TDS_sans_SiO2 may have changed in the file, which swaps the two TDS labels. The menu
        // entries need nothing here, as they are synchronised when the menu opens.
        montre_selon_cases();
    }

    // Asks for confirmation, copies the conductivities and reports the count. The question repeats
    // both choices in words, so the user sees what will be written to the table.
    void copie_ok()
    {
        const int item = std::max(0, copie->checkedId()), k = std::max(0, quand->checkedId());
        const QString question = texte_message(k_msg_copier) + QLatin1Char(' ') + QString::fromUtf8(k_items_copie[item])
                                 + QStringLiteral("  +  ") + QString::fromUtf8(k_items_quand[k]) + QStringLiteral("  ?");
        // Any answer other than 'O' leaves the table alone and keeps the zone open, with its
        // choices intact.
        if (dialogue_message(QString(), QStringLiteral("ON"), question) != QLatin1Char('O'))
            return;
        const int n = copie_conductivites(f->table, static_cast<copie_conductivite>(item), k == 0);
        // The data are marked as modified only if at least one value was copied; a zero or
        // negative result does not set the flag, and the message then shows 0.
        if (n > 0)
            etat().donnees_modifiees = true;
        affiche_information(QString::number(std::max(0, n)) + QLatin1Char(' ') + texte_message(k_msg_valeurs_copiees)
                            + QLatin1Char(' ') + QString::number(f->table.nb_analyses) + QLatin1Char(' ')
                            + texte_message(k_msg_analyses));
        zone_copie->hide();
    }

    // Creates everything, once per panel. The order matters: montre_selon_cases() dereferences
    // widgets from all the groups, so its first call comes after they exist, and the callback for
    // lit() is installed last. The window's colonne_panneaux and menu_options must already be
    // there.
    void construit()
    {
        racine = new QWidget(f);
        racine->setObjectName(QStringLiteral("panneau_corrections"));
        auto* v = new QVBoxLayout(racine);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);

        auto* cases_l = new QGridLayout;
        case_facteurs = new QCheckBox(texte_message(k_msg_facteurs), racine);
        case_facteurs->setObjectName(QStringLiteral("CheckBox_facteurs"));
        case_bca = new QCheckBox(QStringLiteral("Calcul précipitation BCa"), racine);
        case_bca->setObjectName(QStringLiteral("CheckBox_bca"));
        case_hco3 = new QCheckBox(QStringLiteral("Calcul de HCO3-"), racine);
        case_hco3->setObjectName(QStringLiteral("CheckBox_hco3"));
        case_al = new QCheckBox(QStringLiteral("Calcul de Al 3+"), racine);
        case_al->setObjectName(QStringLiteral("CheckBox_al"));
        cases_l->addWidget(case_facteurs, 0, 0);
        cases_l->addWidget(case_bca, 0, 1);
        cases_l->addWidget(case_hco3, 1, 0);
        cases_l->addWidget(case_al, 1, 1);
        v->addLayout(cases_l);
        // Exclusive, each may be unticked again.
        for (QCheckBox* c : cases())
            connect(c, &QCheckBox::clicked, this, [this, c](bool coche) {
                // Unticking the others with setChecked() does not emit clicked, so this handler
                // does not call itself and the display is refreshed once. When the user unticks
                // the active box, none stays ticked.
                if (coche)
                    for (QCheckBox* autre : cases())
                        if (autre != c)
                            autre->setChecked(false);
                montre_selon_cases();
            });

        // Row 0 holds the headers and row 1 the factors; columns are added by construit_grille()
        // when the box is ticked.
        grille_facteurs = new QTableWidget(2, 0, racine);
        grille_facteurs->setObjectName(QStringLiteral("grille_facteurs"));
        grille_facteurs->horizontalHeader()->hide();
        grille_facteurs->verticalHeader()->hide();
        grille_facteurs->setFixedHeight(2 * grille_facteurs->verticalHeader()->defaultSectionSize() + 22);
        grille_facteurs->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: rgb(122, 223, 248); color: black; }"));
        v->addWidget(grille_facteurs);
        // Enter in the grid commits the factor: the pass runs with H+ and OH-.
        connect(grille_facteurs, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
            // Only the factor row starts a pass.
            if (it->row() != 1)
                return;
            avec_h();
            // After the edit has ended: the pass may lay the grid out again.
            QTimer::singleShot(0, this, [this] { f->calcul_general_tableau(); });
        });

        zone_bca = new QWidget(racine);
        auto* g = new QGridLayout(zone_bca);
        g->setContentsMargins(0, 0, 0, 0);
        parametres_programme& p = parametres();
        for (int i = 0; i < 5; ++i) {
            g->addWidget(new QLabel(QString::fromUtf8(k_champs_bca[i].etiquette), zone_bca), i, 0);
            champs[i] = new QLineEdit(nombre_en_texte_local(*champ_parametre(p, i)), zone_bca);
            champs[i]->setObjectName(QStringLiteral("Edit_bca_%1").arg(i));
            champs[i]->setMaximumWidth(60);
            g->addWidget(champs[i], i, 1);
            // i is captured by value, so each field keeps its own index after the loop ends.
            connect(champs[i], &QLineEdit::returnPressed, this, [this, i] { champ_valide(i); });
        }
        groupe_plage = groupe_radios(zone_bca, QStringLiteral("Calcul limité aux Groupe suivants"), k_items_plage, 2, 0, plage);
        g->addWidget(groupe_plage, 5, 0, 1, 2);
        reaffecter = new QCheckBox(QStringLiteral("Réaffecter tous les Groupes"), zone_bca);
        reaffecter->setObjectName(QStringLiteral("CheckBox_reaffecter"));
        reaffecter->setToolTip(QStringLiteral("le calcul des 3 colonnes BCa se fait quand même"));
        g->addWidget(reaffecter, 6, 0, 1, 2);
        tds_avec_sio2 = new QLabel(QStringLiteral("TDS = anions + cations + SiO2  (sans TOC)"), zone_bca);
        tds_sans_sio2 = new QLabel(QStringLiteral("TDS = anions + cations (sans TOC ni SiO2)"), zone_bca);
        g->addWidget(tds_avec_sio2, 7, 0, 1, 2);
        g->addWidget(tds_sans_sio2, 8, 0, 1, 2);
        v->addWidget(zone_bca);

        // Starts on item 2, "ne pas modifier", so that the HCO3 values are left alone until the
        // user chooses otherwise.
        groupe_hco3 = groupe_radios(racine, QStringLiteral("calcul de HCO3=,,,"), k_items_hco3, 5, 2, hco3);
        groupe_hco3->setObjectName(QStringLiteral("RadioGroup_hco3"));
        v->addWidget(groupe_hco3);
        // idClicked answers to the user's clicks and not to setChecked(), so selecting the default
        // above starts no pass. Clicking the item already selected does run the table again.
        connect(hco3, &QButtonGroup::idClicked, this, [this] {
            avec_h();
            // Item 4 gets its second pass from the pass itself (calcul_general).
            f->recalcule_tableau();
        });
        groupe_al = groupe_radios(racine, QStringLiteral("calcul de Al 3+"), k_items_al, 4, 2, al);
        groupe_al->setObjectName(QStringLiteral("RadioGroup_al"));
        v->addWidget(groupe_al);
        // Unlike the HCO3 choice, these two groups do not start a pass: they tick H+ and OH-, and
        // the ids are read by lit() at the next one.
        for (QButtonGroup* b : {al, plage})
            connect(b, &QButtonGroup::idClicked, this, [this] {
                groupe_al->setVisible(case_al->isChecked());
                avec_h();
            });

        auto* panneau_copie = new QPushButton(QStringLiteral("cCALC => c25Lab ou c25°C"), racine);
        panneau_copie->setObjectName(QStringLiteral("Panel_copie_conductivite"));
        panneau_copie->setToolTip(QStringLiteral("utile pour estimer la précipitation de sels minéraux"));
        v->addWidget(panneau_copie);
        zone_copie = new QWidget(racine);
        auto* hc = new QHBoxLayout(zone_copie);
        hc->setContentsMargins(0, 0, 0, 0);
        hc->addWidget(groupe_radios(zone_copie, QStringLiteral("Copie"), k_items_copie, 3, 0, copie));
        hc->addWidget(groupe_radios(zone_copie, QString(), k_items_quand, 2, 0, quand));
        auto* ok = new QPushButton(QStringLiteral("OK"), zone_copie);
        ok->setObjectName(QStringLiteral("Button_copie_ok"));
        hc->addWidget(ok, 0, Qt::AlignBottom);
        zone_copie->hide();
        v->addWidget(zone_copie);
        // The button opens and closes the zone; a successful copy closes it too.
        connect(panneau_copie, &QPushButton::clicked, this, [this] { zone_copie->setVisible(!zone_copie->isVisible()); });
        connect(ok, &QPushButton::clicked, this, [this] { copie_ok(); });

        f->colonne_panneaux->addWidget(racine);
        f->enregistre_controle_avance(racine);
        // The simplified display leaves every correction off.
        f->ajoute_reaction_affichage([this](bool reduit) {
            if (!reduit)
                return;
            for (QCheckBox* c : cases())
                c->setChecked(false);
            montre_selon_cases();
        });
        // No box is ticked yet, so this first call hides the grid, the precipitation zone and the
        // HCO3 and Al groups.
        montre_selon_cases();

        menu_tds_sans_sio2 = f->menu_options->addAction(QStringLiteral("TDS sans SiO2"));
        menu_tds_sans_sio2->setObjectName(QStringLiteral("MenuItem_tds_sans_sio2"));
        menu_tds_sans_sio2->setCheckable(true);
        menu_facteur_concentration = f->menu_options->addAction(QStringLiteral("calcul du facteur de concentration"));
        menu_facteur_concentration->setObjectName(QStringLiteral("MenuItem_facteur_concentration"));
        menu_facteur_concentration->setCheckable(true);
        auto synchronise = [this] {
            // Without the blockers, setChecked() would emit toggled, and merely opening the menu
            // could write a setting back to the file.
            const QSignalBlocker a(menu_tds_sans_sio2), b(menu_facteur_concentration);
            menu_tds_sans_sio2->setChecked(parametres().TDS_sans_SiO2);
            menu_facteur_concentration->setChecked(parametres().calcul_facteur_concentration);
        };
        synchronise();
        // The settings can change outside this menu, for example when the edited file is read
        // again, so the ticks are refreshed each time it opens.
        connect(f->menu_options, &QMenu::aboutToShow, this, synchronise);
        connect(menu_tds_sans_sio2, &QAction::toggled, this, [this](bool coche) {
            parametres().TDS_sans_SiO2 = coche;
            // Swaps the TDS label at once; the calculation itself takes the new flag at its next
            // pass, through lit().
            montre_selon_cases();
        });
        connect(menu_facteur_concentration, &QAction::toggled, this, [](bool coche) {
            parametres().calcul_facteur_concentration = coche;
            ecrire_parametre(QStringLiteral("calcul_facteur_concentration"), coche ? QStringLiteral("true") : QStringLiteral("false"));
        });

        auto* edition = f->menu_options->addAction(QStringLiteral("Edition de certains paramètres (TDS/EC, tritium....)"));
        edition->setObjectName(QStringLiteral("MenuItem_edition_parametres"));
        connect(edition, &QAction::triggered, this, [this] { edite_parametres(); });

        // From here on the window can obtain the options without knowing the panel's widgets. The
        // lambda holds this, which stays valid while the window, its parent, lives.
        f->lit_options_corrections = [this](options_calcul& o) { lit(o); };
    }
};
} // namespace

// The window owns the panel, so no pointer is kept and nothing has to be deleted by the caller. To
// be called once per window: a second call would add another set of controls and menu entries, and
// its callback would replace the first.
void installe_panneau_corrections(TForm1* fenetre)
{
    auto* p = new panneau_corrections(fenetre);
    p->construit();
}
