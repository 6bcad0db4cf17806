#pragma once
// "Réaffecter tous les Groupes": a pass of the precipitation model writes its diagnostic class
// into every "Groupe" cell. The user's groups must come back with the undo, so the snapshots
// are taken before the pass and kept only when the pass changed something: a second pass that
// writes the same classes keeps the user's groups in the snapshot.
#include "groups/annulation_groupes.h"
#include "table/grille_texte.h"

#include <QStringList>

class reaffectation_groupes {
public:
    // Opens an undo step with both snapshots of `table` (the earlier step kept aside) and, when
    // row 1 of the legend table is empty, writes `legendes` into its rows 1, 2, ...
    reaffectation_groupes(const grille_texte& table, const QStringList& legendes);
    // After the pass: the number of analyses whose "Groupe" cell changed, the changes noted
    // for the undo. When none did (and no legend was written), the earlier step comes back.
    int termine(const grille_texte& table);

private:
    instantane_groupes m_avant;
    bool m_legendes_ecrites = false;
};
