#pragma once
// Writing the "Groupe" cells and the legends from the main window: matching names or labels
// against the legends, legends made from the samples, cyclic numbering, the legend list's
// copy, paste, sort and erase, the double click and the header's set-all. Each function works
// on the grids it is given and returns what it did; the commands around them take the undo
// snapshot, ask the questions and mark the data file modified.
#include "table/grille_texte.h"

#include <QString>
#include <QStringList>

// Comparison key: with folding, è é ê ë → e, à â ä → a, ù ü → u, then a–z upper-cased (only
// those: a capital É stays as it is). Without folding the text itself.
QString cle_comparaison(QStringView texte, bool plier);

// Fields of a legend ("D, B,A"): split at commas, each trimmed; empty fields are dropped, so
// "D,B," or "D, ,B" never yields a field that every name matches.
QStringList champs_legende(const QString& legende);

enum comparaison_groupes { egalite_complete = 0, egalite_debut = 1, legende_incluse = 2 };
enum cible_groupes { cible_tous = 0, cible_non_affectes = 1 };

struct options_regroupement {
    QString colonne = QStringLiteral("Nom");  // "Nom" or "Libellé"
    bool plier = true;                         // "majuscule = minuscule"
    int comparaison = egalite_complete;
    // cible_non_affectes: only the analyses without a valid group (1..30) when the run
    // starts; the emptying asked first counts, so after it every analysis is a candidate.
    int cible = cible_tous;
};

struct bilan_regroupement {
    int correspondances = 0;
    int modifications = 0;
};

// "Traiter ": for each legend row 1..30 in order, each field, each analysis of the target, a
// match writes the row's number (a later group overrides an earlier one). `vider_avant`
// empties every "Groupe" first. Modifications = analyses whose cell differs from before.
bilan_regroupement traite_regroupement(grille_texte& table, const grille_texte& legendes,
                                       const options_regroupement& o, bool vider_avant);
// matches + "  correspondances  trouvées et " + changes + " modifications effectuées"
QString texte_bilan_regroupement(const bilan_regroupement& b);

// Every "Groupe" cell emptied; the number of cells that held something.
int desaffecte_tout(grille_texte& table);
// Every analysis 1..nb_analyses gets `numero` (empty: every cell emptied).
int fixe_tous_les_groupes(grille_texte& table, const QString& numero);
// Double click on the "Groupe" cell of row `ligne`: the selected group's number, or empty
// when it already holds it. False outside the analyses or without a valid group.
bool bascule_groupe_analyse(grille_texte& table, int ligne, int groupe);

// "Nom/Libellé => Légende": legend r = the compared cell of analysis r and analysis r goes to
// group r, for r = 1..30 while the analysis exists. Returns the rows written.
int noms_vers_legendes(grille_texte& table, grille_texte& legendes, const QString& colonne);

// "Echantillons => Légende": keys (trimmed cell, cut to `prefixe` characters when above 0) in
// order of first appearance, each counted over every analysis; legend rows `debut`..30 are
// emptied and the keys carried by at least `minimum` analyses are written from `debut` on.
// Empty keys are not legends. Returns the legends written.
int echantillons_vers_legendes(const grille_texte& table, grille_texte& legendes, const QString& colonne,
                               int minimum, int prefixe, int debut);
// "... groupes générés, composés au minimum de ... échantillons"
QString texte_bilan_generation(int groupes, int minimum);

// Non-empty legends of rows 1..30.
int nb_legendes_non_vides(const grille_texte& legendes);
// "=> 1..30": from analysis `debut` to the last, the groups 1, 2, …, m, 1, 2, … . m below 1 is
// refused (-1, nothing written); m above 30 is taken as 30. Returns the cells written.
int numerote_modulo(grille_texte& table, int debut, int m);

// "Copier": legends of rows 1..30, one per line, stopping before an empty legend followed by
// another empty one.
QString legendes_a_copier(const grille_texte& legendes);
// "Coller": line i of `texte` becomes the legend of row courante + i; rows beyond 30 ignored.
// Returns the rows written.
int colle_legendes(grille_texte& legendes, const QString& texte, int courante);
// "Trier": the non-empty legends of rows courante..30 sorted without regard to case and
// written back from `courante` on, the rows after them emptied.
void trie_legendes(grille_texte& legendes, int courante);
// "Effacer": legends of rows courante..30 emptied.
void efface_legendes(grille_texte& legendes, int courante);
