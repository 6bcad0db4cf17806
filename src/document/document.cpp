/*
 * Gives a new document and an emptied one the same state: the constructor only sizes the options
 * grid, then the reset fills in the rest.
 */
#include "document/document.h"

#include "groups/groupes.h"

document::document() : options_groupes(nb_colonnes_options, k_nb_groupes + 1)
{
    reinitialise();
}

void document::reinitialise()
{
    table.debut_lot();
    table.fixe_dimensions(1, 2);
    table.fixe_cellule(0, 0, QString());
    table.fixe_cellule(0, 1, QString());
    table.nb_analyses = 0;
    table.editable = false;
    table.fin_lot();
    init_grille_options(options_groupes);
    sections = donnees_dia{};
    calcul = options_calcul{};
}
