#include "chem/titrage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// A diprotic acid at the window's defaults, titrated by base from its own pH.
modele_titrage base_depuis_l_acide()
{
    modele_titrage m;
    m.reactif_basique = true;
    m.ph_initial_coche = false;
    return m;
}

double ph_a(const courbe_titrage& c, double v)
{
    for (const point_titrage& p : c.points)
        if (std::abs(p.v - v) < 1e-9)
            return p.ph;
    ADD_FAILURE() << "no point at " << v;
    return NAN;
}
} // namespace

TEST(titrage, chaque_point_verifie_le_bilan_des_charges)
{
    const modele_titrage m = base_depuis_l_acide();
    const courbe_titrage c = calcule_courbe_titrage(m);
    ASSERT_GT(c.points.size(), 500u);
    const auto K = constantes_acidite(m);
    // The closed form of the charge balance, solved for the volume: v = V0 (C0 n - h + Kw/h) / (Cb + h - Kw/h).
    for (const point_titrage& p : c.points) {
        const double h = std::pow(10.0, -p.ph), kw = 1e-14;
        const double k1 = K[0] / h, k2 = K[1] / h, k3 = K[2] / h;
        const double n = k1 * (k2 * (3 * k3 + 2) + 1) / (k1 * (k2 * (k3 + 1) + 1) + 1);
        const double v = m.V0 * (m.C0 * n - h + kw / h) / (m.Cb + h - kw / h);
        EXPECT_NEAR(v, p.v, 1e-5 * (1 + p.v)) << p.ph;
    }
}

TEST(titrage, acide_diprotique_par_la_base)
{
    const courbe_titrage c = calcule_courbe_titrage(base_depuis_l_acide());
    EXPECT_NEAR(c.points.front().ph, 3.175, 0.001);   // the pure acid
    EXPECT_EQ(c.etiquette_depart, QStringLiteral("pH(0)=3.175"));
    EXPECT_NEAR(ph_a(c, 8.35), 6.35, 0.01);            // half-way to the first equivalence
    EXPECT_NEAR(ph_a(c, 16.65), 8.35, 0.05);           // the first equivalence
    EXPECT_NEAR(ph_a(c, 25.0), 10.35, 0.01);
    // Equivalences at C0 V0 / Cb and twice that, within one volume step.
    ASSERT_EQ(c.equivalences.size(), 2u);
    EXPECT_NEAR(c.equivalences[0].v, 50.0 / 3, 0.05 + 1e-9);
    EXPECT_NEAR(c.equivalences[1].v, 100.0 / 3, 0.05 + 1e-9);
}

TEST(titrage, especes_et_courbes_annexes)
{
    modele_titrage m = base_depuis_l_acide();
    const auto K = constantes_acidite(m);
    const auto e = especes(m, K, 6.35);
    EXPECT_NEAR(e[0], e[1], 1e-12);
    const courbe_titrage c = calcule_courbe_titrage(m);
    for (const point_titrage& p : c.points)
        EXPECT_NEAR(p.fractions[0] + p.fractions[1] + p.fractions[2] + p.fractions[3], 1.0, 1e-12);
    EXPECT_FALSE(c.points[0].avec_derivee);
    EXPECT_FALSE(c.points[1].avec_derivee);
    EXPECT_TRUE(c.points[2].avec_derivee);
    // No sample: no species and no Gran curve (they divide by C0).
    m.C0 = 0;
    const courbe_titrage eau = calcule_courbe_titrage(m);
    ASSERT_FALSE(eau.points.empty());
    EXPECT_FALSE(eau.points[5].avec_especes);
    EXPECT_FALSE(eau.points[5].avec_gran);
}

TEST(titrage, reactif_acide_dans_un_volume_qui_grandit)
{
    // No acidity left: strong acid into water; 10 mL at 3 mol/L in 60 mL is 0.5 mol/L.
    modele_titrage m;
    m.pka_coche = {false, false, false};
    m.ph_initial_coche = false;
    const courbe_titrage c = calcule_courbe_titrage(m);
    EXPECT_NEAR(ph_a(c, 10.0), 0.30103, 1e-5);
    EXPECT_NEAR(ph_au_volume(m, c, 10.0), 0.30103, 1e-5);
    // With the defaults the sample first takes base up to pH 7.85; then 20 mL of acid go into
    // V0 + v_i + 20 mL, not V0 + v_i - 20.
    modele_titrage d;
    const courbe_titrage cd = calcule_courbe_titrage(d);
    EXPECT_NEAR(cd.v_initial, 16.25, 0.05 + 1e-9);
    const auto K = constantes_acidite(d);
    EXPECT_NEAR(ph_a(cd, 20.0), ph_equilibre(d, K, cd.v_initial - 20, d.V0 + cd.v_initial + 20), 1e-12);
}

TEST(titrage, base_forte_dans_l_eau_et_fenetre_decalee)
{
    modele_titrage m;
    m.pka_coche = {false, false, false};
    m.reactif_basique = true;
    const courbe_titrage c = calcule_courbe_titrage(m);
    // Water reaches 7.85 with the first drop; the axis then counts from there.
    EXPECT_GT(c.v_initial, 0);
    EXPECT_NEAR(c.points.front().v, 0, 1e-12);
    EXPECT_TRUE(c.equivalences.empty());
    // Past the ends of [0, 14] the solver stays at the nearer end.
    const auto K = constantes_acidite(m);
    m.C0 = 0;
    EXPECT_EQ(ph_equilibre(m, K, -500, 550), 0);
    EXPECT_EQ(ph_equilibre(m, K, 5000, 5050), 14);
}

TEST(titrage, valeurs_refusees)
{
    struct cas {
        const char* nom;
        void (*change)(modele_titrage&);
        bool accepte;
    };
    const cas tous[] = {
        {"defauts", [](modele_titrage&) {}, true},
        {"etendue nulle", [](modele_titrage& m) { m.v_maxi = m.v_mini; }, true},
        {"pas nul", [](modele_titrage& m) { m.v_pas = 0; }, true},
        {"pas negatif", [](modele_titrage& m) { m.v_pas = -1; }, false},
        {"mini au-dessus", [](modele_titrage& m) { m.ph_mini = 20; }, false},
        {"pas minuscule", [](modele_titrage& m) { m.ph_pas = 1e-6; }, false},
        {"resolution nulle", [](modele_titrage& m) { m.resolution = 0; }, false},
        {"resolution enorme", [](modele_titrage& m) { m.resolution = 200000; }, false},
        {"V0 nul", [](modele_titrage& m) { m.V0 = 0; }, false},
        {"gamma nul", [](modele_titrage& m) { m.activite = true; m.gamma[2] = 0; }, false},
        {"gamma nul sans activite", [](modele_titrage& m) { m.gamma[2] = 0; }, true},
    };
    for (const cas& c : tous) {
        modele_titrage m;
        c.change(m);
        EXPECT_EQ(verifie_modele_titrage(m).isEmpty(), c.accepte) << c.nom;
        if (!c.accepte) {
            EXPECT_TRUE(calcule_courbe_titrage(m).points.empty()) << c.nom;
        }
    }
    modele_titrage m;
    m.v_maxi = m.v_mini;
    EXPECT_EQ(axes_effectifs(m).v_maxi, 100);
    EXPECT_EQ(axes_effectifs(m).v_pas, 5);
}
