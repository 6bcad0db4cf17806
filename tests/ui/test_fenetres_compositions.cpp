/*
 * Types values into the Schoeller and Stiff windows, redraws, then reads back options, field texts
 * and messages. Sizes come from the shared dessins() and are set before a window is built; the
 * Stiff test also fills the shared main table and empties it at the end.
 */
#include "app/dialogue.h"
#include "diagrams/cadre/cadre.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_schoeller.h"
#include "ui/fenetre_stabler.h"
#include "ui/fenetre_stiff.h"
#include "commun/environnement_test.h"
#include "session/document_principal.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(fenetre_schoeller, bornes_refusees_gardent_les_dernieres)
{
    dessins().W = dessins().H = dessins().W0 = dessins().H0 = 400;
    TForm4 f;
    const struct {
        const char *mini, *maxi;
    } cas[] = {{"0", "300"}, {"-1", "300"}, {"5", "5"}, {"10", "1"}, {"abc", "300"}, {"0,001", "inf"}};
    // One window takes all six pairs in turn, so each refusal must leave 0.001 and 300 standing
    // for the next. In the last pair the minimum is valid and the infinite maximum alone causes
    // the refusal.
    for (const auto& c : cas) {
        f.edit_min->setText(QString::fromLatin1(c.mini));
        f.edit_max->setText(QString::fromLatin1(c.maxi));
        f.redessine();
        EXPECT_DOUBLE_EQ(f.schoeller.options.mini, 0.001) << c.mini << " " << c.maxi;
        EXPECT_DOUBLE_EQ(f.schoeller.options.maxi, 300) << c.mini << " " << c.maxi;
        EXPECT_FALSE(f.message->text().isEmpty());
    }
    // Either separator is taken.
    f.edit_min->setText(QStringLiteral("0,01"));
    f.edit_max->setText(QStringLiteral("100.5"));
    f.redessine();
    EXPECT_DOUBLE_EQ(f.schoeller.options.mini, 0.01);
    EXPECT_DOUBLE_EQ(f.schoeller.options.maxi, 100.5);
    EXPECT_TRUE(f.message->text().isEmpty());
}

TEST(fenetre_stiff, pas_refuse_et_message_une_fois)
{
    dessins().W = dessins().H = dessins().W0 = dessins().H0 = 400;
    int messages = 0;
    installe_afficheur_information([&messages](const QString&) { ++messages; });
    grille_texte& t = tableau_principal();
    t.fixe_dimensions(3, 3);
    t.fixe_cellule(0, 0, QStringLiteral("n"));
    t.fixe_cellule(1, 0, QStringLiteral("Stiff"));
    t.fixe_cellule(2, 0, QStringLiteral("Ca"));
    t.fixe_cellule(2, 1, QStringLiteral("40"));
    t.nb_analyses = 2;
    TForm5 f;
    f.show();
    f.edit_pas->setText(QStringLiteral("0"));
    f.redessine();
    EXPECT_DOUBLE_EQ(f.stiff.options.pas, 0.5);
    EXPECT_EQ(f.edit_pas->text(), QStringLiteral("0.5"));
    f.redessine();
    f.redessine();
    EXPECT_EQ(messages, 1);  // 819 once, not at every drawing
    // Filling then clearing the slot restores the earlier table, yet the two redraws together add
    // exactly one message, from 1 to 2.
    t.fixe_cellule(1, 1, QStringLiteral("1"));
    f.redessine();
    t.fixe_cellule(1, 1, QString());
    f.redessine();
    EXPECT_EQ(messages, 2);  // again after a change of the slots
    TForm11 s;
    s.show();
    s.redessine();
    s.redessine();
    EXPECT_EQ(messages, 3);  // 816 once
    // The handler refers to the local counter, so it is removed before that counter goes out of
    // scope.
    installe_afficheur_information({});
    t.fixe_dimensions(1, 2);
    t.nb_analyses = 0;
}
