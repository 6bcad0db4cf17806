#pragma once
// The XY settings the data file keeps, as the lines of its sections: titles and list choices
// ("~XY"), the scale table ("~XY_tableaau_1"), the extra lines ("~XY_tableaau_3") and the
// moved labels ("~& XY étiquettes xy_i"). The group options ("~XY_tableaau_2") travel with
// the group sections.
#include "diagrams/xy/xy.h"

#include <QStringList>

class grille_texte;

// The entries of the X and Y lists: "n", "TDS", "Libellé", "Groupe", then every header from
// "T°C" on that is not blank.
QStringList liste_colonnes_xy(const grille_texte& table);

QStringList lignes_xy(const options_xy& o, const QStringList& liste);
// Titles, and the columns of the stored indexes when they lie inside `liste`.
void xy_depuis_lignes(const QStringList& lignes, const QStringList& liste, options_xy& o);

// Comma rows of the 3 × 9 scale table and of the 7 × 12 lines table, header rows first.
QStringList lignes_echelles_xy(const options_xy& o);
void echelles_xy_depuis_lignes(const QStringList& lignes, options_xy& o);
QStringList lignes_droites_xy(const options_xy& o);
void droites_xy_depuis_lignes(const QStringList& lignes, options_xy& o);

// The label section: K, the X and Y column names, six lines per moved label.
QStringList lignes_etiquettes_xy(const diagramme_xy& d);
// Read only when the names match the diagram's columns; false otherwise.
bool etiquettes_xy_depuis_lignes(diagramme_xy& d, const QStringList& lignes, int nb_analyses);
