#include "base/fichier_texte.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "io/classeur.h"
#include "io/classeurs_test.h"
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
    EXPECT_EQ(f.nb_lignes(), 4);
    EXPECT_EQ(f.cellule(1, 2), QStringLiteral("Nom"));
    EXPECT_EQ(f.cellule(2, 2), QStringLiteral("Tarn14-A"));
    // A page saved under a workbook name is refused in one line.
    const QString page = ecrit(d, QStringLiteral("page.xlsx"), "<html><body>Nom</body></html>");
    p.start(programme, {QStringLiteral("--batch"), page});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), batch_entree_refusee);
    EXPECT_TRUE(p.readAllStandardError().contains("HTML"));
}
