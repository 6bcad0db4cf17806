#pragma once
// The group commands as the user runs them: each asks its question through the dialogue seam,
// opens an undo step, writes, notes what it changed and marks the data file modified whenever
// it wrote anything, so that no group change is lost at exit. True when something was written.
#include "groups/lot_groupes.h"
#include "groups/regroupement.h"

// "Traiter ": the question 1119/1120/1121 (Yes empties every group first, No keeps them,
// anything else cancels), the matching, and its summary shown.
bool commande_traiter(grille_texte& table, const grille_texte& legendes, const options_regroupement& o);
// "désaffecter tout (groupe=vide)".
bool commande_desaffecter(grille_texte& table);
// "Nom/Libellé => Légende": the buttons "Noms" / "Libellés" choose the column; `colonne`
// receives it.
bool commande_noms_vers_legendes(grille_texte& table, grille_texte& legendes, QString& colonne);
// "Echantillons => Légende" from legend row `courante`: the minimum and the prefix asked,
// then the legends made; `colonne` and `comparaison` receive what the grouping panel takes.
bool commande_echantillons_vers_legendes(const grille_texte& table, grille_texte& legendes, int courante,
                                         QString& colonne, int& comparaison);
// "=> 1..30" from analysis `courante`.
bool commande_modulo(grille_texte& table, const grille_texte& legendes, int courante);
// "Coller", "Trier", "Effacer" from legend row `courante`.
bool commande_coller(grille_texte& legendes, const QString& texte, int courante);
bool commande_trier(grille_texte& legendes, int courante);
bool commande_effacer(grille_texte& legendes, int courante);
// Double click on a "Groupe" cell with the selected group.
bool commande_bascule_groupe(grille_texte& table, int ligne, int groupe);
// Right click on the "Groupe" header: every analysis gets the selected group (139) or none (140).
bool commande_entete_groupe(grille_texte& table, const grille_texte& legendes, int groupe);
// From a diagram: one analysis, or every analysis the zone covers.
bool commande_affecte_analyse(grille_texte& table, int ligne, const QString& groupe);
bool commande_affecte_lot(grille_texte& table, const grille_texte& options,
                          const std::vector<analyse_marquee>& marquees, const QString& groupe);
