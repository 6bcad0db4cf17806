/*
 * Runs the batch command as a separate process with a fake PHREEQC placed in a private program
 * folder, then checks the table of indices, the choice of rows and the failures. The fake leaves
 * the input it received in that folder, so the tests can compare the number of solutions sent with
 * the number of rows returned. The marked rows are prepared in the test process, through the main
 * table, and reach the program only by way of a saved file. Option parsing is checked apart,
 * without starting a process.
 */
#include "base/fichier_texte.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "io/document_dia.h"
#include "table/colonnes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The code stays at -1 when the program does not finish in time, which matches none of the
// expected exit codes.
struct resultat {
    int code = -1;
    QStringList sortie;
    QString erreurs;
};

// Runs the batch command in its own program folder, the stand-in there as "phreeqc" unless
// `sans_programme`; PATH then holds an empty folder only, so no other PHREEQC is found.
resultat lance(const QTemporaryDir& d, const QStringList& arguments, bool sans_programme = false)
{
    const QString home = d.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    // QFile::copy does not overwrite, so the copy of an earlier call must go first. The removal
    // also makes `sans_programme` work when a test calls this twice with the same folder.
    QFile::remove(home + QStringLiteral("/phreeqc"));
    if (!sans_programme)
        QFile::copy(QStringLiteral(VADROLINES_PHREEQC_FACTICE), home + QStringLiteral("/phreeqc"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), home);
    env.insert(QStringLiteral("PATH"), d.filePath(QStringLiteral("chemin_vide")));
    // A mode set in the environment of the person running the tests would otherwise be passed on
    // to the fake program.
    env.remove(QStringLiteral("VADROLINES_FACTICE_MODE"));
    env.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VADROLINES_PROGRAMME), QStringList{QStringLiteral("--batch")} + arguments);
    resultat r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    // Dropping empty parts removes the piece after the last newline, so the size of this list is
    // the number of lines printed.
    r.sortie = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.erreurs = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(batch_phreeqc, options)
{
    options_batch o;
    QString erreur;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--phreeqc", "--database", "2"}, o, erreur));
    EXPECT_TRUE(o.phreeqc);
    EXPECT_EQ(o.base_phreeqc, 2);
    // One number above the range, one below it, and a name where a number is expected.
    for (const char* mauvaise : {"4", "-1", "llnl"}) {
        options_batch x;
        EXPECT_FALSE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--database", mauvaise}, x, erreur));
    }
    EXPECT_TRUE(aide_batch().contains(QLatin1String("--phreeqc")));
}

TEST(batch_phreeqc, toutes_les_analyses_sans_marque_puis_les_marquees)
{
    QTemporaryDir d;
    const QString exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");
    resultat r = lance(d, {exemple, QStringLiteral("--phreeqc")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const QStringList entree = lire_lignes(d.filePath(QStringLiteral("home/factice_entree.pqi")));
    // Counts the lines that hold "SOLUTION " in the input received, one per analysis sent.
    const int blocs = static_cast<int>(entree.filter(QStringLiteral("SOLUTION ")).size());
    EXPECT_GT(blocs, 40);
    // The extra line is the heading.
    ASSERT_EQ(r.sortie.size(), blocs + 1);
    EXPECT_TRUE(r.sortie.at(0).startsWith(QStringLiteral("nom\tAnhydrite\tAragonite\tCalcite\t")));
    // The name comes out without its hyphen. In the next check, field 3 is the fourth column,
    // Calcite, as the heading above shows: 7.10 - 7 gives 0.10.
    EXPECT_EQ(r.sortie.at(1).section('\t', 0, 0), QStringLiteral("KAR01"));
    // KAR-01 has pH 7.10: the stand-in's Calcite index is pH - 7.
    EXPECT_EQ(r.sortie.at(1).section('\t', 3, 3), QStringLiteral("0.10"));

    // Marked rows only, in table order, into a file.
    const rep_programme_temporaire dossier;
    ASSERT_TRUE(ouvre_fichier_dia(exemple, true));
    // A reference to the table that the file was just loaded into and that is saved below, so the
    // marks must be set between the two calls.
    grille_texte& t = tableau_principal();
    const int phreeq = cherche_colonne(t, QStringLiteral("Phreeq"));
    // Row 7 is marked before row 3, so finding KAR03 ahead of KAR07 shows that the output follows
    // the table and not the order of marking.
    t.fixe_cellule(phreeq, 7, QStringLiteral("oui"));
    t.fixe_cellule(phreeq, 3, QStringLiteral("oui"));
    const QString marque = d.filePath(QStringLiteral("marque.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(marque));
    const QString sortie = d.filePath(QStringLiteral("indices.tsv"));
    r = lance(d, {marque, QStringLiteral("--phreeqc"), QStringLiteral("--out"), sortie});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const QStringList lignes = lire_lignes(sortie);
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes.at(1).section('\t', 0, 0), QStringLiteral("KAR03"));
    EXPECT_EQ(lignes.at(2).section('\t', 0, 0), QStringLiteral("KAR07"));
}

TEST(batch_phreeqc, programme_ou_base_absents)
{
    QTemporaryDir d;
    const QString exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");
    resultat r = lance(d, {exemple, QStringLiteral("--phreeqc")}, true);
    EXPECT_EQ(r.code, batch_phreeqc_echec);
    EXPECT_TRUE(r.sortie.isEmpty());
    EXPECT_TRUE(r.erreurs.contains(QLatin1String("PHREEQC not found"))) << r.erreurs.toStdString();

    // The fake program is back for this run, so the failure now comes from the database. Both
    // failures share one exit code; only the message tells them apart.
    r = lance(d, {exemple, QStringLiteral("--phreeqc"), QStringLiteral("--database"), QStringLiteral("1")});
    EXPECT_EQ(r.code, batch_phreeqc_echec);
    EXPECT_TRUE(r.erreurs.contains(QLatin1String("phreeqc.dat: no such database"))) << r.erreurs.toStdString();
}
