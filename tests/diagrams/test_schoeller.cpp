#include "diagrams/cadre/metafichier.h"
#include "diagrams/eaux_essai.h"
#include "diagrams/emplacements/emplacements.h"
#include "diagrams/schoeller/schoeller.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
QList<trace_meta> traces_de(diagramme& d, int W)
{
    metafichier m(QSize(W, W));
    {
        QPainter p(&m);
        d.traite_canvas(p, k_mode_fichier, W, W);
    }
    return m.traces();
}
}  // namespace

TEST(emplacements, doublons_et_trous)
{
    grille_texte t;
    remplit_eaux(t, {{"a", "3", "1"}, {"b", "3", "1"}, {"c", "x", "4"}, {"d", "2.5", "7"}, {"e", "26", "41"},
                     {"f", "25", "0"}});
    const emplacements s = lit_emplacements(t, QStringLiteral("Schoeller"), 25);
    EXPECT_EQ(s.ligne[3], 2);  // the later row numbered 3 wins
    EXPECT_EQ(s.ligne[25], 6);
    EXPECT_EQ(s.nombre(), 2);  // "x", 2.5 and 26 are not slots
    const emplacements st = lit_emplacements(t, QStringLiteral("Stiff"), 40);
    EXPECT_EQ(st.nombre(), 3);
    // Every used slot drawn, ascending, even with gaps.
    EXPECT_EQ(st.lignes_utilisees(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(st.numeros_utilises(), (std::vector<int>{1, 4, 7}));
}

TEST(schoeller, meme_hauteur_pour_un_meq)
{
    grille_texte t;
    remplit_eaux(t, {{"a", "1", "", "", {{"Ca", 20.05}, {"Cl", 35.5}, {"Mg", 12.15}}}});
    diagramme_schoeller d;
    d.table = &t;
    QImage im(972, 972, QImage::Format_RGB32);
    QPainter p(&im);
    d.dessine_ecran(p, 972, 972);
    const int y1 = dim(y_schoeller(1, 0.001, 300), 972);
    EXPECT_EQ(d.points[1][0].y(), y1);  // Ca
    EXPECT_EQ(d.points[1][1].y(), y1);  // Mg
    EXPECT_EQ(d.points[1][3].y(), y1);  // Cl
    EXPECT_LT(d.points[1][2].y(), 0);   // no Na+K
    EXPECT_NEAR(d.lu_maxi, 1, 1e-3);
    EXPECT_NEAR(d.lu_mini, 1, 1e-3);
    // A click on the Ca point picks the slot, one far right of any legend row picks none.
    EXPECT_EQ(d.emplacement_au_point(d.points[1][0].x() + 3, y1, 972), 1);
    EXPECT_EQ(d.emplacement_au_point(dim(900, 972), dim(990, 972), 972), 0);
    EXPECT_EQ(d.emplacement_au_point(dim(900, 972), -5000, 972), 0);
}

TEST(schoeller, graduation)
{
    const graduation_schoeller g = graduation_schoeller_de(0.001, 300);
    ASSERT_FALSE(g.majeures.empty());
    EXPECT_DOUBLE_EQ(g.majeures.front(), 0.001);  // a power of ten starts at itself
    EXPECT_EQ(g.majeures.size(), 6u);             // 0.001 .. 100
    ASSERT_TRUE(g.avec_derniere);
    EXPECT_NEAR(g.derniere, 300, 1e-9);
    EXPECT_NEAR(graduation_schoeller_de(0.0025, 1).majeures.front(), 0.003, 1e-12);
    EXPECT_NEAR(graduation_schoeller_de(0.001 * 20.05, 300 * 20.05).majeures.front(), 0.03, 1e-12);
}

TEST(schoeller, bornes_refusees)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double mini, maxi;
        bool valide;
    } cas[] = {{0.001, 300, true}, {0, 300, false}, {-1, 300, false}, {5, 5, false},
               {10, 1, false},     {nan, 1, false}, {0.1, inf, false}};
    for (const auto& c : cas) {
        EXPECT_EQ(bornes_schoeller_valides(c.mini, c.maxi), c.valide) << c.mini << " " << c.maxi;
        if (!c.valide) {
            EXPECT_TRUE(graduation_schoeller_de(c.mini, c.maxi).majeures.empty());
            // The drawing still ends, with no scale.
            grille_texte t;
            remplit_eaux(t, {{"a", "1", "", "", {{"Ca", 20}}}});
            diagramme_schoeller d;
            d.table = &t;
            d.options.mini = c.mini;
            d.options.maxi = c.maxi;
            traces_de(d, 300);
        }
    }
}

TEST(schoeller, styles_et_tirets)
{
    grille_texte t;
    const std::map<QString, double> ions{{"Ca", 40}, {"Mg", 12}, {"Na", 23}, {"Cl", 35}, {"SO4", 48},
                                         {"HCO3", 122}, {"NO3", 10}};
    remplit_eaux(t, {{"dix", "10", "", "", ions}, {"seize", "16", "", "", ions}});
    diagramme_schoeller d;
    d.table = &t;
    d.options.tirets = true;
    const QColor c10 = couleur_emplacement_schoeller(10);
    EXPECT_EQ(couleur_emplacement_schoeller(15), QColor(Qt::black));
    EXPECT_EQ(couleur_emplacement_schoeller(25), QColor(Qt::black));
    const auto compte = [&](const QColor& c, int style) {
        int n = 0;
        for (const trace_meta& m : traces_de(d, 972))
            n += m.sorte == trace_meta::ligne_brisee && m.plume == c && m.style == style;
        return n;
    };
    EXPECT_GT(compte(QColor(Qt::black), 1), 0);  // slot 16: 16 mod 5 = 1, dashed
    EXPECT_EQ(compte(c10, 1), 0);                // slot 10: solid
    EXPECT_GT(compte(c10, 0), 0);
    d.options.tirets = false;
    EXPECT_EQ(compte(QColor(Qt::black), 1), 0);
    // A style that is not a whole number ≥ 0 is the slot's own.
    d.options.styles[4] = QStringLiteral("-3");
    d.options.styles[5] = QStringLiteral("abc");
    EXPECT_EQ(style_emplacement(d.options, 4), 4);
    EXPECT_EQ(style_emplacement(d.options, 5), 5);
    EXPECT_EQ(style_emplacement(d.options, 30), 0);
}

TEST(schoeller, cellule_vide_et_pont)
{
    grille_texte t;
    remplit_eaux(t, {{"a", "1", "", "", {{"Ca", 40}, {"Cl", 35}}}});
    diagramme_schoeller d;
    d.table = &t;
    QImage im(500, 500, QImage::Format_RGB32);
    {
        QPainter p(&im);
        d.dessine_ecran(p, 500, 500);
    }
    EXPECT_LT(d.points[1][2].y(), 0);
    d.options.cellule_vide = true;
    d.options.valeur_vide = 0.5;
    {
        QPainter p(&im);
        d.dessine_ecran(p, 500, 500);
    }
    // Na+K takes 0.5 meq at the weight 23: the height of 0.5 meq.
    EXPECT_EQ(d.points[1][2].y(), dim(y_schoeller(0.5, 0.001, 300), 500));
    EXPECT_EQ(d.points[1][5].y(), dim(y_schoeller(0.5, 0.001, 300), 500));  // HCO3+CO3, weight 61
    EXPECT_NEAR(d.lu_mini, 0.5, 1e-3);  // Mg takes its own molar mass
}
