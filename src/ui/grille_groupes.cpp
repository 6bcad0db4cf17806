/*
 * Draws and edits the group table through two views, one for legends and one for diagram options,
 * and holds the delegates that paint cells in group colours. Colours live in table_groupes,
 * outside both grid models, so a colour change is written there and announced through
 * notificateur_groupes, which repaints the viewports connected to it. Texts live in the grids and
 * cross from one to the other when a view loses the focus. Model rows count from 0 while grid rows
 * and groups count from 1, hence the conversions by one throughout.
 */
#include "ui/grille_groupes.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "session/document_principal.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

// Columns painted in a group colour: fill and border, -1 when the view has none.
class delegue_couleurs : public QStyledItemDelegate {
public:
    // Passing -1 for a colour column switches it off, because no model column has that index.
    delegue_couleurs(QObject* parent, int col_fond, int col_bord, bool surligne_courant)
        : QStyledItemDelegate(parent), m_fond(col_fond), m_bord(col_bord), m_surligne(surligne_courant)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The group comes from the text in column 0 of the row, not from the row position. The
        // result indexes table_groupes directly, so numero_groupe has to return an index that
        // exists there.
        const int k = numero_groupe(i.model()->index(i.row(), 0).data().toString());
        const auto& g = table_groupes()[k];
        if (i.column() == m_fond || i.column() == m_bord) {
            p->fillRect(o.rect, i.column() == m_fond ? g.couleur_fond : g.couleur_bord);
            QStyleOptionViewItem noir(o);
            initStyleOption(&noir, i);
            p->setPen(Qt::black);
            p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, noir.text);
            return;
        }
        // The current legend cell on light blue.
        const auto* vue = qobject_cast<const QAbstractItemView*>(o.widget);
        // The test compares the whole index, so a single cell turns blue, and just in the legend
        // column. Selection alone does not trigger it.
        if (m_surligne && vue && vue->currentIndex() == i && i.column() == 1) {
            p->fillRect(o.rect, QColor(122, 223, 248));
            p->setPen(Qt::black);
            p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, i.data().toString());
            return;
        }
        QStyledItemDelegate::paint(p, o, i);
    }

private:
    int m_fond, m_bord;
    bool m_surligne;
};

// The legend table's header row: the legend column's title is written after 14 blanks, the
// way the table has always shown it.
class entete_legendes : public QHeaderView {
public:
    explicit entete_legendes(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // Left alignment is what makes the leading blanks of the legend title visible as an
        // indent.
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader o;
        initStyleOptionForIndex(&o, section);
        o.rect = rect;
        if (section == 1)
            o.text = QString(14, QLatin1Char(' ')) + o.text;
        style()->drawControl(QStyle::CE_Header, &o, p, this);
    }
};

// Grid row of a model index (model row r is grid row r + 1).
int ligne_grille(const QModelIndex& i) { return i.row() + 1; }

// A blank text is shown as "< > " so that the question still displays something to copy. Any
// answer other than 'O' counts as a refusal.
bool demande_copie(QWidget*, const QString& texte)
{
    const QString t = texte.trimmed().isEmpty() ? QStringLiteral("< > ") : texte;
    return dialogue_message(QString(), QStringLiteral("NO"), t + texte_message(303)) == u'O';
}

// Needs the model and the header to be in place already: widths are applied by position to
// existing columns, and a header installed later would not have them. Mouse tracking makes move
// events arrive with no button pressed, which the help lines depend on.
void mise_en_forme(QTableView* v, const QList<int>& largeurs, int hauteur)
{
    v->verticalHeader()->hide();
    for (int c = 0; c < largeurs.size(); ++c)
        v->setColumnWidth(c, largeurs.at(c));
    v->verticalHeader()->setDefaultSectionSize(hauteur);
    v->horizontalHeader()->setStretchLastSection(false);
    v->setMouseTracking(true);
}

}  // namespace

// The single instance is built at the first call, so a view can connect to it from its constructor
// without any set-up order.
notificateur_groupes& notificateur_groupes::instance()
{
    static notificateur_groupes n;
    return n;
}

bool choisit_couleur(QWidget* parent, QColor& couleur)
{
    const QColor c = QColorDialog::getColor(couleur, parent);
    // An invalid colour is how the dialog reports a cancel. The argument must then stay untouched,
    // since callers pass a reference straight into table_groupes.
    if (!c.isValid())
        return false;
    couleur = c;
    return true;
}

// The text colour is derived from the fill, and the selected state of the cell is not drawn.
void peint_cellule_groupe(QPainter* p, const QStyleOptionViewItem& o, const QString& texte, const QColor& fond)
{
    p->fillRect(o.rect, fond);
    p->setPen(couleur_texte_sur(fond));
    p->setFont(o.font);
    p->drawText(o.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignRight, texte);
}

delegue_groupes_tableau::delegue_groupes_tableau(QTableView* vue, const grille_texte& table)
    : QStyledItemDelegate(vue), m_vue(vue), m_table(table)
{
}

void delegue_groupes_tableau::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const
{
    // The column is looked up by its heading at each paint, so it may move or disappear; a
    // negative result sends every cell to the base delegate.
    const int col_groupe = cherche_colonne(m_table, QStringLiteral("Groupe"));
    const int ligne = ligne_grille(i);
    const bool courante = m_vue && m_vue->currentIndex().row() == i.row();
    // Column 0 of the current row is left to the base delegate, which keeps that row recognisable.
    // With row 5 current, its first cell looks ordinary while its "Groupe" cell keeps the group
    // colour. Rows beyond nb_analyses are never coloured.
    if (col_groupe >= 0 && ligne <= m_table.nb_analyses
        && (i.column() == col_groupe || (i.column() == 0 && !courante))) {
        const QString groupe = m_table.cellule(col_groupe, ligne);
        // A blank group leaves its own cell plain, but column 0 of the same row goes on and takes
        // the colour numero_groupe selects for a blank text.
        if (i.column() == col_groupe && groupe.trimmed().isEmpty()) {
            QStyledItemDelegate::paint(p, o, i);
            return;
        }
        peint_cellule_groupe(p, o, m_table.cellule(i.column(), ligne), couleur_fond_groupe(numero_groupe(groupe)));
        return;
    }
    QStyledItemDelegate::paint(p, o, i);
}

// ---- legend table ----

vue_legendes::vue_legendes(QWidget* parent) : QTableView(parent)
{
    // The model is the shared legend grid and is not owned by the view. Editing is enabled on the
    // model, while the view starts with no edit trigger and opens them on focus or on a left
    // click.
    grille_texte& m = grille_legendes();
    m.editable = true;
    setHorizontalHeader(new entete_legendes(this));
    setModel(&m);
    setItemDelegate(new delegue_couleurs(this, 2, 3, true));
    mise_en_forme(this, {44, 250, 30, 30}, 19);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(&notificateur_groupes::instance(), &notificateur_groupes::groupes_modifies, viewport(),
            qOverload<>(&QWidget::update));
}

// Gives the group number, or 0 when no cell is current: model row 4 is group 5.
int vue_legendes::groupe_courant() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }

void vue_legendes::permet_saisie()
{
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
}

void vue_legendes::focusInEvent(QFocusEvent* e)
{
    // Entering the table allows typing a legend; only the legend column takes it (edit()).
    permet_saisie();
    QTableView::focusInEvent(e);
}

void vue_legendes::focusOutEvent(QFocusEvent* e)
{
    // Leaving the table: whole rows again, and the legends go to the diagram grids.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Legends typed here reach the shared options grid at this point, so a diagram sees them after
    // this table has lost the focus.
    copie_legendes_vers_options(grille_options_groupes());
    QTableView::focusOutEvent(e);
}

// Overwrites every legend below the current one, after a confirmation. With group 28 current and a
// RowCount of 31, rows 29 and 30 are written; on the last row nothing changes. debut_lot and
// fin_lot must stay paired around the writes.
void vue_legendes::copie_vers_le_bas()
{
    const int r = groupe_courant();
    if (r < 1)
        return;
    grille_texte& m = grille_legendes();
    const QString legende = m.cellule(1, r);
    if (!demande_copie(this, legende))
        return;
    m.debut_lot();
    for (int k = r + 1; k < m.RowCount(); ++k)
        m.fixe_cellule(1, k, legende);
    m.fin_lot();
}

void vue_legendes::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F9) {
        copie_vers_le_bas();
        return;
    }
    QTableView::keyPressEvent(e);
}

void vue_legendes::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    // The right click stops here, so it changes neither the current cell nor the selection.
    if (e->button() == Qt::RightButton && i.isValid() && i.column() >= 2) {
        affiche_message(935);
        return;
    }
    // The switch to single cells comes before the base handler so that this same click already
    // selects one cell instead of the row.
    if (e->button() == Qt::LeftButton && i.isValid() && i.column() >= 1) {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        permet_saisie();
    }
    QTableView::mousePressEvent(e);
}

void vue_legendes::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && (i.column() == 2 || i.column() == 3)) {
        auto& g = table_groupes()[i.row() + 1];
        // A reference into the table: choisit_couleur stores the new colour in place, and the
        // signal is then all that is needed to refresh the views. The third row edits group 3.
        QColor& c = i.column() == 2 ? g.couleur_fond : g.couleur_bord;
        if (choisit_couleur(this, c))
            emit notificateur_groupes::instance().groupes_modifies();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void vue_legendes::mouseMoveEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    if (aide) {
        if (i.isValid() && i.column() == 0)
            aide(texte_message(239), {}, {});
        else if (i.isValid() && i.column() == 1) {
            // The help describes the current group, not the one under the pointer, and falls back
            // on group 1 when no cell is current.
            const int r = std::max(1, groupe_courant());
            aide(texte_message(240), {},
                 QStringLiteral("Groupe courant = ") + QString::number(r) + QStringLiteral("     (")
                     + grille_legendes().cellule(1, r) + QLatin1Char(')'));
        } else
            aide({}, {}, {});
    }
    QTableView::mouseMoveEvent(e);
}

void vue_legendes::currentChanged(const QModelIndex& actuel, const QModelIndex& precedent)
{
    QTableView::currentChanged(actuel, precedent);
    // The blue highlight follows the current index, so the cell just left has to be repainted as
    // well as the new one.
    viewport()->update();
    if (actuel.isValid())
        emit groupe_choisi(actuel.row() + 1);
}

// Refusing here covers the triggers opened by permet_saisie as well as direct calls, whatever the
// column clicked.
bool vue_legendes::edit(const QModelIndex& index, EditTrigger declencheur, QEvent* evenement)
{
    // Only legends are typed: numbers are fixed and colours are chosen.
    if (index.isValid() && index.column() != 1)
        return false;
    return QTableView::edit(index, declencheur, evenement);
}

// ---- group-options grid ----

vue_options_groupes::vue_options_groupes(grille_texte& modele, QWidget* parent)
    : QTableView(parent), m_modele(modele)
{
    m_modele.editable = true;
    setModel(&m_modele);
    setItemDelegate(new delegue_couleurs(this, opt_groupe, opt_bord, false));
    mise_en_forme(this, {20, 20, 150, 44, 40, 40, 44, 36, 40, 36}, 17);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Cell changes are relayed from the model, so the view asks for a redraw without each edit
    // path having to do it. Colours are not in the model and need their own signals.
    connect(&m_modele, &grille_texte::cellule_modifiee, this, &vue_options_groupes::options_modifiees);
    connect(&notificateur_groupes::instance(), &notificateur_groupes::groupes_modifies, viewport(),
            qOverload<>(&QWidget::update));
}

void vue_options_groupes::focusOutEvent(QFocusEvent* e)
{
    // The addresses are compared: a view built on another grid must not write its texts over the
    // shared legends.
    if (&m_modele == &grille_options_groupes())
        copie_options_vers_legendes(grille_options_groupes());
    QTableView::focusOutEvent(e);
}

// Requires exactly one selected cell. A colour column copies entries of table_groupes, any other
// column copies the cell text, in both cases to the rows below.
void vue_options_groupes::copie_vers_le_bas()
{
    const QModelIndexList choix = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (choix.size() != 1)
        return;
    const int col = choix.front().column();
    const int r = ligne_grille(choix.front());
    if (col <= opt_bord) {
        if (dialogue_message(QString(), QStringLiteral("NO"), QStringLiteral(" couleur")) != u'O')
            return;
        auto& t = table_groupes();
        const int k = numero_groupe(m_modele.cellule(opt_groupe, r));
        for (int s = r + 1; s < m_modele.RowCount(); ++s) {
            const int j = numero_groupe(m_modele.cellule(opt_groupe, s));
            // Rows without a group number are skipped, which keeps entry 0 of the colour table
            // from being overwritten.
            if (j < 1)
                continue;
            if (col == opt_groupe)
                t[j].couleur_fond = t[k].couleur_fond;
            else
                t[j].couleur_bord = t[k].couleur_bord;
        }
        emit notificateur_groupes::instance().groupes_modifies();
        emit options_modifiees();
        return;
    }
    const QString texte = m_modele.cellule(col, r);
    if (!demande_copie(this, texte))
        return;
    m_modele.debut_lot();
    for (int s = r + 1; s < m_modele.RowCount(); ++s)
        m_modele.fixe_cellule(col, s, texte);
    m_modele.fin_lot();
    emit options_modifiees();
}

void vue_options_groupes::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F9) {
        copie_vers_le_bas();
        return;
    }
    // Keys that carry no printable text, such as the arrows, go on to the base view, so moving
    // across the colour columns still works.
    const QModelIndex i = currentIndex();
    if (i.isValid() && i.column() <= opt_bord && !e->text().isEmpty() && e->text().at(0).isPrint())
        return;  // colours are chosen, not typed
    QTableView::keyPressEvent(e);
}

void vue_options_groupes::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() == Qt::RightButton && i.isValid() && i.column() <= opt_bord) {
        // The group is read from the grid cell because the row alone does not prove which group it
        // shows. Below 1 no colour is asked for, but the click is still consumed.
        const int k = numero_groupe(m_modele.cellule(opt_groupe, ligne_grille(i)));
        if (k >= 1) {
            auto& g = table_groupes()[k];
            QColor& c = i.column() == opt_groupe ? g.couleur_fond : g.couleur_bord;
            if (choisit_couleur(this, c)) {
                emit notificateur_groupes::instance().groupes_modifies();
                emit options_modifiees();
            }
        }
        return;
    }
    QTableView::mousePressEvent(e);
}

void vue_options_groupes::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid()) {
        const int col = i.column();
        if (col == opt_affiche || col == opt_penche || col == opt_plein || col == opt_croix) {
            const int r = ligne_grille(i);
            // These columns are switches: a blank cell becomes "x" and any other content becomes
            // empty.
            m_modele.fixe_cellule(col, r, m_modele.cellule(col, r).trimmed().isEmpty() ? QStringLiteral("x") : QString());
            return;
        }
        // The editor is opened by hand because double click is not among this view's edit
        // triggers.
        if (col > opt_bord) {
            edit(i);
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(e);
}

void vue_options_groupes::mouseMoveEvent(QMouseEvent* e)
{
    if (aide) {
        // Help lines by column: Gr., Bord, Légende, Affiche, Taille, Polyg., Penché, Plein, épais., Croix.
        static const int lignes[nb_colonnes_options][3] = {
            {661, 662, 0}, {661, 663, 0}, {670, 671, 672}, {657, 658, 0}, {659, 660, 0},
            {664, 665, 0}, {666, 658, 0}, {667, 658, 0},   {668, 660, 0}, {669, 658, 0}};
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid() && i.column() < nb_colonnes_options) {
            // The table is indexed by column, so its order must follow the grid's. A 0 in third
            // place means no third line: column 2 shows messages 670, 671 and 672, column 0 shows
            // 661 and 662.
            const int* m = lignes[i.column()];
            aide(texte_message(m[0]), texte_message(m[1]), m[2] ? texte_message(m[2]) : QString());
        } else
            aide({}, {}, {});
    }
    QTableView::mouseMoveEvent(e);
}
