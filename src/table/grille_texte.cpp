#include "table/grille_texte.h"

#include <algorithm>

namespace {
// cellule returns a reference, so its empty answer needs an object that outlives the call.
const QString k_vide;
}

grille_texte::grille_texte(int colonnes, int lignes, QObject* parent)
    : QAbstractTableModel(parent), m_colonnes(std::max(1, colonnes))
{
    fixe_dimensions(m_colonnes, std::max(1, lignes));
}

// The empty reset changes nothing itself; it makes the views read everything again after rows have
// moved.
void grille_texte::signale_structure()
{
    if (m_lot > 0) {
        m_change_pendant_lot = true;
        return;
    }
    beginResetModel();
    endResetModel();
}

// Rows and columns cut off lose their text, and new cells start empty. Sizes below 1 are raised to
// 1.
void grille_texte::fixe_dimensions(int colonnes, int lignes)
{
    colonnes = std::max(1, colonnes);
    lignes = std::max(1, lignes);
    if (m_lot == 0)
        beginResetModel();
    m_colonnes = colonnes;
    m_lignes.resize(lignes);
    for (QStringList& l : m_lignes)
        l.resize(colonnes);
    if (m_lot == 0)
        endResetModel();
    else
        m_change_pendant_lot = true;
}

void grille_texte::fixe_ColCount(int n) { fixe_dimensions(n, RowCount()); }
void grille_texte::fixe_RowCount(int n) { fixe_dimensions(m_colonnes, n); }

const QString& grille_texte::cellule(int col, int ligne) const
{
    if (!dans_grille(col, ligne))
        return k_vide;
    return m_lignes.at(ligne).at(col);
}

void grille_texte::fixe_cellule(int col, int ligne, const QString& texte)
{
    if (!dans_grille(col, ligne))
        return;
    m_lignes[ligne][col] = texte;
    signale_cellule(col, ligne);
}

void grille_texte::fixe_cellule(int col, int ligne, QString&& texte)
{
    if (!dans_grille(col, ligne))
        return;
    m_lignes[ligne][col] = std::move(texte);
    signale_cellule(col, ligne);
}

void grille_texte::echange_cellule(int col, int ligne, QString& texte)
{
    if (!dans_grille(col, ligne))
        return;
    m_lignes[ligne][col].swap(texte);
    signale_cellule(col, ligne);
}

// Returns true only when the text really changed, so callers can count or chain on it.
bool grille_texte::ecrit_cellule(int col, int ligne, QStringView texte)
{
    if (!dans_grille(col, ligne))
        return false;
    // Read through the const row first: a row shared with a copy of the table is not split
    // for a text it already holds.
    if (QStringView(m_lignes.at(ligne).at(col)) == texte)
        return false;
    // The non-const access detaches the row list if it is shared; only then is it known whether
    // the string itself is still shared. Writing through data() is reserved for an unshared string
    // with enough capacity, such as a cell with room for 12 characters that receives 10.
    QString& c = m_lignes[ligne][col];
    if (texte.isEmpty()) {
        c = QString();
    } else if (c.isDetached() && c.capacity() >= texte.size()) {
        c.resize(texte.size());
        std::copy(texte.begin(), texte.end(), c.data());
    } else {
        c = texte.toString();
    }
    signale_cellule(col, ligne);
    return true;
}

// With garder = 3 and fin = "|yy", a cell "abc|x" becomes "abc|yy". A garder longer than the text
// is cut to its length, so fin is then simply appended.
bool grille_texte::remplace_fin(int col, int ligne, qsizetype garder, QStringView fin)
{
    if (!dans_grille(col, ligne))
        return false;
    const QString& actuel = m_lignes.at(ligne).at(col);
    garder = std::clamp<qsizetype>(garder, 0, actuel.size());
    const qsizetype taille = garder + fin.size();
    if (actuel.size() == taille && QStringView(actuel).sliced(garder) == fin)
        return false;
    // From here on c is read instead of actuel: detaching the row can leave actuel pointing into
    // the other holder's copy.
    QString& c = m_lignes[ligne][col];
    if (c.isDetached() && c.capacity() >= taille) {
        c.resize(taille);
        std::copy(fin.begin(), fin.end(), c.data() + garder);
    } else {
        // The new text is built apart because its first part is still read from c.
        QString nouveau;
        nouveau.reserve(taille);
        nouveau.append(QStringView(c).left(garder));
        nouveau.append(fin);
        c = std::move(nouveau);
    }
    signale_cellule(col, ligne);
    return true;
}

void grille_texte::annonce_ligne(int r) const
{
    if (r < 0 || r >= m_lignes.size())
        return;
    const QStringList& l = m_lignes.at(r);
    const char* debut = reinterpret_cast<const char*>(l.constData());
    const char* fin = reinterpret_cast<const char*>(l.constData() + l.size());
    for (const char* p = debut; p < fin; p += 64)
        __builtin_prefetch(p, 1);
}

// Tells the views in model rows, then emits cellule_modifiee in grid coordinates. Inside a batch
// neither goes out, and the closing reset does not replay cellule_modifiee.
void grille_texte::signale_cellule(int col, int ligne)
{
    if (m_lot > 0) {
        m_change_pendant_lot = true;
        return;
    }
    if (ligne == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(ligne - 1, col), index(ligne - 1, col));
    emit cellule_modifiee(col, ligne);
}

// fixe_ColCount has already raised m_colonnes when the header is written, hence the m_colonnes -
// 1.
int grille_texte::ajoute_colonne(const QString& entete)
{
    fixe_ColCount(m_colonnes + 1);
    fixe_cellule(m_colonnes - 1, 0, entete);
    return m_colonnes - 1;
}

void grille_texte::echange_lignes(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= m_lignes.size() || b >= m_lignes.size())
        return;
    m_lignes.swapItemsAt(a, b);
    if (m_lot > 0) {
        m_change_pendant_lot = true;
        return;
    }
    // The signalled range runs from the smaller to the larger row: swapping 5 and 2 reports model
    // rows 1 to 4. A swap that involves the header row needs a full reset instead.
    if (a > 0 && b > 0) {
        emit dataChanged(index(std::min(a, b) - 1, 0), index(std::max(a, b) - 1, m_colonnes - 1));
    } else {
        signale_structure();
    }
}

void grille_texte::insere_ligne(int position)
{
    // Nothing can go above the header, and a position past the end appends.
    position = std::clamp(position, 1, static_cast<int>(m_lignes.size()));
    if (m_lot == 0)
        beginInsertRows({}, position - 1, position - 1);
    m_lignes.insert(position, QStringList(m_colonnes));
    if (m_lot == 0)
        endInsertRows();
    else
        m_change_pendant_lot = true;
}

// Row 0 cannot be removed. With 6 rows, premiere = 4 and nombre = 10 are cut to 2 rows, announced
// as model rows 3 to 4.
void grille_texte::supprime_lignes(int premiere, int nombre)
{
    premiere = std::max(1, premiere);
    nombre = std::min(nombre, static_cast<int>(m_lignes.size()) - premiere);
    if (nombre <= 0)
        return;
    if (m_lot == 0)
        beginRemoveRows({}, premiere - 1, premiere + nombre - 2);
    m_lignes.remove(premiere, nombre);
    if (m_lot == 0)
        endRemoveRows();
    else
        m_change_pendant_lot = true;
    // A grid always keeps one data row, even empty.
    if (m_lignes.size() < 2) {
        // The removal is already closed at this point, so the replacement row is announced as an
        // insertion of its own.
        if (m_lot == 0)
            beginInsertRows({}, 0, 0);
        m_lignes.append(QStringList(m_colonnes));
        if (m_lot == 0)
            endInsertRows();
    }
}

// nb_analyses is left as it is; the caller sets it to match the new rows.
void grille_texte::remplace_lignes(QList<QStringList>&& lignes, int colonnes)
{
    if (m_lot == 0)
        beginResetModel();
    m_colonnes = std::max(1, colonnes);
    m_lignes = std::move(lignes);
    if (m_lignes.isEmpty())
        m_lignes.append(QStringList());
    for (QStringList& l : m_lignes)
        if (l.size() != m_colonnes)
            l.resize(m_colonnes);
    if (m_lot == 0)
        endResetModel();
    else
        m_change_pendant_lot = true;
}

void grille_texte::fixe_ligne(int ligne, const QStringList& textes)
{
    fixe_ligne(ligne, QStringList(textes));
}

// A short list is padded with empty cells and a long one is cut. Only the model signals go out,
// not cellule_modifiee.
void grille_texte::fixe_ligne(int ligne, QStringList&& textes)
{
    if (ligne < 0 || ligne >= m_lignes.size())
        return;
    QStringList& l = m_lignes[ligne];
    l = std::move(textes);
    if (l.size() != m_colonnes)
        l.resize(m_colonnes);
    if (m_lot > 0) {
        m_change_pendant_lot = true;
        return;
    }
    if (ligne == 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_colonnes - 1);
    else
        emit dataChanged(index(ligne - 1, 0), index(ligne - 1, m_colonnes - 1));
}

// The empty list is padded to a full row of empty cells.
void grille_texte::vide_ligne(int ligne) { fixe_ligne(ligne, QStringList()); }

// Order {3, 1, 2} puts old row 3 into row 1. Only the length of ordre is checked. Rows are moved
// out of the old list, so each index must be in range and appear once; a repeated one would find
// an empty list.
void grille_texte::reordonne_lignes(const std::vector<int>& ordre)
{
    if (static_cast<qsizetype>(ordre.size()) != m_lignes.size() - 1)
        return;
    if (m_lot == 0)
        emit layoutAboutToBeChanged();
    QList<QStringList> nouvelles;
    nouvelles.reserve(m_lignes.size());
    nouvelles.append(std::move(m_lignes[0]));
    for (int ancienne : ordre)
        nouvelles.append(std::move(m_lignes[ancienne]));
    m_lignes = std::move(nouvelles);
    if (m_lot == 0) {
        // Persistent indices are left where they were: the current cell keeps its place.
        emit layoutChanged();
    } else {
        m_change_pendant_lot = true;
    }
}

void grille_texte::supprime_ligne(int position) { supprime_lignes(position, 1); }

void grille_texte::vide()
{
    if (m_lot == 0)
        beginResetModel();
    // Resizing to 2 also adds the data row when the grid held only its header.
    m_lignes.resize(2);
    m_lignes[1] = QStringList(m_colonnes);
    nb_analyses = 0;
    if (m_lot == 0)
        endResetModel();
    else
        m_change_pendant_lot = true;
}

void grille_texte::debut_lot()
{
    // Batches nest, so each debut_lot needs its own fin_lot.
    ++m_lot;
}

void grille_texte::fin_lot()
{
    if (m_lot == 0)
        return;
    // Only the outermost end resets the model, and only if something was written meanwhile.
    if (--m_lot == 0 && m_change_pendant_lot) {
        m_change_pendant_lot = false;
        beginResetModel();
        endResetModel();
    }
}

int grille_texte::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children because the table is flat; the header row is not counted.
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size()) - 1;
}

int grille_texte::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_colonnes; }

QVariant grille_texte::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cellule(index.column(), index.row() + 1);
    return {};
}

bool grille_texte::setData(const QModelIndex& index, const QVariant& valeur, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Going through fixe_cellule makes an edit in a view send the same signals as a write from
    // code.
    fixe_cellule(index.column(), index.row() + 1, valeur.toString());
    return true;
}

QVariant grille_texte::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return cellule(section, 0);
    // Vertical headers count from 1, which is also the grid row number.
    return section + 1;
}

Qt::ItemFlags grille_texte::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

// " 12,5 | x" gives "12,5", and a cell without a bar is trimmed whole. The result points into the
// caller's text and is valid only as long as that text is.
QStringView premier_champ_vue(QStringView cellule)
{
    const qsizetype n = cellule.size();
    qsizetype debut = 0;
    while (debut < n && cellule[debut].isSpace())
        ++debut;
    qsizetype fin = debut;
    while (fin < n && cellule[fin] != u'|')
        ++fin;
    // Stopping at debut leaves an empty view for a cell such as "| x".
    while (fin > debut && cellule[fin - 1].isSpace())
        --fin;
    return cellule.mid(debut, fin - debut);
}
