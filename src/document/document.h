#pragma once
// The work the program holds, handed to everything below the windows: the analysis table,
// the group-options grid the diagrams draw with, the data-file sections kept for writing
// back and the options of the calculation pass. The main window owns one; the batch command
// and the tests make their own, so no core function reaches for a process-wide table.
#include "chem/calcul.h"
#include "document/sections_dia.h"
#include "table/grille_texte.h"

struct document {
    grille_texte table;             // row 0 the headers, rows 1..nb_analyses the analyses
    grille_texte options_groupes;   // one row per group: legend, symbol, shown or not
    donnees_dia sections;           // of the last file read in full
    options_calcul calcul;

    document();
    document(const document&) = delete;
    document& operator=(const document&) = delete;

    // Back to an empty document; the grids stay at their addresses (views show them).
    void reinitialise();
};
