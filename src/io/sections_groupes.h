#pragma once
// Sections of the data file written from the groups, and read back into them.
#include "io/fichier_dia.h"

// `options` is the document's group-options grid.
void sections_depuis_groupes(const grille_texte& options, donnees_dia& d);
// Applies the legends, colours and options of a file read in full. `remplacer_legendes` says
// whether the legend table is replaced (the caller asked when it was not empty).
void groupes_depuis_sections(const donnees_dia& d, grille_texte& options, bool remplacer_legendes);
