/*
 * Checks that resetting the program state restores values without moving the objects that hold
 * them: references and pointers taken before reinitialise_etat() must still be good after it. The
 * first test stores two local types through etat().partie<T>(), the second fills the main table,
 * groups, legends and ions.
 */
#include "app/etat.h"
#include "chem/ions.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "session/document_principal.h"

#include <gtest/gtest.h>

namespace {
struct part_simple {
    int n = 7;
    QString texte = QStringLiteral("départ");
};
struct part_en_place {
    int remises = 0;
    int valeur = 1;
    // The reset calls this member instead of assigning a fresh object: remises ends at 1, where a
    // new object would show 0. part_simple has no such member and returns to its initialisers.
    void reinitialise()
    {
        ++remises;
        valeur = 1;
    }
};
} // namespace

TEST(etat_programme, une_part_par_type_remise_a_zero_sur_place)
{
    part_simple& a = etat().partie<part_simple>();
    part_en_place& b = etat().partie<part_en_place>();
    EXPECT_EQ(&a, &etat().partie<part_simple>());
    a.n = 42;
    a.texte = QStringLiteral("changé");
    b.valeur = 9;
    etat().donnees_modifiees = true;
    const QString rep = etat().rep_programme;

    reinitialise_etat();
    EXPECT_EQ(&a, &etat().partie<part_simple>());
    EXPECT_EQ(a.n, 7);
    EXPECT_EQ(a.texte, QStringLiteral("départ"));
    EXPECT_EQ(b.valeur, 1);
    EXPECT_EQ(b.remises, 1);
    EXPECT_FALSE(etat().donnees_modifiees);
    EXPECT_EQ(etat().rep_programme, rep);
}

TEST(etat_programme, la_remise_vide_chaque_couche_sans_deplacer_ses_grilles)
{
    grille_texte* table = &tableau_principal();
    init_stringGrid1_n_analyse(*table);
    table->nb_analyses = 3;
    table_groupes()[4].couleur_fond = QColor(1, 2, 3);
    grille_legendes().fixe_cellule(1, 4, QStringLiteral("Karst"));
    table_ions()[9].nom = QStringLiteral("Ca");

    reinitialise_etat();
    EXPECT_EQ(&tableau_principal(), table);
    EXPECT_EQ(table->nb_analyses, 0);
    EXPECT_EQ(table->ColCount(), 1);
    EXPECT_NE(table_groupes()[4].couleur_fond, QColor(1, 2, 3));
    EXPECT_TRUE(grille_legendes().cellule(1, 4).isEmpty());
    // The cell (0, 4) holds its row label again, while the "Karst" written in (1, 4) is gone.
    EXPECT_EQ(grille_legendes().cellule(0, 4), QStringLiteral("4"));
    EXPECT_TRUE(table_ions()[9].nom.isEmpty());
}
