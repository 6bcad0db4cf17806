#pragma once
// The Stiff diagram: one polygon per chosen water (cations left, anions right of an axis, on
// a common meq/L scale) stacked in one or two columns or superposed ("Stiff compact"), on a
// square or A4 page; the same window also draws grid paper.
#include "diagrams/cadre/cadre.h"
#include "diagrams/emplacements/emplacements.h"
#include "groups/groupes.h"

#include <QColor>
#include <QString>
#include <QStringList>

class grille_texte;

constexpr int k_emplacements_stiff = 40;
// Colour modes of the Stiff window: the three of the frame, then "couleur groupe".
constexpr int k_stiff_couleur_groupe = 3;
// Title positions of the Stiff and Stabler windows.
enum position_titre { titre_a_droite = 0, titre_centre, titre_a_gauche };
// The grids of "Grilles".
enum sorte_grille { grille_axono_horizontale = 0, grille_axono_verticale, grille_90_135_135, grille_90_120_150,
                    grille_quadrillee };

struct options_stiff {
    double maxi = 3, pas = 0.5;  // meq/L
    int distance = 100;          // "distance entre polygone"
    int taille_noms = 25;
    int affichage = affiche_nom;
    int taille_ions = 20;
    // Swatches "1".."4": border, fill, frame texts and lines, names.
    QColor couleur1{10, 32, 135}, couleur2{128, 255, 255}, couleur3{1, 125, 135}, couleur4{5, 9, 135};
    int mode_couleur = mode_couleurs;
    bool transparent = true;
    bool polygones_seuls = false;
    bool compact = false;
    int epaisseur = 6, interligne = 36, maxi_colonne1 = 12;
    bool titre = false;
    QString lieu = QStringLiteral("Lieu");
    int taille_titre = 32;
    bool gras = true;
    int position = titre_a_droite;
    bool titre2 = true;
    bool a4 = true;
    QString police;
    // Grid paper.
    bool grille = false;
    int sorte = grille_axono_horizontale;
    int largeur_grille = 1;
    QColor couleur_grille{128, 128, 128}, couleur_gras{0, 0, 128};
    int interligne_grille = 25;
    int f_mul = 1, f_div = 1;
};

// W and H of a page format from the reference size W0: "carré" W = H = W0, "A4 " W0 × 210/297.
void taille_page_stiff(bool a4, int W0, int& W, int& H);
// Per-mille height of the page: H for A4, W for the square.
int hauteur_page(bool a4, int H, int W);

// Extent (per mille) of v meq/L from the axis of a column w wide.
int etendue_stiff(double v, int w, double maxi);

// Columns of the stacked layout: how many waters the first column holds.
struct disposition_colonnes {
    int colonnes = 1;
    int premiere = 0;  // waters of the first column
    int seconde = 0;
};
// `par_colonne`: waters one column takes (page height less 80 over the spacing, or the
// compact maximum).
disposition_colonnes disposition_de(int n, int par_colonne);
int waters_par_colonne(int page, int espacement);

// The stacked layout fitted to its page: the columns as above, the spacing shrunk when the
// waters, the scale and the titles (`marge_haut` above the first water, `marge_bas` under the
// last, per mille) would not fit, and the rows of a water never more than a third of the
// spacing apart, so that one water's captions cannot reach the next one's.
struct mise_en_page_stiff {
    disposition_colonnes colonnes;
    int espacement = 100;  // per mille from one water to the next
    int rangee = 30;       // per mille between the three rows of a water
    int y0 = 0;            // top of the columns
    int hauteur = 0;       // height of the first column
};
mise_en_page_stiff mise_en_page_de(int n, int page, int espacement, int marge_haut, int marge_bas);

// The scale's labels stand every k steps, k in 1, 2, 5, 10, 20, 50…: the smallest k for which
// two neighbouring labels `largeur` per mille wide keep apart on a column w wide.
int multiple_etiquettes(double pas, double maxi, int w, int largeur);

// Sets the font of the texts that follow at `hauteur` pixels, or smaller while its line height
// passes `hauteur_max` pixels or one of `textes` is wider than `largeur_max` pixels (≤ 0: no
// limit). Returns the pixel size taken.
int police_ajustee(toile& t, int hauteur, bool gras, int hauteur_max, int largeur_max, const QStringList& textes);

// "Zoom tout": Max and Pas that fit the largest value read; false (nothing changed) for v ≤ 1e-5.
bool zoom_tout_stiff(double v, double& maxi, double& pas);
// A scale that holds the largest value read: Max its first digit rounded up (37 gives 40,
// 12.4 gives 20, 3 stays 3), Pas the largest of 1, 2, 5 × 10^k that cuts Max into 6 steps or
// more. False (nothing changed) for v ≤ 1e-5.
bool echelle_englobante_stiff(double v, double& maxi, double& pas);
// Max and Pas a drawing can use.
bool echelle_stiff_valide(double maxi, double pas);

class diagramme_stiff : public diagramme {
public:
    options_stiff options;
    const grille_texte* table = nullptr;  // null: no analyses

    // Output of the last drawing.
    emplacements places;
    double lu_maxi = 0;
    bool sans_emplacement = false;  // no slot in use while the table has analyses (819)

    QString nom() const override { return QStringLiteral("Stiff"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
    bool fond_transparent() const override { return options.transparent || options.polygones_seuls; }
};

// The grid paper alone (also used when the panel is shown).
void dessine_grille_stiff(toile& t, const options_stiff& o);
