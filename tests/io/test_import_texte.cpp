/*
 * Runs the text import end to end: small byte strings are written to a temporary folder, imported
 * into a standard table, and the outcome is read back from the table cells, the result record and
 * the log. The fixture builds the table with one old analysis in row 1, so a successful import
 * shows that row replaced and a refused one shows it intact. The decimal separator, the ion table,
 * the header synonyms and the program folder are shared program state, which is why the fixture
 * sets them up before each test and why a test that alters them must put them back. Later tests
 * also follow the log, the .dia data file and the append of rows.
 */
#include "app/etat.h"
#include "app/messages.h"
#include "base/fichier_texte.h"
#include "app/rep_programme.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "io/fichier_dia.h"
#include "io/import_texte.h"
#include "base/nombre.h"
#include "io/reconnaissance_colonnes.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new object for each test, so the table and the folder start fresh every
// time. Within one test they persist: successive imports write into the same table, and each
// success replaces what the previous one loaded.
class import_texte_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        rep = std::make_unique<rep_programme_temporaire>();
        // The separator is global and the expected cell texts below are written with a comma, such
        // as "12,5"; with another separator those string comparisons would fail although the
        // numbers were right.
        fixe_separateur_decimal(QLatin1Char(','));
        // The ion table the unit conversion reads, as at program start.
        initialise_table_ions();
        // Removed before the reload, so that a test starts without user synonyms. The one test
        // that needs this file writes its own.
        QFile::remove(chemin_programme(QStringLiteral("Vadrolines_correspondance.txt")));
        recharge_correspondance();
        init_tableau_standard(table, {});
        // A table already holding one analysis: a failed import must leave it as it is.
        table.fixe_cellule(cherche_colonne(table, QStringLiteral("Nom")), 1, QStringLiteral("ancienne"));
        table.nb_analyses = 1;
    }
    // Clears the global separator with a null QChar, so the comma chosen in SetUp does not carry
    // over into other test classes in the same program.
    void TearDown() override { fixe_separateur_decimal(QChar()); }

    // Bytes are written untranslated, so line ends, byte order marks and invalid UTF-8 reach the
    // import exactly as the test spells them. WriteOnly truncates, so a name can be reused in a
    // loop. The QFile is closed and flushed by its destructor on return, before the caller imports
    // the path.
    QString fichier(const QString& nom, const QByteArray& octets)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(octets);
        return chemin;
    }
    // Supplies a unit by default, because an import with neither a chosen unit nor a "#unit=" line
    // stops to ask for one. Both notices are off, and the tests read the issue from the result
    // instead.
    resultat_import_texte importe(const QString& chemin, unite_import unite = unite_import::mg_l)
    {
        options_import_texte o;
        o.unite = unite;
        o.avis_unite = false;
        o.avis_echec = false;
        return importe_texte(table, chemin, o);
    }
    // Looks the column up by name, so the tests do not depend on the column order of the standard
    // table. Names are decoded as UTF-8 for headings such as "T°C" and "Libellé". Analyses are
    // counted from row 1.
    QString cellule(const char* colonne, int ligne) const
    {
        return table.cellule(cherche_colonne(table, QString::fromUtf8(colonne)), ligne);
    }
    // Reads the number inside the cell text, so padding and a detection sign do not matter:
    // "<0,01" gives 0.01. Tests that care about the written form compare cellule() instead.
    long double valeur(const char* colonne, int ligne) const { return valeur_nombre(cellule(colonne, ligne)); }
    // Compares the count and the name set in SetUp. It has a meaning only while no import has
    // succeeded in the same test, since a success replaces that row.
    bool inchangee() const { return table.nb_analyses == 1 && cellule("Nom", 1) == QLatin1String("ancienne"); }

    std::unique_ptr<rep_programme_temporaire> rep;
    QTemporaryDir dossier;
    grille_texte table;
};

} // namespace

TEST_F(import_texte_test, entetes_libres_tabulation)
{
    // The literal is cut before "C" in the degree heading because a hexadecimal escape takes every
    // hex digit after it: "\xB0C" would be read as one escape. The same cut appears before "bit"
    // in the "Débit" headings.
    const QByteArray texte =
        "Nom\tCalcium (mg/L)\tMagn\xC3\xA9sium\tNa+\tK+\tChlorures\tSO4--\tHCO3-\tpH\tT\xC2\xB0" "C\tLi+\tMn\tLibell\xC3\xA9\tDate\n"
        "P1\t12.5\t3,2\t8\t1\t10\t20\t150\t7.2\t12\t0.1\t0.05\tSt. Jean, aval\t12.03.2020\n"
        "Lac CODE-2\t-0.5\t1e-3\t\t\t\t\t\t\t\t\t\t\t\n"
        "\n"
        "\t99\t99\n"
        "12.03\tn.d.\t<0.01\n";
    const resultat_import_texte r = importe(fichier(QStringLiteral("a.txt"), texte));
    ASSERT_EQ(r.issue, issue_import::reussi);
    // Five lines follow the header and three count: the blank line and the line with an empty
    // name, "\t99\t99", are dropped.
    ASSERT_EQ(table.nb_analyses, 3);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("P1"));
    // The point became the decimal comma and the text is right-aligned on eight characters, four
    // spaces and "12,5".
    EXPECT_EQ(cellule("Ca", 1), QStringLiteral("    12,5"));
    EXPECT_DOUBLE_EQ(double(valeur("Mg", 1)), 3.2);
    EXPECT_DOUBLE_EQ(double(valeur("Na", 1)), 8);
    EXPECT_DOUBLE_EQ(double(valeur("K", 1)), 1);
    EXPECT_DOUBLE_EQ(double(valeur("Cl", 1)), 10);
    EXPECT_DOUBLE_EQ(double(valeur("SO4", 1)), 20);
    EXPECT_DOUBLE_EQ(double(valeur("HCO3", 1)), 150);
    EXPECT_DOUBLE_EQ(double(valeur("pH", 1)), 7.2);
    EXPECT_DOUBLE_EQ(double(valeur("T°C", 1)), 12);
    EXPECT_DOUBLE_EQ(double(valeur("Li+", 1)), 0.1);
    // Mn keeps its values: "n" is not a word at the end of "MN".
    EXPECT_DOUBLE_EQ(double(valeur("Mn", 1)), 0.05);
    // The file has no "n" column, so the import numbers the rows itself; the third analysis gets 3
    // although it stands on the fifth data line. "Groupe" and "Stat" are likewise absent from the
    // file and receive defaults.
    EXPECT_EQ(cellule("n", 3), format_fixe(4, 0, 3));
    EXPECT_EQ(cellule("Groupe", 2), QStringLiteral("1"));
    EXPECT_EQ(cellule("Stat", 3), QStringLiteral("oui"));
    // Labels, dates and names are not numbers: their points and commas stay.
    EXPECT_EQ(cellule("Libellé", 1), QStringLiteral("St. Jean, aval"));
    EXPECT_EQ(cellule("Date", 1), QStringLiteral("12.03.2020"));
    EXPECT_EQ(cellule("Nom", 3), QStringLiteral("12.03"));
    // A data line holding a key word is data: its name and its minus sign stay.
    EXPECT_EQ(cellule("Nom", 2), QStringLiteral("Lac CODE-2"));
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 2)), -0.5);
    EXPECT_DOUBLE_EQ(double(valeur("Mg", 2)), 0.001);
    EXPECT_TRUE(cellule("Na", 2).isEmpty());
    // Values below detection keep their limit; a value not determined is no value, never 0.
    EXPECT_TRUE(cellule("Ca", 3).isEmpty());
    EXPECT_DOUBLE_EQ(double(valeur("Mg", 3)), 0.01);
    // Without a place line in the file, the result carries the bare label.
    EXPECT_EQ(r.lieu, QStringLiteral("Lieu :"));
    // Entry 0 is the header, so entry 1 is P1. Points turn into commas in the numeric columns
    // only: 12.5 becomes 12,5 while the date 12.03.2020 and the label keep their punctuation.
    EXPECT_EQ(r.lignes_normalisees.value(1), QStringLiteral("P1\t12,5\t3,2\t8\t1\t10\t20\t150\t7,2\t12\t0,1\t0,05\tSt. Jean, aval\t12.03.2020"));
}

TEST_F(import_texte_test, accents_dans_tous_les_codages)
{
    const QByteArray utf8 = "Nom\tMagn\xC3\xA9sium\tD\xC3\xA9" "bit\nP1\t4\t2\n";
    const QByteArray cp1252 = "Nom\tMagn\xE9sium\tD\xE9" "bit\nP1\t4\t2\n";
    const QByteArray bom = "\xEF\xBB\xBF" + utf8;
    // UTF-8 bytes in a file that also holds a Windows-1252 byte: the header is repaired.
    const QByteArray melange = "Nom\tMagn\xC3\xA9sium\tD\xC3\xA9" "bit\nP\xE9\t4\t2\n";
    // The four byte strings describe the same table, so one set of expectations serves for all.
    // The accented headings are the real check: a wrongly decoded "Magnésium" or "Débit" would
    // match no column and its value would be missing.
    for (const QByteArray& octets : {utf8, cp1252, bom, melange}) {
        ASSERT_EQ(importe(fichier(QStringLiteral("b.txt"), octets)).issue, issue_import::reussi);
        EXPECT_DOUBLE_EQ(double(valeur("Mg", 1)), 4) << octets.toStdString();
        EXPECT_DOUBLE_EQ(double(valeur("Débit", 1)), 2) << octets.toStdString();
    }
}

TEST_F(import_texte_test, csv_point_virgule_et_virgule)
{
    // Only the name of the second analysis differs between the cases; the numbers expected from
    // every file are the same and stand in the loop.
    struct cas_t {
        QByteArray octets;
        const char* nom2;
    };
    // The comma has to be told apart as separator or decimal mark. In the second file "12.5,3.5"
    // is two fields; in the last one the quotes make "12,5" a single field worth 12.5. Inside
    // quotes, a doubled quote stands for one, so the long name ends in "B" between single quote
    // marks.
    const cas_t cas[] = {
        {"Code;Ca;Mg;Na;K;Cl\r\nS1;12,5;3,5;8;1;10\r\nS2;1;2;3;4;5\r\n", "S2"},
        // Commas as separators, points as decimal marks.
        {"Code,Ca,Mg,Na,K,Cl\nS1,12.5,3.5,8,1,10\nS2,1,2,3,4,5\n", "S2"},
        // A short comma table, quoted names holding commas and quotes.
        {"Sample,Ca,Mg,Na\n\"S1\",12.5,3.5,8\n\"Well 3, north \"\"B\"\"\",1,2,3\n", "Well 3, north \"B\""},
        // Spreadsheets in a decimal-comma locale quote the numbers.
        {"Sample,Ca,Mg,Na\nS1,\"12,5\",\"3,5\",8\n\"Well 3, north \"\"B\"\"\",1,2,3\n", "Well 3, north \"B\""},
    };
    for (const cas_t& c : cas) {
        ASSERT_EQ(importe(fichier(QStringLiteral("c.csv"), c.octets)).issue, issue_import::reussi) << c.octets.toStdString();
        ASSERT_EQ(table.nb_analyses, 2);
        EXPECT_DOUBLE_EQ(double(valeur("Ca", 1)), 12.5);
        EXPECT_DOUBLE_EQ(double(valeur("Mg", 1)), 3.5);
        EXPECT_EQ(cellule("Nom", 2), QString::fromUtf8(c.nom2));
        EXPECT_DOUBLE_EQ(double(valeur("Mg", 2)), 2);
        EXPECT_DOUBLE_EQ(double(valeur("Na", 2)), 3);
    }
}

TEST_F(import_texte_test, cellule_entre_guillemets_sur_deux_lignes)
{
    // The line break inside the first quoted name does not end the record, so five physical lines
    // after the header's start still give three analyses and the break is turned into a space. The
    // quoted "a;b" keeps its semicolon. The header's accent is a Windows-1252 byte.
    const QByteArray texte = "Nom;Ca;Libell\xE9\n\"Puits\nnord\";5;\"a;b\"\n\"P2;7;x\nP3;8;y\n";
    ASSERT_EQ(importe(fichier(QStringLiteral("d.csv"), texte)).issue, issue_import::reussi);
    ASSERT_EQ(table.nb_analyses, 3);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("Puits nord"));
    EXPECT_EQ(cellule("Libellé", 1), QStringLiteral("a;b"));
    // A quote that never closes is an ordinary character: the line keeps its columns.
    EXPECT_EQ(cellule("Nom", 2), QStringLiteral("\"P2"));
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 2)), 7);
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 3)), 8);
}

TEST_F(import_texte_test, unites)
{
    const QByteArray meq = "#unit=\tmeq/L\t\t\nNom\tCa\tSO4\tSiO2\tpH\tTAC\nP1\t2\t1\t1\t7\t3\nP2\tn.d.\t\t\t\t\n";
    // The option says mmol/L while the file says meq/L: the file wins, and the result reports both
    // the unit used and where it came from.
    resultat_import_texte r = importe(fichier(QStringLiteral("e.txt"), meq), unite_import::mmol_l);
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_TRUE(r.unite_du_fichier);
    EXPECT_EQ(r.unite, unite_import::meq_l);
    // 2 meq/L of calcium, charge 2, is 1 mmol/L, hence 40.08 mg/L.
    EXPECT_EQ(cellule("Ca", 1), QStringLiteral("40,080"));
    // Four significant digits, three decimals.
    EXPECT_NEAR(double(valeur("SO4", 1)), 96.0576 / 2, 0.01);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+,\\d{3}$")).match(cellule("SO4", 1)).hasMatch()) << cellule("SO4", 1).toStdString();
    EXPECT_NEAR(double(valeur("SiO2", 1)), 60.0843, 0.01);  // charge 0: no division
    // pH and TAC are not concentrations to convert: 7 and 3 come through with the same value even
    // though the file is in meq/L.
    EXPECT_EQ(cellule("pH", 1).trimmed(), QStringLiteral("7"));
    EXPECT_EQ(cellule("TAC", 1), QStringLiteral("  3"));
    EXPECT_TRUE(cellule("Ca", 2).isEmpty());

    const QByteArray sans = "Nom\tCa\tpH\nP1\t1\t7\n";
    r = importe(fichier(QStringLiteral("f.txt"), sans), unite_import::mmol_l);
    EXPECT_FALSE(r.unite_du_fichier);
    // No unit line here, so the option applies: 1 mmol/L is multiplied by 40.08 without regard to
    // charge, giving the same figure as 2 meq/L above.
    EXPECT_EQ(cellule("Ca", 1), QStringLiteral("40,080"));

    init_tableau_standard(table, {});
    // Called directly, the conversion returns text. A column it does not convert, or a value
    // already in mg/L, comes back exactly as given, "2" without padding or decimals.
    EXPECT_EQ(convertit_unite(QStringLiteral("2"), QStringLiteral("Ca"), unite_import::meq_l, table), QStringLiteral("40,080"));
    EXPECT_EQ(convertit_unite(QStringLiteral("2"), QStringLiteral("H4SiO4"), unite_import::meq_l, table), QStringLiteral("2"));
    EXPECT_EQ(convertit_unite(QStringLiteral("2"), QStringLiteral("Ca"), unite_import::mg_l, table), QStringLiteral("2"));
}

TEST_F(import_texte_test, sans_unite_le_panneau_demande)
{
    // The options are built by hand because importe() would fill in a unit. With none chosen and
    // none in the file, the import ends before it touches the table.
    options_import_texte o;
    o.avis_unite = false;
    o.avis_echec = false;
    const resultat_import_texte r = importe_texte(table, fichier(QStringLiteral("g.txt"), "Nom\tCa\nP1\t1\n"), o);
    EXPECT_EQ(r.issue, issue_import::unite_a_choisir);
    EXPECT_TRUE(inchangee());
}

TEST_F(import_texte_test, fichier_de_correspondance_et_doublons)
{
    // The first name on the line is the table column and the others are headings accepted for it.
    // "Sulphate" in the file matches "SULPHATE", so letter case does not count.
    ecrire_lignes(chemin_programme(QStringLiteral("Vadrolines_correspondance.txt")), {QStringLiteral("SO4,SULPHATE,SULPHATES")});
    // "XYZ" matches no column and must not stop the import. The second "Ca" holds 2 so that a
    // wrong choice between the duplicates would show up as a different value from the expected 1.
    const QByteArray texte = "Sample ID\tSulphate\tCa\tCa\tXYZ\tTotal Na\nP1\t20\t1\t2\t3\t4\nP2\t21\n";
    ASSERT_EQ(importe(fichier(QStringLiteral("h.txt"), texte)).issue, issue_import::reussi);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("P1"));
    EXPECT_DOUBLE_EQ(double(valeur("SO4", 1)), 20);
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 1)), 1);  // the first of two equal headers
    EXPECT_DOUBLE_EQ(double(valeur("Na", 1)), 4);  // a field ending with a name, as a word
    // A short line leaves the missing cells empty.
    EXPECT_DOUBLE_EQ(double(valeur("SO4", 2)), 21);
    EXPECT_TRUE(cellule("Ca", 2).isEmpty());
    EXPECT_TRUE(cellule("Na", 2).isEmpty());
}

TEST_F(import_texte_test, lieu_et_colonne_n)
{
    // The place stands on a line before the header. The header's first cell is empty, and that
    // unnamed column to the left of "Nom" is taken as "n". P2 begins with an empty cell too, but
    // it has a name and is kept.
    const QByteArray texte = "Lieu\tVallée du Rhône\n\tNom\tCa\n7\tP1\t1\n\tP2\t2\n";
    const resultat_import_texte r = importe(fichier(QStringLiteral("i.txt"), texte));
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_EQ(r.lieu, QStringLiteral("Vallée du Rhône"));
    EXPECT_EQ(cellule("n", 1).trimmed(), QStringLiteral("7"));
    EXPECT_EQ(cellule("n", 2), format_fixe(4, 0, 2));  // empty in the file: numbered
}

TEST_F(import_texte_test, mauvaises_entrees_laissent_le_tableau)
{
    QByteArray trop = "Nom\tCa\n";
    // 10501 rows is one more than the table accepts; the last test of the file loads exactly
    // 10500.
    for (int i = 0; i < 10501; ++i)
        trop += "P" + QByteArray::number(i) + "\t1\n";
    // Each file stops at a different step: no key word at all, a key word on a line without
    // separator, or a proper header followed only by a blank line and a line without a name.
    const std::pair<QByteArray, issue_import> cas[] = {
        {QByteArray(), issue_import::sans_entete},
        {"12\t3\n4\t5\n", issue_import::sans_entete},
        {"Nom des points\n", issue_import::entete_sans_separateur},
        {"Nom\tCa\n\n\t5\n", issue_import::aucune_analyse},
        {trop, issue_import::trop_d_analyses},
    };
    // Every case is refused, so the old analysis must survive all of them in turn; a successful
    // case added to this list would make inchangee() fail for the ones after it.
    for (const auto& [octets, issue] : cas) {
        EXPECT_EQ(importe(fichier(QStringLiteral("j.txt"), octets)).issue, issue) << octets.left(40).toStdString();
        EXPECT_TRUE(inchangee());
    }
    EXPECT_EQ(importe(dossier.filePath(QStringLiteral("absent.txt"))).issue, issue_import::fichier_illisible);
    EXPECT_TRUE(inchangee());
}

TEST_F(import_texte_test, arret_et_calcul)
{
    const QString chemin = fichier(QStringLiteral("k.txt"), "Nom\tCa\nP1\t1\n");
    int calculs = 0;
    options_import_texte o;
    o.unite = unite_import::mg_l;
    o.avis_unite = false;
    o.avis_echec = false;
    // Counts how often the calculation is started: not at all after a stopped import, once after a
    // successful one.
    o.calcul = [&] { ++calculs; };
    int appels = 0;
    o.progression = [&](int fait, int total) {
        EXPECT_EQ(total, static_cast<int>(liste_import_texte().size()));
        // Returning false asks the import to stop. The counter is raised first, so calls 1 to 4
        // let it go on as long as some progress is reported, and the fifth refuses.
        return ++appels < 5 && fait > 0;
    };
    EXPECT_EQ(importe_texte(table, chemin, o).issue, issue_import::arrete);
    EXPECT_TRUE(inchangee());
    EXPECT_EQ(calculs, 0);
    // With an empty callback nothing can stop the import, so the same file and options now run to
    // the end.
    o.progression = {};
    EXPECT_EQ(importe_texte(table, chemin, o).issue, issue_import::reussi);
    EXPECT_EQ(calculs, 1);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("P1"));
}

// Published tables head their names "ID" or "Well" and hold no key word.
TEST_F(import_texte_test, entetes_publies_sans_mot_cle)
{
    // Each line ends with a comma, which makes an empty last field that must do no harm. In G-02,
    // NO3 is "n.d." and F is "-", so these two columns are checked on the first analysis instead.
    const QByteArray premier =
        "ID,ShortID,X,Y,Longitude,Latitude,SY,SM,pH,Alk,Hardness,TDS,Ca,Mg,K,Na,KNa,Cl,SO4,HCO3,NO3,F,\n"
        "G-01,1,512.5,433.1,-7.51,33.42,2019,5,7.4,205,250,480,80.2,12.1,2.1,15.3,17.4,25.2,40.1,250.3,5.1,0.3,\n"
        "G-02,2,513.6,434.2,-7.52,33.43,2019,6,8.1,110.5,120,300,40.5,8.2,1.1,9.5,10.6,12.2,20.4,134.1,n.d.,-,\n";
    resultat_import_texte r = importe(fichier(QStringLiteral("publie1.csv"), premier));
    ASSERT_EQ(r.issue, issue_import::reussi) << r.detail.toStdString();
    ASSERT_EQ(table.nb_analyses, 2);
    const std::pair<const char*, double> attendus[] = {{"pH", 8.1},  {"TDS mesuré", 300}, {"Ca", 40.5},  {"Mg", 8.2},
                                                       {"K", 1.1},   {"Na", 9.5},  {"Cl", 12.2},  {"SO4", 20.4},
                                                       {"HCO3", 134.1}};
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("G-01"));
    EXPECT_EQ(cellule("Nom", 2), QStringLiteral("G-02"));
    for (const auto& [colonne, x] : attendus)
        EXPECT_DOUBLE_EQ(double(valeur(colonne, 2)), x) << colonne;
    EXPECT_DOUBLE_EQ(double(valeur("NO3", 1)), 5.1);
    EXPECT_DOUBLE_EQ(double(valeur("F", 1)), 0.3);
    // Alkalinity without its reference is mg/L as CaCO3, into TAC in meq/L.
    EXPECT_NEAR(double(valeur("TAC", 1)), 205 / 50.04, 0.001);
    const QString journal = r.journal.join('\n');
    // The columns left out are listed in file order. The closing line feed in the expected text
    // proves that the list ends at "Hardness", so "KNa" is not among them; it has its own message.
    EXPECT_TRUE(journal.contains(QStringLiteral("ShortID, X, Y, Longitude, Latitude, SY, SM, Hardness\n"))) << journal.toStdString();
    // Na and K measured in both analyses: the combined column is named as left out.
    EXPECT_TRUE(journal.contains(texte_message(962) + QStringLiteral(" <KNa>"))) << journal.toStdString();
    EXPECT_TRUE(r.journal_ecrit);
    // The log on disk and the list in the result must hold the same lines; the raw bytes are then
    // compared to check the encoding, the line ends and the single final line feed.
    EXPECT_EQ(lire_lignes(chemin_programme(QStringLiteral("erreur_log.txt"))), r.journal);
    {
        // The log is read in an editor or by other tools: UTF-8 with LF.
        QFile log(chemin_programme(QStringLiteral("erreur_log.txt")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray octets = log.readAll();
        EXPECT_FALSE(octets.contains('\r'));
        EXPECT_EQ(octets, r.journal.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    // "Sampling year" and "Sampling season" end in no known column name and stay out of the table.
    // "Fe" goes to the column "Fer", where "<0.01" keeps its sign and still reads as 0.01.
    const QByteArray second = "Well,X,Y,Sampling year,Sampling season,pH,Ca,Mg,K,Na,Cl,SO4,HCO3,Fe,F,NH4\n"
                              "P-01,1.5,2.5,2018,wet,7.1,55.2,11.3,1.9,21.4,30.1,44.2,210.5,0.12,0.4,0.05\n"
                              "P-02,1.6,2.6,2018,dry,7.9,35.2,9.3,1.2,11.4,20.1,24.2,150.5,<0.01,0.2,0.07\n";
    r = importe(fichier(QStringLiteral("publie2.csv"), second));
    ASSERT_EQ(r.issue, issue_import::reussi) << r.detail.toStdString();
    ASSERT_EQ(table.nb_analyses, 2);
    const std::pair<const char*, double> seconds[] = {{"pH", 7.9},   {"Ca", 35.2},  {"Mg", 9.3}, {"K", 1.2},
                                                      {"Na", 11.4},  {"Cl", 20.1},  {"SO4", 24.2}, {"HCO3", 150.5},
                                                      {"Fer", 0.01}, {"F", 0.2},   {"NH4", 0.07}};
    EXPECT_EQ(cellule("Nom", 2), QStringLiteral("P-02"));
    for (const auto& [colonne, x] : seconds)
        EXPECT_DOUBLE_EQ(double(valeur(colonne, 2)), x) << colonne;
    EXPECT_EQ(cellule("Fer", 2).trimmed(), QStringLiteral("<0,01"));
    EXPECT_TRUE(cellule("T°C", 1).isEmpty());  // "Sampling year" is no temperature

    // The name column stands anywhere; "Label" fills Libellé; a key word still comes first.
    r = importe(fichier(QStringLiteral("station.txt"), "pH\tStation\tCa\tLabel\n7\tS-9\t4\tSource\n"));
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("S-9"));
    EXPECT_DOUBLE_EQ(double(valeur("pH", 1)), 7);
    // "Sample", "Label" and "ID" could all be mistaken for the name. "Sample" is chosen and "ID"
    // does not override it, so the name is P1 and not 12.
    r = importe(fichier(QStringLiteral("label.txt"), "Sample\tLabel\tID\tCa\nP1\tForage\t12\t4\n"));
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("P1"));
    EXPECT_EQ(cellule("Libellé", 1), QStringLiteral("Forage"));
}

TEST_F(import_texte_test, cellules_qui_ne_sont_pas_des_nombres)
{
    // Mixes the usual ways to write a missing value: abbreviations in either case, with or without
    // spaces around them, a hyphen, an em dash (the three escaped bytes), a bare word and a limit
    // without a figure. P3 and P4 each keep some numbers, so all four rows are loaded.
    const QByteArray texte = "Nom\tCa\tMg\tNa\tpH\tLibell\xC3\xA9\n"
                             "P1\tn.d.\t<0.01\t ND \t7\t-\n"
                             "P2\tn.a.\t-\t\xE2\x80\x94\t7.5\t\n"
                             "P3\t12\t3\t   \ttrace\tn.d.\n"
                             "P4\t7 mg/L\t<LQ\t5\t7.2 terrain\t\n";
    const resultat_import_texte r = importe(fichier(QStringLiteral("nd.txt"), texte));
    ASSERT_EQ(r.issue, issue_import::reussi);
    ASSERT_EQ(table.nb_analyses, 4);
    for (int ligne = 1; ligne <= 2; ++ligne)
        EXPECT_TRUE(cellule("Ca", ligne).isEmpty()) << ligne;
    // A number followed by words stays as written: the calculation reads its number.
    EXPECT_EQ(cellule("Ca", 4), QStringLiteral("7 mg/L"));
    EXPECT_EQ(cellule("pH", 4), QStringLiteral("7.2 terrain"));
    // "<LQ" has no figure after the sign, so nothing can be kept, unlike "<0.01", which stays as a
    // limit.
    EXPECT_TRUE(cellule("Mg", 4).isEmpty());
    EXPECT_EQ(cellule("Mg", 1).trimmed(), QStringLiteral("<0,01"));
    EXPECT_TRUE(cellule("Mg", 2).isEmpty());
    EXPECT_TRUE(cellule("Na", 1).isEmpty());
    EXPECT_TRUE(cellule("Na", 2).isEmpty());
    EXPECT_TRUE(cellule("Na", 3).isEmpty());
    EXPECT_TRUE(cellule("pH", 3).isEmpty());
    // A label is text: it stays as written.
    EXPECT_EQ(cellule("Libellé", 1), QStringLiteral("-"));
    EXPECT_EQ(cellule("Libellé", 3), QStringLiteral("n.d."));
    // Counted once per column; blanks are empty cells, not emptied ones.
    const QString journal = r.journal.join('\n');
    // Ca counts "n.d." and "n.a.", Mg counts "-" and "<LQ", Na counts "ND" and the dash, and pH
    // counts "trace". The cell of spaces in Na on P3 is not added, or the figure would be 3.
    EXPECT_TRUE(journal.contains(QStringLiteral("Ca : 2 "))) << journal.toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("Mg : 2 ")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Na : 2 ")));
    EXPECT_TRUE(journal.contains(QStringLiteral("pH : 1 ")));
    EXPECT_FALSE(journal.contains(QStringLiteral("Libellé :")));
}

TEST_F(import_texte_test, conductivite_en_ms_et_alcalinite)
{
    // The units are given in the headings themselves: 1.25 mS/cm is 1250 µS/cm, and 122 mg/L
    // expressed as HCO3 is 122 / 61.017, about 1.999 meq/L.
    const QByteArray texte = "Code\tEC (mS/cm)\tAlk (mg/L as HCO3)\tCa\n"
                             "P1\t1.25\t122\t4\n";
    resultat_import_texte r = importe(fichier(QStringLiteral("ms.txt"), texte));
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_DOUBLE_EQ(double(valeur("c25°C", 1)), 1250);
    EXPECT_NEAR(double(valeur("TAC", 1)), 122 / 61.017, 0.001);
    // µS/cm as written; the "#unit=" line may say what alkalinity is expressed as.
    r = importe(fichier(QStringLiteral("us.txt"), "#unit=mg/L, Alk as CaCO3\nCode\tEC \xC2\xB5S/cm\tAlkalinity\nP1\t650\t100\n"));
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_DOUBLE_EQ(double(valeur("c25°C", 1)), 650);
    EXPECT_NEAR(double(valeur("TAC", 1)), 100 / 50.04, 0.001);
    // "Alk" and "TAC" both lead to the TAC column, with different values to show which one was
    // used. In a file in meq/L the alkalinity needs no division.
    r = importe(fichier(QStringLiteral("meq.txt"), "#unit=meq/L\nCode\tAlk\tTAC\nP1\t2.5\t3\n"));
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_DOUBLE_EQ(double(valeur("TAC", 1)), 2.5);  // the first alkalinity column found
}

TEST_F(import_texte_test, utf16_avec_bom_comme_utf8)
{
    const QString texte = QStringLiteral("Nom\tMagnésium\tT°C\nPuits été\t4,5\t12\n");
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    // Writes each character in both byte orders, after the matching mark: é, U+00E9, is E9 00 in
    // the first array and 00 E9 in the second. Every character of the text fits in one 16-bit
    // unit, so no pairs need care.
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        le += char(u & 0xFF), le += char(u >> 8);
        be += char(u >> 8), be += char(u & 0xFF);
    }
    for (const QByteArray& octets : {le, be}) {
        ASSERT_EQ(importe(fichier(QStringLiteral("unicode.txt"), octets)).issue, issue_import::reussi);
        EXPECT_EQ(cellule("Nom", 1), QStringLiteral("Puits été"));
        EXPECT_DOUBLE_EQ(double(valeur("Mg", 1)), 4.5);
        EXPECT_DOUBLE_EQ(double(valeur("T°C", 1)), 12);
    }
}

// A row whose recognised columns hold no number is named in the log, not loaded empty.
TEST_F(import_texte_test, ligne_sans_nombre_nommee_dans_le_journal)
{
    // P2 uses semicolons in a tab-separated table, so it is one field with no numbers; P3 is split
    // correctly but has nothing measured. Both are left out, which makes P4 the second analysis.
    const QByteArray texte = "Nom\tCa\tMg\tLibell\xC3\xA9\n"
                             "P1\t4\t2\tForage\n"
                             "P2;5;3;Puits\n"
                             "P3\tn.d.\t\tSource\n"
                             "P4\t6\t1\tLac\n";
    const resultat_import_texte r = importe(fichier(QStringLiteral("trous.txt"), texte));
    ASSERT_EQ(r.issue, issue_import::reussi);
    ASSERT_EQ(table.nb_analyses, 2);
    EXPECT_EQ(cellule("Nom", 2), QStringLiteral("P4"));
    const QString journal = r.journal.join('\n');
    EXPECT_TRUE(journal.contains(texte_message(955) + QStringLiteral(" 3 : P2;5;3;Puits"))) << journal.toStdString();
    EXPECT_TRUE(journal.contains(texte_message(954) + QStringLiteral(" 4 : P3")));
    // In a comma table, a line written with semicolons is not read as garbage either.
    const resultat_import_texte v = importe(fichier(QStringLiteral("virgules.csv"), "Code,Ca,Mg\nP1,4,2\nP2;5,1;3\n"));
    ASSERT_EQ(v.issue, issue_import::reussi);
    EXPECT_EQ(table.nb_analyses, 1);
}

TEST_F(import_texte_test, entrees_du_monde_refusees)
{
    QByteArray trop = "Code,Ca,Mg\n";
    for (int i = 0; i < 10501; ++i)
        trop += "P" + QByteArray::number(i) + ",1,2\n";
    // The digits alone reach the maximum line length, and the name and tab in front push the line
    // over it.
    const QByteArray longue = "Nom\tCa\nP1\t" + QByteArray(k_max_ligne_import, '1') + "\n";
    // A zero byte after each character is what little-endian UTF-16 looks like for this text.
    // Without the mark it is refused under its own issue, whereas the marked files are read.
    QByteArray utf16_sans_bom;
    for (char c : QByteArray("Nom\tCa\nP1\t4\n"))
        utf16_sans_bom += c, utf16_sans_bom += '\0';
    // A header with nothing below it counts as no analysis; rows that have names but not one
    // number are a separate issue. Separators count as mixed either within the header or between
    // the header and the rows.
    const std::pair<QByteArray, issue_import> cas[] = {
        {"Nom;Ca;Mg\n", issue_import::aucune_analyse},
        {"ID,pH,Ca,Mg\n", issue_import::aucune_analyse},
        {"Nom\tCa\tLibell\xC3\xA9\nP1\tn.d.\tForage\nP2\t-\tPuits\n", issue_import::sans_nombre},
        {"Nom\tLibell\xC3\xA9\nP1\tForage\n", issue_import::sans_nombre},
        {trop, issue_import::trop_d_analyses},
        {"Nom\tCa;Mg;Na\nP1\t1;2;3\n", issue_import::separateurs_melanges},
        {"Nom;Ca;Mg\nP1\t1\t2\nP2\t3\t4\n", issue_import::separateurs_melanges},
        {utf16_sans_bom, issue_import::utf16_sans_bom},
        {longue, issue_import::ligne_trop_longue},
    };
    for (const auto& [octets, issue] : cas) {
        const resultat_import_texte r = importe(fichier(QStringLiteral("monde.csv"), octets));
        EXPECT_EQ(r.issue, issue) << octets.left(40).toStdString();
        // Each refusal must also come with a text that explains it, not just an issue code.
        EXPECT_FALSE(r.detail.isEmpty());
        EXPECT_TRUE(inchangee());
    }
}

// The file is read in memory: a program folder where nothing can be written (read-only, a
// full disk) refuses no import, and nothing is left beside the program.
TEST_F(import_texte_test, dossier_du_programme_sans_ecriture)
{
    // The "n.d." is there on purpose: emptying that cell gives the import something to log, and
    // the log is what cannot be written here.
    const QString source = fichier(QStringLiteral("eaux.csv"), "#unit=mg/L\nNom;Ca;Mg;pH;Rem\nP1;40;n.d.;7,2;x\n");
    // Under a plain file no folder can be made, whoever runs the test (root ignores modes).
    const QString bloque = fichier(QStringLiteral("bloque"), "x");
    const QString avant = etat().rep_programme;
    etat().rep_programme = bloque + QStringLiteral("/programme/");
    const resultat_import_texte r = importe(source);
    // Put back before any assertion, because a failing ASSERT leaves the test at once and would
    // keep the blocked path in the shared state. The file checks at the end also build their paths
    // from the restored folder.
    etat().rep_programme = avant;
    ASSERT_EQ(r.issue, issue_import::reussi) << r.detail.toStdString();
    EXPECT_EQ(r.nb_analyses, 1);
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 1)), 40);
    // The log of the emptied Mg cell could not be written, and says so.
    EXPECT_FALSE(r.journal.isEmpty());
    EXPECT_FALSE(r.journal_ecrit);
    EXPECT_FALSE(QFileInfo::exists(chemin_programme(QStringLiteral("~tmp_tab0.txt"))));
    EXPECT_FALSE(QFileInfo::exists(chemin_programme(QStringLiteral("~tmp_tab.txt"))));
}

TEST_F(import_texte_test, lignes_de_millions_de_champs_bornees)
{
    // Lines far wider than any table: the fields past its columns are left out and the log
    // says so; the columns before them are read.
    const QByteArray vide(900000, '\t');
    // "Mg" and the 7 of each row stand in the same far column, index 900001, so the 7 would show
    // up in Mg if fields that far out were read. The lines must stay within k_max_ligne_import, or
    // the import would refuse them for their length instead.
    QByteArray octets = "Nom\tCa" + vide + "Mg\n";
    for (int i = 0; i < 20; ++i)
        octets += "P" + QByteArray::number(i) + "\t" + QByteArray::number(i + 1) + vide + "7\n";
    const resultat_import_texte r = importe(fichier(QStringLiteral("large.txt"), octets));
    ASSERT_EQ(r.issue, issue_import::reussi) << r.detail.toStdString();
    EXPECT_EQ(table.nb_analyses, 20);
    // Row 20 is P19, whose calcium is 19 + 1.
    EXPECT_EQ(valeur("Ca", 20), 20);
    EXPECT_TRUE(cellule("Mg", 1).trimmed().isEmpty());
    EXPECT_TRUE(r.journal.join(QLatin1Char('\n')).contains(QStringLiteral("champs suivants sont ignorés")))
        << r.journal.join(QLatin1Char('\n')).toStdString();

    // Many more rows than the table takes: refused with their true number, none kept aside.
    QByteArray longue = "Nom\tCa\n";
    // Well above the 10500 limit, so that the count in the message shows whether the rows were
    // counted to the end of the file or only up to the first one too many.
    for (int i = 0; i < 30000; ++i)
        longue += "P" + QByteArray::number(i) + "\t1\n";
    const resultat_import_texte t = importe(fichier(QStringLiteral("longue.txt"), longue));
    EXPECT_EQ(t.issue, issue_import::trop_d_analyses);
    EXPECT_TRUE(t.detail.contains(QStringLiteral("(30000)"))) << t.detail.toStdString();
}

// "n" stays an index past 10 000: numbered by the import, kept by the data file and given on
// by an append, always as a whole number, never "1E4".
TEST_F(import_texte_test, n_entier_et_unique_sur_10500_lignes)
{
    QByteArray texte = "Nom\tCa\n";
    // Fills the table to the largest number of analyses it accepts.
    for (int i = 1; i <= 10500; ++i)
        texte += "P" + QByteArray::number(i) + "\t10\n";
    ASSERT_EQ(importe(fichier(QStringLiteral("grand.txt"), texte)).issue, issue_import::reussi);
    ASSERT_EQ(table.nb_analyses, 10500);
    // Checks that rows debut to fin hold consecutive whole numbers starting at premier: with 1,
    // 10500 and 1, row 10500 must read "10500". The comparison is on text, so an exponent form
    // fails even if its value is right. The set then confirms that no number occurs twice.
    const auto verifie = [](const grille_texte& t, int debut, int fin, int premier) {
        const int n = cherche_colonne(t, QStringLiteral("n"));
        QSet<QString> vus;
        for (int l = debut; l <= fin; ++l) {
            const QString v = t.cellule(n, l).trimmed();
            EXPECT_EQ(v, QString::number(premier + l - debut)) << "row " << l;
            vus.insert(v);
        }
        EXPECT_EQ(vus.size(), fin - debut + 1);
    };
    verifie(table, 1, 10500, 1);

    const QString dia = dossier.filePath(QStringLiteral("grand.dia"));
    // Written and read back into a separate table, so the check is on what the file holds and not
    // on the cells still in memory.
    ASSERT_TRUE(ecrire_fichier_dia(dia, table, donnees_dia(), nullptr));
    grille_texte relue;
    donnees_dia sections;
    ASSERT_TRUE(lire_fichier_dia(dia, relue, sections, nullptr));
    verifie(relue, 1, 10500, 1);

    // Rows appended to a table of 10 000 analyses are numbered on from it.
    table.nb_analyses = 9999;
    QList<QStringList> ajout;
    // The two rows bring their own numbers, 1 and 2, which would repeat existing ones; they are
    // replaced by 10000 and 10001. The "~" line yields no row.
    ASSERT_TRUE(analyse_ajout_dia({QStringLiteral("n,Nom,Libellé,Ca,Groupe"), QStringLiteral("1,A,l,10,1"),
                                   QStringLiteral("2,B,l,11,1"), QStringLiteral("~")},
                                  table, ajout, nullptr));
    ASSERT_EQ(ajout.size(), 2);
    EXPECT_EQ(ajout.at(0).at(0).trimmed(), QStringLiteral("10000"));
    EXPECT_EQ(ajout.at(1).at(0).trimmed(), QStringLiteral("10001"));
}
