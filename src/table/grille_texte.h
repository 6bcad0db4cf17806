#pragma once
// A grid of text cells: row 0 holds the headers, rows 1.. the data. The analysis table is
// one; the other grids of the system that are saved or looked up by header use it too.
// It is also the Qt model the views show: model row r is grid row r + 1.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class grille_texte : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit grille_texte(int colonnes = 1, int lignes = 2, QObject* parent = nullptr);

    int ColCount() const { return m_colonnes; }
    int RowCount() const { return static_cast<int>(m_lignes.size()); }
    void fixe_ColCount(int n);
    void fixe_RowCount(int n);
    void fixe_dimensions(int colonnes, int lignes);

    // Out-of-range reads give an empty text; out-of-range writes are ignored, so a column
    // index of -1 from a failed lookup can never write outside the grid.
    const QString& cellule(int col, int ligne) const;
    void fixe_cellule(int col, int ligne, const QString& texte);
    void fixe_cellule(int col, int ligne, QString&& texte);
    // Puts `texte` into the cell and leaves the cell's former text in `texte`, so that a bulk
    // writer can release the old texts on another thread. Out of range: `texte` is kept.
    void echange_cellule(int col, int ligne, QString& texte);
    // Writes `texte` unless the cell already holds it (then false, nothing signalled). A cell
    // whose text is its own and long enough takes the new text in place, without allocating:
    // a pass over decorated cells rewrites most of them with texts of the same length.
    bool ecrit_cellule(int col, int ligne, QStringView texte);
    // Keeps the first `garder` characters of the cell and puts `fin` after them, in place when
    // the cell's text is its own and has room (a field added at the end of a long cell); false,
    // nothing signalled, when the cell already reads so.
    bool remplace_fin(int col, int ligne, qsizetype garder, QStringView fin);
    // Appends a column with this header and returns its index.
    int ajoute_colonne(const QString& entete);

    const QStringList& ligne(int r) const { return m_lignes.at(r); }
    // Asks the processor for the cells of row r ahead of writing them, so that a bulk writer
    // going down rows read long before does not wait on memory at each cell. Changes nothing.
    void annonce_ligne(int r) const;
    // Whole rows move by swapping their lists.
    void echange_lignes(int a, int b);
    void insere_ligne(int position);   // empty row before `position`
    void supprime_ligne(int position);
    void supprime_lignes(int premiere, int nombre);
    void vide();                        // one header row and one empty row, headers kept
    // Bulk writes of a whole row: the texts are shared, not copied one by one.
    void fixe_ligne(int ligne, const QStringList& textes);
    // The same taking the list itself: a reader hands over the rows it parsed.
    void fixe_ligne(int ligne, QStringList&& textes);
    // The whole grid at once: these rows (at least one), each cut or padded to `colonnes`.
    void remplace_lignes(QList<QStringList>&& lignes, int colonnes);
    void vide_ligne(int ligne);
    // New row i + 1 is old row ordre[i] (a permutation of 1..RowCount()-1), as a sort leaves them.
    void reordonne_lignes(const std::vector<int>& ordre);

    // Rows 1..nb_analyses hold analyses; an empty table still has one empty row.
    int nb_analyses = 0;

    // Bulk work: no per-cell signal in between, one reset at the end.
    void debut_lot();
    void fin_lot();
    bool en_lot() const { return m_lot > 0; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& valeur, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool editable = false;

signals:
    void cellule_modifiee(int col, int ligne);

private:
    void signale_structure();
    bool dans_grille(int col, int ligne) const
    {
        return col >= 0 && col < m_colonnes && ligne >= 0 && ligne < m_lignes.size();
    }
    void signale_cellule(int col, int ligne);
    QList<QStringList> m_lignes;
    int m_colonnes;
    int m_lot = 0;
    bool m_change_pendant_lot = false;
};

// The first "|" field of a cell, trimmed: the only part of a decorated cell that is data.
// Found in one scan, since decorated cells are long and only their start is read.
QStringView premier_champ_vue(QStringView cellule);
