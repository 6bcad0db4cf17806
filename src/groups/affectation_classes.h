#pragma once
// Classes of a classification written as groups: class j (0-based) of analysis m goes into
// the "Groupe" cell of row m + 1 as j + 1, and the legends read "gr1", "gr2", … .
#include "table/grille_texte.h"

#include <vector>

enum class issue_affectation { faite, trop_de_classes, tableau_change };

// Takes both undo snapshots first, then writes rows 1..classes.size() and the legends of rows
// 1..k (rows k + 1..30 emptied). Refused, with nothing written, when there are more classes
// than groups (30) or when the table no longer holds as many analyses as were classified.
issue_affectation affecte_classes(grille_texte& table, const std::vector<int>& classes, int k);
