#pragma once
// Extraction by group: small summary tables of the analysis table for a report — minimum and
// maximum, or mean and standard deviation, of the marked columns for every group or for all
// analyses ("Calcul ->"), and one column laid out with one column per group ("Extraire ->").
// The texts are built whole, then written once.
#include "table/grille_texte.h"

#include <QString>
#include <QStringList>

#include <vector>

struct options_extraction {
    bool mini_maxi = false;      // "Mini - maxi"; false: "Moyenne - écart type" (default)
    bool par_groupe = true;      // "Par Groupe séparé LÉGENDÉS" (default); false: all analyses
    int largeur = 5;             // w and d of format_fixe
    int decimales = 2;
    bool precision = true;       // "précision ->"
    std::vector<int> colonnes;   // the marked columns, in table order
    QString nom_fichier;         // the data file's name, for the title line
    // "Extraire ->": the column the list names and the item of the field group (field k + 1).
    int colonne = -1;
    int champ = 0;
};

// Statistics of one column over the analyses of a group (0: every analysis). The value of an
// analysis is its cell's first "|" field; an empty field, or one that is no number, is skipped.
struct statistiques_extraction {
    int n = 0;
    long double somme = 0, mini = 0, maxi = 0, moyenne = 0, ecart_type = 0;
};

// Group of every analysis (index = row, row 0 unused): numero_groupe of its "Groupe" cell, so
// a cell that is not a group number ("1-2", "2a") belongs to no group.
std::vector<int> groupes_des_analyses(const grille_texte& t);

// The lines of "Calcul ->" (file "extrait.txt"); `legendes` is the legend table (row 0 =
// headers, column 1 = legend of group r).
QStringList extraction_calcul(const grille_texte& t, const grille_texte& legendes, const options_extraction& o);
// The lines of "Extraire ->" (file "extrait2.txt"); empty when no group has a legend.
QStringList extraction_par_groupe(const grille_texte& t, const grille_texte& legendes, const options_extraction& o);

// The folder of the result files: the setting "rep_dia" made absolute, else the program folder.
QString dossier_extraction();
// Writes the lines at once (a stop or a failure leaves the earlier file whole).
bool ecrit_extraction(const QString& chemin, const QStringList& lignes);
