/*
 * Checks the batch mode at two levels: some tests call lit_options_batch and execute_batch inside
 * the test process, others start the built program and look at its exit code, standard output and
 * standard error. A typical case writes a small input into its own QTemporaryDir, runs the batch
 * on it, then reads the result back as lines, bytes, CSV fields or workbook cells. The tests that
 * set up the program's environment themselves point VADROLINES_HOME into that temporary folder,
 * which keeps the run apart from the user's own setup. The inputs k_analyses and k_releve serve
 * several tests, so a changed row or column there shifts the line counts, positions and values
 * expected further down.
 */
#include "base/fichier_texte.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "commun/programme_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "io/archive_classeur.h"
#include "io/classeur.h"
#include "io/ecriture_xlsx.h"
#include "io/classeurs_test.h"
#include "base/nombre.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the full path of the file it wrote, so a call can stand directly where an input path is
// wanted. The QFile closes when it goes out of scope, which puts the bytes on disk before the
// caller uses the path. A file already there is truncated, and the folder has to exist beforehand.
QString ecrit(const QTemporaryDir& d, const QString& nom, const QByteArray& octets)
{
    const QString chemin = d.filePath(nom);
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(octets);
    return chemin;
}

// The bytes are Latin-1, with \xB0 for the degree sign and \xE9 for the accented e, and the
// literal is cut after \xB0 because the C that follows would be read as another hex digit. Numbers
// use decimal commas, so fields are split by semicolons and "Source, aval" is quoted. S2 carries
// the awkward cells: "n.d.", "<0,5" and no temperature at all.
const QByteArray k_analyses =
    "#unit=mg/L\n"
    "Code;Calcium;Magnesium;Na+;K+;Chlorures;Sulfates;HCO3-;pH;T\xB0" "C;Libell\xE9\n"
    "S1;80,2;12;15;2;25;40;250;7,4;12;\"Source, aval\"\n"
    "S2;n.d.;3;8;1;10;<0,5;120;8,1;;Forage\n";

} // namespace

TEST(batch, options)
{
    options_batch o;
    QString erreur;
    // The list has the shape of argv, program name first. The word "sans" after --balance is what
    // clears avec_h below.
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.csv", "--out", "b.tsv", "--approx", "4", "--balance",
                                   "sans", "--temperature", "12.5", "--unit", "meq/L"},
                                  o, erreur))
        << erreur.toStdString();
    EXPECT_EQ(o.entree, QStringLiteral("a.csv"));
    EXPECT_EQ(o.sortie, QStringLiteral("b.tsv"));
    EXPECT_EQ(o.approximation, 4);
    EXPECT_FALSE(o.avec_h);
    // The temperature is held as text in the options, hence the conversion before comparing. The
    // default is likewise the string "25".
    EXPECT_DOUBLE_EQ(double(valeur_nombre(o.temperature)), 12.5);
    EXPECT_EQ(o.unite, unite_import::meq_l);

    options_batch defaut;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.txt"}, defaut, erreur));
    EXPECT_EQ(defaut.approximation, 0);
    EXPECT_TRUE(defaut.avec_h);
    EXPECT_EQ(defaut.temperature, QStringLiteral("25"));
    EXPECT_TRUE(defaut.sortie.isEmpty());

    // Each list breaks one rule: no input, a level of 5 where 4 passes above, an option without
    // its value, an unknown word, a temperature that is no number, a second input, an unknown
    // option. The last one is valid word by word and is refused for the combination, a .dia output
    // with --cellules.
    const QStringList mauvaises[] = {
        {"vadrolines", "--batch"},
        {"vadrolines", "--batch", "a.txt", "--approx", "5"},
        {"vadrolines", "--batch", "a.txt", "--approx"},
        {"vadrolines", "--batch", "a.txt", "--balance", "oui"},
        {"vadrolines", "--batch", "a.txt", "--temperature", "chaud"},
        {"vadrolines", "--batch", "a.txt", "--unit", "g/L"},
        {"vadrolines", "--batch", "a.txt", "--format", "xls"},
        {"vadrolines", "--batch", "a.txt", "b.txt"},
        {"vadrolines", "--batch", "a.txt", "--vite"},
        {"vadrolines", "--batch", "a.txt", "--cellules", "nombres"},
        {"vadrolines", "--batch", "a.txt", "--out", "b.dia", "--cellules", "valeurs"},
    };
    for (const QStringList& m : mauvaises) {
        options_batch x;
        // The string is shared by all the cases. Without the clearing, a message left by the
        // previous refusal would satisfy the check that this one explains itself.
        erreur.clear();
        EXPECT_FALSE(lit_options_batch(m, x, erreur)) << m.join(' ').toStdString();
        EXPECT_FALSE(erreur.isEmpty());
    }
    // One value per column for CSV and workbooks, the cells themselves for TSV, unless asked.
    const struct {
        QStringList arguments;
        forme_cellules forme;
    } formes[] = {
        {{"vadrolines", "--batch", "a.txt"}, forme_cellules::brutes},
        {{"vadrolines", "--batch", "a.txt", "--out", "b.tsv"}, forme_cellules::brutes},
        {{"vadrolines", "--batch", "a.txt", "--out", "b.csv"}, forme_cellules::valeurs},
        {{"vadrolines", "--batch", "a.txt", "--format", "csv"}, forme_cellules::valeurs},
        {{"vadrolines", "--batch", "a.txt", "--out", "b.XLSX"}, forme_cellules::valeurs},
        {{"vadrolines", "--batch", "a.txt", "--out", "b.csv", "--cellules", "brutes"}, forme_cellules::brutes},
        {{"vadrolines", "--batch", "a.txt", "--cellules", "valeurs"}, forme_cellules::valeurs},
    };
    // The form follows from the output name or from --format, and an explicit --cellules overrides
    // both: b.csv alone gives valeurs, b.csv with "brutes" gives brutes. The name b.XLSX shows
    // that the case of the suffix does not count.
    for (const auto& f : formes) {
        options_batch x;
        ASSERT_TRUE(lit_options_batch(f.arguments, x, erreur)) << erreur.toStdString();
        EXPECT_EQ(forme_sortie(x), f.forme) << f.arguments.join(' ').toStdString();
    }
    options_batch csv;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.tsv", "--format", "csv"}, csv, erreur));
    EXPECT_EQ(csv.format, options_batch::format_texte::csv);
    EXPECT_EQ(defaut.format, options_batch::format_texte::tsv);
    // Same order of precedence for the format: the suffix decides when nothing else is said, even
    // written .CSV, while --format tsv wins over a name ending in .csv.
    options_batch par_nom, impose;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.tsv", "--out", "b.CSV"}, par_nom, erreur));
    EXPECT_EQ(par_nom.format, options_batch::format_texte::csv);
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.tsv", "--out", "b.csv", "--format", "tsv"}, impose, erreur));
    EXPECT_EQ(impose.format, options_batch::format_texte::tsv);
    // A temperature out of nature is no refusal: a notice, and the default.
    for (const char* t : {"1e6", "-40", "351"}) {
        options_batch chaud;
        ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.txt", "--temperature", t}, chaud, erreur)) << t;
        EXPECT_EQ(chaud.temperature, QStringLiteral("25")) << t;
        ASSERT_EQ(chaud.avis.size(), 1) << t;
    }
    // -10 is the lower bound itself and belongs to the range, so no notice is expected.
    options_batch froid;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.txt", "--temperature", "-10"}, froid, erreur));
    EXPECT_TRUE(froid.avis.isEmpty());
    options_batch aide;
    // With --help no input is needed, although a bare --batch is refused above.
    EXPECT_TRUE(lit_options_batch({"vadrolines", "--batch", "--help"}, aide, erreur));
    EXPECT_TRUE(aide.aide);
    for (const char* option : {"--out", "--format", "--approx", "--balance", "--temperature", "--unit"})
        EXPECT_TRUE(aide_batch().contains(QLatin1String(option))) << option;
}

// The batch writes, cell for cell, what the table holds after the same read and calculation.
TEST(batch, sortie_identique_au_tableau)
{
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    const QString entree = ecrit(d, QStringLiteral("analyses.csv"), k_analyses);
    options_batch o;
    o.entree = entree;
    o.sortie = d.filePath(QStringLiteral("resultat.tsv"));
    o.approximation = 4;
    // Set away from the default of 25 on purpose: S2 has no temperature of its own, so its row
    // depends on this option. The direct calculation below has to use the same 10, in the tables
    // and in temperature_defaut.
    o.temperature = QStringLiteral("10");

    // The same read and the calculation pass with the same options, as the main window runs them.
    initialise_tables_chimie(10);
    grille_texte& table = doc.table;
    options_import_texte oi;
    oi.avis_unite = false;
    oi.avis_echec = false;
    ASSERT_EQ(importe_texte(table, entree, oi).issue, issue_import::reussi);
    options_calcul oc;
    // This has to name the same model as approximation 4 in the batch options, otherwise the two
    // sets of lines would differ for a reason that has nothing to do with the batch.
    oc.approximation = davies;
    oc.temperature_defaut = QStringLiteral("10");
    ASSERT_TRUE(calcul_general(table, oc).termine);
    // The expected lines are copied out now because table is a reference into doc, which
    // execute_batch fills again. The reset that follows keeps the batch from passing on rows left
    // by the direct calculation.
    const QStringList attendu = lignes_tsv(table);
    init_tableau_standard(table, {});

    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    const QStringList lu = lire_lignes(o.sortie);
    // One header and two analyses: the #unit line of the input is an instruction and gives no row.
    ASSERT_EQ(lu.size(), 3);
    EXPECT_EQ(lu, attendu);
    EXPECT_TRUE(lu.at(0).startsWith(QStringLiteral("n\tNom\tLibellé\tDate\tGroupe")));
    EXPECT_TRUE(lu.at(1).contains(QStringLiteral("\tS1\tSource, aval\t")));
    EXPECT_EQ(lu.at(1).split('\t').size(), lu.at(0).split('\t').size());
    // Looks at the document and not at the file: after the run the table still holds the
    // calculated rows, with the first analysis at row 1 under the header row 0.
    EXPECT_FALSE(table.cellule(cherche_colonne(table, QStringLiteral("Balance")), 1).trimmed().isEmpty());

    // A data file written by the batch reads back and calculates to the same results.
    o.sortie = d.filePath(QStringLiteral("resultat.dia"));
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    // Same options with the .dia just written as input, so the file passes through a second read
    // and a second calculation before its lines are compared.
    options_batch relu = o;
    relu.entree = o.sortie;
    relu.sortie = d.filePath(QStringLiteral("relu.tsv"));
    ASSERT_EQ(execute_batch(doc, relu), batch_reussi);
    const QStringList lu2 = lire_lignes(relu.sortie);
    ASSERT_EQ(lu2.size(), 3);
    EXPECT_EQ(lu2.at(0), attendu.at(0));
    const QStringList entete = attendu.at(0).split('\t');
    // Columns are found by their header and cells are compared trimmed, so padding does not count.
    // value() gives an empty string for a row that is too short, which then shows as a difference
    // and not as a crash.
    for (const char* colonne : {"Nom", "Libellé", "Balance", "Cations[meq]", "Anions[meq]", "TDS", "IsCalcite"}) {
        const qsizetype c = entete.indexOf(QString::fromUtf8(colonne));
        ASSERT_GE(c, 0) << colonne;
        for (int r = 1; r <= 2; ++r)
            EXPECT_EQ(lu2.at(r).split('\t').value(c).trimmed(), attendu.at(r).split('\t').value(c).trimmed()) << colonne;
    }
}

TEST(batch, entrees_refusees)
{
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    options_batch o;
    // One output path serves all the refusals. It must still be absent after each of them, which
    // proves that the input is judged before anything is written.
    o.sortie = d.filePath(QStringLiteral("jamais.tsv"));
    const QString entrees[] = {
        d.filePath(QStringLiteral("absent.csv")),
        ecrit(d, QStringLiteral("vide.txt"), QByteArray()),
        ecrit(d, QStringLiteral("entete_seule.csv"), "Nom;Ca\n"),
        ecrit(d, QStringLiteral("autre.dat"), "rien de lisible\n"),
    };
    for (const QString& e : entrees) {
        o.entree = e;
        EXPECT_EQ(execute_batch(doc, o), batch_entree_refusee) << e.toStdString();
        EXPECT_FALSE(QFileInfo::exists(o.sortie));
    }
    // The input is a good one this time and the folder pas/de does not exist, so the only thing
    // left to fail is the writing, which has its own code.
    o.entree = ecrit(d, QStringLiteral("bon.csv"), k_analyses);
    o.sortie = d.filePath(QStringLiteral("pas/de/dossier.tsv"));
    EXPECT_EQ(execute_batch(doc, o), batch_ecriture_impossible);
}

TEST(batch, programme_sans_fenetre)
{
    // The test target depends on the program, so it is always there.
    const QString programme = QStringLiteral(VADROLINES_PROGRAMME);
    ASSERT_TRUE(QFileInfo(programme).isExecutable()) << programme.toStdString();
    QTemporaryDir d;
    const QString entree = ecrit(d, QStringLiteral("analyses.csv"), k_analyses);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    // Without DISPLAY the program has no X server to reach, and without QT_QPA_PLATFORM it cannot
    // borrow a platform chosen by the caller's environment. It has to manage without a window by
    // itself.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);

    p.start(programme, {QStringLiteral("--batch"), entree});
    // waitForFinished returns false after 30 seconds. Stopping the test there avoids reading the
    // exit code of a process that is still running.
    ASSERT_TRUE(p.waitForFinished(30000));
    // The streamed text is evaluated only when the check fails, so standard error is not consumed
    // by a run that passes.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lignes = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(lignes.at(0).startsWith(QStringLiteral("n\tNom\t")));

    p.start(programme, {QStringLiteral("--batch"), d.filePath(QStringLiteral("absent.txt"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    // Trimming removes the final line end, so a count of zero means that the message holds on one
    // line.
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()).trimmed().count('\n'), 0);

    p.start(programme, {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("--temperature"));
}

// A tab file of 300 analyses whose eH cells cannot be read: the rows are worked out on
// several threads, and each notice is printed once, in row order, by the program itself.
TEST(batch, notices_de_300_lignes_illisibles)
{
    const QString programme = QStringLiteral(VADROLINES_PROGRAMME);
    QTemporaryDir d;
    QByteArray texte = "Nom\tCa\tMg\tNa\tHCO3\tCl\tSO4\tpH\teH\n";
    // The rows differ only by their name and all carry the same eH text, 1.2.3, which is not a
    // number. The expected result is therefore 300 notices with identical wording.
    for (int r = 1; r <= 300; ++r)
        texte += "E" + QByteArray::number(r) + "\t40\t12\t15\t180\t25\t40\t7.4\t1.2.3\n";
    const QString entree = ecrit(d, QStringLiteral("eh.txt"), texte);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(programme, {QStringLiteral("--batch"), entree});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString erreurs = QString::fromLocal8Bit(p.readAllStandardError());
    // Tested before the exit code, because QProcess gives a meaningful exit code only for a
    // process that ended normally and did not crash.
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << erreurs.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << erreurs.toStdString();
    const QStringList sortie = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(sortie.size(), 301);
    const QStringList notices = erreurs.split('\n', Qt::SkipEmptyParts);
    // The exact count catches a notice that is lost or printed twice, and the comparison of each
    // whole line catches two threads mixing their text.
    ASSERT_EQ(notices.size(), 300) << erreurs.toStdString();
    for (const QString& n : notices)
        EXPECT_EQ(n, QStringLiteral("vadrolines --batch: EConvertError '1.2.3' n'est pas une valeur numérique correcte"));
    // The readable part of the cell still gives the redox column.
    const QStringList entetes = sortie.at(0).split('\t');
    const QStringList derniere = sortie.at(300).split('\t');
    ASSERT_EQ(derniere.size(), entetes.size());
    EXPECT_TRUE(derniere.at(entetes.indexOf(QStringLiteral("eH"))).startsWith(QStringLiteral("1.2.3 | ")));
}

// A header spanning two columns gives each of its cells one more tab; tabs, line breaks and
// other controls in a cell never shift a row.
TEST(batch, lignes_tsv_gardent_les_colonnes)
{
    // Four columns by three rows, header row included. The header "A\tB" is the one that spans two
    // columns, so each output line must have five fields for four cells.
    grille_texte t(4, 3);
    const QStringList entetes{"n", "A\tB", "C", "D"};
    for (int c = 0; c < 4; ++c)
        t.fixe_cellule(c, 0, entetes.at(c));
    // The tab in "x\ty" is kept since it falls under the two-column header. In the next cell,
    // under the plain header C, line feed, carriage return and tab each become a blank: "a b c d".
    t.fixe_ligne(1, {"1", "x\ty", "a\nb\rc\td", "un texte assez long sans controle"});
    // "z" has no tab of its own under the two-column header, so one is added after it and the line
    // reads 2, z, empty, bip, empty. The control character \x01 cannot shift a row and passes
    // through unchanged.
    t.fixe_ligne(2, {"2", "z", "\x01" "bip", QString()});
    // fixe_ligne fills the cells but the number of analyses is kept apart. It is set here to match
    // the two lines expected after the header.
    t.nb_analyses = 2;
    const QStringList l = lignes_tsv(t);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l.at(0), QStringLiteral("n\tA\tB\tC\tD"));
    EXPECT_EQ(l.at(1), QStringLiteral("1\tx\ty\ta b c d\tun texte assez long sans controle"));
    EXPECT_EQ(l.at(2), QStringLiteral("2\tz\t\t\x01" "bip\t"));
}

TEST(batch, classeur_en_entree_et_en_sortie)
{
    // A workbook in (told by its bytes, whatever its name), a workbook out, read back.
    const QString programme = QStringLiteral(VADROLINES_PROGRAMME);
    QTemporaryDir d;
    const QString entree = d.filePath(QStringLiteral("analyses.xls"));
    ASSERT_TRUE(ecrit_classeur_exemple(QFile::encodeName(entree).constData()));
    const QString sortie = d.filePath(QStringLiteral("calcule.xlsx"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    p.setProcessEnvironment(env);
    p.start(programme, {QStringLiteral("--batch"), entree, QStringLiteral("--out"), sortie});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(sortie, 1, f, e)) << e.toStdString();
    // The header and three analyses. Rows and columns of a feuille_classeur count from 1, and
    // column 1 holds the "n" numbers, so the names are in column 2.
    EXPECT_EQ(f.nb_lignes(), 4);
    EXPECT_EQ(f.cellule(1, 2), QStringLiteral("Nom"));
    EXPECT_EQ(f.cellule(2, 2), QStringLiteral("Tarn14-A"));
    // A page saved under a workbook name is refused in one line.
    const QString page = ecrit(d, QStringLiteral("page.xlsx"), "<html><body>Nom</body></html>");
    p.start(programme, {QStringLiteral("--batch"), page});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The .xlsx suffix does not help: the content decides, and the message has to say that it is
    // HTML.
    EXPECT_EQ(p.exitCode(), batch_entree_refusee);
    EXPECT_TRUE(p.readAllStandardError().contains("HTML"));
}

namespace {
// The cell of a column in a TSV line, by header.
QString champ(const QStringList& lignes, int ligne, const char* colonne)
{
    // The position comes from the header line, so ligne 1 is the first analysis. An unknown column
    // gives "?", which tells it apart from an empty cell, and a row that is too short gives an
    // empty string.
    const qsizetype c = lignes.at(0).split('\t').indexOf(QString::fromUtf8(colonne));
    return c < 0 ? QStringLiteral("?") : lignes.at(ligne).split('\t').value(c);
}
} // namespace

// x.csv → y.tsv → z.tsv → w.tsv: the batch reads its own table back, z and w are the same
// bytes, and what was measured in y is unchanged in z.
TEST(batch, tsv_relu_octet_pour_octet)
{
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    options_batch o;
    // This input is UTF-8 with decimal points and English headings, unlike k_analyses. The second
    // row has a quoted comma, no temperature, an "n.d." and a "<0.01", so that each of these goes
    // through all three passes.
    o.entree = ecrit(d, QStringLiteral("x.csv"),
                     "Well,Label,X,pH,Temp,EC,Ca,Mg,K,Na,Cl,SO4,HCO3,NO3,Fe,Alk\n"
                     "P-01,Source \xC3\xA9t\xC3\xA9,1.5,7.1,12.5,540,55.2,11.3,1.9,21.4,30.1,44.2,210.5,5.1,0.12,172\n"
                     "P-02,\"Puits, nord\",1.6,7.9,,320,35.2,9.3,1.2,11.4,20.1,24.2,150.5,n.d.,<0.01,123\n");
    const QString y = d.filePath(QStringLiteral("y.tsv")), z = d.filePath(QStringLiteral("z.tsv")),
                  w = d.filePath(QStringLiteral("w.tsv"));
    // The output of each step is the input of the next, all in the same document, so each run must
    // also replace the rows of the one before. Only the first pair spells out its type; the two
    // others take it from there.
    for (const auto& [entree, sortie] : {std::pair{o.entree, y}, {y, z}, {z, w}}) {
        options_batch etape = o;
        etape.entree = entree;
        etape.sortie = sortie;
        ASSERT_EQ(execute_batch(doc, etape), batch_reussi) << entree.toStdString();
    }
    const auto octets = [](const QString& chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray oy = octets(y);
    // Compared as raw bytes, so line ends and trailing blanks count too. The first output y is
    // left out of this equality, since it comes from a foreign layout and not from the batch's own
    // table.
    EXPECT_EQ(octets(z), octets(w));
    // UTF-8 without BOM, LF only, accents as a UTF-8 reader shows them.
    EXPECT_FALSE(oy.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(oy.contains('\r'));
    EXPECT_TRUE(oy.startsWith("n\tNom\tLibell\xC3\xA9\t"));
    // The literal is cut after \xB0 for the same reason as in k_analyses: the letter C would
    // extend the hex escape.
    EXPECT_TRUE(oy.contains("\tT\xC2\xB0" "C\t"));
    EXPECT_TRUE(oy.contains("Source \xC3\xA9t\xC3\xA9"));
    const QStringList ly = QString::fromUtf8(oy).split('\n', Qt::SkipEmptyParts);
    const QStringList lz = QString::fromUtf8(octets(z)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(ly.size(), 3);
    ASSERT_EQ(lz, ly.mid(0, lz.size()));
    for (const char* colonne : {"Nom", "Libellé", "pH", "T°C", "c25°C", "Ca", "Mg", "K", "Na", "Cl", "SO4", "HCO3",
                                "NO3", "Fer", "TAC"})
        for (int r = 1; r <= 2; ++r)
            EXPECT_EQ(champ(lz, r, colonne), champ(ly, r, colonne)) << colonne << r;
    EXPECT_EQ(champ(ly, 2, "Libellé"), QStringLiteral("Puits, nord"));
    // An ion cell holds the measured value, then bars and calculated fields. The part before the
    // first bar must be blank here because "n.d." loads as no value.
    EXPECT_TRUE(champ(ly, 2, "NO3").section('|', 0, 0).trimmed().isEmpty());
    // The Alk heading is recognised as TAC and its figure is converted on the way in: 172 / 50.04
    // is about 3.437.
    EXPECT_NEAR(double(valeur_nombre(champ(ly, 1, "TAC"))), 172 / 50.04, 0.001);
}

TEST(batch, format_csv)
{
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    // The separator is a setting kept outside the options and the document, so it has to be set
    // before the run. The comma is the hard case for a CSV, where it would split each number into
    // two fields.
    fixe_separateur_decimal(QLatin1Char(','));
    options_batch o;
    o.entree = ecrit(d, QStringLiteral("analyses.csv"), k_analyses);
    o.sortie = d.filePath(QStringLiteral("r.csv"));
    // The options are filled by hand here, without lit_options_batch to derive the format from the
    // name, so it has to be given along with the .csv path.
    o.format = options_batch::format_texte::csv;
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    QFile f(o.sortie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // Taken off as soon as the file is in memory, ahead of the checks on its content: a failure
    // among those ends the test early and would otherwise leave the comma in force for the tests
    // that follow.
    fixe_separateur_decimal(QChar());
    ASSERT_EQ(lignes.size(), 3);
    const QStringList entete = lignes.at(0).split(',');
    // The four scaling indices share one column of the table and take four fields here.
    EXPECT_TRUE(lignes.at(0).contains(QStringLiteral(",Ryznar,R-tendance,Langelier,L-tendance,")));
    const qsizetype ca = entete.indexOf(QStringLiteral("Ca"));
    const qsizetype ph = entete.indexOf(QStringLiteral("pH"));
    ASSERT_GE(ca, 0);
    // Quoted text keeps its comma; numbers take "." whatever the system's separator.
    EXPECT_TRUE(lignes.at(1).contains(QStringLiteral(",\"Source, aval\",")));
    // The quoted name is removed before the split because its comma would add a field. Its two
    // neighbouring commas stay, so an empty field keeps its place and the indexes found in the
    // header remain valid.
    const QStringList s1 = QString(lignes.at(1)).remove(QStringLiteral("\"Source, aval\"")).split(QLatin1Char(','));
    ASSERT_EQ(s1.size(), entete.size());
    EXPECT_EQ(s1.at(ph), QStringLiteral("7.4"));
    // One value per column: the ion cell's fields under their own names.
    EXPECT_EQ(s1.at(ca), QStringLiteral("80.2"));
    const qsizetype meq = entete.indexOf(QStringLiteral("Ca meq/L"));
    ASSERT_EQ(meq, ca + 1);
    // 80.2 mg/L of calcium, with two charges and 40.08 g/mol, makes 80.2 * 2 / 40.08, about 4.002
    // meq/L. The tolerance leaves room for the digits rounded off in the file.
    EXPECT_NEAR(s1.at(meq).toDouble(), 80.2 * 2 / 40.08, 1e-3);
    EXPECT_EQ(entete.at(ca + 2), QStringLiteral("Ca gamma"));
    EXPECT_EQ(entete.at(ca + 3), QStringLiteral("Ca activité"));
    // "n.d." loads empty: no value.
    EXPECT_EQ(lignes.at(2).split(QLatin1Char(',')).at(ca), QString());
}

namespace {
// A table the batch completes, with an ion below detection, a missing pH and names that
// read like numbers.
const QByteArray k_releve =
    "Well,Label,pH,Temp,EC,Ca,Mg,K,Na,Cl,SO4,HCO3,NO3,Fe,SiO2,Alk\n"
    "P-01,Source \xC3\xA9t\xC3\xA9,7.1,12.5,540,55.2,11.3,1.9,21.4,30.1,44.2,210.5,5.1,0.12,12,172\n"
    "P-02,\"Puits, nord\",7.9,,320,35.2,9.3,1.2,11.4,20.1,24.2,150.5,n.d.,0.02,8,123\n"
    "007,=1+1,6.8,9,810,120.5,22.1,3.2,41.4,80.1,94.2,310.5,12,0.3,15,260\n";
// The measured and calculated columns the tools must read as numbers.
const char* const k_colonnes_nombres[] = {
    "pH", "T°C", "c25°C", "Ca", "Ca meq/L", "Ca gamma", "Ca activité", "HCO3 meq/L", "SiO2 mmol/L", "TDS",
    "TDS résidu sec", "Balance", "cC±%", "cCALC", "IsCalcite", "IsCalcite 10^IS", "pHs calcite", "Ryznar",
    "Langelier", "IEB", "pCO2 éq.[atm]", "pCO2 éq. log", "CMTD log K1", "Cations[meq]", "FI"};
} // namespace

// R's read.csv takes every measured and calculated column of the CSV as numbers, the
// names and tendencies as text.
TEST(batch, csv_lu_par_r_en_nombres)
{
    const QString r = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    // R is an outside tool, so a machine without it skips the test and does not fail it.
    if (r.isEmpty())
        GTEST_SKIP() << "Rscript (r-base-core) is not installed";
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    options_batch o;
    o.entree = ecrit(d, QStringLiteral("releve.csv"), k_releve);
    o.sortie = d.filePath(QStringLiteral("sortie.csv"));
    o.format = options_batch::format_texte::csv;
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    QStringList colonnes;
    for (const char* c : k_colonnes_nombres)
        colonnes << QString::fromUtf8(c);
    // check.names=FALSE keeps headings such as "Ca meq/L" as they stand; read.csv would otherwise
    // rewrite them into valid R names and the lookup would print "absent". The class is a strict
    // check, since a single field that is not a number turns the whole column into text, while an
    // empty field is only a missing value.
    const QString script = QStringLiteral(
        "a <- commandArgs(TRUE); d <- read.csv(a[1], check.names=FALSE, encoding='UTF-8');"
        "cat(nrow(d), '\\n'); for (c in c(a[-1], 'Nom', 'R-tendance')) cat(c, '=', if (c %in% names(d)) class(d[[c]]) else 'absent', '\\n', sep='')");
    QProcess p;
    // What follows the script reaches it through commandArgs(TRUE): first the path of the CSV,
    // then one argument per column to look at.
    p.start(r, QStringList{QStringLiteral("-e"), script, o.sortie} + colonnes);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList sortie = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for the row count, one per column, then Nom and R-tendance, which the script adds
    // itself; hence the 3.
    ASSERT_EQ(sortie.size(), colonnes.size() + 3);
    EXPECT_EQ(sortie.at(0).trimmed(), QStringLiteral("3"));
    for (qsizetype i = 0; i < colonnes.size(); ++i) {
        const QString classe = sortie.at(i + 1).section(QLatin1Char('='), -1);
        // read.csv gives the class integer to a column made of whole numbers only, so both classes
        // stand for numbers.
        EXPECT_TRUE(classe == QLatin1String("numeric") || classe == QLatin1String("integer")) << sortie.at(i + 1).toStdString();
    }
    EXPECT_EQ(sortie.at(colonnes.size() + 1), QStringLiteral("Nom=character"));
    EXPECT_EQ(sortie.at(colonnes.size() + 2), QStringLiteral("R-tendance=character"));
}

// The workbook holds the same columns, the numbers as number cells and the names as text.
TEST(batch, xlsx_en_colonnes_de_nombres)
{
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    options_batch o;
    o.entree = ecrit(d, QStringLiteral("releve.csv"), k_releve);
    o.sortie = d.filePath(QStringLiteral("sortie.xlsx"));
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    const QString csv = d.filePath(QStringLiteral("sortie.csv"));
    // The second run, on the same input, gives a CSV whose first line serves as the reference for
    // the workbook's headings and for the position of each column.
    o.sortie = csv;
    o.format = options_batch::format_texte::csv;
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList entete = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(','));

    QString erreur;
    feuille_classeur lu;
    ASSERT_TRUE(lit_classeur(d.filePath(QStringLiteral("sortie.xlsx")), 1, lu, erreur)) << erreur.toStdString();
    ASSERT_EQ(lu.nb_lignes(), 4);
    ASSERT_EQ(lu.lignes.at(0), entete);
    // The sheet is also opened as raw XML, because lit_classeur hands every cell back as text and
    // cannot show whether it was stored as a number or as a string.
    archive_classeur a;
    QByteArray feuille;
    ASSERT_TRUE(a.ouvre(d.filePath(QStringLiteral("sortie.xlsx")), erreur));
    ASSERT_TRUE(a.lit(QStringLiteral("xl/worksheets/sheet1.xml"), feuille, erreur)) << erreur.toStdString();
    // The cell element of a reference, up to its end.
    const auto element = [&feuille](int ligne, qsizetype colonne) {
        // The closing quote is part of the searched text, so that A1 does not match A10. Positions
        // in the header count from 0 and reference_cellule from 1, hence the + 1. A cell that was
        // not written gives an empty array.
        const QByteArray debut = "<c r=\"" + reference_cellule(ligne, static_cast<int>(colonne) + 1).toLatin1() + '"';
        const qsizetype i = feuille.indexOf(debut);
        return i < 0 ? QByteArray() : feuille.mid(i, feuille.indexOf("</c>", i) - i);
    };
    for (const char* c : k_colonnes_nombres) {
        const qsizetype j = entete.indexOf(QString::fromUtf8(c));
        ASSERT_GE(j, 0) << c;
        for (int ligne = 2; ligne <= 4; ++ligne) {
            const QByteArray e = element(ligne, j);
            if (e.isEmpty())
                continue;  // no value (no temperature on P-02)
            // In a sheet's XML a cell without a t attribute is a number; strings carry one that
            // says how they are stored.
            EXPECT_FALSE(e.contains(" t=\"")) << c << " " << e.toStdString();
        }
    }
    const qsizetype ca = entete.indexOf(QStringLiteral("Ca"));
    EXPECT_DOUBLE_EQ(valeur_nombre(lu.cellule(2, static_cast<int>(ca) + 1)), 55.2L);
    // A name made of digits and one made like a formula stay text.
    const qsizetype nom = entete.indexOf(QStringLiteral("Nom"));
    // Row 4 of the sheet is the third analysis, "007". Stored as a number it would come back as 7,
    // so both the type and the text are checked.
    EXPECT_TRUE(element(4, nom).contains(" t=\""));
    EXPECT_EQ(lu.cellule(4, static_cast<int>(nom) + 1), QStringLiteral("007"));
    // The label of that same row is "=1+1". An <f> element would mean that it had been written as
    // a formula.
    EXPECT_FALSE(feuille.contains("<f>"));
}

// Names a spreadsheet would take for formulas are written as text: a leading quote in the
// CSV, string cells in the workbook; numbers stay numbers.
TEST(batch, noms_en_formule_ecrits_en_texte)
{
    const rep_programme_temporaire rep;
    QTemporaryDir d;
    grille_texte t;
    // The table is filled by hand and not through an import, so the names reach the writers
    // exactly as listed.
    init_tableau_standard(t, {});
    const QStringList noms = {QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), QStringLiteral("+1+2"),
                              QStringLiteral("@SUM(A1)"), QStringLiteral("-3"), QStringLiteral("-x"),
                              QStringLiteral("-1.5"), QStringLiteral("a=b")};
    // The row count includes the header: seven names need eight rows, while nb_analyses stays at
    // seven.
    t.fixe_RowCount(static_cast<int>(noms.size()) + 1);
    t.nb_analyses = static_cast<int>(noms.size());
    const int nom = cherche_colonne(t, QStringLiteral("Nom"));
    for (int r = 1; r <= t.nb_analyses; ++r)
        t.fixe_cellule(nom, r, noms.at(r - 1));

    const QStringList csv = lignes_csv(t);
    // A name starting with =, + or @ gets the leading quote, and so does "-x", but "-3" and "-1.5"
    // are real numbers and stay bare. "a=b" is left alone because its sign is not in first place.
    // The first name is also enclosed in double quotes, with its inner ones doubled, as its comma
    // requires.
    const QStringList attendus = {QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""), QStringLiteral("'+1+2"),
                                  QStringLiteral("'@SUM(A1)"), QStringLiteral("-3"), QStringLiteral("'-x"),
                                  QStringLiteral("-1.5"), QStringLiteral("a=b")};
    // The first name contains a comma, so a plain split cuts it in two. The fields from Nom
    // onwards are joined again and the text is cut at the first ",,", which is where the empty
    // columns after the name begin.
    for (int r = 1; r <= t.nb_analyses; ++r)
        EXPECT_EQ(csv.at(r).split(QLatin1Char(',')).mid(nom).join(QLatin1Char(',')).section(QStringLiteral(",,"), 0, 0),
                  attendus.at(r - 1));
    // The TSV keeps the cells as the table holds them, so that the program reads them back.
    EXPECT_EQ(lignes_tsv(t).at(1).split(QLatin1Char('\t')).at(nom), noms.at(0));

    const QString classeur = d.filePath(QStringLiteral("noms.xlsx"));
    QString erreur;
    ASSERT_TRUE(ecrit_tableau_xlsx(t, classeur, erreur)) << erreur.toStdString();
    archive_classeur a;
    QByteArray feuille;
    ASSERT_TRUE(a.ouvre(classeur, erreur));
    ASSERT_TRUE(a.lit(QStringLiteral("xl/worksheets/sheet1.xml"), feuille, erreur)) << erreur.toStdString();
    // Both spellings are looked for, the bare element and the one with attributes.
    EXPECT_FALSE(feuille.contains("<f>"));
    EXPECT_FALSE(feuille.contains("<f "));
    feuille_classeur f;
    ASSERT_TRUE(lit_classeur(classeur, 1, f, erreur)) << erreur.toStdString();
    // Table row r is sheet row r + 1, because the sheet counts its header as row 1; the column
    // moves by one for the same reason. The names come back without the leading quote that the CSV
    // adds.
    for (int r = 1; r <= t.nb_analyses; ++r)
        EXPECT_EQ(f.cellule(r + 1, nom + 1), noms.at(r - 1));
    // "-3" is a number cell, "-x" a string one.
    EXPECT_TRUE(feuille.contains("<v>-3</v>"));
    EXPECT_TRUE(feuille.contains(">-x<"));
}

// Every bad input exits 1 with one line saying why, whatever the process.
TEST(batch, mauvaises_entrees_une_ligne)
{
    const QString programme = QStringLiteral(VADROLINES_PROGRAMME);
    QTemporaryDir d;
    // Each of the 10501 rows is readable taken alone, so only their number can get the file
    // refused.
    QByteArray trop = "Code,Ca,Mg\n";
    for (int i = 0; i < 10501; ++i)
        trop += "P" + QByteArray::number(i) + ",1,2\n";
    // After the header without rows come a table with no number in it, too many rows, a header in
    // semicolons over a row in tabs, and UTF-16 text without a BOM. That one gives its length
    // explicitly because the zero bytes would end the string at once, with - 1 for the closing
    // zero. The last row is three bytes longer than k_max_ligne_import, through "P1" and its tab.
    const std::pair<const char*, QByteArray> cas[] = {
        {"entete.csv", "ID,pH,Ca,Mg\n"},
        {"sans_nombre.tsv", "Nom\tCa\nP1\tn.d.\n"},
        {"trop.csv", trop},
        {"melange.txt", "Nom;Ca;Mg\nP1\t1\t2\n"},
        {"utf16.txt", QByteArray("N\0o\0m\0\t\0C\0a\0\n\0", sizeof("N\0o\0m\0\t\0C\0a\0\n\0") - 1)},
        {"longue.txt", "Nom\tCa\nP1\t" + QByteArray(k_max_ligne_import, '1') + "\n"},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    for (const auto& [nom, octets] : cas) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(programme, {QStringLiteral("--batch"), ecrit(d, QString::fromUtf8(nom), octets)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), int(batch_entree_refusee)) << nom;
        const QString erreur = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        EXPECT_EQ(erreur.count('\n'), 0) << nom << erreur.toStdString();
        EXPECT_TRUE(erreur.startsWith(QStringLiteral("vadrolines --batch: "))) << nom;
        // Without --out the table goes to standard output, so an empty one shows that the refusal
        // came before any row was written.
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << nom;
    }
}

// A pH outside 0..14 is calculated as an empty one, a temperature outside -10..350 °C at the
// default temperature; each row gets its notice.
TEST(batch, valeurs_hors_nature)
{
    const rep_programme_temporaire rep;
    document doc;
    QTemporaryDir d;
    options_batch o;
    // The first row, with neither pH nor temperature, is the reference. Each of the others repeats
    // its ions and changes one thing: pH 99, 1000000 degrees, -50 degrees.
    o.entree = ecrit(d, QStringLiteral("nature.tsv"),
                     "Nom\tCa\tMg\tNa\tCl\tSO4\tHCO3\tpH\tT\xC2\xB0" "C\n"
                     "vide\t80\t12\t15\t25\t40\t250\t\t\n"
                     "ph99\t80\t12\t15\t25\t40\t250\t99\t\n"
                     "chaud\t80\t12\t15\t25\t40\t250\t\t1000000\n"
                     "froid\t80\t12\t15\t25\t40\t250\t\t-50\n");
    o.sortie = d.filePath(QStringLiteral("r.tsv"));
    // The batch runs inside the test process, so its notices go to the test's own standard error.
    // The capture has to start before the run and ends when the text is fetched.
    testing::internal::CaptureStderr();
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    const QString avis = QString::fromLocal8Bit(testing::internal::GetCapturedStderr().c_str());
    QFile f(o.sortie);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList l = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 5);
    // If the bad value is really set aside, rows 2 to 4 give the same text as row 1 in every
    // calculated column listed here.
    for (const char* colonne : {"TDS", "Balance", "IsCalcite", "pCO2 éq.[atm]", "cCALC"})
        for (int r = 2; r <= 4; ++r)
            EXPECT_EQ(champ(l, r, colonne), champ(l, 1, colonne)) << colonne << " row " << r;
    // The notices count analyses from 1 without the header, so n° 2 is the row ph99.
    EXPECT_TRUE(avis.contains(QStringLiteral("la ligne n° 2 contient un pH erroné de 99"))) << avis.toStdString();
    EXPECT_TRUE(avis.contains(QStringLiteral("la ligne n° 3 contient une température erronée de 1000000")));
    EXPECT_TRUE(avis.contains(QStringLiteral("la ligne n° 4 contient une température erronée de -50")));
}

// Every output type on every kind of target: a special file is written in place and stays
// what it is, a read-only file is refused with exit 3 and kept whole, a link keeps pointing
// at its file, and a missing folder is named in one line on standard error.
TEST(batch, sorties_selon_la_cible)
{
    const QString programme = QStringLiteral(VADROLINES_PROGRAMME);
    QTemporaryDir d;
    const QString entree = ecrit(d, QStringLiteral("analyses.csv"), k_analyses);
    // stat follows links, so a link to /dev/null reports the device behind it. A missing file
    // gives 0, which matches none of the types tested below.
    const auto mode_de = [](const QString& c) {
        struct stat st {};
        return ::stat(QFile::encodeName(c).constData(), &st) == 0 ? st.st_mode : mode_t(0);
    };
    const auto lu = [](const QString& c) {
        QFile f(c);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    enum class cible { lecture_seule, dev_null, fifo, lien, dossier_absent };
    const QStringList extensions = {"tsv", "csv", "dia", "xlsx", "png"};
    for (const QString& ext : extensions) {
        for (const cible c : {cible::lecture_seule, cible::dev_null, cible::fifo, cible::lien, cible::dossier_absent}) {
            // All the combinations share one folder, so the target's number and the extension make
            // each name unique: sortie2.csv is the CSV sent to a FIFO. The "sortie" prefix is also
            // what the last check of the test relies on.
            const QString nom = QStringLiteral("sortie%1.%2").arg(int(c)).arg(ext);
            SCOPED_TRACE((nom).toStdString());
            QString chemin = d.filePath(nom);
            switch (c) {
            case cible::lecture_seule:
                ecrit(d, nom, "ancien");
                ::chmod(QFile::encodeName(chemin).constData(), 0444);
                break;
            case cible::dev_null:
                // A picture's type follows its name: a link named for it leads to the device.
                if (ext == QStringLiteral("png"))
                    QFile::link(QStringLiteral("/dev/null"), chemin);
                else
                    chemin = QStringLiteral("/dev/null");
                break;
            case cible::fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0); break;
            case cible::lien:
                // The link's target is a relative name, resolved from the folder that holds the
                // link. The old content is six bytes, which matters for the size check at the end.
                ecrit(d, QStringLiteral("vrai_") + nom, "ancien");
                QFile::link(QStringLiteral("vrai_") + nom, chemin);
                break;
            case cible::dossier_absent: chemin = d.filePath(QStringLiteral("absent/") + nom); break;
            }
            // The FIFO's reader is this test itself, between waits on the batch (no thread: a
            // thread started after the fork of a child is not what every runtime allows).
            QByteArray par_la_fifo;
            // Opened before the program starts, so that its writer finds a reader already there.
            // O_NONBLOCK lets this open return at once although nobody is writing yet.
            const int fifo = c == cible::fifo ? ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK) : -1;
            const auto vide_la_fifo = [&] {
                char tampon[65536];
                // read gives 0 when no writer holds the FIFO and -1 when it is empty but still
                // open; either ends the loop, and the next call picks up what has arrived since.
                // For the other targets fifo is -1 and nothing is read.
                for (ssize_t n; fifo >= 0 && (n = ::read(fifo, tampon, sizeof tampon)) > 0;)
                    par_la_fifo.append(tampon, n);
            };
            QStringList arguments = {QStringLiteral("--batch"), entree};
            // Pictures go through --picture, with the diagram's name before the path, and the
            // other types through --out.
            arguments << (ext == QStringLiteral("png") ? QStringList{"--picture", "piper=" + chemin}
                                                        : QStringList{"--out", chemin});
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            p.setProcessEnvironment(env);
            p.start(programme, arguments);
            QElapsedTimer duree;
            duree.start();
            // The wait is cut into slices of 10 ms with a read between them. A FIFO holds a
            // limited amount, so a larger output would block the program on its write, and waiting
            // for its end without reading would never succeed.
            while (!p.waitForFinished(10) && duree.elapsed() < 30000)
                vide_la_fifo();
            // The state is asked for because the loop ends in the same way for a finished process
            // and for one that ran out of its 30 seconds.
            ASSERT_EQ(p.state(), QProcess::NotRunning);
            // Collects what was written between the last read and the end of the process. It has
            // to come before the close, which would drop those bytes.
            vide_la_fifo();
            if (fifo >= 0)
                ::close(fifo);
            const QString erreurs = QString::fromUtf8(p.readAllStandardError()).trimmed();
            // These two targets must fail with the writing code and a one-line reason; the three
            // others must succeed.
            const bool refuse = c == cible::lecture_seule || c == cible::dossier_absent;
            EXPECT_EQ(p.exitCode(), refuse ? batch_ecriture_impossible : batch_reussi) << erreurs.toStdString();
            if (refuse) {
                EXPECT_EQ(erreurs.count('\n'), 0) << erreurs.toStdString();
                EXPECT_TRUE(erreurs.contains(c == cible::lecture_seule ? QStringLiteral("lecture seule")
                                                                        : QStringLiteral("n'existe pas")))
                    << erreurs.toStdString();
            }
            switch (c) {
            case cible::lecture_seule:
                EXPECT_EQ(lu(chemin), QByteArray("ancien"));
                // The mask drops the file type and keeps the permission bits, so a file replaced
                // by a new one with the usual rights would show here.
                EXPECT_EQ(mode_de(chemin) & 07777, 0444u);
                break;
            case cible::dev_null:
                EXPECT_TRUE(S_ISCHR(mode_de(chemin)));
                // The device is checked under its own name as well: writing a temporary file and
                // renaming it over the target would have put a regular file there.
                EXPECT_TRUE(S_ISCHR(mode_de(QStringLiteral("/dev/null"))));
                break;
            case cible::fifo:
                EXPECT_TRUE(S_ISFIFO(mode_de(chemin)));
                EXPECT_GT(par_la_fifo.size(), 20);
                if (ext == QStringLiteral("xlsx")) {
                    // A workbook is a ZIP archive and those begin with "PK". Finding it first
                    // shows that the stream came through the FIFO from its start.
                    EXPECT_TRUE(par_la_fifo.startsWith("PK"));
                }
                break;
            case cible::lien:
                EXPECT_TRUE(QFileInfo(chemin).isSymLink());
                // More than 20 bytes cannot be the old "ancien", so the output did go through the
                // link into the file behind it.
                EXPECT_GT(lu(d.filePath(QStringLiteral("vrai_") + nom)).size(), 20);
                break;
            case cible::dossier_absent: break;
            }
        }
    }
    // Nothing but what the cases made: no temporary anywhere in the folder.
    for (const QString& e : QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_TRUE(e.startsWith("sortie") || e.startsWith("vrai_") || e == "analyses.csv" || e == "home")
            << e.toStdString();
}

// An option the program does not know ends with the usage and exit 2, with no window; an
// argument that begins with "--" but, joined with the others, names a file is that file.
TEST(batch, option_inconnue_hors_batch)
{
    QTemporaryDir d;
    const sortie_programme p = lance_programme(d, {QStringLiteral("--bogus")});
    EXPECT_EQ(p.code, batch_usage) << p.erreur.toStdString();
    EXPECT_TRUE(p.erreur.contains(QStringLiteral("unknown option --bogus")));
    EXPECT_TRUE(p.erreur.contains(QStringLiteral("Usage: vadrolines --batch INPUT")));
    EXPECT_TRUE(p.sortie.isEmpty());

    ecrit(d, QStringLiteral("--notes du puits.dia"), "");
    ecrit(d, QStringLiteral("--seul.dia"), "");
    const QString chemin = d.filePath(QStringLiteral("--notes du puits.dia"));
    // Only the path up to its first blank. Followed by "du" and "puits.dia" in the cases below, it
    // gives the full name again once the arguments are joined.
    const QByteArray debut = QFile::encodeName(chemin.section(QLatin1Char(' '), 0, 0));
    const QByteArray seul = QFile::encodeName(d.filePath(QStringLiteral("--seul.dia")));
    struct cas {
        std::vector<QByteArray> arguments;
        bool refuse;
    };
    const cas cas_essai[] = {
        {{"--bogus"}, true},
        {{"fichier.dia", "--x"}, true},
        {{debut, "du", "puits.dia"}, false},   // the window's path: arguments joined by blanks
        {{seul}, false},
        {{"--style=fusion"}, false},            // Qt's own options
        {{"--platform", "offscreen"}, false},
        {{"sans_tirets.dia"}, false},           // a missing file is the window's own message
    };
    for (const cas& c : cas_essai) {
        // argv[0] is the program's name, as main receives it. The pointers are gathered once the
        // vector is complete, because they point into its byte arrays, which must neither move nor
        // be freed before the call.
        std::vector<QByteArray> tous = {"vadrolines"};
        tous.insert(tous.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (QByteArray& a : tous)
            argv.push_back(a.data());
        EXPECT_EQ(refuse_options_inconnues(static_cast<int>(argv.size()), argv.data()), c.refuse) << c.arguments.front().toStdString();
    }
}

// A thermodynamic database cut short in the program folder is said on standard error, with the
// constants it lacked; the run goes on with the constants as read. The whole one says nothing.
TEST(batch, base_thermodynamique_tronquee_signalee)
{
    QTemporaryDir d;
    const QString home = d.filePath(QStringLiteral("home"));
    // The folder has to exist before the program's first start here, since the test puts its own
    // copy of the database in it.
    ASSERT_TRUE(QDir().mkpath(home));
    QFile base(QStringLiteral(VADROLINES_DONNEES_SOURCE "/wateq4f.dat"));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    const QByteArray entiere = base.readAll();
    const QString copie = home + QStringLiteral("/wateq4f.dat");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), home);
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    const QStringList arguments{QStringLiteral("--batch"), QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia"),
                                QStringLiteral("--out"), d.filePath(QStringLiteral("sortie.tsv"))};

    // Keeps what precedes the PHASES section, which leaves out the calcite constant looked for
    // below. The newline in the searched text makes it match at the start of a line only.
    ASSERT_TRUE(ecrire_octets(copie, entiere.left(entiere.indexOf("\nPHASES"))));
    p.start(QStringLiteral(VADROLINES_PROGRAMME), arguments);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString erreurs = QString::fromUtf8(p.readAllStandardError());
    // The message has to name the file that was read, the copy in the home folder, so that the
    // user knows which one to replace.
    EXPECT_TRUE(erreurs.contains(copie)) << erreurs.toStdString();
    EXPECT_TRUE(erreurs.contains(QLatin1String("Calcite (Kc)"))) << erreurs.toStdString();

    // The whole file goes to the same path, with the same arguments and environment, so the
    // content of the database is the only difference between the two runs.
    ASSERT_TRUE(ecrire_octets(copie, entiere));
    p.start(QStringLiteral(VADROLINES_PROGRAMME), arguments);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    // Only the notice about the database is ruled out; other lines on standard error would not
    // fail the test.
    EXPECT_FALSE(QString::fromUtf8(p.readAllStandardError()).contains(QLatin1String("Base thermodynamique")));
}
