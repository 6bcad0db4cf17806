#include "chem/titrage.h"

#include "base/nombre.h"

#include <cmath>

namespace {
constexpr double k_Kw = 1e-14;
constexpr double k_ln10 = 2.302585092994045684;

double puissance_dix_moins(double ph) { return std::exp(-ph * k_ln10); }

bool fini(double x) { return std::isfinite(x); }

// Charge balance of the sample at pH `ph` after `v_base` mL of base in `volume_total` mL.
double residu(const modele_titrage& m, const std::array<double, 3>& K, double ph, double v_base,
              double volume_total)
{
    const double h = puissance_dix_moins(ph);
    const double k1 = K[0] / h, k2 = K[1] / h, k3 = K[2] / h;
    const double X = k1 * (k2 * (3 * k3 + 2) + 1);
    const double Y = k1 * (k2 * (k3 + 1) + 1) + 1;
    return h - k_Kw / h + (m.Cb * v_base - m.C0 * m.V0 * (X / Y)) / volume_total;
}

// The displayed volume, the base volume and the total volume of the loop's volume v.
struct volumes {
    double affiche, base, total;
};

volumes volumes_de(const modele_titrage& m, double v_initial, double v)
{
    if (m.reactif_basique)
        return {v - v_initial, v, m.V0 + v};
    // Acid goes in: the sample grows by the acid's volume as it does by the base's.
    return {v, v_initial - v, m.V0 + v_initial + v};
}
} // namespace

axes_titrage axes_effectifs(const modele_titrage& m)
{
    axes_titrage a{m.v_mini, m.v_maxi, m.v_pas, m.ph_mini, m.ph_maxi, m.ph_pas};
    if (a.v_maxi == a.v_mini)
        a.v_maxi = a.v_mini + 100;
    if (a.ph_maxi == a.ph_mini)
        a.ph_maxi = a.ph_mini + 100;
    if (a.v_pas == 0)
        a.v_pas = (a.v_maxi - a.v_mini) / 10;
    if (a.ph_pas == 0)
        a.ph_pas = (a.ph_maxi - a.ph_mini) / 10;
    return a;
}

QString verifie_modele_titrage(const modele_titrage& m)
{
    for (double x : {m.v_mini, m.v_maxi, m.v_pas, m.ph_mini, m.ph_maxi, m.ph_pas, m.V0, m.C0, m.Cb,
                     m.ph_initial})
        if (!fini(x))
            return QStringLiteral("valeur non numérique");
    const axes_titrage a = axes_effectifs(m);
    // A reversed window or step would never reach its end; a step far below the range would
    // draw a million ticks.
    if (a.v_maxi < a.v_mini || a.ph_maxi < a.ph_mini)
        return QStringLiteral("maxi doit être supérieur à mini");
    if (a.v_pas < 0 || a.ph_pas < 0)
        return QStringLiteral("le pas doit être positif");
    if ((a.v_maxi - a.v_mini) / a.v_pas > 1000 || (a.ph_maxi - a.ph_mini) / a.ph_pas > 1000)
        return QStringLiteral("pas trop petit (1000 graduations au plus)");
    if (m.resolution < 1 || m.resolution > 100000)
        return QStringLiteral("résolution entre 1 et 100000");
    if (m.V0 <= 0)
        return QStringLiteral("le volume initial doit être positif");
    if (m.C0 < 0 || m.Cb < 0)
        return QStringLiteral("les concentrations ne peuvent être négatives");
    if (m.activite)
        for (double g : m.gamma)
            if (!fini(g) || g <= 0)
                return QStringLiteral("les coefficients d'activité doivent être positifs");
    for (int i = 0; i < 3; ++i)
        if (m.pka_coche[static_cast<size_t>(i)] && !fini(m.pka[static_cast<size_t>(i)]))
            return QStringLiteral("pKa non numérique");
    return {};
}

std::array<double, 3> constantes_acidite(const modele_titrage& m)
{
    std::array<double, 3> K{1e-20, 1e-20, 1e-20};
    size_t n = 0;
    for (size_t i = 0; i < 3; ++i)
        if (m.pka_coche[i])
            K[n++] = std::pow(10.0, -m.pka[i]);
    if (m.activite) {
        K[0] *= m.gamma[0] / m.gamma[1];
        K[1] *= m.gamma[1] / m.gamma[2];
        K[2] *= m.gamma[2] / m.gamma[3];
    }
    return K;
}

double ph_equilibre(const modele_titrage& m, const std::array<double, 3>& K, double v_base,
                    double volume_total)
{
    double bas = 0, haut = 14;
    const double r_bas = residu(m, K, bas, v_base, volume_total);
    // The balance falls as the pH rises: with no root inside [0, 14] the pH lies beyond the
    // end it is nearer to (bisecting would walk to the far end instead).
    if (r_bas <= 0)
        return bas;
    if (residu(m, K, haut, v_base, volume_total) >= 0)
        return haut;
    double milieu = bas;
    while (haut - bas >= 1e-9) {
        milieu = (bas + haut) / 2;
        const double r = residu(m, K, milieu, v_base, volume_total);
        if ((r > 0) == (r_bas > 0))
            bas = milieu;
        else
            haut = milieu;
    }
    return milieu;
}

std::array<double, 4> especes(const modele_titrage& m, const std::array<double, 3>& K, double ph)
{
    const double h = puissance_dix_moins(ph);
    const double a = m.C0 / (K[0] * K[1] * K[2] / (h * h * h) + K[0] * K[1] / (h * h) + K[0] / h + 1);
    const double b = K[0] * a / h;
    const double c = K[1] * b / h;
    const double d = K[2] * c / h;
    return {a, b, c, d};
}

QString etiquette_ph(double v, double ph)
{
    return QStringLiteral("pH(") + nombre_en_texte(static_cast<long double>(v)) + QStringLiteral(")=")
           + format_fixe(5, 3, ph);
}

courbe_titrage calcule_courbe_titrage(const modele_titrage& m)
{
    courbe_titrage c;
    if (!verifie_modele_titrage(m).isEmpty())
        return c;
    const axes_titrage a = axes_effectifs(m);
    const std::array<double, 3> K = constantes_acidite(m);
    const double dv = (a.v_maxi - a.v_mini) / m.resolution;

    if (m.ph_initial_coche) {
        // The base volume at which the sample reaches its stated pH.
        for (long i = 0;; ++i) {
            const double v = i * dv;
            if (v >= 500)
                break;
            c.v_initial = v;
            if (ph_equilibre(m, K, v, m.V0 + v) >= m.ph_initial)
                break;
        }
    }
    const double decalage = m.reactif_basique ? c.v_initial : 0;
    c.points.reserve(static_cast<size_t>(m.resolution) + 1);
    double ph = 7, ph_precedent = 0, d1_precedent = 0, d2_precedent = 0;
    for (int i = 0; i <= m.resolution && ph > 0.1 && ph < 13.9; ++i) {
        const double v = a.v_mini + decalage + i * dv;
        const volumes vol = volumes_de(m, c.v_initial, v);
        ph = ph_equilibre(m, K, vol.base, vol.total);
        point_titrage p{};
        p.v = vol.affiche;
        p.ph = ph;
        p.dans_fenetre = ph >= a.ph_mini && ph <= a.ph_maxi;
        if (i == 0)
            c.etiquette_depart = etiquette_ph(p.v, ph);
        // Derivatives need two earlier points.
        if (i >= 1) {
            const double d1 = (ph - ph_precedent) / dv;
            if (i >= 2) {
                const double d2 = -(d1_precedent - d1) / dv;
                p.avec_derivee = true;
                p.d2 = d2;
                // An equivalence is where the curve is steepest: the slope had been growing
                // and now shrinks. (Shrinking alone also holds from the start to the first
                // buffer, which is no equivalence.)
                if (i >= 3 && d2_precedent * d1_precedent > 0 && d2 * d1_precedent < -1e-6 && v > 1.5) {
                    const equivalence e{c.points.back().v, ph_precedent};
                    const size_t n = c.equivalences.size();
                    if (n == 0 || (n < 3 && std::abs(e.ph - c.equivalences.back().ph) > 1))
                        c.equivalences.push_back(e);
                }
                d2_precedent = d2;
            }
            d1_precedent = d1;
        }
        if (m.C0 > 0) {
            p.avec_gran = true;
            p.gran = puissance_dix_moins(ph) / (m.V0 + v) * m.V0 * 20 / m.C0;
            p.avec_especes = true;
            const std::array<double, 4> e = especes(m, K, ph);
            for (size_t k = 0; k < 4; ++k)
                p.fractions[k] = e[k] / m.C0;
        }
        ph_precedent = ph;
        c.points.push_back(p);
    }
    return c;
}

double ph_au_volume(const modele_titrage& m, const courbe_titrage& c, double v)
{
    const std::array<double, 3> K = constantes_acidite(m);
    const double boucle = m.reactif_basique ? v + c.v_initial : v;
    const volumes vol = volumes_de(m, c.v_initial, boucle);
    return ph_equilibre(m, K, vol.base, vol.total);
}
