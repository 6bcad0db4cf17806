#pragma once
// The diagram settings kept in the data file's sections, read into a diagram and written back;
// shared by the diagram windows and the batch command, so both draw a file's diagram alike.
#include "diagrams/piper/piper.h"
#include "diagrams/schoeller/schoeller.h"
#include "diagrams/stiff/stiff.h"
#include "diagrams/xy/xy.h"
#include "document/sections_dia.h"

// Titles and moved labels of the Piper diagram from a file's sections (absent sections leave
// the diagram as it is); `nb_analyses` bounds the label records.
void piper_depuis_sections(const donnees_dia& d, diagramme_piper& piper, int nb_analyses);
void sections_depuis_piper(const diagramme_piper& piper, donnees_dia& d);

// "~SCHOELLER" (the place) and "~SCHOELLER_tableau" (the slot table: colours, styles, widths,
// then the 25 slot entries and their count). The slots themselves follow the "Schoeller"
// column, so the entries are written for other readers and not read back.
void schoeller_depuis_sections(const donnees_dia& d, diagramme_schoeller& schoeller);
void sections_depuis_schoeller(const diagramme_schoeller& schoeller, donnees_dia& d);
// "~STIFF" (the place and the four swatch colours) and "~STIFF_tableau" (the 40 entries and
// the row of the last one).
void stiff_depuis_sections(const donnees_dia& d, options_stiff& o);
void sections_depuis_stiff(const options_stiff& o, const emplacements& places, donnees_dia& d);
// The XY set-up: titles and columns (indexes checked against the table's lists), scale table,
// extra lines and moved labels.
void xy_depuis_sections(const donnees_dia& d, diagramme_xy& xy, const grille_texte& table);
void sections_depuis_xy(const diagramme_xy& xy, const grille_texte& table, donnees_dia& d);
