/*
 * Computes the linear correlation matrix of the table's analyses and shows it in a read-only grid.
 * calcul reads the fields and fills matrice, then montre_matrice copies it into m_grille, the
 * model behind the view; active prepares the headings alone. matrice is the reference for the
 * marks, the diagonal, the export and the XY link, so a change made in it shows only once it is
 * copied to m_grille. Cells are addressed by column, then row, with headings in row 0 and column
 * 0, and a view row is one less than its matrix row.
 */
#include "ui/fenetre_statistiques.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormStat::TFormStat(QWidget* parent) : fenetre_outil(QStringLiteral("TFormStat"), parent)
{
    setWindowTitle(QStringLiteral("Coefficients de corrélation linéaire "));
    m_grille = new grille_texte(1, 1, this);
    auto* principal = new QVBoxLayout(this);
    auto* champs = new QGridLayout;
    // e is a reference to the member pointer, so the helper fills edit_minimum or edit_balance
    // itself. The slot captures only this, as the helper's locals are gone by the time Return is
    // pressed.
    auto champ = [&](int colonne, int message, QLineEdit*& e, const QString& texte, const QString& bulle) {
        auto* l = new QLabel(this);
        enregistre_texte(l, message);
        champs->addWidget(l, 0, colonne);
        e = new QLineEdit(texte, this);
        e->setMaximumWidth(80);
        e->setToolTip(bulle);
        champs->addWidget(e, 1, colonne);
        connect(e, &QLineEdit::returnPressed, this, [this] { calcul(); });
    };
    champ(0, 649, edit_minimum, QStringLiteral("0.0"), QStringLiteral(" valeurs en-dessous de laquelle rien n'est affiché  "));
    champ(1, 650, edit_balance, QStringLiteral("100"), QString());
    auto* l_groupe = new QLabel(QStringLiteral("Groupe"), this);
    champs->addWidget(l_groupe, 0, 2);
    // The starting blank is trimmed away by lit_controles, so the group is empty, which stands for
    // all groups.
    edit_groupe = new QLineEdit(QStringLiteral(" "), this);
    edit_groupe->setMaximumWidth(60);
    edit_groupe->setToolTip(QStringLiteral("si vide alors tout les groupes  "));
    connect(edit_groupe, &QLineEdit::returnPressed, this, [this] { calcul(); });
    champs->addWidget(edit_groupe, 1, 2);
    type = new QComboBox(this);
    type->addItems({QStringLiteral("coef de corrélation"), QStringLiteral("R²")});
    champs->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 3);
    champs->addWidget(type, 1, 3);
    case_triangulaire = new QCheckBox(this);
    enregistre_texte(case_triangulaire, 651);
    champs->addWidget(case_triangulaire, 1, 4);

    auto* boutons = new QHBoxLayout;
    // A message number above 0 takes the caption from the registered texts; with 0 the literal
    // caption stays. The button is returned so that a caller can add a tooltip or keep it.
    auto bouton = [&](int message, const QString& texte, auto action) {
        auto* b = new QPushButton(texte, this);
        if (message > 0)
            enregistre_texte(b, message);
        connect(b, &QPushButton::clicked, this, action);
        boutons->addWidget(b);
        return b;
    };
    bouton(0, QStringLiteral("Calcul"), [this] { calcul(); });
    bouton(652, QString(), [this] { diagonale_a_un(); });
    bouton(653, QString(), [this] { presse_papier(); })->setToolTip(QStringLiteral("Export de tout ou partie du tableau (clik en 1ère ligne)"));
    auto* xy = bouton(654, QString(), [this] {
        const QModelIndex i = vue->currentIndex();
        if (!i.isValid() || !ouvre_xy)
            return;
        // The view shows row 0 as its header, hence the + 1. Column 5 of view row 2 passes the
        // headings at (5, 0) and (0, 3).
        const int c = i.column(), r = i.row() + 1;
        ouvre_xy(matrice.cellule(c, 0), matrice.cellule(0, r));
    });
    m_bouton_xy = xy;
    bouton(0, QStringLiteral("Tableau"), [this] {
        emit retour_demande();
    });
    bouton(646, QString(), [this] {
        emit retour_demande();
    });
    bouton(0, QStringLiteral("Quitter"), [this] {
        emit sortie_demandee();
    });
    champs->addLayout(boutons, 1, 5);
    principal->addLayout(champs);
    etiquette_x = new QLabel(this);
    etiquette_y = new QLabel(this);
    etiquette_x->hide();
    etiquette_y->hide();

    vue = new QTableView(this);
    vue->setModel(m_grille);
    vue->verticalHeader()->hide();
    vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vue->horizontalHeader()->setDefaultSectionSize(56);
    vue->verticalHeader()->setDefaultSectionSize(20);
    connect(vue, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // View row 0 is matrix row 1, the row that carries the export marks.
        if (i.row() + 1 == 1)
            bascule_marque(i.column());
    });
    connect(vue, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Column 0 holds the row headings, so it does not name a pair of variables.
        if (ouvre_xy && i.column() > 0 && i.row() + 1 > 0)
            ouvre_xy(matrice.cellule(i.column(), 0), matrice.cellule(0, i.row() + 1));
    });
    principal->addWidget(vue, 1);
    etat = new QLabel(this);
    principal->addWidget(etat);
    resize(1000, 700);
}

TFormStat::~TFormStat() = default;

// Chosen anew at each call, so a table set or withdrawn later is followed; without one the main
// document is read.
const grille_texte& TFormStat::table_lue() const { return table ? *table : tableau_principal(); }

options_correlation TFormStat::lit_controles() const
{
    options_correlation o;
    o.coef_minimum = static_cast<double>(valeur_nombre(edit_minimum->text()));
    o.balance_maxi = static_cast<double>(valeur_nombre(edit_balance->text()));
    o.groupe = edit_groupe->text().trimmed();
    o.r2 = type->currentIndex() == 1;
    o.triangulaire = case_triangulaire->isChecked();
    return o;
}

void TFormStat::active()
{
    // Headers only: the values of the last "Calcul" are gone with a new table layout.
    options_correlation o = lit_controles();
    matrice_correlation m;
    const grille_texte& t = table_lue();
    const int tds = cherche_colonne(t, QStringLiteral("TDS"));
    // Without a TDS column m keeps its empty state, and montre_matrice shows a bare grid.
    if (tds >= 0) {
        // One extra row and column hold the headings: 20 columns with TDS at index 8 give 13, for
        // columns 8 to 19 plus the heading.
        m.taille = t.ColCount() - tds + 1;
        m.cellules.assign(static_cast<size_t>(m.taille * m.taille), QString());
        // The matrix sets the same variables against each other, so each title goes both into row
        // 0 and column 0.
        for (int j = 1; j < m.taille; ++j)
            m.cellule(j, 0) = m.cellule(0, j) = t.cellule(tds + j - 1, 0);
    }
    (void)o;
    // The link needs the XY window; until one is wired the button stays out of the way.
    m_bouton_xy->setVisible(static_cast<bool>(ouvre_xy));
    matrice = m;
    montre_matrice();
}

void TFormStat::calcul()
{
    const options_correlation o = lit_controles();
    // A correlation coefficient never exceeds 1, so a minimum of 2 or more cannot be an ordinary
    // threshold. It masks cells of the matrix already present, without reading the table again or
    // changing the status line.
    if (o.coef_minimum >= 2) {
        masque_sous_minimum(matrice, o.coef_minimum, o.triangulaire);
    } else {
        matrice = calcule_correlation(table_lue(), o, progres);
        // The analyses that entered the statistics out of the table's; nothing marked: the
        // matrix stays empty and the line says what it needs.
        etat->setText(QString::number(matrice.analyses_retenues) + QStringLiteral(" sur ")
                      + QString::number(table_lue().nb_analyses)
                      + (matrice.lignes_stat == 0 && matrice.taille > 0 ? QStringLiteral("   ") + texte_message(152)
                                                                        : QString()));
    }
    montre_matrice();
}

void TFormStat::montre_matrice()
{
    m_grille->debut_lot();
    // An empty matrix has size 0, but the grid is still given one cell; the loop below then copies
    // nothing.
    m_grille->fixe_dimensions(std::max(1, matrice.taille), std::max(1, matrice.taille));
    for (int r = 0; r < matrice.taille; ++r)
        m_grille->fixe_ligne(r, matrice.ligne(r));
    m_grille->fin_lot();
}

void TFormStat::bascule_marque(int colonne)
{
    // Column 0 is a heading, and the upper limit keeps the access inside the matrix, which may be
    // empty.
    if (colonne < 1 || colonne >= matrice.taille)
        return;
    QString& c = matrice.cellule(colonne, 1);
    // The test needs the exact text, with its two leading spaces. The mark replaces what the cell
    // held, and taking it off leaves the cell empty.
    c = c == QLatin1String("  x") ? QString() : QStringLiteral("  x");
    // c is a reference into matrice, so only the view's copy of this one cell remains to be
    // updated.
    m_grille->fixe_cellule(colonne, 1, c);
    etiquette_x->setText(QStringLiteral("X=") + matrice.cellule(colonne, 0));
    etiquette_y->setText(QStringLiteral("Y=") + matrice.cellule(0, 1));
}

void TFormStat::diagonale_a_un()
{
    // Starts at 1 to leave the heading corner alone. Only the texts change, so the next full
    // calculation replaces them.
    for (int q = 1; q < matrice.taille; ++q)
        matrice.cellule(q, q) = QStringLiteral("1");
    montre_matrice();
}

bool TFormStat::presse_papier()
{
    const QString chemin = chemin_programme(QStringLiteral("presse_papier.txt"));
    // Any answer other than 'O' stops here, before the file or the clipboard is touched.
    if (dialogue_message(texte_message(655), QStringLiteral("NO"), chemin + QLatin1Char(' ') + texte_message(656)) != u'O')
        return false;
    // The export works from matrice, marks included, so the columns ticked in the first row are
    // known to it.
    const QString texte = texte_export_correlation(matrice);
    // The file comes first: if writing fails, the reason is shown and the clipboard keeps its
    // content.
    if (const resultat_ecriture r = enregistre_texte_export(chemin, texte); !r) {
        affiche_information(r.raison);
        return false;
    }
    if (QClipboard* c = QApplication::clipboard())
        c->setText(texte);
    // The editor is optional, and true is returned whether or not one is set.
    if (ouvre_editeur)
        ouvre_editeur(chemin);
    return true;
}
