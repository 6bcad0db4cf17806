/*
 * Checks that group legends, options and colours survive being written to the sections of a
 * donnees_dia and read back, with the group tables reset in between.
 */
#include "io/sections_groupes.h"

#include "groups/groupes.h"
#include "session/document_principal.h"

#include <gtest/gtest.h>

class sections_groupes : public ::testing::Test {
protected:
    void SetUp() override { init_table_groupes(grille_options_groupes()); }
};

TEST_F(sections_groupes, aller_retour)
{
    // The comma must not cut the legend in two.
    grille_legendes().fixe_cellule(1, 2, "Nappe, alluviale");
    grille_options_groupes().fixe_cellule(opt_taille, 2, "14");
    table_groupes()[2].couleur_fond = QColor(10, 20, 30);
    donnees_dia d;
    sections_depuis_groupes(grille_options_groupes(), d);
    // After this reset, the values checked below can only come from d.
    init_table_groupes(grille_options_groupes());
    groupes_depuis_sections(d, grille_options_groupes(), true);
    EXPECT_EQ(grille_legendes().cellule(1, 2), "Nappe, alluviale");
    EXPECT_EQ(grille_options_groupes().cellule(opt_legende, 2), "Nappe, alluviale");
    EXPECT_EQ(grille_options_groupes().cellule(opt_taille, 2), "14");
    EXPECT_EQ(table_groupes()[2].couleur_fond, QColor(10, 20, 30));
    EXPECT_EQ(d.donnees_section("~COULEURS DES GROUPES").size(), 60);
    EXPECT_EQ(d.donnees_section("~XY_tableaau_2"), d.donnees_section("~PIPER_tableau"));
    EXPECT_EQ(d.donnees_section("~PIPER_tableau").size(), 31);
    init_table_groupes(grille_options_groupes());
    grille_legendes().fixe_cellule(1, 1, "garder");
    // With false the legends are left alone: "garder" survives, and cell (1, 2) stays empty
    // although d holds its text.
    groupes_depuis_sections(d, grille_options_groupes(), false);
    EXPECT_EQ(grille_legendes().cellule(1, 1), "garder");
    EXPECT_EQ(grille_legendes().cellule(1, 2), "");
}
