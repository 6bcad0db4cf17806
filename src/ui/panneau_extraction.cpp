/*
 * Builds a dock at the bottom of the main window that computes statistics on marked columns, or
 * extracts a chosen column by group, and leaves the result in a text file, on the clipboard and in
 * an editor. Both commands take the same road: the grid is matched to the table's headers, the
 * controls are checked into options_extraction, the lines are made, and termine() delivers them.
 * The widgets are built once, at installation, and the dock stays hidden until the main window
 * asks for it. The commands set the wait cursor and termine() takes it off.
 */
#include "ui/panneau_extraction.h"

#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "base/fichier_texte.h"
#include "groups/extraction_groupes.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_principale.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The position of a text is the number put in o.champ, so the order must agree with what the
// extraction expects.
const char* const k_champs[] = {"mg/L                ou 1ère valeur", "meq/L              ou 2ème valeur ",
                                "coef d'activité  ou 3ème ....",      "activité mmol/L",
                                "FC",                                 "mg/L et meq/L",
                                "mmol/L"};
const QString k_marque = QStringLiteral("  x");

// Button i gets the id i, which options() reads later. defaut must be a valid index of items,
// since button(defaut) is dereferenced.
QGroupBox* groupe_radios(QWidget* parent, const QStringList& items, int defaut, QButtonGroup*& groupe)
{
    auto* g = new QGroupBox(parent);
    auto* l = new QVBoxLayout(g);
    l->setSpacing(1);
    groupe = new QButtonGroup(g);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), g);
        groupe->addButton(b, i);
        l->addWidget(b);
    }
    groupe->button(defaut)->setChecked(true);
    return g;
}

// In the selection grid, row 0 repeats the table's headers and row 1 holds the marks; rafraichit()
// fills both.
struct panneau_extraction : QObject {
    TForm1* f;
    QDockWidget* dock = nullptr;
    QTableWidget* selection = nullptr;
    QButtonGroup* statistique = nullptr;
    QButtonGroup* portee = nullptr;
    QLineEdit* largeur = nullptr;
    QLineEdit* decimales = nullptr;
    QCheckBox* precision = nullptr;
    QComboBox* liste = nullptr;
    QButtonGroup* champ = nullptr;

    explicit panneau_extraction(TForm1* fenetre) : QObject(fenetre), f(fenetre) {}

    int colonne_tds() const { return cherche_colonne(f->table, QStringLiteral("TDS")); }

    // The selection grid follows the table's headers; the marks stay with their header.
    void rafraichit()
    {
        const grille_texte& t = f->table;
        // Marks are collected by header text before the grid is resized and refilled. A mark on
        // "Ca" thus follows that column when another is inserted before it, and the mark of a
        // header that is gone is dropped.
        QStringList marquees;
        for (int c = 0; c < selection->columnCount(); ++c)
            if (selection->item(1, c) && selection->item(1, c)->text().trimmed() == QLatin1String("x"))
                marquees << selection->item(0, c)->text();
        selection->setColumnCount(t.ColCount());
        for (int c = 0; c < t.ColCount(); ++c) {
            auto* h = new QTableWidgetItem(t.cellule(c, 0));
            // Enabled alone, a cell can be clicked but not edited or selected, so the user changes
            // a mark through the click handler.
            h->setFlags(Qt::ItemIsEnabled);
            selection->setItem(0, c, h);
            auto* m = new QTableWidgetItem(marquees.contains(t.cellule(c, 0)) ? k_marque : QString());
            m->setFlags(Qt::ItemIsEnabled);
            selection->setItem(1, c, m);
        }
        const QString choisie = liste->currentText();
        liste->clear();
        liste->addItems({QStringLiteral("n"), QStringLiteral("TDS"), QStringLiteral("Libellé")});
        if (const int t0 = cherche_colonne(t, QStringLiteral("T°C")); t0 >= 0)
            for (int c = t0; c < t.ColCount(); ++c)
                liste->addItem(t.cellule(c, 0));
        const int i = liste->findText(choisie);
        // The fallback index is limited to the last entry. With "T°C" in the table, index 3 is
        // "T°C"; without it the list has three entries and index 2, "Libellé", is taken.
        liste->setCurrentIndex(i > 0 ? i : std::min(3, liste->count() - 1));
    }

    void bascule()
    {
        if (dock->isVisible()) {
            dock->hide();
            return;
        }
        rafraichit();
        dock->show();
        // As tall as its controls: the table keeps the rest of the window.
        f->resizeDocks({dock}, {dock->widget()->sizeHint().height()}, Qt::Vertical);
        // "TDS" is the first column shown: the marks start there.
        if (const int tds = colonne_tds(); tds >= 0)
            selection->horizontalScrollBar()->setValue(tds);
    }

    // Expects rafraichit() to have run, so that the grid agrees with the table. On false a message
    // has been shown and o is incomplete, so the caller must stop.
    bool options(options_extraction& o)
    {
        bool ok_l = false, ok_d = false;
        // toInt() fails on an empty field or on "2.5". A width below 1 and negative decimals are
        // refused too, while 0 decimals pass.
        o.largeur = largeur->text().trimmed().toInt(&ok_l);
        o.decimales = decimales->text().trimmed().toInt(&ok_d);
        if (!ok_l || !ok_d || o.largeur < 1 || o.decimales < 0) {
            affiche_information(QStringLiteral(" Largeur et décimales : des nombres entiers"));
            return false;
        }
        o.mini_maxi = statistique->checkedId() == 0;
        o.par_groupe = portee->checkedId() == 1;
        o.precision = precision->isChecked();
        o.colonnes.clear();
        // Columns are looked up again by header, not taken from c. A lookup that gives -1 is
        // removed by the erase after the loop, so that value does not reach the extraction as a
        // column.
        for (int c = 0; c < selection->columnCount(); ++c)
            if (selection->item(1, c) && selection->item(1, c)->text().trimmed() == QLatin1String("x"))
                o.colonnes.push_back(cherche_colonne(f->table, selection->item(0, c)->text()));
        std::erase(o.colonnes, -1);
        // The title names the file the table came from, not a label the operation rewrites.
        o.nom_fichier = QFileInfo(f->fichier_courant).fileName();
        o.colonne = cherche_colonne(f->table, liste->currentText());
        o.champ = std::max(0, champ->checkedId());
        return true;
    }

    // Expects the caller to have set the wait cursor, and takes it off before a message can open,
    // on both paths. The clipboard is filled after the file has been written, so a failed write
    // leaves its former content.
    void termine(const QString& nom, const QStringList& lignes)
    {
        const QString chemin = QDir(dossier_extraction()).filePath(nom);
        QApplication::restoreOverrideCursor();
        if (!ecrit_extraction(chemin, lignes)) {
            affiche_information(QStringLiteral(" Impossible d'écrire le fichier\r") + chemin);
            return;
        }
        QApplication::clipboard()->setText(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        affiche_information(QStringLiteral(" Résultat dans le Presse papier et dans le fichier\r") + chemin);
        blocnote(QFileInfo(chemin).absolutePath(), QFileInfo(chemin).fileName());
    }

    void calcul()
    {
        // The table may have changed since the dock was opened, so the grid is brought into line
        // before options() reads it. The wait cursor comes after options(), because a refusal
        // shows a message and returns without restoring a cursor.
        rafraichit();
        options_extraction o;
        if (!options(o))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        termine(QStringLiteral("extrait.txt"), extraction_calcul(f->table, grille_legendes(), o));
    }

    void extraire()
    {
        rafraichit();
        options_extraction o;
        if (!options(o))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QStringList lignes = extraction_par_groupe(f->table, grille_legendes(), o);
        // termine() is not reached on this path, so the cursor set above has to be restored here.
        if (lignes.isEmpty()) {
            QApplication::restoreOverrideCursor();
            affiche_information(QStringLiteral(
                " Aucun résultat trouvé, car le Libellé des Groupes utilisés ne doit pas être vide."));
            return;
        }
        termine(QStringLiteral("extrait2.txt"), lignes);
    }

    void construit()
    {
        dock = new QDockWidget(QStringLiteral("Extraire"), f);
        dock->setObjectName(QStringLiteral("dock_extraction"));
        auto* w = new QWidget(dock);
        auto* v = new QVBoxLayout(w);
        selection = new QTableWidget(2, 0, w);
        selection->setObjectName(QStringLiteral("grille_selection_extraction"));
        selection->horizontalHeader()->hide();
        selection->verticalHeader()->hide();
        selection->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        selection->setFixedHeight(2 * selection->verticalHeader()->defaultSectionSize() + 22);
        v->addWidget(selection);
        // A click toggles a mark in row 1, from the "TDS" column rightwards: with "TDS" in column
        // 7 a click in column 6 does nothing, and without that column clicks set no mark.
        // setText() changes the item in place, which keeps its flags.
        connect(selection, &QTableWidget::cellClicked, this, [this](int r, int c) {
            const int tds = colonne_tds();
            if (r != 1 || tds < 0 || c < tds)
                return;
            QTableWidgetItem* it = selection->item(1, c);
            it->setText(it->text().trimmed() == QLatin1String("x") ? QString() : k_marque);
        });

        auto* h = new QHBoxLayout;
        auto* decocher = new QPushButton(QStringLiteral("tout décocher"), w);
        decocher->setObjectName(QStringLiteral("Button_tout_decocher"));
        connect(decocher, &QPushButton::clicked, this, [this] {
            for (int c = 0; c < selection->columnCount(); ++c)
                if (selection->item(1, c))
                    selection->item(1, c)->setText(QString());
        });
        h->addWidget(decocher, 0, Qt::AlignTop);
        // This group and the next start on button 1: mean and standard deviation, by separate
        // group. options() tests their ids, so the order of the texts matters.
        h->addWidget(groupe_radios(w, {QStringLiteral("Mini - maxi"), QStringLiteral("Moyenne - écart type")}, 1, statistique));
        h->addWidget(groupe_radios(w, {QStringLiteral("Toutes les analyses confondues"),
                                       QStringLiteral("Par Groupe séparé LÉGENDÉS")},
                                   1, portee));
        auto* chiffres = new QGridLayout;
        largeur = new QLineEdit(QStringLiteral("5"), w);
        largeur->setObjectName(QStringLiteral("Edit_largeur_extraction"));
        decimales = new QLineEdit(QStringLiteral("2"), w);
        decimales->setObjectName(QStringLiteral("Edit_decimales_extraction"));
        for (QLineEdit* e : {largeur, decimales})
            e->setMaximumWidth(40);
        precision = new QCheckBox(QStringLiteral("précision ->"), w);
        precision->setChecked(true);
        precision->setToolTip(QStringLiteral("nombre de chiffres pour le Calcul et l'export"));
        chiffres->addWidget(precision, 0, 0);
        chiffres->addWidget(largeur, 0, 1);
        chiffres->addWidget(decimales, 1, 1);
        chiffres->addWidget(new QLabel(QStringLiteral("décimales"), w), 1, 0);
        h->addLayout(chiffres);
        auto* calculer = new QPushButton(QStringLiteral("Calcul ->"), w);
        calculer->setObjectName(QStringLiteral("Button_calcul_extraction"));
        h->addWidget(calculer, 0, Qt::AlignTop);
        connect(calculer, &QPushButton::clicked, this, [this] { calcul(); });

        auto* droite = new QVBoxLayout;
        liste = new QComboBox(w);
        liste->setObjectName(QStringLiteral("liste_colonne_extraction"));
        droite->addWidget(liste);
        QStringList champs;
        for (const char* c : k_champs)
            champs << QString::fromUtf8(c);
        droite->addWidget(groupe_radios(w, champs, 0, champ));
        h->addLayout(droite);
        auto* extraire_b = new QPushButton(QStringLiteral("Extraire ->"), w);
        extraire_b->setObjectName(QStringLiteral("Button_extraire"));
        h->addWidget(extraire_b, 0, Qt::AlignTop);
        connect(extraire_b, &QPushButton::clicked, this, [this] { extraire(); });
        h->addStretch(1);
        v->addLayout(h);
        v->addStretch(1);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        dock->setWidget(w);
        f->addDockWidget(Qt::BottomDockWidgetArea, dock);
        // bascule() decides from isVisible(), so the dock has to start hidden for the first
        // request to open it.
        dock->hide();
        // The main window's "Extraire" button shows or hides the panel.
        connect(f, &TForm1::extraction_demandee, this, [this] { bascule(); });
    }
};
} // namespace

void installe_panneau_extraction(TForm1* fenetre)
{
    // The panel is built at once, because construit() also connects the signal by which the main
    // window opens it. fenetre is its parent and deletes it.
    auto* p = new panneau_extraction(fenetre);
    p->construit();
}
