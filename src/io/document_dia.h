#pragma once
// Opening, appending and saving the data file on a document (its table, groups and sections),
// and the recovery copy. Questions and messages go through the dialogue seam, so all of it
// also runs headless. A read that fails leaves the document as it was.
#include "document/document.h"
#include "io/fichier_dia.h"

#include <QString>

#include <functional>

// What a window shows while a data file is read; every part may be empty (headless runs).
struct suivi_lecture {
    // Before the lines are loaded (the file exists), and once the read is over: after its
    // questions and the calculation pass, or before the message of a failed read.
    std::function<void(const QString& chemin)> debut;
    std::function<void()> fin;
    // Every ten rows read; false is the user's stop: the table stays as it was, no message.
    progression lignes;
    // Appending: the file's first line, once it is accepted.
    std::function<void(const QString& premiere_ligne)> entete_ajout;
    // Reads a text file opened as a data file (the text import with its panel); none: refused.
    lecteur_texte texte;
};

// Reads into the document's table; `complet` also takes legends, colours and window sections.
// Text files go to the text import, which shows its own progress.
bool ouvre_fichier_dia(document& doc, const QString& chemin, bool complet, const suivi_lecture& suivi = {});
// Appends an older-layout file's analyses to the table.
bool ajoute_fichier_dia(document& doc, const QString& chemin, const suivi_lecture& suivi = {});
// Writes the table, the groups and the sections (atomic). The reason of a failure goes to
// raison when given, else to a notice.
bool enregistre_fichier_dia(document& doc, const QString& chemin, QString* raison = nullptr);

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
bool sauvegarde_auto(document& doc, mode_sauvegarde mode, const suivi_lecture& suivi = {});
// The same by the mode's name ("entrée", "sauvegarde", "sortie").
bool sauvegarde_auto(document& doc, const QString& mode, const suivi_lecture& suivi = {});

// Copies every cell and the analysis count of `source` into `cible`.
void remplace_table(grille_texte& cible, const grille_texte& source);
