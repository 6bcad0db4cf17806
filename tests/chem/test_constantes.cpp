#include "chem/constantes.h"
#include "chem/ions.h"

#include "base/fichier_texte.h"
#include "app/rep_programme.h"
#include "base/nombre.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {
// The macro must expand to a string literal, because it is joined to the file name at compile
// time.
const QString k_base = QStringLiteral(VADROLINES_DONNEES_SOURCE "/wateq4f.dat");

// Cells are compared as text, so the decimal separator is fixed to a point before each test and
// reset afterwards; otherwise "-1.47" could depend on the machine's locale. GoogleTest builds a
// new fixture for each test, so each one also gets its own empty temporary folder.
class constantes_test : public ::testing::Test {
protected:
    void SetUp() override { fixe_separateur_decimal(QLatin1Char('.')); }
    void TearDown() override { fixe_separateur_decimal(QChar()); }
    QTemporaryDir dossier;
    // Gives a path inside the fresh folder, where nothing exists until a test writes it. The same
    // helper therefore serves for missing inputs and for output files.
    QString absent(const char* nom) const { return dossier.filePath(QString::fromLatin1(nom)); }
    // The table as the program builds it without any file.
    void sans_fichier(table_constantes& t) { construit_table_constantes(t, 25, absent("x.dat"), absent("y.dat")); }
    // The first path, the comma-separated table, must be missing here: when both files exist that
    // one is taken and the database is not read.
    void depuis_base(table_constantes& t) { construit_table_constantes(t, 25, absent("x.dat"), k_base); }
};

// EXPECT_NEAR works on doubles, while the constants are computed in long double.
double d(long double x) { return static_cast<double>(x); }

// Writes one row of a small table: A empty, dH and Log(K(25)) as given.
void ligne(table_constantes& t, int r, const QString& k25, const QString& dh, const QString& a = {})
{
    t.grille.fixe_cellule(cc_cste, r, QStringLiteral("Kx%1").arg(r));
    t.grille.fixe_cellule(cc_log_k25, r, k25);
    t.grille.fixe_cellule(cc_dh, r, dh);
    // The default writes an empty A, which selects the van 't Hoff formula from log K(25) and dH.
    // Any text in A, even "0", leads elsewhere.
    t.grille.fixe_cellule(cc_a, r, a);
}
} // namespace

// Expected values computed by hand from the analytical expression
// A + B T + C/T + D log10 T + E/T² with the published coefficients.
TEST_F(constantes_test, log_k_des_carbonates_a_25_et_10_degres)
{
    table_constantes t;
    sans_fichier(t);
    struct cas {
        const char* nom;
        long double T;
        double attendu;
    };
    const cas table[] = {
        {"K0", 298.15L, -1.4679398914}, {"K1", 298.15L, -6.3518522242}, {"K2", 298.15L, -10.3288543785},
        {"Kc", 298.15L, -8.4798298752}, {"K0", 283.15L, -1.2693750064}, {"K1", 283.15L, -6.4633308222},
        {"K2", 283.15L, -10.4878780333}, {"Kc", 283.15L, -8.4104775712},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(std::string(c.nom) + " " + std::to_string(static_cast<double>(c.T)));
        EXPECT_NEAR(d(cste(t, QString::fromLatin1(c.nom), c.T)), c.attendu, 1e-9);
    }
    // The three columns round differently: K0 = -1.46794 shows as -1.47 in the 25 °C column, and
    // K1 = -6.35185 as -6.3519 in the log K(T) column. K(T) keeps ten decimals, so K2, about
    // 4.7E-11, shows as 0.
    EXPECT_EQ(t.grille.cellule(cc_log_k25, 1), QStringLiteral("-1.47"));
    EXPECT_EQ(t.grille.cellule(cc_log_kt, 2), QStringLiteral("-6.3519"));
    EXPECT_EQ(t.grille.cellule(cc_kt, 3), QStringLiteral("0"));
    EXPECT_EQ(t.grille.cellule(cc_kt, 1), QStringLiteral("0.0340455307"));
}

TEST_F(constantes_test, regles_de_calcul)
{
    table_constantes t;
    lignes_integrees(t);
    // Nine rows are the header, the three built-in ones and rows 4 to 8 filled below. Row 9 is
    // thus just past the end, and asking for it or for the header must give 0.
    t.grille.fixe_RowCount(9);
    ligne(t, 4, QStringLiteral("-8.48"), QStringLiteral("-2.297"));            // van 't Hoff
    ligne(t, 5, QString(), QString());                                          // nothing
    ligne(t, 6, QStringLiteral("-8.48"), QStringLiteral("-2.297"), QStringLiteral("0"));  // A = 0
    ligne(t, 7, QStringLiteral("-4.58"), QStringLiteral("  "));                 // fixed
    ligne(t, 8, QStringLiteral("-16.54"), QStringLiteral("-11.09"));
    // At 298.15 K the van 't Hoff term vanishes, so the stored value comes back exactly and
    // EXPECT_EQ can be used.
    EXPECT_EQ(d(calcul_log_K(t, 4, 298.15L)), -8.48);
    // -16.54 - (1/283.15 - 1/298.15) × (-11.09 × 4180) / 8.3143 / ln 10 = -16.54 + 0.43024, with
    // 4.18 kJ to the kcal.
    EXPECT_NEAR(d(calcul_log_K(t, 8, 283.15L)), -16.1097644155, 1e-9);
    EXPECT_EQ(d(calcul_log_K(t, 5, 283.15L)), 0);
    // A cell holding 0 is not an empty one: the row gives 0 and does not fall back on -8.48 and
    // -2.297.
    EXPECT_EQ(d(calcul_log_K(t, 6, 283.15L)), 0);
    // An enthalpy made only of blanks counts as absent, so log K stays the same at any
    // temperature.
    EXPECT_EQ(d(calcul_log_K(t, 7, 350.0L)), -4.58);
    EXPECT_EQ(d(calcul_log_K(t, 0, 298.15L)), 0);
    EXPECT_EQ(d(calcul_log_K(t, 9, 298.15L)), 0);
    EXPECT_TRUE(std::isnan(d(calcul_log_K(t, 4, 0))));
    // The lookup ignores letter case, a missing name gives 0, and an edit is seen at once.
    EXPECT_EQ(d(cste(t, QStringLiteral("kx7"), 298.15L)), -4.58);
    EXPECT_EQ(d(cste(t, QStringLiteral("Kinconnue"), 298.15L)), 0);
    EXPECT_EQ(d(cste(t, QStringLiteral("Kx7 "), 298.15L)), 0);  // the name as it is, untrimmed
    t.grille.fixe_cellule(cc_log_k25, 7, QStringLiteral("-4.6"));
    EXPECT_EQ(d(cste(t, QStringLiteral("Kx7"), 298.15L)), -4.6);
}

TEST_F(constantes_test, limite_de_4000_garde_le_signe)
{
    table_constantes t;
    lignes_integrees(t);
    t.grille.fixe_RowCount(9);
    ligne(t, 4, QStringLiteral("-5000"), QString());
    ligne(t, 5, QStringLiteral("5000"), QString());
    ligne(t, 6, QStringLiteral("41.071"), QString());
    // Coefficients so large that the expression overflows: +inf is clamped, inf - inf is no number.
    ligne(t, 7, QString(), QString(), QStringLiteral("1E4931"));
    // 1E4931 still fits an 80-bit long double, but B × T is about 3E4933 and overflows to +inf.
    t.grille.fixe_cellule(cc_b, 7, QStringLiteral("1E4931"));
    ligne(t, 8, QString(), QString(), QStringLiteral("1E4931"));
    t.grille.fixe_cellule(cc_b, 8, QStringLiteral("1E4931"));
    // D × log10 T is about -2.5E4932 and overflows to -inf. Added to the +inf of B × T it gives
    // NaN, so both result cells of row 8 stay empty and the status names row 7 as the last one
    // clamped.
    t.grille.fixe_cellule(cc_d, 8, QStringLiteral("-1E4932"));
    const QString statut = calcul_tous_les_KT(t, 25);
    EXPECT_FALSE(statut.isEmpty());
    EXPECT_TRUE(statut.contains(QStringLiteral(" 7 ")));  // the last row clamped
    EXPECT_EQ(t.grille.cellule(cc_log_kt, 4), QStringLiteral("-4000"));
    EXPECT_EQ(t.grille.cellule(cc_kt, 4), QStringLiteral("0"));
    EXPECT_EQ(t.grille.cellule(cc_log_kt, 5), QStringLiteral("4000"));
    EXPECT_EQ(t.grille.cellule(cc_kt, 5), QStringLiteral("1E4000"));
    // 10^41.071 = 10^0.071 × 10^41, that is 1.1776E41. Row 6 is within the limit and must not be
    // clamped.
    EXPECT_TRUE(t.grille.cellule(cc_kt, 6).startsWith(QStringLiteral("1.1776"))) << t.grille.cellule(cc_kt, 6).toStdString();
    EXPECT_TRUE(t.grille.cellule(cc_kt, 6).endsWith(QStringLiteral("E41")));
    EXPECT_EQ(t.grille.cellule(cc_log_kt, 7), QStringLiteral("4000"));
    EXPECT_EQ(t.grille.cellule(cc_log_kt, 8), QString());
    EXPECT_EQ(t.grille.cellule(cc_kt, 8), QString());
    // Below absolute zero the constants are taken at 25 °C.
    calcul_tous_les_KT(t, -300);
    EXPECT_EQ(t.grille.cellule(cc_log_kt, 1), QStringLiteral("-1.4679"));
}

TEST_F(constantes_test, sans_base_les_lignes_de_secours)
{
    table_constantes t;
    sans_fichier(t);
    EXPECT_TRUE(t.source.isEmpty());
    // The header, three built-in rows and seven fallback rows.
    EXPECT_EQ(t.grille.RowCount(), 11);
    for (const char* nom : {"K0", "K1", "K2", "Kc", "Kr", "Kd", "Kg", "Ka", "Ki13", "Ki14"})
        EXPECT_GT(t.ligne_cste(QString::fromLatin1(nom)), 0) << nom;
    EXPECT_EQ(t.grille.cellule(cc_a, 6), QString());   // dolomite: van 't Hoff
    EXPECT_EQ(t.grille.cellule(cc_a, 7), QStringLiteral("68.2401"));
    EXPECT_EQ(t.grille.cellule(cc_b, 7), QStringLiteral("0.0"));
    // The fallback dolomite is -16.54, whereas the database row gives -17.09. Kd therefore depends
    // on the source, unlike the silica rows compared below.
    EXPECT_NEAR(d(cste(t, "Kd", 298.15L)), -16.54, 1e-12);
    EXPECT_NEAR(d(cste(t, "Ki13", 298.15L)), -9.8313557366, 1e-9);
    EXPECT_NEAR(d(cste(t, "Ki14", 283.15L)), -23.7133065613, 1e-9);

    // The silica rows give what the database gives.
    table_constantes b;
    depuis_base(b);
    for (long double T : {283.15L, 298.15L, 313.15L}) {
        EXPECT_NEAR(d(cste(t, "Ki13", T)), d(cste(b, "Ki13", T)), 1e-12);
        EXPECT_NEAR(d(cste(t, "Ki14", T)), d(cste(b, "Ki14", T)), 1e-12);
    }
}

TEST_F(constantes_test, lecture_de_la_base_reelle)
{
    table_constantes t;
    // Built at 10 °C, so the log K(T) column holds the values for 283.15 K. The lookups below pass
    // their own temperature and do not depend on it.
    construit_table_constantes(t, 10, absent("x.dat"), k_base);
    EXPECT_EQ(t.source, QStringLiteral("de wateq4f.dat"));
    EXPECT_GT(t.grille.RowCount(), 500);
    struct cas {
        const char* nom;
        const char* mineral;
        double log_k25, log_k10;
    };
    // By hand from the file: Ki13, Ki14, Kc, Kr, Kg, Ka by their analytical expression,
    // Kd ("Dolomite 401": log_k -17.09, delta_h -9.436 kcal) by van 't Hoff.
    const cas table[] = {
        {"Ki13", "H3SiO4-", -9.8313557366, -10.0818644044}, {"Ki14", "H2SiO4-2", -22.9986987208, -23.7133065613},
        {"Kc", "Calcite", -8.4798298752, -8.4104775712},    {"Kr", "Aragonite", -8.3360600278, -8.2553407886},
        {"Kd", "Dolomite", -17.09, -16.7239312015},          {"Kg", "Gypsum", -4.5809148893, -4.5914527271},
        {"Ka", "Anhydrite", -4.3608068989, -4.3356833647},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        const int r = t.ligne_cste(QString::fromLatin1(c.nom));
        // Rows 1 to 3 are the built-in carbonates, so a constant read from the database must lie
        // below them.
        ASSERT_GT(r, 3);
        EXPECT_EQ(t.grille.cellule(cc_mineral, r), QString::fromUtf8(c.mineral));
        EXPECT_NEAR(d(cste(t, QString::fromLatin1(c.nom), 298.15L)), c.log_k25, 1e-9);
        EXPECT_NEAR(d(cste(t, QString::fromLatin1(c.nom), 283.15L)), c.log_k10, 1e-9);
        EXPECT_EQ(t.grille.cellule(cc_log_kt, r), format_nombre(QStringLiteral("0.####"), c.log_k10));
        EXPECT_EQ(t.grille.cellule(cc_log_k25, r), format_nombre(QStringLiteral("0.##"), c.log_k25));
    }
    const int ki13 = t.ligne_cste("Ki13");
    EXPECT_EQ(t.grille.cellule(cc_equilibre, ki13), QStringLiteral("H4SiO4 = H3SiO4- + H+"));
    EXPECT_EQ(t.grille.cellule(cc_dh, ki13), QStringLiteral("6.12"));
    EXPECT_EQ(t.grille.cellule(cc_log_k25, ki13), QStringLiteral("-9.83"));
    EXPECT_EQ(t.grille.cellule(cc_e, ki13), QStringLiteral("-1119669"));
    EXPECT_EQ(t.grille.cellule(cc_numero, ki13), QString::number(ki13));
    // Dolomite(d) is not the dolomite of the saturation index.
    for (int r = 1; r < t.grille.RowCount(); ++r) {
        if (t.grille.cellule(cc_mineral, r) == QStringLiteral("Dolomite(d)")) {
            // A phase without a name of its own gets "Kp" and its number in the file, as a species
            // gets "Ki" and its number. Kd stays reserved for the plain "Dolomite" row.
            EXPECT_EQ(t.grille.cellule(cc_cste, r), QStringLiteral("Kp11"));
        }
    }
    // Species before phases; a kJ enthalpy is given in kcal.
    EXPECT_GT(t.fin_especes, ki13);
    // fin_especes is the row of the last species, so the first phase is on the next one.
    const int h2o_g = t.fin_especes + 1;
    EXPECT_EQ(t.grille.cellule(cc_mineral, h2o_g), QStringLiteral("H2O(g)"));
    EXPECT_NEAR(d(valeur_nombre(t.grille.cellule(cc_dh, h2o_g))), -44.03 / 4.18, 1e-9);
    // By hand: 1.51 - (1/283.15 - 1/298.15) × -44030 / 8.3143 / ln 10.
    EXPECT_NEAR(d(calcul_log_K(t, h2o_g, 283.15L)), 1.9186459371, 1e-6);
    EXPECT_EQ(t.grille.cellule(cc_cste, 1), QStringLiteral("K0"));
}

// The file writes some coefficients with a small "e": they are numbers, not a number and
// a word. O2(g) by hand: -7.5001 + 7.8981e-3 T + 2.0027e5 / T².
TEST_F(constantes_test, exposants_de_la_base)
{
    table_constantes t;
    depuis_base(t);
    int r = 1;
    while (r < t.grille.RowCount() && t.grille.cellule(cc_mineral, r) != QStringLiteral("O2(g)"))
        ++r;
    // The search ends on RowCount() when the mineral is missing; stopping here keeps the checks
    // below from using a row outside the grid.
    ASSERT_LT(r, t.grille.RowCount());
    // The exponent letter is stored as a capital, whatever the case in the file.
    EXPECT_EQ(t.grille.cellule(cc_b, r), QStringLiteral("7.8981E-3"));
    EXPECT_NEAR(d(calcul_log_K(t, r, 298.15L)), -2.8923588911, 1e-9);
    EXPECT_NEAR(d(calcul_log_K(t, r, 283.15L)), -2.7658085942, 1e-9);
    EXPECT_EQ(t.grille.cellule(cc_log_k25, r), QStringLiteral("-2.89"));
}

TEST_F(constantes_test, variante_tabulations)
{
    const QStringList lignes{
        "SOLUTION_SPECIES", "#H3SiO4-\t13", "\tH4SiO4 = H3SiO4- + H+", "\tlog_k\t-9.83",
        "\tdelta_h\t6.12\tkcal", "#\tlog_k\t-1.5", "PHASES", "Calcite\t12", "\tCaCO3 = Ca+2 + CO3-2",
        "\tlog_k\t-8.48", "\tdelta_h\t-2.297\tkcal", "Dolomite(d)\t11", "EXCHANGE_MASTER_SPECIES",
        "Gypsum\t18",
    };
    table_constantes t;
    lignes_integrees(t);
    ASSERT_TRUE(lit_base_phreeqc(t, lignes));
    // Header, three built-in rows, H3SiO4-, Calcite and Dolomite(d). The EXCHANGE_MASTER_SPECIES
    // line ends the reading, so Gypsum adds no row.
    ASSERT_EQ(t.grille.RowCount(), 7);
    EXPECT_EQ(t.grille.cellule(cc_cste, 4), QStringLiteral("Ki13"));
    // The number cell is not the row index here: row 4 holds 5.
    EXPECT_EQ(t.grille.cellule(cc_numero, 4), QStringLiteral("5"));
    EXPECT_EQ(t.grille.cellule(cc_equilibre, 4), QStringLiteral("H4SiO4 = H3SiO4- + H+"));
    // The commented log_k of a documented species is read too.
    EXPECT_EQ(t.grille.cellule(cc_log_k25, 4), QStringLiteral("-1.5"));
    EXPECT_EQ(t.grille.cellule(cc_cste, 5), QStringLiteral("Kc"));
    EXPECT_EQ(t.grille.cellule(cc_dh, 5), QStringLiteral("-2.297"));
    EXPECT_EQ(t.grille.cellule(cc_cste, 6), QStringLiteral("Kp11"));
    EXPECT_EQ(t.fin_especes, 4);
    // This list has a PHASES line but no SOLUTION_SPECIES line, and the reader reports failure.
    EXPECT_FALSE(lit_base_phreeqc(t, {"PHASES", "Calcite 12"}));
}

TEST_F(constantes_test, fichier_virgule_aller_retour)
{
    table_constantes t;
    sans_fichier(t);
    // The comma forces quotes around the field, and the quotes inside it are doubled.
    t.grille.fixe_cellule(cc_mineral, 5, QStringLiteral("ara, \"gonite\""));
    t.grille.fixe_cellule(cc_e, 6, QStringLiteral(" "));
    const QString chemin = absent("wateq4f_comma.dat");
    ASSERT_TRUE(ecrit_constantes_virgule(t, chemin));
    const QStringList lignes = lire_lignes(chemin);
    ASSERT_EQ(lignes.size(), 11);
    EXPECT_TRUE(lignes.at(0).startsWith(QStringLiteral("n°,minéral_ions,équilibre,cste,")));
    EXPECT_TRUE(lignes.at(5).contains(QStringLiteral(",\"ara, \"\"gonite\"\"\",")));
    // Empty cells are empty fields up to the end of the row; a blank cell is quoted.
    EXPECT_TRUE(lignes.at(6).endsWith(QStringLiteral(",-11.09,,,,,\" \""))) << lignes.at(6).toStdString();

    table_constantes u;
    // Both files exist, so this also checks that the saved table wins over the database. The
    // temperature differs from the 25 °C of the first table on purpose of the comparison below.
    const QString statut = construit_table_constantes(u, 10, chemin, k_base);
    EXPECT_TRUE(statut.isEmpty());
    EXPECT_EQ(u.source, QStringLiteral("de wateq4f_comma.dat"));
    ASSERT_EQ(u.grille.RowCount(), t.grille.RowCount());
    for (int r = 0; r < t.grille.RowCount(); ++r)
        for (int c = 0; c < k_nb_colonnes_constantes; ++c)
            if (c != cc_log_kt && c != cc_kt) {
                // Log K(T) and K(T) are worked out again at the reading temperature, 10 °C against
                // 25 °C, so they are left out. Row 0 is included: the headers must survive too.
                EXPECT_EQ(u.grille.cellule(c, r), t.grille.cellule(c, r)) << r << " " << c;
            }
    EXPECT_NEAR(d(cste(u, "Kc", 283.15L)), -8.4104775712, 1e-9);
    // The saved table does not tell species from phases.
    EXPECT_EQ(u.fin_especes, 0);
}

// The table read from the real database, saved, read again and saved again: the same bytes.
TEST_F(constantes_test, fichier_virgule_identique_octet_pour_octet)
{
    table_constantes t;
    depuis_base(t);
    const QString un = absent("un.dat"), deux = absent("deux.dat");
    ASSERT_TRUE(ecrit_constantes_virgule(t, un));
    table_constantes u;
    // Read at 25 °C like the first table, so the computed columns match as well. The second path
    // is missing, so the rows can only come from the saved file.
    construit_table_constantes(u, 25, un, absent("y.dat"));
    ASSERT_TRUE(ecrit_constantes_virgule(u, deux));
    QFile a(un), b(deux);
    // Opened without text mode, so the CRLF line ends are compared as they are on disk.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray octets = a.readAll();
    EXPECT_EQ(octets, b.readAll());
    // A van 't Hoff species: A..E empty, written as bare commas.
    EXPECT_TRUE(octets.contains(",FeOH+2,\"Fe+3 + H2O = FeOH+2 + H+\",Ki1,-2.19,-2.19,0.0064565423,10.4,,,,,\r\n"));
    EXPECT_FALSE(octets.contains("\"\""));
}

TEST_F(constantes_test, tables_sans_fenetre)
{
    grille_texte vide(6, 32);
    // Empties the shared ion table first, so that finding Ca at 9 afterwards proves the
    // initialisation filled it. Index 0 means not found.
    copie_grille_ions(vide);
    ASSERT_EQ(indice_ion(QStringLiteral("Ca")), 0);
    initialise_tables_chimie(25);
    EXPECT_EQ(indice_ion(QStringLiteral("Ca")), 9);
    EXPECT_NEAR(d(cste(QStringLiteral("Ki13"), 298.15L)), -9.8313557366, 1e-9);
    EXPECT_EQ(constante_affichee(QStringLiteral("Kc")), QStringLiteral("-8.48"));
    // "cste" is the header text of the name column: the header row must not be taken for a
    // constant.
    EXPECT_EQ(constante_affichee(QStringLiteral("cste")), QStringLiteral("non trouvée "));
}

TEST_F(constantes_test, variante_blancs)
{
    const QStringList lignes{
        "SOLUTION_SPECIES", "        log_k 99", "#H2CO3               35", "#       HCO3- + H+ = H2CO3",
        "#       log_k           6.351", "#       delta_h -2.247 kcal", "#    Stumm and Morgan",
        "Gypsum 18", "        delta_h -0.109 kcal", "        -analytical 68.2401 0 -3221.51 -25.0627 0",
    };
    table_constantes t;
    lignes_integrees(t);
    const QString k2 = t.grille.cellule(cc_log_k25, 3);
    ASSERT_TRUE(lit_base_phreeqc(t, lignes));
    // A detail line before the first reaction belongs to no row and touches no built-in one.
    EXPECT_EQ(t.grille.cellule(cc_log_k25, 3), k2);
    // Header, three built-in rows, H2CO3 and Gypsum. The remark line with the authors' names makes
    // no row.
    ASSERT_EQ(t.grille.RowCount(), 6);
    EXPECT_EQ(t.grille.cellule(cc_mineral, 4), QStringLiteral("H2CO3"));
    EXPECT_EQ(t.grille.cellule(cc_cste, 4), QStringLiteral("Ki35"));
    EXPECT_EQ(t.grille.cellule(cc_equilibre, 4), QStringLiteral("HCO3- + H+ = H2CO3"));
    EXPECT_EQ(t.grille.cellule(cc_log_k25, 4), QStringLiteral("6.351"));
    EXPECT_EQ(t.grille.cellule(cc_dh, 4), QStringLiteral("-2.247"));
    EXPECT_EQ(t.grille.cellule(cc_cste, 5), QStringLiteral("Kg"));
    // Gypsum has no log_k line, so the cell comes from the expression at 298.15 K: 68.2401 -
    // 3221.51 / 298.15 - 25.0627 × 2.47443 = -4.5809, shown as -4.58.
    EXPECT_EQ(t.grille.cellule(cc_log_k25, 5), QStringLiteral("-4.58"));
    EXPECT_NEAR(d(cste(t, "Kg", 298.15L)), -4.5809148893, 1e-9);
}

// A database cut short, empty or binary is named with what it lacked; the whole file and no
// file at all give no notice. The constants stay as read.
TEST_F(constantes_test, base_endommagee_signalee)
{
    QFile f(k_base);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray entiere = f.readAll();
    // Cut inside the phases, after Calcite and before Dolomite ("Dolomite 401").
    const qsizetype calcite = entiere.indexOf("\nCalcite ");
    const qsizetype dolomite = entiere.indexOf("\nDolomite 401");
    ASSERT_GT(calcite, 0);
    ASSERT_GT(dolomite, calcite);
    const qsizetype phases = entiere.indexOf("\nPHASES");
    QByteArray binaire;
    for (int i = 0; i < 4096; ++i)
        binaire.append(static_cast<char>((i * 151 + 7) % 256));
    struct cas {
        const char* nom;
        QByteArray contenu;
        QStringList nommes;      // in the notice
        QStringList pas_nommes;  // not in it
    };
    const cas table[] = {
        {"entiere", entiere, {}, {}},
        {"dans_les_phases", entiere.left(dolomite), {"Dolomite (Kd)"},
         {"Calcite (Kc)", "Gypsum (Kg)", "Ki13"}},
        {"avant_les_phases", entiere.left(phases),
         {"Calcite (Kc)", "Aragonite (Kr)", "Dolomite (Kd)", "Gypsum (Kg)", "Anhydrite (Ka)"}, {"Ki13", "Ki14"}},
        {"vide", QByteArray(), {"SOLUTION_SPECIES", "secours"}, {}},
        {"binaire", binaire, {"SOLUTION_SPECIES", "secours"}, {}},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        const QString chemin = dossier.filePath(QStringLiteral("wateq4f.dat"));
        ASSERT_TRUE(ecrire_octets(chemin, c.contenu));
        table_constantes t;
        construit_table_constantes(t, 25, absent("x.dat"), chemin);
        if (c.nommes.isEmpty()) {
            EXPECT_TRUE(t.avis.isEmpty()) << t.avis.toStdString();
            continue;
        }
        EXPECT_TRUE(t.avis.contains(QDir::toNativeSeparators(chemin))) << t.avis.toStdString();
        for (const QString& n : c.nommes)
            EXPECT_TRUE(t.avis.contains(n)) << n.toStdString() << ": " << t.avis.toStdString();
        for (const QString& n : c.pas_nommes)
            EXPECT_FALSE(t.avis.contains(n)) << n.toStdString() << ": " << t.avis.toStdString();
    }
    // The constants themselves as the file gave them: the cut file has no dolomite constant.
    const QString chemin = dossier.filePath(QStringLiteral("wateq4f.dat"));
    ASSERT_TRUE(ecrire_octets(chemin, entiere.left(dolomite)));
    table_constantes t;
    construit_table_constantes(t, 25, absent("x.dat"), chemin);
    EXPECT_EQ(cste(t, "Kd", 298.15L), 0);
    EXPECT_NEAR(d(cste(t, "Kc", 298.15L)), -8.4798298752, 1e-9);

    table_constantes sans;
    sans_fichier(sans);
    EXPECT_TRUE(sans.avis.isEmpty());
}
