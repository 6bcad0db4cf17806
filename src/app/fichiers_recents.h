#pragma once
// The five recently used files, kept in "~vadrolines.~rvr" of the program folder and in
// etat().fichiers_recents (place 0 first).
#include <QString>

QString chemin_fichiers_recents();
// At start: keeps the existing, distinct files of the list (five at most) and rewrites it.
void lire_fichiers_recents();
// After a read or a save: a path not yet listed goes first; a listed one keeps its place.
void ajoute_fichier_recent(const QString& chemin);
// Menu caption: a path longer than 100 characters shows its first three characters, "...",
// the separator and the file name.
QString libelle_fichier_recent(const QString& chemin);
