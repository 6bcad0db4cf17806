#pragma once
// Views of the group table: the main window's legend table StringGrid2 and the group-options
// grid the diagram windows show. Each view shows one of the two shared models; the copies
// between them happen when a view loses focus, and colours are read from table_groupes.
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

class grille_texte;

// Repaints every view of the groups (a colour or an option changed).
class notificateur_groupes : public QObject {
    Q_OBJECT
public:
    static notificateur_groupes& instance();
signals:
    void groupes_modifies();
};

// Asks a colour, preset with `depart`; false when cancelled.
bool choisit_couleur(QWidget* parent, QColor& couleur);

// Paints a cell on the colour of group `numero` (entry 0 outside 1..30), text readable on it.
void peint_cellule_groupe(QPainter* p, const QStyleOptionViewItem& option, const QString& texte,
                          const QColor& fond);

// For the analysis table: the "Groupe" cells and the `n` cells of every row but the current
// one on their group's colour; every other cell as the base delegate paints it.
class delegue_groupes_tableau : public QStyledItemDelegate {
public:
    delegue_groupes_tableau(QTableView* vue, const grille_texte& table);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTableView* m_vue;
    const grille_texte& m_table;
};

class vue_legendes : public QTableView {
    Q_OBJECT
public:
    explicit vue_legendes(QWidget* parent = nullptr);
    // Three help lines for the pointer position (the main window's floating help).
    std::function<void(const QString&, const QString&, const QString&)> aide;
    void copie_vers_le_bas();
    int groupe_courant() const;

signals:
    void groupe_choisi(int numero);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& actuel, const QModelIndex& precedent) override;
    bool edit(const QModelIndex& index, EditTrigger declencheur, QEvent* evenement) override;

private:
    void permet_saisie();
};

// The group-options grid; `modele` is the shared grid, or a read copy (the group window).
class vue_options_groupes : public QTableView {
    Q_OBJECT
public:
    explicit vue_options_groupes(grille_texte& modele, QWidget* parent = nullptr);
    std::function<void(const QString&, const QString&, const QString&)> aide;
    void copie_vers_le_bas();

signals:
    // Any change: the diagram asks for a redraw.
    void options_modifiees();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    grille_texte& m_modele;
};
