// Carbonate equilibria, saturation indices, scaling indices, hardness, ionic ratios, Durov
// coordinates, redox potential and the isotope columns of each analysis.
// Concatenations build each cell text in one allocation.
#define QT_USE_QSTRINGBUILDER
#include "chem/calcul_interne.h"
#include "chem/ions.h"
#include "base/nombre.h"

#include <cmath>
#include <numbers>

namespace {
const QChar k_tab = QLatin1Char('\t');

texte_nombre F(int w, int d, long double v) { return fixe(w, d, v); }

// "SI    |  10^SI"
void ecrit_si(sortie_ligne& s, int col, long double si)
{
    // A NaN or infinite index empties the cell, so an undefined logarithm never shows as text. An
    // index of 0.5 is written with 3.16 beside it, since 10^0.5 = 3.162.
    if (std::isfinite(si))
        s.ecrit(col, F(5, 2, si) % QStringLiteral("    |  ") % F(5, 2, puissance_dix(si)));
    else
        s.vide(col);
}

void ecrit_nombre(sortie_ligne& s, int col, int w, int d, long double v)
{
    if (std::isfinite(v))
        s.ecrit_fixe(col, w, d, v);
    else
        s.vide(col);
}

// Tests run upwards, so each one needs just its upper bound, and a value on a bound falls in the
// next class: 7 is "Légèrement corrosive", 7.5 "Fortement corrosive". A NaN would fail every test
// and reach the last text, so the caller checks for finite values first.
QString classe_ryznar(long double ri)
{
    if (ri < 4)
        return QStringLiteral("hors cadre");
    if (ri < 5)
        return QStringLiteral("Très incrustante");
    if (ri < 6)
        return QStringLiteral("Faiblement incrustante");
    if (ri < 7)
        return QStringLiteral("Equilibre");
    if (ri < 7.5L)
        return QStringLiteral("Légèrement corrosive");
    if (ri < 9)
        return QStringLiteral("Fortement corrosive");
    return QStringLiteral("Très fortement corrosive");
}

// The numbers joined by " | ", written into the row's cell.
void ecrit_joint(sortie_ligne& s, int col, std::initializer_list<long double> valeurs)
{
    if (col < 0)
        return;
    // The start is noted before room is reserved for the worst case, a full number plus a
    // three-character separator per value; termine then receives the real end of the text.
    const qsizetype debut = s.textes.size();
    QChar* o = s.place(static_cast<qsizetype>(valeurs.size()) * (texte_nombre::capacite + 3));
    const QChar* const depart = o;
    for (long double v : valeurs) {
        // An empty first number leaves no separator, as joining texts did.
        if (o != depart) {
            *o++ = QLatin1Char(' ');
            *o++ = QLatin1Char('|');
            *o++ = QLatin1Char(' ');
        }
        o = ecrit_fixe(4, 3, v, o);
    }
    s.termine(col, debut, o);
}
} // namespace

// Besides writing cells, this leaves the carbonate results (dix_w, W, v, CT, a0 to a2 and the
// carbonates flag) in x. ecrit_isotopes_redox reads them, so this must run first on the same row.
void ecrit_indices(sortie_ligne& s, contexte_ligne& x, const colonnes_calcul& c, const ions_nommes& n)
{
    const long double a_ca = x.ion(n.Ca).activite, a_mg = x.ion(n.Mg).activite;
    const long double a_hco3 = x.ion(n.HCO3).activite, a_so4 = x.ion(n.SO4).activite;
    const long double la_ca = x.log_activite(n.Ca), la_hco3 = x.log_activite(n.HCO3);
    // U is the log of the carbonate activity, from the second dissociation: log HCO3 + log K2 +
    // pH. With -2.5, -10.3 and 8 it is -4.8. The 0 is a filler: each use below sits behind a test
    // that bicarbonate is positive.
    const long double U = a_hco3 > 0 ? la_hco3 + x.lK2 + x.pH : 0;

    if (a_mg > 0 && a_hco3 > 0 && a_ca > 0) {
        // Dolomite holds two carbonates per formula, so U counts twice. The index therefore moves
        // by 2 for each pH unit, which is why the equilibrium pH below subtracts si / 2: an index
        // of 1 puts it 0.5 under the measured pH.
        const long double si = la_ca + x.log_activite(n.Mg) + 2 * U - x.lKd;
        ecrit_si(s, c.IsDolomite, si);
        ecrit_nombre(s, c.pHs_dolomite, 5, 2, x.pH - si / 2);
    } else {
        s.vide(c.IsDolomite);
        s.vide(c.pHs_dolomite);
    }

    if (a_ca > 0 && a_hco3 > 0) {
        const long double si = la_ca + U - x.lKc;
        // U rises one for one with pH, so subtracting the index gives the pH at which calcite
        // would be exactly at equilibrium.
        const long double phs = x.pH - si;
        ecrit_si(s, c.IsCalcite, si);
        ecrit_nombre(s, c.pHs_calcite, 5, 2, phs);
        if (c.Ryznar >= 0) {
            // With pH 7.5 and an index of 0.3, phs is 7.2, ri is 6.9 ("Equilibre") and li is 0.3
            // ("eau incrustante"). li is the calcite index again, so its sign alone picks the last
            // text.
            const long double ri = 2 * phs - x.pH, li = x.pH - phs;
            if (finis({ri, li}))
                s.ecrit(c.Ryznar, F(5, 2, ri) + QStringLiteral("  ") + k_tab + classe_ryznar(ri) + QStringLiteral("  ")
                                   + k_tab + F(5, 2, li) + QStringLiteral("  ") + k_tab
                                   + (li >= 0 ? QStringLiteral("eau incrustante") : QStringLiteral("eau agressive")));
            else
                s.vide(c.Ryznar);
        }
        // Calcite and aragonite share the same ion product; just the solubility constant changes,
        // so the two indices differ by lKc - lKr.
        const long double si_ar = la_ca + U - x.lKr;
        ecrit_si(s, c.IsAragonite, si_ar);
        ecrit_nombre(s, c.pHs_aragonite, 5, 2, x.pH - si_ar);
        if (a_so4 > 0) {
            const long double la_so4 = x.log_activite(n.SO4);
            ecrit_si(s, c.IsGypse, la_ca + la_so4 - x.lKg);
            ecrit_si(s, c.IsAnhydrite, la_ca + la_so4 - x.lKa);
        } else {
            s.vide(c.IsGypse);
            s.vide(c.IsAnhydrite);
        }
    } else {
        s.vide(c.IsCalcite);
        s.vide(c.pHs_calcite);
        s.vide(c.IsAragonite);
        s.vide(c.pHs_aragonite);
    }

    // Emptied up front because the branch below writes this cell only for a finite result and has
    // no clearing path of its own.
    s.vide(c.H2CO3_eq);
    // Reset before the bicarbonate test, so a row without bicarbonate is reported as having no
    // carbonate system.
    x.carbonates = false;
    if (a_hco3 > 0) {
        // W is the log of the H2CO3 activity, from the first dissociation. With log HCO3 = -2.5,
        // pH 7 and log K1 = -6.4 it is -3.1. Its power of ten is in mol/L, hence the factor 1000
        // for mmol/L.
        const long double W = la_hco3 - x.pH - x.lK1;
        x.dix_w = puissance_dix(W);
        if (c.H2CO3_eq >= 0) {
            const long double m = x.dix_w * 1000;
            if (finis({m}))
                s.ecrit(c.H2CO3_eq, F(5, 3, m) + QStringLiteral("    | ") + F(5, 2, n.masse[static_cast<size_t>(n.H2CO3)] * m));
        }
        // Henry's law in logs: dividing the dissolved acid by K0. With W = -3.1 and log K0 = -1.4
        // the log pressure is -1.7, about 0.02.
        const long double pco2 = puissance_dix(W - x.lK0);
        if (c.pCO2_eq >= 0) {
            if (finis({pco2, log10_sur(pco2)}))
                s.ecrit(c.pCO2_eq, F(6, 5, pco2) + QStringLiteral(" | ") + F(5, 2, log10_sur(pco2)));
            else
                s.vide(c.pCO2_eq);
        }
        const long double cc = puissance_dix(U) * 1000;
        const long double v = n.masse[static_cast<size_t>(n.CO3)] * cc;
        if (c.CO3calc >= 0) {
            if (finis({cc, v}))
                s.ecrit(c.CO3calc, F(6, 5, cc) + QStringLiteral("    | ") + F(5, 3, v));
            else
                s.vide(c.CO3calc);
        }
        const long double K0 = x.K0, K1 = x.K1, K2 = x.K2;
        const long double h = x.dix_moins_ph;
        // Shares of total carbon held as CO2, HCO3 and CO3 at this pH; they add up to 1. When h
        // equals K1 and K2 is far smaller, a0 and a1 are both close to 0.5 and a2 is close to 0.
        const long double a0 = 1 / (1 + K1 / h + K1 * K2 / (h * h));
        const long double a1 = 1 / (h / K1 + 1 + K2 / h);
        const long double a2 = 1 / (h * h / (K1 * K2) + h / K2 + 1);
        const long double m_hco3 = x.ion(n.HCO3).mmol;
        // An alkalinity of 0 counts as not given, and the measured bicarbonate stands in for it.
        long double tac = x.tac;
        if (tac == 0)
            tac = m_hco3;
        s.ecrit(c._TAC, F(9, 8, tac) + QStringLiteral(" | ") + F(9, 8, m_hco3));
        // Alkalinity is CT * (a1 + 2 * a2), as each carbonate ion counts twice; this solves it for
        // CT. An alkalinity of 4.5 with a1 = 0.9 and a2 = 0 gives 5 mmol/L.
        const long double CT = quotient(tac, 2 * a2 + a1);
        // Total carbon summed from the analysed species, printed beside CT so that the two can be
        // compared.
        const long double analyse = m_hco3 + x.ion(n.CO3).mmol + x.ion(n.CO2).mmol;
        // One test serves CMTD, the three species and the pressure, so a single non-finite share
        // empties all these cells together.
        const bool ok = finis({CT, a0, a1, a2});
        if (c.CMTD >= 0) {
            if (ok)
                s.ecrit(c.CMTD, F(9, 8, CT) + QStringLiteral(" | ") + F(9, 8, analyse) + QStringLiteral(" | k0=")
                                   + F(5, 3, x.lK0) + QStringLiteral("  k1=") + F(5, 3, x.lK1)
                                   + QStringLiteral("  k2=") + F(5, 3, x.lK2) + QStringLiteral(" T=") + F(5, 2, x.T));
            else
                s.vide(c.CMTD);
        }
        auto espece = [&](int col, long double a) {
            if (col < 0)
                return;
            if (ok)
                s.ecrit(col, F(6, 5, a * CT) + QStringLiteral(" | ") + F(5, 3, a));
            else
                s.vide(col);
        };
        espece(c._H2CO3, a0);
        espece(c._HCO3, a1);
        espece(c._CO3, a2);
        if (c._pCO2 >= 0) {
            // a0 * CT is in mmol/L, so 1000 brings it to mol/L before Henry's constant turns it
            // into a pressure.
            const long double p = a0 * CT / K0 / 1000;
            // A negative alkalinity gives a negative pressure, whose log does not exist.
            if (ok && finis({p, log10_sur(p)}))
                s.ecrit(c._pCO2, F(6, 5, p) + QStringLiteral(" | ") + F(5, 2, log10_sur(p)));
            else
                s.vide(c._pCO2);
        }
        // The flag vouches for W and v alone. CT can still be zero, negative or NaN, and the
        // isotope code tests it separately.
        x.carbonates = finis({W, v});
        x.W = W;
        x.v = v;
        x.CT = CT;
        x.a0 = a0;
        x.a1 = a1;
        x.a2 = a2;
    } else {
        s.vide(c.pCO2_eq);
    }

    auto m = [&x](int i) { return x.ion(i).mmol; };
    auto e = [&x](int i) { return x.ion(i).meq; };
    // Hardness in French degrees, 10 per mmol/L of Ca plus Mg: 2 and 0.5 mmol/L give 25.
    const long double durete = 10 * (m(n.Ca) + m(n.Mg));
    if (durete > 0)
        s.ecrit_fixe(c.durete, 3, 0, durete);
    else
        s.vide(c.durete);

    // The ratio is computed before the call, even when its condition is false. A zero divisor then
    // yields an infinity or NaN in floating point, and the tests here turn that into an empty
    // cell.
    auto rapport = [&](int col, bool condition, int w, int d, long double v) {
        if (col < 0)
            return;
        if (condition && std::isfinite(v))
            s.ecrit_fixe(col, w, d, v);
        else
            s.vide(col);
    };
    // Share of chloride not balanced by Na and K: with Cl 10, Na 6 and K 1 meq/L it is 1 - 0.7 =
    // 0.3. It goes negative when the alkalis exceed chloride.
    rapport(c.IEB, m(n.Cl) > 0, 4, 3, 1 - (e(n.Na) + e(n.K)) / e(n.Cl));
    rapport(c.Cl_ClHCO3, m(n.Cl) > 0, 5, 4, e(n.Cl) / (e(n.HCO3) + e(n.Cl)));
    rapport(c.NaK_NaKCa, m(n.Ca) > 0, 5, 4, (e(n.Na) + e(n.K)) / (e(n.Ca) + e(n.Na) + e(n.K)));
    rapport(c.Mg_Ca, m(n.Ca) > 0 && m(n.Mg) > 0, 4, 3, m(n.Mg) / m(n.Ca));
    // Given per thousand, since strontium is usually a small fraction of calcium.
    rapport(c.Sr_Ca, m(n.Ca) > 0 && m(n.Sr) > 0, 4, 2, m(n.Sr) / m(n.Ca) * 1000);
    rapport(c.Ca_Mg, m(n.Mg) > 0 && m(n.Ca) > 0, 4, 3, m(n.Ca) / m(n.Mg));
    rapport(c.Na_K, m(n.K) > 0 && m(n.Na) > 0, 4, 3, m(n.Na) / m(n.K));
    rapport(c.Cl_Na, m(n.Na) > 0 && m(n.Cl) > 0, 4, 3, m(n.Cl) / m(n.Na));
    const long double nak = e(n.Na) + e(n.K), camg = e(n.Ca) + e(n.Mg);
    rapport(c.NaK, nak > 0, 4, 3, nak);
    rapport(c.CaMg, camg > 0, 4, 3, camg);
    // "difference as a percentage of the sum | difference", when the sum is positive.
    auto ecart = [&s](int col, long double somme, long double difference) {
        // With sums of 6 and 4 meq/L, the total is 10 and the difference 2, so the cell shows 20
        // percent and then 2. The sign tells which group dominates.
        if (somme > 0)
            s.ecrit(col, F(4, 3, difference / somme * 100) + QStringLiteral(" | ") + F(4, 3, difference));
        else
            s.vide(col);
    };
    const long double S = camg + nak, D = camg - nak;
    ecart(c.CaMg_NaK, S, D);
    // Half of Mg is subtracted, so pure Ca plots at 100, pure Mg at 50 and pure Na + K at 0.
    rapport(c.Durov_Y, S > 0, 4, 3, (1 - (0.5L * e(n.Mg) + e(n.Na) + e(n.K)) / S) * 100);
    const long double carb = e(n.CO3) + e(n.HCO3), clso4 = e(n.Cl) + e(n.SO4);
    const long double Sa = carb + clso4, Da = carb - clso4;
    ecart(c.HCO3CO3_ClSO4, Sa, Da);
    // The same scheme for anions: pure carbonate species plot at 100, pure Cl at 50 and pure SO4
    // at 0.
    rapport(c.Durov_X, Sa > 0, 4, 3, (1 - (0.5L * e(n.Cl) + e(n.SO4)) / Sa) * 100);
    rapport(c.Br_Cl, m(n.Cl) > 0 && m(n.Br) > 0, 4, 5,
            n.masse[static_cast<size_t>(n.Br)] * m(n.Br) / (m(n.Cl) * n.masse[static_cast<size_t>(n.Cl)]));
    // A negative residue is a meaningful result, so the condition is simply true and only a
    // non-finite value empties the cell.
    rapport(c.ActRes_Ca, true, 4, 5, e(n.HCO3) + e(n.CO3) - e(n.Ca));
    rapport(c.ActRes_CaMg, true, 4, 5, e(n.HCO3) + e(n.CO3) - e(n.Ca) - e(n.Mg));
}

// Needs ecrit_indices to have filled x for this row. The redox and tritium blocks do not use the
// carbonate results; the carbon blocks do.
void ecrit_isotopes_redox(sortie_ligne& s, const contexte_ligne& x, const colonnes_calcul& c,
                          const ions_nommes& n, const reglages_passe& rp)
{
    if (c.eH >= 0) {
        const QStringView champ = x.eh;
        if (!champ.isEmpty()) {
            // The potential is in mV, hence the division by 1000, and pe = E * F / (ln 10 * R * T)
            // with T in kelvin. At 298.15 K one pe unit is about 59.2 mV, so 592 mV gives about
            // 10.
            const long double pe =
                x.eh_valeur / 1000 * 96485.30929L / (std::numbers::ln10_v<long double> * 8.3145107L * x.T_K);
            if (std::isfinite(pe))
                s.ecrit(c.eH, champ + QStringLiteral(" | ") + F(5, 5, pe));
            else
                s.ecrit(c.eH, champ);
        }
    }

    const long double e_hco3 = x.ion(n.HCO3).meq;
    // Without dissolved bicarbonate there is no carbonate system: these columns are undefined.
    if (!x.carbonates) {
        s.vide(c.C14calc);
        s.vide(c.C13calc);
    } else {
        // Dissolved carbon in mg/L: H2CO3 from mol/L, bicarbonate from meq/L (equal to mmol/L at
        // charge 1), and carbonate from mg/L by the mass ratio 12/60.
        const long double C = x.dix_w * 12 * 1000 + e_hco3 * 12 + x.v * 12 / 60;
        // 3 g is 3000 mg, so 60 mg/L of carbon needs 50 L.
        const long double L = C != 0 ? 3000 / C : 0;
        const long double L1 = e_hco3 != 0 ? 3000 / (e_hco3 * 12) : 0;
        const long double g = x.ion(n.SO4).meq * L1 / 1000 * 208.3L;
        if (finis({L, L1, g}))
            s.ecrit(c.C14calc,
                  F(5, 1, L) + QStringLiteral(" L d eau pour 3g de C ( HCO3 seul => ") + F(5, 1, L1)
                      + QStringLiteral(" L ) BaSO4 <= ") + F(5, 1, g) + QStringLiteral("g BaCl2"));
        else
            s.vide(c.C14calc);
        // 1 mmol of carbon weighs 12 mg, so 60 mg/L needs 0.2 L, shown as 200 mL.
        const long double mL = C != 0 ? 12 / C * 1000 : 0;
        const long double mL1 = e_hco3 != 0 ? 12 / (e_hco3 * 12) * 1000 : 0;
        if (finis({mL, mL1}))
            s.ecrit(c.C13calc,
                  F(4, 0, mL) + QStringLiteral(" mL d eau pour 1 mmole de C ( HCO3 seul => ") + F(4, 0, mL1)
                      + QStringLiteral(" mL )"));
        else
            s.vide(c.C13calc);
    }

    if (c.age3H >= 0) {
        const long double ct = x.h3;
        if (ct != 0) {
            // Half-life over ln 2 is the mean life, the scale of both age models.
            const long double k = rp.demi_vie_3h / std::numbers::ln2_v<long double>;
            const long double rapport = rp.c0_3h / ct;
            // Pure decay without mixing: when the initial content is twice the measured one, the
            // age is exactly one half-life. A ratio of 0 or less has no logarithm and becomes NaN,
            // which empties the cell.
            const long double piston = rapport > 0 ? k * std::log(rapport) : NAN;
            // Well-mixed reservoir: the same ratio of 2 gives one mean life, about 1.44
            // half-lives, so it exceeds the piston age.
            const long double expo = k * (rp.c0_3h - ct) / ct;
            if (finis({piston, expo}))
                s.ecrit(c.age3H, F(5, 1, piston) + QStringLiteral(" ") + k_tab + QStringLiteral(" ") + F(5, 1, expo));
            else
                s.vide(c.age3H);
        }
    }

    if (c.C13Ouvert < 0)
        return;
    // Written as a negated "CT > 0" so that a NaN total also stops here, before it reaches the
    // balances.
    if (!(x.carbonates && x.CT > 0)) {
        if (!x.carbonates) {
            s.vide(c.C13Ouvert);
            s.vide(c.C13Ferme);
            s.vide(c.C13gazOuvert);
            s.vide(c.C13gazFerme);
        }
        return;
    }
    const long double T_K = x.T_K;
    // Temperature fits in per mil, with T in kelvin. e1 has the opposite sign convention to e0, so
    // the balances subtract it: at 298.15 K e0 is about -1.06 and e1 about -7.94. e3 is printed
    // but enters no balance.
    const long double e0 = -373 / T_K + 0.19L;
    const long double e1 = -9552 / T_K + 24.1L;
    const long double e2a = 9037 / T_K - 22.73L;
    const long double e2 = e2a + (-2988000 / (T_K * T_K) + 7666.3L / T_K - 2.4612L);
    const long double e3 = -4232 / T_K + 15.1L;
    const long double a0 = x.a0, a1 = x.a1, a2 = x.a2, CT = x.CT;
    const long double c0 = CT * a0, c1 = CT * a1, c2 = CT * a2;
    const long double delta = x.c13;
    const long double ds = -21, dc = 0;
    // The shares add up to 1, so ds enters in full and the enrichments as a weighted mean.
    const long double d_o = (e0 + ds) * a0 + (-e1 + ds) * a1 + (e2 + ds) * a2;
    // The reverse path: the measured value minus the mean enrichment gives back the gas.
    const long double d_go = delta - (e0 * a0 - e1 * a1 + e2a * a2);
    ecrit_joint(s, c.C13Ouvert, {d_o, d_go, e0, e1, e2a, e2, e3});
    // Half of HCO3 and CO3 takes its carbon from the ds side with all of the CO2, the other half
    // from the dc side. The two weights add up to 1.
    const long double d_f = (0.5L * a1 + a0 + 0.5L * a2) * (ds + e0) + (0.5L * a1 + 0.5L * a2) * (dc + e2);
    // Solves the same balance for the gas from the measured value, with amounts in place of
    // shares; e0 comes off last because the balance yields ds + e0.
    const long double d_gf = quotient(delta * CT - (0.5L * c1 + 0.5L * c2) * (dc + e2), 0.5L * c1 + c0 + 0.5L * c2) - e0;
    if (c.C13Ferme >= 0) {
        if (finis({d_f, d_gf}))
            ecrit_joint(s, c.C13Ferme, {d_f, d_gf, c0, c1, c2, CT});
        else
            s.vide(c.C13Ferme);
    }
    ecrit_nombre(s, c.C13gazOuvert, 4, 3, d_go);
    ecrit_nombre(s, c.C13gazFerme, 4, 3, d_gf);
}
