/*
 * Checks that a file's kind follows from the last suffix of its name, and that the two yes/no
 * helpers agree with it.
 */
#include "io/nature_fichier.h"

#include <gtest/gtest.h>

// One answer for the batch and the window: the extension of the file name, in any case.
TEST(nature_fichier, selon_l_extension_du_nom)
{
    // "mes.dia.txt" and "a.dia.bak" show that an inner suffix is ignored, "/donnees.dia/a.xlsx"
    // that a folder's is too; an unknown or missing suffix gives classeur.
    const std::pair<const char*, nature_fichier> cas[] = {
        {"analyses.dia", nature_fichier::donnees},    {"/tmp/x/ANALYSES.DIA", nature_fichier::donnees},
        {"~vadrolines.dia", nature_fichier::donnees}, {"a.txt", nature_fichier::texte},
        {"a.TSV", nature_fichier::texte},             {"a.csv", nature_fichier::texte},
        {"mes.dia.txt", nature_fichier::texte},       {"a.dia.bak", nature_fichier::classeur},
        {"/donnees.dia/a.xlsx", nature_fichier::classeur}, {"a.ods", nature_fichier::classeur},
        {"sans_extension", nature_fichier::classeur},
    };
    for (const auto& [chemin, nature] : cas)
        EXPECT_EQ(nature_de_fichier(QString::fromUtf8(chemin)), nature) << chemin;
    EXPECT_TRUE(est_fichier_dia(QStringLiteral("b.Dia")));
    EXPECT_FALSE(est_fichier_dia(QStringLiteral("b.tsv")));
    EXPECT_TRUE(est_fichier_texte(QStringLiteral("b.tsv")));
}
