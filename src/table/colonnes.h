#pragma once
// The column vocabulary of the analysis table and the lookup of columns by header.
#include "table/grille_texte.h"

#include <QStringList>
#include <functional>

// The analysis table of the process (the main window's StringGrid1 is a view on it).
grille_texte& tableau_principal();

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
// Writes the full vocabulary into row 0 (the table grows to hold it) and, on the analysis
// table, refreshes the cached indices and tells the controls that depend on the headers.
void complement_initialisation(grille_texte& t, const QStringList& supplementaires);

// Indices kept for drawing and the calculation pass, refreshed with the vocabulary.
struct indices_en_cache {
    int groupe = -1;
    int balance = -1;
    int cc_pourcent = -1;  // "cC±%"
};
const indices_en_cache& colonnes_en_cache();
// Called after each rewrite of the analysis table's vocabulary (the correction-factor grid
// and the extraction column list rebuild themselves there).
void abonne_vocabulaire(std::function<void()> f);

// Index of the column whose trimmed header equals the trimmed name (the last one wins);
// -1 for an empty name. Not found while lecture_dia is set: the column is created.
// Still not found: the missing-column question; Yes gives -1.
int indice_colonne(grille_texte& t, const QString& nom);
// The same on the analysis table.
int colonne(const QString& nom);
// Same matching, no side effect, no message.
bool colonne_existe(const grille_texte& t, const QString& nom);
// Lookup with no side effect: -1 when missing.
int cherche_colonne(const grille_texte& t, const QString& nom);

// Called when the user answers "Quitter" to the missing-column question. The GUI ends the
// process there; tests replace it.
void installe_arret_immediat(void (*arret)());
