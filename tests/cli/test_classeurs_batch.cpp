// One published table as CSV, .xlsx, .ods and .xls: the batch reads the same analyses with
// the same values from each, and reads its own workbook output back.
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "io/classeur.h"
#include "io/classeurs_test.h"
#include "io/xls_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "document/document.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Headers as published tables write them: no key word, names under "ID", units in brackets,
// alkalinity as CaCO3, sodium and potassium together. Under the header, a row repeating it
// and a row of names without any value; the samples are called sample1..sample6.
const QList<QStringList> k_cellules = {
    {QStringLiteral("Campagne 2019, forages du plateau")},
    {},
    {QStringLiteral("ID"), QStringLiteral("Well"), QStringLiteral("Label"), QStringLiteral("Date"), QStringLiteral("pH"),
     QStringLiteral("T (°C)"), QStringLiteral("EC (µS/cm)"), QStringLiteral("Ca (mg/L)"), QStringLiteral("Mg (mg/L)"),
     QStringLiteral("Na+K (mg/L)"), QStringLiteral("Cl (mg/L)"), QStringLiteral("SO4 (mg/L)"),
     QStringLiteral("Alk (mg/L as CaCO3)"), QStringLiteral("NO3 (mg/L)")},
    {QStringLiteral("sample1"), QStringLiteral("W-12"), QStringLiteral("source haute"), QStringLiteral("2019-05-12"),
     QStringLiteral("7.2"), QStringLiteral("11.5"), QStringLiteral("512"), QStringLiteral("63.76"), QStringLiteral("12.4"),
     QStringLiteral("18.3"), QStringLiteral("21.7"), QStringLiteral("40.2"), QStringLiteral("190"), QStringLiteral("5.6")},
    {QStringLiteral("sample2"), QStringLiteral("W-13"), QStringLiteral("forage"), QStringLiteral("2019-05-12"),
     QStringLiteral("7.85"), QStringLiteral("12"), QStringLiteral("430"), QStringLiteral("48.1"), QStringLiteral("9.05"),
     QStringLiteral("11"), QStringLiteral("15.25"), QStringLiteral("22"), QStringLiteral("160.5"), QString()},
    {QStringLiteral("ID"), QStringLiteral("Well"), QStringLiteral("Label"), QStringLiteral("Date"), QStringLiteral("pH"),
     QStringLiteral("T (°C)"), QStringLiteral("EC (µS/cm)"), QStringLiteral("Ca (mg/L)"), QStringLiteral("Mg (mg/L)"),
     QStringLiteral("Na+K (mg/L)"), QStringLiteral("Cl (mg/L)"), QStringLiteral("SO4 (mg/L)"),
     QStringLiteral("Alk (mg/L as CaCO3)"), QStringLiteral("NO3 (mg/L)")},
    {QStringLiteral("sample3"), QStringLiteral("W-20"), QStringLiteral("puits"), QStringLiteral("2019-06-02"),
     QStringLiteral("6.9"), QStringLiteral("9.75"), QStringLiteral("390"), QStringLiteral("40.123"), QStringLiteral("8.2"),
     QStringLiteral("25.5"), QStringLiteral("30.1"), QStringLiteral("18.7"), QStringLiteral("120"), QStringLiteral("12")},
    {QStringLiteral("moyenne"), QString(), QString(), QString(), QStringLiteral("n.d."), QStringLiteral("n.d.")},
    {QStringLiteral("sample4"), QStringLiteral("W-21"), QString(), QStringLiteral("2019-06-02"), QStringLiteral("8.1"),
     QStringLiteral("10"), QStringLiteral("610"), QStringLiteral("80.2"), QStringLiteral("15"), QStringLiteral("9.1"),
     QStringLiteral("12"), QStringLiteral("95.5"), QStringLiteral("200"), QStringLiteral("0.5")},
    {QStringLiteral("sample5"), QStringLiteral("W-22"), QStringLiteral("lac"), QStringLiteral("2019-06-03"),
     QStringLiteral("7.5"), QStringLiteral("14.2"), QStringLiteral("300"), QStringLiteral("35"), QStringLiteral("6.6"),
     QStringLiteral("7.7"), QStringLiteral("8.8"), QStringLiteral("9.9"), QStringLiteral("110"), QStringLiteral("1.25")},
    {QStringLiteral("sample6"), QStringLiteral("W-23"), QStringLiteral("rivière"), QStringLiteral("2019-06-03"),
     QStringLiteral("7.05"), QStringLiteral("15"), QStringLiteral("455"), QStringLiteral("55.5"), QStringLiteral("10.1"),
     QStringLiteral("14"), QStringLiteral("19"), QStringLiteral("33"), QStringLiteral("150"), QStringLiteral("3")},
};

bool est_valeur(const QString& t, double& x)
{
    bool ok = false;
    x = t.toDouble(&ok);
    return ok;
}

// Fields are joined without quotes, which holds as long as no cell contains a semicolon. The title
// row has a comma, so a comma as separator would cut it in two.
QString ecrit_csv(const QString& chemin)
{
    QStringList lignes;
    for (const QStringList& l : k_cellules)
        lignes.append(l.join(QLatin1Char(';')));
    EXPECT_TRUE(ecrire_lignes(chemin, lignes));
    // Each writer returns the path it was given and has the same signature, which lets the test
    // keep all four in one table of function pointers.
    return chemin;
}

// Builds only the sheet data and leaves the rest of the package to ecrit_xlsx_minimal. Rows and
// columns count from 1 here, while the loops count from 0, hence the + 1 in the row number and in
// the cell reference.
QString ecrit_xlsx(const QString& chemin)
{
    QByteArray d = "<sheetData>";
    for (int l = 0; l < k_cellules.size(); ++l) {
        d += "<row r=\"" + QByteArray::number(l + 1) + "\">";
        for (int c = 0; c < k_cellules.at(l).size(); ++c) {
            const QString& t = k_cellules.at(l).at(c);
            const QByteArray ref = reference_cellule(l + 1, c + 1).toUtf8();
            double x = 0;
            // A cell carries its own reference, so an empty one can be left out without moving its
            // neighbours: for sample4, row 9 goes from B9 to D9, as its label is missing.
            if (t.isEmpty())
                continue;
            // Numbers are written with the digits of the source text, not from x, so no rounding
            // comes in. Other text is stored in the cell itself (inlineStr), which needs no shared
            // string table, and is escaped for XML.
            if (est_valeur(t, x))
                d += "<c r=\"" + ref + "\"><v>" + t.toUtf8() + "</v></c>";
            else
                d += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + t.toHtmlEscaped().toUtf8() + "</t></is></c>";
        }
        d += "</row>";
    }
    d += "</sheetData>";
    EXPECT_TRUE(ecrit_xlsx_minimal(chemin, d));
    return chemin;
}

// Cells and rows have no reference here: their place is their rank among the elements. What the
// xlsx writer may leave out must therefore be written as an empty element.
QString ecrit_ods(const QString& chemin)
{
    QByteArray d = "<?xml version=\"1.0\"?><office:document-content "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                   "<office:body><office:spreadsheet><table:table table:name=\"Analyses\">";
    for (const QStringList& l : k_cellules) {
        d += "<table:table-row>";
        // The blank second row still needs its row element, with one empty cell in it, to keep the
        // rows below at their place.
        if (l.isEmpty())
            d += "<table:table-cell/>";
        for (const QString& t : l) {
            double x = 0;
            // Skipping this cell would move the following ones one column to the left: the date of
            // sample4 would land under Label.
            if (t.isEmpty())
                d += "<table:table-cell/>";
            else if (est_valeur(t, x))
                d += "<table:table-cell office:value-type=\"float\" office:value=\"" + t.toUtf8() + "\"><text:p>"
                     + t.toUtf8() + "</text:p></table:table-cell>";
            else
                d += "<table:table-cell office:value-type=\"string\"><text:p>" + t.toHtmlEscaped().toUtf8()
                     + "</text:p></table:table-cell>";
        }
        d += "</table:table-row>";
    }
    d += "</table:table></office:spreadsheet></office:body></office:document-content>";
    // OpenDocument wants the mimetype entry first in the archive, so the order of this list
    // matters.
    EXPECT_TRUE(ecrit_zip(chemin, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                                   {QStringLiteral("content.xml"), d}}));
    return chemin;
}

// Gathers the cells and their texts in one pass, then writes the string table and wraps both into
// a workbook stream inside an OLE2 container. Rows and columns stay counted from 0, unlike in the
// xlsx writer.
QString ecrit_xls(const QString& chemin)
{
    using namespace xls_test;
    QStringList chaines;
    QByteArray cellules;
    for (int l = 0; l < k_cellules.size(); ++l)
        for (int c = 0; c < k_cellules.at(l).size(); ++c) {
            const QString& t = k_cellules.at(l).at(c);
            double x = 0;
            if (t.isEmpty())
                continue;
            if (est_valeur(t, x)) {
                cellules += nombre(l, c, x);
            } else {
                // A text cell holds an index into the string table, so a repeated text is stored
                // once. The title gets 0 and "ID" gets 1; the repeated header row finds "ID" again
                // and reuses 1.
                if (!chaines.contains(t))
                    chaines.append(t);
                cellules += labelsst(l, c, static_cast<quint32>(chaines.indexOf(t)));
            }
        }
    QByteArray sst;
    ajoute_u32(sst, static_cast<quint32>(chaines.size()));
    ajoute_u32(sst, static_cast<quint32>(chaines.size()));
    // Written in the order of the list, since the cells already point to these texts by their
    // position.
    for (const QString& t : chaines)
        sst += chaine16(t);
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // 0x00FC is the type of the shared string table record. The file is closed, and its buffer
    // written out, when f goes out of scope at the return.
    f.write(ole2(flux(enregistrement(0x00FC, sst), {{QStringLiteral("Analyses"), cellules}})));
    return chemin;
}

// The table the batch read and calculated, one text a row. The selection marks are left
// out: each import sets its own (a workbook marks its analyses for the XY and Korjinski
// windows), they are no values.
QStringList lignes_du_tableau(const grille_texte& t)
{
    // A column that the table lacks gives a negative index, which the test on c below skips.
    QList<int> marques;
    for (const char* nom : {"XY", "Stat", "Korjinski"})
        marques.append(cherche_colonne(t, QString::fromUtf8(nom)));
    QStringList lignes;
    // Starts at the header row, so the names and the order of the columns are compared too. Only
    // rows after it have their marks cleared, and the size check covers rows shorter than the
    // column index.
    for (int l = 0; l <= t.nb_analyses; ++l) {
        QStringList cellules = t.ligne(l);
        for (int c : marques)
            if (l > 0 && c >= 0 && c < cellules.size())
                cellules[c].clear();
        lignes.append(cellules.join(QLatin1Char('|')));
    }
    return lignes;
}

QString cellule(const grille_texte& t, const char* colonne, int ligne)
{
    return t.cellule(cherche_colonne(t, QString::fromUtf8(colonne)), ligne).trimmed();
}

} // namespace

TEST(classeurs_batch, quatre_formats_memes_analyses)
{
    // Declared before the document, so it is destroyed after it.
    const rep_programme_temporaire rep;
    // One document serves the four runs. Each run loads its own input into it, so the table must
    // be read before the next one.
    document doc;
    QTemporaryDir d;
    struct cas {
        const char* format;
        QString (*ecrit)(const QString&);
    };
    // The CSV has to come first: its table becomes the reference for the three others, and its
    // values are checked against the source cells.
    const cas formats[] = {{"csv", ecrit_csv}, {"xlsx", ecrit_xlsx}, {"ods", ecrit_ods}, {"xls", ecrit_xls}};
    QStringList attendu;
    for (const cas& k : formats) {
        options_batch o;
        o.entree = k.ecrit(d.filePath(QStringLiteral("analyses.") + QLatin1String(k.format)));
        o.sortie = d.filePath(QStringLiteral("sortie_") + QLatin1String(k.format) + QStringLiteral(".tsv"));
        ASSERT_EQ(execute_batch(doc, o), batch_reussi) << k.format;
        const QStringList lu = lignes_du_tableau(doc.table);
        // attendu is empty only on the first turn, which makes it the flag for the reference run.
        if (attendu.isEmpty()) {
            // The CSV as the reference: the samples in order, the repeated header and the row
            // without values left out, units and alkalinity read.
            attendu = lu;
            // Of the 11 source rows, the title, the blank row, the header, its repetition and
            // "moyenne" are not samples, which leaves 6.
            ASSERT_EQ(doc.table.nb_analyses, 6);
            for (int a = 1; a <= 6; ++a)
                EXPECT_EQ(cellule(doc.table, "Nom", a), QStringLiteral("sample%1").arg(a));
            EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(cellule(doc.table, "Ca", 1))), 63.76);
            // Analyses 3 and 4 come after the repeated header and after "moyenne" in the source,
            // so their values would be wrong if a dropped row had shifted the numbering.
            EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(cellule(doc.table, "Ca", 3))), 40.123);
            EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(cellule(doc.table, "c25°C", 4))), 610);
            EXPECT_EQ(cellule(doc.table, "Libellé", 2), QStringLiteral("forage"));
            // The header gives alkalinity in mg/L as CaCO3 and the table holds milliequivalents:
            // 190 / 50.04345 is about 3.797, with 50.04345 the mass in mg of one milliequivalent
            // of CaCO3.
            EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule(doc.table, "TAC", 1))), 190 / 50.04345, 0.01);
            continue;
        }
        // Every cell, the combined sodium column included whatever the text import makes of it.
        ASSERT_EQ(lu.size(), attendu.size()) << k.format;
        for (int l = 0; l < lu.size(); ++l)
            EXPECT_EQ(lu.at(l).toStdString(), attendu.at(l).toStdString()) << k.format << " row " << l;
    }
}

TEST(classeurs_batch, sortie_xlsx_relue_avec_ses_valeurs)
{
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    options_batch o;
    o.entree = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");
    o.sortie = d.filePath(QStringLiteral("exemple.xlsx"));
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    // With no analysis, the loops below would check nothing and the test would still pass.
    const int nb = doc.table.nb_analyses;
    ASSERT_GT(nb, 0);
    // Copied out now because the second run loads its input into the same document and replaces
    // the table these values come from.
    QStringList noms, ca;
    for (int a = 1; a <= nb; ++a) {
        noms.append(cellule(doc.table, "Nom", a));
        ca.append(cellule(doc.table, "Ca", a));
    }

    options_batch relu;
    // The workbook just written becomes the input of the second run, so writer and reader are
    // tested together.
    relu.entree = o.sortie;
    relu.sortie = d.filePath(QStringLiteral("relu.tsv"));
    ASSERT_EQ(execute_batch(doc, relu), batch_reussi);
    ASSERT_EQ(doc.table.nb_analyses, nb);
    int avec_ca = 0;
    for (int a = 1; a <= nb; ++a) {
        EXPECT_EQ(cellule(doc.table, "Nom", a), noms.at(a - 1));
        // Keeps what stands before the first "|" of the original cell, or the whole cell if it has
        // none, and compares that part as a number with what was read back.
        const QString valeur = ca.at(a - 1).section(QLatin1Char('|'), 0, 0).trimmed();
        EXPECT_EQ(valeur_nombre(cellule(doc.table, "Ca", a)), valeur_nombre(valeur)) << a;
        // Adds 1 for each analysis that had a calcium value. The check after the loop then makes
        // sure that the comparisons were not all between empty cells.
        avec_ca += !valeur.isEmpty();
    }
    EXPECT_GT(avec_ca, 0);
}
