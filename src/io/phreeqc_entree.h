#pragma once
// The PHREEQC input "in.pqi": one SOLUTION block per marked analysis. Every value is read as
// a number and written again in "." form, and names keep only letters, digits and single
// blanks after the word SOLUTION and its number, so nothing typed into a cell can start a
// line, a keyword or an option of its own.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class grille_texte;

// A PHREEQC list file ("phreeqc_indices.txt", "phreeqc_elements.txt"): its trimmed lines,
// without the empty ones and those beginning with "'". existe (optional) tells whether the
// file was there.
QStringList lire_liste_phreeqc(const QString& chemin, bool* existe = nullptr);

// The sample name PHREEQC gets: the cell's first "|" field, its accented letters made plain
// (ß, æ, œ, ø and the like spelt out), then only the characters 0..9, A..Z, a..z and blanks,
// each run of blanks (tabs and line breaks among them) one blank, trimmed ("Forêt n°3;" gives
// "Foret n3", "Source Élodie" "Source Elodie").
QString nom_assaini(const QString& cellule);

// A mark cell ("Phreeq", "Stat"...) counts once trimmed: a data file reads an empty field back
// as one blank, which marks nothing.
bool est_marquee(const QString& cellule);

// A name from the extra-element list that PHREEQC can take as an element: a chemical symbol,
// with or without a valence ("Li", "Fe(+2)", "N(-3)").
bool est_nom_element_phreeqc(const QString& nom);

// pe of a redox potential in mV at T °C; false when T + 273.15 is not above zero.
bool pe_depuis_eh(long double eh_mv, long double t, long double& pe);

// A cell left out of its solution: not a number, or a concentration below zero.
struct valeur_ecartee {
    int ligne = 0;      // table row
    QString nom;        // sanitised sample name
    QString colonne;
    QString texte;      // the cell as it stands
    bool negative = false;
};

struct options_entree_phreeqc {
    QString temperature_defaut = QStringLiteral("25");  // for an empty "T°C"
    QStringList elements;                               // the extra-element list, in file order
    bool toutes = false;                                // every analysis, marked or not
};

struct entree_phreeqc {
    QByteArray texte;                 // the file, each line ended by LF; ASCII by construction
    QStringList lignes() const;
    std::vector<int> lignes_tableau;  // solution k (from 1) comes from table row lignes_tableau[k - 1]
    QStringList noms;                 // sanitised name of solution k, at k - 1
    QStringList numeros_n;            // the analysis number (its "n" cell) of solution k, at k - 1
    std::vector<valeur_ecartee> ecartees;
    // Cells read by their leading number ("7.2 terrain"), and an empty HCO3 sent from TAC: no
    // value left out, but the user is told. The same record as a value left out.
    std::vector<valeur_ecartee> remarques;
    QStringList ph_nuls;              // sanitised names whose pH "0" became 7
    QStringList elements_ecartes;     // names of the list that are no element name
    std::vector<qsizetype> debuts;    // where block k begins in texte, at k - 1
    int nb_blocs() const { return static_cast<int>(lignes_tableau.size()); }
    // The blocks numbered in `numeros` (from 1), each keeping its number, in that order: a run
    // again without the solutions PHREEQC gave up on.
    QByteArray texte_des_blocs(const std::vector<int>& numeros) const;
};

// The SOLUTION blocks of rows premiere..derniere (cut to the analyses the table holds): a row
// is sent when its "Phreeq" cell is marked, when the range is that one row, or with `toutes`. The blocks are
// numbered 1..k whatever the "n" cells hold, so no two share a number.
entree_phreeqc prepare_entree_phreeqc(const grille_texte& t, int premiere, int derniere,
                                      const options_entree_phreeqc& o);

// Writes the text with its LF ends (PHREEQC on this system reads them as they are); false on
// failure.
bool ecrit_entree_phreeqc(const QString& chemin, const entree_phreeqc& e);
