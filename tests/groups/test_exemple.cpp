// The example data file shipped in data/ (written by scripts/genere_exemple): realistic
// analyses in five named, coloured groups.
#include "io/document_dia.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "base/nombre.h"
#include "session/document_principal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString k_chemin = QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia");

// Milligrams per milliequivalent.
constexpr double k_ca = 20.039, k_mg = 12.1525, k_na = 22.98977, k_k = 39.0983;
// An ion with two charges counts for half its molar mass: SO4 is about 96.06 / 2 = 48.03, while
// Cl, with one charge, keeps 35.453.
constexpr double k_hco3 = 61.0168, k_cl = 35.453, k_so4 = 48.031, k_no3 = 62.0049;

}  // namespace

TEST(exemple, fichier_livre)
{
    // Read and written again, the file comes back byte for byte.
    {
        QTemporaryDir d;
        // The group tables are shared state, so they go back to their defaults before each load.
        init_table_groupes(grille_options_groupes());
        ASSERT_TRUE(ouvre_fichier_dia(document_principal(), k_chemin, true));
        ASSERT_TRUE(enregistre_fichier_dia(document_principal(), d.filePath("copie.dia")));
        QFile a(k_chemin), b(d.filePath("copie.dia"));
        // Opened without QIODevice::Text, so no line ending is translated and a changed one fails
        // the comparison.
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
    init_table_groupes(grille_options_groupes());
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), k_chemin, true));
    const grille_texte& t = tableau_principal();
    EXPECT_GE(t.nb_analyses, 40);
    EXPECT_LE(t.nb_analyses, 60);
    for (int g = 1; g <= 5; ++g)
        EXPECT_FALSE(grille_legendes().cellule(1, g).trimmed().isEmpty()) << g;
    // The default background of group 1 is (255, 115, 50), so this blue has to come from the file.
    EXPECT_EQ(table_groupes()[1].couleur_fond, QColor(70, 130, 230));
    // Columns are found by header text, so their order in the file is free.
    auto v = [&](const char* col, int r) { return static_cast<double>(valeur_nombre(t.cellule(cherche_colonne(t, col), r))); };
    for (int r = 1; r <= t.nb_analyses; ++r) {
        const double cations = v("Ca", r) / k_ca + v("Mg", r) / k_mg + v("Na", r) / k_na + v("K", r) / k_k;
        const double anions = v("HCO3", r) / k_hco3 + v("Cl", r) / k_cl + v("SO4", r) / k_so4 + v("NO3", r) / k_no3;
        // Charge balance in percent: 5.1 meq of cations against 4.9 of anions gives 0.2 / 10 * 100
        // = 2, which passes.
        EXPECT_LT(std::abs(cations - anions) / (cations + anions) * 100, 3.0) << r;
        EXPECT_GE(numero_groupe(t.cellule(cherche_colonne(t, "Groupe"), r)), 1);
    }
}
