/*
 * Converts between data values and per-mille positions, and works out steps, ticks, a fitted line,
 * clipped segments and class counts for the XY diagram. Drawing positions pass through
 * fraction_axe and then borne, while pointer positions come back through valeur_fraction. Both
 * directions share log_valide, maxi_log and etendue, so a change to one side of the mapping must
 * be made on the other. The tick builders use the same forward mapping, which keeps ticks aligned
 * with the plotted points. There is no shared state: results are returned or written into
 * reference arguments.
 */
#include "diagrams/xy/geometrie_xy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool log_valide(const axe_xy& a) { return a.log && a.mini > 0 && a.maxi > 0; }

// Upper bound of a log axis: mini = maxi gets the same 1000 of range as a linear axis.
double maxi_log(const axe_xy& a) { return a.maxi == a.mini ? a.mini + 1000 : a.maxi; }

// The clamp comes before the cast because converting an out-of-range double to int is undefined.
// NaN fails v > 0, so it lands on the negative limit together with minus infinity.
int borne(double v)
{
    if (!std::isfinite(v))
        return v > 0 ? k_position_limite : -k_position_limite;
    return static_cast<int>(std::nearbyint(std::clamp(v, double(-k_position_limite), double(k_position_limite))));
}

// The tolerance is absolute (1e-9) up to magnitude 1 and relative above it, so a tick computed as
// 1000.0000000001 still counts as lying on a maxi of 1000.
bool presque_egal(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

bool presque_entier(double q) { return std::fabs(q - std::nearbyint(q)) <= 1e-6 * std::max(1.0, std::fabs(q)); }

}  // namespace

// The result is negative when maxi is below mini, which makes the linear mapping run backwards;
// only an exact zero is replaced, to keep the division in fraction_axe finite.
double etendue(const axe_xy& a)
{
    const double r = a.maxi - a.mini;
    return r == 0 ? 1000 : r;
}

double fraction_axe(const axe_xy& a, double v)
{
    if (a.log) {
        if (!log_valide(a) || v <= 0)
            return 0;
        // Equal ratios take equal lengths: with mini 1 and maxi 1000, v = 10 gives 1/3 × 800 ≈
        // 266.7. Values below mini give a negative offset, which is left for the caller to clip or
        // clamp.
        return std::log10(v / a.mini) / std::log10(maxi_log(a) / a.mini) * k_etendue;
    }
    return (v - a.mini) / etendue(a) * k_etendue;
}

int position_x(const axe_xy& a, double v) { return borne(fraction_axe(a, v) + k_origine_x); }
int position_y(const axe_xy& a, double v) { return borne(k_origine_y - fraction_axe(a, v)); }

namespace {
double valeur_fraction(const axe_xy& a, double f)
{
    if (a.log) {
        // fraction_axe puts every value at 0 on such an axis, so no position can be inverted and
        // mini stands in for all of them.
        if (!log_valide(a))
            return a.mini;
        return a.mini * std::pow(maxi_log(a) / a.mini, f / k_etendue);
    }
    return a.mini + f * etendue(a) / k_etendue;
}
}  // namespace

double valeur_x(const axe_xy& a, int px) { return valeur_fraction(a, px - k_origine_x); }
double valeur_y(const axe_xy& a, int py) { return valeur_fraction(a, k_origine_y - py); }

bool corrige_axe_log(axe_xy& a)
{
    if (!a.log || (a.mini > 0 && a.maxi > 0))
        return false;
    // maxi has to be repaired first because mini is derived from it: bounds 0 and 0 become 100,
    // then 1.
    if (a.maxi <= 0)
        a.maxi = 100;
    if (a.mini <= 0)
        a.mini = a.maxi / 100;
    return true;
}

double pas_arrondi(double x)
{
    // Written as a negation so that NaN is rejected along with zero and negative values; log10
    // below needs a positive finite argument.
    if (!(x > 0) || !std::isfinite(x))
        return 0;
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    // q is the leading part of x, from 1 up to 10. For x = 107, p = 100 and q = 1.07, giving 100;
    // for x = 4.4, p = 1 and the result is 5.
    const double q = x / p;
    return p * (q < 1.5 ? 1 : q < 3 ? 2 : q < 7 ? 5 : 10);
}

bool bornes_arrondies(double min_lu, double max_lu, bornes_xy& b)
{
    if (!(max_lu - min_lu > 0) || !std::isfinite(max_lu - min_lu))
        return false;
    // Ten intervals are aimed for, then the bounds move outwards to multiples of the step.
    // Readings from 3 to 47 give 4.4, rounded to a step of 5, hence bounds 0 and 50. On a false
    // return b keeps its former content.
    const double s = pas_arrondi((max_lu - min_lu) / 10);
    if (!(s > 0))
        return false;
    b.pas = s;
    b.mini = std::floor(min_lu / s) * s;
    b.maxi = std::ceil(max_lu / s) * s;
    return true;
}

double suggestion_pas(double r, double pas)
{
    if (r == 0 || !std::isfinite(r) || pas == 0)
        return pas;
    const double q = r / pas;
    if (q <= 10 && q >= 2)
        return pas;
    const double l = std::log10(std::fabs(r));
    double e = std::trunc(l);
    if (l < 1 && !presque_entier(l))
        e -= 1;
    const double p = std::pow(10.0, e);
    // The small offset stops a quotient just under a whole number from losing a unit: 0.3 / 0.1
    // evaluates slightly below 3 and would otherwise truncate to 2.
    int d = static_cast<int>(std::fabs(r) / p + 1e-9);
    d = std::clamp(d, 1, 9);
    if (r < 0)
        d += 1;
    return d * p / 10;
}

double debut_graduations(const axe_xy& a)
{
    if (a.deb_pas <= a.mini || !(a.pas > 0))
        return a.deb_pas;
    // Moves the start back by whole steps, so ticks stay on the grid fixed by deb_pas: with
    // deb_pas 0, pas 10 and mini -7, one step back gives -10.
    return a.deb_pas - std::ceil((a.deb_pas - a.mini) / a.pas) * a.pas;
}

// Each value is computed as debut + k × pas instead of by repeated addition, so rounding errors do
// not build up. For mini 1, maxi 1070, pas 100 and deb_pas 0 the ticks run from 100 to 1000. Long
// ticks are those where k is a multiple of modulo, with k counted from debut and not from the
// first visible tick.
std::vector<graduation> graduations_lineaires(const axe_xy& a, int modulo)
{
    std::vector<graduation> g;
    if (!(a.pas > 0) || !std::isfinite(a.mini) || !std::isfinite(a.maxi))
        return g;
    modulo = std::max(1, modulo);
    const double debut = debut_graduations(a);
    // The first k whose value lies above mini, found at once rather than by counting.
    double k = std::max(0.0, std::floor((a.mini - debut) / a.pas));
    // The floor above normally gives the last tick at or below mini, so one step is enough; the
    // spare turns absorb rounding, and the limit of 3 keeps the loop finite when pas is too small
    // to change the sum.
    for (int i = 0; i < 3 && debut + k * a.pas <= a.mini; ++i)
        k += 1;
    for (int c = 0; c < k_graduations_max; ++c, k += 1) {
        const double v = debut + k * a.pas;
        if (v > a.maxi && !presque_egal(v, a.maxi))
            break;
        graduation t;
        t.valeur = v;
        t.position = borne(fraction_axe(a, v));
        t.longue = std::fmod(k, modulo) == 0;
        t.etiquette = t.longue;
        g.push_back(t);
    }
    return g;
}

// Walks decade by decade: h is the current power of ten and the inner loop emits 2h to 10h,
// starting after the multiple found for mini, so mini itself gets no tick. For 1 to 250 it emits 2
// to 10, 20 to 100, then 200, and finally a labelled tick at 250.
std::vector<graduation> graduations_log(const axe_xy& a)
{
    std::vector<graduation> g;
    if (!log_valide(a))
        return g;
    const double maxi = maxi_log(a);
    // The largest n × 10^k ≤ mini, by its logarithm (any minimum has one).
    double e = std::floor(std::log10(a.mini));
    double h = std::pow(10.0, e);
    // The factor just above 1 keeps a minimum such as 0.3 at n = 3, although 0.3 / 0.1 evaluates
    // slightly below 3.
    int n = static_cast<int>(std::floor(a.mini / h * (1 + 1e-12)));
    if (n < 1) {
        h /= 10;
        n = static_cast<int>(std::floor(a.mini / h * (1 + 1e-12)));
    }
    n = std::clamp(n, 1, 9);
    double valeur = n * h;
    double pas = a.pas > 0 ? a.pas : 1;
    const double debut = debut_graduations(a);
    const auto position = [&](double v) { return borne(fraction_axe(a, v)); };
    const auto loin_des_bouts = [](int p) { return p > 30 && p < k_etendue - 30; };
    bool au_bout = false;
    while ((valeur <= maxi || presque_egal(valeur, maxi)) && static_cast<int>(g.size()) < k_graduations_max) {
        for (int m = n; m <= 9; ++m) {
            const double v = (m + 1) * h;
            if (v > maxi && !presque_egal(v, maxi)) {
                valeur = v;
                break;
            }
            valeur = v;
            graduation t;
            t.valeur = v;
            t.position = position(v);
            const bool bout = presque_egal(v, maxi);
            au_bout = au_bout || bout;
            if (m == 9) {
                t.decade = t.longue = true;
                t.etiquette = loin_des_bouts(t.position) || bout;
            } else {
                // Minor lines are labelled when they fall on a step counted from debut. Since pas
                // grows tenfold with h, a step of 2 from 0 labels 2, 4, 6, 8 and then 20, 40, 60,
                // 80. Labels within 30 per mille of either end are dropped, except the one at
                // maxi.
                t.etiquette = (loin_des_bouts(t.position) && presque_entier((v - debut) / pas)) || bout;
            }
            g.push_back(t);
        }
        // Reached when the decade ran past maxi without a tick landing on it; au_bout prevents a
        // second tick there.
        if ((valeur > maxi && !presque_egal(valeur, maxi)) && !au_bout) {
            graduation t;
            t.valeur = maxi;
            t.position = position(maxi);
            t.etiquette = true;
            g.push_back(t);
            au_bout = true;
        }
        h *= 10;
        pas *= 10;
        n = 1;
        valeur = h;
    }
    return g;
}

regression_xy regression(const std::vector<double>& x, const std::vector<double>& y)
{
    regression_xy r;
    const size_t n = std::min(x.size(), y.size());
    r.n = static_cast<int>(n);
    if (n < 2)
        return r;
    // Two passes: the means first, then the sums of centred products, which keep their digits
    // when the values are large and close together.
    long double sx = 0, sy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
    }
    const long double mx = sx / n, my = sy / n;
    long double sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        const long double dx = x[i] - mx, dy = y[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // Without spread in x the slope is undefined, so only n is filled in and droite stays false.
    if (!(sxx > 0))
        return r;
    r.a = static_cast<double>(sxy / sxx);
    r.b = static_cast<double>(my - sxy / sxx * mx);
    // Points all at the same y give a valid horizontal line but a zero divisor here, so r2 is set
    // to 0.
    r.r2 = syy > 0 ? static_cast<double>(sxy * sxy / (sxx * syy)) : 0;
    r.droite = std::isfinite(r.a) && std::isfinite(r.b);
    return r;
}

// Each border limits the parameter t of the segment, with t0 the latest entry and t1 the earliest
// exit. For (0,0)-(10,10) in [2,8] × [0,5], t0 = 0.2 and t1 = 0.5, giving (2,2)-(5,5). The end
// points are left alone when false is returned.
bool decoupe_segment(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin,
                     double ymax)
{
    if (xmin > xmax)
        std::swap(xmin, xmax);
    if (ymin > ymax)
        std::swap(ymin, ymax);
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this border: it is either wholly outside, or the border
        // sets no limit and dividing by p would fail.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The starting point is saved because both new ends are computed from it and x1 and y1 are
    // overwritten first.
    const double ax = x1, ay = y1;
    x1 = ax + t0 * dx;
    y1 = ay + t0 * dy;
    x2 = ax + t1 * dx;
    y2 = ay + t1 * dy;
    return true;
}

bool droite_dans_cadre(double a, double b, const axe_xy& x, const axe_xy& y, double& x1, double& y1, double& x2,
                       double& y2)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    x1 = x.mini;
    x2 = x.maxi;
    y1 = a * x1 + b;
    y2 = a * x2 + b;
    return decoupe_segment(x1, y1, x2, y2, x.mini, x.maxi, y.mini, y.maxi);
}

bool calcule_frequences(const std::vector<double>& valeurs, int nb_classes, double x_maxi, bool cumulee,
                        classes_frequence& c, QString& erreur)
{
    c = classes_frequence{};
    if (nb_classes <= 0) {
        erreur = QStringLiteral("Nb de classes > 0");
        return false;
    }
    if (!(x_maxi > 0) || !std::isfinite(x_maxi)) {
        erreur = QStringLiteral("X maxi > 0");
        return false;
    }
    // The width comes from the capped number, so the classes still cover 0 to x_maxi when more
    // than 255 are asked for.
    const int n = std::min(nb_classes, k_classes_max);
    c.nb_classes = n;
    c.largeur = x_maxi / n;
    c.compte.assign(static_cast<size_t>(n), 0);
    c.centre.resize(static_cast<size_t>(n));
    c.pourcentage.assign(static_cast<size_t>(n), 0);
    for (int k = 1; k <= n; ++k)
        c.centre[static_cast<size_t>(k - 1)] = c.largeur * k - c.largeur / 2;
    for (double v : valeurs) {
        if (!std::isfinite(v))
            continue;
        ++c.total;
        if (v < 0) {
            ++c.dessous;
            continue;
        }
        // Classes include their lower edge and exclude their upper one. With 8 classes up to 100
        // the width is 12.5: 30 goes to index 2, and 100 gives 8 and counts as above. The
        // comparison with n is made on the double, before the cast to an index.
        const double k = std::floor(v / c.largeur);
        if (k >= n) {
            ++c.dessus;
            continue;
        }
        ++c.compte[static_cast<size_t>(k)];
    }
    if (c.total == 0)
        return true;
    // The running sum starts at the first class, so values below zero are not carried into it.
    // They do count in total, as do those above, so percentages can end short of 100.
    if (cumulee)
        for (int k = 1; k < n; ++k)
            c.compte[static_cast<size_t>(k)] += c.compte[static_cast<size_t>(k - 1)];
    for (int k = 0; k < n; ++k)
        c.pourcentage[static_cast<size_t>(k)] = c.compte[static_cast<size_t>(k)] * 100.0 / c.total;
    return true;
}

bool titre_delta(const QString& titre)
{
    return titre.size() >= 2 && titre.at(0) == QLatin1Char('d') && titre.at(1).isDigit();
}
