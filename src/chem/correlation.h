#pragma once
// Linear correlation between every pair of analysis-table columns from "TDS" to the last,
// over the analyses marked in "Stat", optionally one group and a balance limit. The result is
// the window's grid of texts: row 0 and column 0 hold the headers, cell (q, e) the statistic
// of grid columns q and e; the diagonal holds the means the window shows there.
#include "app/progression.h"

#include <QString>
#include <QStringList>

#include <vector>

class grille_texte;

struct options_correlation {
    double coef_minimum = 0;    // "Coef minimum": below it nothing is shown ("_")
    double balance_maxi = 100;  // "Balance maxi", in %
    QString groupe;             // "Groupe": empty for every group
    bool r2 = false;            // "Type": false "coef de corrélation", true "R²"
    bool triangulaire = false;  // "Matrice triangulaire"
    bool toutes = false;        // every analysis, marked in "Stat" or not (the batch's choice)
};

struct matrice_correlation {
    // (n + 1) × (n + 1) texts, grid column j standing for table column j + ("TDS") - 1.
    int taille = 0;
    std::vector<QString> cellules;
    int analyses_premiere_paire = 0;  // rows used by the first pair
    int lignes_stat = 0;              // analyses whose "Stat" cell is not empty
    int analyses_retenues = 0;        // analyses that enter the statistics (mark, balance, group)
    bool interrompu = false;

    const QString& cellule(int col, int ligne) const { return cellules[static_cast<size_t>(ligne * taille + col)]; }
    QString& cellule(int col, int ligne) { return cellules[static_cast<size_t>(ligne * taille + col)]; }
    QStringList ligne(int r) const;
};

// The statistic of one pair of number lists (NaN for a missing value), over the rows where
// both have a value: r (or R²) from centred sums, clamped to [-1, 1]; 0 when either variance
// is nil. `n` receives the count of rows used.
double statistique_paire(const std::vector<double>& x, const std::vector<double>& y, bool r2, int* n = nullptr);

// Builds the whole grid ("Calcul" with "Coef minimum" below 2). `progres` is told after each
// grid column; a false answer stops the loops (`interrompu`). With no analysis retained the
// grid keeps its headers and nothing else: a matrix of 0 and 1 would read as a result.
matrice_correlation calcule_correlation(const grille_texte& table, const options_correlation& o,
                                        const rappel_progression& progres = {});

// "Coef minimum" of 2 or more: hides ("_") every shown number below the minimum.
void masque_sous_minimum(matrice_correlation& m, double minimum, bool triangulaire);

// "Presse papier": the grid as tab-separated text; with marks ("x" in row 1, under the
// headers), only the marked columns and rows, plus column 0 and the header row.
QString texte_export_correlation(const matrice_correlation& m);

// The matrix as the batch writes it: tab-separated, headers first, no mark row.
QString texte_tsv_correlation(const matrice_correlation& m);
