/*
 * Builds the dialog that writes a chosen part of the main table to a text file and to the
 * clipboard, for a spreadsheet or for R, and brings cluster numbers back into the table. Two menu
 * actions toggle one dialog, created at the first opening. An export gathers the controls and the
 * table's selection into options_export, has the lines made from them, writes the file, then fills
 * the clipboard. The row of marked columns is shared by the exports, the saved lists and the
 * return of the clusters, so a change in how a mark is stored touches them together.
 */
#include "ui/panneau_export.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "groups/groupes.h"
#include "io/export_tableur.h"
#include "io/liste_colonnes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_principale.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The index of a text becomes its radio button id, and options() casts that id to choix_export. A
// text moved here without the same change in the enum would select another part of the table.
const char* const k_choix[] = {
    "Cellules sélectionnées   (avec la souris)",
    "Cellules sélectionnées + <n°><Nom>",
    "Colonnes <pH>..<Ca>..<SiO2><dureté><Is..>    ",
    "Tableau entier",
    "Selon le choix suivant...(cases cochées)   (préférence pour R)",
    "pour le tableau modèle  \"Balance.xls\" avec Intitulé de colonnes HCO3 à SiO2",
    "pour le tableau modèle  \"Balance.xls\" SANS Intitulé de colonnes HCO3 à SiO2",
};
// The index is the unit number used by the export and by the saved lists, so reordering these
// texts would make a number read back from a list check another unit.
const char* const k_unites[] = {"mg/L                ou 1ère valeur", "meq/L              ou 2ème valeur ",
                                "coef d'activité  ou 3ème ....",      "activité mmol/L",
                                "FC",                                 "mg/L et meq/L",
                                "mmol/L"};
const char* const k_index[] = {"nom", "nom + date", "nom + libellé", "nom + n", "n + nom", "n", "libellé"};

// Gives button i the id i, which checkedId() returns later, and hands the new QButtonGroup back
// through groupe. The group belongs to the box and goes with it. n must be at least 1, because
// button(0) is dereferenced to preset the first choice.
QGroupBox* groupe_radios(QWidget* parent, const char* const* textes, int n, QButtonGroup*& groupe, const char* nom)
{
    auto* g = new QGroupBox(parent);
    auto* l = new QVBoxLayout(g);
    l->setSpacing(1);
    groupe = new QButtonGroup(g);
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(textes[i]), g);
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(nom)).arg(i));
        groupe->addButton(b, i);
        l->addWidget(b);
    }
    groupe->button(0)->setChecked(true);
    return g;
}

// The widget pointers stay null until construit() runs, which bascule() sees to at the first
// opening. The methods that read controls rely on this: they are reached from the dialog's own
// buttons.
struct panneau_export : QObject {
    TForm1* f;
    QDialog* d = nullptr;
    QLabel* dossier = nullptr;
    QButtonGroup* choix = nullptr;
    QButtonGroup* unite = nullptr;
    QButtonGroup* type_r = nullptr;
    QCheckBox* sans_intitule = nullptr;
    QCheckBox* legendes = nullptr;
    QLineEdit* vide = nullptr;
    QLineEdit* lien = nullptr;
    QComboBox* index = nullptr;
    QTableWidget* cases = nullptr;

    explicit panneau_export(TForm1* fenetre) : QObject(fenetre), f(fenetre) {}

    // The saved folder is tested at each call, so one that has disappeared since it was chosen
    // gives way to the program folder.
    QString repertoire() const
    {
        const QString r = lire_parametre(QStringLiteral("repertoire_presse_papier"), rep_programme());
        return QDir(r).exists() ? QDir(r).absolutePath() : rep_programme();
    }

    void montre_dossier()
    {
        // A path of 51 characters or more is cut to its first 3, "..." and its last 41: a path of
        // 60 characters loses 16 from its middle and shows as 47. The label alone is shortened;
        // exporte() asks repertoire() for the full path.
        QString r = QDir::toNativeSeparators(repertoire());
        if (r.size() >= 51)
            r = r.left(3) + QStringLiteral("...") + r.right(41);
        dossier->setText(r + QStringLiteral("/presse_papier.txt"));
    }

    QList<bool> marques() const
    {
        QList<bool> m;
        for (int c = 0; c < cases->columnCount(); ++c)
            m.append(cases->item(0, c) && !cases->item(0, c)->text().trimmed().isEmpty());
        return m;
    }
    // Columns beyond the end of m are cleared, so an empty list unmarks the whole row, which is
    // how the "tout_decocher" button uses it. setItem() takes ownership of the new item and
    // deletes the one it replaces.
    void fixe_marques(const QList<bool>& m)
    {
        for (int c = 0; c < cases->columnCount(); ++c)
            cases->setItem(0, c, new QTableWidgetItem(c < m.size() && m.at(c) ? QStringLiteral("  x") : QString()));
    }

    // The choice grid follows the table's headers each time the panel opens.
    void rafraichit_colonnes()
    {
        // Marks and old headers are copied before setColumnCount(), which discards the items of
        // removed columns. Marks are then carried by header text, not by position: if "Ca" moves
        // from column 8 to 10 its mark moves to 10, and a header not seen before starts unmarked.
        const QList<bool> avant = marques();
        QStringList anciens;
        for (int c = 0; c < cases->columnCount(); ++c)
            anciens << (cases->horizontalHeaderItem(c) ? cases->horizontalHeaderItem(c)->text() : QString());
        const grille_texte& t = f->table;
        cases->setColumnCount(t.ColCount());
        QStringList entetes;
        QList<bool> m(t.ColCount(), false);
        for (int c = 0; c < t.ColCount(); ++c) {
            entetes << t.cellule(c, 0);
            const qsizetype j = anciens.indexOf(t.cellule(c, 0));
            m[c] = j >= 0 && j < avant.size() && avant.at(j);
        }
        cases->setHorizontalHeaderLabels(entetes);
        fixe_marques(m);
    }

    options_export options(bool pour_r) const
    {
        options_export o;
        // checkedId() is -1 when no button is checked; std::max turns that into the first choice
        // before the cast.
        o.choix = static_cast<choix_export>(std::max(0, choix->checkedId()));
        o.unite = std::max(0, unite->checkedId());
        o.sans_intitule = sans_intitule->isChecked();
        o.cochees = marques();
        o.pour_r = pour_r;
        // A blank field falls back to "NA", while the link text further down is kept as typed,
        // spaces included.
        o.valeur_vide = vide->text().trimmed().isEmpty() ? QStringLiteral("NA") : vide->text().trimmed();
        o.type_r = static_cast<type_fichier_r>(std::max(0, type_r->checkedId()));
        // The legend box wins over the a, b, c radio buttons, whatever they show.
        if (legendes->isChecked())
            o.type_r = type_fichier_r::c;
        o.index = static_cast<index_unique>(std::max(0, index->currentIndex()));
        o.lien = lien->text();
        // The selected block of the table.
        const QModelIndexList s = f->StringGrid1->selectionModel()->selectedIndexes();
        if (!s.isEmpty()) {
            o.haut = o.bas = s.first().row() + 1;
            o.gauche = o.droite = s.first().column();
            for (const QModelIndex& i : s) {
                o.haut = std::min(o.haut, i.row() + 1);
                o.bas = std::max(o.bas, i.row() + 1);
                o.gauche = std::min(o.gauche, i.column());
                o.droite = std::max(o.droite, i.column());
            }
        } else {
            // With nothing selected the block is the current cell, kept off the header line and
            // off negative columns.
            o.haut = o.bas = std::max(1, f->ligne_courante());
            o.gauche = o.droite = std::max(0, f->colonne_courante());
        }
        return o;
    }

    void exporte(bool pour_r)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        options_export o = options(pour_r);
        const resultat_export r = lignes_export(f->table, o);
        if (pour_r && o.type_r == type_fichier_r::a)
            fixe_marques(o.cochees);
        QStringList messages;
        const QString fichier = ecrit_presse_papier(repertoire(), r.lignes, messages);
        // The wait cursor is removed before the messages, which would otherwise open under it.
        QApplication::restoreOverrideCursor();
        for (const QString& m : messages)
            affiche_information(m);
        // An empty name means that no file was written: the messages have been shown, and the
        // clipboard keeps its former content.
        if (fichier.isEmpty())
            return;
        montre_dossier();
        QApplication::clipboard()->setText(r.lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        for (const QString& a : r.avis)
            affiche_information(a);
        blocnote(QFileInfo(fichier).absolutePath(), fichier);
        bip();
    }

    void enregistre_sous()
    {
        QString propose = QFileInfo(f->fichier_courant).fileName();
        // The proposed name is the current file's name up to its first dot, if at least two
        // characters come before it: "Balance.v2.xls" gives "Balance", while "a.xls" or a name
        // with no dot gives nothing and the folder alone is proposed.
        const qsizetype p = propose.indexOf(QLatin1Char('.'));
        propose = p >= 2 ? propose.left(p) : QString();
        const QString chemin = choisit_fichier_a_ecrire(
            d, QStringLiteral("ENREGISTRER la liste des cases cochées"), QDir(rep_programme()).filePath(propose),
            QStringLiteral("Fichiers Listes  (*.dls);;") + texte_message(682) + QStringLiteral(" (*)"),
            [](const QString& c, const QString&) {
                // The extension is added unless the file name already contains it in upper or
                // lower case: "ions" becomes "ions.dls" and "ions.DLS" is kept.
                return QFileInfo(c).fileName().toUpper().contains(QLatin1String(".DLS")) ? c : c + QStringLiteral(".dls");
            });
        if (chemin.isEmpty())
            return;
        if (!ecrit_liste_colonnes(chemin, f->table, marques(), std::max(0, unite->checkedId())))
            return affiche_message(422);
        ecrire_parametre(QStringLiteral("rep_dia"), QFileInfo(chemin).absolutePath());
        affiche_information(QFileInfo(chemin).fileName() + QStringLiteral(" a été enregistré ")
                            + QString::number(f->table.ColCount()) + QStringLiteral(" colonnes et 2 lignes..."));
    }

    void enregistre_chd()
    {
        const QString chemin = chemin_liste_chd();
        if (!ecrit_liste_colonnes(chemin, f->table, marques(), std::max(0, unite->checkedId())))
            return affiche_message(422);
        const int n = static_cast<int>(marques().count(true));
        affiche_information(QStringLiteral("liste-cochée-CHD.dls a été enregistrée \n\n") + QString::number(n)
                            + QStringLiteral(" paramètres\n\n") + QString::number(f->table.ColCount())
                            + QStringLiteral(" colonnes et 2 lignes..."));
    }

    void lit_liste()
    {
        const QString titre = QStringLiteral("LIRE la liste des cases cochées");
        const QString chemin = QFileDialog::getOpenFileName(
            d, titre, rep_programme(), QStringLiteral("Fichiers Listes  (*.dls);;") + texte_message(682) + QStringLiteral(" (*)"));
        if (chemin.isEmpty())
            return;
        // The second filter of the dialog shows files of other kinds, so the extension is tested
        // again here.
        if (!QFileInfo(chemin).fileName().toUpper().contains(QLatin1String(".DLS")))
            return affiche_information(titre + QStringLiteral("  impossible, mauvaise extension de fichier *.dls"));
        QList<bool> m;
        int u = 0, nb = 0;
        if (!lit_liste_colonnes(chemin, f->table, m, u, nb))
            return affiche_message(984);
        fixe_marques(m);
        affiche_information(QString::number(nb) + QStringLiteral(" cellules cochées  (x)..."));
        // button(u) is null when the list holds a unit number with no radio button; the current
        // unit then stays.
        if (auto* b = unite->button(u))
            b->setChecked(true);
        // setChecked() does not emit idClicked, so this switch does not run the preselection
        // handler and the marks just read stay in place.
        choix->button(static_cast<int>(choix_export::cases_cochees))->setChecked(true);
    }

    // Reads the cluster file from the export folder with the R options now on the panel, asks for
    // agreement, then overwrites the "Groupe" column and the group names. The table is not changed
    // before the "O" answer.
    void clusters()
    {
        const QString chemin = QDir(repertoire()).filePath(QStringLiteral("acp_res_clusters.txt"));
        affectation_clusters a;
        QString erreur;
        if (!lit_clusters(chemin, f->table, options(true), a, erreur))
            return affiche_information(erreur);
        if (dialogue_message(QString(), QStringLiteral("NO"),
                             QString::number(a.lignes_groupes.size()) + QStringLiteral(" analyses -> ")
                                 + QString::number(a.nb_clusters) + QStringLiteral(" Groupes = clusters ?"))
            != u'O')
            return;
        grille_texte& t = f->table;
        const int g = cherche_colonne(t, QStringLiteral("Groupe"));
        const int lib = cherche_colonne(t, QStringLiteral("Libellé"));
        if (g < 0)
            return;
        const bool copie = lib >= 0
                           && dialogue_message(QString(), QStringLiteral("NO"),
                                               QStringLiteral("Copier le groupe de chaque analyse dans son Libellé ?"))
                                  == u'O';
        // The cell writes form one batch, so a return added before fin_lot() would leave it open.
        t.debut_lot();
        for (const auto& [ligne, cluster] : a.lignes_groupes) {
            // The old group goes to the label before the cluster number replaces it; in the other
            // order the label would receive the new number. An analysis of group 3 assigned to
            // cluster 1 ends with "3" in "Libellé" and "1" in "Groupe".
            if (copie)
                t.fixe_cellule(lib, ligne, t.cellule(g, ligne));
            t.fixe_cellule(g, ligne, QString::number(cluster));
        }
        t.fin_lot();
        grille_texte& noms = grille_legendes();
        for (int k = 1; k <= k_nb_groupes; ++k)
            noms.fixe_cellule(1, k, k <= a.nb_clusters ? QStringLiteral("cluster ") + QString::number(k) : QString());
        etat().donnees_modifiees = true;
        affiche_information(QString::number(a.lignes_groupes.size()) + QStringLiteral(" ré-affectations effectuées dans ")
                            + QString::number(a.nb_clusters) + QStringLiteral(" Groupes = clusters..."));
    }

    // "run R": the folder, program and script of the list file; started on its own.
    void lance_r()
    {
        bool ok = false;
        const QStringList l = lire_lignes(chemin_programme(QStringLiteral("rep_nom_R_script.txt")), &ok);
        const QString dossier_r = l.value(7).trimmed(), programme = l.value(8).trimmed(), script = l.value(9).trimmed();
        const QString executable = QDir(dossier_r).filePath(programme);
        const QChar r = dialogue_message(QStringLiteral(" Lancement de R "), QStringLiteral("NOE"),
                                         executable + QLatin1Char(' ') + script, QStringLiteral("Editer"),
                                         QStringLiteral("Lancer"));
        // "N" opens the list file for editing. "O" starts the program detached, with the export
        // folder as its working directory, and opens the list file too if the start fails. Another
        // answer does nothing.
        if (r == u'N' || (r == u'O' && !QProcess::startDetached(executable, {script}, repertoire()))) {
            blocnote(rep_programme(), QStringLiteral("rep_nom_R_script.txt"));
        }
    }

    void construit()
    {
        d = new QDialog(f);
        d->setObjectName(QStringLiteral("panneau_export"));
        d->setWindowTitle(QStringLiteral("Presse-papier , R, ACP..."));
        auto* g = new QGridLayout(d);
        dossier = new QLabel(d);
        auto* parcourir = new QPushButton(QStringLiteral("..."), d);
        g->addWidget(dossier, 0, 0, 1, 2);
        g->addWidget(parcourir, 0, 2);
        g->addWidget(groupe_radios(d, k_choix, 7, choix, "choix"), 1, 0);
        g->addWidget(groupe_radios(d, k_unites, 7, unite, "unite"), 1, 1);
        auto* r = new QGroupBox(QStringLiteral("R"), d);
        auto* rl = new QVBoxLayout(r);
        const char* const types[] = {"a", "b", "c"};
        auto* types_box = groupe_radios(r, types, 3, type_r, "type_r");
        type_r->button(1)->setChecked(true);
        rl->addWidget(types_box);
        index = new QComboBox(r);
        for (const char* i : k_index)
            index->addItem(QString::fromUtf8(i));
        lien = new QLineEdit(QStringLiteral("_"), r);
        vide = new QLineEdit(QStringLiteral("NA"), r);
        legendes = new QCheckBox(QStringLiteral("Légende des Groupes à la place des n° (-> Ridges)"), r);
        rl->addWidget(index);
        rl->addWidget(lien);
        rl->addWidget(vide);
        rl->addWidget(legendes);
        g->addWidget(r, 1, 2);
        sans_intitule = new QCheckBox(QStringLiteral("Sans intitulé de colonnes"), d);
        g->addWidget(sans_intitule, 2, 0);
        // One row and no column yet: rafraichit_colonnes() gives the grid its columns before the
        // dialog is shown.
        cases = new QTableWidget(1, 0, d);
        cases->setObjectName(QStringLiteral("choix_colonnes"));
        cases->setMaximumHeight(70);
        cases->verticalHeader()->hide();
        cases->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->addWidget(cases, 3, 0, 1, 3);
        auto* boutons = new QHBoxLayout;
        const auto bouton = [&](const QString& texte, const char* nom, auto action) {
            auto* b = new QPushButton(texte, d);
            b->setObjectName(QLatin1String(nom));
            boutons->addWidget(b);
            connect(b, &QPushButton::clicked, this, action);
            return b;
        };
        bouton(QStringLiteral("Fichier pour les tableurs"), "Button_OK_pp", [this] { exporte(false); });
        bouton(QStringLiteral("Fichier pour R"), "bouton_r", [this] { exporte(true); });
        auto* decocher = bouton(QString(), "tout_decocher", [this] { fixe_marques({}); });
        enregistre_texte(decocher, 887);
        bouton(QStringLiteral("Lecture de listes enregistrées"), "lecture_listes", [this] { lit_liste(); });
        bouton(QStringLiteral("Enregistrer  sous..."), "enregistrer_sous", [this] { enregistre_sous(); });
        bouton(QStringLiteral("Enregistrer"), "enregistrer", [this] { enregistre_chd(); });
        bouton(QStringLiteral("scripts R "), "scripts_r",
               [] { blocnote(rep_programme(), QStringLiteral("acp-ridges_sources_R_DIA.txt")); });
        bouton(QStringLiteral("run R"), "run_r", [this] { lance_r(); });
        bouton(QStringLiteral("clusters -> Groupes"), "clusters", [this] { clusters(); });
        g->addLayout(boutons, 4, 0, 1, 3);

        connect(cases, &QTableWidget::cellClicked, this, [this](int, int c) {
            QTableWidgetItem* i = cases->item(0, c);
            // Read before setItem(), which deletes the item that i points to.
            const bool marque = i && !i->text().trimmed().isEmpty();
            cases->setItem(0, c, new QTableWidgetItem(marque ? QString() : QStringLiteral("  x")));
            // Touching a mark also selects the choice that uses the marks, so the next export
            // takes them into account.
            choix->button(static_cast<int>(choix_export::cases_cochees))->setChecked(true);
        });
        connect(choix, &QButtonGroup::idClicked, this, [this](int id) {
            if (id == static_cast<int>(choix_export::preselection))
                fixe_marques(marques_preselection(f->table));
        });
        connect(parcourir, &QPushButton::clicked, this, [this] {
            const QString choisi = QFileDialog::getExistingDirectory(d, QStringLiteral("Choix du répertoire de données"), repertoire());
            if (choisi.isEmpty())
                return;
            // Stored in both places: repertoire() reads the saved parameter, and parametres()
            // holds the value for the running program.
            ecrire_parametre(QStringLiteral("repertoire_presse_papier"), choisi);
            parametres().repertoire_presse_papier = choisi;
            montre_dossier();
        });
    }

    void bascule()
    {
        if (!d)
            construit();
        if (d->isVisible()) {
            d->hide();
            return;
        }
        // The table may have changed while the panel was hidden, so the columns are matched before
        // it shows. adjustSize() then has to precede move(), because the centring uses the
        // dialog's final width and height.
        rafraichit_colonnes();
        montre_dossier();
        d->adjustSize();
        d->move(f->geometry().center() - QPoint(d->width() / 2, d->height() / 2));
        d->show();
        d->raise();
    }
};

} // namespace

// The panel and both actions have the main window as parent, so it deletes them and nothing has to
// be freed here.
void installe_panneau_export(TForm1* f)
{
    auto* p = new panneau_export(f);
    auto* a = new QAction(f);
    a->setObjectName(QStringLiteral("action_presse_papier"));
    enregistre_texte_compose(a, [] { return QStringLiteral("Presse-papier , R, ACP..."); });
    f->menu_edition->addAction(a);
    QObject::connect(a, &QAction::triggered, p, [p] { p->bascule(); });
    // "&Copier vers le presse-papier" (Ctrl+C) shows or hides the same panel; a field being
    // edited keeps its own Ctrl+C.
    auto* copier = new QAction(f);
    copier->setObjectName(QStringLiteral("action_copier_presse_papier"));
    enregistre_texte_compose(copier, [] { return QStringLiteral("&Copier vers le presse-papier"); });
    copier->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    f->menu_edition->addAction(copier);
    QObject::connect(copier, &QAction::triggered, p, [p] { p->bascule(); });
}
