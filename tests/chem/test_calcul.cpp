// The calculation pass checked against values worked out by hand from the model's formulas.
#include "app/dialogue.h"
#include "app/parametres.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "base/nombre.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

class passe_calcul : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixe_separateur_decimal(QLatin1Char('.'));
        initialise_table_ions();
        lignes_integrees(k);
        lignes_de_secours(k);
        calcul_tous_les_KT(k, 25);
        init_tableau_standard(t, {});
        o.constantes = &k;
        installe_afficheur_information([this](const QString& s) { notices.append(s); });
    }
    void TearDown() override
    {
        installe_afficheur_information({});
        fixe_separateur_decimal(QChar());
        initialise_table_ions();
    }
    void lignes(int n)
    {
        t.fixe_RowCount(n + 1);
        t.nb_analyses = n;
    }
    int col(const char* nom) const { return cherche_colonne(t, QString::fromUtf8(nom)); }
    void pose(const char* nom, int r, const char* v) { t.fixe_cellule(col(nom), r, QString::fromUtf8(v)); }
    QString cellule(const char* nom, int r = 1) const { return t.cellule(col(nom), r); }
    // Field n (1-based) of a "|"-separated result cell, as a number.
    long double champ(const char* nom, int n, int r = 1) const
    {
        return valeur_nombre(champ_cellule(cellule(nom, r), n));
    }
    // A Ca(HCO3)2 water: 1 mmol/L Ca, 2 mmol/L HCO3, pH 7, 25 °C.
    void eau_bicarbonatee(int r = 1)
    {
        pose("Ca", r, "40.08");
        pose("HCO3", r, "122.0342");
        pose("pH", r, "7");
        pose("T°C", r, "25");
    }
    bool sans_inf_ni_nan(int r = 1) const
    {
        for (int c = 0; c < t.ColCount(); ++c) {
            const QString s = t.cellule(c, r).toLower();
            if (s.contains(QLatin1String("inf")) || s.contains(QLatin1String("nan")))
                return false;
        }
        return true;
    }

    table_constantes k;
    grille_texte t;
    options_calcul o;
    QStringList notices;
};

TEST(puissance, valeurs_des_bases_du_calcul)
{
    struct cas {
        long double base, exposant, attendu;
    };
    const cas table[] = {
        {10, 2, 100}, {10, -7, 1e-7L}, {0.5L, 2, 0.25L}, {1, 5, 1}, {2, 0, 1}, {0, 3, 0},
        {80.3L * 298.15L, -1.5L, std::pow(80.3L * 298.15L, -1.5L)},
    };
    for (const cas& c : table)
        EXPECT_NEAR(static_cast<double>(puissance(c.base, c.exposant)), static_cast<double>(c.attendu),
                    1e-12 * std::fabs(static_cast<double>(c.attendu)))
            << static_cast<double>(c.base) << "^" << static_cast<double>(c.exposant);
    EXPECT_TRUE(std::isinf(puissance(10, 6000)));
    EXPECT_TRUE(std::isnan(puissance(-2, 0.5L)));
    EXPECT_TRUE(std::isnan(puissance(0, -1)));
}

TEST(coef_activite, constantes_a_25_degres)
{
    long double A = 0, B = 0;
    constantes_debye_huckel(298.15L, A, B);
    EXPECT_NEAR(static_cast<double>(A), 0.491299, 1e-6);
    EXPECT_NEAR(static_cast<double>(B), 0.325082, 1e-6);
}

// I = 0.003 mol/L; gamma of Ca and HCO3 worked out from the five formulas.
TEST_F(passe_calcul, force_ionique_et_coefficients_sous_chaque_approximation)
{
    struct cas {
        int approximation;
        double gamma_ca, gamma_hco3;
    };
    const cas table[] = {
        {wateq_debye_huckel, 0.797363, 0.945041}, {debye_huckel_simple, 0.780480, 0.939919},
        {debye_huckel, 0.796455, 0.945041},       {guntelberg, 0.790590, 0.942948},
        {davies, 0.793816, 0.943909},
    };
    lignes(1);
    o.mode_balance = k_sans_h;
    for (const cas& c : table) {
        eau_bicarbonatee();
        o.approximation = c.approximation;
        calcul_general(t, o);
        EXPECT_NEAR(static_cast<double>(champ("FI", 1)), 3.0, 1e-5);
        EXPECT_NEAR(static_cast<double>(champ("Ca", 2)), 2.0, 1e-5);
        EXPECT_NEAR(static_cast<double>(champ("Ca", 3)), c.gamma_ca, 1.5e-5) << c.approximation;
        EXPECT_NEAR(static_cast<double>(champ("HCO3", 3)), c.gamma_hco3, 1.5e-5) << c.approximation;
        EXPECT_NEAR(static_cast<double>(champ("Ca", 4)), c.gamma_ca, 1.5e-5);
    }
}

// Ions whose coefficient reads the same terms share it; the others keep their own: Na and K
// (charge 1, sizes 4 and 3.5) differ where the size counts, Ca and Mg (b 0.165 and 0.20) where
// b counts, and NO3 and NO2 (same size, no b) never do.
TEST_F(passe_calcul, coefficients_partages_selon_l_approximation)
{
    struct cas {
        int approximation;
        bool na_k_egaux, ca_mg_egaux;
    };
    const cas table[] = {
        {wateq_debye_huckel, false, false}, {debye_huckel_simple, true, true}, {debye_huckel, false, false},
        {guntelberg, true, true},           {davies, true, true},
    };
    lignes(1);
    for (const cas& c : table) {
        eau_bicarbonatee();
        for (const char* ion : {"Mg", "Na", "K", "NO3", "NO2", "Cl", "SO4"})
            pose(ion, 1, "12.5");
        pose("T°C", 1, "12");
        o.approximation = c.approximation;
        calcul_general(t, o);
        EXPECT_EQ(champ("Na", 3) == champ("K", 3), c.na_k_egaux) << c.approximation;
        EXPECT_EQ(champ("Ca", 3) == champ("Mg", 3), c.ca_mg_egaux) << c.approximation;
        EXPECT_EQ(champ_cellule(cellule("NO3"), 3), champ_cellule(cellule("NO2"), 3)) << c.approximation;
        EXPECT_GT(champ("NO3", 3), 0.9L);
    }
}

TEST_F(passe_calcul, h3o_et_oh_selon_le_mode_de_balance)
{
    lignes(1);
    pose("Na", 1, "0.023");
    pose("Cl", 1, "0.035453");
    pose("pH", 1, "7");
    calcul_general(t, o);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("H3O+"))), 0.0019023, 5e-6);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("OH-"))), 0.0017007, 5e-6);

    // Without H+ and OH- both cells read 0 and the balance stays that of Na and Cl.
    o.mode_balance = k_sans_h;
    calcul_general(t, o);
    EXPECT_EQ(premier_champ(cellule("H3O+")), QStringLiteral("0"));
    EXPECT_EQ(premier_champ(cellule("OH-")), QStringLiteral("0"));
    EXPECT_EQ(cellule("Balance"), QStringLiteral("+0%"));
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Cations[meq]"))), 0.001, 1e-5);
}

TEST_F(passe_calcul, indices_de_saturation_de_l_eau_bicarbonatee)
{
    lignes(2);
    o.mode_balance = k_sans_h;
    eau_bicarbonatee(1);
    // Row 2: no bicarbonate, so no carbonate result; the gypsum cells keep their text.
    pose("Ca", 2, "40");
    pose("SO4", 2, "96");
    pose("IsGypse", 2, "ancien");
    pose("IsCalcite", 2, "ancien");
    pose("IsDolomite", 2, "ancien");
    calcul_general(t, o);

    EXPECT_NEAR(static_cast<double>(champ("IsCalcite", 1)), -0.67, 0.006);
    EXPECT_NEAR(static_cast<double>(champ("IsCalcite", 2)), std::pow(10, -0.6707), 0.006);
    EXPECT_NEAR(static_cast<double>(champ("IsAragonite", 1)), -0.81, 0.006);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("pHs calcite"))), 7.67, 0.006);
    EXPECT_NEAR(static_cast<double>(champ("pCO2 éq.[atm]", 1)), 0.01248, 2e-5);
    EXPECT_NEAR(static_cast<double>(champ("pCO2 éq.[atm]", 2)), -1.90, 0.006);
    const QStringList ryznar = cellule("Ryznar\tR-tendance\tLangelier\tL-tendance").split(QLatin1Char('\t'));
    ASSERT_EQ(ryznar.size(), 4);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(ryznar[0])), 8.34, 0.011);
    EXPECT_EQ(ryznar[1].trimmed(), QStringLiteral("Fortement corrosive"));
    EXPECT_NEAR(static_cast<double>(valeur_nombre(ryznar[2])), -0.67, 0.006);
    EXPECT_EQ(ryznar[3], QStringLiteral("eau agressive"));
    EXPECT_TRUE(cellule("IsDolomite").isEmpty());   // no Mg
    EXPECT_TRUE(cellule("IsGypse").isEmpty());      // no SO4
    EXPECT_TRUE(premier_champ(cellule("H4SiO4")).isEmpty());   // no SiO2: no silica species

    EXPECT_TRUE(cellule("IsCalcite", 2).isEmpty());
    EXPECT_TRUE(cellule("IsDolomite", 2).isEmpty());
    EXPECT_EQ(cellule("IsGypse", 2), QStringLiteral("ancien"));
    EXPECT_TRUE(cellule("pCO2 éq.[atm]", 2).isEmpty());
}

TEST_F(passe_calcul, balance_tds_et_conductivite)
{
    lignes(3);
    o.mode_balance = k_sans_h;
    // 5.00 meq/L of cations against 4.50 of anions, and the reverse.
    pose("Na", 1, "114.9489");
    pose("Cl", 1, "159.5385");
    pose("c25°C", 1, ".");
    pose("cC±%", 1, "ancien");
    pose("Na", 2, "103.45401");
    pose("Cl", 2, "177.265");
    pose("NO3", 3, "60");
    pose("Na", 3, "22.98977");
    pose("c25°C", 3, "100");
    calcul_general(t, o);

    EXPECT_EQ(cellule("Balance", 1), QStringLiteral("+5%"));
    EXPECT_EQ(cellule("Balance", 2), QStringLiteral(" -5%"));
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Cations[meq]", 1))), 5.0, 1e-5);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Anions[meq]", 1))), 4.5, 1e-5);
    EXPECT_NEAR(static_cast<double>(champ("TDS", 1)), 274, 0.5);
    EXPECT_NEAR(static_cast<double>(champ("TDS", 2)), 274, 0.5);   // no HCO3: dry residue = TDS

    // Ratios of row 1 from its meq/L and mmol/L.
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Cl/Na", 1))), 0.9, 1e-3);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("IEB", 1))), 1 - 5 / 4.5, 1e-3);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Na+K", 1))), 5.0, 1e-3);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Durov_X_SO4_HCO3", 1))), 50.0, 1e-3);
    EXPECT_TRUE(cellule("Mg/Ca", 1).isEmpty());

    // Conductivity from the activities the row shows, at Tc = 25 °C.
    const long double attendu =
        (champ("Na", 4) * 50.11L + champ("Cl", 4) * 68) * 1.109L;
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("cCALC", 1))), static_cast<double>(attendu), 0.6);
    EXPECT_EQ(cellule("cC±%", 1), QStringLiteral("ancien"));   // "." is no measurement

    // Nitrate above 50 mg/L leads the hints.
    EXPECT_TRUE(cellule("refaire", 3).startsWith(QStringLiteral("? (H)NO3 >50"))) << cellule("refaire", 3).toStdString();
    EXPECT_FALSE(cellule("cC±%", 3).isEmpty());

    // Ca absent: no factor can close the balance on Ca.
    EXPECT_TRUE(cellule("Bal=0% si Ca=", 1).startsWith(QStringLiteral("   -")));
    EXPECT_NEAR(static_cast<double>(champ("Bal=0% si HCO3=", 1)), 0.5 * 61.0171, 0.6);

    bilan_calcul b = calcul_general(t, o);
    EXPECT_TRUE(b.termine);
    EXPECT_FALSE(b.etiquette_bal.isEmpty());
}

TEST_F(passe_calcul, ages_du_tritium)
{
    struct cas {
        const char *demi_vie, *c0, *mesure;
        double piston, exponentiel;
    };
    const cas table[] = {
        {"12.32", "8.1", "4", 12.54, 18.22},
        {"12.32", "8.1", "8.1", 0, 0},
        {"10", "20", "5", 20.0, 43.28},
    };
    lignes(1);
    for (const cas& c : table) {
        ecrire_parametre(QStringLiteral("T1/2"), QString::fromUtf8(c.demi_vie));
        ecrire_parametre(QStringLiteral("CO"), QString::fromUtf8(c.c0));
        lit_reglages_calcul(o);
        pose("3H", 1, c.mesure);
        calcul_general(t, o);
        const QStringList ages = cellule("age3H").split(QLatin1Char('\t'));
        ASSERT_EQ(ages.size(), 2);
        EXPECT_NEAR(static_cast<double>(valeur_nombre(ages[0])), c.piston, 0.06);
        EXPECT_NEAR(static_cast<double>(valeur_nombre(ages[1])), c.exponentiel, 0.06);
    }
}

// 1 mmol/L of silica at pH 7: nearly all H4SiO4 (pK1 of about 9.8), and the species cells
// carry the decoration of the pass.
TEST_F(passe_calcul, speciation_de_la_silice)
{
    lignes(1);
    eau_bicarbonatee();
    pose("SiO2", 1, "60.0843");
    calcul_general(t, o);
    EXPECT_NEAR(static_cast<double>(champ("SiO2", 2)), 1.0, 1e-4);
    EXPECT_NEAR(static_cast<double>(champ("SiO2", 3)), -9.83, 0.01);
    const long double h4 = champ("H4SiO4", 1), h3 = champ("H3SiO4", 1);
    EXPECT_NEAR(static_cast<double>(h4 / 96.0843L + h3 / 95.0843L), 1.0, 1e-4);
    EXPECT_NEAR(static_cast<double>(h3 / 95.0843L), std::pow(10, 7 - 9.83), 2e-4);
    EXPECT_TRUE(cellule("H4SiO4").contains(QLatin1Char('|')));
    calcul_general(t, o);   // a second pass reads its own decoration back
    EXPECT_NEAR(static_cast<double>(champ("H4SiO4", 1)), static_cast<double>(h4), 1e-9);
    EXPECT_EQ(cellule("SiO2").count(QLatin1Char('|')), 3);
}

TEST_F(passe_calcul, redox_et_cellule_deja_decoree)
{
    fixe_separateur_decimal(QLatin1Char(','));
    lignes(1);
    pose("eH", 1, "200");
    pose("Ca", 1, "12,5 | 0,1 | 0,9 | 0,1");
    calcul_general(t, o);
    EXPECT_TRUE(cellule("eH").startsWith(QStringLiteral("200 | ")));
    EXPECT_NEAR(static_cast<double>(champ("eH", 2)), 3.38, 0.005);
    EXPECT_NEAR(static_cast<double>(champ("Ca", 2)), 12.5 / 40.08 * 2, 1e-5);
    EXPECT_TRUE(cellule("Ca").startsWith(QStringLiteral("    12,5     | ")));
}

// The pass writes each ion cell as cellule_decoree makes it from the cell as it was, whatever
// the cell held: plain, padded, already decorated, with or without separator, long, empty.
TEST_F(passe_calcul, cellules_d_ions_comme_cellule_decoree)
{
    for (QChar sep : {QChar(u','), QChar(u'.')}) {
        fixe_separateur_decimal(sep);
        const char* anciennes[] = {"40.08", "7", "  <0,5  ", "12,5 | 0,1 | 0,9 | 0,1", "12345.678 | 1 | 1 | 1",
                                   "  3 |", "1234567890123", "", " | 2", "0.00001234 | 9"};
        const int n = static_cast<int>(std::size(anciennes));
        lignes(n);
        for (int r = 1; r <= n; ++r) {
            eau_bicarbonatee(r);
            pose("Mg", r, anciennes[r - 1]);
            pose("Ca", r, anciennes[n - r]);
        }
        std::vector<QString> avant_mg, avant_ca;
        for (int r = 1; r <= n; ++r) {
            avant_mg.push_back(cellule("Mg", r));
            avant_ca.push_back(cellule("Ca", r));
        }
        int vues = 0;
        o.correction_ligne = [&](grille_texte& g, int r, const contexte_ligne& x) {
            for (auto [nom, avant] : {std::pair{"Mg", &avant_mg}, std::pair{"Ca", &avant_ca}}) {
                const calcul_ion& i = x.ion(indice_ion(QString::fromUtf8(nom)));
                EXPECT_EQ(g.cellule(col(nom), r),
                          cellule_decoree((*avant)[static_cast<size_t>(r - 1)], i.meq, i.gamma, i.activite))
                    << nom << " " << r;
            }
            ++vues;
        };
        calcul_general(t, o);
        EXPECT_EQ(vues, n);
    }
}

// Inputs that would divide by zero or take the log of zero leave empty cells, never inf/nan.
TEST_F(passe_calcul, valeurs_invalides_donnent_des_cellules_vides)
{
    lignes(4);
    eau_bicarbonatee(1);
    pose("pH", 1, "0");
    eau_bicarbonatee(2);
    pose("pH", 2, "n.d.");
    eau_bicarbonatee(3);
    pose("TAC", 3, "-2");
    eau_bicarbonatee(4);
    pose("c25°C", 4, "300");
    o.temperature_defaut = QStringLiteral("70");   // the conductivity term falls below zero
    calcul_general(t, o);
    for (int r = 1; r <= 4; ++r)
        EXPECT_TRUE(sans_inf_ni_nan(r)) << r;
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("la ligne n° 2")));
    EXPECT_EQ(champ("CMTD", 1, 2), champ("CMTD", 1, 4));   // an unreadable pH counts as 7
    EXPECT_TRUE(cellule("_pCO2", 3).isEmpty());
    EXPECT_TRUE(cellule("cCALC", 4).isEmpty());
    EXPECT_TRUE(cellule("cC±%", 4).isEmpty());
    // The ionic strength does not depend on that term: only its estimate is left out.
    EXPECT_NEAR(static_cast<double>(champ("FI", 1, 4)), 3.0, 1e-3);
    EXPECT_TRUE(champ_cellule(cellule("FI", 4), 2).isEmpty());

    // An ion without molar mass stays out of the sums and shows no derived value.
    grille_texte ions;
    remplit_grille_ions_defaut(ions);
    ions.fixe_cellule(1, indice_ion(QStringLiteral("Ca")), QStringLiteral("0"));
    copie_grille_ions(ions);
    o.temperature_defaut = QStringLiteral("25");
    calcul_general(t, o);
    EXPECT_TRUE(sans_inf_ni_nan(1));
    EXPECT_TRUE(champ_cellule(cellule("Ca"), 2).isEmpty());
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Cations[meq]"))), 0.0001, 0.0001);
}

// A pH with a remark after it, or below a limit, still reads its number (and is reported).
TEST_F(passe_calcul, ph_suivi_d_un_texte_lu_par_son_nombre)
{
    lignes(3);
    const char* ph[] = {"7.8", "7.8 terrain", "<7.8"};
    for (int r = 1; r <= 3; ++r) {
        eau_bicarbonatee(r);
        pose("pH", r, ph[r - 1]);
    }
    calcul_general(t, o);
    EXPECT_EQ(cellule("IsCalcite", 2), cellule("IsCalcite", 1));
    EXPECT_EQ(cellule("IsCalcite", 3), cellule("IsCalcite", 1));
    EXPECT_EQ(notices.size(), 2);
}

// "HCO3 tel que Bal=0%": the pass runs twice, the new HCO3 closes the balance, and the
// notices of the rows are raised once.
TEST_F(passe_calcul, hco3_tel_que_balance_nulle_en_deux_passes)
{
    lignes(1);
    eau_bicarbonatee(1);
    pose("Cl", 1, "50");
    pose("pH", 1, "7.8 terrain");
    o.mode_balance = k_avec_h;
    o.option_hco3 = 4;
    ASSERT_TRUE(deux_passes(o));
    calcul_general(t, o);
    EXPECT_LT(std::abs(static_cast<double>(valeur_nombre(cellule("Balance")))), 0.5) << cellule("Balance").toStdString();
    // 2 meq/L of Ca against 1.41 of Cl: HCO3 falls to the 0.59 meq/L left, some 36 mg/L.
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("HCO3"))), 36, 1);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("« 7.8 terrain » lu 7.8"))) << notices[0].toStdString();
}

// A value the pass cannot take is named with its analysis and column, never a silent 0;
// valid numbers, remarks after a number and "no value" texts raise nothing.
TEST_F(passe_calcul, valeurs_non_prises_signalees_avec_l_analyse_et_la_colonne)
{
    struct cas {
        const char* colonne;
        const char* texte;
        bool signale;
    };
    const cas cas_essai[] = {
        {"Mg", "-60", true},     {"Mg", "0x10", true},  {"Cl", "-0.5", true},   {"T°C", "0x10", true},
        {"T°C", "-60", true},    {"Mg", "12", false},   {"Mg", "0", false},     {"Mg", "<0.01", false},
        {"Mg", "n.d.", false},   {"Mg", "-", false},    {"Mg", "12 mg/L", false}, {"T°C", "12.5", false},
    };
    const int n = static_cast<int>(std::size(cas_essai));
    lignes(n);
    for (int r = 1; r <= n; ++r) {
        eau_bicarbonatee(r);
        t.fixe_cellule(col("Nom"), r, QStringLiteral("P") + QString::number(r));
        pose(cas_essai[r - 1].colonne, r, cas_essai[r - 1].texte);
    }
    calcul_general(t, o);
    for (int r = 1; r <= n; ++r) {
        const cas& c = cas_essai[r - 1];
        const QString ligne = QStringLiteral("la ligne n° ") + QString::number(r) + QLatin1Char(' ');
        QStringList siennes;
        for (const QString& x : std::as_const(notices))
            if (x.startsWith(ligne))
                siennes.append(x);
        ASSERT_EQ(siennes.size(), c.signale ? 1 : 0) << c.colonne << " " << c.texte << " " << siennes.join('/').toStdString();
        if (!c.signale)
            continue;
        EXPECT_TRUE(siennes[0].contains(QString::fromUtf8(c.texte))) << siennes[0].toStdString();
        if (std::strcmp(c.colonne, "T°C") != 0) {
            EXPECT_TRUE(siennes[0].contains(QStringLiteral("<P") + QString::number(r) + QLatin1Char('>')));
            EXPECT_TRUE(siennes[0].contains(QString::fromUtf8(c.colonne) + QStringLiteral(" <") + QString::fromUtf8(c.texte)
                                            + QLatin1Char('>')))
                << siennes[0].toStdString();
        }
    }
    // The values themselves are what they were: Mg counts 0, an unreadable temperature takes
    // the default one, as an out-of-range one does.
    EXPECT_EQ(champ("Mg", 2, 1), 0);
    EXPECT_EQ(champ("Mg", 2, 2), 0);
    EXPECT_EQ(cellule("IsCalcite", 4), cellule("IsCalcite", 5));
    EXPECT_NEAR(static_cast<double>(champ("Mg", 2, 6)), 12 / 12.1525, 1e-3);
}

// The balance factor on Ca: 1 with a decimal comma is shortened to "1", a point is kept.
TEST_F(passe_calcul, facteur_de_balance_sur_ca)
{
    struct cas {
        QChar separateur;
        const char* debut;
    };
    const cas table[] = {{QLatin1Char(','), "   1  |"}, {QLatin1Char('.'), "   1.0  |"}};
    lignes(1);
    o.mode_balance = k_sans_h;
    for (const cas& c : table) {
        fixe_separateur_decimal(c.separateur);
        eau_bicarbonatee();
        calcul_general(t, o);
        EXPECT_TRUE(cellule("Bal=0% si Ca=").startsWith(QString::fromUtf8(c.debut))) << cellule("Bal=0% si Ca=").toStdString();
    }
}

TEST_F(passe_calcul, arret_demande_par_le_rappel)
{
    lignes(2);
    eau_bicarbonatee(1);
    eau_bicarbonatee(2);
    const bilan_calcul b = calcul_general(t, o, [](int fait, int) { return fait < 1; });
    EXPECT_TRUE(b.arrete);
    EXPECT_FALSE(b.termine);
    EXPECT_FALSE(cellule("Balance", 1).isEmpty());
    EXPECT_TRUE(cellule("Balance", 2).isEmpty());
}

// Large tables are worked out in blocks on several threads: every row must come out exactly as
// when it is calculated alone, and the totals must not depend on the split.
TEST_F(passe_calcul, grand_tableau_identique_ligne_par_ligne)
{
    const int n = 1600;
    lignes(n);
    for (int r = 1; r <= n; ++r) {
        auto v = [r](int a, int b) { return QString::number(a + (r * 7919 % 1000) * (b - a) / 1000.0, 'f', 2); };
        t.fixe_cellule(col("Ca"), r, v(5, 150));
        t.fixe_cellule(col("Mg"), r, v(1, 40));
        t.fixe_cellule(col("Na"), r, v(2, 90));
        t.fixe_cellule(col("HCO3"), r, v(30, 450));
        t.fixe_cellule(col("Cl"), r, v(3, 150));
        t.fixe_cellule(col("SO4"), r, v(2, 200));
        t.fixe_cellule(col("SiO2"), r, v(3, 30));
        t.fixe_cellule(col("pH"), r, v(6, 9));
        t.fixe_cellule(col("T°C"), r, v(4, 25));
        t.fixe_cellule(col("c25°C"), r, v(100, 1200));
        if (r % 3 == 0)
            t.fixe_cellule(col("3H"), r, v(1, 9));
    }
    std::vector<QStringList> entrees;
    for (int r = 0; r <= n; ++r)
        entrees.push_back(t.ligne(r));
    const bilan_calcul tout = calcul_general(t, o);
    ASSERT_TRUE(tout.termine);

    grille_texte seule;
    seule.fixe_dimensions(t.ColCount(), 2);
    for (int c = 0; c < t.ColCount(); ++c)
        seule.fixe_cellule(c, 0, t.cellule(c, 0));
    seule.nb_analyses = 1;
    long double somme = 0;
    for (int r = 1; r <= n; ++r) {
        for (int c = 0; c < t.ColCount(); ++c)
            seule.fixe_cellule(c, 1, entrees[static_cast<size_t>(r)].at(c));
        const bilan_calcul b = calcul_general(seule, o);
        somme += b.somme_bal;
        if (r % 97 != 1)
            continue;
        for (int c = 0; c < t.ColCount(); ++c)
            ASSERT_EQ(seule.cellule(c, 1), t.cellule(c, r)) << "row " << r << " " << t.cellule(c, 0).toStdString();
    }
    EXPECT_NEAR(static_cast<double>(tout.somme_bal), static_cast<double>(somme), 1e-9);

    // Held to one or two threads, the pass leaves the very same table.
    const std::vector<QStringList> attendu = [&] {
        std::vector<QStringList> l;
        for (int r = 0; r <= n; ++r)
            l.push_back(t.ligne(r));
        return l;
    }();
    for (int fils : {1, 2, 3}) {
        for (int r = 0; r <= n; ++r)
            t.fixe_ligne(r, entrees[static_cast<size_t>(r)]);
        o.fils_max = fils;
        ASSERT_TRUE(calcul_general(t, o).termine);
        for (int r = 0; r <= n; ++r)
            ASSERT_EQ(t.ligne(r), attendu[static_cast<size_t>(r)]) << fils << " threads, row " << r;
    }
}

// Rows are worked out on several threads, but their notices (unreadable cells, a wrong pH)
// are raised by the calling thread, in row order, with the texts a one-thread pass raises;
// and the settings are taken from the options, never from the file during the pass.
TEST_F(passe_calcul, notices_des_lignes_sur_le_fil_appelant_et_dans_l_ordre)
{
    const int n = 300;
    lignes(n);
    for (int r = 1; r <= n; ++r) {
        eau_bicarbonatee(r);
        // The eH cell is read while the row is worked out; its text names its row.
        t.fixe_cellule(col("eH"), r, QString::number(r) + QStringLiteral(".2.3"));
        t.fixe_cellule(col("3H"), r, QStringLiteral("4"));
    }
    pose("pH", 150, "n.d.");
    pose("Mg", 200, "5.5.5");
    std::vector<QStringList> entrees;
    for (int r = 0; r <= n; ++r)
        entrees.push_back(t.ligne(r));
    ecrire_parametre(QStringLiteral("T1/2"), QStringLiteral("10"));
    o.demi_vie_3h = 12.32L;

    struct notice {
        QString texte;
        bool fil_appelant;
    };
    std::vector<notice> recues;
    installe_afficheur_information([&recues](const QString& s) {
        recues.push_back({s, QThread::currentThread() == QCoreApplication::instance()->thread()});
    });
    auto passe = [&](int fils) {
        for (int r = 0; r <= n; ++r)
            t.fixe_ligne(r, entrees[static_cast<size_t>(r)]);
        recues.clear();
        o.fils_max = fils;
        EXPECT_TRUE(calcul_general(t, o).termine);
        QStringList textes;
        for (const notice& x : recues) {
            EXPECT_TRUE(x.fil_appelant) << x.texte.toStdString();
            textes.append(x.texte);
        }
        return textes;
    };
    const QStringList seul = passe(1);
    const QString age = cellule("age3H", 1);
    int suivante = 1;
    for (const QString& x : seul) {
        if (x.contains(QLatin1String("n.d.")) || x.contains(QLatin1String("'5.5.5'")))
            continue;
        EXPECT_TRUE(x.contains(QLatin1Char('\'') + QString::number(suivante) + QStringLiteral(".2.3'"))) << x.toStdString();
        ++suivante;
    }
    EXPECT_EQ(suivante, n + 1);
    EXPECT_TRUE(seul.contains(QStringLiteral("la ligne n° 150 contient un pH erroné de n.d.")));
    // Mg comes before eH in row 200, as the row reads them.
    qsizetype mg = 0;
    while (mg < seul.size() && !seul.at(mg).contains(QLatin1String("'5.5.5'")))
        ++mg;
    ASSERT_LT(mg + 1, seul.size());
    EXPECT_TRUE(seul.at(mg + 1).contains(QLatin1String("'200.2.3'")));

    for (int fils : {0, 4}) {
        EXPECT_EQ(passe(fils), seul) << fils << " threads";
        EXPECT_EQ(cellule("age3H", 1), age);
    }
    // 12.32 years from the options, not the 10 of the file.
    EXPECT_NEAR(static_cast<double>(valeur_nombre(age.split(QLatin1Char('\t')).at(0))), 12.54, 0.06);
}

} // namespace
