#include "chem/correlation.h"
#include "chem/ions.h"
#include "table/grille_texte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {
// r from its definition with pair-wise means, in long double: the second formula the
// statistic is checked against.
double r_direct(const std::vector<double>& x, const std::vector<double>& y)
{
    long double mx = 0, my = 0;
    int n = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (!std::isnan(x[i]) && !std::isnan(y[i])) {
            mx += x[i];
            my += y[i];
            ++n;
        }
    mx /= n;
    my /= n;
    long double a = 0, b = 0, c = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (!std::isnan(x[i]) && !std::isnan(y[i])) {
            a += (x[i] - mx) * (y[i] - my);
            b += (x[i] - mx) * (x[i] - mx);
            c += (y[i] - my) * (y[i] - my);
        }
    return static_cast<double>(a / std::sqrt(b * c));
}

// A table whose columns from "TDS" on are the given ones; every row marked in "Stat".
std::unique_ptr<grille_texte> table(const QStringList& entetes, const QList<QStringList>& lignes, bool marquer = true)
{
    QStringList tout = {QStringLiteral("Groupe"), QStringLiteral("Stat"), QStringLiteral("Balance")};
    auto g = std::make_unique<grille_texte>(static_cast<int>(tout.size() + 1 + entetes.size()),
                                            static_cast<int>(lignes.size() + 1));
    grille_texte& t = *g;
    tout << QStringLiteral("TDS") << entetes;
    for (int c = 0; c < tout.size(); ++c)
        t.fixe_cellule(c, 0, tout.at(c));
    for (int r = 0; r < lignes.size(); ++r) {
        const QStringList& l = lignes.at(r);
        t.fixe_cellule(0, r + 1, l.value(0));
        t.fixe_cellule(1, r + 1, marquer ? QStringLiteral("x") : QString());
        t.fixe_cellule(2, r + 1, l.value(1));
        for (int c = 2; c < l.size(); ++c)
            t.fixe_cellule(c + 1, r + 1, l.at(c));
    }
    t.nb_analyses = static_cast<int>(lignes.size());
    return g;
}
} // namespace

TEST(correlation, paires_contre_la_definition)
{
    std::mt19937 alea(7);
    std::normal_distribution<double> d(0, 1);
    std::vector<double> x(200), y(200), decale(200);
    for (size_t i = 0; i < x.size(); ++i) {
        // Multiples of 1/1024 stay exact once offset by 10^9: only the statistic can differ.
        x[i] = std::round(d(alea) * 1024) / 1024;
        y[i] = 0.6 * x[i] + 0.8 * d(alea);
        decale[i] = x[i] + 1e9;
    }
    x[3] = decale[3] = NAN;  // a missing value leaves that row out of the pair only
    EXPECT_NEAR(statistique_paire(x, y, false), r_direct(x, y), 1e-12);
    EXPECT_NEAR(statistique_paire(x, y, true), r_direct(x, y) * r_direct(x, y), 1e-12);
    int n = 0;
    statistique_paire(x, y, false, &n);
    EXPECT_EQ(n, 199);
    // An offset of 10^9 changes nothing that shows.
    EXPECT_NEAR(statistique_paire(decale, y, false), statistique_paire(x, y, false), 1e-9);
    // A constant column has no variance, however its value rounds.
    const std::vector<double> constante(200, 0.1);
    EXPECT_EQ(statistique_paire(constante, y, false), 0.0);
    EXPECT_EQ(statistique_paire(y, y, false), 1.0);
}

TEST(correlation, grille_filtres_et_diagonale)
{
    initialise_table_ions();
    const auto t = table(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
        {
            {"1", "+5%", "10", "1", "2", "n.d."},
            {"1", " -6%", "20", "2", "4", "1"},
            {"1", "1", "30", "3", "6", "1"},
            {"2", "0", "40", "4", "9", "1"},
            {"1", "2", "50", "5", "", "1"},
        });
    options_correlation o;
    matrice_correlation m = calcule_correlation(*t, o);
    ASSERT_EQ(m.taille, 5);
    EXPECT_EQ(m.cellule(1, 0), QStringLiteral("TDS"));
    EXPECT_EQ(m.cellule(0, 3), QStringLiteral("B"));
    EXPECT_EQ(m.cellule(1, 2), QStringLiteral("1.00"));  // TDS and A are proportional
    EXPECT_EQ(m.cellule(2, 1), m.cellule(1, 2));
    EXPECT_EQ(m.cellule(1, 1), QStringLiteral("   1"));
    // C is constant where it has values ("n.d." is no value).
    EXPECT_EQ(m.cellule(1, 4), QStringLiteral("  0"));
    EXPECT_EQ(m.analyses_premiere_paire, 5);
    EXPECT_EQ(m.lignes_stat, 5);
    EXPECT_EQ(m.analyses_retenues, 5);

    // "Balance maxi" 5 keeps "+5%" and leaves " -6%" out; group 1 leaves out row 4.
    o.balance_maxi = 5;
    o.groupe = QStringLiteral("1");
    m = calcule_correlation(*t, o);
    EXPECT_EQ(m.analyses_premiere_paire, 3);
    o = options_correlation{};
    o.coef_minimum = 0.5;
    o.triangulaire = true;
    const auto t2 = table({QStringLiteral("A"), QStringLiteral("B")},
                                  {{"1", "0", "1", "1", "3"}, {"1", "0", "2", "0", "1"}, {"1", "0", "3", "1", "2"}});
    m = calcule_correlation(*t2, o);
    EXPECT_EQ(m.cellule(1, 2), QStringLiteral("_"));  // r = 0 is below 0.5
    EXPECT_TRUE(m.cellule(2, 1).isEmpty());           // nothing mirrored in a triangle
    // Not marked in "Stat": not used, unless the batch asks for every analysis.
    const auto t3 = table({QStringLiteral("A")}, {{"1", "0", "1", "2"}, {"1", "0", "2", "4"}}, false);
    const matrice_correlation aucune = calcule_correlation(*t3, {});
    EXPECT_EQ(aucune.analyses_retenues, 0);
    EXPECT_TRUE(aucune.cellule(1, 1).isEmpty());  // no "1" on the diagonal of nothing
    EXPECT_TRUE(aucune.cellule(1, 2).isEmpty());
    options_correlation toutes;
    toutes.toutes = true;
    EXPECT_EQ(calcule_correlation(*t3, toutes).cellule(1, 2), QStringLiteral("1.00"));
}

TEST(correlation, diagonale_des_ions_en_pourcentage)
{
    initialise_table_ions();
    const QStringList entetes = {QStringLiteral("Cations[meq]"), QStringLiteral("Anions[meq]"), QStringLiteral("Ca"),
                                 QStringLiteral("Na"), QStringLiteral("HCO3"), QStringLiteral("Cl"), QStringLiteral("Br")};
    // 2 meq/L of Ca (40.078 mg) and 1 of Na; 3 of HCO3; no Cl, no Br.
    const auto t = table(entetes, {{"1", "0", "100", "3", "3", "40.078", "22.98977", "183.0504", "0", "0"},
                                           {"1", "0", "200", "3", "3", "40.078", "22.98977", "183.0504", "0", "0"}});
    const matrice_correlation m = calcule_correlation(*t, {});
    EXPECT_EQ(m.cellule(2, 2), QStringLiteral("3.00"));
    EXPECT_EQ(m.cellule(4, 4).trimmed(), QStringLiteral("66.7%"));
    EXPECT_EQ(m.cellule(5, 5).trimmed(), QStringLiteral("33.3%"));
    EXPECT_EQ(m.cellule(6, 6).trimmed(), QStringLiteral("100.0%"));
    EXPECT_EQ(m.cellule(1, 1), QStringLiteral("   1"));

    matrice_correlation sans_cations = m;
    EXPECT_EQ(texte_export_correlation(m).split(QStringLiteral("\r\n")).at(1).split('\t').at(1), QStringLiteral("1"));
    sans_cations.cellule(3, 1) = QStringLiteral("  x");
    sans_cations.cellule(4, 1) = QStringLiteral("  x");
    const QStringList l = texte_export_correlation(sans_cations).split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.at(0), QStringLiteral("\tAnions[meq]\tCa\t"));
    EXPECT_TRUE(l.at(1).startsWith(QStringLiteral("Anions[meq]\t")));
}

// The scaling-index column's header holds tabs: written out, it is one label, so the header
// line has as many fields as every row and each r sits under its own two labels.
TEST(correlation, une_etiquette_par_colonne)
{
    const QString ryznar = QStringLiteral("Ryznar\tR-tendance\tLangelier\tL-tendance");
    const auto cellule_ryznar = [](const char* ri) {
        return QString::fromLatin1(ri) + QStringLiteral("  \tEquilibre  \t -0.20  \teau agressive");
    };
    const auto t = table({QStringLiteral("pH"), ryznar, QStringLiteral("IsCalcite"), QStringLiteral("Ca")},
                         {{"1", "0", "300", "7.0", cellule_ryznar(" 9.00"), "-0.50    |   0.32", "100"},
                          {"1", "0", "310", "7.5", cellule_ryznar(" 8.00"), " 0.00    |   1.00", "80"},
                          {"1", "0", "290", "8.0", cellule_ryznar(" 7.50"), " 0.50    |   3.16", "60"},
                          {"1", "0", "305", "8.5", cellule_ryznar(" 6.00"), " 1.00    |  10.00", "40"}});
    matrice_correlation m = calcule_correlation(*t, {});
    const auto lignes = [](const QString& texte) {
        QStringList l = QString(texte).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return l;
    };
    const auto r_sous = [](const QStringList& l, const char* colonne, const char* ligne) {
        const qsizetype c = l.at(0).split(QLatin1Char('\t')).indexOf(QLatin1String(colonne));
        for (const QString& x : l)
            if (x.startsWith(QLatin1String(ligne) + QLatin1Char('\t')))
                return x.split(QLatin1Char('\t')).value(c).trimmed();
        return QStringLiteral("?");
    };
    for (const QStringList& l : {lignes(texte_tsv_correlation(m)), lignes(texte_export_correlation(m))}) {
        ASSERT_EQ(l.size(), m.taille);
        const qsizetype champs = l.at(0).count(QLatin1Char('\t'));
        for (const QString& x : l)
            EXPECT_EQ(x.count(QLatin1Char('\t')), champs) << x.toStdString();
        EXPECT_TRUE(l.at(0).split(QLatin1Char('\t')).contains(QStringLiteral("Ryznar")));
        EXPECT_EQ(r_sous(l, "pH", "IsCalcite"), QStringLiteral("1.00"));
        EXPECT_EQ(r_sous(l, "Ca", "pH"), QStringLiteral("-1.00"));
        EXPECT_EQ(r_sous(l, "IsCalcite", "Ca"), QStringLiteral("-1.00"));
    }
    // Marked columns only: the same labels.
    m.cellule(2, 1) = QStringLiteral("  x");
    m.cellule(3, 1) = QStringLiteral("  x");
    const QStringList l = lignes(texte_export_correlation(m));
    EXPECT_EQ(l.at(0), QStringLiteral("\tpH\tRyznar\t"));
    EXPECT_TRUE(l.at(2).startsWith(QStringLiteral("Ryznar\t")));
    EXPECT_EQ(l.at(2).count(QLatin1Char('\t')), 3);
}
