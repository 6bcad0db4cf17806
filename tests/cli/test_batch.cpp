#include "base/fichier_texte.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "base/nombre.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ecrit(const QTemporaryDir& d, const QString& nom, const QByteArray& octets)
{
    const QString chemin = d.filePath(nom);
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(octets);
    return chemin;
}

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
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.csv", "--out", "b.tsv", "--approx", "4", "--balance",
                                   "sans", "--temperature", "12.5", "--unit", "meq/L"},
                                  o, erreur))
        << erreur.toStdString();
    EXPECT_EQ(o.entree, QStringLiteral("a.csv"));
    EXPECT_EQ(o.sortie, QStringLiteral("b.tsv"));
    EXPECT_EQ(o.approximation, 4);
    EXPECT_FALSE(o.avec_h);
    EXPECT_DOUBLE_EQ(double(valeur_nombre(o.temperature)), 12.5);
    EXPECT_EQ(o.unite, unite_import::meq_l);

    options_batch defaut;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.txt"}, defaut, erreur));
    EXPECT_EQ(defaut.approximation, 0);
    EXPECT_TRUE(defaut.avec_h);
    EXPECT_EQ(defaut.temperature, QStringLiteral("25"));
    EXPECT_TRUE(defaut.sortie.isEmpty());

    const QStringList mauvaises[] = {
        {"vadrolines", "--batch"},
        {"vadrolines", "--batch", "a.txt", "--approx", "5"},
        {"vadrolines", "--batch", "a.txt", "--approx"},
        {"vadrolines", "--batch", "a.txt", "--balance", "oui"},
        {"vadrolines", "--batch", "a.txt", "--temperature", "chaud"},
        {"vadrolines", "--batch", "a.txt", "--unit", "g/L"},
        {"vadrolines", "--batch", "a.txt", "b.txt"},
        {"vadrolines", "--batch", "a.txt", "--vite"},
    };
    for (const QStringList& m : mauvaises) {
        options_batch x;
        erreur.clear();
        EXPECT_FALSE(lit_options_batch(m, x, erreur)) << m.join(' ').toStdString();
        EXPECT_FALSE(erreur.isEmpty());
    }
    options_batch aide;
    EXPECT_TRUE(lit_options_batch({"vadrolines", "--batch", "--help"}, aide, erreur));
    EXPECT_TRUE(aide.aide);
    for (const char* option : {"--out", "--approx", "--balance", "--temperature", "--unit"})
        EXPECT_TRUE(aide_batch().contains(QLatin1String(option))) << option;
}

// The batch writes, cell for cell, what the table holds after the same read and calculation.
TEST(batch, sortie_identique_au_tableau)
{
    const rep_programme_temporaire rep;
    QTemporaryDir d;
    const QString entree = ecrit(d, QStringLiteral("analyses.csv"), k_analyses);
    options_batch o;
    o.entree = entree;
    o.sortie = d.filePath(QStringLiteral("resultat.tsv"));
    o.approximation = 4;
    o.temperature = QStringLiteral("10");

    // The same read and the calculation pass with the same options, as the main window runs them.
    initialise_tables_chimie(10);
    grille_texte& table = tableau_principal();
    options_import_texte oi;
    oi.avis_unite = false;
    oi.avis_echec = false;
    ASSERT_EQ(importe_texte(table, entree, oi).issue, issue_import::reussi);
    options_calcul oc;
    oc.approximation = davies;
    oc.temperature_defaut = QStringLiteral("10");
    ASSERT_TRUE(calcul_general(table, oc).termine);
    const QStringList attendu = lignes_tsv(table);
    init_tableau_standard(table, {});

    ASSERT_EQ(execute_batch(o), batch_reussi);
    const QStringList lu = lire_lignes(o.sortie);
    ASSERT_EQ(lu.size(), 3);
    EXPECT_EQ(lu, attendu);
    EXPECT_TRUE(lu.at(0).startsWith(QStringLiteral("n\tNom\tLibellé\tDate\tGroupe")));
    EXPECT_TRUE(lu.at(1).contains(QStringLiteral("\tS1\tSource, aval\t")));
    EXPECT_EQ(lu.at(1).split('\t').size(), lu.at(0).split('\t').size());
    EXPECT_FALSE(table.cellule(cherche_colonne(table, QStringLiteral("Balance")), 1).trimmed().isEmpty());

    // A data file written by the batch reads back and calculates to the same results.
    o.sortie = d.filePath(QStringLiteral("resultat.dia"));
    ASSERT_EQ(execute_batch(o), batch_reussi);
    options_batch relu = o;
    relu.entree = o.sortie;
    relu.sortie = d.filePath(QStringLiteral("relu.tsv"));
    ASSERT_EQ(execute_batch(relu), batch_reussi);
    const QStringList lu2 = lire_lignes(relu.sortie);
    ASSERT_EQ(lu2.size(), 3);
    EXPECT_EQ(lu2.at(0), attendu.at(0));
    const QStringList entete = attendu.at(0).split('\t');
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
    QTemporaryDir d;
    options_batch o;
    o.sortie = d.filePath(QStringLiteral("jamais.tsv"));
    const QString entrees[] = {
        d.filePath(QStringLiteral("absent.csv")),
        ecrit(d, QStringLiteral("vide.txt"), QByteArray()),
        ecrit(d, QStringLiteral("entete_seule.csv"), "Nom;Ca\n"),
        ecrit(d, QStringLiteral("autre.dat"), "rien de lisible\n"),
    };
    for (const QString& e : entrees) {
        o.entree = e;
        EXPECT_EQ(execute_batch(o), batch_entree_refusee) << e.toStdString();
        EXPECT_FALSE(QFileInfo::exists(o.sortie));
    }
    o.entree = ecrit(d, QStringLiteral("bon.csv"), k_analyses);
    o.sortie = d.filePath(QStringLiteral("pas/de/dossier.tsv"));
    EXPECT_EQ(execute_batch(o), batch_ecriture_impossible);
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
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);

    p.start(programme, {QStringLiteral("--batch"), entree});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lignes = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(lignes.at(0).startsWith(QStringLiteral("n\tNom\t")));

    p.start(programme, {QStringLiteral("--batch"), d.filePath(QStringLiteral("absent.txt"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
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
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << erreurs.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << erreurs.toStdString();
    const QStringList sortie = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(sortie.size(), 301);
    const QStringList notices = erreurs.split('\n', Qt::SkipEmptyParts);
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
    grille_texte t(4, 3);
    const QStringList entetes{"n", "A\tB", "C", "D"};
    for (int c = 0; c < 4; ++c)
        t.fixe_cellule(c, 0, entetes.at(c));
    t.fixe_ligne(1, {"1", "x\ty", "a\nb\rc\td", "un texte assez long sans controle"});
    t.fixe_ligne(2, {"2", "z", "\x01" "bip", QString()});
    t.nb_analyses = 2;
    const QStringList l = lignes_tsv(t);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l.at(0), QStringLiteral("n\tA\tB\tC\tD"));
    EXPECT_EQ(l.at(1), QStringLiteral("1\tx\ty\ta b c d\tun texte assez long sans controle"));
    EXPECT_EQ(l.at(2), QStringLiteral("2\tz\t\t\x01" "bip\t"));
}
