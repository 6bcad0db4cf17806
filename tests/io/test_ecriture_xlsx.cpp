/*
 * Writes small and large tables as .xlsx and checks the result from two sides: the cells as the
 * program's own reader returns them, and the raw XML and zip entries. The raw side is needed
 * because the reader returns text for numbers and strings alike, so it cannot tell how a cell was
 * typed. Mind the coordinates: the table takes (column, row) from 0, the sheet (row, column) from
 * 1.
 */
#include "base/nombre.h"
#include "commun/environnement_test.h"
#include "io/archive_classeur.h"
#include "io/classeur.h"
#include "io/ecriture_xlsx.h"
#include "table/grille_texte.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unzip.h>

namespace {

// The rows as a table: the first is the header, every other one an analysis.
void remplit(grille_texte& g, const QList<QStringList>& lignes)
{
    // The longest line gives the width, so lines may have different lengths. There must be at
    // least the header line, since the number of analyses is the number of lines less one.
    qsizetype colonnes = 0;
    for (const QStringList& l : lignes)
        colonnes = std::max(colonnes, l.size());
    g.fixe_dimensions(static_cast<int>(colonnes), static_cast<int>(lignes.size()));
    for (int r = 0; r < lignes.size(); ++r)
        g.fixe_ligne(r, lignes.at(r));
    g.nb_analyses = static_cast<int>(lignes.size()) - 1;
}

// Unpacks the XML of the first sheet. It returns a value, so it cannot use ASSERT; a failure is
// recorded by EXPECT and the caller goes on with what was read.
QByteArray feuille_de(const QString& classeur)
{
    archive_classeur a;
    QByteArray xml;
    QString erreur;
    // The entry is read only if the archive opened, so the message belongs to the step that
    // failed.
    EXPECT_TRUE(a.ouvre(classeur, erreur) && a.lit(QStringLiteral("xl/worksheets/sheet1.xml"), xml, erreur))
        << erreur.toStdString();
    return xml;
}

// The element of one cell in the sheet, up to its end.
QByteArray element(const QByteArray& feuille, int ligne, int colonne)
{
    // The closing quote is part of the search, so that A1 is not found in A10.
    const QByteArray debut = "<c r=\"" + reference_cellule(ligne, colonne).toLatin1() + '"';
    const qsizetype i = feuille.indexOf(debut);
    // The closing tag itself is left out, which the exact comparisons further down count on. A
    // cell absent from the sheet gives an empty result.
    return i < 0 ? QByteArray() : feuille.mid(i, feuille.indexOf("</c>", i) - i);
}

// Text with the characters XML needs escaped, accents and a character beyond the BMP, one
// that reads like a formula, empty cells, padding, and numbers in the forms a cell has them.
TEST(ecriture_xlsx, relu_egal_aux_cellules)
{
    grille_texte g;
    // "<0.01" and "1E999" look like numbers but must stay text: the first carries a sign of limit,
    // the second is beyond the range of a double.
    remplit(g, {
        {QStringLiteral("Nom"), QStringLiteral("Ca"), QStringLiteral("Note & <remarque>")},
        {QStringLiteral("P & <1> \"a\""), QStringLiteral("12,5"), QStringLiteral("=SOMME(A1:A3)")},
        {QStringLiteral("été ü \U0001D11E"), QStringLiteral("1e-3"), QString()},
        {QStringLiteral("  entouré  "), QStringLiteral("+7"), QStringLiteral("ligne 1\nligne 2\r\tfin")},
        {QString(), QStringLiteral("<0.01"), QStringLiteral("1E999")},
    });
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("t.xlsx"));
    QString erreur;
    ASSERT_TRUE(ecrit_tableau_xlsx(g, f, erreur)) << erreur.toStdString();
    feuille_classeur lu;
    ASSERT_TRUE(lit_classeur(f, 1, lu, erreur)) << erreur.toStdString();
    // The header counts as a row on both sides.
    ASSERT_EQ(lu.nb_lignes(), g.RowCount());
    const QByteArray xml = feuille_de(f);
    // The cells that must be stored as numbers, with their values. They are compared by value
    // because their text changes, "12,5" becoming "12.5"; the others must come back character for
    // character.
    const QMap<QString, double> nombres = {{QStringLiteral("12,5"), 12.5}, {QStringLiteral("1e-3"), 0.001}, {QStringLiteral("+7"), 7}};
    for (int l = 0; l < g.RowCount(); ++l)
        for (int c = 0; c < g.ColCount(); ++c) {
            const QString& ecrit = g.cellule(c, l);
            const QString& relu = lu.cellule(l + 1, c + 1);
            const std::string ou = reference_cellule(l + 1, c + 1).toStdString();
            if (nombres.contains(ecrit)) {
                // In the sheet's XML a cell without a type attribute is a number. The space before
                // the t keeps other attribute names ending in t from matching.
                EXPECT_FALSE(element(xml, l + 1, c + 1).contains(" t=\"")) << ou;
                EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(relu)), nombres.value(ecrit)) << ou;
            } else {
                EXPECT_EQ(relu, ecrit) << ou;
            }
        }
    EXPECT_TRUE(element(xml, 2, 3).contains("t=\"inlineStr\"")) << "a formula's text stays text";
    EXPECT_TRUE(element(xml, 1, 1).contains("s=\"1\"")) << "the header is bold";
    EXPECT_FALSE(element(xml, 2, 1).contains("s=\"1\""));
}

// XML 1.0 has no place for most control characters nor lone surrogates: they are left out
// and the rest of the cell is kept.
TEST(ecriture_xlsx, caracteres_hors_xml_omis)
{
    // The literal is cut after \x01 because a hexadecimal escape takes as many digits as it finds,
    // and "b" is one of them.
    QString texte = QStringLiteral("a\x01" "b");
    // The first half of a surrogate pair, followed by "c" and so without its second half.
    texte += QChar(0xD800);
    texte += QStringLiteral("c\x1F");
    grille_texte g;
    remplit(g, {{QStringLiteral("Nom")}, {texte}});
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("t.xlsx"));
    QString erreur;
    ASSERT_TRUE(ecrit_tableau_xlsx(g, f, erreur)) << erreur.toStdString();
    feuille_classeur lu;
    ASSERT_TRUE(lit_classeur(f, 1, lu, erreur)) << erreur.toStdString();
    EXPECT_EQ(lu.cellule(2, 1), QStringLiteral("abc"));
}

// A number cell holds the CSV's text of the number, without the zeros that close a fraction.
TEST(ecriture_xlsx, texte_des_nombres)
{
    // The point goes when nothing is left behind it ("5." and "2.000"), but ".000" keeps one zero
    // so that a digit remains. A comma becomes a point and a leading plus is dropped. In
    // "1.50E+02" the zero does not end the text, and the number is left as it is.
    const struct {
        const char* cellule;
        const char* valeur;
    } cas[] = {
        {"1.50000", "1.5"}, {"47,00500", "47.005"}, {"5.", "5"},       {"2.000", "2"},   {".000", ".0"},
        {"-0,250", "-0.25"}, {"+7", "7"},           {"1e-3", "1e-3"}, {"120", "120"}, {"1.50E+02", "1.50E+02"},
    };
    // The heading takes row 1, so case i is found in row i + 2, the first one in A2.
    QList<QStringList> lignes = {{QStringLiteral("x")}};
    for (const auto& c : cas)
        lignes.append({QString::fromLatin1(c.cellule)});
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("t.xlsx"));
    QString erreur;
    grille_texte g;
    remplit(g, lignes);
    ASSERT_TRUE(ecrit_tableau_xlsx(g, f, erreur)) << erreur.toStdString();
    const QByteArray xml = feuille_de(f);
    // The whole element is compared, so an unexpected style or type attribute would fail as well
    // as a wrong number.
    for (int i = 0; i < static_cast<int>(std::size(cas)); ++i)
        EXPECT_EQ(element(xml, i + 2, 1), "<c r=\"A" + QByteArray::number(i + 2) + "\"><v>" + cas[i].valeur + "</v>")
            << cas[i].cellule;
}

// A sheet of several blocks: the header pane frozen, every entry of the zip read back with its
// CRC checked, and every cell where it was written.
TEST(ecriture_xlsx, zip_valide_et_entete_figee)
{
    QList<QStringList> lignes;
    QStringList entete;
    for (int c = 0; c < 120; ++c)
        entete << QStringLiteral("C%1").arg(c);
    lignes << entete;
    // 1 201 rows of 120 columns make 144 120 cells. About one in seven is text, and each row has
    // both kinds. Row and column can be read from each value, 5 017 being row 5, column 17, so a
    // shifted cell cannot pass unnoticed.
    for (int r = 1; r <= 1200; ++r) {
        QStringList l;
        for (int c = 0; c < 120; ++c)
            l << ((r + c) % 7 == 0 ? QStringLiteral("n%1_%2").arg(r).arg(c) : QString::number(r * 1000 + c));
        lignes << l;
    }
    grille_texte g;
    remplit(g, lignes);
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("t.xlsx"));
    QString erreur;
    ASSERT_TRUE(ecrit_tableau_xlsx(g, f, erreur)) << erreur.toStdString();

    // Read with the zip library directly, so the check does not rest on the program's own archive
    // reader.
    unzFile z = unzOpen64(QFile::encodeName(f).constData());
    ASSERT_NE(z, nullptr);
    QStringList noms;
    for (int r = unzGoToFirstFile(z); r == UNZ_OK; r = unzGoToNextFile(z)) {
        char nom[256];
        unz_file_info64 info;
        ASSERT_EQ(unzGetCurrentFileInfo64(z, &info, nom, sizeof nom, nullptr, 0, nullptr, 0), UNZ_OK);
        noms << QString::fromUtf8(nom);
        ASSERT_EQ(unzOpenCurrentFile(z), UNZ_OK) << nom;
        char tampon[65536];
        ZPOS64_T lus = 0;
        // The entry must be read to its end: the library compares the CRC on closing only when all
        // of it has been read. A read error gives a negative count, which ends the loop and shows
        // up in the size.
        for (int n; (n = unzReadCurrentFile(z, tampon, sizeof tampon)) > 0;)
            lus += static_cast<ZPOS64_T>(n);
        EXPECT_EQ(lus, info.uncompressed_size) << nom;
        EXPECT_EQ(unzCloseCurrentFile(z), UNZ_OK) << nom << ": CRC";
    }
    unzClose(z);
    for (const char* partie : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                               "xl/styles.xml", "xl/worksheets/sheet1.xml"})
        EXPECT_TRUE(noms.contains(QString::fromLatin1(partie))) << partie;

    const QByteArray xml = feuille_de(f);
    EXPECT_TRUE(xml.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"));
    // Column 120 is DP: D is 4 and P is 16, and 4 × 26 + 16 = 120.
    EXPECT_TRUE(xml.contains("<dimension ref=\"A1:DP1201\"/>"));
    feuille_classeur lu;
    ASSERT_TRUE(lit_classeur(f, 1, lu, erreur)) << erreur.toStdString();
    ASSERT_EQ(lu.nb_lignes(), 1201);
    for (int r = 0; r <= 1200; ++r)
        ASSERT_EQ(lu.lignes.at(r), lignes.at(r)) << r;
}

TEST(ecriture_xlsx, cellule_trop_longue_refusee)
{
    grille_texte g;
    // One character more than the 32 767 that a spreadsheet cell can hold.
    remplit(g, {{QStringLiteral("Nom")}, {QString(32768, QLatin1Char('a'))}});
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("t.xlsx"));
    QString erreur;
    EXPECT_FALSE(ecrit_tableau_xlsx(g, f, erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("32 767"))) << erreur.toStdString();
    // The refusal is complete: no file is left behind, not even one with the cell cut short.
    EXPECT_FALSE(QFile::exists(f));
}

} // namespace
