/*
 * Draws a titration diagram and checks that the species curves follow a percent axis of their own,
 * first through the mapping function and then through pixels and placed texts. The points compared
 * are those of the diagram's own curve, read after it has been drawn.
 */
#include "diagrams/cadre/export_image.h"
#include "diagrams/legende_essai.h"
#include "diagrams/titrage/titrage.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

TEST(titrage_dessin, especes_sur_leur_axe_en_pourcent)
{
    // Fractions are no pH: 0 % at the plot's foot, 100 % at its top, whatever the pH window
    // (here 0..7, where 14 × fraction would leave most of them off the plot).
    EXPECT_DOUBLE_EQ(y_pourcentage(0), 900);
    EXPECT_DOUBLE_EQ(y_pourcentage(1), 100);
    EXPECT_DOUBLE_EQ(y_pourcentage(0.25), 700);
    diagramme_titrage d;
    d.options.modele.ph_maxi = 7;
    d.options.modele.ph_pas = 1;
    d.options.courbe = style_courbe::points;
    d.options.epaisseur_especes = 3;
    const int W = 1000;
    const QImage i = image_de(d, QSize(W, W), k_mode_fichier).convertToFormat(QImage::Format_RGB32);
    const axes_titrage a = axes_effectifs(d.options.modele);
    int vus = 0, justes = 0;
    // Points within 2 volume units of either end are skipped. The counter moves only for points
    // that pass the other conditions, and every 50th of those is looked up in the image.
    for (const point_titrage& q : d.courbe.points) {
        if (!q.avec_especes || q.v < a.v_mini + 2 || q.v > a.v_maxi - 2 || ++vus % 50 != 0)
            continue;
        const QPoint c(static_cast<int>(std::lround(x_volume(a, q.v))), static_cast<int>(std::lround(y_pourcentage(q.fractions[0]))));
        bool trouve = false;
        for (int dy = -2; dy <= 2 && !trouve; ++dy)
            for (int dx = -2; dx <= 2 && !trouve; ++dx)
                trouve = QColor(i.pixel(c.x() + dx, std::clamp(c.y() + dy, 0, W - 1))) == d.options.couleurs[0];
        justes += trouve;
    }
    EXPECT_GT(vus, 100);
    // vus / 50 is the number of points looked up, and one may miss: 230 points give 4 lookups, of
    // which 3 must find the colour.
    EXPECT_GE(justes, vus / 50 - 1);
    // The axis is there, with its percents.
    QStringList textes;
    for (const texte_place& t : textes_places(traces_du_dessin(d, W)))
        textes << t.chaine;
    EXPECT_TRUE(textes.contains(QStringLiteral("100")));
    EXPECT_TRUE(textes.contains(QStringLiteral("%")));
    d.options.especes = style_especes::aucune;
    textes.clear();
    for (const texte_place& t : textes_places(traces_du_dessin(d, W)))
        textes << t.chaine;
    EXPECT_FALSE(textes.contains(QStringLiteral("%")));
}
