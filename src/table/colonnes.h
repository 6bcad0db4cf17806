#pragma once
// The column vocabulary of the analysis table and the lookup of columns by header.
#include "table/grille_texte.h"

#include <QStringList>

// The standard headers in their order (without the extra columns).
const QStringList& colonnes_standard();
// Number of base columns written first ("n" .. "TDS").
constexpr int k_nb_colonnes_base = 13;

// The extra-column list "colonnes_supplementaires.txt" of the program folder.
QStringList lire_colonnes_supplementaires();

// Empties the table and writes the standard vocabulary plus the extra columns into row 0:
// init_stringGrid1_n_analyse then complement_initialisation.
void init_tableau_standard(grille_texte& t, const QStringList& supplementaires);
// The empty table: the 13 base columns and one empty row.
void init_stringGrid1_n_analyse(grille_texte& t);
// Writes the full vocabulary into row 0 (the table grows to hold it).
void complement_initialisation(grille_texte& t, const QStringList& supplementaires);

// Index of the column whose trimmed header equals the trimmed name (the last one wins);
// -1 for an empty name. Not found: the missing-column question; Yes gives -1.
int colonne(grille_texte& t, const QString& nom);
// The same, but a missing column is made, in the first empty header or a new one: what a
// reader filling a table from a file wants.
int colonne_ou_cree(grille_texte& t, const QString& nom);
// Same matching, no side effect, no message.
bool colonne_existe(const grille_texte& t, const QString& nom);
// Lookup with no side effect: -1 when missing.
int cherche_colonne(const grille_texte& t, const QString& nom);

// Called when the user answers "Quitter" to the missing-column question. The GUI ends the
// process there; tests replace it.
void installe_arret_immediat(void (*arret)());
