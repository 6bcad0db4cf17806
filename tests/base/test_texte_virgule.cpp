/*
 * Pins a comma-separated row format that always fits on one physical line, along with its reader
 * and the filling of a grid row. Inside a quoted field, a quote followed by another quote, n or r
 * stands for a quote, a line feed or a carriage return. Outside quotes, blanks separate fields as
 * commas do, so a cell containing blanks must be quoted. Two writers are covered, which differ in
 * how they treat blank and final empty cells.
 */
#include "table/grille_virgule.h"

#include <gtest/gtest.h>

TEST(texte_virgule, ecriture_quote_ce_qui_doit_l_etre)
{
    struct cas { QStringList cellules; QString attendu; };
    // Blank cells count as empty: nothing is written between commas, and "" when the cell comes
    // last or stands alone.
    const cas table[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y"}, "\"x,y\""},
        {{"dit \"oui\""}, "\"dit \"\"oui\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{""}, "\"\""},
        {{" "}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"a", " ", "b"}, "a,,b"},
        {{"a", ""}, "a,\"\""},  // the width survives: a final comma adds no field
        {{"a", " "}, "a,\"\""},
        {{"Libellé", "é"}, "Libellé,é"},
        {{"deux\nlignes"}, "\"deux\"nlignes\""},
        {{"cr\r\nlf"}, "\"cr\"r\"nlf\""},
    };
    for (const cas& c : table)
        EXPECT_EQ(ecrire_texte_virgule(c.cellules), c.attendu) << c.cellules.join('|').toStdString();
}

TEST(texte_virgule, lecture_champs)
{
    struct cas { QString ligne; QStringList champs; };
    // A comma ends a field and does not start one, so "a," holds one field and "a,," two. An
    // unclosed quote runs to the end of the line.
    const cas table[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a"}},
        {"a,,", {"a", ""}},
        {"  a ,  b", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"\"", {""}},
        {"", {}},
        {"\"ouvert", {"ouvert"}},
        {"\"l1\"nl2\",x", {"l1\nl2", "x"}},
    };
    for (const cas& c : table)
        EXPECT_EQ(lire_texte_virgule(c.ligne), c.champs) << c.ligne.toStdString();
}

TEST(texte_virgule, remplissage_d_une_ligne_de_grille)
{
    grille_texte g(4, 2);
    // Sits in the last column, which the short row "z" never reaches, so only the clearing step
    // can remove what is there.
    g.fixe_cellule(3, 1, "ancien");
    remplit_ligne_virgule(g, 1, u"a,,b,c,d,e");
    // The empty field is stored as one space, which sets it apart from the cells of the second
    // fill that received no field.
    EXPECT_EQ(g.ligne(1), QStringList({"a", " ", "b", "c"}));  // fields beyond the grid dropped
    remplit_ligne_virgule(g, 1, u"z");
    EXPECT_EQ(g.ligne(1), QStringList({"z", "", "", ""}));  // the row is emptied first
}

TEST(texte_virgule, aller_retour_identique)
{
    const QStringList cellules = {"n", "  12", "Nom avec, virgule", "\"q\"", "multi\nligne\r\nici",
                                  "\t", "é€", "x"};
    const QString une = ecrire_texte_virgule(cellules);
    // No raw break may remain, otherwise one row would spread over several lines of a file.
    EXPECT_FALSE(une.contains('\n'));
    EXPECT_FALSE(une.contains('\r'));
    const QStringList lus = cellules_depuis_virgule(une, static_cast<int>(cellules.size()));
    EXPECT_EQ(lus, cellules);
    // Writing the cells read back gives the same text, so repeated saving does not alter a row.
    EXPECT_EQ(ecrire_texte_virgule(lus), une);
}

TEST(texte_virgule, ecriture_simple_des_cellules_vides)
{
    struct cas { QStringList cellules; QString attendu; };
    // This writer leaves final empty cells bare, as in "a,,", and keeps a blank cell as a quoted
    // space, where the other writer drops the blank.
    const cas table[] = {
        {{"a", "", "b"}, "a,,b"},
        {{"a", "", ""}, "a,,"},
        {{"a", " ", "b"}, "a,\" \",b"},
        {{""}, "\"\""},
        {{"x y", "d,e", "\t"}, "\"x y\",\"d,e\",\"\t\""},
        {{"deux\nlignes"}, "\"deux\"nlignes\""},
    };
    for (const cas& c : table)
        EXPECT_EQ(ecrire_texte_virgule_simple(c.cellules), c.attendu) << c.cellules.join('|').toStdString();
    // Rows typed in the source: blanks and tabs separate, a quoted token keeps its blanks.
    EXPECT_EQ(lire_texte_virgule(u"4 calcite   \"CaCO3(c) <=> Ca++\"  Kc\t-2.297\t\t0.0"),
              QStringList({"4", "calcite", "CaCO3(c) <=> Ca++", "Kc", "-2.297", "0.0"}));
}
