/*
 * Tests the Stiff and Stabler drawings at two levels: the functions that work out scales, columns,
 * shares and caption positions are called with plain numbers, then whole pages are recorded and
 * their traces examined. The recorded pages show whether each water got its six-point polygon,
 * whether texts and points stay on the sheet, and whether texts overlap. The scale can depend on a
 * previous drawing: lu_maxi is known after one pass, and the page is then drawn again with the
 * scale derived from it.
 */
#include "diagrams/cadre/metafichier.h"
#include "diagrams/eaux_essai.h"
#include "diagrams/stabler/stabler.h"
#include "diagrams/stiff/stiff.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QList<trace_meta> traces_de(diagramme& d, int W, int H)
{
    metafichier m(QSize(W, H));
    {
        QPainter p(&m);
        // The height goes before the width in this call, while QSize above takes the width first.
        // Swapping them would go unnoticed on a square picture.
        d.traite_canvas(p, k_mode_fichier, H, W);
    }
    return m.traces();
}

// Counts the waters drawn: a Stiff figure is recorded as one polygon of six points, two for each
// of its three rows.
int polygones(const QList<trace_meta>& l)
{
    int n = 0;
    for (const trace_meta& t : l)
        n += t.sorte == trace_meta::polygone && t.points.size() == 6;
    return n;
}
}  // namespace

TEST(stiff, echelle)
{
    // The scale maximum fills half the width: 3 × 300 / (2 × 3) = 150. A value of 6 gives 300,
    // twice that half, and is not clipped; a maximum of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(etendue_stiff(3, 300, 3), 150);
    EXPECT_EQ(etendue_stiff(6, 300, 3), 300);  // overflows the frame
    EXPECT_EQ(etendue_stiff(1, 300, 0), 0);
}

TEST(stiff, colonnes_a4)
{
    int W = 0, H = 0;
    taille_page_stiff(true, 972, W, H);
    // The A4 ratio is √2: 972 / 1.414 = 687.
    EXPECT_EQ(W, 687);
    EXPECT_EQ(H, 972);
    // The page height is counted in thousandths of the width, which is why it reads 1414 for a
    // picture of 972 pixels.
    const int page = hauteur_page(true, H, W);
    EXPECT_EQ(page, 1414);
    // Both results agree with 80 units kept free: (1414 − 80) / 100 gives 13 whole waters, and a
    // spacing of 1 gives 1334.
    EXPECT_EQ(waters_par_colonne(page, 100), 13);
    const struct {
        int n, colonnes, premiere, seconde;
    } cas[] = {{13, 1, 13, 0}, {14, 2, 7, 7}, {15, 2, 8, 7}};
    // One water more than a column holds splits the set in halves, with the odd one in the first
    // column: 15 becomes 8 and 7.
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
    // The maximum is the value cut down to one significant digit and the step is a tenth of it: 37
    // gives 30 and 3. The largest water may therefore pass the end of the scale.
    const struct {
        double v, maxi, pas;
    } cas[] = {{12.4, 10, 1}, {37, 30, 3}, {3.7, 3, 0.3}, {0.37, 0.3, 0.03}, {0.001, 0.001, 0.0001}, {10, 10, 1}};
    for (const auto& c : cas) {
        double maxi = 0, pas = 0;
        ASSERT_TRUE(zoom_tout_stiff(c.v, maxi, pas)) << c.v;
        EXPECT_DOUBLE_EQ(maxi, c.maxi) << c.v;
        EXPECT_DOUBLE_EQ(pas, c.pas) << c.v;
    }
    // A refused value must leave the caller's scale as it was, so the variable starts at a
    // recognisable 3.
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
    // The last pair is positive but asks for 10^18 steps, so a drawing that ran through them would
    // not finish. With each of the four pairs the polygon must still be drawn.
    for (const auto& [maxi, pas] : {std::pair{3.0, 0.0}, {0.0, 0.5}, {3.0, -1.0}, {1e9, 1e-9}}) {
        d.options.maxi = maxi;
        d.options.pas = pas;
        EXPECT_EQ(polygones(traces_de(d, 687, 972)), 1);
    }
    // The scale still holds the last pair of the loop above, so the grids are tried together with
    // it.
    d.options.grille = true;
    for (int sorte = grille_axono_horizontale; sorte <= grille_quadrillee; ++sorte)
        for (int r : {0, -5, 1}) {
            d.options.sorte = sorte;
            // A spacing of 0 or −5 cannot carry a loop across the page; the drawing must end all
            // the same and leave some traces.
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
    // Four waters but three slots: "c" and "d" both claim 7, and one slot gives one polygon.
    EXPECT_EQ(polygones(traces_de(d, 687, 972)), 3);
    EXPECT_FALSE(d.sans_emplacement);
    d.options.compact = true;
    EXPECT_EQ(polygones(traces_de(d, 687, 972)), 3);
    grille_texte vide;
    remplit_eaux(vide, {{"a", "", "", "", {}, m}});
    d.table = &vide;
    EXPECT_EQ(polygones(traces_de(d, 687, 972)), 0);
    // sans_emplacement is set anew by each drawing: false with the first table, true with this
    // one, whose water has no slot.
    EXPECT_TRUE(d.sans_emplacement);
}

TEST(stiff, polygone_en_meq)
{
    grille_texte t;
    remplit_eaux(t, {{"a", "", "1", "", {}, {{"Cl", 3}, {"Na", 1}, {"K", 1}}}});
    diagramme_stiff d;
    d.table = &t;
    // On a square of 1000 pixels a drawing unit is one pixel, so the coordinates below can be
    // worked out by hand.
    d.options.a4 = false;
    const QList<trace_meta> l = traces_de(d, 1000, 1000);
    for (const trace_meta& m : l)
        if (m.sorte == trace_meta::polygone && m.points.size() == 6) {
            // Axis at 350 + 150; Cl 3 meq reaches 150 to the right, Na+K 2 meq 100 to the left.
            EXPECT_EQ(m.points[5].x(), 650);
            EXPECT_EQ(m.points[0].x(), 400);
        }
    // The largest plotted value is Cl at 3; Na and K count as one value of 2.
    EXPECT_DOUBLE_EQ(d.lu_maxi, 3);
}

TEST(stabler, parts)
{
    // Shares are whole percentages that add up to 100. For 1, 1, 6 the exact shares are 12.5, 12.5
    // and 75; cut down they give 99, and the missing point goes to the largest, hence 76. Among
    // equals the first one takes it. Negative values count as 0, and a sum of 0 gives no shares at
    // all.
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

// The arguments are the left ends of the segments, their widths and the widths of the captions. In
// the last case half of the spare 200 − 20 goes before the text: 100 + 90 = 190.
TEST(stabler, legendes_sans_chevauchement)
{
    // Two segments of 1 % side by side: the second caption starts where the first ends.
    const std::vector<int> x = positions_legendes_stabler({350, 353, 356}, {3, 3, 0}, {20, 20, 20});
    // Centring a caption of 20 on a segment of 3 would start it left of the bar, so it is held at
    // 350.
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
    // Traces come in the order of drawing, so the index of a caption gives its rank along the bar.
    for (const trace_meta& m : traces_de(d, 687, 972))
        if (m.sorte == trace_meta::texte)
            textes << m.chaine;
    const qsizetype ca = textes.indexOf("Ca"), mg = textes.indexOf("Mg"), k = textes.indexOf("K"),
                    na = textes.indexOf("Na"), alc = textes.indexOf("Alcalinité"), cl = textes.indexOf("Cl");
    // indexOf gives −1 for a missing text. Once Ca is known to be present, the rising chain below
    // also proves that Mg, K and Na are.
    ASSERT_GE(ca, 0);
    EXPECT_LT(ca, mg);
    EXPECT_LT(mg, k);
    EXPECT_LT(k, na);
    EXPECT_LT(alc, cl);
    EXPECT_FALSE(textes.contains("H3O+"));  // share 0: no caption
    EXPECT_FALSE(textes.contains("SO4"));
}

namespace {
// The box a text trace covers, in the picture's pixels.
QRect boite_texte(const trace_meta& m)
{
    QFont f(m.face);
    // Qt does not accept a pixel size of 0 or less, hence the floor of 1.
    f.setPixelSize(std::max(1, m.hauteur));
    f.setBold(m.gras);
    const QFontMetrics fm(f);
    // The recorded point lies on the baseline, so the top of the box is one ascent higher.
    return QRect(m.points[0].x(), m.points[0].y() - fm.ascent(), fm.horizontalAdvance(m.chaine), fm.height());
}

// n waters numbered 1..n in "Stiff", of a few kinds so that the scale and the names vary.
QList<eau_essai> eaux_numerotees(int n)
{
    QList<eau_essai> eaux;
    const std::map<QString, double> sortes[] = {{{"Ca", 4}, {"HCO3", 4}, {"Mg", 1}, {"Cl", 1}},
                                                {{"Na", 30}, {"Cl", 32}, {"Ca", 3}, {"SO4", 2}},
                                                {{"Ca", 20}, {"SO4", 18}, {"Mg", 4}, {"HCO3", 5}}};
    for (int i = 1; i <= n; ++i)
        eaux << eau_essai{QStringLiteral("Forage n° %1 de la plaine").arg(i), "", QString::number(i), "",
                          {}, sortes[i % 3]};
    return eaux;
}

void dans_la_page(const QList<trace_meta>& l, int W, int H, const char* quoi)
{
    // A QRect of width W ends at pixel W − 1, so a point at x = W already counts as off the page.
    const QRect page(0, 0, W, H);
    for (const trace_meta& m : l) {
        if (m.sorte == trace_meta::texte)
            EXPECT_TRUE(page.contains(boite_texte(m))) << quoi << " " << m.chaine.toStdString() << " at "
                                                       << m.points[0].x() << "," << m.points[0].y();
        else
            for (const QPoint& q : m.points)
                EXPECT_TRUE(page.contains(q)) << quoi << " point " << q.x() << "," << q.y();
    }
}
}  // namespace

TEST(stiff, mise_en_page_ajustee)
{
    // The margins of 90 and 40 leave 1284 of the 1414. Ten waters at 100 fit; 13 would need 1300
    // and are squeezed. Forty waters make two columns of 20, and even at 65 those need 1300.
    const struct {
        int n, espacement, colonnes, premiere;
        bool reduit;
    } cas[] = {{10, 100, 1, 10, false}, {13, 100, 1, 13, true}, {27, 100, 2, 14, true},
               {40, 100, 2, 20, true},  {40, 65, 2, 20, true},  {5, 65, 1, 5, false}};
    for (const auto& c : cas) {
        const mise_en_page_stiff m = mise_en_page_de(c.n, 1414, c.espacement, 90, 40);
        EXPECT_EQ(m.colonnes.colonnes, c.colonnes) << c.n;
        EXPECT_EQ(m.colonnes.premiere, c.premiere) << c.n;
        // The spacing shrinks when the column would not fit, and otherwise stays as asked.
        EXPECT_EQ(m.espacement < c.espacement, c.reduit) << c.n;
        EXPECT_GE(m.y0, 90) << c.n;
        EXPECT_LE(m.y0 + m.hauteur, 1414 - 40) << c.n;
        // Three rows and the gap to the next water: a row never over a third of the spacing.
        EXPECT_LE(3 * m.rangee, m.espacement) << c.n;
    }
}

TEST(stiff, echelle_englobante_et_pas_des_etiquettes)
{
    // Rounds up to one significant digit, where zoom_tout_stiff cuts down: 37 gives 40 here and 30
    // there, so no water passes the end. In these cases the step cuts the scale into 6 to 10
    // parts: 40 by 5 makes 8.
    const struct {
        double v, maxi, pas;
    } cas[] = {{37, 40, 5}, {12.4, 20, 2}, {3, 3, 0.5}, {0.37, 0.4, 0.05}, {10, 10, 1}, {7.2, 8, 1}};
    for (const auto& c : cas) {
        double maxi = 0, pas = 0;
        ASSERT_TRUE(echelle_englobante_stiff(c.v, maxi, pas)) << c.v;
        EXPECT_DOUBLE_EQ(maxi, c.maxi) << c.v;
        EXPECT_DOUBLE_EQ(pas, c.pas) << c.v;
    }
    double maxi = 3, pas = 0.5;
    EXPECT_FALSE(echelle_englobante_stiff(0, maxi, pas));
    EXPECT_EQ(maxi, 3);
    // Labels every 1, 2, 5, 10… steps, the first that leaves room for one label.
    EXPECT_EQ(multiple_etiquettes(0.5, 3, 300, 20), 1);   // 25 per mille apart
    EXPECT_EQ(multiple_etiquettes(3, 30, 240, 20), 2);    // 12 apart at 1 step, 24 at 2
    // Five steps would give 15, still under 20, so the search goes on to 10.
    EXPECT_EQ(multiple_etiquettes(1, 40, 240, 20), 10);   // 3 apart: 10 steps give 30
    // No multiple within the scale leaves 500, so the search stops at 5, the first one past the
    // maximum of 2.
    EXPECT_EQ(multiple_etiquettes(1, 2, 240, 500), 5);    // past the scale: the 0 alone
}

TEST(stiff, quarante_eaux_dans_la_page)
{
    grille_texte t;
    remplit_eaux(t, eaux_numerotees(40));
    diagramme_stiff d;
    d.table = &t;
    // A first pass whose traces are dropped: it fills lu_maxi, here 32 from the Cl of the saline
    // waters, from which the next line sets a maximum of 40 and a step of 5.
    traces_de(d, 687, 972);
    ASSERT_TRUE(echelle_englobante_stiff(d.lu_maxi, d.options.maxi, d.options.pas));
    // The title takes room at the top, so the page must hold all 40 waters with it as well as
    // without.
    for (const bool titre : {false, true}) {
        d.options.titre = titre;
        const QList<trace_meta> l = traces_de(d, 687, 972);
        EXPECT_EQ(polygones(l), 40);
        dans_la_page(l, 687, 972, titre ? "stiff with title" : "stiff");
    }
    diagramme_stabler s;
    s.table = &t;
    const QList<trace_meta> l = traces_de(s, 687, 972);
    dans_la_page(l, 687, 972, "stabler");
    int noms = 0;
    for (const trace_meta& m : l)
        noms += m.sorte == trace_meta::texte && m.chaine.startsWith(QStringLiteral("Forage"));
    EXPECT_EQ(noms, 40);
}

TEST(stiff, textes_sans_chevauchement)
{
    grille_texte t;
    diagramme_stiff d;
    d.table = &t;
    // 12 waters fit in one column at either spacing, while 27 and 40 need two and are squeezed at
    // 100.
    for (const int n : {12, 27, 40})
        for (const int espacement : {65, 100}) {
            remplit_eaux(t, eaux_numerotees(n));
            d.options.distance = espacement;
            d.options.maxi = 40;
            d.options.pas = 2;
            QList<QRect> boites;
            QStringList textes;
            for (const trace_meta& m : traces_de(d, 687, 972))
                if (m.sorte == trace_meta::texte) {
                    boites << boite_texte(m);
                    textes << m.chaine;
                }
            // Guards the pairwise check: with few texts recorded it would pass without having
            // compared much.
            ASSERT_GT(boites.size(), 6 * n);
            for (qsizetype i = 0; i < boites.size(); ++i)
                for (qsizetype j = i + 1; j < boites.size(); ++j)
                    EXPECT_FALSE(boites[i].intersects(boites[j]))
                        << n << " waters, spacing " << espacement << ": " << textes[i].toStdString() << " / "
                        << textes[j].toStdString();
        }
}

TEST(stiff, etiquettes_a_pas_reguliers)
{
    grille_texte t;
    remplit_eaux(t, eaux_numerotees(27));
    diagramme_stiff d;
    d.table = &t;
    d.options.distance = 65;
    d.options.maxi = 30;
    d.options.pas = 3;
    // The labels over the first column, left to right, on the top line of the scale.
    QList<std::pair<int, double>> haut;
    int y_haut = std::numeric_limits<int>::max();
    const QList<trace_meta> l = traces_de(d, 687, 972);
    for (const trace_meta& m : l)
        if (m.sorte == trace_meta::texte && m.chaine != "Meq/L" && m.chaine.toDouble() >= 0 && m.chaine.at(0).isDigit())
            y_haut = std::min(y_haut, m.points[0].y());
    for (const trace_meta& m : l)
        if (m.sorte == trace_meta::texte && m.points[0].y() == y_haut && m.chaine.at(0).isDigit()
            && m.points[0].x() < 687 / 2)
            haut << std::pair{m.points[0].x(), m.chaine.toDouble()};
    // Sorted by x, so the check does not depend on the order in which the two halves were drawn.
    std::sort(haut.begin(), haut.end());
    ASSERT_GE(haut.size(), 5);
    // Mirrored about the 0 in the middle: 30 … 0 … 30, one step apart everywhere.
    const double pas = std::abs(haut[1].second - haut[0].second);
    EXPECT_GT(pas, 0);
    for (qsizetype i = 1; i < haut.size(); ++i)
        EXPECT_DOUBLE_EQ(std::abs(haut[i].second - haut[i - 1].second), pas) << i;
    // Labels may skip steps, but they sit on graduations, so their distance is a multiple of the
    // step of 3.
    EXPECT_EQ(std::fmod(pas, 3.0), 0.0);
}
