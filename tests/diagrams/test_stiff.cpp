/*
 * Checks the Stiff and Stabler diagrams in two ways: layout functions are called directly with
 * small numbers, and whole diagrams are painted on a recording device whose traces are then
 * searched. A drawing test fills a table, gives its address to the diagram and passes the diagram
 * to traces_de. The table must outlive the drawing because the diagram holds a pointer to it.
 * Polygons are recognised by their kind and point count, captions by their text.
 */
#include "diagrams/cadre/metafichier.h"
#include "diagrams/eaux_essai.h"
#include "diagrams/stabler/stabler.h"
#include "diagrams/stiff/stiff.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
QList<trace_meta> traces_de(diagramme& d, int W, int H)
{
    metafichier m(QSize(W, H));
    {
        // The inner block destroys the painter, which ends painting on m before the traces are
        // read.
        QPainter p(&m);
        // The height goes before the width here, the reverse of the QSize above; swapping two ints
        // would still compile.
        d.traite_canvas(p, k_mode_fichier, H, W);
    }
    return m.traces();
}

int polygones(const QList<trace_meta>& l)
{
    int n = 0;
    // The six-point test keeps the Stiff outlines apart from other polygons; a true condition adds
    // 1.
    for (const trace_meta& t : l)
        n += t.sorte == trace_meta::polygone && t.points.size() == 6;
    return n;
}
}  // namespace

TEST(stiff, echelle)
{
    // A value equal to the full scale takes half the width: 3 / 3 × 300 / 2 = 150. A full scale of
    // 0 gives 0 instead of a division by zero.
    EXPECT_EQ(etendue_stiff(3, 300, 3), 150);
    EXPECT_EQ(etendue_stiff(6, 300, 3), 300);  // overflows the frame
    EXPECT_EQ(etendue_stiff(1, 300, 0), 0);
}

TEST(stiff, colonnes_a4)
{
    int W = 0, H = 0;
    taille_page_stiff(true, 972, W, H);
    EXPECT_EQ(W, 687);
    EXPECT_EQ(H, 972);
    const int page = hauteur_page(true, H, W);
    EXPECT_EQ(page, 1414);
    EXPECT_EQ(waters_par_colonne(page, 100), 13);
    // Up to 13 waters stay in one column. Beyond that they are halved, and an odd one goes to the
    // first column: 15 gives 8 and 7.
    const struct {
        int n, colonnes, premiere, seconde;
    } cas[] = {{13, 1, 13, 0}, {14, 2, 7, 7}, {15, 2, 8, 7}};
    for (const auto& c : cas) {
        const disposition_colonnes d = disposition_de(c.n, 13);
        EXPECT_EQ(d.colonnes, c.colonnes) << c.n;
        EXPECT_EQ(d.premiere, c.premiere) << c.n;
        EXPECT_EQ(d.seconde, c.seconde) << c.n;
    }
    EXPECT_EQ(waters_par_colonne(page, 0), 1334);  // a spacing of 0 is taken as 1
}

TEST(stiff, zoom_tout)
{
    // The maximum is cut down to one significant digit and the step is a tenth of it: 37 gives 30
    // and 3.
    const struct {
        double v, maxi, pas;
    } cas[] = {{12.4, 10, 1}, {37, 30, 3}, {3.7, 3, 0.3}, {0.37, 0.3, 0.03}, {0.001, 0.001, 0.0001}, {10, 10, 1}};
    for (const auto& c : cas) {
        double maxi = 0, pas = 0;
        ASSERT_TRUE(zoom_tout_stiff(c.v, maxi, pas)) << c.v;
        EXPECT_DOUBLE_EQ(maxi, c.maxi) << c.v;
        EXPECT_DOUBLE_EQ(pas, c.pas) << c.v;
    }
    // The preset 3 shows that a refused value leaves the caller's maximum untouched.
    double maxi = 3, pas = 0.5;
    EXPECT_FALSE(zoom_tout_stiff(1e-6, maxi, pas));
    EXPECT_EQ(maxi, 3);
}

TEST(stiff, echelles_et_grilles_refusees_sans_boucle)
{
    EXPECT_FALSE(echelle_stiff_valide(3, 0));
    EXPECT_FALSE(echelle_stiff_valide(0, 0.5));
    EXPECT_FALSE(echelle_stiff_valide(3, -1));
    EXPECT_TRUE(echelle_stiff_valide(3, 0.5));
    grille_texte t;
    remplit_eaux(t, {{"a", "", "1", "", {}, {{"Ca", 2}, {"Cl", 3}}}});
    diagramme_stiff d;
    d.table = &t;
    // Even with an unusable scale the drawing must end and still hold its polygon. The last pair
    // would mean 1e18 steps.
    for (const auto& [maxi, pas] : {std::pair{3.0, 0.0}, {0.0, 0.5}, {3.0, -1.0}, {1e9, 1e-9}}) {
        d.options.maxi = maxi;
        d.options.pas = pas;
        EXPECT_EQ(polygones(traces_de(d, 687, 972)), 1);
    }
    d.options.grille = true;
    // Each grid kind is drawn with zero, negative and tiny spacing while both factors are 0, so a
    // loop that cannot advance would hang here.
    for (int sorte = grille_axono_horizontale; sorte <= grille_quadrillee; ++sorte)
        for (int r : {0, -5, 1}) {
            d.options.sorte = sorte;
            d.options.interligne_grille = r;
            d.options.f_mul = 0;
            d.options.f_div = 0;
            EXPECT_FALSE(traces_de(d, 300, 400).isEmpty()) << sorte << " " << r;
        }
}

TEST(stiff, emplacements_avec_trous_tous_dessines)
{
    grille_texte t;
    const std::map<QString, double> m{{"Ca", 1}, {"Cl", 1}};
    remplit_eaux(t, {{"a", "", "1", "", {}, m}, {"b", "", "3", "", {}, m}, {"c", "", "7", "", {}, m},
                     {"d", "", "7", "", {}, m}});
    diagramme_stiff d;
    d.table = &t;
    // Four waters give three polygons because c and d share place 7; the gaps between 1, 3 and 7
    // lose nothing.
    EXPECT_EQ(polygones(traces_de(d, 687, 972)), 3);
    EXPECT_FALSE(d.sans_emplacement);
    d.options.compact = true;
    EXPECT_EQ(polygones(traces_de(d, 687, 972)), 3);
    grille_texte vide;
    remplit_eaux(vide, {{"a", "", "", "", {}, m}});
    d.table = &vide;
    EXPECT_EQ(polygones(traces_de(d, 687, 972)), 0);
    EXPECT_TRUE(d.sans_emplacement);
}

TEST(stiff, polygone_en_meq)
{
    grille_texte t;
    remplit_eaux(t, {{"a", "", "1", "", {}, {{"Cl", 3}, {"Na", 1}, {"K", 1}}}});
    diagramme_stiff d;
    d.table = &t;
    d.options.a4 = false;
    const QList<trace_meta> l = traces_de(d, 1000, 1000);
    for (const trace_meta& m : l)
        if (m.sorte == trace_meta::polygone && m.points.size() == 6) {
            // Axis at 350 + 150; Cl 3 meq reaches 150 to the right, Na+K 2 meq 100 to the left.
            EXPECT_EQ(m.points[5].x(), 650);
            EXPECT_EQ(m.points[0].x(), 400);
        }
    EXPECT_DOUBLE_EQ(d.lu_maxi, 3);
}

TEST(stabler, parts)
{
    // Shares are whole percentages that add up to 100. The percent lost in rounding goes to the
    // largest value, or to the first of equals: 12, 12 and 75 become 12, 12 and 76. Negative
    // values count as 0, and a zero total gives zeros.
    const struct {
        std::array<double, 5> v;
        std::array<int, 5> p;
    } cas[] = {{{2, 1, 1, 0, 0}, {50, 25, 25, 0, 0}},
               {{1, 1, 1, 0, 0}, {34, 33, 33, 0, 0}},
               {{1, 1, 6, 0, 0}, {12, 12, 76, 0, 0}},
               {{-4, 1, 1, 0, 0}, {0, 50, 50, 0, 0}},
               {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
               {{-1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
    for (const auto& c : cas)
        EXPECT_EQ(parts_stabler(c.v), c.p);
}

TEST(stabler, legendes_sans_chevauchement)
{
    // Two segments of 1 % side by side: the second caption starts where the first ends.
    const std::vector<int> x = positions_legendes_stabler({350, 353, 356}, {3, 3, 0}, {20, 20, 20});
    EXPECT_EQ(x[0], 350);
    EXPECT_EQ(x[1], 370);
    // A wide segment centres its caption.
    EXPECT_EQ(positions_legendes_stabler({100}, {200}, {20})[0], 190);
}

TEST(stabler, ordre_des_segments)
{
    grille_texte t;
    remplit_eaux(t, {{"a", "", "1", "", {}, {{"Ca", 2}, {"Mg", 1}, {"K", 1}, {"Na", 1}, {"Cl", 1}, {"HCO3", 1}}}});
    diagramme_stabler d;
    d.table = &t;
    QStringList textes;
    for (const trace_meta& m : traces_de(d, 687, 972))
        if (m.sorte == trace_meta::texte)
            textes << m.chaine;
    const qsizetype ca = textes.indexOf("Ca"), mg = textes.indexOf("Mg"), k = textes.indexOf("K"),
                    na = textes.indexOf("Na"), alc = textes.indexOf("Alcalinité"), cl = textes.indexOf("Cl");
    // With Ca found, the rising chain below also proves that Mg, K and Na were found, since
    // indexOf gives -1 for a missing text.
    ASSERT_GE(ca, 0);
    EXPECT_LT(ca, mg);
    EXPECT_LT(mg, k);
    EXPECT_LT(k, na);
    EXPECT_LT(alc, cl);
    EXPECT_FALSE(textes.contains("H3O+"));  // share 0: no caption
    EXPECT_FALSE(textes.contains("SO4"));
}
