#pragma once
// The ion table: name, charge, molar mass, molar conductivity and activity parameters of the
// 31 dissolved species. Every unit other than mg/L is derived from it on demand.
// The table is filled from the ion grid (a grid of text cells that the constants window
// shows and edits); the core keeps that grid so tests and the batch command need no window.
#include <QString>
#include <QStringList>

#include <array>

class grille_texte;

struct TIon {
    quint8 indice = 0;                // own number 1..31
    QString nom;                      // as written in a column header, case-sensitive
    long double masse_molaire = 0;    // g/mol
    QString masse_molaire_texte;      // the "g/Mol" cell as typed
    int charge = 0;                   // z
    long double cond_mol = 0;         // µS/cm per mmol/L at 20 °C
    QString cond_mol_texte;           // the "Cond Mol." cell as typed
    long double rayon = 0;            // ion-size parameter of the WATEQ Debye-Hückel equation
    long double coef_b = 0;           // b coefficient of the same equation
};

constexpr int k_nb_ions = 31;

// Records 1..31; record 0 stays all zero and stands for "not an ion".
using tableau_ions = std::array<TIon, k_nb_ions + 1>;
tableau_ions& table_ions();

// ---- the ion grid (6 columns, row 0 = headers, rows 1..31) ----
// The process-wide ion grid shown by the constants window.
grille_texte& grille_ions();
// Writes the built-in headers and 31 rows into a grid.
void remplit_grille_ions_defaut(grille_texte& g);
// Copies rows 1..31 of an ion grid into table_ions (rows beyond 31 are ignored).
void copie_grille_ions(const grille_texte& g);
// Built-in grid copied into table_ions: what the constants window does at creation.
void initialise_table_ions();

// ---- lookups ----
// First record whose nom equals the name exactly (no trimming); 0 when none.
int indice_ion(const QString& nom);
// 'M' molar mass, 'Q' charge, 'X' molar conductivity, 'A' size, 'B' b coefficient of the
// ion whose trimmed nom equals the name; 0 when not found or unknown code.
long double propriete_ion(QChar code, const QString& nom);
// Molar mass of the ion named by a column header (0 when the header is not an ion): the
// value the table's formula handling needs for a typed "2m".
long double masse_molaire_entete(const QString& entete);

// ---- cell accessors on a grid (column by header without side effect; an empty name or a
// missing column gives 0) ----
long double valeur_mg(const grille_texte& t, const QString& nom, int ligne);
long double valeur_mmol(const grille_texte& t, const QString& nom, int ligne);
long double valeur_meq(const grille_texte& t, const QString& nom, int ligne);
long double valeur_mg_depuis_mmol(const grille_texte& t, const QString& nom, int ligne);

// Unit conversions of a value read from a source file into mg/L.
long double mg_depuis_meq(const QString& nom, long double meq);
long double mg_depuis_mmol(const QString& nom, long double mmol);

// ---- the decorated ion cell: "value | meq/L | gamma | activity [| FC]" ----
// Appends two blanks per missing character up to n characters.
QString complete_droite(const QString& texte, int n);
// The cell's first "|" field, trimmed: the only part that is data.
QString premier_champ(const QString& cellule);
// Field n (1-based) of a decorated cell, trimmed; empty when the cell has fewer fields.
QString champ_cellule(const QString& cellule, int n);
// Builds the decorated text from the cell as it was: its first field (re-aligned when the
// cell was already decorated) padded to 10, then meq/L (mmol/L for charge 0), gamma, activity.
QString cellule_decoree(const QString& ancienne, long double meq_ou_mmol, long double gamma,
                        long double activite);
// The same text written at `sortie` (which must not overlap `ancienne`), with room for
// longueur_max_cellule_decoree(ancienne) characters; returns the end of the text.
QChar* ecrit_cellule_decoree(QStringView ancienne, long double meq_ou_mmol, long double gamma,
                             long double activite, QChar* sortie);
qsizetype longueur_max_cellule_decoree(QStringView ancienne);
// Appends one more field (the concentration factor) to a decorated cell.
QString ajoute_champ(const QString& cellule, const QString& champ);

struct champs_ion {
    QString valeur;             // first field as typed
    long double meq = 0;        // field 2
    long double gamma = 0;      // field 3
    long double activite = 0;   // field 4
    long double facteur = 0;    // field 5
    int nb_champs = 0;          // fields present
};
champs_ion lit_cellule_decoree(const QString& cellule);
