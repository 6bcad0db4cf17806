#pragma once
// Column list files (".dls"): the ticks of the column choice grid. Text lines: the ion-unit
// index, the number of columns, the number of rows (2), then each row of the grid as comma
// text, row 0 the headers and row 1 the marks ("x" for a ticked column).
#include "table/grille_texte.h"

#include <QString>
#include <QStringList>

struct liste_colonnes {
    int unite = 0;
    QStringList entetes;
    QStringList marques;  // as many as the headers
};

// False when the file cannot be read or holds no header row.
bool lit_liste_colonnes(const QString& chemin, liste_colonnes& l);
bool ecrit_liste_colonnes(const QString& chemin, const liste_colonnes& l);

// The headers marked "x" (trimmed) that name a column of the table, in the file's order,
// each once: a list survives a change of column order.
QStringList colonnes_cochees(const liste_colonnes& l, const grille_texte& t);
// A list of the table's headers with these ticked.
liste_colonnes liste_depuis_colonnes(const grille_texte& t, const QStringList& cochees, int unite = 0);

// The classification's list "liste-cochée-CHD.dls" of the program folder, and its reference
// copy (the same path with "0" appended) it is made from when missing.
QString chemin_liste_chd();
QString chemin_reference_chd();
// Copies the reference list to the list file when the list file is missing. False when
// neither exists (or the copy fails): the caller shows the reference path + " n'existe ps".
bool prepare_liste_chd();
