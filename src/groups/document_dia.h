#pragma once
// Opening, appending and saving the data file on the process's own table and groups, and the
// recovery copy. Questions and messages go through the dialogue seam, so all of it also runs
// headless. A read that fails leaves the table, the groups and the sections as they were.
#include "table/fichier_dia.h"

#include <QString>

#include <functional>

// The sections of the last file read in full (diagram settings kept for writing back).
donnees_dia& sections_courantes();

// Reads into the analysis table; `complet` also takes legends, colours and window sections.
bool ouvre_fichier_dia(const QString& chemin, bool complet);
// Appends an older-layout file's analyses to the table.
bool ajoute_fichier_dia(const QString& chemin);
// Writes the table, the groups and the sections (atomic).
bool enregistre_fichier_dia(const QString& chemin);

// Run after every successful read or append (the calculation pass, emptied statistics...).
void installe_apres_lecture(std::function<void()> f);

// A diagram window keeps its settings in sections of the data file: `ecrire` puts them into
// the sections before every save, `lire` takes them from a file read in full. Until a window
// registers, its sections are written back as they were read.
// Returns a key for retire_sections_fenetre (a window that goes away before the process).
int enregistre_sections_fenetre(std::function<void(donnees_dia&)> ecrire,
                                std::function<void(const donnees_dia&)> lire);
void retire_sections_fenetre(int cle);

// Recovery copy "~vadrolines.dia" of the program folder.
QString chemin_recuperation();
enum class mode_sauvegarde { entree, sauvegarde, sortie };
// "entrée": offers the copy left by a run that did not end normally (true when it was read);
// "sauvegarde": writes it when the table holds analyses; "sortie": deletes it.
bool sauvegarde_auto(mode_sauvegarde mode);
// The same by the mode's name ("entrée", "sauvegarde", "sortie").
bool sauvegarde_auto(const QString& mode);

// Copies every cell and the analysis count of `source` into `cible`.
void remplace_table(grille_texte& cible, const grille_texte& source);
