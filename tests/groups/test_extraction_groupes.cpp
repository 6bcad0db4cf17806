// Extraction by group on a small table: the statistics, the group rule and both layouts.
#include "groups/extraction_groupes.h"

#include "base/nombre.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class extraction : public ::testing::Test {
protected:
    // Nom, Groupe, TDS, 18O (negative only), Ca (decorated), Zero (all 0).
    grille_texte t{6, 8};
    grille_texte legendes{2, 31};
    options_extraction o;

    void SetUp() override
    {
        fixe_separateur_decimal(QLatin1Char('.'));
        const char* entetes[] = {"Nom", "Groupe", "TDS", "18O", "Ca", "Zero"};
        for (int c = 0; c < 6; ++c)
            t.fixe_cellule(c, 0, QString::fromUtf8(entetes[c]));
        // group, TDS, 18O, Ca
        const char* lignes[][4] = {
            {"1", "100", "-8.5", "10 | 0.5 | 0.9 | 0.4 | 1.00"},
            {"1", "300", "-7.5", "30 | 1.5 | 0.9 | 1.3 | 3.00"},
            {" 1 ", "", "-9", "  20"},
            {"2", "50", "-6", ""},
            {"2a", "9999", "-1", "999"},   // no group number: in no group
            {"1-2", "9999", "-1", "999"},  // neither
            {"3", "n.d.", "", ""},
        };
        for (int r = 1; r <= 7; ++r) {
            t.fixe_cellule(0, r, QStringLiteral("e") + QString::number(r));
            for (int c = 0; c < 4; ++c)
                t.fixe_cellule(c + 1, r, QString::fromUtf8(lignes[r - 1][c]));
            t.fixe_cellule(5, r, QStringLiteral("0"));
        }
        t.nb_analyses = 7;
        legendes.fixe_cellule(0, 0, QStringLiteral("Groupe"));
        legendes.fixe_cellule(1, 1, QStringLiteral("Karst"));
        legendes.fixe_cellule(1, 3, QStringLiteral("Socle"));
        o.nom_fichier = QStringLiteral("essai.dia");
    }
    void TearDown() override { fixe_separateur_decimal(QChar()); }
    static QStringList cellules(const QString& ligne) { return ligne.split(QLatin1Char('\t')); }
};

TEST_F(extraction, une_regle_de_groupe)
{
    const std::vector<int> g = groupes_des_analyses(t);
    EXPECT_EQ(g, (std::vector<int>{0, 1, 1, 1, 2, 0, 0, 3}));
}

// Min-max by group: a negative-only column keeps its negative maximum, an all-zero column
// shows "_", the group without values in a column too, an empty group is not written.
TEST_F(extraction, mini_maxi_par_groupe)
{
    o.mini_maxi = true;
    o.colonnes = {2, 3, 5};
    const QStringList l = extraction_calcul(t, legendes, o);
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0], QStringLiteral("   MIN-MAX type par Groupe     essai.dia"));
    EXPECT_EQ(l[1], QStringLiteral("   n°\tGroupe       \tnb\tTDS\t\t\t18O\t\t\tZero"));
    const QStringList g1 = cellules(l[2]);
    ASSERT_EQ(g1.size(), 12);
    EXPECT_EQ(g1[0], QStringLiteral("1     "));
    EXPECT_EQ(g1[1], QStringLiteral("Karst"));
    EXPECT_EQ(g1[2], QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(g1[3])), 100);
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(g1[5])), 300);
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(g1[6])), -9);
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(g1[8])), -7.5);
    EXPECT_EQ(g1[9], QStringLiteral("_"));
    EXPECT_EQ(g1[11], QStringLiteral("_ "));
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("2     \tGroupe-2\t1\t")));
    // Group 3 holds an analysis but no value: "_" in every column.
    EXPECT_EQ(l[4], QStringLiteral("3     \tSocle\t1\t_\t-\t_ \t_\t-\t_ \t_\t-\t_ "));
}

TEST_F(extraction, moyenne_ecart_type_et_ensemble)
{
    o.colonnes = {2};
    QStringList l = extraction_calcul(t, legendes, o);
    const QStringList g1 = cellules(l[2]);
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(g1[3])), 200);
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(g1[5])), 100);   // population form

    o.par_groupe = false;
    o.mini_maxi = true;
    o.colonnes = {3, 4};
    o.precision = false;
    l = extraction_calcul(t, legendes, o);
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0], QStringLiteral("   MIN-MAX pour l'ensemble des échantillons de essai.dia"));
    EXPECT_EQ(l[2], QStringLiteral("7\téchantillons"));
    EXPECT_EQ(l[3], QStringLiteral("\t18O\t\t\tCa"));
    // Every analysis, grouped or not; the first field of a decorated cell.
    EXPECT_EQ(l[4], QStringLiteral("\t-9\t-\t-1\t10\t-\t999"));
}

TEST_F(extraction, sans_colonne_cochee_titre_et_entete)
{
    EXPECT_EQ(extraction_calcul(t, legendes, o).size(), 2);
}

// One column per legended group; with "précision ->" the field is read by the number module
// (a text that is no number gives one blank).
TEST_F(extraction, une_colonne_par_groupe)
{
    o.colonne = 4;
    o.champ = 4;   // FC
    o.precision = false;
    QStringList l = extraction_par_groupe(t, legendes, o);
    ASSERT_GE(l.size(), 5);
    EXPECT_EQ(l[0], QStringLiteral("1      \t3     "));
    EXPECT_EQ(l[1], QStringLiteral("Karst \tSocle"));
    EXPECT_EQ(l[2], QStringLiteral("1.00 \t"));
    EXPECT_EQ(l[3], QStringLiteral("3.00 \t"));
    EXPECT_EQ(l[4], QStringLiteral(" \t"));

    o.colonne = 2;
    o.champ = 0;
    o.precision = true;
    o.decimales = 1;
    l = extraction_par_groupe(t, legendes, o);
    EXPECT_EQ(valeur_nombre(cellules(l[2])[0]), 100);
    EXPECT_EQ(cellules(l[2])[1], QStringLiteral(" "));   // "n.d."
    EXPECT_EQ(cellules(l[4])[0], QStringLiteral("  "));  // empty TDS: a blank, then " "

    // "extrait2.txt" is for other tools: UTF-8 without BOM, lines ended by LF.
    legendes.fixe_cellule(1, 3, QStringLiteral("Marne éocène"));
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("extrait2.txt"));
    ASSERT_TRUE(ecrit_extraction(f, extraction_par_groupe(t, legendes, o)));
    QFile lu(f);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    const QByteArray octets = lu.readAll();
    EXPECT_TRUE(octets.startsWith("1      \t3     \nKarst \tMarne \xC3\xA9oc\xC3\xA8ne\n")) << octets.left(40).toStdString();
    EXPECT_FALSE(octets.contains('\r'));

    for (int r = 1; r <= 30; ++r)
        legendes.fixe_cellule(1, r, QString());
    EXPECT_TRUE(extraction_par_groupe(t, legendes, o).isEmpty());
}
} // namespace
