/*
 * Exercises the round trip between writing computed classes as group numbers and undoing that
 * write. The fixture builds a table of seven analyses, fills the global legend grid and replaces
 * the message and question dialogs with lambdas that record what they receive. The tests then
 * assign classes or take snapshots directly, change cells, call the undo and compare the column
 * and the legends with their starting values. Application state and dialog hooks outlive a test,
 * so SetUp and TearDown both reset them.
 */
#include "groups/affectation_classes.h"
#include "groups/annulation_groupes.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "groups/groupes.h"

#include <gtest/gtest.h>

namespace {
class annulation : public ::testing::Test {
protected:
    grille_texte table{2, 8};
    QStringList notices;
    QChar reponse = QLatin1Char('O');
    int questions = 0;

    void SetUp() override
    {
        reinitialise_etat();
        table.fixe_cellule(0, 0, QStringLiteral("Nom"));
        table.fixe_cellule(1, 0, QStringLiteral("Groupe"));
        for (int r = 1; r <= 7; ++r) {
            table.fixe_cellule(0, r, QStringLiteral("e") + QString::number(r));
            // Odd rows hold "5" and even rows are empty, so a restore has to bring back blanks as
            // well as numbers.
            table.fixe_cellule(1, r, r % 2 ? QStringLiteral("5") : QString());
        }
        table.nb_analyses = 7;
        for (int r = 1; r <= 30; ++r)
            grille_legendes().fixe_cellule(1, r, QStringLiteral("légende ") + QString::number(r));
        installe_afficheur_information([this](const QString& t) { notices.append(t); });
        installe_repondeur_dialogue([this](const QString&, const QString&, const QString&, const QString&,
                                           const QString&) {
            ++questions;
            return reponse;
        });
    }
    void TearDown() override
    {
        // The installed lambdas capture this, so they are removed before the fixture is destroyed;
        // a later dialog call would otherwise use a dead object.
        installe_afficheur_information({});
        installe_repondeur_dialogue({});
        reinitialise_etat();
    }
    QStringList groupes() const
    {
        QStringList g;
        for (int r = 1; r <= table.nb_analyses; ++r)
            g.append(table.cellule(1, r));
        return g;
    }
};
} // namespace

TEST_F(annulation, trois_classes_ecrites_puis_annulees)
{
    const QStringList avant = groupes();
    EXPECT_FALSE(annulation_possible());
    // Class indices start at 0 and group numbers at 1, so class 2 in the third position is written
    // as "3".
    ASSERT_EQ(affecte_classes(table, {0, 1, 2, 0, 1, 2, 0}, 3), issue_affectation::faite);
    EXPECT_EQ(groupes(), (QStringList{"1", "2", "3", "1", "2", "3", "1"}));
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("gr1"));
    EXPECT_EQ(grille_legendes().cellule(1, 3), QStringLiteral("gr3"));
    for (int r = 4; r <= 30; ++r)
        EXPECT_TRUE(grille_legendes().cellule(1, r).isEmpty()) << r;
    EXPECT_TRUE(etat().donnees_modifiees);

    // No: nothing changes. Yes: the column and the legends come back.
    reponse = QLatin1Char('N');
    // Refusing keeps the snapshot, which is why the next call can still undo.
    EXPECT_FALSE(annule_derniere_modification(table));
    EXPECT_EQ(groupes().at(1), QStringLiteral("2"));
    reponse = QLatin1Char('O');
    EXPECT_TRUE(annule_derniere_modification(table));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(groupes(), avant);
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("légende 1"));
    EXPECT_EQ(grille_legendes().cellule(1, 30), QStringLiteral("légende 30"));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(annulation, sans_instantane_message_1134)
{
    EXPECT_FALSE(annule_derniere_modification(table));
    EXPECT_EQ(notices.size(), 1);
    // Without a snapshot the call stops at the message, before asking for confirmation.
    EXPECT_EQ(questions, 0);
    // Each snapshot is undone on its own: the "Groupe" column alone can be put back.
    prend_instantanes(table, true, false);
    EXPECT_TRUE(annulation_possible());
    table.fixe_cellule(1, 1, QString());
    EXPECT_TRUE(annule_derniere_modification(table));
    EXPECT_EQ(table.cellule(1, 1), QStringLiteral("5"));
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("légende 1"));
}

TEST_F(annulation, affectation_refusee)
{
    const QStringList avant = groupes();
    // Seven zeros match the seven analyses, so the refusal comes from the class count: 31 exceeds
    // the 30 groups.
    std::vector<int> trente_et_une(7);
    EXPECT_EQ(affecte_classes(table, trente_et_une, 31), issue_affectation::trop_de_classes);
    EXPECT_EQ(affecte_classes(table, {0, 1, 2}, 3), issue_affectation::tableau_change);
    EXPECT_EQ(groupes(), avant);
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("légende 1"));
    EXPECT_FALSE(annulation_possible());
}
