#pragma once
// TFormStat: "Coefficients de corrélation linéaire ". Its fields map onto
// options_correlation; the matrix is worked out by the core and shown in a text grid.
#include "chem/correlation.h"
#include "ui/fenetre_outil.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class grille_texte;

class TFormStat : public fenetre_outil {
    Q_OBJECT
public:
    explicit TFormStat(QWidget* parent = nullptr);
    ~TFormStat() override;

    // Headers from "TDS" to the last column of the table; values stay until "Calcul".
    void active();
    // "Calcul" (also Enter in the three fields).
    void calcul();
    options_correlation lit_controles() const;
    // A click in row 1: the export mark of that column.
    void bascule_marque(int colonne);
    // "Presse papier": writes "presse_papier.txt", copies the same text; false when refused.
    bool presse_papier();
    void diagonale_a_un();

    matrice_correlation matrice;
    // The table the window reads (the process's analysis table unless a test gives another).
    const grille_texte* table = nullptr;

    // "X/Y-> D. binaire": the XY window with these columns as X and Y.
    std::function<void(const QString& x, const QString& y)> ouvre_xy;
    std::function<bool(const QString& chemin)> ouvre_editeur;
    // Told after each column of "Calcul"; false stops it (Esc through the progress panel).
    rappel_progression progres;

    QLineEdit* edit_minimum = nullptr;
    QLineEdit* edit_balance = nullptr;
    QLineEdit* edit_groupe = nullptr;
    QComboBox* type = nullptr;            // 0 "coef de corrélation", 1 "R²"
    QCheckBox* case_triangulaire = nullptr;
    QTableView* vue = nullptr;
    QLabel* etat = nullptr;
    QLabel* etiquette_x = nullptr;
    QLabel* etiquette_y = nullptr;

private:
    grille_texte* m_grille = nullptr;
    QPushButton* m_bouton_xy = nullptr;
    void montre_matrice();
    const grille_texte& table_lue() const;
};
