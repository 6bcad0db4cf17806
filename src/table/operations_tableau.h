#pragma once
// The user's operations on the rows and cells of a table of text cells: insertion,
// deletion, sort, search, copies down and out, the reserved-words list. The main window
// asks its questions and then calls these; tests call them directly.
#include "app/progression.h"
#include "table/grille_texte.h"

#include <QString>
#include <QStringList>
#include <functional>

// The table never holds more analysis rows than this.
constexpr int k_lignes_max = 10500;

// Empty row before (avant) or after the current row; an empty table uses its one empty
// row. Returns the row that becomes current, or -1 when the table is full.
int inserer_analyse(grille_texte& t, int courante, bool avant);
// Removes the row; rows below move up.
void supprime_analyse(grille_texte& t, int ligne);
// Removes the row and every row below it (vers le bas) or above it (haut). The table
// always keeps one row, empty when nothing is left.
void supprime_vers_le_bas(grille_texte& t, int ligne);
void supprime_vers_le_haut(grille_texte& t, int ligne);

// Sort modes: 'A' text ascending, 'a' descending, 'N' number ascending, 'n' descending;
// 'N'/'n' on the "Date" column sort by date. Returns the number of exchanges.
int trier(grille_texte& t, QChar mode, int col, const progression& p = {});
// A date cell in the short date format as days since 1 January 1900; 0 when unreadable.
long double jours_depuis_1900(const QString& texte);
// Forces the short date format (tests); an empty text goes back to the system's.
void fixe_format_date(const QString& format);

// Rows whose "Nom" or "Libellé" (columns 1 and 2) contain the text, letters a-z compared
// without case. Returns the row found after (before) `courante`, or -1.
int cherche_suivant(const grille_texte& t, const QString& texte, int courante);
int cherche_precedent(const grille_texte& t, const QString& texte, int courante);

// F9: the cell's text into the same column of every row below it.
void recopie_vers_le_bas(grille_texte& t, int col, int ligne);
// F8: the header and every cell of the column, trimmed, one per line.
QString texte_de_colonne(const grille_texte& t, int col);

// "Groupe" cells keep digits only; "Piper" cells toggle one key's character and keep
// the letters C, A, L in that order.
QString bascule_piper(const QString& cellule, QChar code_touche);

// The same text in the mark column `nom` ("XY", "Korjinski", "Phreeq") of every analysis row;
// false when the table has no such column.
bool marque_toutes(grille_texte& t, const QString& nom, const QString& texte);
inline bool XY_tous(grille_texte& t, const QString& texte) { return marque_toutes(t, QStringLiteral("XY"), texte); }

// Lines of "liste_mots_reserves.txt": the title, an empty line, one line per column.
QStringList lignes_mots_reserves(const grille_texte& t, const QString& titre);

// A value entered in a cell: formulas are evaluated, "2m" in an ion column becomes
// 2 x molar mass. Returns the text to store.
QString traite_formule(const grille_texte& t, const QString& texte, int col, int ligne);
// Molar mass of the ion named by a header, 0 when it is none; the ion table installs it.
void installe_masse_molaire(std::function<long double(const QString& entete)> f);
