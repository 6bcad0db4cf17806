/*
 * Turns 0-based classes into 1-based group numbers in the table and rewrites the legends to match,
 * all within one undo step.
 */
#include "groups/affectation_classes.h"

#include "app/etat.h"
#include "groups/annulation_groupes.h"
#include "groups/groupes.h"
#include "table/colonnes.h"

issue_affectation affecte_classes(grille_texte& table, const std::vector<int>& classes, int k)
{
    if (k > k_nb_groupes)
        return issue_affectation::trop_de_classes;
    if (static_cast<int>(classes.size()) != table.nb_analyses)
        return issue_affectation::tableau_change;
    // Both refusals come first, so a refused call leaves the previous undo step intact.
    prend_instantanes(table, true, true);
    const int c = cherche_colonne(table, QStringLiteral("Groupe"));
    table.debut_lot();
    for (size_t m = 0; m < classes.size(); ++m)
        table.fixe_cellule(c, static_cast<int>(m) + 1, QString::number(classes[m] + 1));
    table.fin_lot();
    grille_texte& l = grille_legendes();
    for (int r = 1; r <= k_nb_groupes; ++r)
        l.fixe_cellule(1, r, r <= k ? QStringLiteral("gr") + QString::number(r) : QString());
    // Must follow the last write: it reads the cells back as the state the undo compares against.
    note_modifications(table);
    etat().donnees_modifiees = true;
    return issue_affectation::faite;
}
