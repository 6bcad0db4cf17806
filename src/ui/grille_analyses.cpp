#include "ui/grille_analyses.h"

#include "groups/groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <utility>

namespace {
const QColor k_beige(245, 240, 220);
const QColor k_beige_clair(243, 227, 195);
constexpr int k_hauteur_entete = 18;
constexpr int k_hauteur_ligne = 20;
} // namespace

int brillance(const QColor& c) { return luminosite(c); }

// ---- header ----

entete_analyses::entete_analyses(grille_texte& table, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_table(table)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    // Marks the styles stale without computing them. The header connects here before the grid
    // connects its own handlers to the same signals, and Qt runs slots in connection order, so
    // applique_dimensions already measures with fresh styles.
    auto refaire = [this] { m_a_refaire = true; };
    connect(&table, &QAbstractItemModel::headerDataChanged, this, refaire);
    connect(&table, &QAbstractItemModel::modelReset, this, refaire);
    connect(&table, &QAbstractItemModel::columnsInserted, this, refaire);
}

// Styles are cached per column and rebuilt on the first request after a change, because painting
// asks for them for each section drawn.
entete_analyses::style entete_analyses::style_colonne(int col) const
{
    if (m_a_refaire) {
        m_a_refaire = false;
        const int n = m_table.ColCount();
        m_styles = QVector<style>(n, style{k_beige, QColor(Qt::darkBlue)});
        // Colours the columns from the one named de to the one named a, both included. A missing
        // name gives a negative index and the range is skipped: with i = 5 and j = -1, j < i
        // returns.
        auto plage = [&](const char* de, const char* a, const style& s) {
            const int i = cherche_colonne(m_table, QString::fromUtf8(de));
            const int j = cherche_colonne(m_table, QString::fromUtf8(a));
            if (i < 0 || j < i)
                return;
            for (int c = i; c <= j; ++c)
                m_styles[c] = s;
        };
        // Order matters: where two ranges overlap, the later call overwrites the earlier one.
        // Columns outside the ranges keep the beige and dark blue default.
        plage("Piper", "Stat", {Qt::white, Qt::blue});
        plage("T°C", "c25°C", {k_beige_clair, QColor(128, 0, 0), true});
        plage("Ca", "K", {k_beige, Qt::red});
        plage("HCO3", "Br", {Qt::white, QColor(Qt::darkBlue)});
        plage("IEB", "Durov_Y_NaK_Ca", {Qt::white, QColor(Qt::darkBlue)});
    }
    // A section outside the cached vector gets the default style instead of an out-of-range
    // access.
    if (col < 0 || col >= m_styles.size())
        return {k_beige, QColor(Qt::darkBlue)};
    return m_styles[col];
}

QString entete_analyses::texte_affiche(int col) const
{
    // A header holding tabs (the four scaling indices) shows them as blanks.
    QString texte = m_table.cellule(col, 0);
    texte.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return texte;
}

int entete_analyses::largeur_texte(int col) const
{
    QFont f = font();
    // The bold flag must match the one used in paintSection, since bold text is wider and would
    // otherwise be cut. A text measuring 40 pixels asks for a 46 pixel section.
    f.setBold(style_colonne(col).gras);
    // The text is drawn 2 pixels inside each side, and the section line takes one more.
    return QFontMetrics(f).horizontalAdvance(texte_affiche(col)) + 6;
}

void entete_analyses::paintSection(QPainter* p, const QRect& r, int section) const
{
    const style s = style_colonne(section);
    p->save();
    p->fillRect(r, s.fond);
    p->setPen(QColor(160, 160, 160));
    // Only the right and bottom edges are drawn, so neighbouring sections share one line instead
    // of showing a double one.
    p->drawLine(r.topRight(), r.bottomRight());
    p->drawLine(r.bottomLeft(), r.bottomRight());
    QFont f = font();
    f.setBold(s.gras);
    p->setFont(f);
    p->setPen(s.texte);
    // The 2 pixel inset on each side is counted in largeur_texte; change both together.
    p->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, texte_affiche(section));
    p->restore();
}

// ---- cells ----

delegue_analyses::delegue_analyses(grille_analyses& grille) : QStyledItemDelegate(&grille), m_grille(grille) {}

// Decides the colours of a cell in order of priority: the current row first, then the group
// colour, otherwise the view's defaults.
void delegue_analyses::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const
{
    QStyledItemDelegate::initStyleOption(o, i);
    const int col = i.column(), ligne = i.row() + 1;
    if (col == 0) {
        // Sequence numbers are padded for right alignment; keep their last digits in sight.
        o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        o->text = o->text.trimmed();
    }
    // A text grid clips at the column edge: the hidden values of a decorated cell (after its
    // shown value) must not turn every cell into "…".
    o->textElideMode = Qt::ElideNone;
    // The current index read from vue also serves cells of the frozen view, because the selection
    // model is shared.
    const QModelIndex courant = m_grille.vue->currentIndex();
    // Clearing State_Selected stops the style from painting its selection highlight over the
    // chosen background. Both text roles are set so that the colour holds whichever one the style
    // picks.
    auto colore = [&](const QColor& fond, const QColor& texte) {
        o->backgroundBrush = fond;
        o->palette.setColor(QPalette::Text, texte);
        o->palette.setColor(QPalette::HighlightedText, texte);
        o->state &= ~QStyle::State_Selected;
    };
    // In the current row the current cell is yellow and the others green, except selected cells,
    // which keep the normal highlight so that a block selection stays visible. The return keeps
    // group colours off this row.
    if (courant.isValid() && courant.row() == i.row()) {
        if (courant.column() == col)
            colore(Qt::yellow, QColor(Qt::darkBlue));
        else if (!(o->state & QStyle::State_Selected))
            colore(Qt::green, QColor(128, 0, 0));
        return;
    }
    // Group colours apply to column 0 and the group column, and only on lines up to nb_analyses;
    // ligne counts from 1, so the last analysis is included.
    if (!m_grille.couleur_groupe || (col != 0 && col != m_grille.colonne_groupe) || ligne > m_grille.table.nb_analyses)
        return;
    // A cell that is not exactly "1".."30" ("03", "+3", empty) is no group: entry 0 colours.
    const int g = numero_groupe(m_grille.table.cellule(m_grille.colonne_groupe, ligne));
    // An invalid colour from the callback leaves the cell as it was. Otherwise the text contrasts
    // with the background: a brightness of 130 gets black text, 129 gets white.
    const QColor c = m_grille.couleur_groupe(g);
    if (c.isValid())
        colore(c, brillance(c) >= 130 ? QColor(Qt::black) : QColor(Qt::white));
}

// Returning a null editor makes Qt open none, which is how a column is kept out of typing.
QWidget* delegue_analyses::createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    // Piper letters are toggled by their keys, never typed.
    if (i.column() == cherche_colonne(m_grille.table, QStringLiteral("Piper")))
        return nullptr;
    QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The column travels with the editor as a property, because eventFilter receives only the
        // widget and has no model index.
        e->setProperty("colonne", i.column());
        e->installEventFilter(const_cast<delegue_analyses*>(this));
        // "." and "," typed in a value become the system separator. Names, labels and dates
        // keep their punctuation: a German date typed "08.06.2023" must stay a date.
        if (i.column() >= 8) {
            // textEdited fires for the user's typing and not for setText, so the replacement below
            // does not call this handler again.
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const QChar sep = separateur_decimal();
                QString u = t;
                for (QChar& c : u)
                    if (c == QLatin1Char('.') || c == QLatin1Char(','))
                        c = sep;
                if (u != t) {
                    // setText moves the cursor to the end, so its place is restored. One character
                    // replaces one character, so the position stays valid: with a comma separator,
                    // "3.5" becomes "3,5" and a cursor at 2 remains at 2.
                    const int pos = e->cursorPosition();
                    e->setText(u);
                    e->setCursorPosition(pos);
                }
            });
        }
    }
    return w;
}

// Called by the view when an editor commits. sur_validation may rewrite the text before it is
// stored; the follow-up is only queued here, since the editor is still open at this point.
void delegue_analyses::setModelData(QWidget* editeur, QAbstractItemModel* modele, const QModelIndex& i) const
{
    auto* e = qobject_cast<QLineEdit*>(editeur);
    if (!e)
        return QStyledItemDelegate::setModelData(editeur, modele, i);
    QString texte = e->text();
    if (m_grille.sur_validation)
        texte = m_grille.sur_validation(i.column(), i.row() + 1, texte);
    modele->setData(i, texte, Qt::EditRole);
    m_grille.validations_en_attente.append({i.column(), i.row() + 1});
}

bool delegue_analyses::eventFilter(QObject* o, QEvent* e)
{
    auto* editeur = qobject_cast<QLineEdit*>(o);
    // The callback sees the key before the editor does. Returning true swallows it, so neither the
    // line edit nor the delegate's own handling of Enter, Tab or Escape runs.
    if (editeur && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && m_grille.sur_touche_editeur) {
        if (m_grille.sur_touche_editeur(editeur, static_cast<QKeyEvent*>(e), editeur->property("colonne").toInt()))
            return true;
    }
    return QStyledItemDelegate::eventFilter(o, e);
}

// ---- the pair of views ----

grille_analyses::grille_analyses(grille_texte& t, QWidget* parent) : QWidget(parent), table(t)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    vue_figee = new QTableView(this);
    vue = new QTableView(this);
    vue->setObjectName(QStringLiteral("StringGrid1"));
    for (QTableView* v : {vue_figee, vue}) {
        // One delegate per view: an editor reports back to the view that opened it only.
        auto* delegue = new delegue_analyses(*this);
        v->setHorizontalHeader(new entete_analyses(table, v));
        v->setModel(&table);
        // A view does not take ownership of its delegate; the grid owns it as its QObject parent.
        v->setItemDelegate(delegue);
        // Connected after the view's own connection, which may already have opened the editor
        // of the next cell (Tab): the edits wait until no editor is open, since what follows
        // them (the row's calculation) resets the views.
        connect(delegue, &QAbstractItemDelegate::closeEditor, this, [this] {
            // indexWidget also returns an open editor. If either view has one on the current cell,
            // the queue is left untouched and the next closeEditor delivers it.
            for (QTableView* w : {vue, vue_figee})
                if (w->currentIndex().isValid() && w->indexWidget(w->currentIndex()))
                    return;
            // One call per row, with its rightmost edited column.
            QMap<int, int> par_ligne;
            // The queue is emptied before any callback runs, so edits are not delivered twice if a
            // callback closes another editor. Edits at (9, 4), (12, 4) and (10, 5) give the calls
            // (12, 4) then (10, 5), in ascending line order.
            for (const QPoint& p : std::exchange(validations_en_attente, {}))
                par_ligne[p.y()] = std::max(par_ligne.value(p.y(), -1), p.x());
            if (apres_validation)
                for (auto i = par_ligne.cbegin(); i != par_ligne.cend(); ++i)
                    apres_validation(i.value(), i.key());
        });
        v->verticalHeader()->hide();
        // Both views need the same fixed row height, otherwise equal scroll values would not keep
        // their rows side by side.
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->verticalHeader()->setDefaultSectionSize(k_hauteur_ligne);
        v->horizontalHeader()->setFixedHeight(k_hauteur_entete);
        v->horizontalHeader()->setDefaultSectionSize(64);
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The bar is permanent in both views so that their viewports have the same height and show
        // the same number of rows.
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        v->setSelectionMode(QAbstractItemView::ContiguousSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setWordWrap(false);
        v->setTextElideMode(Qt::ElideNone);
        v->setStyleSheet(QStringLiteral("QTableView { background: rgb(184,252,240); gridline-color: rgb(150,200,190); }"));
        // The view itself receives the keys, while its viewport receives the wheel, mouse and
        // leave events; eventFilter tells them apart by object.
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        // Without tracking, mouse moves arrive only while a button is held, and sur_survol_colonne
        // would miss plain hovering.
        v->viewport()->setMouseTracking(true);
        connect(v->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int c) {
            if (sur_double_clic_entete)
                sur_double_clic_entete(c);
        });
        connect(v, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
            if (sur_double_clic_cellule)
                sur_double_clic_cellule(i.column(), i.row() + 1);
        });
    }
    // Must follow both setModel calls, because each of them gives its view a new selection model.
    // The currentChanged connection below relies on this shared one.
    vue_figee->setSelectionModel(vue->selectionModel());
    // The face and size the column widths were designed for.
    QFont police(QStringLiteral("Liberation Sans"));
    police.setPixelSize(12);
    for (QTableView* v : {vue_figee, vue}) {
        v->setFont(police);
        v->horizontalHeader()->setFont(police);
    }
    // The frozen view shows no vertical bar of its own; it follows the one in vue through the
    // connections below.
    vue_figee->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vue_figee->setFocusPolicy(Qt::StrongFocus);
    l->addWidget(vue_figee);
    l->addWidget(vue, 1);

    // The two connections do not loop: setValue emits valueChanged only when the value really
    // changes.
    connect(vue->verticalScrollBar(), &QScrollBar::valueChanged, vue_figee->verticalScrollBar(), &QScrollBar::setValue);
    connect(vue_figee->verticalScrollBar(), &QScrollBar::valueChanged, vue->verticalScrollBar(), &QScrollBar::setValue);
    connect(vue->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actuel, const QModelIndex& avant) {
                // The whole current row changes colour: repaint the old and the new one.
                for (QTableView* v : {vue, vue_figee})
                    v->viewport()->update();
                Q_UNUSED(actuel);
                Q_UNUSED(avant);
                if (sur_courante_changee)
                    sur_courante_changee();
            });
    for (QHeaderView* h : {vue->horizontalHeader(), vue_figee->horizontalHeader()})
        connect(h, &QHeaderView::sectionResized, this, [this, h](int c, int, int largeur) {
            // Hiding a section reports a width of 0: that is not a width to copy.
            if (m_en_synchro || largeur == 0 || h->isSectionHidden(c))
                return;
            // While the flag is up, a resize coming back from the other header is ignored instead
            // of being copied again.
            m_en_synchro = true;
            QHeaderView* autre = h == vue->horizontalHeader() ? vue_figee->horizontalHeader() : vue->horizontalHeader();
            autre->resizeSection(c, largeur);
            m_en_synchro = false;
            synchronise_largeurs();
        });
    // A bulk change resets the model; the current cell stays where it was.
    connect(&table, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Saved before the reset because the selection model drops its current index during it.
        // Without a current cell this stores (-1, 0), and the line test after the reset then
        // restores nothing.
        m_avant_reset = {colonne_courante(), ligne_courante()};
    });
    connect(&table, &QAbstractItemModel::modelReset, this, [this] {
        applique_dimensions();
        if (m_avant_reset.y() >= 1)
            fixe_courante(std::clamp(m_avant_reset.x(), 0, table.ColCount() - 1),
                          std::clamp(m_avant_reset.y(), 1, table.RowCount() - 1));
    });
    connect(&table, &QAbstractItemModel::columnsInserted, this, [this] { applique_dimensions(); });
    connect(&table, &QAbstractItemModel::headerDataChanged, this, [this] { applique_dimensions(); });
    applique_dimensions();
}

void grille_analyses::applique_dimensions()
{
    // Kept for the delegate, which reads it for each cell; it has to be looked up again whenever
    // columns move or are renamed.
    colonne_groupe = cherche_colonne(table, QStringLiteral("Groupe"));
    // Silences the sectionResized handlers during the bulk change; place_colonnes adjusts the
    // frozen view's width once at the end.
    m_en_synchro = true;
    const struct {
        const char* nom;
        int largeur;
    } largeurs[] = {{"n", 28}, {"Nom", 120}, {"Libellé", 120}, {"Date", 70}, {"Groupe", 40}, {"Schoeller", 50}};
    // These columns return to their listed width on each call, while the others keep theirs unless
    // the header text needs more. Names absent from the table are skipped.
    for (const auto& l : largeurs) {
        const int c = cherche_colonne(table, QString::fromUtf8(l.nom));
        if (c >= 0)
            for (QTableView* v : {vue, vue_figee})
                v->setColumnWidth(c, l.largeur);
    }
    // Every header gets the width its text needs ("Groupe", "dureté[°THf]", "pCO2 éq.[atm]").
    const auto* entete = static_cast<const entete_analyses*>(vue->horizontalHeader());
    for (int c = 0; c < table.ColCount(); ++c) {
        const int voulu = entete->largeur_texte(c);
        // A column is hidden (width 0) in one of the two views: the other one holds its width.
        if (std::max(vue->columnWidth(c), vue_figee->columnWidth(c)) < voulu)
            for (QTableView* v : {vue, vue_figee})
                v->setColumnWidth(c, voulu);
    }
    m_en_synchro = false;
    place_colonnes();
}

// Gives each column to exactly one view. With m_figees at 3, columns 0 to 2 show in vue_figee and
// those from 3 on in vue.
void grille_analyses::place_colonnes()
{
    const int n = table.ColCount();
    for (int c = 0; c < n; ++c) {
        vue_figee->setColumnHidden(c, c >= m_figees);
        vue->setColumnHidden(c, c < m_figees);
    }
    vue_figee->setVisible(m_figees > 0);
    synchronise_largeurs();
}

// Fixes the frozen view at exactly its columns plus the frame on both sides, so it has nothing to
// scroll horizontally. A 1 pixel frame with columns of 28 and 120 gives 150.
void grille_analyses::synchronise_largeurs()
{
    int largeur = 2 * vue_figee->frameWidth();
    for (int c = 0; c < std::min(m_figees, table.ColCount()); ++c)
        largeur += vue_figee->columnWidth(c);
    vue_figee->setFixedWidth(largeur);
}

void grille_analyses::fixe_nb_figees(int n)
{
    const int col = colonne_courante(), ligne = ligne_courante();
    // At least one column stays in the scrolling view: with 10 columns, a request for 15 freezes
    // 9.
    m_figees = std::clamp(n, 0, std::max(0, table.ColCount() - 1));
    place_colonnes();
    // Setting the same cell again scrolls it into sight in whichever view now holds its column.
    if (ligne >= 1)
        fixe_courante(col, ligne);
}

// The model flag and the triggers of both views change together. Double-click is not among the
// triggers, as it is reported through sur_double_clic_cellule.
void grille_analyses::fixe_editable(bool oui)
{
    table.editable = oui;
    const auto declencheurs = oui ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                        | QAbstractItemView::SelectedClicked
                                  : QAbstractItemView::NoEditTriggers;
    vue->setEditTriggers(declencheurs);
    vue_figee->setEditTriggers(declencheurs);
}

bool grille_analyses::editable() const { return table.editable; }

// Returns a table line, counted from 1; 0, the header line, means there is no current cell.
int grille_analyses::ligne_courante() const
{
    const QModelIndex i = vue->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int grille_analyses::colonne_courante() const
{
    const QModelIndex i = vue->currentIndex();
    return i.isValid() ? i.column() : -1;
}

QTableView* grille_analyses::vue_de_colonne(int col) const { return col < m_figees ? vue_figee : vue; }

void grille_analyses::fixe_courante(int col, int ligne)
{
    if (ligne < 1 || ligne >= table.RowCount() || col < 0 || col >= table.ColCount())
        return;
    const QModelIndex i = table.index(ligne - 1, col);
    vue->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    vue_de_colonne(col)->scrollTo(i);
    // vue cannot scroll to a column hidden in it, so it is brought to the right row through its
    // first visible column, which also limits sideways movement.
    if (col < m_figees)
        vue->scrollTo(table.index(ligne - 1, std::max(m_figees, premiere_colonne_visible())));
}

int grille_analyses::premiere_colonne_visible() const
{
    // logicalIndexAt takes a viewport position, so 0 is the left edge at the present scroll; it
    // gives -1 when no section lies there.
    const int c = vue->horizontalHeader()->logicalIndexAt(0);
    return c >= 0 ? c : m_figees;
}

void grille_analyses::montre_colonne_en_premier(int col)
{
    col = std::clamp(col, m_figees, std::max(m_figees, table.ColCount() - 1));
    QScrollBar* b = vue->horizontalScrollBar();
    // Hidden frozen sections take no width, so the offset is normally 0; max also absorbs a -1 for
    // a section that does not exist. The scroll bar limits the value, so columns near the end may
    // not reach the left edge.
    const int debut = vue->horizontalHeader()->sectionPosition(m_figees);
    b->setValue(vue->horizontalHeader()->sectionPosition(col) - std::max(0, debut));
}

// Filters the events of both views and their viewports. Unless a branch returns true, the event
// continues to the view's normal handling.
bool grille_analyses::eventFilter(QObject* o, QEvent* e)
{
    // Keys an open cell editor did not use come up to the view: they are the editor's.
    QWidget* focus = QApplication::focusWidget();
    const bool depuis_editeur = focus && (vue->viewport()->isAncestorOf(focus) || vue_figee->viewport()->isAncestorOf(focus));
    const bool sur_vue = (o == vue || o == vue_figee) && !depuis_editeur;
    const bool sur_cellules = o == vue->viewport() || o == vue_figee->viewport();
    if (sur_vue && e->type() == QEvent::KeyPress && sur_touche) {
        if (sur_touche(static_cast<QKeyEvent*>(e)))
            return true;
    } else if (sur_vue && e->type() == QEvent::KeyRelease && sur_touche_relachee) {
        sur_touche_relachee(static_cast<QKeyEvent*>(e));
    } else if (sur_cellules && e->type() == QEvent::Wheel) {
        // The wheel moves the current row by one, as the grid always did.
        const auto* w = static_cast<QWheelEvent*>(e);
        // One wheel event moves one line whatever its angle. A purely horizontal one gives a step
        // of 0 but is still consumed.
        const int pas = w->angleDelta().y() > 0 ? -1 : (w->angleDelta().y() < 0 ? 1 : 0);
        const int ligne = std::clamp(std::max(1, ligne_courante()) + pas, 1, std::max(1, table.RowCount() - 1));
        fixe_courante(std::max(0, colonne_courante()), ligne);
        return true;
    } else if (sur_cellules && e->type() == QEvent::MouseMove && sur_survol_colonne) {
        auto* v = o == vue->viewport() ? vue : vue_figee;
        // indexAt gives an invalid index away from the cells, whose column is -1, the same value
        // sent when the mouse leaves.
        sur_survol_colonne(v->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).column());
    } else if (sur_cellules && e->type() == QEvent::Leave && sur_survol_colonne) {
        sur_survol_colonne(-1);
    }
    return QWidget::eventFilter(o, e);
}
