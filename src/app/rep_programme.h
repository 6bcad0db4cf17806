#pragma once
#include <QString>

// Resolves the program folder: $VADROLINES_HOME, else the per-user data location.
// Creates it and copies every shipped file that is missing there (a file the user
// changed is never overwritten). Sets etat().rep_programme and fichier_parametres.
QString initialise_rep_programme();

// The program folder, ending with "/". initialise_rep_programme() must have run.
QString rep_programme();

// rep_programme() + name.
QString chemin_programme(const QString& nom);

// Folder holding the files the program ships (share/vadrolines or the source data/).
QString rep_donnees_livrees();
