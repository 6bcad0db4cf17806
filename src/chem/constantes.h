#pragma once
// The table of equilibrium constants: three built-in carbonate constants completed from a
// thermodynamic database in PHREEQC format ("wateq4f.dat") or from its saved copy
// ("wateq4f_comma.dat"). Each row gives log K(T) by an analytical expression, by van 't Hoff
// from 25 °C, or as a fixed value. The constants window shows this grid; the core owns it.
#include "table/grille_texte.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <vector>

// Column indices of the constants grid (13 columns, row 0 = headers).
enum colonne_constante : int {
    cc_numero = 0, cc_mineral = 1, cc_equilibre = 2, cc_cste = 3, cc_log_kt = 4,
    cc_log_k25 = 5, cc_kt = 6, cc_dh = 7, cc_a = 8, cc_b = 9, cc_c = 10, cc_d = 11, cc_e = 12
};
constexpr int k_nb_colonnes_constantes = 13;

class table_constantes {
public:
    table_constantes();
    table_constantes(const table_constantes&) = delete;
    table_constantes& operator=(const table_constantes&) = delete;

    grille_texte grille;
    // Columns found by header once the grid is built ("A".."E", "dH[kcal/Mol]", "Log(K(25))").
    int col_a = cc_a, col_b = cc_b, col_c = cc_c, col_d = cc_d, col_e = cc_e;
    int col_dh = cc_dh, col_log_k25 = cc_log_k25;
    int fin_especes = 0;        // last row of the species part (before "PHASES")
    QString source;             // label beside the table: "de wateq4f.dat", ...
    // What the last build found wrong with its file: the file and the constants of the pass it
    // lacked, or that it was no database at all. Empty when the file was whole (or absent,
    // which is no fault: the fallback rows are meant for it).
    QString avis;

    // Finds the columns by header again (after the grid was replaced from a file).
    void trouve_colonnes();
    // First row (row 0 included) whose "cste" equals the name, letter case ignored; -1.
    int ligne_cste(const QString& nom) const;
    // Drops the parsed rows; edits through the grid's signals do it by themselves.
    void invalide();
    // Empty, as at start (the grid stays where it is: the constants window shows it).
    void reinitialise();
    // log K of a row from the parsed rows (what cste uses).
    long double log_K_cache(int ligne, long double T_K) const;

    struct coefficients {
        int regle = 0;          // 0 none, 1 van 't Hoff, 2 fixed, 3 analytical
        long double log_k25 = 0, dh = 0, a = 0, b = 0, c = 0, d = 0, e = 0;
    };
    coefficients lit_coefficients(int ligne) const;
    // log K at T (kelvin); NaN when T is not above 0 and the rule depends on T.
    static long double evalue(const coefficients& k, long double T);

private:
    // Row of each short name and the parsed coefficients of each row, rebuilt lazily after
    // any change of the grid: the pass asks for constants thousands of times per second.
    mutable QHash<QString, int> m_lignes;
    mutable std::vector<coefficients> m_coef;
    // Several threads of the pass may read at once while the grid does not change; the first
    // reader after a change rebuilds under the lock.
    mutable std::atomic<bool> m_valide{false};
    mutable std::mutex m_verrou;
    // Set while Log(K(T)) and K(T) are written: the reset that ends that batch keeps the cache.
    bool m_ecriture_kt = false;
    void prepare() const;
    friend QString calcul_tous_les_KT(table_constantes& t, long double T_C);
};

// The process-wide table shown by the constants window.
table_constantes& constantes();

// log K of one row at T (kelvin); row 0 and rows beyond the last give 0; NaN when T is not
// above 0 for a row that depends on T (callers then write an empty cell).
long double calcul_log_K(const table_constantes& t, int ligne, long double T_K);
long double calcul_log_K(int ligne, long double T_K);

// Fills "Log(K(T))" and "K(T)" of every row at T (°C). log K beyond ±4000 is clamped to
// ±4000 (sign kept); returns the status text (messages 514, row, 515) or empty.
QString calcul_tous_les_KT(table_constantes& t, long double T_C);
QString calcul_tous_les_KT(long double T_C);

// log K of a constant by its short name at T (kelvin); 0 when the table lacks it.
long double cste(const table_constantes& t, const QString& nom, long double T_K);
long double cste(const QString& nom, long double T_K);

// "Log(K(25))" cell of the constant (rows from 1), or "non trouvée " (column help).
QString constante_affichee(const QString& nom);

// ---- building the table ----
// Headers and built-in rows 1..3 with their Log(K(25)).
void lignes_integrees(table_constantes& t);
// Fallback rows used when no database file exists (carbonates, sulphates, silica).
void lignes_de_secours(table_constantes& t);
// Appends the rows of a PHREEQC-format database given as lines (tab or blank variant
// chosen from the content). Returns false when no "SOLUTION_SPECIES" line was found.
bool lit_base_phreeqc(table_constantes& t, const QStringList& lignes);
// Replaces the grid by the comma-text rows of a saved table.
bool lit_constantes_virgule(table_constantes& t, const QString& chemin);
// Writes every row, header included, one comma text per line.
bool ecrit_constantes_virgule(const table_constantes& t, const QString& chemin);

// The constants the calculation pass takes from the file, with the species or phase each
// comes from: (name in the file, short name).
const std::vector<std::pair<QString, QString>>& constantes_du_calcul();
// Those the table lacks, or holds without any value ("Calcite (Kc)", ...), in that order.
QStringList constantes_manquantes(const table_constantes& t);

// Default names of the two files, in the program folder.
QString chemin_constantes_virgule();
// The database path: the setting "base_thermodynamique", else "wateq4f.dat" of the folder.
QString chemin_base_thermodynamique();

// Builds the table as at program start: built-in rows, then the saved table when it exists,
// else the database, else the fallback rows; then every constant at T (°C). A file that is
// there but not whole leaves its notice in t.avis; the constants stay as read.
// Empty paths mean the default ones. Returns the status text of calcul_tous_les_KT.
QString construit_table_constantes(table_constantes& t, long double T_C = 25,
                                   const QString& chemin_virgule = {},
                                   const QString& chemin_base = {});

// What the constants window does at its creation, without a window (batch command, tests):
// the built-in ion grid copied into table_ions, then the process-wide constants table.
QString initialise_tables_chimie(long double T_C = 25);
