#pragma once
// The undo of the groups ("Annuler la dernière modification"). Each command that rewrites the
// "Groupe" column or the legends opens an undo step: it snapshots what it is about to change
// (the column, the legends, or both) and, once done, notes what it changed. The undo puts back
// each snapshot on its own, and only the cells the last command changed and nobody changed
// since. The column snapshot remembers which rows it was taken on; rows inserted, deleted or
// sorted since then drop it with a message rather than put groups on the wrong analyses.
#include "table/grille_texte.h"

#include <QStringList>

#include <cstddef>

struct instantane_groupes {
    QStringList groupes;    // "Groupe" of rows 1..nb_analyses before the command
    QStringList groupes_apres;  // the same after it (empty until the command is noted done)
    std::size_t signature = 0;  // the rows' identity when the snapshot was taken
    QStringList legendes;   // legend cells of rows 0..30 before the command
    QStringList legendes_apres;
    bool groupes_pris = false;
    bool legendes_pris = false;
};

// The snapshots of the process (kept until the next command opens its own undo step).
instantane_groupes& instantane_des_groupes();

// Identity of the rows 1..nb_analyses: their "n", "Nom", "Libellé" and "Date" cells, in order.
std::size_t signature_lignes(const grille_texte& table);

// Opens an undo step: the earlier snapshots are forgotten and those asked for are taken.
void prend_instantanes(const grille_texte& table, bool groupes, bool legendes);
// The command is done: what it changed is noted, so the undo leaves the rest alone.
void note_modifications(const grille_texte& table);

// Adds a snapshot to the step being opened (prend_instantanes does it for both).
void retient_groupes(const grille_texte& table);
void retient_legendes();
// A snapshot is there.
bool annulation_possible();

enum class issue_annulation { rien, faite, lignes_changees };
// Restores each snapshot on its own (the legends whatever happened to the rows), then forgets
// them; the file is marked modified when anything was put back. lignes_changees: the column
// snapshot no longer matched the rows and was dropped (the legends, if any, were restored).
issue_annulation restaure_groupes(grille_texte& table);
// The message shown when the rows no longer match.
QString texte_lignes_changees();
// The command: with a snapshot, the question 1135 (Yes = message 286) and the undo on Yes;
// otherwise message 1134. True when something was restored.
bool annule_derniere_modification(grille_texte& table);
