/*
 * Checks the import of spreadsheet workbooks into the analysis table: matching columns by header,
 * converting units, choosing rows, assigning groups, limiting size and leaving the table alone on
 * failure. A fixture sets up the program's shared state, writes a sample workbook and replaces
 * dialogs with recorded answers, so no window is needed. Tests go in by two routes: a direct read
 * of sheet 1 followed by the sheet import, or the per-file batch call, which may also ask whether
 * to replace or append. Small workbooks are generated from raw sheet XML where a precise layout
 * matters.
 */
#include "app/dialogue.h"
#include "app/rep_programme.h"
#include "base/nombre.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "groups/groupes.h"
#include "io/classeurs_test.h"
#include "io/import_classeur.h"
#include "io/reconnaissance_colonnes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The directory macro must expand to a string literal, because it is joined to the adjacent
// literal at compile time.
QString fixture(const char* nom) { return QStringLiteral(VADROLINES_FIXTURES "/io/classeurs/") + QLatin1String(nom); }

// Table, folder and recorded messages are new for each test, but the dialog handlers, the decimal
// separator and the ion table belong to the whole program, so SetUp has to install them and
// TearDown undo what would outlast the test.
class import_classeur_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        rep = std::make_unique<rep_programme_temporaire>();
        // The comma is fixed here because expected cells such as "150,25" depend on it, whatever
        // the locale of the machine.
        fixe_separateur_decimal(QLatin1Char(','));
        initialise_table_ions();
        recharge_correspondance();
        // The handler reads reponse when it is called, so a test can change the answer between two
        // imports without installing it again.
        installe_repondeur_dialogue([this](const QString&, const QString&, const QString& texte, auto&&...) {
            questions << texte;
            return reponse;
        });
        installe_afficheur_information([this](const QString& t) { notices << t; });
        init_tableau_standard(table, {});
        xlsx = dossier.filePath(QStringLiteral("exemple.xlsx"));
        ASSERT_TRUE(ecrit_classeur_exemple(QFile::encodeName(xlsx).constData()));
    }
    void TearDown() override
    {
        // Both handlers capture this fixture. Left in place, they would point to a destroyed
        // object once the test ends.
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
        fixe_separateur_decimal(QChar());
    }
    // Finds the column by its header, so the tests do not depend on the column order of the
    // standard table. Row 0 is the header, hence ligne 1 is the first analysis.
    QString cellule(const char* colonne, int ligne) const
    {
        return table.cellule(cherche_colonne(table, QString::fromUtf8(colonne)), ligne);
    }
    // Reads sheet 1 and imports it without going through importe_classeur. The check is an EXPECT
    // because the fatal ASSERT forms cannot be used in a function that returns a value.
    resultat_import_classeur importe(const QString& chemin, options_import_classeur o = {})
    {
        feuille_classeur f;
        QString e;
        EXPECT_TRUE(lit_classeur(chemin, 1, f, e)) << e.toStdString();
        return importe_feuille(table, f, o);
    }
    // A sheet of n samples under a header row, written as a small .xlsx.
    QString feuille_de(int n, const char* prefixe = "E")
    {
        QByteArray d = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c>"
                       "<c r=\"B1\" t=\"inlineStr\"><is><t>Ca</t></is></c></row>";
        // The data cells carry no reference such as "A2": their place comes from their order in
        // the row. Sample i is named prefix + i and its Ca value is i, so a name tells which
        // source row was taken.
        for (int i = 1; i <= n; ++i)
            d += "<row r=\"" + QByteArray::number(i + 1) + "\"><c t=\"inlineStr\"><is><t>" + prefixe
                 + QByteArray::number(i) + "</t></is></c><c><v>" + QByteArray::number(i) + "</v></c></row>";
        d += "</sheetData>";
        // The count and the prefix are both in the name, so sheets made with different arguments
        // do not overwrite each other within a test.
        const QString c = dossier.filePath(QStringLiteral("f%1_%2.xlsx").arg(n).arg(QLatin1String(prefixe)));
        EXPECT_TRUE(ecrit_xlsx_minimal(c, d));
        return c;
    }

    std::unique_ptr<rep_programme_temporaire> rep;
    QTemporaryDir dossier;
    QString xlsx;
    grille_texte table;
    QStringList questions, notices;
    // The tests use 'O' to replace the rows in the table, 'N' to append to them and 'E' to cancel.
    QChar reponse = u'O';
};

// Follows one workbook through to the table: text, dates, decimals, detection limits, the default
// group, the place name and the log.
TEST_F(import_classeur_test, feuille_complete_dans_le_tableau)
{
    const resultat_import_classeur r = importe(xlsx);
    ASSERT_EQ(r.issue, issue_classeur::reussi) << r.detail.toStdString();
    ASSERT_EQ(table.nb_analyses, 3);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("Tarn14-A"));
    EXPECT_EQ(cellule("Libellé", 1), QStringLiteral("F.12"));  // a label is no number
    EXPECT_EQ(cellule("Date", 2), QStringLiteral("05/03/2021 10:15:00"));
    // Compared as numbers, so padding in the cell does not matter while all the decimals still do.
    EXPECT_EQ(valeur_nombre(cellule("Ca", 3)), valeur_nombre(QStringLiteral("60,123456789012")));
    EXPECT_EQ(cellule("HCO3", 2).trimmed(), QStringLiteral("150,25"));
    EXPECT_EQ(cellule("NO3", 2).trimmed(), QStringLiteral("<0,01"));  // as the text import keeps it
    EXPECT_EQ(cellule("Groupe", 1), QStringLiteral("1"));
    // The missing Ca empties the group of its analysis and is logged with its sheet row.
    EXPECT_EQ(cellule("Groupe", 2), QString());
    ASSERT_EQ(r.journal.size(), 2) << r.journal.join('\n').toStdString();
    EXPECT_TRUE(r.journal.at(0).contains(QStringLiteral(" 5 : Ca = ")));
    EXPECT_TRUE(r.journal.at(1).endsWith(QStringLiteral(" Taux, Calcul"))) << r.journal.at(1).toStdString();
    EXPECT_EQ(r.lieu, QStringLiteral("Tarn amont"));
    // One sheet row per analysis, in table order: analysis 2 came from row 5, the row that the log
    // names for its missing Ca.
    EXPECT_EQ(r.lignes_source, (QList<int>{4, 5, 6}));
    EXPECT_EQ(cellule("Stat", 1), QStringLiteral("oui"));
}

// The .xlsx file sets the reference, and the .ods and .xls versions must give the same table cell
// for cell, header row included.
TEST_F(import_classeur_test, trois_formats_meme_tableau)
{
    ASSERT_EQ(importe(xlsx).issue, issue_classeur::reussi);
    grille_texte attendu;
    // The rows are copied out because the table is reset before each of the next two imports.
    attendu.fixe_dimensions(table.ColCount(), table.RowCount());
    for (int l = 0; l < table.RowCount(); ++l)
        attendu.fixe_ligne(l, table.ligne(l));
    for (const char* f : {"exemple.ods", "exemple.xls"}) {
        init_tableau_standard(table, {});
        ASSERT_EQ(importe(fixture(f)).issue, issue_classeur::reussi) << f;
        ASSERT_EQ(table.RowCount(), attendu.RowCount());
        for (int l = 0; l < table.RowCount(); ++l)
            EXPECT_EQ(table.ligne(l), attendu.ligne(l)) << f << " row " << l;
    }
}

// The text filter ignores case ("tarn14" finds "Tarn14-A") and a leading "-" turns it into an
// exclusion. The bounds count from 1 and include both ends, so "2" to "2" gives one row.
TEST_F(import_classeur_test, filtre_et_intervalle)
{
    struct cas {
        const char *filtre, *du, *au;
        QStringList noms;
    };
    const cas c[] = {
        {"tarn14", "", "", {QStringLiteral("Tarn14-A"), QStringLiteral("Tarn14-B")}},
        {"-Tarn14", "", "", {QStringLiteral("Source C")}},
        {"", "2", "3", {QStringLiteral("Tarn14-B"), QStringLiteral("Source C")}},
        {"", "2", "2", {QStringLiteral("Tarn14-B")}},
    };
    for (const cas& k : c) {
        init_tableau_standard(table, {});
        options_import_classeur o;
        o.filtre = QString::fromUtf8(k.filtre);
        o.du = QString::fromUtf8(k.du);
        o.au = QString::fromUtf8(k.au);
        ASSERT_EQ(importe(xlsx, o).issue, issue_classeur::reussi) << k.filtre << k.du;
        QStringList noms;
        for (int a = 1; a <= table.nb_analyses; ++a)
            noms << cellule("Nom", a);
        EXPECT_EQ(noms, k.noms) << k.filtre << k.du;
    }
    // "du n°" 5 and "au n°" 10: at most six, from the fifth row after the header.
    init_tableau_standard(table, {});
    // Both ends count: 10 - 5 + 1 = 6 rows, E5 to E10.
    options_import_classeur o;
    o.du = QStringLiteral("5");
    o.au = QStringLiteral("10");
    ASSERT_EQ(importe(feuille_de(20), o).issue, issue_classeur::reussi);
    EXPECT_EQ(table.nb_analyses, 6);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("E5"));
    // Three ways for bounds to be invalid: below 1, the end before the start, and not a number.
    for (const auto& [du, au] : {std::pair{"0", ""}, std::pair{"4", "3"}, std::pair{"x", ""}}) {
        o.du = QString::fromUtf8(du);
        o.au = QString::fromUtf8(au);
        EXPECT_EQ(importe(xlsx, o).issue, issue_classeur::bornes_invalides) << du << au;
    }
    // Still the six rows of the last good import: the bounds are refused before the table is
    // changed.
    EXPECT_EQ(table.nb_analyses, 6);
}

// The header is neither in the first row nor in the first column, so it has to be searched for.
// The "Cations" and "Anions" rows carry no values and must not become analyses.
TEST_F(import_classeur_test, en_tetes_repetes_et_meq)
{
    // "Sample" header, rows repeating "Cations" and "Anions", values in meq/L.
    const QByteArray d = "<sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>Sample</t></is></c>"
                         "<c r=\"C2\" t=\"inlineStr\"><is><t>Ca</t></is></c></row>"
                         "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>Cations</t></is></c></row>"
                         "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>Anions</t></is></c></row>"
                         "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><t>P1</t></is></c><c r=\"C5\"><v>2</v></c></row>"
                         "</sheetData>";
    const QString c = dossier.filePath(QStringLiteral("s.xlsx"));
    ASSERT_TRUE(ecrit_xlsx_minimal(c, d));
    options_import_classeur o;
    o.unite = unite_import::meq_l;
    ASSERT_EQ(importe(c, o).issue, issue_classeur::reussi);
    ASSERT_EQ(table.nb_analyses, 1);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("P1"));
    // Calcium has a molar mass of 40.078 and a charge of 2, so 2 meq/L is 2 x 40.078 / 2 = 40.078
    // mg/L.
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Ca", 1))), 40.078, 0.01);
}

// A refused import must leave the existing rows in place, even when the answer to any question
// would be yes.
TEST_F(import_classeur_test, trop_d_analyses_refuse_sans_toucher_au_tableau)
{
    ASSERT_EQ(importe(xlsx).issue, issue_classeur::reussi);
    reponse = u'O';
    // 10 497 is below the table's limit of 10 500 and is refused all the same: a single import has
    // a lower ceiling of its own.
    EXPECT_EQ(importe(feuille_de(10497)).issue, issue_classeur::trop_d_analyses);
    EXPECT_EQ(table.nb_analyses, 3);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().contains(QLatin1String("10497")));
    // An append may not take the table past 10 500 analyses.
    ASSERT_EQ(importe(feuille_de(10)).issue, issue_classeur::reussi);
    // With 10 analyses present, 10 496 more would make 10 506 and is refused, while 10 490 more
    // makes exactly 10 500 and is accepted.
    options_import_classeur o;
    o.ajout = true;
    o.groupe = 2;
    EXPECT_EQ(importe(feuille_de(10496), o).issue, issue_classeur::trop_d_analyses);
    EXPECT_EQ(table.nb_analyses, 10);
    ASSERT_EQ(importe(feuille_de(10490, "big"), o).issue, issue_classeur::reussi);
    EXPECT_EQ(table.nb_analyses, 10500);
}

// In a batch, file k goes into group k, and numbering starts again after 30. The test uses 31
// files so that it passes the wrap by one.
TEST_F(import_classeur_test, plusieurs_fichiers_un_groupe_chacun)
{
    journal_import journal;
    bool arret = false;
    options_lot_classeurs o;
    // The legend grid is shared by the whole program, so it is set up again here; names left by
    // another test would keep their place and upset the checks below.
    init_grille_legendes(grille_legendes());
    QStringList chemins;
    for (int k = 1; k <= 31; ++k)
        chemins << feuille_de(1, QByteArray("F").append(QByteArray::number(k)).constData());
    for (int k = 1; k <= 31; ++k) {
        const resultat_import_classeur r = importe_classeur(table, chemins.at(k - 1), k, 31, o, journal, arret);
        ASSERT_EQ(r.issue, issue_classeur::reussi) << k;
        ASSERT_FALSE(arret);
    }
    ASSERT_EQ(table.nb_analyses, 31);
    // Each file names its group (the 31st finds group 1 named already).
    EXPECT_EQ(grille_legendes().cellule(1, 2), QFileInfo(chemins.at(1)).fileName());
    // File 31 is also in group 1, but the name given by file 1 is kept.
    EXPECT_EQ(grille_legendes().cellule(1, 1), QFileInfo(chemins.at(0)).fileName());
    EXPECT_EQ(cellule("Groupe", 1), QStringLiteral("1"));
    EXPECT_EQ(cellule("Groupe", 2), QStringLiteral("2"));
    EXPECT_EQ(cellule("Groupe", 3), QStringLiteral("3"));
    // 30 is the value to watch: a plain remainder by 30 would give 0, and group 0 must not occur.
    EXPECT_EQ(cellule("Groupe", 30), QStringLiteral("30"));
    EXPECT_EQ(cellule("Groupe", 31), QStringLiteral("1"));  // never group 0
    for (int k = 1; k <= 100; ++k) {
        EXPECT_GE(groupe_du_fichier(k), 1);
        EXPECT_LE(groupe_du_fichier(k), 30);
    }
    // Cancel on the first file of a batch over a full table stops the batch.
    reponse = u'E';
    // Called as file 1 of 3, since the question about existing rows belongs to the start of a
    // batch. Cancelling sets arret, which tells the caller to skip the remaining files.
    importe_classeur(table, chemins.at(0), 1, 3, o, journal, arret);
    EXPECT_TRUE(arret);
    EXPECT_EQ(table.nb_analyses, 31);
    // No appends after group 30: the last row's group + 1, wrapped.
    reponse = u'N';
    // Row 31 is in group 1, so the appended row 32 gets group 2.
    ASSERT_EQ(importe_classeur(table, chemins.at(1), 1, 1, o, journal, arret).issue, issue_classeur::reussi);
    EXPECT_EQ(cellule("Groupe", 32), QStringLiteral("2"));
}

// A damaged archive has to be detected while reading, before any row of the table is replaced.
TEST_F(import_classeur_test, fichier_corrompu_tableau_inchange)
{
    ASSERT_EQ(importe(xlsx).issue, issue_classeur::reussi);
    QFile x(xlsx);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // The damage is done to a copy in memory. XOR with a constant other than zero changes every
    // byte it touches, so none of the 64 can stay the same by chance.
    QByteArray octets = x.readAll();
    x.close();
    // Damage the deflated data in the middle of the archive: the CRC no longer holds.
    for (qsizetype i = octets.size() / 3; i < octets.size() / 3 + 64; ++i)
        octets[i] = static_cast<char>(octets[i] ^ 0x5A);
    const QString abime = dossier.filePath(QStringLiteral("abime.xlsx"));
    QFile a(abime);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(octets);
    // Closed before the import so that the whole file is on disk when it is read.
    a.close();
    journal_import journal;
    bool arret = false;
    // Consent to replace is given, so the rows can survive only because the unreadable file stops
    // the import.
    reponse = u'O';
    const resultat_import_classeur r = importe_classeur(table, abime, 1, 1, {}, journal, arret);
    EXPECT_EQ(r.issue, issue_classeur::illisible);
    EXPECT_EQ(table.nb_analyses, 3);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("Tarn14-A"));
    ASSERT_FALSE(notices.isEmpty());
}

TEST_F(import_classeur_test, relu_a_chaque_import)
{
    // An edited workbook is read as it now is (no working copy kept from the last time).
    journal_import journal;
    bool arret = false;
    const QString c = dossier.filePath(QStringLiteral("edite.xlsx"));
    ASSERT_TRUE(QFile::copy(feuille_de(2), c));
    ASSERT_EQ(importe_classeur(table, c, 1, 1, {}, journal, arret).issue, issue_classeur::reussi);
    EXPECT_EQ(table.nb_analyses, 2);
    // QFile::copy does not overwrite an existing file, so the old workbook has to go before the
    // second one takes the same path.
    QFile::remove(c);
    ASSERT_TRUE(QFile::copy(feuille_de(5), c));
    reponse = u'O';
    ASSERT_EQ(importe_classeur(table, c, 1, 1, {}, journal, arret).issue, issue_classeur::reussi);
    // 5 and not 7: the rows are replaced, and they come from the new content although the path is
    // unchanged.
    EXPECT_EQ(table.nb_analyses, 5);
}

} // namespace

namespace {

// One sample row covers four rules at once. The first pH column has no cell in that row, so the
// value has to come from the second.
TEST_F(import_classeur_test, conductivite_en_ms_et_deux_colonnes_de_ph)
{
    // mS/cm becomes µS/cm; of two pH columns the one with data wins; a far column is reported.
    QByteArray d = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c>"
                   "<c r=\"B1\" t=\"inlineStr\"><is><t>C.E. (mS/cm)</t></is></c>"
                   "<c r=\"C1\" t=\"inlineStr\"><is><t>pH</t></is></c>"
                   "<c r=\"D1\" t=\"inlineStr\"><is><t>pH</t></is></c>"
                   "<c r=\"E1\" t=\"inlineStr\"><is><t>Ca</t></is></c></row>"
                   "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>P1</t></is></c><c r=\"B2\"><v>0.52</v></c>"
                   "<c r=\"D2\"><v>7.4</v></c><c r=\"E2\" t=\"inlineStr\"><is><t>&lt; .5</t></is></c></row></sheetData>";
    const QString c = dossier.filePath(QStringLiteral("ce.xlsx"));
    ASSERT_TRUE(ecrit_xlsx_minimal(c, d));
    options_import_classeur o;
    // Ca is in the fifth column, beyond this limit of 4. It is still imported, but a notice has to
    // name it.
    o.n_col_lointaine = 4;
    ASSERT_EQ(importe(c, o).issue, issue_classeur::reussi);
    // 0.52 mS/cm x 1000 = 520 µS/cm. The header "C.E." also has to be recognised as the table's
    // "c25°C" column.
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(cellule("c25°C", 1))), 520.0);
    EXPECT_EQ(cellule("pH", 1).trimmed(), QStringLiteral("7,4"));
    // The detection limit is kept, as the text import keeps it.
    EXPECT_TRUE(cellule("Ca", 1).trimmed().startsWith(QLatin1Char('<'))) << cellule("Ca", 1).toStdString();
    // mid(1) drops the "<" so that the rest can be read as a number; the source text "< .5" has a
    // blank and no leading zero.
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(cellule("Ca", 1).trimmed().mid(1))), 0.5);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().contains(QStringLiteral("Ca"))) << notices.last().toStdString();
}

} // namespace

namespace {

// Several headers begin with "Ca", and only the bare one is the concentration. Taking another
// would give a plausible but wrong number, such as 3.1816 instead of 63.76.
TEST_F(import_classeur_test, colonnes_calculees_une_valeur_par_colonne)
{
    // The batch's workbook with one value per column: the ion's own column is read, its
    // meq/L, gamma and activity columns and the balance are results, neither read nor logged.
    const char* entetes[] = {"Nom", "Ca", "Ca meq/L", "Ca gamma", "Ca activité", "Mg", "Balance"};
    const char* valeurs[] = {"P1", "63.76", "3.1816", "0.51964", "0.82666", "12.4", "-1"};
    QByteArray d = "<sheetData><row r=\"1\">";
    for (const char* e : entetes)
        d += QByteArray("<c t=\"inlineStr\"><is><t>") + e + "</t></is></c>";
    d += "</row><row r=\"2\"><c t=\"inlineStr\"><is><t>P1</t></is></c>";
    // Starts at 1 because the sample name was already written above as a text cell; the other six
    // are numeric cells.
    for (int c = 1; c < 7; ++c)
        d += QByteArray("<c><v>") + valeurs[c] + "</v></c>";
    d += "</row></sheetData>";
    const QString c = dossier.filePath(QStringLiteral("valeurs.xlsx"));
    ASSERT_TRUE(ecrit_xlsx_minimal(c, d));
    const resultat_import_classeur r = importe(c);
    ASSERT_EQ(r.issue, issue_classeur::reussi) << r.detail.toStdString();
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(cellule("Ca", 1))), 63.76);
    EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(cellule("Mg", 1))), 12.4);
    // "Ca " with its trailing blank matches the derived headers such as "Ca gamma", so a log line
    // about any of them fails the test.
    for (const QString& l : r.journal)
        EXPECT_FALSE(l.contains(QLatin1String("Ca ")) || l.contains(QLatin1String("Balance"))) << l.toStdString();
}

} // namespace
