/*
 * Checks the clustering of samples from the reading of table cells to the cut of the tree into
 * classes. A slow pairwise search written here serves as the reference: random and hand-made
 * matrices go through it and through fusions_chd, and the two fusion lists are compared step by
 * step. Hand-written fusion lists test coupe_chd alone. The later tests start from a small text
 * grid and follow column choice, cell reading, refusals and remarks. Those that read or print
 * numbers set the decimal separator, which is state shared between tests, and end by setting it
 * back to QChar().
 */
#include "chem/classification.h"

#include "base/nombre.h"
#include "chem/ions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The pairwise search as users first described it, kept as the reference: at every step each
// pair of active clusters is measured over every pair of their members, the strictly smallest
// wins (the first pair in index order on equal distances), the search starting from +inf.
std::vector<fusion_chd> fusions_naives(const matrice_chd& m)
{
    // Samples are nodes 0 to n-1 and step s creates node n+s-1, so the whole tree needs 2n-1
    // places. n must be at least 1; a single sample gives an empty list.
    const int n = m.n;
    std::vector<std::vector<int>> elements(static_cast<size_t>(2 * n - 1));
    std::vector<bool> actif(static_cast<size_t>(2 * n - 1), false);
    for (int i = 0; i < n; ++i) {
        elements[static_cast<size_t>(i)] = {i};
        actif[static_cast<size_t>(i)] = true;
    }
    std::vector<fusion_chd> r;
    for (int s = 1; s <= n - 1; ++s) {
        double best = std::numeric_limits<double>::infinity();
        int a = -1, b = -1;
        const int fin = n + s - 2;
        for (int i = 0; i <= fin; ++i) {
            if (!actif[static_cast<size_t>(i)])
                continue;
            for (int j = i + 1; j <= fin; ++j) {
                if (!actif[static_cast<size_t>(j)])
                    continue;
                // A sum, not a mean: a cluster made of a and b lies at sqrt(da² + db²) from a
                // third one. So, rounding apart, distances never fall from one step to the next,
                // and the last fusion is the largest.
                double somme = 0;
                for (int x : elements[static_cast<size_t>(i)])
                    for (int y : elements[static_cast<size_t>(j)])
                        for (int k = 0; k < m.p; ++k)
                            somme += (m.at(x, k) - m.at(y, k)) * (m.at(x, k) - m.at(y, k));
                const double d = std::sqrt(somme);
                // The a < 0 test takes the first pair even when its distance is infinite. Without
                // it, a table whose squares overflow would leave a and b at -1 and index out of
                // range below.
                if (d < best || a < 0) {
                    best = d;
                    a = i;
                    b = j;
                }
            }
        }
        const int nouveau = n + s - 1;
        r.push_back({a, b, best, nouveau});
        // The reference stays valid because elements got its full size at the start, and nouveau
        // is never a or b, so no list is inserted into itself.
        auto& e = elements[static_cast<size_t>(nouveau)];
        e = elements[static_cast<size_t>(a)];
        e.insert(e.end(), elements[static_cast<size_t>(b)].begin(), elements[static_cast<size_t>(b)].end());
        actif[static_cast<size_t>(nouveau)] = true;
        actif[static_cast<size_t>(a)] = actif[static_cast<size_t>(b)] = false;
    }
    return r;
}

matrice_chd matrice(int n, int p, std::initializer_list<double> valeurs = {})
{
    matrice_chd m;
    m.n = n;
    m.p = p;
    m.x.assign(valeurs);
    // A short list is filled up with zeros, and no list at all gives a table of zeros.
    m.x.resize(static_cast<size_t>(n * p));
    return m;
}

matrice_chd aleatoire(int n, int p, unsigned graine)
{
    // A seed repeats the same table within one standard library only: the standard leaves the
    // method of normal_distribution open, so numbers drawn here can't be stored as expected
    // values.
    std::mt19937 alea(graine);
    std::normal_distribution<double> centre(0, 5), bruit(0, 1);
    matrice_chd m = matrice(n, p);
    // Samples around a few centres, as waters of a few types.
    std::vector<double> centres(static_cast<size_t>(6 * p));
    for (double& c : centres)
        c = centre(alea);
    for (int i = 0; i < n; ++i) {
        // The centre of type g starts at g * p: with p = 5, type 2 uses entries 10 to 14.
        const int g = static_cast<int>(alea() % 6);
        for (int k = 0; k < p; ++k)
            m.at(i, k) = centres[static_cast<size_t>(g * p + k)] + bruit(alea);
    }
    return m;
}

std::vector<fusion_chd> rapides(const matrice_chd& m)
{
    std::vector<fusion_chd> f;
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. After a failure the
    // caller goes on with whatever f holds.
    EXPECT_TRUE(fusions_chd(m, f));
    return f;
}

void memes_fusions(const std::vector<fusion_chd>& attendu, const std::vector<fusion_chd>& obtenu)
{
    // Stops this helper before the loop can index past the shorter list; the calling test itself
    // goes on.
    ASSERT_EQ(attendu.size(), obtenu.size());
    for (size_t s = 0; s < attendu.size(); ++s) {
        SCOPED_TRACE(s + 1);
        EXPECT_EQ(attendu[s].a, obtenu[s].a);
        EXPECT_EQ(attendu[s].b, obtenu[s].b);
        EXPECT_EQ(attendu[s].nouveau, obtenu[s].nouveau);
        // The tolerance is absolute up to a distance of 1 and relative above it: 3e12 allows a gap
        // of 3000. Indices must match exactly.
        EXPECT_NEAR(attendu[s].dist, obtenu[s].dist, 1e-9 * std::max(1.0, attendu[s].dist));
    }
}

} // namespace

TEST(classification, rapide_egale_naive_sur_tables_aleatoires)
{
    for (const int n : {50, 150, 300}) {
        SCOPED_TRACE(n);
        matrice_chd m = aleatoire(n, 5, static_cast<unsigned>(n));
        // Done before both searches, so that they measure the same table.
        centre_reduit(m);
        const auto naive = fusions_naives(m);
        const auto rapide = rapides(m);
        memes_fusions(naive, rapide);
        for (const double seuil : {0.0, 10.0, 25.0, 60.0, 100.0}) {
            // Each tree is cut by a threshold drawn from its own distances, so tiny rounding gaps
            // between the two must not move a sample to another class.
            const classes_chd a = coupe_chd(naive, n, seuil), b = coupe_chd(rapide, n, seuil);
            EXPECT_EQ(a.groupe, b.groupe) << seuil;
            EXPECT_EQ(a.effectifs, b.effectifs) << seuil;
        }
    }
}

TEST(classification, un_et_deux_echantillons)
{
    const matrice_chd un = matrice(1, 2, {3, 4});
    EXPECT_TRUE(rapides(un).empty());
    // No fusion means no largest distance; the result must still be usable, with max_dist 1 and
    // one class holding the sample.
    const classes_chd c1 = coupe_chd({}, 1, 25);
    EXPECT_EQ(c1.max_dist, 1);
    EXPECT_EQ(c1.best_dist, 0);
    EXPECT_EQ(c1.groupe, std::vector<int>{0});
    EXPECT_EQ(c1.effectifs, std::vector<int>{1});

    const matrice_chd deux = matrice(2, 2, {0, 0, 3, 4});
    const auto f = rapides(deux);
    ASSERT_EQ(f.size(), 1u);
    // Exact equality works here: sqrt(9 + 16) is exactly 5. The first cluster takes index 2, right
    // after the samples 0 and 1.
    EXPECT_EQ(f[0], (fusion_chd{0, 1, 5.0, 2}));
    // 25 %: the only fusion (5) is not below 1.25: two classes; 100 %: still not below itself.
    EXPECT_EQ(coupe_chd(f, 2, 25).k(), 2);
    EXPECT_EQ(coupe_chd(f, 2, 100).k(), 2);
    // 101 % gives 5.05, above 5, so the fusion counts and both samples share a class.
    EXPECT_EQ(coupe_chd(f, 2, 101).k(), 1);
}

TEST(classification, seuil_zero_et_cent)
{
    matrice_chd m = aleatoire(40, 3, 7);
    const auto f = rapides(m);
    // The comparison is strict, so at t = 0 no fusion counts, not even one at distance 0.
    const classes_chd zero = coupe_chd(f, 40, 0);
    EXPECT_EQ(zero.k(), 40);
    EXPECT_EQ(zero.t, 0);
    // 100 %: the tree falls into the two sides of its last fusion.
    const classes_chd cent = coupe_chd(f, 40, 100);
    ASSERT_EQ(cent.k(), 2);
    EXPECT_EQ(cent.t, f.back().dist);
    EXPECT_EQ(cent.effectifs[0] + cent.effectifs[1], 40);
}

TEST(classification, racines_12_3_7_triees_comme_du_texte)
{
    // Fusion 5 is not below the threshold: samples 3 and {0, 1} stay apart although fusion 6,
    // which holds them, is below it. Roots 12, 3 and 7, numbered in text order.
    const std::vector<fusion_chd> f = {
        {0, 1, 1, 7}, {2, 4, 1, 8}, {5, 6, 1, 9}, {8, 9, 2, 10}, {3, 7, 20, 11}, {10, 11, 5, 12},
    };
    // The percentage applies to the last fusion's distance, 5, and not to the greatest, 20.
    const classes_chd c = coupe_chd(f, 7, 150);  // t = 7.5
    // Samples 2, 4, 5 and 6 hang from root 12, which gets class 0 because "12" sorts before "3"
    // and "7". Numeric order would give {1, 1, 2, 0, 2, 2, 2}.
    EXPECT_EQ(c.groupe, (std::vector<int>{2, 2, 0, 1, 0, 0, 0}));
    EXPECT_EQ(c.effectifs, (std::vector<int>{4, 1, 2}));
}

TEST(classification, echantillons_identiques_a_distance_nulle)
{
    // Three copies of one sample and one sample apart: the copies fuse first, at 0.
    const matrice_chd m = matrice(4, 2, {1, 2, 5, 5, 1, 2, 1, 2});
    const auto f = rapides(m);
    memes_fusions(fusions_naives(m), f);
    // Pairs (0, 2), (0, 3) and (2, 3) all tie at 0 and the first in index order wins. Sample 3
    // then joins the new node 4, the lower index always being a.
    EXPECT_EQ(f[0], (fusion_chd{0, 2, 0.0, 4}));
    EXPECT_EQ(f[1].dist, 0.0);
    EXPECT_EQ(f[1].a, 3);
    EXPECT_EQ(f[1].b, 4);
}

TEST(classification, distances_au_dela_de_1e10)
{
    // Unnormalised large values: every distance is above 1e10, the search still chooses.
    const matrice_chd m = matrice(3, 2, {0, 0, 3e12, 0, 0, 5e12});
    const auto f = rapides(m);
    ASSERT_EQ(f.size(), 2u);
    memes_fusions(fusions_naives(m), f);
    EXPECT_EQ(f[0].a, 0);
    EXPECT_EQ(f[0].b, 1);
    EXPECT_NEAR(f[0].dist, 3e12, 1);
    // Values whose squares overflow still give a whole tree.
    const matrice_chd enorme = matrice(3, 1, {0, 1e200, -1e200});
    // 1e200 squared exceeds the range of double, so all distances are infinite. A quarter of
    // infinity is still infinity and no fusion is below it, hence three classes.
    const auto g = rapides(enorme);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1].nouveau, 4);
    EXPECT_EQ(coupe_chd(g, 3, 25).k(), 3);
}

TEST(classification, colonne_constante_nulle_apres_normalisation)
{
    matrice_chd m = matrice(3, 2, {4, 1, 4, 2, 4, 6});
    // The first column has zero deviation; dividing by it would give NaN, which would spread to
    // every distance.
    centre_reduit(m);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.at(i, 0), 0);
    // Population deviation: mean 3, sigma sqrt(14/3).
    EXPECT_NEAR(m.at(2, 1), 3 / std::sqrt(14.0 / 3), 1e-12);
}

namespace {
// Table: n, Nom, Ca (decorated), Cl (decorated), SiO2, pH, Groupe.
struct table_chd {
    // Columns come first, then rows; row 0 holds the headings, so sample r sits in row r, counted
    // from 1.
    grille_texte t{6, 4};
    table_chd()
    {
        const QStringList entetes{"Nom", "Ca", "Cl", "SiO2", "pH", "Groupe"};
        for (int c = 0; c < entetes.size(); ++c)
            t.fixe_cellule(c, 0, entetes[c]);
        // In the decorated cells the first field is read as mg/L and the second as meq/L. The pH
        // column mixes a point, a comma and surrounding blanks, and one Cl cell is empty.
        const char* lignes[3][5] = {
            {"a", "40 | 2.0 | 0.8 | 1", "35.45 | 1.0 | 0.9 | 1", "6 | 0.1 | 1 | 1", "7.1"},
            {"b", "20.04 | 1.0 | 0.8 | 1", "70.9 | 2.0 | 0.9 | 1", "12 | 0.2 | 1 | 1", "7,5"},
            {"c", "20.04 | 1.0 | 0.8 | 1", "", "12 | 0.2 | 1 | 1", " 8 "},
        };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                t.fixe_cellule(c, r + 1, QString::fromUtf8(lignes[r][c]));
        t.nb_analyses = 3;
    }
};
} // namespace

TEST(classification, lecture_meq_ou_mg_et_champ_vide)
{
    fixe_separateur_decimal(QLatin1Char('.'));
    table_chd d;
    // The result follows the table's order, not the request's; the unknown name is dropped and the
    // repeated Ca kept once.
    const std::vector<int> cols = colonnes_parametres(d.t, {"pH", "Ca", "Cl", "Absente", "Ca"});
    EXPECT_EQ(cols, (std::vector<int>{1, 2, 4}));
    matrice_chd m;
    erreur_classification e;
    ASSERT_TRUE(lit_matrice_chd(d.t, 3, cols, unite_classification::meq_l, m, e));
    // Row by row: Ca and Cl give their second field, pH its plain value. The empty Cl cell counts
    // as 0 and "7,5" reads as 7.5 although the separator is a point.
    EXPECT_EQ(m.x, (std::vector<double>{2.0, 1.0, 7.1, 1.0, 2.0, 7.5, 1.0, 0.0, 8.0}));
    ASSERT_TRUE(lit_matrice_chd(d.t, 3, cols, unite_classification::mg_l, m, e));
    EXPECT_EQ(m.x, (std::vector<double>{40, 35.45, 7.1, 20.04, 70.9, 7.5, 20.04, 0.0, 8.0}));
    fixe_separateur_decimal(QChar());
}

TEST(classification, cellule_non_numerique_nomme_ligne_et_colonne)
{
    fixe_separateur_decimal(QLatin1Char('.'));
    for (const char* fautif : {"<0.5", "7.1.2", "abc", "7,1.2"}) {
        table_chd d;
        d.t.fixe_cellule(4, 2, QString::fromUtf8(fautif));
        resultat_classification r;
        erreur_classification e;
        options_classification o;
        o.colonnes = {"Ca", "pH"};
        EXPECT_FALSE(classification_chd(d.t, 3, o, r, e)) << fautif;
        EXPECT_EQ(e.issue, issue_classification::valeur_non_numerique);
        // The row is that of the grid, which is also the sample's number from 1.
        EXPECT_EQ(e.ligne, 2);
        EXPECT_EQ(e.colonne, QStringLiteral("pH"));
        EXPECT_EQ(e.texte, QString::fromUtf8(fautif));
    }
    fixe_separateur_decimal(QChar());
}

// "7.2 terrain" is read by its number, as the pass and the PHREEQC input read it, and named;
// "7.2;x" or "7 2x" are no such cell.
TEST(classification, nombre_suivi_d_une_remarque_lu_et_signale)
{
    fixe_separateur_decimal(QLatin1Char('.'));
    table_chd d;
    const QString avant = d.t.cellule(4, 2);
    resultat_classification propre;
    erreur_classification e;
    options_classification o;
    o.colonnes = {"Ca", "pH"};
    ASSERT_TRUE(classification_chd(d.t, 3, o, propre, e));
    // The number itself is unchanged, so the classes must equal those of the run before; only the
    // remark is new.
    d.t.fixe_cellule(4, 2, avant.trimmed() + QStringLiteral(" terrain"));
    resultat_classification r;
    ASSERT_TRUE(classification_chd(d.t, 3, o, r, e));
    EXPECT_EQ(r.classes.groupe, propre.classes.groupe);
    ASSERT_EQ(r.remarques.size(), 1);
    EXPECT_TRUE(r.remarques[0].startsWith(QStringLiteral("ligne 2, pH « "))) << r.remarques[0].toStdString();
    // A blank must come straight after the number: in "7.2x terrain" the x touches it, so the cell
    // is refused.
    for (const char* fautif : {"7.2;x", "7.2x terrain"}) {
        d.t.fixe_cellule(4, 2, QString::fromUtf8(fautif));
        EXPECT_FALSE(classification_chd(d.t, 3, o, r, e)) << fautif;
    }
    fixe_separateur_decimal(QChar());
}

TEST(classification, moins_de_deux_parametres_refuse)
{
    table_chd d;
    resultat_classification r;
    erreur_classification e;
    options_classification o;
    // The unknown name is dropped first, leaving p = 1, and the refusal comes before any fusion is
    // made.
    o.colonnes = {"pH", "Absente"};
    EXPECT_FALSE(classification_chd(d.t, 3, o, r, e));
    EXPECT_EQ(e.issue, issue_classification::pas_assez_de_parametres);
    EXPECT_EQ(e.p, 1);
    EXPECT_TRUE(r.fusions.empty());
}

TEST(classification, arret_demande)
{
    const matrice_chd m = aleatoire(30, 2, 3);
    std::vector<fusion_chd> f;
    // The callback returns false from 5 on, well before the 29 fusions that 30 samples need.
    progression p{[](int fait, int) { return fait < 5; }};
    EXPECT_FALSE(fusions_chd(m, f, p));
}

TEST(classification, ligne_de_trace)
{
    fixe_separateur_decimal(QLatin1Char(','));
    // Both indices are printed as stored, from 0, and the distance with three decimals and the
    // chosen separator; the new node 7 is not shown.
    EXPECT_EQ(ligne_etape(3, {1, 4, 2.5, 7}), QStringLiteral("    Étape 3 : fusion [1] et [4] à distance 2,500"));
    fixe_separateur_decimal(QChar());
}
