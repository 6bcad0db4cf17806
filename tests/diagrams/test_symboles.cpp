#include "diagrams/cadre/symboles.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// The default group table and a group-options grid of the test's own.
class symboles : public ::testing::Test {
protected:
    void SetUp() override { init_table_groupes(options); }
    grille_texte options;
};

namespace {
// The symbol of group 1 drawn on a white 41-pixel square.
QImage dessine(grille_texte& o, int polygone, bool penche)
{
    o.fixe_cellule(opt_polygone, 1, QString::number(polygone));
    o.fixe_cellule(opt_penche, 1, penche ? "x" : "");
    QImage img(41, 41, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    options_symbole opt;
    opt.taille_dessin = 2000;  // size 9 -> 18 px radius
    EXPECT_TRUE(dessiner_symbole(p, QPoint(20, 20), "1", 0, o, opt));
    return img;
}
bool peint(const QImage& i, int x, int y) { return i.pixelColor(x, y) != QColor(Qt::white); }
}  // namespace

TEST_F(symboles, formes_des_symboles)
{
    const QImage triangle = dessine(options, 3, false);
    EXPECT_TRUE(peint(triangle, 20, 3));     // apex up
    EXPECT_FALSE(peint(triangle, 20, 37));   // flat base below the centre, nothing at the bottom
    const QImage carre = dessine(options, 4, false);
    EXPECT_TRUE(peint(carre, 8, 8));         // axis-aligned: corners filled
    EXPECT_FALSE(peint(carre, 20, 3));
    const QImage losange = dessine(options, 4, true);
    EXPECT_FALSE(peint(losange, 8, 8));
    EXPECT_TRUE(peint(losange, 20, 3));
    for (int n : {0, 2, 50}) {
        const QImage cercle = dessine(options, n, false);
        EXPECT_TRUE(peint(cercle, 20, 3)) << n;
        EXPECT_FALSE(peint(cercle, 4, 4)) << n;
    }
}

TEST_F(symboles, symbole_non_dessine)
{
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    EXPECT_FALSE(dessiner_symbole(p, QPoint(5, 5), "", 0, options, {}));
    EXPECT_FALSE(dessiner_symbole(p, QPoint(5, 5), "31", 0, options, {}));
    options.fixe_cellule(opt_affiche, 2, "");
    EXPECT_FALSE(dessiner_symbole(p, QPoint(5, 5), "2", 0, options, {}));
}

TEST_F(symboles, cercle_proportionnel_au_tds)
{
    grille_texte& o = options;
    o.fixe_cellule(opt_polygone, 1, "4");
    QImage img(61, 61, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    options_symbole opt;
    opt.cercles = true;
    opt.facteur_tds = 10;  // radius = (round(TDS x f x 100) div 100) div 100 = 25 for TDS 250
    ASSERT_TRUE(dessiner_symbole(p, QPoint(30, 30), "1", 250, o, opt));
    p.end();
    // Mask mode: the green circle ANDed with white stays green.
    EXPECT_EQ(img.pixelColor(30 + 25, 30), QColor(41, 241, 101));
    // The forced cross reaches the circle's radius.
    EXPECT_NE(img.pixelColor(30, 30 - 22), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(30 + 22, 30 + 22), QColor(Qt::white));
}

// The 30 default symbols on one sheet, each in its group's colours. With
// VADROLINES_CAPTURE_SYMBOLES set, the sheet is saved there for a person to look at.
TEST_F(symboles, planche_des_trente_symboles)
{
    const int pas = 60;
    QImage img(10 * pas, 3 * pas, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    options_symbole opt;
    opt.taille_dessin = 2500;  // size 9 -> 22 px radius, outline 5 px
    for (int k = 1; k <= k_nb_groupes; ++k) {
        const QPoint centre(((k - 1) % 10) * pas + pas / 2, ((k - 1) / 10) * pas + pas / 2);
        ASSERT_TRUE(dessiner_symbole(p, centre, QString::number(k), 0, options, opt)) << k;
    }
    p.end();
    for (int k = 1; k <= k_nb_groupes; ++k) {
        const int x = ((k - 1) % 10) * pas + pas / 2, y = ((k - 1) / 10) * pas + pas / 2;
        EXPECT_EQ(img.pixelColor(x, y), table_groupes()[k].couleur_fond) << k;
        // Circles (13, 14, 15, 28, 29, 30) have their outline on the axis, a radius up.
        if ((k + 2) % 15 < 3) {
            EXPECT_EQ(img.pixelColor(x, y - 21), table_groupes()[k].couleur_bord) << k;
        }
    }
    const QString capture = qEnvironmentVariable("VADROLINES_CAPTURE_SYMBOLES");
    if (!capture.isEmpty())
        img.save(capture);
}
