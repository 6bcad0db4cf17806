#pragma once
// The diagram settings kept in the data file's sections, read into a diagram and written back;
// shared by the diagram windows and the batch command, so both draw a file's diagram alike.
#include "diagrams/piper/piper.h"
#include "io/fichier_dia.h"

// Titles and moved labels of the Piper diagram from a file's sections (absent sections leave
// the diagram as it is); `nb_analyses` bounds the label records.
void piper_depuis_sections(const donnees_dia& d, diagramme_piper& piper, int nb_analyses);
void sections_depuis_piper(const diagramme_piper& piper, donnees_dia& d);
