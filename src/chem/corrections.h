#pragma once
// The corrections the pass may add to its results: the precipitation model that compares TDS
// with the measured conductivity (columns "BCa_ca", "BCa_bic", "BCa_tds" and the diagnostic
// classes), the concentration factor of every ion, and the conductivity copy between columns.
#include "chem/calcul.h"
#include "base/nombre.h"

#include <QStringList>

#include <cstdint>
#include <random>
#include <vector>

class grille_texte;

// Normal random numbers by the polar method, from one seeded generator: the same seed gives
// the same draws on every machine (the standard distributions are not fixed by the library).
class generateur_normal {
public:
    explicit generateur_normal(std::uint64_t graine) : m_g(graine) {}
    long double tire(long double moyenne, long double ecart);

private:
    long double uniforme();   // in [0, 1)
    std::mt19937_64 m_g;
};

// Legends of the diagnostic classes 1..9; `limite` is the TDS limit as its field shows it.
QStringList legendes_precipitation(const QString& limite);

// What the model reads of a worked-out row, taken on the thread that worked it out.
struct mesure_bca {
    long double ca_meq = 0, ca_mmol = 0, ca_mg = 0, mg_meq = 0, na_meq = 0;
    long double hco3_meq = 0, hco3_mmol = 0, hco3_mg = 0;
    long double tds = 0, cations = 0, anions = 0, bal = 0;
    // The measured conductivities as the row was read, when the pass hands them over (the
    // table is read otherwise): "c25°C" empty or a dot, its value, "c25Lab" empty or a dot.
    bool conductivites_lues = false, sans_c25 = true, sans_lab = true;
    long double c25 = 0;
};

// The precipitation model of one pass, applied to each row once the pass has written it.
class correction_bca {
public:
    correction_bca(const grille_texte& t, const options_precipitation& o);
    // False without the column "BCa_ca": the model does nothing.
    bool active() const { return m_ca >= 0; }
    // Class of the row (1..10), its "Groupe" cell with "Réaffecter", and the three BCa cells
    // (emptied first, so a row never keeps the values of an earlier pass).
    int applique(grille_texte& t, int r, const contexte_ligne& x) { return applique(t, r, mesure(x)); }
    int applique(grille_texte& t, int r, const mesure_bca& x);
    mesure_bca mesure(const contexte_ligne& x) const;
    bool incomplet = false;   // a row was left with " | " + message 970 (message 967)

private:
    options_precipitation m_o;
    generateur_normal m_alea;
    int m_ca = -1, m_bic = -1, m_tds = -1;   // the three output columns, found by header
    int m_c25 = -1, m_lab = -1, m_groupe = -1, m_col_ca = -1, m_col_hco3 = -1, m_col_tds = -1;
    int m_i_ca = 0, m_i_mg = 0, m_i_na = 0, m_i_hco3 = 0;
    long double m_M_ca = 0, m_M_hco3 = 0;
    QString m_incomplet;   // what an incomplete row's "BCa_tds" shows
};

// The columns of the concentration factor: each table column from "Ca" to "H4SiO4" whose
// header is an ion with a molar mass (the ion grid is editable: 0 would divide).
struct colonne_facteur {
    int col;
    long double M;
    long double mini = 0;   // smallest mmol/L > 0 of the column; infinity when none
};
std::vector<colonne_facteur> colonnes_facteur_concentration(const grille_texte& t);
// Fills `mini` of each column from the first fields of its cells, and with `mmol` the mmol/L
// of every cell (column-major, nb_analyses + 1 per column; NaN for an empty cell).
void minima_concentration(const grille_texte& t, std::vector<colonne_facteur>& colonnes,
                          std::vector<long double>* mmol = nullptr);
// The factor's text: mmol / mini, 0 when the column has no value above 0.
texte_nombre texte_facteur_concentration(long double mmol, long double mini);
// Where a cell's fifth field goes: its first four fields are kept as they are, whatever
// followed them is replaced. Returns the number of characters kept; `barres` tells how many
// separators they hold.
qsizetype avant_cinquieme_champ(QStringView cellule, int& barres);
// Writes at `o` what follows the kept characters: the separators missing up to the fifth
// field (at most 12 characters), then `fc`; returns the end.
QChar* cinquieme_champ(int barres, QStringView fc, QChar* o);
// Writes the concentration factor (the ion's mmol/L over the smallest non-zero one of its
// column) as the fifth field of every ion cell from "Ca" to "H4SiO4" (only of the columns
// `seules` when given); an empty cell stays empty. False when the callback stops it.
// `connues`: for some columns, the mmol/L of every row (index = row; NaN for an empty cell)
// already read; the others are read from the table.
struct mmol_colonne {
    int col;
    std::vector<long double> mmol;
};
bool facteur_concentration(grille_texte& t, const progression_calcul& p = {}, const std::vector<int>& seules = {},
                           const std::vector<mmol_colonne>& connues = {});

// Items of the group "Copie".
enum class copie_conductivite { ccalc_vers_c25lab = 0, ccalc_vers_c25 = 1, c25lab_vers_c25 = 2 };
// Copies the source cell of each analysis into the target cell (only into an empty one with
// `si_vide`); the number of rows copied, -1 when a column is missing.
int copie_conductivites(grille_texte& t, copie_conductivite copie, bool si_vide);
