#pragma once
// What a path names, told once for every reader and window: the data file, a text table or
// a workbook. Only the extension of the file name counts (not the folders), in any case.
#include <QString>

enum class nature_fichier {
    donnees,   // ".dia": the system's own data file
    texte,     // ".txt", ".tsv", ".csv": the text import
    classeur,  // anything else: a workbook
};

nature_fichier nature_de_fichier(const QString& chemin);
bool est_fichier_dia(const QString& chemin);
bool est_fichier_texte(const QString& chemin);
