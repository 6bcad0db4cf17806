#pragma once
// The Durov diagram: a cation triangle (Ca, Mg, Na+K) on the left of a square and an anion
// triangle (HCO3+CO3, SO4, Cl) above it, in meq %; each water is drawn in both triangles and
// in the square, where it sits at the crossing of its two triangle points projected onto it.
// The square's axes are the calculation pass's "Durov_X_SO4_HCO3" and "Durov_Y_NaK_Ca".
#include "diagrams/cadre/cadre.h"
#include "groups/groupes.h"

#include <QPointF>
#include <QString>

class grille_texte;

struct options_durov {
    bool titre = true;
    QString texte_titre = QStringLiteral("Diagramme de Durov");
    int taille_titre = 36;
    int taille_noms = 22;  // ion names at the corners
    bool legende = true;
    int taille_legende = 25;
    int legende_x = 40, legende_y = 110;  // the free block above the cation triangle
    bool projections = false;             // thin lines from the triangle points to the square
    int mode_couleur = mode_couleurs;
    QString police;
};

// Major ions of one analysis in meq/L; a negative or missing value counts as 0.
struct ions_durov {
    double ca = 0, mg = 0, na = 0, k = 0;
    double hco3 = 0, co3 = 0, so4 = 0, cl = 0;
};

// Where the figures lie, per mille of the width (the page is square).
struct geometrie_durov {
    static constexpr int x_carre = 432, y_carre = 432, cote = 436;
    // Height of the triangles, cote × sqrt(3) / 2.
    static double hauteur();
};

// The three points of one water, per mille. A water without cations (or anions) has no point
// in that triangle nor in the square.
struct position_durov {
    bool cations = false, anions = false;
    QPointF cation, anion, carre;
    // The square's coordinates in % (X = HCO3 + Cl/2, Y = Ca + Mg/2 of their totals).
    double x = 0, y = 0;
    bool dans_carre() const { return cations && anions; }
};
position_durov position_durov_de(const ions_durov& ions);

class diagramme_durov : public diagramme {
public:
    options_durov options;
    // The analyses and the group options; null: the process's table and shared options grid.
    const grille_texte* table = nullptr;
    const grille_texte* groupes = nullptr;
    // Analyses of the last drawing placed in the square, and those left out (no cation or anion).
    int places = 0, sans_position = 0;

    QString nom() const override { return QStringLiteral("Durov"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
    bool fond_transparent() const override { return options.mode_couleur == mode_transparent; }
};
