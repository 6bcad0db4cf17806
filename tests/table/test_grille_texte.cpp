#include "table/grille_texte.h"

#include <gtest/gtest.h>

// The pass writes its results through ecrit_cellule: a text already there changes nothing,
// a cell's own buffer takes a new text in place, and a text shared elsewhere is never touched.
TEST(grille_texte, ecrit_cellule_en_place_sans_toucher_les_copies)
{
    grille_texte g(3, 3);
    g.fixe_cellule(1, 1, QString::fromLatin1("12.5 | 0.62375  | 0.81  | 0.5"));
    int signaux = 0;
    QObject::connect(&g, &grille_texte::cellule_modifiee, &g, [&signaux] { ++signaux; });

    EXPECT_FALSE(g.ecrit_cellule(1, 1, u"12.5 | 0.62375  | 0.81  | 0.5"));
    EXPECT_FALSE(g.ecrit_cellule(2, 1, QStringView()));
    EXPECT_EQ(signaux, 0);

    const QChar* avant = g.cellule(1, 1).constData();
    EXPECT_TRUE(g.ecrit_cellule(1, 1, u"12.5 | 0.61999  | 0.80  | 0.4"));
    EXPECT_EQ(g.cellule(1, 1), QStringLiteral("12.5 | 0.61999  | 0.80  | 0.4"));
    EXPECT_EQ(g.cellule(1, 1).constData(), avant);
    EXPECT_EQ(signaux, 1);

    const QString copie = g.cellule(1, 1);
    EXPECT_TRUE(g.ecrit_cellule(1, 1, u"7"));
    EXPECT_EQ(copie, QStringLiteral("12.5 | 0.61999  | 0.80  | 0.4"));
    EXPECT_EQ(g.cellule(1, 1), QStringLiteral("7"));

    // Longer than the cell's room, into an empty cell, emptied, out of the grid.
    EXPECT_TRUE(g.ecrit_cellule(1, 1, u"a longer text than before, by far"));
    EXPECT_EQ(g.cellule(1, 1), QStringLiteral("a longer text than before, by far"));
    EXPECT_TRUE(g.ecrit_cellule(0, 2, u"x"));
    EXPECT_EQ(g.cellule(0, 2), QStringLiteral("x"));
    EXPECT_TRUE(g.ecrit_cellule(0, 2, QStringView()));
    EXPECT_TRUE(g.cellule(0, 2).isEmpty());
    EXPECT_FALSE(g.ecrit_cellule(-1, 1, u"x"));
    EXPECT_FALSE(g.ecrit_cellule(1, 9, u"x"));
}

// The end of a cell is replaced in its own buffer when it has room; a copy keeps its text,
// and the same end again changes nothing.
TEST(grille_texte, remplace_fin_en_place)
{
    grille_texte g(2, 2);
    QString c = QStringLiteral("1 | 2 | 3 | 4");
    c.reserve(40);
    g.fixe_cellule(1, 1, std::move(c));
    int signaux = 0;
    QObject::connect(&g, &grille_texte::cellule_modifiee, &g, [&signaux] { ++signaux; });
    const QChar* avant = g.cellule(1, 1).constData();
    EXPECT_TRUE(g.remplace_fin(1, 1, 13, u" | 5.00"));
    EXPECT_EQ(g.cellule(1, 1), QStringLiteral("1 | 2 | 3 | 4 | 5.00"));
    EXPECT_EQ(g.cellule(1, 1).constData(), avant);
    EXPECT_FALSE(g.remplace_fin(1, 1, 13, u" | 5.00"));
    EXPECT_EQ(signaux, 1);

    const QString copie = g.cellule(1, 1);
    EXPECT_TRUE(g.remplace_fin(1, 1, 13, u" | 12.50"));
    EXPECT_EQ(copie, QStringLiteral("1 | 2 | 3 | 4 | 5.00"));
    EXPECT_EQ(g.cellule(1, 1), QStringLiteral("1 | 2 | 3 | 4 | 12.50"));
    // Kept length past the text, out of the grid.
    EXPECT_TRUE(g.remplace_fin(0, 1, 99, u"x"));
    EXPECT_EQ(g.cellule(0, 1), QStringLiteral("x"));
    EXPECT_FALSE(g.remplace_fin(5, 1, 0, u"x"));
}

// A reader hands over its rows: each is cut or padded to the width, at least one row remains.
TEST(grille_texte, remplace_lignes_a_la_largeur)
{
    grille_texte g(2, 2);
    g.remplace_lignes({{"n", "Nom", "Ca"}, {"1"}}, 3);
    ASSERT_EQ(g.ColCount(), 3);
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.ligne(1), (QStringList{"1", QString(), QString()}));
    g.remplace_lignes({}, 2);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.ligne(0).size(), 2);
}
