#pragma once
// The Piper settings the data file keeps, as the lines of its sections: the four titles
// ("~PIPER") and the moved labels of each figure ("~& piper étiquettes xy_i_A", "_L", "_C").
#include "diagrams/piper/piper.h"

#include <QStringList>

// Section names of the moved labels: anion triangle, diamond, cation triangle.
QString nom_section_etiquettes(char lettre);

// The four lines of "~PIPER": title, second title, cation title, anion title.
QStringList lignes_titres_piper(const options_piper& o);
void titres_piper_depuis_lignes(const QStringList& lignes, options_piper& o);

// The window's other settings (figure, triangle options, sizes, label, circle and colour
// choices) as "key=value" lines, for a section of their own, "~PIPER_options", that readers
// which do not know it keep or skip; a key missing or unreadable keeps its value.
const QString& nom_section_options_piper();
QStringList lignes_options_piper(const options_piper& o);
void options_piper_depuis_lignes(const QStringList& lignes, options_piper& o);

// A label section as written: the count K, then six lines per moved label (analysis number,
// point x and y in pixels, label x and y per mille, letter).
QStringList lignes_etiquettes_piper(const diagramme_piper& d, char lettre);
// Reads the records (the lines after the count) into the figure's points; a record whose
// analysis number is out of range is skipped.
void etiquettes_piper_depuis_lignes(diagramme_piper& d, char lettre, const QStringList& donnees, int nb_analyses);
