#pragma once
// The undo of the groups: a snapshot of the "Groupe" cells of every analysis (in row order)
// and one of the 31 legend cells, each taken before a command rewrites them, and the undo
// ("Annuler la dernière modification") that puts both back.
#include "table/grille_texte.h"

#include <QStringList>

struct instantane_groupes {
    QStringList groupes;    // "Groupe" of rows 1..nb_analyses
    QStringList legendes;   // legend cells of rows 0..30 of the legend table
    bool groupes_pris = false;
    bool legendes_pris = false;
};

// The snapshots of the process (kept until the next snapshot of the same kind).
instantane_groupes& instantane_des_groupes();

// Before the "Groupe" column of the table is rewritten.
void retient_groupes(const grille_texte& table);
// Before the legends are rewritten.
void retient_legendes();
// Both snapshots are there: an undo can put the column and the legends back.
bool annulation_possible();
// Restores every "Groupe" cell from the snapshot (the rows both hold), empties legend rows
// 1..30 and refills them from the legend snapshot (the diagrams take them when the legend
// table is left, as after any edit); the file is marked modified.
// False (nothing done) without both snapshots.
bool restaure_groupes(grille_texte& table);
// The command: with both snapshots, the question 1135 (Yes = message 286) and the undo on
// Yes; otherwise message 1134. True when the table was restored.
bool annule_derniere_modification(grille_texte& table);
