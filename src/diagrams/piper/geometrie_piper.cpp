/*
 * Turns the ion quantities of an analysis into two percentages for a triangle or the diamond, and
 * these into a screen point. pourcentages and figures_de share the figure letters, which also
 * choose the directions in decalage; point_ecran scales the percentages to the side of the figure
 * before applying them.
 */
#include "diagrams/piper/geometrie_piper.h"

#include "diagrams/cadre/cadre.h"

#include <cmath>

namespace {
// cos and sin of pi/3, in double precision.
const double k_cos60 = std::cos(1.0471975511965977461);
const double k_sin60 = std::sin(1.0471975511965977461);

// Negative, infinite and NaN quantities count as 0, so one bad ion does not spoil the total.
double propre(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
double part(double quantite, double total) { return total > 0 ? quantite / total * 100 : 0; }
int arrondi(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

ions_piper ions_nettoyes(const ions_piper& i)
{
    return {propre(i.ca), propre(i.mg), propre(i.na), propre(i.k), propre(i.cl),
            propre(i.no3), propre(i.so4), propre(i.hco3), propre(i.co3)};
}

pourcentages_piper pourcentages(char lettre, int option_cations, int option_anions, const ions_piper& brut,
                                bool sans_no3)
{
    const ions_piper i = ions_nettoyes(brut);
    const double nak = i.na + i.k;
    const double clno3 = i.cl + (sans_no3 ? 0 : i.no3);
    const double bic = i.hco3 + i.co3;
    const double tc = i.ca + nak + i.mg;
    const double ta = clno3 + i.so4 + bic;
    switch (lettre) {
    case 'C':
        switch (option_cations) {
        case 1: return {part(i.ca, tc), part(nak, tc)};
        case 2: return {part(i.mg, tc), part(i.ca, tc)};
        default: return {part(nak, tc), part(i.mg, tc)};
        }
    case 'A':
        switch (option_anions) {
        case 1: return {part(bic, ta), part(clno3, ta)};
        case 2: return {part(i.so4, ta), part(bic, ta)};
        default: return {part(clno3, ta), part(i.so4, ta)};
        }
    // The cation is the one 'C' uses as its first coordinate, the anion the one 'A' leaves out.
    // With Ca 3, Mg 1 and Na 1, Na + K is 20 % and the first value 80. A zero total gives 0, not
    // 100.
    case 'B': {
        const double cation = option_cations == 1 ? i.ca : option_cations == 2 ? i.mg : nak;
        const double anion = option_anions == 1 ? i.so4 : option_anions == 2 ? clno3 : bic;
        return {tc > 0 ? 100 - part(cation, tc) : 0, ta > 0 ? 100 - part(anion, ta) : 0};
    }
    default: return {};
    }
}

QList<figure_geometrie> figures_de(int figure)
{
    constexpr int K = 50, L = 900, I = 450, J = 25;
    switch (figure) {
    case piper_cations:
    case piper_ternaire:
        return {{'C', K, L, 900}};
    case piper_anions:
        return {{'A', K, L, 900}};
    default: {
        // Puts the lower corner of 'B' 43 units above the baseline, the height of an equilateral
        // triangle on the 50-unit gap between the two others.
        const int haut = L - arrondi(J * std::sqrt(3.0));
        return {{'C', K, L, I - J}, {'A', K + I + J, L, I - J}, {'B', K + I, haut, I - J}};
    }
    }
}

QPoint decalage(char lettre, int u, int v)
{
    switch (lettre) {
    case 'C':
    case 'A': return {u + arrondi(k_cos60 * v), arrondi(k_sin60 * v)};
    // u runs up to the left and v up to the right: u = 100, v = 0 gives (-50, 87).
    case 'B': return {arrondi(k_cos60 * (v - u)), arrondi(k_sin60 * (static_cast<double>(u) + v))};
    case 'D': return {arrondi(k_cos60 * u + u), arrondi(k_sin60 * v + v)};
    default: return {u, v};
    }
}

QPoint point_longueurs(const figure_geometrie& f, int u, int v, int W)
{
    const QPoint d = decalage(f.lettre, u, v);
    // Offsets count upwards and screen rows downwards, hence the subtraction.
    return {dim(f.x0, W) + d.x(), dim(f.y0, W) - d.y()};
}

QPoint point_ecran(const figure_geometrie& f, const pourcentages_piper& p, int W)
{
    const double s = dim(f.cote, W);
    return point_longueurs(f, arrondi(s * p.u / 100), arrondi(s * p.v / 100), W);
}
