// The options of the pass: correction factors, HCO3 rule, precipitation model, concentration
// factor and conductivity copy, on small tables whose sums are worked out by hand.
#include "app/dialogue.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/corrections.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "base/nombre.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class corrections : public ::testing::Test {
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
        // "sans H+": TDS is exactly the sum of the cells.
        o.mode_balance = k_sans_h;
        installe_afficheur_information([](const QString&) {});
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
    void pose(const char* nom, int r, const QString& v) { t.fixe_cellule(col(nom), r, v); }
    void pose(const char* nom, int r, const char* v) { pose(nom, r, QString::fromUtf8(v)); }
    QString cellule(const char* nom, int r = 1) const { return t.cellule(col(nom), r); }
    // Ca 200, HCO3 610 and Cl mg/L: TDS = 810 + Cl, balance within 5 % for small Cl.
    void eau(int r, const char* cl, const char* c25)
    {
        pose("Ca", r, "200");
        pose("HCO3", r, "610");
        pose("Cl", r, cl);
        pose("pH", r, "7");
        pose("c25°C", r, c25);
    }
    void precipitation(bool groupes_2_et_3 = false)
    {
        o.precipitation = true;
        o.bca.reaffecter = true;
        o.bca.groupes_2_et_3 = groupes_2_et_3;
        o.bca.graine = 42;
    }

    table_constantes k;
    grille_texte t;
    options_calcul o;
};

// coef 0.85, limit 20: g = TDS − 0.85 c sorts the rows; the classes land in "Groupe".
TEST_F(corrections, classes_du_modele_de_precipitation)
{
    struct cas {
        const char *ca, *mg, *na, *hco3, *cl, *c25, *lab;
        int classe;
    };
    const cas table[] = {
        {"200", "", "", "610", "20", "1000", "", 1},       // TDS 830, g = −20
        {"200", "", "", "610", "90", "1000", "", 3},       // TDS 900, g = 50
        {"200", "", "", "610", "20", "1100", "", 2},       // g = −105
        {"200", "", "", "610", "20", "", "", 6},           // no conductivity
        {"200", "10", "10", "610", "20", "", "", 5},       // no conductivity, every major ion
        {"200", "", "", "610", "20", "", "900", 4},        // only the laboratory's
        {"", "", "20", "610", "20", "1000", "", 8},        // Ca empty
        {"200", "", "", "", "20", "1000", "", 7},          // HCO3 empty
        {"", "", "20", "", "20", "1000", "", 9},           // both empty
        {"", "", "", "", "", "1000", "", 6},               // TDS below 1
    };
    const int n = static_cast<int>(std::size(table));
    lignes(n);
    for (int r = 1; r <= n; ++r) {
        const cas& c = table[r - 1];
        pose("Ca", r, c.ca);
        pose("Mg", r, c.mg);
        pose("Na", r, c.na);
        pose("HCO3", r, c.hco3);
        pose("Cl", r, c.cl);
        pose("c25°C", r, c.c25);
        pose("c25Lab", r, c.lab);
        pose("Groupe", r, "17");
    }
    precipitation();
    calcul_general(t, o);
    for (int r = 1; r <= n; ++r)
        EXPECT_EQ(cellule("Groupe", r), QString::number(table[r - 1].classe)) << r;
    // Class 1 copies the first fields of Ca, HCO3 and TDS.
    EXPECT_EQ(cellule("BCa_ca", 1), QStringLiteral("200"));
    EXPECT_EQ(cellule("BCa_bic", 1), QStringLiteral("610"));
    EXPECT_EQ(cellule("BCa_tds", 1), QStringLiteral("830"));
    // Class 3 with the first group range: nothing modelled.
    for (const char* c : {"BCa_ca", "BCa_bic", "BCa_tds"})
        EXPECT_TRUE(cellule(c, 2).isEmpty()) << c;
    // Class 2: the modelled TDS lies around 0.85 × 1100 (noise σ = 20 / 3).
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("BCa_tds", 3))), 935, 30);
    // TDS below the model: the missing Ca(HCO3)2 is added back.
    EXPECT_GT(valeur_nombre(cellule("BCa_ca", 3)), 200);
}

// Without "Réaffecter" the groups are left alone; with the second range, class 3 is modelled
// too: its excess of TDS comes off Ca and HCO3.
TEST_F(corrections, groupes_intacts_sans_reaffecter_et_classe_3_modelisee)
{
    lignes(1);
    eau(1, "90", "1000");
    pose("Groupe", 1, "2");
    precipitation(true);
    o.bca.reaffecter = false;
    o.bca.floutage_tds = 0;
    o.bca.floutage_balance = 0;
    calcul_general(t, o);
    EXPECT_EQ(cellule("Groupe"), QStringLiteral("2"));
    // Balance −11 % is closed with Ca: TDS = 900 − 200 + 40.08 × (eCa + anions − cations) / 2.
    const long double M_ca = table_ions()[static_cast<size_t>(indice_ion(QStringLiteral("Ca")))].masse_molaire;
    const long double M_cl = table_ions()[static_cast<size_t>(indice_ion(QStringLiteral("Cl")))].masse_molaire;
    const long double M_hco3 = table_ions()[static_cast<size_t>(indice_ion(QStringLiteral("HCO3")))].masse_molaire;
    const long double anions = 610 / M_hco3 + 90 / M_cl;
    const long double tds = 900 - 200 + M_ca * anions / 2;
    const long double exces = tds - 850;
    // Four significant digits.
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("BCa_tds"))), 850, 0.05);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("BCa_ca"))),
                static_cast<double>(200 - exces / 162.1142L * 40.08L), 0.05);
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("BCa_bic"))),
                static_cast<double>(610 - exces / 162.1142L * 2 * 61.0171L), 0.05);
}

// One seed, one series of draws: a run can be repeated; another seed gives other values.
TEST_F(corrections, meme_graine_memes_valeurs)
{
    lignes(3);
    for (int r = 1; r <= 3; ++r)
        eau(r, "20", "1100");
    precipitation();
    auto tds = [this] {
        calcul_general(t, o);
        return cellule("BCa_tds", 1) + cellule("BCa_tds", 2) + cellule("BCa_tds", 3);
    };
    const QString premier = tds();
    EXPECT_EQ(tds(), premier);
    o.bca.graine = 43;
    EXPECT_NE(tds(), premier);
    generateur_normal a(5), b(5);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.tire(0, 1), b.tire(0, 1));
}

// The three cells are found by header: "BCa_ca" as the last column and "BCa_bic" missing
// write only what exists, and the neighbours of "BCa_ca" keep their text. A class that writes
// nothing leaves no value of an earlier pass.
TEST_F(corrections, colonnes_bca_par_entete_et_sans_valeur_perimee)
{
    t.fixe_cellule(col("BCa_ca"), 0, QStringLiteral("ancienne_ca"));
    t.fixe_cellule(col("BCa_bic"), 0, QStringLiteral("ancienne_bic"));
    const int dernier = t.ajoute_colonne(QStringLiteral("BCa_ca"));
    ASSERT_EQ(dernier, t.ColCount() - 1);
    lignes(1);
    eau(1, "20", "1000");
    pose("ancienne_bic", 1, "garde");
    pose("ancienne_ca", 1, "garde aussi");
    precipitation();
    calcul_general(t, o);
    EXPECT_EQ(t.cellule(dernier, 1), QStringLiteral("200"));
    EXPECT_EQ(cellule("BCa_tds"), QStringLiteral("830"));
    EXPECT_EQ(cellule("ancienne_bic"), QStringLiteral("garde"));
    EXPECT_EQ(cellule("ancienne_ca"), QStringLiteral("garde aussi"));

    // Class 1 then class 3 (first range): the cells of the first pass go.
    pose("Cl", 1, "90");
    calcul_general(t, o);
    EXPECT_EQ(cellule("Groupe"), QStringLiteral("3"));
    EXPECT_TRUE(t.cellule(dernier, 1).isEmpty());
    EXPECT_TRUE(cellule("BCa_tds").isEmpty());
}

// Factors go by header: a factor under "Na" doubles Na in the sums, the cell keeps its text,
// a header the table lacks changes nothing.
TEST_F(corrections, facteurs_correctifs_par_entete)
{
    lignes(2);
    for (int r = 1; r <= 2; ++r) {
        pose("Na", r, "23");
        pose("Cl", r, "35.45");
    }
    pose("Na", 2, "46");
    calcul_general(t, o);
    const QString attendu = cellule("Cations[meq]", 2);
    o.facteurs_correctifs = true;
    o.facteurs = {{QStringLiteral("Na"), 2.0L}, {QStringLiteral("absente"), 5.0L}};
    calcul_general(t, o);
    EXPECT_EQ(cellule("Cations[meq]", 1), attendu);
    EXPECT_EQ(premier_champ(cellule("Na", 1)), QStringLiteral("23"));
    EXPECT_EQ(cellule("Anions[meq]", 1), cellule("Anions[meq]", 2));
}

// Rule 1 divides by [H3O+]: a row without it keeps its HCO3 (here H3O+ has no molar mass).
TEST_F(corrections, hco3_par_le_co2_sans_h3o_garde_la_cellule)
{
    o.mode_balance = k_avec_h;
    o.option_hco3 = 1;
    lignes(1);
    eau(1, "20", "");
    pose("CO2", 1, "44");
    calcul_general(t, o);
    EXPECT_NE(premier_champ(cellule("HCO3")), QStringLiteral("610"));
    pose("HCO3", 1, "610");
    grille_texte ions;
    remplit_grille_ions_defaut(ions);
    ions.fixe_cellule(1, indice_ion(QStringLiteral("H3O+")), QStringLiteral("0"));
    copie_grille_ions(ions);
    calcul_general(t, o);
    EXPECT_EQ(premier_champ(cellule("HCO3")), QStringLiteral("610"));
}

// FC = mmol / smallest mmol of the column, as the fifth field; an empty cell stays empty, a
// second pass replaces the field, a column without molar mass is left alone.
TEST_F(corrections, facteur_de_concentration)
{
    lignes(3);
    pose("Na", 1, "2");
    pose("Na", 2, "4");
    pose("Mg", 1, "3");
    o.facteur_concentration = true;
    for (int passe = 0; passe < 2; ++passe) {
        calcul_general(t, o);
        EXPECT_EQ(cellule("Na", 1).split(QLatin1Char('|')).size(), 5);
        EXPECT_EQ(champ_cellule(cellule("Na", 1), 5), QStringLiteral("1.00"));
        EXPECT_EQ(champ_cellule(cellule("Na", 2), 5), QStringLiteral("2.00"));
        EXPECT_TRUE(premier_champ(cellule("Na", 3)).isEmpty());
        EXPECT_TRUE(champ_cellule(cellule("Na", 3), 5).isEmpty());
    }
    // Worked out with the rows or after them, the same cells.
    grille_texte apres;
    apres.fixe_dimensions(t.ColCount(), t.RowCount());
    for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 0; c < t.ColCount(); ++c)
            apres.fixe_cellule(c, r, t.cellule(c, r));
    apres.nb_analyses = t.nb_analyses;
    o.facteur_concentration = false;
    calcul_general(apres, o);
    ASSERT_TRUE(facteur_concentration(apres));
    for (int c = col("Ca"); c <= col("H4SiO4"); ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(apres.cellule(c, r), t.cellule(c, r)) << t.cellule(c, 0).toStdString() << " " << r;
    o.facteur_concentration = true;
    // One row calculated again after an edit: the factors follow its new value.
    pose("Na", 2, "1");
    calcul_une_ligne(t, o, 2);
    EXPECT_EQ(champ_cellule(cellule("Na", 2), 5), QStringLiteral("1.00"));
    EXPECT_EQ(champ_cellule(cellule("Na", 1), 5), QStringLiteral("2.00"));
    pose("Na", 2, "4");
    calcul_general(t, o);
    // An older cell that grew at every pass comes back to five fields.
    t.fixe_cellule(col("Na"), 1, QStringLiteral("2 | 1 | 1 | 1 | 1.00 | 1.00 | 1.00"));
    ASSERT_TRUE(facteur_concentration(t));
    EXPECT_TRUE(cellule("Na", 1).startsWith(QStringLiteral("2 | 1 | 1 | 1 | "))) << cellule("Na", 1).toStdString();
    EXPECT_EQ(cellule("Na", 1).split(QLatin1Char('|')).size(), 5);
    EXPECT_EQ(champ_cellule(cellule("Na", 1), 5), QStringLiteral("1.00"));

    grille_texte ions;
    remplit_grille_ions_defaut(ions);
    ions.fixe_cellule(1, indice_ion(QStringLiteral("Mg")), QStringLiteral("0"));
    copie_grille_ions(ions);
    t.fixe_cellule(col("Mg"), 1, QStringLiteral("3"));
    ASSERT_TRUE(facteur_concentration(t));
    EXPECT_EQ(cellule("Mg", 1), QStringLiteral("3"));

    // Nothing to sweep: no division, no step.
    t.nb_analyses = 0;
    int appels = 0;
    EXPECT_TRUE(facteur_concentration(t, [&](int, int) { return ++appels, true; }));
    EXPECT_EQ(appels, 0);
}

// Whatever the rows rewrite (H3O+, OH-, silica species, HCO3 and Al by a rule), the factors
// written with the rows are those the end of the pass would write, on one thread or several.
TEST_F(corrections, facteur_de_concentration_avec_les_regles)
{
    struct cas {
        const QString& mode;
        int hco3, al, lignes;
    };
    const cas table[] = {{k_sans_h, 2, 2, 3}, {k_avec_h, 2, 2, 3}, {k_avec_h, 1, 2, 3}, {k_avec_h, 4, 2, 3},
                         {k_avec_h, 1, 0, 700}, {k_avec_h, 4, 1, 700}, {k_sans_h, 2, 2, 700}};
    for (const cas& c : table) {
        lignes(c.lignes);
        for (int r = 1; r <= c.lignes; ++r) {
            eau(r, r % 2 == 0 ? "40" : "20", "");
            pose("SiO2", r, r % 3 == 0 ? QString() : QString::number(4 + r % 11));
            pose("CO2", r, r % 5 == 0 ? QString() : QString::number(1 + r % 7));
            pose("pH", r, QString::number(6.5 + (r % 20) / 10.0));
            pose("Mg", r, r % 4 == 0 ? QString() : QString::number(c.lignes - r));
        }
        grille_texte apres;
        apres.fixe_dimensions(t.ColCount(), t.RowCount());
        for (int r = 0; r < t.RowCount(); ++r)
            for (int j = 0; j < t.ColCount(); ++j)
                apres.fixe_cellule(j, r, t.cellule(j, r));
        apres.nb_analyses = t.nb_analyses;
        o.mode_balance = c.mode;
        o.option_hco3 = c.hco3;
        o.calcul_al = c.al != 2;
        o.option_al = c.al;
        o.facteur_concentration = true;
        calcul_general(t, o);
        o.facteur_concentration = false;
        calcul_general(apres, o);
        ASSERT_TRUE(facteur_concentration(apres));
        for (int j = col("Ca"); j <= col("H4SiO4"); ++j)
            for (int r = 1; r <= c.lignes; ++r)
                EXPECT_EQ(apres.cellule(j, r), t.cellule(j, r)) << t.cellule(j, 0).toStdString() << " " << r << " "
                                                                 << c.hco3;
    }
}

// The window hears of the concentration factor's sweeps through their own progress, and once
// per pass of the first row the precipitation model leaves incomplete.
TEST_F(corrections, progression_du_facteur_et_premiere_ligne_incomplete)
{
    lignes(3);
    for (int r = 1; r <= 3; ++r)
        eau(r, "20", "1000");
    // Na well above Ca: the row is left incomplete.
    pose("Na", 2, "900");
    pose("Na", 3, "900");
    precipitation();
    o.facteur_concentration = true;
    std::vector<int> pas;
    int incompletes = 0, pas_du_calcul = 0;
    o.progression_facteur = [&pas](int fait, int total) {
        pas.push_back(fait * 100 / total);
        return true;
    };
    o.sur_bca_incomplet = [&incompletes] { ++incompletes; };
    calcul_general(t, o, [&pas_du_calcul](int, int) {
        ++pas_du_calcul;
        return true;
    });
    EXPECT_EQ(incompletes, 1);
    ASSERT_FALSE(pas.empty());
    EXPECT_GT(pas.front(), 0);
    EXPECT_LE(pas.back(), 100);
    EXPECT_TRUE(std::is_sorted(pas.begin(), pas.end()));
    EXPECT_GT(pas_du_calcul, 0);
    // Without a progress of its own, the sweeps report through the pass's.
    o.progression_facteur = nullptr;
    pas.clear();
    int avant = pas_du_calcul;
    calcul_general(t, o, [&pas_du_calcul](int, int) {
        ++pas_du_calcul;
        return true;
    });
    EXPECT_GT(pas_du_calcul - avant, 3);
    EXPECT_EQ(incompletes, 2);
    // A stop while the factor's progress shows leaves every cell as it was.
    grille_texte avant_arret;
    avant_arret.fixe_dimensions(t.ColCount(), t.RowCount());
    pose("Na", 1, "7");
    for (int r = 0; r < t.RowCount(); ++r)
        for (int j = 0; j < t.ColCount(); ++j)
            avant_arret.fixe_cellule(j, r, t.cellule(j, r));
    o.progression_facteur = [](int, int) { return false; };
    EXPECT_TRUE(calcul_general(t, o).arrete);
    for (int r = 0; r < t.RowCount(); ++r)
        for (int j = 0; j < t.ColCount(); ++j)
            EXPECT_EQ(t.cellule(j, r), avant_arret.cellule(j, r)) << t.cellule(j, 0).toStdString() << " " << r;
}

TEST_F(corrections, copie_des_conductivites)
{
    lignes(3);
    pose("cCALC", 1, "  512");
    pose("cCALC", 2, "  600");
    pose("c25°C", 2, "580");
    pose("c25Lab", 3, "700");
    EXPECT_EQ(copie_conductivites(t, copie_conductivite::ccalc_vers_c25, true), 1);
    EXPECT_EQ(cellule("c25°C", 1), QStringLiteral("  512"));
    EXPECT_EQ(cellule("c25°C", 2), QStringLiteral("580"));
    // An empty source never erases a measured value.
    EXPECT_EQ(copie_conductivites(t, copie_conductivite::ccalc_vers_c25lab, false), 2);
    EXPECT_EQ(cellule("c25Lab", 3), QStringLiteral("700"));
    EXPECT_EQ(copie_conductivites(t, copie_conductivite::c25lab_vers_c25, false), 3);
    EXPECT_EQ(cellule("c25°C", 2), QStringLiteral("  600"));
}

} // namespace
