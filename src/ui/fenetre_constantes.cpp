/*
 * Shows the equilibrium constants beside the ion grid and lets the user search, edit, copy, save
 * and recalculate them. Both grids are shared objects that live outside the dialog, so an edit in
 * a view changes the program's data directly. Ion edits take one more step: they count only once
 * lire_cond_specifique has copied the grid, which happens at construction, on Enter and when focus
 * leaves the grid. Temperature goes from its field into the recalculation, whose returned text
 * becomes the status line. One event filter serves the contextual help, the copy shortcuts and the
 * search keys.
 */
#include "ui/fenetre_constantes.h"

#include "app/dialogue.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "ui/fenetre_principale.h"
#include "ui/textes_ui.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QUrl>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Set by the constructor and handed out by Form_Constante(); null before the window exists and
// after it is destroyed.
TForm_Constante* g_form_constante = nullptr;

// Van 't Hoff rows, fixed rows and species are told apart by colour.
class modele_couleurs : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the two colour roles are intercepted; text, editing and the rest pass to the shared
    // grid. Where a background is set, the text is forced to black so that it stays readable under
    // a dark theme.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return QIdentityProxyModel::data(index, role);
        // Model rows start at 0 on the first data row, while grid row 0 holds the headers, hence
        // the + 1.
        const QColor fond = couleur(index.column(), index.row() + 1);
        if (!fond.isValid())
            return QIdentityProxyModel::data(index, role);
        return role == Qt::BackgroundRole ? QVariant(fond) : QVariant(QColor(Qt::black));
    }

private:
    // The first matching rule wins. With the col_a cell empty and the col_dh cell filled, both the
    // cc_log_kt and col_dh cells turn cyan. With col_dh empty and col_log_k25 filled, the
    // cc_log_kt cell turns green. The leading columns are cyan down to grid row fin_especes + 1.
    // An invalid colour means the grid's own answer is used.
    static QColor couleur(int col, int r)
    {
        const table_constantes& t = constantes();
        const grille_texte& g = t.grille;
        const bool a_vide = g.cellule(t.col_a, r).trimmed().isEmpty();
        const bool dh_vide = g.cellule(t.col_dh, r).trimmed().isEmpty();
        const bool k25_vide = g.cellule(t.col_log_k25, r).trimmed().isEmpty();
        if ((col == cc_log_kt || col == t.col_dh) && a_vide && !dh_vide)
            return QColor(0, 255, 255);
        if (col == cc_log_kt && dh_vide && !k25_vide)
            return QColor(0, 255, 0);
        if (col <= cc_equilibre && r <= t.fin_especes + 1)
            return QColor(0, 255, 255);
        return {};
    }
};

// Widths given in the pixels of the original small font, widened for the current one.
int largeur(const QWidget* w, int pixels)
{
    // An average character of 7 pixels gives a factor of 1.4, so 50 becomes 70; the floor of 1.0
    // means a small font never narrows a column.
    const double facteur = std::max(1.0, w->fontMetrics().averageCharWidth() / 5.0);
    return static_cast<int>(pixels * facteur);
}

// Tells whether a cell editor is open, so Enter in it is not taken twice.
class vue_editable : public QTableView {
public:
    using QTableView::QTableView;
    // state() is protected in Qt's item views, which is why a subclass is needed to expose it.
    bool en_edition() const { return state() == QAbstractItemView::EditingState; }
};

QTableView* nouvelle_vue(QWidget* parent, QAbstractItemModel* modele)
{
    // Each view made here is a vue_editable, although the return type does not say so; the event
    // filter's static_cast relies on it.
    auto* v = new vue_editable(parent);
    v->setModel(modele);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 4);
    // Without tracking, moves arrive only while a button is held, and the help text could not
    // follow the pointer.
    v->setMouseTracking(true);
    v->horizontalHeader()->setMouseTracking(true);
    v->setWordWrap(false);
    return v;
}

QPushButton* bouton(QWidget* parent, int message)
{
    auto* b = new QPushButton(parent);
    enregistre_texte(b, message);
    return b;
}

QString introuvable(const QString& chemin)
{
    return QStringLiteral("<") + QDir::toNativeSeparators(chemin) + QStringLiteral("> introuvable");
}
} // namespace

TForm_Constante* Form_Constante() { return g_form_constante; }

TForm_Constante::TForm_Constante(QWidget* parent) : QDialog(parent)
{
    // The last window built becomes the registered one.
    g_form_constante = this;
    // Must come first: the steps below read edit_temperature and write into labels that construit
    // creates.
    construit();

    // The ion grid is the only source of table_ions: fill it first, then copy it.
    remplit_grille_ions_defaut(grille_ions());
    grille_ions().editable = true;
    lire_cond_specifique();

    table_constantes& t = constantes();
    label_statut->setText(construit_table_constantes(t, valeur_nombre(edit_temperature->text())));
    affiche_source();
    // Column widths are measured on the header texts, so this has to wait until the table is
    // built. The deferred notice below captures its own copy of the text and is dropped if the
    // window dies first.
    ajuste_colonnes();
    // A damaged database is said once the windows are up, not in the middle of their creation.
    if (!t.avis.isEmpty())
        QTimer::singleShot(0, this, [avis = t.avis] { affiche_information(avis); });
}

TForm_Constante::~TForm_Constante()
{
    // The test keeps an older window from erasing the registration of a newer one.
    if (g_form_constante == this)
        g_form_constante = nullptr;
}

// Creates the widgets from top to bottom, then makes the connections, then installs the event
// filters. It reads no data from the tables, which the constructor fills afterwards.
void TForm_Constante::construit()
{
    enregistre_texte(this, 1038);
    setMouseTracking(true);
    auto* principal = new QVBoxLayout(this);

    auto* haut = new QHBoxLayout;
    label_titre = new QLabel(this);
    enregistre_texte(label_titre, 1039);
    label_source = new QLabel(this);
    label_nombre = new QLabel(this);
    label_temperature = new QLabel(this);
    enregistre_texte(label_temperature, 1060);
    edit_temperature = new QLineEdit(QStringLiteral("25"), this);
    edit_temperature->setMaximumWidth(largeur(this, 50));
    auto* bouton_calcul = bouton(this, 1048);
    case_modifiable = new QCheckBox(this);
    enregistre_texte(case_modifiable, 1042);
    bouton_enregistrer = bouton(this, 1040);
    enregistre_texte(bouton_enregistrer, 1041, sorte_texte::bulle);
    bouton_presse_papier = bouton(this, 1043);
    haut->addWidget(label_titre);
    haut->addWidget(label_source);
    haut->addWidget(label_nombre);
    haut->addStretch(1);
    haut->addWidget(label_temperature);
    haut->addWidget(edit_temperature);
    haut->addWidget(bouton_calcul);
    haut->addWidget(case_modifiable);
    haut->addWidget(bouton_enregistrer);
    haut->addWidget(bouton_presse_papier);
    principal->addLayout(haut);

    auto* recherche = new QHBoxLayout;
    auto* label_recherche = new QLabel(this);
    enregistre_texte(label_recherche, 1063);
    edit_recherche = new QLineEdit(QStringLiteral("ca"), this);
    edit_recherche->setMaximumWidth(largeur(this, 120));
    auto* suivant = bouton(this, 1044);
    auto* precedent = bouton(this, 1045);
    auto* debut = bouton(this, 1046);
    auto* fin = bouton(this, 1047);
    recherche->addWidget(label_recherche);
    recherche->addWidget(edit_recherche);
    for (QPushButton* b : {suivant, precedent, debut, fin})
        recherche->addWidget(b);
    recherche->addStretch(1);
    label_separateur = new QLabel(this);
    recherche->addWidget(label_separateur);
    principal->addLayout(recherche);

    auto* milieu = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    pile = new QStackedWidget(this);
    grille_constantes = nouvelle_vue(pile, new modele_couleurs(this));
    // The proxy adds colours over the shared grid without storing anything in it. The cast holds
    // because the model was created as a modele_couleurs on the line above.
    static_cast<QIdentityProxyModel*>(grille_constantes->model())->setSourceModel(&constantes().grille);
    grille_constantes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A placeholder of one column and two rows, resized when the periodic table is first asked
    // for.
    m_atomes = new grille_texte(1, 2, this);
    grille_atomes = nouvelle_vue(pile, m_atomes);
    // The order of insertion fixes the page numbers: 0 for the constants, 1 for the periodic
    // table. texte_selection and the buttons depend on them.
    pile->addWidget(grille_constantes);
    pile->addWidget(grille_atomes);
    gauche->addWidget(pile, 1);
    image_constantes = new QLabel(this);
    image_constantes->setAlignment(Qt::AlignCenter);
    image_constantes->hide();
    gauche->addWidget(image_constantes, 1);
    memo_aide = new QPlainTextEdit(this);
    memo_aide->setReadOnly(true);
    // Room for the three lines that aide() writes, plus a margin.
    memo_aide->setFixedHeight(memo_aide->fontMetrics().lineSpacing() * 3 + 12);
    gauche->addWidget(memo_aide);
    label_statut = new QLabel(this);
    gauche->addWidget(label_statut);
    milieu->addLayout(gauche, 1);

    auto* droite = new QVBoxLayout;
    auto* label_ions = new QLabel(this);
    enregistre_texte(label_ions, 1061);
    label_ions->setWordWrap(true);
    droite->addWidget(label_ions);
    grille_ions_vue = nouvelle_vue(this, &grille_ions());
    // Entry c - 1 belongs to column c, for columns 1 to 5; column 0 is set apart below.
    const int largeurs_ions[] = {60, 40, 60, 34, 35};
    for (int c = 1; c <= 5; ++c)
        grille_ions_vue->setColumnWidth(c, largeur(this, largeurs_ions[c - 1]));
    grille_ions_vue->setColumnWidth(0, largeur(this, 50));
    droite->addWidget(grille_ions_vue, 1);
    auto* outils = new QGridLayout;
    auto* periodique = bouton(this, 1051);
    auto* wateq = bouton(this, 1052);
    auto* physiques = bouton(this, 1053);
    auto* noir = bouton(this, 1054);
    auto* couleur = bouton(this, 1055);
    auto* c14 = bouton(this, 1056);
    auto* isotopes = bouton(this, 1057);
    auto* perso = bouton(this, 1058);
    auto* interpolations = bouton(this, 1059);
    auto* tableau = bouton(this, 1049);
    auto* quitter = bouton(this, 1050);
    QPushButton* ordre[] = {periodique, wateq, physiques, noir, couleur, c14,
                            isotopes, perso, interpolations, tableau, quitter};
    // Two buttons per row: k = 7 falls in row 3, column 1, and the eleventh, k = 10, stands alone
    // in row 5. The bound must follow the length of ordre.
    for (int k = 0; k < 11; ++k)
        outils->addWidget(ordre[k], k / 2, k % 2);
    droite->addLayout(outils);
    milieu->addLayout(droite, 0);
    principal->addLayout(milieu, 1);

    // Buttons in a QDialog are auto-default, so Enter would press the focused one; here Enter is
    // reserved for the fields and grids.
    for (QPushButton* b : ordre)
        b->setAutoDefault(false);
    for (QPushButton* b : {bouton_calcul, bouton_enregistrer, bouton_presse_papier, suivant, precedent, debut, fin})
        b->setAutoDefault(false);

    // The hook, when set, receives the typed text before the recalculation runs. The button
    // connected below recalculates without calling it.
    connect(edit_temperature, &QLineEdit::returnPressed, this, [this] {
        if (sur_temperature_validee)
            sur_temperature_validee(edit_temperature->text());
        recalcule_constantes();
    });
    connect(bouton_calcul, &QPushButton::clicked, this, &TForm_Constante::recalcule_constantes);
    // Two locks move together: the flag on the shared grid, and the view's triggers that open an
    // editor.
    connect(case_modifiable, &QCheckBox::toggled, this, [this](bool oui) {
        constantes().grille.editable = oui;
        grille_constantes->setEditTriggers(oui ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                     | QAbstractItemView::AnyKeyPressed
                                               : QAbstractItemView::NoEditTriggers);
    });
    connect(bouton_enregistrer, &QPushButton::clicked, this, &TForm_Constante::enregistre);
    connect(bouton_presse_papier, &QPushButton::clicked, this, &TForm_Constante::copie_presse_papier);
    connect(suivant, &QPushButton::clicked, this, [this] { cherche(true); });
    connect(edit_recherche, &QLineEdit::returnPressed, this, [this] { cherche(true); });
    connect(precedent, &QPushButton::clicked, this, [this] { cherche(false); });
    connect(debut, &QPushButton::clicked, this, &TForm_Constante::va_au_debut);
    connect(fin, &QPushButton::clicked, this, &TForm_Constante::va_a_la_fin);
    connect(periodique, &QPushButton::clicked, this, &TForm_Constante::montre_tableau_periodique);
    connect(wateq, &QPushButton::clicked, this, [this] { pile->setCurrentIndex(0); });
    connect(physiques, &QPushButton::clicked, this, &TForm_Constante::bascule_image);
    connect(noir, &QPushButton::clicked, this, [this] { ouvre_document(QStringLiteral("fr-black.pdf")); });
    connect(couleur, &QPushButton::clicked, this, [this] { ouvre_document(QStringLiteral("fr-color25.pdf")); });
    connect(c14, &QPushButton::clicked, this, [this] { ouvre_document(QStringLiteral("C14_Formules.pdf")); });
    connect(isotopes, &QPushButton::clicked, this, [this] { ouvre_document(QStringLiteral("isotopes.txt")); });
    connect(perso, &QPushButton::clicked, this, [this] { ouvre_classeur(QStringLiteral("Tableau_périodique_ncoul")); });
    connect(interpolations, &QPushButton::clicked, this,
            [this] { ouvre_classeur(QStringLiteral("correction de dérive linéaire entre 2 points")); });
    connect(tableau, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog is closed before the main window is asked to exit, so that request is not made
    // with this window still shown.
    connect(quitter, &QPushButton::clicked, this, [this] {
        accept();
        if (Form1())
            Form1()->sortie();
    });

    // Enter in a cell editor of the ion grid counts as Enter in the grid.
    connect(grille_ions_vue->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint indication) {
                if (indication == QAbstractItemDelegate::SubmitModelCache)
                    prend_en_compte_ions();
            });
    // Leaving the ion grid (or its cell editor) takes its edits into table_ions.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* ancien, QWidget* nouveau) {
        auto dans = [this](QWidget* w) { return w && (w == grille_ions_vue || grille_ions_vue->isAncestorOf(w)); };
        if (dans(ancien) && !dans(nouveau))
            lire_cond_specifique();
    });

    // Mouse and context menu events of a view reach its viewport, whereas key events reach the
    // view itself, hence both objects for the constants.
    for (QObject* o : {static_cast<QObject*>(grille_constantes->viewport()),
                       static_cast<QObject*>(grille_constantes->horizontalHeader()->viewport()),
                       static_cast<QObject*>(grille_constantes), static_cast<QObject*>(grille_ions_vue),
                       static_cast<QObject*>(edit_recherche), static_cast<QObject*>(bouton_enregistrer),
                       static_cast<QObject*>(bouton_presse_papier)})
        o->installEventFilter(this);

    // Comma and point have ready messages; another separator is inserted into the text of message
    // 518.
    const QChar sep = separateur_decimal();
    if (sep == QLatin1Char(','))
        enregistre_texte(label_separateur, 516);
    else if (sep == QLatin1Char('.'))
        enregistre_texte(label_separateur, 517);
    else
        label_separateur->setText(texte_message(518) + sep + QLatin1Char('>'));
    resize(1200, 750);
}

void TForm_Constante::ajuste_colonnes()
{
    // The given widths, but never narrower than a header or a log K with four decimals.
    const int largeurs[] = {30, 90, 260, 60, 40, 60, 60};
    // The sample text stands for the widest expected number, with 10 pixels of margin.
    const int nombre = fontMetrics().horizontalAdvance(QStringLiteral("-0000.0000")) + 10;
    // The widest demand wins. Columns 0 to 6 start from the list and later ones from the number
    // width. If a listed 60 scales to 84 but the header needs 136, the column gets 136. Column
    // cc_kt also reserves room for ten decimals.
    for (int c = 0; c < k_nb_colonnes_constantes; ++c) {
        const int entete = fontMetrics().horizontalAdvance(constantes().grille.cellule(c, 0)) + 16;
        const int donnee = c < 7 ? largeur(this, largeurs[c]) : nombre;
        const int k = c == cc_kt ? fontMetrics().horizontalAdvance(QStringLiteral("0.0000000000")) + 10 : 0;
        grille_constantes->setColumnWidth(c, std::max({donnee, entete, k, c >= cc_log_kt ? nombre : 0}));
    }
}

void TForm_Constante::affiche_source()
{
    const table_constantes& t = constantes();
    label_source->setText(t.source);
    // RowCount includes the header row: 101 rows are shown as 100.
    label_nombre->setText(QString::number(t.grille.RowCount() - 1));
}

void TForm_Constante::lire_cond_specifique() { copie_grille_ions(grille_ions()); }

// Path taken by Enter, in the grid or in its cell editor: the user is told first, then the copy is
// made. Leaving the grid makes the same copy silently.
void TForm_Constante::prend_en_compte_ions()
{
    affiche_information(QStringLiteral("les modifications éventuelles sont prises en compte"));
    lire_cond_specifique();
}

// Works on the table already in memory, edits included; construit_table_constantes is called in
// the constructor alone.
void TForm_Constante::recalcule_constantes()
{
    label_statut->setText(calcul_tous_les_KT(constantes(), valeur_nombre(edit_temperature->text())));
}

QString TForm_Constante::temperature() const { return edit_temperature->text(); }

// setText does not emit returnPressed, so this neither recalculates nor calls the hook. A hook may
// therefore call it without looping.
void TForm_Constante::fixe_temperature(const QString& texte) { edit_temperature->setText(texte); }

// Takes the place and size of the given window, or keeps its own when given null, then blocks
// until the dialog is closed.
void TForm_Constante::montre_sur(QWidget* principale)
{
    if (principale)
        setGeometry(principale->geometry());
    exec();
}

// Looks for the text, ignoring case, in the mineral and equilibrium columns, starting beside the
// current row and without wrapping round. From grid row 12, a forward search begins at 13; a hit
// at 15 selects model row 14. With no current cell, forward begins at 1 and backward finds
// nothing. On failure the selection stays as it was.
bool TForm_Constante::cherche(bool en_avant)
{
    const QString motif = edit_recherche->text();
    const grille_texte& g = constantes().grille;
    const QModelIndex courant = grille_constantes->currentIndex();
    const int ligne = courant.isValid() ? courant.row() + 1 : 0;
    const int pas = en_avant ? 1 : -1;
    for (int r = ligne + pas; r >= 1 && r < g.RowCount(); r += pas) {
        if (g.cellule(cc_mineral, r).contains(motif, Qt::CaseInsensitive)
            || g.cellule(cc_equilibre, r).contains(motif, Qt::CaseInsensitive)) {
            const QModelIndex i = grille_constantes->model()->index(r - 1, cc_equilibre);
            grille_constantes->setCurrentIndex(i);
            // setCurrentIndex marks a single cell; extending to the whole row lets a copy right
            // after a search take the full line.
            grille_constantes->selectionModel()->select(
                i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            grille_constantes->scrollTo(i);
            return true;
        }
    }
    return false;
}

void TForm_Constante::va_au_debut()
{
    const QModelIndex i = grille_constantes->model()->index(0, cc_equilibre);
    grille_constantes->setCurrentIndex(i);
    grille_constantes->scrollTo(i);
}

// The model's rowCount leaves out the header, so the last data row is rowCount - 1.
void TForm_Constante::va_a_la_fin()
{
    const QModelIndex i = grille_constantes->model()->index(grille_constantes->model()->rowCount() - 1, cc_equilibre);
    grille_constantes->setCurrentIndex(i);
    grille_constantes->scrollTo(i);
}

// Builds tab-separated text with CRLF line ends, headers first, and a tab after each cell
// including the last. Bounds are model rows: the initial RowCount - 2 is the last grid row minus
// one.
QString TForm_Constante::texte_selection() const
{
    const bool periodique = pile->currentIndex() == 1;
    const grille_texte& g = periodique ? *m_atomes : constantes().grille;
    // The periodic table goes whole; of the constants, the selected rectangle.
    int c0 = 0, c1 = g.ColCount() - 1, r0 = 0, r1 = g.RowCount() - 2;
    if (!periodique) {
        // The copy is the bounding rectangle of the selection. Cells picked in model rows 9 and 11
        // give the header plus grid rows 10, 11 and 12, so the unselected row between them goes
        // too. With nothing selected the result is empty.
        const QModelIndexList choix = grille_constantes->selectionModel()->selectedIndexes();
        if (choix.isEmpty())
            return {};
        c0 = c1 = choix.first().column();
        r0 = r1 = choix.first().row();
        for (const QModelIndex& i : choix) {
            c0 = std::min(c0, i.column());
            c1 = std::max(c1, i.column());
            r0 = std::min(r0, i.row());
            r1 = std::max(r1, i.row());
        }
    }
    QString texte;
    auto ajoute = [&](int r) {
        for (int c = c0; c <= c1; ++c)
            texte += g.cellule(c, r) + QLatin1Char('\t');
        texte += QStringLiteral("\r\n");
    };
    ajoute(0);
    for (int r = r0 + 1; r <= r1 + 1; ++r)
        ajoute(r);
    return texte;
}

void TForm_Constante::copie_presse_papier()
{
    // "NO" offers No and Yes; a reply other than 'O' leaves the clipboard alone.
    if (dialogue_message(QString(), QStringLiteral("NO"), texte_message(513)) != QLatin1Char('O'))
        return;
    QApplication::clipboard()->setText(texte_selection());
}

void TForm_Constante::enregistre()
{
    const QString chemin = chemin_constantes_virgule();
    // 525 and 526 make one question, 527 tells what the file is for; the buttons are Yes and No.
    const QString question = texte_message(525) + QLatin1Char(' ') + texte_message(526) + QLatin1Char('\n')
                             + QDir::toNativeSeparators(chemin) + QStringLiteral("\n\n") + texte_message(527);
    if (dialogue_message(texte_message(524), QStringLiteral("NO"), question) != QLatin1Char('O'))
        return;
    // Success is silent; a failed write names the path concerned.
    if (!ecrit_constantes_virgule(constantes(), chemin))
        affiche_information(texte_message(580) + QStringLiteral(" <") + QDir::toNativeSeparators(chemin)
                            + QStringLiteral(">"));
}

// Each failure is reported here, whether the file is absent or the system finds no way to open it,
// so callers need not add a message.
bool TForm_Constante::ouvre_document(const QString& nom)
{
    const QString chemin = chemin_programme(nom);
    if (!QFileInfo::exists(chemin)) {
        affiche_information(introuvable(chemin));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(chemin))) {
        affiche_information(texte_message(1066) + QStringLiteral(" <") + QDir::toNativeSeparators(chemin)
                            + QStringLiteral(">"));
        return false;
    }
    return true;
}

void TForm_Constante::ouvre_classeur(const QString& nom)
{
    // The first extension present wins, in this order: with both .xls and .ods on disk, the .xls
    // opens. If none exists, the message gives the name without extension.
    for (const char* extension : {".xls", ".xlsx", ".ods"}) {
        const QString chemin = chemin_programme(nom + QString::fromLatin1(extension));
        if (QFileInfo::exists(chemin)) {
            ouvre_document(nom + QString::fromLatin1(extension));
            return;
        }
    }
    affiche_information(introuvable(chemin_programme(nom)));
}

void TForm_Constante::montre_tableau_periodique()
{
    const QString chemin = chemin_programme(QStringLiteral("atomes.txt"));
    bool ok = false;
    // The early return comes before debut_lot, so a failed read leaves the grid and the page shown
    // as they were.
    const QStringList lignes = lire_lignes(chemin, &ok);
    if (!ok) {
        affiche_information(introuvable(chemin));
        return;
    }
    int colonnes = 1;
    QList<QStringList> rangees;
    // Rows may differ in length: lines of 18 and 3 fields give 18 columns, and the cell loop below
    // stops at each row's own end.
    for (const QString& l : lignes) {
        rangees.append(l.split(QLatin1Char('\t')));
        colonnes = std::max(colonnes, static_cast<int>(rangees.last().size()));
    }
    m_atomes->debut_lot();
    // The first line of the file lands in grid row 0, the header, so at least two rows keep one
    // data row even for a shorter file.
    m_atomes->fixe_dimensions(colonnes, std::max(2, static_cast<int>(rangees.size())));
    for (int r = 0; r < rangees.size(); ++r)
        for (int c = 0; c < rangees.at(r).size(); ++c)
            m_atomes->fixe_cellule(c, r, rangees.at(r).at(c));
    m_atomes->fin_lot();
    pile->setCurrentIndex(1);
}

// Acts as a switch. The picture is read from disk each time it is shown, and a failed load leaves
// it hidden.
void TForm_Constante::bascule_image()
{
    if (image_constantes->isVisible()) {
        image_constantes->hide();
        return;
    }
    const QString chemin = chemin_programme(QStringLiteral("Cst.jpg"));
    QPixmap image;
    if (!image.load(chemin)) {
        affiche_information(introuvable(chemin));
        return;
    }
    image_constantes->setPixmap(image);
    image_constantes->show();
}

void TForm_Constante::aide(const QString& l1, const QString& l2, const QString& l3)
{
    const QString texte = l1 + QLatin1Char('\n') + l2 + QLatin1Char('\n') + l3;
    // Mouse moves call this continually; rewriting identical text would reset the memo's cursor
    // and scrolling each time.
    if (memo_aide->toPlainText() != texte)
        memo_aide->setPlainText(texte);
}

// ligne is a grid row, 0 being the header, and the order of the tests matters. Column cc_log_kt
// has its own help on each row. Elsewhere rows 0 to 3 come before the columns: column 2 gives the
// species help on row 2, but the general column help on row 10.
void TForm_Constante::aide_cellule(int col, int ligne)
{
    if (col == cc_log_kt)
        aide(texte_message(519), texte_message(520), texte_message(521));
    else if (ligne >= 0 && ligne <= 3)
        aide(texte_message(522), QStringLiteral(" K0=#CO2   137  Ligne 588    K1=#H2CO3 35   Ligne 338"),
             QStringLiteral(" K2=#HCO3- 68   Ligne 350 ") + texte_message(523));
    else if (col >= 0 && col <= 3)
        aide(texte_message(782), texte_message(783), QString());
    else
        aide(QString(), QString(), QString());
}

// Help events fall through to the base class so that normal handling goes on; the copy, Enter and
// search keys return true and stop there.
bool TForm_Constante::eventFilter(QObject* objet, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (objet == grille_constantes->viewport() && type == QEvent::MouseMove) {
        const QModelIndex i = grille_constantes->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (i.isValid())
            aide_cellule(i.column(), i.row() + 1);
        else
            aide(QString(), QString(), QString());
    } else if (objet == grille_constantes->horizontalHeader()->viewport() && type == QEvent::MouseMove) {
        aide_cellule(grille_constantes->horizontalHeader()->logicalIndexAt(
                         static_cast<QMouseEvent*>(e)->position().toPoint()),
                     0);
    } else if (objet == grille_constantes->viewport() && type == QEvent::ContextMenu) {
        copie_presse_papier();
        // The modifier test alone would fire as soon as Alt goes down, so the branch below
        // excludes the Alt key itself and waits for a second key.
        return true;
    } else if (objet == grille_constantes && type == QEvent::KeyPress
               && (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)
               && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Alt) {
        copie_presse_papier();
        return true;
    } else if (objet == bouton_enregistrer && type == QEvent::Enter) {
        aide(texte_message(528), texte_message(529), texte_message(530));
    } else if (objet == bouton_presse_papier && type == QEvent::Enter) {
        aide(texte_message(531), QString(), QString());
    } else if (objet == grille_ions_vue && type == QEvent::KeyPress) {
        // While a cell editor is open, Enter belongs to it and its closeEditor connection does the
        // work; acting here as well would announce the change twice.
        const int touche = static_cast<QKeyEvent*>(e)->key();
        if ((touche == Qt::Key_Return || touche == Qt::Key_Enter)
            && !static_cast<vue_editable*>(grille_ions_vue)->en_edition()) {
            prend_en_compte_ions();
            return true;
        }
    } else if (objet == edit_recherche && type == QEvent::KeyPress) {
        // These keys move through the constants while the focus stays in the search field, so Home
        // and End do not move its text cursor.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_PageDown: cherche(true); return true;
        case Qt::Key_PageUp: cherche(false); return true;
        case Qt::Key_Home: va_au_debut(); return true;
        case Qt::Key_End: va_a_la_fin(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(objet, e);
}

// Reached when the pointer is over the bare dialog: the help of the last cell is wiped. It depends
// on the tracking switched on in construit.
void TForm_Constante::mouseMoveEvent(QMouseEvent* e)
{
    aide(QString(), QString(), QString());
    QDialog::mouseMoveEvent(e);
}

// A QLineEdit emits returnPressed and then lets the key travel up to the dialog; returning here
// ends that journey.
void TForm_Constante::keyPressEvent(QKeyEvent* e)
{
    // Esc closes, Enter must not: it belongs to the fields.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}
