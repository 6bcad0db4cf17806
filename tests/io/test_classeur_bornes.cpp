// Workbooks whose counts claim far more than any table holds: the sheet keeps what fits,
// says where it was cut, and never grows to the claim.
#include "io/classeur.h"
#include "io/classeurs_test.h"
#include "io/import_classeur.h"
#include "commun/environnement_test.h"
#include "table/grille_texte.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray contenu_ods(const QByteArray& tables)
{
    return "<?xml version=\"1.0\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
           "<office:body><office:spreadsheet>"
           + tables + "</office:spreadsheet></office:body></office:document-content>";
}

// Two billion rows of two billion cells, then two billion rows of one cell.
QByteArray ods_milliards()
{
    return contenu_ods(
        "<table:table table:name=\"Large\">"
        "<table:table-row table:number-rows-repeated=\"2000000000\">"
        "<table:table-cell office:value-type=\"string\"><text:p>S</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1.5\" table:number-columns-repeated=\"2000000000\"/>"
        "</table:table-row></table:table>"
        "<table:table table:name=\"Longue\">"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Nom</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2147483647\">"
        "<table:table-cell office:value-type=\"string\"><text:p>E</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2147483647\"><table:table-cell/></table:table-row>"
        "</table:table>");
}

class classeur_bornes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }
    QString chemin(const char* nom) const { return dossier.filePath(QLatin1String(nom)); }
    QTemporaryDir dossier;
};

TEST_F(classeur_bornes, ods_repetitions_de_milliards_coupees_a_ce_que_la_feuille_tient)
{
    const QString c = chemin("milliards.ods");
    ASSERT_TRUE(ecrit_zip(c, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                              {QStringLiteral("content.xml"), ods_milliards()}}));
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(c, 1, f, e)) << e.toStdString();
    // Each full row holds 1 024 cells and is counted with its row; the sheet stops at its budget.
    const int par_ligne = k_max_colonnes_classeur + 1;
    EXPECT_TRUE(f.pleine());
    EXPECT_GE(f.nb_lignes(), k_max_cases_classeur / par_ligne);
    EXPECT_LE(f.nb_lignes(), k_max_cases_classeur / par_ligne + 1);
    EXPECT_EQ(f.nb_colonnes(), k_max_colonnes_classeur);
    EXPECT_EQ(f.cellule(2, 1), QStringLiteral("S"));
    EXPECT_EQ(f.cellule(2, k_max_colonnes_classeur), QStringLiteral("1.5"));
    EXPECT_TRUE(f.coupure.startsWith(QStringLiteral("feuille coupée à la cellule "))) << f.coupure.toStdString();

    // One cell a row: the rows stop at the sheet's last one, which the reason names.
    ASSERT_TRUE(lit_classeur(c, 2, f, e)) << e.toStdString();
    EXPECT_FALSE(f.pleine());
    EXPECT_EQ(f.nb_lignes(), k_max_lignes_classeur);
    EXPECT_EQ(f.cellule(1, 1), QStringLiteral("Nom"));
    EXPECT_EQ(f.cellule(k_max_lignes_classeur, 1), QStringLiteral("E"));
    EXPECT_TRUE(f.coupure.contains(QString::number(k_max_lignes_classeur))) << f.coupure.toStdString();
}

TEST_F(classeur_bornes, import_d_une_feuille_coupee_le_dit_au_journal)
{
    const QString c = chemin("milliards.ods");
    ASSERT_TRUE(ecrit_zip(c, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                              {QStringLiteral("content.xml"), ods_milliards()}}));
    const rep_programme_temporaire rep;
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(c, 2, f, e)) << e.toStdString();
    grille_texte table(13, 2);
    options_import_classeur o;
    const resultat_import_classeur r = importe_feuille(table, f, o);
    // A million names without a value: no analysis, and the cut is in the log.
    EXPECT_EQ(r.issue, issue_classeur::aucune_analyse);
    ASSERT_FALSE(r.journal.isEmpty());
    EXPECT_TRUE(r.journal.first().startsWith(QLatin1String("Classeur incomplet : "))) << r.journal.first().toStdString();
}

TEST_F(classeur_bornes, cent_mille_fusions_en_un_passage)
{
    // 200 rows of three cells under 100 000 merged ranges, most of them reaching the last
    // row and column of a sheet.
    QByteArray donnees = "<sheetData>";
    for (int l = 1; l <= 200; ++l) {
        donnees += "<row r=\"" + QByteArray::number(l) + "\">";
        for (const char* col : {"A", "B", "C"})
            donnees += QByteArray("<c r=\"") + col + QByteArray::number(l) + "\" t=\"inlineStr\"><is><t>" + col
                       + QByteArray::number(l) + "</t></is></c>";
        donnees += "</row>";
    }
    donnees += "</sheetData><mergeCells count=\"100000\">";
    donnees += "<mergeCell ref=\"B2:C3\"/><mergeCell ref=\"B2:C3\"/><mergeCell ref=\"A150:C1048576\"/>";
    for (int k = 3; k < 100000; ++k)
        donnees += "<mergeCell ref=\"D" + QByteArray::number(k % 1000 + 1) + ":XFD1048576\"/>";
    donnees += "</mergeCells>";
    const QString c = chemin("fusions.xlsx");
    ASSERT_TRUE(ecrit_xlsx_minimal(c, donnees));
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(c, 1, f, e)) << e.toStdString();
    EXPECT_EQ(f.nb_lignes(), 200);
    EXPECT_EQ(f.cellule(1, 3), QStringLiteral("C1"));
    // The same range twice keeps its top-left cell.
    EXPECT_EQ(f.cellule(2, 2), QStringLiteral("B2"));
    EXPECT_EQ(f.cellule(2, 3), QString());
    EXPECT_EQ(f.cellule(3, 2), QString());
    EXPECT_EQ(f.cellule(3, 1), QStringLiteral("A3"));
    EXPECT_EQ(f.cellule(149, 3), QStringLiteral("C149"));
    EXPECT_EQ(f.cellule(150, 1), QStringLiteral("A150"));
    EXPECT_EQ(f.cellule(150, 2), QString());
    EXPECT_EQ(f.cellule(200, 1), QString());
    EXPECT_EQ(f.cellule(200, 3), QString());
    EXPECT_TRUE(f.coupure.isEmpty());
}

TEST(feuille_classeur_bornes, fusions_qui_se_chevauchent)
{
    // Ranges spreadsheets never write (crossed, reversed, one cell) still give one answer:
    // a cell is cleared when a range covers it and it is not that range's top-left.
    feuille_classeur f;
    for (int l = 1; l <= 4; ++l)
        for (int c = 1; c <= 4; ++c)
            f.fixe(l, c, QString::number(l * 10 + c));
    efface_plages_fusionnees(f, {{1, 1, 2, 2}, {2, 2, 3, 3}, {4, 4, 4, 1}, {1, 4, 1, 4}});
    const QStringList attendu = {"11", "", "13", "14", "", "", "", "24", "31", "", "", "34", "41", "", "", ""};
    QStringList lu;
    for (int l = 1; l <= 4; ++l)
        for (int c = 1; c <= 4; ++c)
            lu.append(f.cellule(l, c));
    EXPECT_EQ(lu, attendu);
}

TEST(feuille_classeur_bornes, cellules_hors_limites_et_erreurs_sans_fin)
{
    feuille_classeur f;
    f.fixe(1, 1, QStringLiteral("a"));
    f.fixe(1, k_max_colonnes_classeur + 1, QStringLiteral("loin"));
    f.fixe(k_max_lignes_classeur + 1, 1, QStringLiteral("loin"));
    EXPECT_EQ(f.nb_lignes(), 1);
    EXPECT_EQ(f.nb_colonnes(), 1);
    EXPECT_TRUE(f.coupure.contains(QStringLiteral("AMK1"))) << f.coupure.toStdString();
    EXPECT_FALSE(f.pleine());
    for (int k = 0; k < 3 * k_max_anomalies_classeur; ++k)
        f.note_anomalie(QStringLiteral("A1 #N/A"));
    EXPECT_EQ(f.anomalies.size(), k_max_anomalies_classeur + 1);
}

} // namespace
