#include "groups/reaffectation_groupes.h"

#include "app/etat.h"
#include "groups/annulation_groupes.h"
#include "groups/groupes.h"

#include <gtest/gtest.h>

namespace {
// The user's groups survive a pass that writes the classes: the undo brings them back, even
// after a second pass that wrote the same classes again.
TEST(reaffectation, groupes_rendus_par_l_annulation)
{
    reinitialise_etat();
    grille_texte table(1, 4);
    table.fixe_cellule(0, 0, QStringLiteral("Groupe"));
    const QStringList utilisateur = {QStringLiteral("4"), QStringLiteral("7"), QString()};
    for (int r = 1; r <= 3; ++r)
        table.fixe_cellule(0, r, utilisateur.at(r - 1));
    table.nb_analyses = 3;
    const QStringList classes = {QStringLiteral("a"), QStringLiteral("b")};
    auto passe = [&] {
        reaffectation_groupes r(table, classes);
        table.fixe_cellule(0, 1, QStringLiteral("1"));
        table.fixe_cellule(0, 2, QStringLiteral("7"));
        table.fixe_cellule(0, 3, QStringLiteral("6"));
        return r.termine(table);
    };
    EXPECT_EQ(passe(), 2);
    EXPECT_EQ(grille_legendes().cellule(1, 2), QStringLiteral("b"));
    EXPECT_EQ(passe(), 0);
    ASSERT_EQ(restaure_groupes(table), issue_annulation::faite);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(table.cellule(0, r), utilisateur.at(r - 1)) << r;
    EXPECT_TRUE(grille_legendes().cellule(1, 1).isEmpty());
    reinitialise_etat();
}
} // namespace
