#include "io/liste_colonnes.h"

#include "base/fichier_texte.h"
#include "commun/environnement_test.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(liste_colonnes, ecrite_puis_relue)
{
    const rep_programme_temporaire rep;
    grille_texte t(5, 2);
    const QStringList entetes{"Nom", "Ca", "Bal=0% si HCO3=", "Cl", "SO4"};
    for (int c = 0; c < 5; ++c)
        t.fixe_cellule(c, 0, entetes[c]);
    const QString chemin = chemin_programme(QStringLiteral("essai.dls"));
    ASSERT_TRUE(ecrit_liste_colonnes(chemin, liste_depuis_colonnes(t, {"SO4", "Ca", "Bal=0% si HCO3="}, 2)));
    EXPECT_EQ(lire_lignes(chemin),
              (QStringList{"2", "5", "2", "Nom,Ca,\"Bal=0% si HCO3=\",Cl,SO4", ",x,x,,x"}));
    liste_colonnes l;
    ASSERT_TRUE(lit_liste_colonnes(chemin, l));
    EXPECT_EQ(l.unite, 2);
    EXPECT_EQ(colonnes_cochees(l, t), (QStringList{"Ca", "Bal=0% si HCO3=", "SO4"}));

    // Read against a table of another column order, without Ca: the ticks follow the headers.
    grille_texte autre(3, 2);
    autre.fixe_cellule(0, 0, QStringLiteral("SO4"));
    autre.fixe_cellule(1, 0, QStringLiteral("Nom"));
    autre.fixe_cellule(2, 0, QStringLiteral("Bal=0% si HCO3="));
    EXPECT_EQ(colonnes_cochees(l, autre), (QStringList{"Bal=0% si HCO3=", "SO4"}));
    EXPECT_FALSE(lit_liste_colonnes(chemin_programme(QStringLiteral("absente.dls")), l));
}

TEST(liste_colonnes, liste_chd_faite_depuis_la_reference)
{
    const rep_programme_temporaire rep;
    // The reference list ships with the program; the list itself is made from it.
    QFile::remove(chemin_liste_chd());
    ASSERT_TRUE(QFile::exists(chemin_reference_chd()));
    ASSERT_TRUE(prepare_liste_chd());
    liste_colonnes l;
    ASSERT_TRUE(lit_liste_colonnes(chemin_liste_chd(), l));
    EXPECT_TRUE(l.entetes.contains(QStringLiteral("HCO3")));
    // A list the user saved is kept.
    ASSERT_TRUE(ecrire_lignes(chemin_liste_chd(), {"0", "2", "2", "Ca,Mg", "x,x"}));
    ASSERT_TRUE(prepare_liste_chd());
    ASSERT_TRUE(lit_liste_colonnes(chemin_liste_chd(), l));
    EXPECT_EQ(l.entetes, (QStringList{"Ca", "Mg"}));
    // Neither file: nothing is made.
    QFile::remove(chemin_liste_chd());
    QFile::remove(chemin_reference_chd());
    EXPECT_FALSE(prepare_liste_chd());
    EXPECT_FALSE(QFile::exists(chemin_liste_chd()));
}

TEST(liste_colonnes, compte_de_colonnes_demesure_non_cru)
{
    const rep_programme_temporaire rep;
    const QString chemin = chemin_programme(QStringLiteral("demesure.dls"));
    // Counts no table could hold, or no int: the header row gives the width.
    for (const char* compte : {"2000000000", "1E300", "-7"}) {
        ASSERT_TRUE(ecrire_lignes(chemin, {"1E40", compte, "2", "Nom,Ca,Mg", ",x"}));
        liste_colonnes l;
        ASSERT_TRUE(lit_liste_colonnes(chemin, l)) << compte;
        EXPECT_EQ(l.entetes, (QStringList{"Nom", "Ca", "Mg"})) << compte;
        EXPECT_EQ(l.marques, (QStringList{" ", "x", ""})) << compte;
    }
    // A count a little wider than the header row still pads it, as lists written by hand expect.
    ASSERT_TRUE(ecrire_lignes(chemin, {"0", "5", "2", "Nom,Ca", "x"}));
    liste_colonnes l;
    ASSERT_TRUE(lit_liste_colonnes(chemin, l));
    EXPECT_EQ(l.entetes.size(), 5);
}
