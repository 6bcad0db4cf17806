/*
 * Checks that .xlsx, .ods and .xls workbooks read into the same grid of texts, whichever format
 * holds them. Files come from three sources: the generated example sheet, stored fixtures, and
 * small zip packages written by hand for rare XML. Each goes through detecte_format_classeur or
 * lit_classeur, which fills a feuille_classeur with cells, a sheet name and a list of anomalies,
 * or fails with a message. Rows, columns and sheet numbers count from 1. The last test feeds in
 * damaged bytes and expects no particular answer.
 */
#include "commun/environnement_test.h"
#include "io/classeur.h"
#include "io/classeurs_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString fixture(const char* nom) { return QStringLiteral(VADROLINES_FIXTURES "/io/classeurs/") + QLatin1String(nom); }

// Prints a whole sheet for failure messages. Row numbers start at 1 like those of cellule(), while
// the list lignes starts at 0, hence l - 1.
QString dump(const feuille_classeur& f)
{
    QString t;
    for (int l = 1; l <= f.nb_lignes(); ++l)
        t += QString::number(l) + QStringLiteral(": ") + f.lignes.at(l - 1).join(QStringLiteral(" | ")) + QLatin1Char('\n');
    return t;
}

// Gives each test a temporary folder of its own, so the short file names used below cannot clash
// between tests.
class classeur_test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }
    QString chemin(const char* nom) const { return dossier.filePath(QLatin1String(nom)); }
    // Writes the example again at the same path on each call. EXPECT is used because ASSERT needs
    // a function returning void.
    QString exemple_xlsx()
    {
        const QString c = chemin("exemple.xlsx");
        EXPECT_TRUE(ecrit_classeur_exemple(QFile::encodeName(c).constData()));
        return c;
    }
    QTemporaryDir dossier;
};

TEST_F(classeur_test, format_choisi_par_les_premiers_octets)
{
    // Renamed files keep their reader; a web page under a workbook name is told apart.
    const QString x = exemple_xlsx();
    const QString renomme = chemin("vrai_xlsx.xls");
    ASSERT_TRUE(QFile::copy(x, renomme));
    EXPECT_EQ(detecte_format_classeur(renomme), format_classeur::xlsx);
    // The .ods content under an .xlsx name must still be seen as ods: the bytes decide, not the
    // extension.
    const QString ods = chemin("ods.xlsx");
    ASSERT_TRUE(QFile::copy(fixture("exemple.ods"), ods));
    EXPECT_EQ(detecte_format_classeur(ods), format_classeur::ods);
    EXPECT_EQ(detecte_format_classeur(fixture("exemple.xls")), format_classeur::xls);
    QFile html(chemin("page.xls"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    // The two leading spaces check that detection looks past white space before the doctype.
    html.write("  <!DOCTYPE html><html><body><table><tr><td>Nom</td></tr></table></body></html>");
    // Closing flushes the page to disk; until then detection could find an empty file.
    html.close();
    EXPECT_EQ(detecte_format_classeur(html.fileName()), format_classeur::html);
    QString erreur;
    // No reader exists for a web page, so the caller gets a null pointer and a message naming
    // HTML, which it can show to the user.
    EXPECT_EQ(lecteur_pour(html.fileName(), erreur), nullptr);
    EXPECT_TRUE(erreur.contains(QLatin1String("HTML")));
}

TEST_F(classeur_test, trois_formats_memes_cellules)
{
    // The same sheet saved as .xlsx, .ods and .xls reads cell for cell the same.
    feuille_classeur fx, fo, fl, flo;
    QString e;
    ASSERT_TRUE(lit_classeur(exemple_xlsx(), 1, fx, e)) << e.toStdString();
    ASSERT_TRUE(lit_classeur(fixture("exemple.ods"), 1, fo, e)) << e.toStdString();
    ASSERT_TRUE(lit_classeur(fixture("exemple.xls"), 1, fl, e)) << e.toStdString();
    // The .xlsx LibreOffice writes: shared strings and its own styles.
    ASSERT_TRUE(lit_classeur(fixture("exemple_libreoffice.xlsx"), 1, flo, e)) << e.toStdString();
    EXPECT_EQ(fx.nom, QStringLiteral("Analyses"));
    // Six rows cover the place line, the blank row 2, the header on row 3 and the three samples;
    // fifteen columns run from Nom to Calcul. The .xlsx just written is the reference for the
    // three others.
    for (int l = 1; l <= 6; ++l)
        for (int c = 1; c <= 15; ++c) {
            EXPECT_EQ(fo.cellule(l, c), fx.cellule(l, c)) << reference_cellule(l, c).toStdString() << "\n" << dump(fo).toStdString();
            EXPECT_EQ(fl.cellule(l, c), fx.cellule(l, c)) << reference_cellule(l, c).toStdString() << "\n" << dump(fl).toStdString();
            EXPECT_EQ(flo.cellule(l, c), fx.cellule(l, c)) << reference_cellule(l, c).toStdString() << "\n" << dump(flo).toStdString();
        }
    // Stored values, not displayed texts: a percentage, a formula's cached value, 15 digits.
    EXPECT_EQ(fx.cellule(1, 1), QStringLiteral("Lieu : Tarn amont"));
    EXPECT_EQ(fx.cellule(3, 2), QStringLiteral("Libellé"));
    EXPECT_EQ(fx.cellule(4, 3), QStringLiteral("04/03/2021"));
    EXPECT_EQ(fx.cellule(5, 3), QStringLiteral("05/03/2021 10:15:00"));
    // Shown as 12.5% in a spreadsheet, but read as the stored 0.125.
    EXPECT_EQ(fx.cellule(4, 14), QStringLiteral("0.125"));
    // The cached result of =F4*2, that is 45.3 doubled.
    EXPECT_EQ(fx.cellule(4, 15), QStringLiteral("90.6"));
    EXPECT_EQ(fx.cellule(6, 6), QStringLiteral("60.123456789012"));
    // The missing Ca was never written to the sheet, so it reads as an empty text and not as 0 or
    // -1.
    EXPECT_EQ(fx.cellule(5, 6), QString());
    EXPECT_EQ(fx.cellule(5, 13), QStringLiteral("<0.01"));
    QStringList feuilles;
    for (const QString& f : {exemple_xlsx(), fixture("exemple.ods"), fixture("exemple.xls")}) {
        ASSERT_TRUE(liste_feuilles_classeur(f, feuilles, e));
        EXPECT_EQ(feuilles, (QStringList{QStringLiteral("Analyses"), QStringLiteral("Notes")}));
    }
    // Sheet number 2 is Notes. The same object is read into again, and its first cell must now
    // come from the new sheet.
    ASSERT_TRUE(lit_classeur(fixture("exemple.ods"), 2, fo, e));
    EXPECT_EQ(fo.cellule(1, 1), QStringLiteral("rien"));
}

TEST_F(classeur_test, xls_formules_par_leur_valeur)
{
    // Cached results of a number, a text and an error formula (the error cell stays empty).
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(fixture("formules.xls"), 1, f, e)) << e.toStdString();
    EXPECT_EQ(f.cellule(2, 1), QStringLiteral("6")) << dump(f).toStdString();
    EXPECT_EQ(f.cellule(2, 2), QStringLiteral("abc"));
    EXPECT_EQ(f.cellule(2, 3), QString());
    ASSERT_EQ(f.anomalies.size(), 1);
    // An anomaly gives the cell reference, then the error text: row 2, column 3 is C2.
    EXPECT_EQ(f.anomalies.at(0), QStringLiteral("C2 #DIV/0!"));
}

TEST_F(classeur_test, xlsx_chaines_riches_en_ligne_erreurs_fusions_1904)
{
    // Shared string 1 is split into two formatted runs that must be joined, with the leading space
    // of the second kept; the phonetic text in rPh must stay out of the result.
    const QByteArray chaines = "<si><t>Nom</t></si>"
                               "<si><r><rPr><b/></rPr><t>Ca</t></r><r><t xml:space=\"preserve\"> (mg/L)</t></r>"
                               "<rPh><t>phonetique</t></rPh></si>";
    // A cell's s attribute is a position in cellXfs, not a format number: s="1" leads to format
    // 164, a date, and s="2" to format 10, a percentage.
    const QByteArray styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/></numFmts>"
                              "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"10\"/></cellXfs>";
    // B1 and the whole of row 3 are absent, so cells must be placed by their r reference and not
    // by counting elements. The merged range B4:C5 holds its value in B4.
    const QByteArray feuille =
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>P&amp;1</t></is></c><c r=\"B2\" s=\"1\"><v>0</v></c>"
        "<c r=\"C2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"D2\" s=\"2\"><v>0.5</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>A2</f><v>P&amp;1</v></c><c r=\"B4\"><v>7</v></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B4:C5\"/></mergeCells>";
    const QString c = chemin("a.xlsx");
    ASSERT_TRUE(ecrit_xlsx_minimal(c, feuille, chaines, true, styles));
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(c, 1, f, e)) << e.toStdString();
    // The sheet is reached through the relation rId7, whose target feuille_a.xml is not a usual
    // sheet file name; the name Une comes from the workbook part.
    EXPECT_EQ(f.nom, QStringLiteral("Une"));
    EXPECT_EQ(f.cellule(1, 1), QStringLiteral("Nom"));
    EXPECT_EQ(f.cellule(1, 3), QStringLiteral("Ca (mg/L)"));
    EXPECT_EQ(f.cellule(2, 1), QStringLiteral("P&1"));
    // Serial 0 is the first day of the 1904 system. The text is day/month/year even though the
    // cell's own format is yyyy-mm-dd.
    EXPECT_EQ(f.cellule(2, 2), QStringLiteral("01/01/1904"));  // the 1904 system
    EXPECT_EQ(f.cellule(2, 3), QString());                     // an error value stays empty...
    ASSERT_EQ(f.anomalies.size(), 1);                          // ...and is told
    EXPECT_TRUE(f.anomalies.at(0).startsWith(QLatin1String("C2")));
    EXPECT_EQ(f.cellule(2, 4), QStringLiteral("0.5"));         // a percentage: the stored value
    EXPECT_EQ(f.cellule(4, 1), QStringLiteral("P&1"));
    EXPECT_EQ(f.cellule(4, 2), QStringLiteral("7"));
    // A CDATA section is left to the full XML reader, with the same result.
    const QString d = chemin("cdata.xlsx");
    // This package has neither shared strings nor styles, so the reader must also do without those
    // parts.
    ASSERT_TRUE(ecrit_xlsx_minimal(d, "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[x<y]]></t></is></c>"
                                      "<c r=\"B1\"><v>2.5</v></c></row></sheetData>"));
    ASSERT_TRUE(lit_classeur(d, 1, f, e)) << e.toStdString();
    EXPECT_EQ(f.cellule(1, 1), QStringLiteral("x<y"));
    EXPECT_EQ(f.cellule(1, 2), QStringLiteral("2.5"));
}

TEST_F(classeur_test, ods_repetitions_bornees_et_erreurs)
{
    // The repeat counts describe a huge sheet in a few bytes: 16000 empty columns before two
    // values, then 1048000 empty rows before the last one. Expanding each repeated cell would take
    // over a billion cells.
    const QByteArray contenu =
        "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
        "<office:body><office:spreadsheet><table:table table:name=\"F1\">"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Nom<text:s text:c=\"2\"/>x</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16000\"/>"
        "<table:table-cell office:value-type=\"float\" office:value=\"2.5\" table:number-columns-repeated=\"2\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
        "<table:table-row><table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\" "
        "calcext:value-type=\"error\"><text:p>#DIV/0!</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2021-03-05T10:15:00\"/></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QString c = chemin("a.ods");
    ASSERT_TRUE(ecrit_zip(c, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                              {QStringLiteral("content.xml"), contenu}}));
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(c, 1, f, e)) << e.toStdString();
    // The text:s element with a count of 2 stands for two spaces.
    EXPECT_EQ(f.cellule(1, 1), QStringLiteral("Nom  x"));
    // The cells after 16 000 empty columns lie beyond the sheet limit: dropped, not grown to.
    EXPECT_LE(f.nb_colonnes(), k_max_colonnes_classeur);
    // One first row, 1048000 repeated rows and one last row: blank rows are counted, so the cells
    // after them keep their true row number.
    EXPECT_EQ(f.nb_lignes(), 1048002);
    EXPECT_EQ(f.cellule(1048002, 1), QString());
    EXPECT_EQ(f.cellule(1048002, 2), QStringLiteral("05/03/2021 10:15:00"));
    ASSERT_EQ(f.anomalies.size(), 1);
    EXPECT_TRUE(f.anomalies.at(0).startsWith(QLatin1String("A1048002")));
}

TEST_F(classeur_test, fichiers_refuses_avec_une_raison)
{
    struct cas {
        const char* nom;
        QByteArray octets;
    };
    // A truncated zip, an OLE2 file that is not a workbook, an encrypted package, a text.
    QFile x(exemple_xlsx());
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // A zip keeps its central directory at the end, so the first 1500 bytes alone lack the list of
    // parts.
    const QByteArray tronque = x.readAll().left(1500);
    QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The zeros bring the file to 608 bytes, past the 512-byte OLE2 header, so the signature
    // matches but no workbook can be found behind it.
    ole += QByteArray(600, '\0');
    QByteArray chiffre = ole;
    // OLE2 stores entry names in UTF-16, so the 16 letters take 32 bytes.
    chiffre += QByteArray(reinterpret_cast<const char*>(u"EncryptedPackage"), 32);
    const cas c[] = {{"tronque.xlsx", tronque}, {"faux.xls", ole}, {"chiffre.xlsx", chiffre}, {"texte.ods", "Nom\tCa\n"}};
    for (const cas& k : c) {
        const QString p = chemin(k.nom);
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k.octets);
        f.close();
        feuille_classeur feuille;
        QString e;
        EXPECT_FALSE(lit_classeur(p, 1, feuille, e)) << k.nom;
        // A refusal must come with a reason, since the message is what the caller has to show.
        EXPECT_FALSE(e.isEmpty()) << k.nom;
    }
    // An XML part that declares entities is refused.
    const QString bombe = chemin("bombe.xlsx");
    // The declaration is passed as the shared strings, so the refusal must come from that part
    // while the sheet itself is plain.
    ASSERT_TRUE(ecrit_xlsx_minimal(bombe, "<sheetData/>", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><si><t>&a;</t></si>"));
    feuille_classeur feuille;
    QString e;
    EXPECT_FALSE(lit_classeur(bombe, 1, feuille, e));
    EXPECT_TRUE(e.contains(QStringLiteral("entités"))) << e.toStdString();
}

TEST(classeur_dates, series_du_systeme_1900)
{
    EXPECT_EQ(texte_date_serie(44259, false), QStringLiteral("04/03/2021"));
    // The fraction is the share of a day: 0.427083 times 24 hours is 10.25, or 10:15.
    EXPECT_EQ(texte_date_serie(44260.427083333336, false), QStringLiteral("05/03/2021 10:15:00"));
    // The 1900 system counts a 29 February 1900 that never existed, as serial 60. Serials 59 and
    // 61 check that the days on both sides of it come out right.
    EXPECT_EQ(texte_date_serie(59, false), QStringLiteral("28/02/1900"));
    EXPECT_EQ(texte_date_serie(61, false), QStringLiteral("01/03/1900"));
    // With no whole day in the serial, the time stands alone.
    EXPECT_EQ(texte_date_serie(0.5, false), QStringLiteral("12:00:00"));
    // Midnight counts as no time, so the date is given alone.
    EXPECT_EQ(texte_date_iso(QStringLiteral("2020-12-31 00:00:00")), QStringLiteral("31/12/2020"));
    // Columns count in letters after Z: 28 is 26 + 2, hence AB.
    EXPECT_EQ(reference_cellule(7, 28), QStringLiteral("AB7"));
}

} // namespace

namespace {

TEST_F(classeur_test, fichiers_abimes_sans_plantage)
{
    // Damaged copies of each format: the reader answers yes or no, never reads out of bounds.
    const QString sources[] = {fixture("exemple.xls"), fixture("formules.xls"), fixture("exemple.ods"),
                               fixture("exemple_libreoffice.xlsx")};
    // A fixed seed gives the same damage on each run, so a crash can be reproduced.
    quint32 graine = 12345;
    const auto hasard = [&graine] {
        // The unsigned product wraps at 32 bits, which the generator relies on. The shift drops
        // the low bits, the least random ones.
        graine = graine * 1103515245u + 12345u;
        return graine >> 8;
    };
    for (const QString& s : sources) {
        QFile f(s);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        for (int essai = 0; essai < 40; ++essai) {
            QByteArray octets = original;
            // Trial 0 overwrites one byte, trial 7 eight, then the cycle starts again.
            for (int k = 0; k < 1 + essai % 8; ++k)
                octets[hasard() % octets.size()] = static_cast<char>(hasard());
            // Trials 4, 9, 14 and so on are also cut at a random length, which may be zero.
            if (essai % 5 == 4)
                octets.truncate(hasard() % octets.size());
            // The extension tells nothing about the format, so the damaged bytes alone choose the
            // reader.
            const QString c = chemin("abime.bin");
            QFile g(c);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.write(octets);
            g.close();
            feuille_classeur feuille;
            QString e;
            QStringList noms;
            // Both results are ignored on purpose: any answer will do, and the test fails if a
            // call crashes or a memory checker stops it. Listing and reading are both called, as
            // each parses the file.
            liste_feuilles_classeur(c, noms, e);
            lit_classeur(c, 1, feuille, e);
        }
    }
}

} // namespace
