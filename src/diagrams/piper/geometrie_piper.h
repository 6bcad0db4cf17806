#pragma once
// Where an analysis falls on the Piper figures: pure arithmetic on meq/L values, so the
// corners, the 33.3 % point and every triangle option can be checked without painting.
#include <QList>
#include <QPoint>

// The four figure choices of the window.
enum figure_piper { piper_global = 0, piper_cations = 1, piper_anions = 2, piper_ternaire = 3 };

// Major ions of one analysis in meq/L; a NaN or negative value counts as 0.
struct ions_piper {
    double ca = 0, mg = 0, na = 0, k = 0;
    double cl = 0, no3 = 0, so4 = 0, hco3 = 0, co3 = 0;
};
ions_piper ions_nettoyes(const ions_piper& i);

// The two percentages (0..100) of a point: 'C' cation triangle, 'A' anion triangle, 'B' diamond.
// A zero total gives 0 for what depends on it, so the point sits on its figure's origin corner.
struct pourcentages_piper {
    double u = 0, v = 0;
};
pourcentages_piper pourcentages(char lettre, int option_cations, int option_anions, const ions_piper& ions,
                                bool sans_no3);

// One figure: its letter, origin (bottom-left corner, or the diamond's bottom vertex) and side,
// in per mille.
struct figure_geometrie {
    char lettre;
    int x0, y0;
    int cote;
};
// The figures a choice draws, in drawing order (cations, anions, diamond).
QList<figure_geometrie> figures_de(int figure);

// Offset (X, Y) of the lengths (u, v) in pixels: triangles, diamond, 'D' and plain axes.
QPoint decalage(char lettre, int u, int v);
// Screen point of a figure for these percentages, the drawing being W pixels wide.
QPoint point_ecran(const figure_geometrie& f, const pourcentages_piper& p, int W);
// The lengths (u, v) in pixels to the screen, for the grid lines.
QPoint point_longueurs(const figure_geometrie& f, int u, int v, int W);
