#include "groups/groupes.h"
#include "session/document_principal.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

class groupes : public ::testing::Test {
protected:
    void SetUp() override { init_table_groupes(grille_options_groupes()); }
};

TEST_F(groupes, table_par_defaut)
{
    const auto& t = table_groupes();
    EXPECT_EQ(t[1].couleur_fond, QColor(255, 115, 50));
    EXPECT_EQ(t[30].couleur_bord, QColor(13, 130, 115));
    EXPECT_EQ(t[0].couleur_bord, QColor(0, 0, 128));
    const grille_texte& o = grille_options_groupes();
    EXPECT_EQ(o.RowCount(), 31);
    EXPECT_EQ(o.cellule(opt_polygone, 1), "3");
    EXPECT_EQ(o.cellule(opt_polygone, 13), "0");  // group 13: a circle
    EXPECT_EQ(o.cellule(opt_polygone, 16), "3");
    EXPECT_EQ(o.cellule(opt_plein, 5), "x");
    EXPECT_EQ(grille_legendes().cellule(1, 0), "Légende");
    EXPECT_EQ(grille_legendes().cellule(0, 30), "30");
}

TEST_F(groupes, numero_d_une_cellule)
{
    const struct { const char* cellule; int numero; } cas[] = {
        {" 3 ", 3}, {"30", 30}, {"03", 0}, {"0", 0}, {"31", 0}, {"", 0}, {"3a", 0}, {"-1", 0}};
    for (const auto& c : cas)
        EXPECT_EQ(numero_groupe(QString(c.cellule)), c.numero) << c.cellule;
}

TEST_F(groupes, couleurs)
{
    EXPECT_EQ(niveau_de_gris(QColor(255, 0, 0)), QColor(85, 85, 85));
    EXPECT_EQ(luminosite(QColor(255, 255, 0)), 246);
    EXPECT_EQ(luminosite(QColor(0, 0, 128)), 33);
    EXPECT_EQ(couleur_texte_sur(QColor(255, 255, 0)), QColor(Qt::black));
    EXPECT_EQ(couleur_texte_sur(QColor(0, 0, 128)), QColor(Qt::white));
    EXPECT_EQ(couleur_fond_groupe(31), table_groupes()[0].couleur_fond);
    // The mode is the option index whatever the language of its caption.
    EXPECT_EQ(couleur_selon_mode(QColor(Qt::white), mode_noir_et_blanc), QColor(Qt::white));
    EXPECT_EQ(couleur_selon_mode(QColor(250, 250, 250), mode_noir_et_blanc), QColor(Qt::black));
    EXPECT_EQ(couleur_selon_mode(QColor(255, 0, 0), mode_gris), QColor(85, 85, 85));
    EXPECT_EQ(couleur_selon_mode(QColor(1, 2, 3), mode_transparent), QColor(1, 2, 3));
    QColor stylo, pinceau;
    couleurs_du_groupe(mode_gris, "1", stylo, pinceau);
    EXPECT_EQ(stylo, QColor(Qt::black));
    EXPECT_EQ(pinceau, niveau_de_gris(QColor(255, 115, 50)));
    couleurs_du_groupe(mode_noir_et_blanc, "1", stylo, pinceau);
    EXPECT_EQ(pinceau, QColor(Qt::white));
    EXPECT_EQ(couleur_depuis_entier(couleur_en_entier(QColor(1, 2, 3))), QColor(1, 2, 3));
    EXPECT_EQ(couleur_en_entier(QColor(0, 0, 128)), 128 * 65536);
}

namespace {
// Pixels of the drawn symbol, as "#" and ".".
QImage dessine(int polygone, bool penche)
{
    grille_texte& o = grille_options_groupes();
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

TEST_F(groupes, formes_des_symboles)
{
    const QImage triangle = dessine(3, false);
    EXPECT_TRUE(peint(triangle, 20, 3));     // apex up
    EXPECT_FALSE(peint(triangle, 20, 37));   // flat base below the centre, nothing at the bottom
    const QImage carre = dessine(4, false);
    EXPECT_TRUE(peint(carre, 8, 8));         // axis-aligned: corners filled
    EXPECT_FALSE(peint(carre, 20, 3));
    const QImage losange = dessine(4, true);
    EXPECT_FALSE(peint(losange, 8, 8));
    EXPECT_TRUE(peint(losange, 20, 3));
    for (int n : {0, 2, 50}) {
        const QImage cercle = dessine(n, false);
        EXPECT_TRUE(peint(cercle, 20, 3)) << n;
        EXPECT_FALSE(peint(cercle, 4, 4)) << n;
    }
}

TEST_F(groupes, symbole_non_dessine)
{
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    EXPECT_FALSE(dessiner_symbole(p, QPoint(5, 5), "", 0, grille_options_groupes(), {}));
    EXPECT_FALSE(dessiner_symbole(p, QPoint(5, 5), "31", 0, grille_options_groupes(), {}));
    grille_options_groupes().fixe_cellule(opt_affiche, 2, "");
    EXPECT_FALSE(dessiner_symbole(p, QPoint(5, 5), "2", 0, grille_options_groupes(), {}));
}

TEST_F(groupes, copies_entre_grilles)
{
    grille_options_groupes().fixe_cellule(opt_legende, 4, "Karst");
    copie_options_vers_legendes(grille_options_groupes());
    EXPECT_EQ(grille_legendes().cellule(1, 4), "Karst");
    grille_legendes().fixe_cellule(1, 5, "Socle");
    copie_legendes_vers_options(grille_options_groupes());
    EXPECT_EQ(grille_options_groupes().cellule(opt_legende, 5), "Socle");
}

TEST_F(groupes, cercle_proportionnel_au_tds)
{
    grille_texte& o = grille_options_groupes();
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
TEST_F(groupes, planche_des_trente_symboles)
{
    const int pas = 60;
    QImage img(10 * pas, 3 * pas, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    options_symbole opt;
    opt.taille_dessin = 2500;  // size 9 -> 22 px radius, outline 5 px
    for (int k = 1; k <= k_nb_groupes; ++k) {
        const QPoint centre(((k - 1) % 10) * pas + pas / 2, ((k - 1) / 10) * pas + pas / 2);
        ASSERT_TRUE(dessiner_symbole(p, centre, QString::number(k), 0, grille_options_groupes(), opt)) << k;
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
