/*
 * Brackets a pass that rewrites the "Groupe" cells: construct before the pass, call termine after
 * it. The global snapshot is copied into m_avant by the initialiser, before prend_instantanes
 * replaces it. termine then compares the table with the new snapshot to decide which of the two
 * remains.
 */
#include "groups/reaffectation_groupes.h"

#include "app/etat.h"
#include "groups/annulation_groupes.h"
#include "groups/groupes.h"
#include "table/colonnes.h"

reaffectation_groupes::reaffectation_groupes(const grille_texte& table, const QStringList& legendes)
    : m_avant(instantane_des_groupes())
{
    prend_instantanes(table, true, true);
    grille_texte& l = grille_legendes();
    if (l.cellule(1, 1).trimmed().isEmpty()) {
        for (int r = 1; r <= legendes.size() && r <= k_nb_groupes; ++r)
            l.fixe_cellule(1, r, legendes.at(r - 1));
        m_legendes_ecrites = !legendes.isEmpty();
    }
}

int reaffectation_groupes::termine(const grille_texte& table)
{
    instantane_groupes& s = instantane_des_groupes();
    const int c = cherche_colonne(table, QStringLiteral("Groupe"));
    int changes = 0;
    // The snapshot list starts at 0 and analyses at 1, hence r - 1.
    for (int r = 1; r <= table.nb_analyses && r <= s.groupes.size(); ++r)
        if (table.cellule(c, r) != s.groupes.at(r - 1))
            ++changes;
    if (changes == 0 && !m_legendes_ecrites) {
        // Nothing changed: the undo step of the command before stays the one to undo.
        s = m_avant;
    } else {
        note_modifications(table);
        etat().donnees_modifiees = true;
    }
    return changes;
}
