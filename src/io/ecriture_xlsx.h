#pragma once
// The whole analysis table as a real .xlsx workbook: one sheet, the header row frozen, every
// cell that holds one number written as a number, every other cell as text. In the
// `valeurs` form each field of a decorated cell is a column of its own (io/table_valeurs.h).
#include "io/table_valeurs.h"

#include <QString>

class grille_texte;

// False with a reason when the workbook cannot be written; an older file is replaced only
// by a complete one.
bool ecrit_tableau_xlsx(const grille_texte& table, const QString& chemin, QString& erreur,
                        forme_cellules forme = forme_cellules::brutes);
