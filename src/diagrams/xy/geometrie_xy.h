#pragma once
// The numbers of the XY diagram, apart from any painting: the axis mapping and its inverse,
// rounded bounds and steps, the ticks of linear and logarithmic axes, the least-squares line,
// the clipping of a line to the scale box and the frequency classes.
#include <QString>

#include <vector>

// One row of the scale table.
struct axe_xy {
    double mini = 0, maxi = 1000, pas = 100, deb_pas = 0;
    bool log = false;
};

// Origin and extent of the plot, per mille.
constexpr int k_origine_x = 100, k_origine_y = 900, k_etendue = 800;
// Ticks drawn on one axis at most: a tiny step or a far tick start cannot hang a drawing.
constexpr int k_graduations_max = 1000;
// Positions further than this (per mille) are clamped before they reach the pixel integers.
constexpr int k_position_limite = 100000;

// maxi − mini, 1000 when both are equal (the mapping then stays finite).
double etendue(const axe_xy& a);
// Offset of v along the axis, per mille of the 800-long axis (not rounded, not clamped);
// a log axis gives 0 for v, mini or maxi ≤ 0.
double fraction_axe(const axe_xy& a, double v);
// Per-mille position of a value on the X axis (left to right) and on the Y axis (bottom up).
int position_x(const axe_xy& a, double v);
int position_y(const axe_xy& a, double v);
// The true inverse: the value at a per-mille position, logarithmic where the axis is.
double valeur_x(const axe_xy& a, int px);
double valeur_y(const axe_xy& a, int py);

// A log axis needs positive bounds: maxi ≤ 0 becomes 100, then mini ≤ 0 becomes maxi ÷ 100.
// True when something changed.
bool corrige_axe_log(axe_xy& a);

// 1, 2, 5 or 10 times the power of ten of x; 0 for x ≤ 0 or not finite.
double pas_arrondi(double x);
struct bornes_xy {
    double mini = 0, maxi = 0, pas = 0;
};
// Bounds rounded on the step of a tenth of the spread; false (nothing usable) with no spread.
bool bornes_arrondies(double min_lu, double max_lu, bornes_xy& b);
// The step typed after a new "maxi": kept unless r ÷ pas leaves 2..10; r = 0 keeps it.
double suggestion_pas(double r, double pas);

// One tick of an axis: its value, its position along the axis (0..800 per mille), long or
// short, labelled, and whether its grid line is a decade line.
struct graduation {
    double valeur = 0;
    int position = 0;
    bool longue = false, etiquette = false, decade = false;
};
// The first value "déb pas" − k × "pas" ≤ mini (k ≥ 0).
double debut_graduations(const axe_xy& a);
// Ticks strictly above mini up to maxi, every `modulo`-th long and labelled.
std::vector<graduation> graduations_lineaires(const axe_xy& a, int modulo);
// Minor and decade lines of a log axis and the line at maxi when it falls between them.
std::vector<graduation> graduations_log(const axe_xy& a);

// Least-squares line y = a·x + b over the points kept, with centred sums.
struct regression_xy {
    int n = 0;
    double a = 0, b = 0, r2 = 0;
    bool droite = false;  // false with fewer than 2 points or no spread in x
};
regression_xy regression(const std::vector<double>& x, const std::vector<double>& y);

// Liang–Barsky: the part of (x1, y1)-(x2, y2) inside [xmin, xmax] × [ymin, ymax]; false when
// none is.
bool decoupe_segment(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin,
                     double ymax);
// The line y = a·x + b across the box; false when it misses it.
bool droite_dans_cadre(double a, double b, const axe_xy& x, const axe_xy& y, double& x1, double& y1, double& x2,
                       double& y2);

// The frequency classes of one column.
constexpr int k_classes_max = 255;
struct classes_frequence {
    int nb_classes = 0;
    double largeur = 0;
    std::vector<int> compte;       // entry k − 1 for class k
    std::vector<double> centre, pourcentage;
    int total = 0;                 // every value kept, inside the classes or not
    int dessous = 0, dessus = 0;   // below the first class, at or above the end of the last
};
// N classes of width x_maxi ÷ N from 0. False with a reason (N ≤ 0, x_maxi ≤ 0).
bool calcule_frequences(const std::vector<double>& valeurs, int nb_classes, double x_maxi, bool cumulee,
                        classes_frequence& c, QString& erreur);

// A title in δ notation: "d" followed by a digit ("d18O% V-SMOW"), never "dureté".
bool titre_delta(const QString& titre);
