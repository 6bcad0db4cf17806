// Quality-control columns of each analysis: ionic balance, TDS and dry residue, cation and
// anion sums, calculated conductivity against the measured one, what to re-measure, the HCO3
// or Ca that would close the balance, and the ionic strength.
// Concatenations build each cell text in one allocation.
#define QT_USE_QSTRINGBUILDER
#include "chem/calcul_interne.h"
#include "chem/ions.h"
#include "base/nombre.h"

#include <cmath>

namespace {
// "+5%" for values above -0.5 (so anything rounding to 0 shows "+0%"), "-5%" below: the
// percentage rounded to an integer, halves to even, without padding.
QString pourcentage_signe(long double v)
{
    if (v > -0.5L)
        return QLatin1Char('+') + fixe(18, -1, std::fabs(v)) + QLatin1Char('%');
    return fixe(18, -1, v) + QLatin1Char('%');
}
} // namespace

void ecrit_balance(sortie_ligne& s, contexte_ligne& x, const colonnes_calcul& c, const ions_nommes& n,
                   const reglages_passe&)
{
    const long double somme = x.cations + x.anions;
    if (somme == 0)
        return;
    x.bal = (x.cations - x.anions) / somme * 100;
    x.bal_calculee = true;
    s.bal_calculee = true;
    s.bal = x.bal;
    s.ecrit(c.Balance, x.bal > -0.5L ? pourcentage_signe(x.bal) : QStringLiteral(" ") + pourcentage_signe(x.bal));
    if (c.TDS >= 0)
        s.ecrit(c.TDS, fixe(5, 0, x.tds) + QStringLiteral("      ") + QStringLiteral("| ")
                           + fixe(4, 0, x.tds - 31 * x.ion(n.HCO3).meq));
    s.ecrit(c.cations, fixe(5, 5, x.cations));
    s.ecrit(c.anions, fixe(5, 5, x.anions));
}

void ecrit_conductivite(sortie_ligne& s, contexte_ligne& x, const colonnes_calcul& c,
                        const ions_nommes& n, const reglages_passe& rp)
{
    if (c.cCALC < 0) {
        x.cCALC = x.cond25;
        return;
    }
    const long double Tc = rp.temperature_defaut == 0 ? 25 : rp.temperature_defaut;
    // Above about 68.5 °C the 2.3 %/°C term reaches zero: no conductivity can be derived.
    const long double terme = (25 - Tc) * 0.023L + 1;
    x.cCALC = terme > 0 ? x.cond25 / terme : NAN;
    if (x.cCALC > 40000)
        x.cCALC = (x.cCALC - 40000) / 1.5L + 40000;
    const int d = x.cCALC >= 10 ? 0 : (x.cCALC >= 1 ? 1 : 3);
    if (!std::isfinite(x.cCALC)) {
        s.vide(c.cCALC);
        if (x.c_mesuree) {
            s.vide(c.cC);
            s.vide(c.refaire);
        }
        return;
    }
    if (!x.c_mesuree) {
        if (x.cCALC > 0)
            s.ecrit(c.cCALC, fixe(5, d, x.cCALC));
        else
            s.vide(c.cCALC);
        return;
    }
    const long double somme = x.cCALC + x.c;
    const long double ecart = somme == 0 ? 100 : (x.cCALC - x.c) * 100 / somme;
    s.ecrit(c.cCALC, fixe(5, d, x.cCALC));
    s.ecrit(c.cC, pourcentage_signe(ecart));
    s.cc_calcule = true;
    s.cc = ecart;
    if (c.refaire < 0)
        return;
    QString texte;
    if (std::fabs(x.bal) > 7)
        texte = x.bal * ecart > 0 ? QStringLiteral("+ cations") : QStringLiteral("- anions");
    else if (std::fabs(ecart) >= 10)
        texte = QStringLiteral("tout +et-");
    else
        texte = x.bal * ecart > 0 ? QStringLiteral("+") : QStringLiteral("-");
    auto e = [&x](int i) { return x.ion(i).meq; };
    if (e(n.Cl) < e(n.NO2))
        texte.prepend(QStringLiteral("? NO2 <=> Cl "));
    if (e(n.SO4) < e(n.PO4))
        texte.prepend(QStringLiteral("? PO4 <=> SO4 "));
    if (e(n.NO3) < e(n.Br))
        texte.prepend(QStringLiteral("? Br <=> NO3"));
    if (e(n.NO3) * n.masse[static_cast<size_t>(n.NO3)] > 50)
        texte.prepend(QStringLiteral("? (H)NO3 >50"));
    if (e(n.Na) < e(n.K))
        texte.prepend(QStringLiteral("? Na <=> K "));
    if (e(n.Ca) < e(n.F))
        texte.prepend(QStringLiteral("? F et Ca  "));
    s.ecrit(c.refaire, texte);
}

void ecrit_fermeture_balance(sortie_ligne& s, const contexte_ligne& x, const colonnes_calcul& c,
                             const ions_nommes& n)
{
    const long double M_hco3 = n.masse[static_cast<size_t>(n.HCO3)];
    const long double M_ca = n.masse[static_cast<size_t>(n.Ca)];
    const long double e_hco3 = x.ion(n.HCO3).meq, e_ca = x.ion(n.Ca).meq;
    if (c.bal_hco3 >= 0) {
        const long double besoin = (e_hco3 + x.cations - x.anions) * M_hco3;
        s.ecrit(c.bal_hco3, fixe(5, 0, besoin) + QStringLiteral(" |") + fixe(4, 1, e_hco3 * M_hco3));
    }
    if (c.bal_ca < 0)
        return;
    const long double manque = e_ca + x.anions - x.cations;
    const long double g = manque * M_ca / 2;
    const long double f1 = e_ca != 0 ? manque / e_ca : 0;
    QString tf1 = f1 < 0.1L || f1 > 10 ? QStringLiteral("-") : fixe(2, 1, f1).texte();
    if (tf1 == QStringLiteral("1,0"))
        tf1 = QStringLiteral("1");
    // The conductivity factor needs a measured conductivity; without one it is not defined.
    long double f2 = 0;
    if (e_ca != 0 && x.c_mesuree) {
        const long double gamma_ca = x.ion(n.Ca).gamma;
        f2 = (x.c - x.cCALC) * 20.04L / 56 / (e_ca * 20.04L) / gamma_ca + 1;
    }
    const QString u = !(f2 >= 0.1L && f2 <= 10) ? QStringLiteral("-  | ") : fixe(2, 1, f2) + QStringLiteral("  |  ");
    s.ecrit(c.bal_ca, QStringLiteral("   ") + tf1 + QStringLiteral("  |  ") + u + fixe(5, 2, g));
}

void ecrit_force_ionique(sortie_ligne& s, const contexte_ligne& x, const colonnes_calcul& c)
{
    if (c.FI < 0)
        return;
    // Without a calculated conductivity only the estimate is left empty: I itself still stands.
    const long double estime = x.cCALC * 0.016230838593327322L;
    if (std::isfinite(x.I))
        s.ecrit(c.FI, fixe(5, 5, x.I * 1000) + QStringLiteral("  |  ") + fixe(5, 5, estime));
    else
        s.vide(c.FI);
}

void etiquettes_resume(bilan_calcul& b, int nb)
{
    if (nb <= 0)
        return;
    auto entier = [](long double v) { return format_nombre(QStringLiteral("0"), v); };
    // With no value at all the range is not defined (the totals keep their start values).
    auto etendue = [&entier](long double mini, long double maxi) -> QString {
        return QStringLiteral(" étendue = ") % (maxi >= mini ? entier(maxi - mini) : QString()) % QStringLiteral(" % ");
    };
    b.etiquette_bal = QStringLiteral(" Bal% = ") % entier(b.somme_bal / nb) % QStringLiteral(" % ");
    b.etiquette_cc = QStringLiteral("  cC% = ") % entier(b.somme_cc / nb) % QStringLiteral(" % ");
    b.etendue_bal = etendue(b.min_bal, b.max_bal);
    b.etendue_cc = etendue(b.min_cc, b.max_cc);
}
