/*
 * Checks the group defaults, the reading of a group cell, the colour conversions and the copying
 * of captions between the options and legend grids. The tables are reached through free functions
 * that hand out shared state, so what one test writes could reach the next; the fixture therefore
 * initialises them before each test. Row and index n stand for group n, with 0 kept for the header
 * row or for the colours used without a valid group.
 */
#include "groups/groupes.h"
#include "session/document_principal.h"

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
    // One header row plus 30 groups.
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
    // Surrounding blanks are accepted, but a leading zero, a sign, a trailing letter or a number
    // outside 1 to 30 gives 0.
    const struct { const char* cellule; int numero; } cas[] = {
        {" 3 ", 3}, {"30", 30}, {"03", 0}, {"0", 0}, {"31", 0}, {"", 0}, {"3a", 0}, {"-1", 0}};
    for (const auto& c : cas)
        EXPECT_EQ(numero_groupe(QString(c.cellule)), c.numero) << c.cellule;
}

TEST_F(groupes, couleurs)
{
    // Plain average of the channels: (255 + 0 + 0) / 3 = 85.
    EXPECT_EQ(niveau_de_gris(QColor(255, 0, 0)), QColor(85, 85, 85));
    // Here the channels are weighted: a plain average of yellow would give 170.
    EXPECT_EQ(luminosite(QColor(255, 255, 0)), 246);
    EXPECT_EQ(luminosite(QColor(0, 0, 128)), 33);
    EXPECT_EQ(couleur_texte_sur(QColor(255, 255, 0)), QColor(Qt::black));
    EXPECT_EQ(couleur_texte_sur(QColor(0, 0, 128)), QColor(Qt::white));
    EXPECT_EQ(couleur_fond_groupe(31), table_groupes()[0].couleur_fond);
    // The mode is the option index whatever the language of its caption.
    EXPECT_EQ(couleur_selon_mode(QColor(Qt::white), mode_noir_et_blanc), QColor(Qt::white));
    // Only pure white stays white; even a near white turns black.
    EXPECT_EQ(couleur_selon_mode(QColor(250, 250, 250), mode_noir_et_blanc), QColor(Qt::black));
    EXPECT_EQ(couleur_selon_mode(QColor(255, 0, 0), mode_gris), QColor(85, 85, 85));
    EXPECT_EQ(couleur_selon_mode(QColor(1, 2, 3), mode_transparent), QColor(1, 2, 3));
    QColor stylo, pinceau;
    couleurs_du_groupe(mode_gris, "1", stylo, pinceau);
    EXPECT_EQ(stylo, QColor(Qt::black));
    EXPECT_EQ(pinceau, niveau_de_gris(QColor(255, 115, 50)));
    couleurs_du_groupe(mode_noir_et_blanc, "1", stylo, pinceau);
    // The fill is white here, although couleur_selon_mode would turn this orange black.
    EXPECT_EQ(pinceau, QColor(Qt::white));
    EXPECT_EQ(couleur_depuis_entier(couleur_en_entier(QColor(1, 2, 3))), QColor(1, 2, 3));
    // Blue sits in the third byte, above red and green.
    EXPECT_EQ(couleur_en_entier(QColor(0, 0, 128)), 128 * 65536);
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
