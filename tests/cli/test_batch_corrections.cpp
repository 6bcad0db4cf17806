// The options of the pass, the extraction by group and the outputs the batch command refuses.
#include "cli/batch.h"
#include "cli/reglages_batch.h"

#include <QFileInfo>
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include <QProcess>
#include <QTemporaryDir>
#include "commun/programme_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The macro is a string literal, so the preprocessor output joins it with the file name into one
// literal before QStringLiteral takes it.
QString exemple() { return QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia"); }

struct execution {
    int code = -1;
    QString sortie, erreurs;
};

// Runs the real program and waits for its result. The input always follows --batch directly and
// the caller's arguments come after it, so a test passes options only and names another input
// through the last parameter.
execution lance(const QTemporaryDir& d, const QStringList& arguments, const QString& entree = exemple())
{
    const sortie_programme s = lance_programme(d, QStringList{QStringLiteral("--batch"), entree} + arguments);
    return {s.code, s.sortie, s.erreur};
}

// Cells under one header of a tab-separated table, top to bottom, without the header itself. An
// unknown header gives an empty list, and a row too short to reach the column gives an empty
// string, so a test that loops over the result should check its size when the column has to be
// there. The text must hold at least one non-empty line, because the first one is read without a
// check.
QStringList colonne(const QString& tsv, const QString& entete)
{
    const QStringList lignes = tsv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const qsizetype c = lignes.at(0).split(QLatin1Char('\t')).indexOf(entete);
    QStringList v;
    for (qsizetype i = 1; i < lignes.size() && c >= 0; ++i)
        v << lignes.at(i).split(QLatin1Char('\t')).value(c);
    return v;
}
} // namespace

TEST(batch_corrections, valeurs_des_options)
{
    struct cas {
        const char* option;
        bool accepte;
    };
    // Most accepted values have a refused neighbour that marks the limit: calcul_HCO3 takes 4 but
    // not 5, groupes_precipitation takes 3 but not 4, and the seed takes 7 but not -1. The decimal
    // comma of "0,8" is valid here too.
    const cas table[] = {
        {"coef_085_TDS_EC=0,8", true},   {"coef_085_TDS_EC=beaucoup", false},
        {"graine_precipitation=7", true}, {"graine_precipitation=-1", false},
        {"calcul_HCO3=4", true},          {"calcul_HCO3=5", false},
        {"calcul_Al=1", true},            {"groupes_precipitation=3", true},
        {"groupes_precipitation=4", false}, {"facteur.Na=2", true},
        {"facteur.Na=deux", false},       {"TDS_sans_SiO2=oui", true},
        {"floutage_gaussien=-3", false},
    };
    for (const cas& c : table) {
        options_batch o;
        QString erreur;
        // The value is judged by the parser itself, so a wrong one is refused before any run
        // starts.
        EXPECT_EQ(lit_options_batch({"vadrolines", "--batch", "a.dia", "--option", c.option}, o, erreur), c.accepte)
            << c.option;
    }
    options_batch o;
    QString erreur;
    // The option is given three times on one command line: the settings add up in o.reglages
    // instead of the last one replacing the others.
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--option", "facteur.Na=2", "--option",
                                   "calcul_precipitation=oui", "--option", "limite_correction_TDS=25"},
                                  o, erreur));
    options_calcul oc;
    ASSERT_TRUE(options_corrections_depuis(o.reglages, oc, erreur));
    // No option switches the correction factors on by name; giving facteur.Na is enough to set
    // facteurs_correctifs.
    EXPECT_TRUE(oc.facteurs_correctifs && oc.precipitation);
    ASSERT_EQ(oc.facteurs.size(), 1u);
    EXPECT_EQ(oc.facteurs[0].first, QStringLiteral("Na"));
    // The limit is kept as the text that was typed, not as a number.
    EXPECT_EQ(oc.bca.texte_limite, QStringLiteral("25"));
}

// "Réaffecter" writes the classes into "Groupe" and says how many changed; the same seed
// gives the same table twice.
TEST(batch_corrections, precipitation_reproductible)
{
    QTemporaryDir d;
    const QStringList options = {"--option", "calcul_precipitation=oui", "--option", "reaffecter_groupes=oui",
                                 "--option", "groupes_precipitation=3", "--option", "graine_precipitation=11"};
    // Two separate processes with the same seed, 11: nothing can carry over from one to the other
    // in memory, so equal tables come from the seed and the input alone.
    const execution a = lance(d, options), b = lance(d, options);
    ASSERT_EQ(a.code, 0) << a.erreurs.toStdString();
    EXPECT_EQ(a.sortie, b.sortie);
    EXPECT_TRUE(a.erreurs.contains(QStringLiteral("groups rewritten"))) << a.erreurs.toStdString();
    // toInt gives 0 for a text that is not a number, so the lower bound also refuses an empty or
    // unconverted group name.
    for (const QString& g : colonne(a.sortie, QStringLiteral("Groupe")))
        EXPECT_TRUE(g.toInt() >= 1 && g.toInt() <= 10) << g.toStdString();
    // Joining the cells asks for one filled value anywhere in the column; the run without options
    // must leave the whole column blank.
    EXPECT_FALSE(colonne(a.sortie, QStringLiteral("BCa_tds")).join(QString()).trimmed().isEmpty());
    const execution sans = lance(d, {});
    EXPECT_TRUE(colonne(sans.sortie, QStringLiteral("BCa_tds")).join(QString()).trimmed().isEmpty());
}

TEST(batch_corrections, extraction_par_groupe)
{
    QTemporaryDir d;
    const QString fichier = d.filePath(QStringLiteral("extrait.tsv"));
    // The extraction and the table go to two different files of the same run. The columns are
    // asked for as 18O then TDS, yet the header checked below has TDS first: the layout does not
    // follow the order of the request.
    execution e = lance(d, {"--extract", fichier, "--option", "extraction.colonnes=18O,TDS", "--option",
                            "extraction.statistique=minmax", "--out", d.filePath(QStringLiteral("t.tsv"))});
    ASSERT_EQ(e.code, 0) << e.erreurs.toStdString();
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A title, a header and at least one group line; without the last, the loop below would check
    // nothing.
    ASSERT_GE(lignes.size(), 3);
    EXPECT_TRUE(lignes.at(0).startsWith(QStringLiteral("   MIN-MAX type par Groupe")));
    EXPECT_TRUE(lignes.at(1).endsWith(QStringLiteral("\tTDS\t\t\t18O")));
    // δ18O is negative in every group: so is its maximum.
    for (qsizetype i = 2; i < lignes.size(); ++i)
        EXPECT_TRUE(lignes.at(i).split(QLatin1Char('\t')).value(8).trimmed().startsWith(QLatin1Char('-')))
            << lignes.at(i).toStdString();

    // The singular extraction.colonne with extraction.champ is another way to ask for an
    // extraction, and it may write over the file of the previous run.
    e = lance(d, {"--extract", fichier, "--option", "extraction.colonne=Ca", "--option", "extraction.champ=2"});
    ASSERT_EQ(e.code, 0) << e.erreurs.toStdString();
    e = lance(d, {"--extract", fichier, "--option", "extraction.colonnes=absente"});
    EXPECT_EQ(e.code, 2);
    EXPECT_TRUE(e.erreurs.contains(QStringLiteral("absente")));
}

// "HCO3 tel que Bal=0%": the second pass takes the new HCO3 into the balance.
TEST(batch_corrections, hco3_tel_que_balance_nulle)
{
    QTemporaryDir d;
    const execution e = lance(d, {"--option", "calcul_HCO3=4"});
    ASSERT_EQ(e.code, 0) << e.erreurs.toStdString();
    const QStringList balances = colonne(e.sortie, QStringLiteral("Balance"));
    // Guards against a missing "Balance" column, for which colonne returns an empty list.
    ASSERT_GT(balances.size(), 40);
    int fermees = 0;
    // Blank balances are skipped, since an analysis may have none; fermees counts the others so
    // that a table of blanks cannot pass. A balance of -0.4 counts as 0.4 and is accepted, one of
    // -1.2 is not.
    for (const QString& b : balances)
        if (!b.trimmed().isEmpty()) {
            ++fermees;
            EXPECT_LT(std::abs(static_cast<double>(valeur_nombre(b))), 1.0) << b.toStdString();
        }
    EXPECT_GT(fermees, 40);
}

// A factor for a column the input lacks, an extraction with nothing to lay out, and a
// workbook the batch cannot write: each refused with its reason, no file left behind.
TEST(batch_corrections, refus_sans_fichier_vide)
{
    QTemporaryDir d;
    const QString texte = d.filePath(QStringLiteral("t.txt"));
    // Two groups of one analysis each: enough for a valid table, but too little for the extraction
    // asked of it further down.
    ASSERT_TRUE(ecrire_lignes(texte, {"Nom\tGroupe\tpH\tCa\tHCO3", "A\t1\t7.5\t80\t250", "B\t2\t7.2\t40\t120"}));
    execution e = lance(d, {"--option", "facteur.Zz=2", "--out", d.filePath(QStringLiteral("a.tsv"))});
    // The input here is the example, not the small table. A factor on an absent column counts as a
    // usage error, even though it shows only once the columns of the input are known.
    EXPECT_EQ(e.code, batch_usage);
    EXPECT_TRUE(e.erreurs.contains(QLatin1String("facteur.Zz: no column Zz"))) << e.erreurs.toStdString();
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("a.tsv"))));

    const QString extrait = d.filePath(QStringLiteral("extrait.txt"));
    e = lance(d, {"--extract", extrait, "--option", "extraction.colonne=Ca", "--out", d.filePath(QStringLiteral("b.tsv"))},
              texte);
    // The command line is valid this time and the data cannot satisfy it, hence the other status.
    EXPECT_EQ(e.code, batch_entree_refusee);
    EXPECT_TRUE(e.erreurs.contains(QLatin1String("no group of the table has one"))) << e.erreurs.toStdString();
    EXPECT_FALSE(QFileInfo::exists(extrait));

    // "x.XLS" shows that the extension is compared without regard to case.
    for (const char* nom : {"x.ods", "x.XLS", "x.xlsm"}) {
        const QString sortie = d.filePath(QString::fromLatin1(nom));
        e = lance(d, {"--out", sortie}, texte);
        EXPECT_EQ(e.code, batch_usage) << nom;
        EXPECT_TRUE(e.erreurs.contains(QLatin1String("it writes .xlsx workbooks"))) << e.erreurs.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sortie)) << nom;
    }
    // The extraction is a text report: a workbook's or a data file's name is refused.
    for (const char* nom : {"e.xlsx", "e.dia"}) {
        const QString sortie = d.filePath(QString::fromLatin1(nom));
        // The --out name is an acceptable one, so the refusal can only come from the name given to
        // --extract.
        e = lance(d, {"--extract", sortie, "--out", d.filePath(QStringLiteral("c.tsv"))}, texte);
        EXPECT_EQ(e.code, batch_usage) << nom;
        EXPECT_TRUE(e.erreurs.contains(QLatin1String("--extract writes a text table"))) << e.erreurs.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sortie)) << nom;
    }
}
