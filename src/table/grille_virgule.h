#pragma once
// Rows of a text grid to and from comma text.
#include "base/texte_virgule.h"
#include "table/grille_texte.h"

// Row `ligne` of the grid as comma text (all its columns).
QString ligne_en_texte_virgule(const grille_texte& g, int ligne);
// Empties the row, then fills its cells from the left with the fields of the text; an empty
// field becomes a cell of one blank; fields beyond the column count are dropped.
void remplit_ligne_virgule(grille_texte& g, int ligne, QStringView texte);
