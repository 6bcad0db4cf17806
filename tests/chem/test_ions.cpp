/*
 * Checks the ion table, the lookups by exact header name, the conversions between mg, mmol and meq
 * that rest on them, and the cells that hold several values at once. The table is filled from an
 * editable grid, so a test that changes a grid cell calls copie_grille_ions before it asks for a
 * result. Grid, table and decimal separator are shared by the whole process; the fixture therefore
 * sets them before and after each test. The conversions read a small table with ion names in row 0
 * and one analysis in row 1.
 */
#include "chem/ions.h"

#include "table/grille_texte.h"
#include "base/nombre.h"

#include <gtest/gtest.h>

namespace {
// Restores the shared state on both sides of a test, so that the tests give the same results in
// any order.
class ions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cells and expected texts of most tests use "."; cellule_decoree replaces it by ","
        // for itself.
        fixe_separateur_decimal(QLatin1Char('.'));
        initialise_table_ions();
    }
    void TearDown() override
    {
        // The null QChar drops the separator a test has set, so it does not reach the tests of
        // other suites.
        fixe_separateur_decimal(QChar());
        // Refilling undoes edits such as the mass of 50 given to Ca.
        initialise_table_ions();
    }
};

// A small analysis table: headers in row 0, one analysis.
struct petite_table {
    // Four columns by two rows: the column count comes first, as it does in the cell coordinates.
    grille_texte t{4, 2};
    petite_table(const QString& ca, const QString& sio2, const QString& autre)
    {
        // "Xyz" is no ion name; its column shows what happens to a value that has no molar mass.
        const QStringList entetes{"Ca", "SiO2", "Xyz", "SO4"};
        for (int c = 0; c < 4; ++c)
            t.fixe_cellule(c, 0, entetes[c]);
        t.fixe_cellule(0, 1, ca);
        t.fixe_cellule(1, 1, sio2);
        t.fixe_cellule(2, 1, autre);
        // Equal to the molar mass in the table, so the cell is 1 mmol/L and, at charge -2, 2
        // meq/L: the sign of the charge does not carry over.
        t.fixe_cellule(3, 1, QStringLiteral("96.0576"));
    }
};
} // namespace

TEST_F(ions, table_remplie_depuis_la_grille)
{
    struct attendu {
        int indice;
        const char* nom;
        long double masse;
        int charge;
        long double cond, rayon, b;
    };
    // A sample of rows with positive, negative and zero charge. The index is both the position in
    // the table and the answer of indice_ion, and the loop checks both.
    const attendu cas[] = {
        {1, "Cl", 35.453L, -1, 68, 5, 0.05L},
        {4, "SO4", 96.0576L, -2, 76, 16, -0.04L},
        {9, "Ca", 40.08L, 2, 56, 5, 0.165L},
        {16, "Mn", 54.9L, 4, 0, 9, 0},
        {18, "Li+", 6.941L, 1, 38.7L, 0, 0},
        {19, "SiO2", 60.0843L, 0, 0, 0, 0},
        {23, "H3O+", 19.02322L, 1, 349.85L, 0, 0},
        {31, "S2-", 32.065L, -2, 70, 0, 0},
    };
    for (const attendu& a : cas) {
        const TIon& x = table_ions()[static_cast<size_t>(a.indice)];
        SCOPED_TRACE(a.nom);
        EXPECT_EQ(x.indice, a.indice);
        EXPECT_EQ(x.nom, QString::fromUtf8(a.nom));
        EXPECT_EQ(indice_ion(x.nom), a.indice);
        EXPECT_DOUBLE_EQ(static_cast<double>(x.masse_molaire), static_cast<double>(a.masse));
        EXPECT_EQ(x.charge, a.charge);
        EXPECT_DOUBLE_EQ(static_cast<double>(x.cond_mol), static_cast<double>(a.cond));
        EXPECT_DOUBLE_EQ(static_cast<double>(x.rayon), static_cast<double>(a.rayon));
        EXPECT_DOUBLE_EQ(static_cast<double>(x.coef_b), static_cast<double>(a.b));
    }
    EXPECT_EQ(table_ions()[12].masse_molaire_texte, QStringLiteral("39.0983"));
    // A blank cell reads as 0: row 16 is Mn, whose conductivity is expected to be 0 above.
    EXPECT_EQ(table_ions()[16].cond_mol_texte, QStringLiteral(" "));
    EXPECT_EQ(grille_ions().cellule(0, 0), QStringLiteral("espèce"));
    EXPECT_EQ(grille_ions().cellule(3, 0), QStringLiteral("Cond Mol."));
}

TEST_F(ions, noms_exacts_et_sensibles_a_la_casse)
{
    // 0 means "not found". Names are neither trimmed nor folded to one case.
    EXPECT_EQ(indice_ion(QStringLiteral("ca")), 0);
    EXPECT_EQ(indice_ion(QStringLiteral("Ca ")), 0);
    EXPECT_EQ(indice_ion(QString()), 0);
    // The letter selects the property: Q gives the charge, M the molar mass. An unknown letter or
    // name gives 0.
    EXPECT_EQ(propriete_ion(QLatin1Char('Q'), QStringLiteral("Mn")), 4);
    EXPECT_DOUBLE_EQ(static_cast<double>(propriete_ion(QLatin1Char('M'), QStringLiteral("Ca"))), 40.08);
    EXPECT_EQ(propriete_ion(QLatin1Char('Z'), QStringLiteral("Ca")), 0);
    EXPECT_EQ(propriete_ion(QLatin1Char('M'), QStringLiteral("Inconnu")), 0);

    // Two rows with one name: the lower row wins; a row left unnamed is no ion.
    grille_texte g;
    remplit_grille_ions_defaut(g);
    // Row 9 already holds Ca, so the name now stands in rows 9 and 30.
    g.fixe_cellule(0, 30, QStringLiteral("Ca"));
    g.fixe_cellule(0, 31, QString());
    copie_grille_ions(g);
    EXPECT_EQ(indice_ion(QStringLiteral("Ca")), 9);
    EXPECT_EQ(indice_ion(QString()), 0);
}

TEST_F(ions, conversions_des_cellules)
{
    petite_table p(QStringLiteral("40.08"), QStringLiteral("60.0843 | 1.0 | 1 | 1"), QStringLiteral("7.5"));
    // 40.08 mg/L over 40.08 g/mol is 1 mmol/L; times the charge 2 it is 2 meq/L.
    EXPECT_NEAR(static_cast<double>(valeur_meq(p.t, "Ca", 1)), 2.000, 1e-12);
    EXPECT_NEAR(static_cast<double>(valeur_mmol(p.t, "Ca", 1)), 1.000, 1e-12);
    EXPECT_NEAR(static_cast<double>(valeur_meq(p.t, "SO4", 1)), 2.000, 1e-12);
    // Charge 0: meq/L is mmol/L; a decorated cell reads as its first field.
    EXPECT_NEAR(static_cast<double>(valeur_meq(p.t, "SiO2", 1)), 1.0, 1e-12);
    // A header that is not an ion gives the value unconverted.
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_mmol(p.t, "Xyz", 1)), 7.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_meq(p.t, "Xyz", 1)), 7.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_mg_depuis_mmol(p.t, "Xyz", 1)), 7.5);
    // An empty or absent header gives 0 and no error.
    EXPECT_EQ(valeur_mg(p.t, QString(), 1), 0);
    EXPECT_EQ(valeur_mg(p.t, "Absente", 1), 0);

    // The same kind of cell is now read as mmol/L: 2 x 40.08 = 80.16 mg/L.
    petite_table q(QStringLiteral("2"), QString(), QString());
    EXPECT_NEAR(static_cast<double>(valeur_mg_depuis_mmol(q.t, "Ca", 1)), 80.16, 1e-12);
    // 2 meq over charge 2 is 1 mmol, hence 40.08 mg. SiO2 has charge 0 and is taken as mmol, which
    // avoids a division by zero.
    EXPECT_NEAR(static_cast<double>(mg_depuis_meq("Ca", 2)), 40.08, 1e-12);
    EXPECT_NEAR(static_cast<double>(mg_depuis_meq("SiO2", 1)), 60.0843, 1e-12);
    EXPECT_NEAR(static_cast<double>(mg_depuis_mmol("Mg", 1)), 24.305, 1e-12);
}

TEST_F(ions, valeur_tapee_en_mmol)
{
    // The suffix "m" marks a value in mmol, turned into mg with the mass passed in: 2 x 40.08 =
    // 80.16.
    EXPECT_EQ(traite_formule(QStringLiteral("2m"), masse_molaire_entete(QStringLiteral("Ca"))),
              QStringLiteral("80.16"));
    EXPECT_EQ(masse_molaire_entete(QStringLiteral("Remarque")), 0);
}

TEST_F(ions, masse_modifiee_dans_la_grille)
{
    // Column 1 is the molar mass and row 9 is Ca. After the copy, 100 mg/L over 50 makes 2 mmol/L.
    grille_ions().fixe_cellule(1, 9, QStringLiteral("50"));
    copie_grille_ions(grille_ions());
    petite_table p(QStringLiteral("100"), QString(), QString());
    EXPECT_NEAR(static_cast<double>(valeur_mmol(p.t, "Ca", 1)), 2.0, 1e-12);
}

TEST_F(ions, cellule_decoree)
{
    fixe_separateur_decimal(QLatin1Char(','));
    // An already decorated cell: its first field is kept and the three others give way to the new
    // arguments, so 0,8 becomes 0,81234.
    const QString ancienne = QStringLiteral("12,5 | 0,62375 | 0,8 | 0,4");
    const QString c = cellule_decoree(ancienne, 0.62375L, 0.81234L, 0.50672L);
    EXPECT_TRUE(c.startsWith(QStringLiteral("    12,5     | ")));
    EXPECT_EQ(valeur_nombre(c), 12.5L);
    // The field added at the end is the fifth and is read back as facteur.
    const champs_ion l = lit_cellule_decoree(ajoute_champ(c, QStringLiteral("1,5")));
    EXPECT_EQ(l.nb_champs, 5);
    EXPECT_EQ(l.valeur, QStringLiteral("12,5"));
    EXPECT_NEAR(static_cast<double>(l.meq), 0.62375, 1e-9);
    EXPECT_NEAR(static_cast<double>(l.gamma), 0.81234, 1e-9);
    EXPECT_NEAR(static_cast<double>(l.activite), 0.50672, 1e-9);
    EXPECT_NEAR(static_cast<double>(l.facteur), 1.5, 1e-9);
    // Fields are counted from 1, so 3 is gamma. A number past the last field gives an empty text.
    EXPECT_EQ(champ_cellule(c, 3), format_fixe(5, 5, 0.81234L).trimmed());
    EXPECT_EQ(champ_cellule(c, 6), QString());
    // A plain cell keeps its text as typed.
    EXPECT_TRUE(cellule_decoree(QStringLiteral("7"), 1, 1, 1).startsWith(QStringLiteral("7") + QString(18, ' ') + " | "));
    // Twelve characters for a width of 10: a text that is too long is left whole, never cut.
    EXPECT_EQ(complete_droite(QStringLiteral("123456789012"), 10), QStringLiteral("123456789012"));
}
