#include "diagrams/cadre/metafichier.h"
#include "diagrams/durov/durov.h"
#include "diagrams/piper_essai.h"
#include "groups/groupes.h"

#include <QPainter>
#include <QPolygonF>
#include <gtest/gtest.h>
#include "session/document_principal.h"

namespace {
using g = geometrie_durov;

void proche(QPointF a, QPointF b, const char* quoi)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-9) << quoi;
    EXPECT_NEAR(a.y(), b.y(), 1e-9) << quoi;
}

// Inside or on the edge of a figure (a water without Mg lies on the cation triangle's base).
bool dans_triangle(QPointF q, const QPolygonF& t)
{
    const QPointF centre = t.boundingRect().center();
    QPolygonF large;
    for (const QPointF& s : t)
        large << centre + (s - centre) * 1.001;
    return large.containsPoint(q, Qt::OddEvenFill);
}
}  // namespace

TEST(durov, points_aux_coins_et_au_milieu)
{
    const QPointF coin(g::x_carre, g::y_carre);
    // Pure Ca-HCO3: the Ca and HCO3 corners, and the square's top-right corner.
    position_durov p = position_durov_de({2, 0, 0, 0, 2, 0, 0, 0});
    ASSERT_TRUE(p.dans_carre());
    proche(p.cation, coin, "Ca corner");
    proche(p.anion, coin + QPointF(g::cote, 0), "HCO3 corner");
    proche(p.carre, coin + QPointF(g::cote, 0), "square");
    EXPECT_DOUBLE_EQ(p.x, 100);
    EXPECT_DOUBLE_EQ(p.y, 100);
    // Half Ca half Na+K, half HCO3 half SO4: the middle of the square.
    p = position_durov_de({1, 0, 0.5, 0.5, 1, 0, 1, 0});
    proche(p.carre, coin + QPointF(g::cote / 2.0, g::cote / 2.0), "50/50");
    // Na-Cl: the Na+K and Cl corners, the middle of the square's foot (X = Cl/2).
    p = position_durov_de({0, 0, 3, 0, 0, 0, 0, 3});
    proche(p.cation, coin + QPointF(0, g::cote), "Na+K corner");
    proche(p.anion, coin + QPointF(g::cote / 2.0, -g::hauteur()), "Cl corner");
    proche(p.carre, coin + QPointF(g::cote / 2.0, g::cote), "Na-Cl");
    // CO3 counts with HCO3, K with Na; negative values as 0; no anion: no place in the square.
    EXPECT_DOUBLE_EQ(position_durov_de({0, 0, 0, 1, 0, 1, -4, 0}).x, 100);
    p = position_durov_de({1, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(p.cations);
    EXPECT_FALSE(p.dans_carre());
}

class durov_dessin : public ::testing::Test {
protected:
    void SetUp() override { init_table_groupes(grille_options_groupes()); }
};

TEST_F(durov_dessin, toutes_les_eaux_dans_leurs_figures_et_la_page)
{
    // Sea-water-like Na-Cl, gypsum Ca-SO4 and karst Ca-HCO3 waters, and mixtures of them.
    QList<analyse_essai> a;
    const std::map<QString, double> sortes[] = {
        {{"Na", 480}, {"K", 10}, {"Mg", 110}, {"Ca", 20}, {"Cl", 560}, {"SO4", 58}, {"HCO3", 2.3}},
        {{"Ca", 28}, {"Mg", 4}, {"Na", 1}, {"SO4", 30}, {"HCO3", 3}, {"Cl", 0.5}},
        {{"Ca", 4.5}, {"Mg", 0.6}, {"Na", 0.2}, {"HCO3", 4.8}, {"CO3", 0.1}, {"SO4", 0.2}, {"Cl", 0.3}},
        {{"Ca", 1}, {"Na", 1}, {"HCO3", 1}, {"SO4", 1}}};
    for (int i = 0; i < 24; ++i)
        a << analyse_essai{QStringLiteral("e%1").arg(i), QString::number(i % 4 + 1), "", sortes[i % 4]};
    a << analyse_essai{"sans anions", "1", "", {{"Ca", 1}}};
    grille_texte t;
    remplit_table_piper(t, a);
    diagramme_durov d;
    d.table = &t;
    d.groupes = &grille_options_groupes();
    const QPolygonF carre(QRectF(g::x_carre, g::y_carre, g::cote, g::cote));
    const QPolygonF cations({QPointF(g::x_carre, g::y_carre), QPointF(g::x_carre - g::hauteur(), g::y_carre + g::cote / 2.0),
                             QPointF(g::x_carre, g::y_carre + g::cote)});
    const QPolygonF anions({QPointF(g::x_carre, g::y_carre), QPointF(g::x_carre + g::cote / 2.0, g::y_carre - g::hauteur()),
                            QPointF(g::x_carre + g::cote, g::y_carre)});
    for (const std::map<QString, double>& s : sortes) {
        const auto v = [&s](const char* ion) { return s.count(ion) ? s.at(ion) : 0.0; };
        const position_durov p = position_durov_de({v("Ca"), v("Mg"), v("Na"), v("K"), v("HCO3"), v("CO3"), v("SO4"), v("Cl")});
        ASSERT_TRUE(p.dans_carre());
        EXPECT_TRUE(dans_triangle(p.carre, carre));
        EXPECT_TRUE(dans_triangle(p.cation, cations));
        EXPECT_TRUE(dans_triangle(p.anion, anions));
    }
    for (const int W : {1000, 1502}) {
        metafichier m(QSize(W, W));
        {
            QPainter p(&m);
            d.traite_canvas(p, k_mode_fichier, W, W);
        }
        EXPECT_EQ(d.places, 24);
        EXPECT_EQ(d.sans_position, 1);
        const QRect page(0, 0, W + 1, W + 1);  // the background's rectangle ends on W
        int symboles = 0;
        for (const trace_meta& tr : m.traces()) {
            for (const QPoint& q : tr.points)
                EXPECT_TRUE(page.contains(q)) << W << ": " << q.x() << "," << q.y();
            symboles += tr.sorte != trace_meta::texte && tr.plein;
        }
        // Three symbols a water at least (filled), and the legend's.
        EXPECT_GE(symboles, 3 * 24);
    }
}
