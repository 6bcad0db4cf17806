#pragma once
// StringGrid1: the analysis table shown as two views on the same model and selection, the
// frozen first columns on the left and the scrolling rest on the right, so the sample
// names stay in sight while the ion columns scroll. The view only asks the model for the
// cells it paints.
#include <QColor>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <functional>

class grille_texte;
class QKeyEvent;

class grille_analyses : public QWidget {
    Q_OBJECT
public:
    grille_analyses(grille_texte& table, QWidget* parent = nullptr);

    grille_texte& table;
    QTableView* vue = nullptr;        // the scrolling columns (StringGrid1)
    QTableView* vue_figee = nullptr;  // the frozen columns

    int nb_figees() const { return m_figees; }
    void fixe_nb_figees(int n);
    void fixe_editable(bool oui);
    bool editable() const;

    // Current cell in table coordinates (row 1 = first analysis).
    int ligne_courante() const;
    int colonne_courante() const;
    void fixe_courante(int col, int ligne);
    QTableView* vue_de_colonne(int col) const;

    // Leftmost scrolling column in sight, and scrolling so that a column comes first.
    int premiere_colonne_visible() const;
    void montre_colonne_en_premier(int col);
    // Applies the fixed widths and heights after the vocabulary changed.
    void applique_dimensions();

    // Reactions the main window installs.
    std::function<bool(QKeyEvent*)> sur_touche;          // true: handled, the view ignores it
    std::function<void(QKeyEvent*)> sur_touche_relachee;
    std::function<void(int col)> sur_double_clic_entete;
    std::function<void(int col, int ligne)> sur_double_clic_cellule;
    std::function<void(int col)> sur_survol_colonne;  // -1 outside the cells
    std::function<void()> sur_courante_changee;
    // Text stored when an edit ends (formulas); the editor's keys pass through editeur_touche.
    std::function<QString(int col, int ligne, const QString& texte)> sur_validation;
    std::function<bool(QWidget* editeur, QKeyEvent*, int col)> sur_touche_editeur;
    // After edited texts are stored in the table and no editor is open any more: once per row.
    std::function<void(int col, int ligne)> apres_validation;
    QList<QPoint> validations_en_attente;  // (col, row) stored while an editor is open
    std::function<QColor(int groupe)> couleur_groupe;
    int colonne_groupe = -1;  // kept with the vocabulary, read on every painted cell

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void synchronise_largeurs();
    void place_colonnes();
    int m_figees = 2;
    QPoint m_avant_reset;
    bool m_en_synchro = false;
};

// Header row colours by column family; the families are found by header text.
class entete_analyses : public QHeaderView {
    Q_OBJECT
public:
    entete_analyses(grille_texte& table, QWidget* parent = nullptr);

    struct style {
        QColor fond, texte;
        bool gras = false;
    };
    style style_colonne(int col) const;
    // The header's text as painted, and the width it needs in its own font.
    QString texte_affiche(int col) const;
    int largeur_texte(int col) const;

protected:
    void paintSection(QPainter* p, const QRect& r, int section) const override;

private:
    grille_texte& m_table;
    mutable QVector<style> m_styles;
    mutable bool m_a_refaire = true;
};

// Current row and group colours; editing with the decimal separator and formulas.
class delegue_analyses : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit delegue_analyses(grille_analyses& grille);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void setModelData(QWidget* editeur, QAbstractItemModel* modele, const QModelIndex& i) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;

private:
    grille_analyses& m_grille;
};

// Brightness of a colour as the group cells judge it: at least 130 takes black text.
int brillance(const QColor& c);
