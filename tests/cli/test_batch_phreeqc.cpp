#include "base/fichier_texte.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "io/document_dia.h"
#include "base/nombre.h"
#include "table/colonnes.h"
#include "document/document.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The code stays at -1 when the process does not finish, which matches none of the statuses the
// tests expect.
struct resultat {
    int code = -1;
    QStringList sortie;
    QString erreurs;
};

// The batch command in its own program folder, the stand-in there as "phreeqc" unless
// `sans_programme`; PATH then holds an empty folder only, so no other PHREEQC is found.
// `mode`: the stand-in's VADROLINES_FACTICE_MODE; `attente_ms`: how long it waits.
void demarre(QProcess& p, const QTemporaryDir& d, const QStringList& arguments, bool sans_programme = false,
             const QString& mode = {}, int attente_ms = 0, const QString& programme_nomme = {})
{
    const QString home = d.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    // A copy already in place is left alone, so a second process started in the same folder does
    // not touch a program the first may be running. With sans_programme the copy left by an
    // earlier call is removed.
    if (sans_programme || !QFileInfo::exists(home + QStringLiteral("/phreeqc"))) {
        QFile::remove(home + QStringLiteral("/phreeqc"));
        if (!sans_programme)
            QFile::copy(QStringLiteral(VADROLINES_PHREEQC_FACTICE), home + QStringLiteral("/phreeqc"));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), home);
    env.insert(QStringLiteral("PATH"), d.filePath(QStringLiteral("chemin_vide")));
    env.remove(QStringLiteral("VADROLINES_FACTICE_MODE"));
    // The stand-in only: a real PHREEQC named for the opt-in test is not looked at.
    env.remove(QStringLiteral("VADROLINES_PHREEQC"));
    // Has to come after the removal above: the only program path that gets through is the one the
    // test names.
    if (!programme_nomme.isEmpty())
        env.insert(QStringLiteral("VADROLINES_PHREEQC"), programme_nomme);
    if (!mode.isEmpty())
        env.insert(QStringLiteral("VADROLINES_FACTICE_MODE"), mode);
    env.insert(QStringLiteral("VADROLINES_FACTICE_ATTENTE"), QString::number(attente_ms));
    // The command has to work without a graphical display, as on a server.
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    // Returns at once, without waiting. The caller owns the QProcess and must keep it alive until
    // attend has read it.
    p.start(QStringLiteral(VADROLINES_PROGRAMME), QStringList{QStringLiteral("--batch")} + arguments);
}

resultat attend(QProcess& p)
{
    resultat r;
    // At most 60 seconds; on a timeout or a program that did not start, the result goes back with
    // its initial values. Both streams are read only once the process has ended, so they are
    // complete.
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.sortie = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.erreurs = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// One complete run. The process object is local, and its destructor kills a program that is still
// running after the timeout.
resultat lance(const QTemporaryDir& d, const QStringList& arguments, bool sans_programme = false,
               const QString& mode = {})
{
    QProcess p;
    demarre(p, d, arguments, sans_programme, mode);
    return attend(p);
}

// A text table of analyses: name and pH (the stand-in's Calcite index is pH - 7).
QString table_texte(const QTemporaryDir& d, const char* nom, const QStringList& lignes)
{
    const QString chemin = d.filePath(QString::fromUtf8(nom));
    // The header is fixed, so each line given must hold its four fields in this order: name, pH,
    // Ca, HCO3.
    ecrire_lignes(chemin, QStringList{QStringLiteral("Nom\tpH\tCa\tHCO3")} + lignes);
    return chemin;
}

} // namespace

TEST(batch_phreeqc, options)
{
    options_batch o;
    QString erreur;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--phreeqc", "--database", "2"}, o, erreur));
    EXPECT_TRUE(o.phreeqc);
    EXPECT_EQ(o.base_phreeqc, 2);
    // By name, ".dat" optional, in any case; a file by its path.
    const QString fixture = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");
    const struct {
        QString valeur;
        int item;
        // Either an item number with an empty path, or item 0 with the absolute path of a file.
        // The example document serves as that file because the parser asks for one that exists and
        // does not judge its content.
        QString fichier;
    } cas[] = {{QStringLiteral("LLNL"), 3, {}},
               {QStringLiteral("phreeqc.dat"), 1, {}},
               {fixture, 0, QFileInfo(fixture).absoluteFilePath()}};
    for (const auto& c : cas) {
        options_batch b;
        ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--database", c.valeur}, b, erreur))
            << erreur.toStdString();
        EXPECT_EQ(b.base_phreeqc, c.item) << c.valeur.toStdString();
        EXPECT_EQ(b.fichier_base_phreeqc, c.fichier) << c.valeur.toStdString();
    }
    // Just past the last number, below the first, a name that merely begins like a known one, and
    // a path to nothing.
    for (const char* mauvaise : {"4", "-1", "llnl-r2", "/nulle/part.dat"}) {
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
    const int blocs = static_cast<int>(entree.filter(QStringLiteral("SOLUTION ")).size());
    EXPECT_GT(blocs, 40);
    ASSERT_EQ(r.sortie.size(), blocs + 1);
    EXPECT_TRUE(r.sortie.at(0).startsWith(QStringLiteral("nom\tn\tAnhydrite\tAragonite\tCalcite\t")));
    EXPECT_EQ(r.sortie.at(1).section('\t', 0, 0), QStringLiteral("KAR01"));
    // KAR-01 has pH 7.10: the stand-in's Calcite index is pH - 7.
    EXPECT_EQ(r.sortie.at(1).section('\t', 4, 4), QStringLiteral("0.10"));

    // Marked rows only, in table order, into a file.
    const rep_programme_temporaire dossier;
    document doc;
    ASSERT_TRUE(ouvre_fichier_dia(doc, exemple, true));
    grille_texte& t = doc.table;
    const int phreeq = cherche_colonne(t, QStringLiteral("Phreeq"));
    // Row 7 is marked before row 3 so that an output in marking order would differ from one in
    // table order. The cell is addressed by column, then row.
    t.fixe_cellule(phreeq, 7, QStringLiteral("oui"));
    t.fixe_cellule(phreeq, 3, QStringLiteral("oui"));
    const QString marque = d.filePath(QStringLiteral("marque.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(doc, marque));
    const QString sortie = d.filePath(QStringLiteral("indices.tsv"));
    r = lance(d, {marque, QStringLiteral("--phreeqc"), QStringLiteral("--out"), sortie});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    const QStringList lignes = lire_lignes(sortie);
    // The header and the two marked rows: as soon as one row is marked, the unmarked ones are left
    // out.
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

    r = lance(d, {exemple, QStringLiteral("--phreeqc"), QStringLiteral("--database"), QStringLiteral("1")});
    EXPECT_EQ(r.code, batch_phreeqc_echec);
    EXPECT_TRUE(r.erreurs.contains(QLatin1String("phreeqc.dat: no such database"))) << r.erreurs.toStdString();
}

// Two batches at once in the same program folder: each gets the indices of its own analyses.
TEST(batch_phreeqc, deux_executions_simultanees)
{
    QTemporaryDir d;
    // Data files rather than text tables: their reading needs nothing in the program folder.
    const rep_programme_temporaire dossier;
    document doc;
    ASSERT_TRUE(ouvre_fichier_dia(doc, QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia"), true));
    grille_texte& t = doc.table;
    const int phreeq = cherche_colonne(t, QStringLiteral("Phreeq"));
    t.fixe_cellule(phreeq, 3, QStringLiteral("oui"));
    const QString a = d.filePath(QStringLiteral("a.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(doc, a));
    // The same document is saved twice, so the mark of the first file is cleared before the second
    // gets its own. The two sets, {3} and {5, 8}, have no row in common and differ in size, so
    // swapped results would show.
    t.fixe_cellule(phreeq, 3, QString());
    t.fixe_cellule(phreeq, 5, QStringLiteral("oui"));
    t.fixe_cellule(phreeq, 8, QStringLiteral("oui"));
    const QString b = d.filePath(QStringLiteral("b.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(doc, b));

    QProcess pa, pb;
    demarre(pa, d, {a, QStringLiteral("--phreeqc")}, false, {}, 1500);
    demarre(pb, d, {b, QStringLiteral("--phreeqc")}, false, {}, 1500);
    const resultat ra = attend(pa);
    const resultat rb = attend(pb);
    ASSERT_EQ(ra.code, 0) << ra.erreurs.toStdString();
    ASSERT_EQ(rb.code, 0) << rb.erreurs.toStdString();
    ASSERT_EQ(ra.sortie.size(), 2);
    EXPECT_EQ(ra.sortie.at(1).section('\t', 0, 0), QStringLiteral("KAR03"));
    ASSERT_EQ(rb.sortie.size(), 3);
    EXPECT_EQ(rb.sortie.at(1).section('\t', 0, 0), QStringLiteral("KAR05"));
    EXPECT_EQ(rb.sortie.at(2).section('\t', 0, 0), QStringLiteral("KAR08"));
    // Each index is the one of its own analysis: the stand-in's Calcite is pH - 7.
    const auto calcite = [&t](int ligne) {
        return format_nombre(QStringLiteral("0.00"), valeur_nombre(t.cellule(cherche_colonne(t, QStringLiteral("pH")), ligne)) - 7);
    };
    EXPECT_EQ(ra.sortie.at(1).section('\t', 4, 4), calcite(3));
    EXPECT_EQ(rb.sortie.at(1).section('\t', 4, 4), calcite(5));
    EXPECT_EQ(rb.sortie.at(2).section('\t', 4, 4), calcite(8));
}

// An output that is not whole ends with status 4 and says why; a water PHREEQC cannot solve
// is named, the others keep their indices, and the run succeeds.
TEST(batch_phreeqc, sortie_pas_entiere_et_solution_echouee)
{
    QTemporaryDir d;
    const QString bonnes = table_texte(d, "bonnes.txt", {"Avant\t7.20\t80\t250", "Apres\t7.50\t40\t120"});
    struct cas {
        const char* mode;
        const char* raison;
    };
    for (const cas& c : {cas{"tronquee", "output stops before its end"}, cas{"vide", "output cannot be read"},
                         cas{"binaire", "output cannot be read"}}) {
        // The same valid table goes through each mode, so the failure comes from the program's
        // output and not from the analyses.
        const resultat r = lance(d, {bonnes, QStringLiteral("--phreeqc")}, false, QString::fromLatin1(c.mode));
        EXPECT_EQ(r.code, batch_phreeqc_echec) << c.mode;
        EXPECT_TRUE(r.erreurs.contains(QLatin1String(c.raison))) << c.mode << ": " << r.erreurs.toStdString();
    }
    const QString t = table_texte(d, "t.txt", {"Avant\t7.20\t80\t250", "Acide\t2.5\t80\t290", "Apres\t7.50\t40\t120"});
    const resultat r = lance(d, {t, QStringLiteral("--phreeqc")});
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    ASSERT_EQ(r.sortie.size(), 4);
    EXPECT_EQ(r.sortie.at(1).section('\t', 4, 4), QStringLiteral("0.20"));
    EXPECT_EQ(r.sortie.at(2).section('\t', 0, 0), QStringLiteral("Acide"));
    // Everything from field 2 onwards: 15 tabs separate 16 empty cells, so the failed water keeps
    // its line and the full width of the table.
    EXPECT_EQ(r.sortie.at(2).section('\t', 2), QString(15, QLatin1Char('\t')));
    EXPECT_EQ(r.sortie.at(3).section('\t', 4, 4), QStringLiteral("0.50"));
    EXPECT_TRUE(r.erreurs.contains(QLatin1String("solution 2 Acide (row 2): no indices, PHREEQC could not solve it")))
        << r.erreurs.toStdString();
}

// The program and the database by their paths (option, then environment), an empty HCO3 sent
// from TAC, a name that keeps its letters and a pH with a remark read by its number.
TEST(batch_phreeqc, programme_base_tac_et_noms)
{
    QTemporaryDir d;
    // The program sits outside the program folder and under another name, so it can be reached
    // only by its path.
    QDir().mkpath(d.filePath(QStringLiteral("prog")));
    const QString programme = d.filePath(QStringLiteral("prog/phreeqc3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VADROLINES_PHREEQC_FACTICE), programme));
    const QString base = d.filePath(QStringLiteral("ma_base.dat"));
    ASSERT_TRUE(ecrire_lignes(base, {"# base"}));
    const QString table = d.filePath(QStringLiteral("t.txt"));
    // The first row has an empty HCO3 and a TAC of 4.1, the second an HCO3 and an empty TAC, with
    // a word after its pH.
    ecrire_lignes(table, {QStringLiteral("Nom\tpH\tCa\tHCO3\tTAC"), QStringLiteral("Source Élodie\t7.5\t80\t\t4.1"),
                          QStringLiteral("Puits\t7.20 terrain\t40\t120\t")});
    resultat r = lance(d, {table, QStringLiteral("--phreeqc"), QStringLiteral("--phreeqc-programme"), programme,
                           QStringLiteral("--database"), base},
                       true);
    ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
    ASSERT_EQ(r.sortie.size(), 3);
    // The accented letter becomes its plain one, in the table as in the input sent, instead of
    // being lost.
    EXPECT_EQ(r.sortie.at(1).section('\t', 0, 1), QStringLiteral("Source Elodie\t1"));
    EXPECT_EQ(r.sortie.at(2).section('\t', 0, 1), QStringLiteral("Puits\t2"));
    const QStringList notes = lire_lignes(d.filePath(QStringLiteral("prog/factice_arguments.txt")));
    EXPECT_EQ(notes.value(3), base);
    const QStringList entree = lire_lignes(d.filePath(QStringLiteral("prog/factice_entree.pqi")));
    EXPECT_TRUE(entree.contains(QStringLiteral("SOLUTION      1  Source Elodie")));
    // TAC 4.1 meq/L is 4.1 meq/L of HCO3: 4.1 x 61.0171 mg/L.
    EXPECT_TRUE(entree.contains(QStringLiteral("    Alkalinity 250.17011 as HCO3"))) << entree.join('\n').toStdString();
    // The number is sent without its trailing zero or its remark. The run still succeeds, and the
    // text as typed is repeated in the messages.
    EXPECT_TRUE(entree.contains(QStringLiteral("    pH        7.2")));
    EXPECT_TRUE(r.erreurs.contains(QLatin1String("7.20 terrain"))) << r.erreurs.toStdString();

    // The same program named by VADROLINES_PHREEQC; a missing one is said, with its path.
    QProcess p;
    demarre(p, d, {table, QStringLiteral("--phreeqc")}, true, {}, 0, programme);
    r = attend(p);
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString();
    QProcess absent;
    // A path from the environment that leads nowhere is a failure of the run, and no other program
    // is tried in its place.
    demarre(absent, d, {table, QStringLiteral("--phreeqc")}, true, {}, 0, d.filePath(QStringLiteral("absent")));
    r = attend(absent);
    EXPECT_EQ(r.code, batch_phreeqc_echec);
    EXPECT_TRUE(r.erreurs.contains(d.filePath(QStringLiteral("absent")))) << r.erreurs.toStdString();

    // The same absent path given as an option is a usage error instead, and so is an index table
    // sent to a data file name.
    for (const QStringList& mauvais : {QStringList{"--phreeqc-programme", d.filePath(QStringLiteral("absent"))},
                                       QStringList{"--out", d.filePath(QStringLiteral("i.dia"))}}) {
        r = lance(d, QStringList{table, QStringLiteral("--phreeqc")} + mauvais, true);
        EXPECT_EQ(r.code, batch_usage) << mauvais.join(' ').toStdString();
    }
}
