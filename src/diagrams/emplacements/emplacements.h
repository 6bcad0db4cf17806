#pragma once
// The places ("slots") of the few waters drawn by the Schoeller, Stiff and Stabler diagrams:
// a column of the analysis table holds the slot number of each chosen analysis. One reading
// for every window, so a duplicated or gapped numbering is drawn alike everywhere.
#include <QString>

#include <vector>

class grille_texte;

struct emplacements {
    // ligne[k]: table row of slot k (1..taille), 0 when the slot is free; ligne[0] unused.
    std::vector<int> ligne;
    int taille() const { return static_cast<int>(ligne.size()) - 1; }
    // Number of distinct slots in use.
    int nombre() const;
    // Rows of the used slots in ascending slot order: every used slot is drawn, and with no
    // gap in the numbering the k-th entry is slot k.
    std::vector<int> lignes_utilisees() const;
    // Slots in use, ascending.
    std::vector<int> numeros_utilises() const;
};

// The slot number a cell holds: a whole number in 1..maxi, else 0.
int numero_emplacement(const QString& cellule, int maxi);
// Slots read from the column `colonne` of the table's analyses; a later row with the same
// number takes the slot. A missing column gives no slot.
emplacements lit_emplacements(const grille_texte& t, const QString& colonne, int maxi);

// What "afficher" shows of an analysis: nothing, `Libellé`, `Nom`, `n` or `Date`.
enum affichage_nom { affiche_rien = 0, affiche_libelle, affiche_nom, affiche_numero, affiche_date };
QString nom_affiche(const grille_texte& t, int ligne, int affichage);

// The table actions on a slot column ("Schoeller" 1..25, "Stiff" 1..40).
// Double click on the cell of row `ligne`: an empty cell takes a slot, a numbered one frees
// it. "Schoeller" takes the first free number; "Stiff" the number after the last and, when a
// slot is freed, the later ones move down one so the numbering stays without gaps.
// False when every slot is taken (nothing changed).
bool bascule_emplacement(grille_texte& t, const QString& colonne, int ligne, int maxi, bool resserre);
// Header actions: empty the column; number `depuis` and the following rows 1, 2, … up to maxi.
void vide_emplacements(grille_texte& t, const QString& colonne);
void numerote_emplacements(grille_texte& t, const QString& colonne, int depuis, int maxi);
