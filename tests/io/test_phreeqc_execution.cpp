#include "app/dialogue.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "commun/environnement_test.h"
#include "io/phreeqc_execution.h"
#include "phreeqc_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

class phreeqc_execution : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixe_separateur_decimal(QLatin1Char('.'));
        dossier = std::make_unique<rep_programme_temporaire>();
        qunsetenv("VADROLINES_FACTICE_MODE");
        // A real PHREEQC named for the opt-in test must not replace the stand-in here.
        programme_nomme = qgetenv("VADROLINES_PHREEQC");
        qunsetenv("VADROLINES_PHREEQC");
        // Three analyses, the first and the last marked, their n cells all alike.
        remplit_table_phreeqc(table, {{{"n", "1"}, {"Nom", "Forêt n°3;"}, {"Phreeq", "oui"}, {"pH", "7.15"}},
                                      {{"n", "1"}, {"Nom", "Puits"}, {"Phreeq", " "}, {"pH", "8"}},
                                      {{"n", "1"}, {"Nom", "Source"}, {"Phreeq", "oui"}, {"pH", "6.5"},
                                       {"Ca", "12;END"}}});
    }
    void TearDown() override
    {
        qunsetenv("VADROLINES_FACTICE_MODE");
        if (!programme_nomme.isEmpty())
            qputenv("VADROLINES_PHREEQC", programme_nomme);
        dossier.reset();
        fixe_separateur_decimal(QChar());
    }
    bilan_phreeqc lance(const options_phreeqc& o = {})
    {
        return traite_phreeqc(table, 1, table.RowCount() - 1, o, indices);
    }
    static QStringList fichier(const char* nom) { return lire_lignes(chemin_programme(QString::fromUtf8(nom))); }

    std::unique_ptr<rep_programme_temporaire> dossier;
    QByteArray programme_nomme;
    grille_texte table;
    grille_texte indices;
};

// The process number the stand-in noted is no longer a living process.
bool processus_termine()
{
    // A missing file gives 0, which the test pid > 0 rejects; kill would take 0 to mean the
    // caller's own process group.
    const int pid = lire_lignes(chemin_programme(QStringLiteral("factice_pid.txt"))).value(0).toInt();
    // Signal 0 sends nothing and only asks whether the process exists. A child that ended but was
    // not yet waited for still exists, so ESRCH also shows that it was reaped.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

TEST_F(phreeqc_execution, aller_retour)
{
    const QString programme = installe_phreeqc_factice();
    EXPECT_EQ(programme_phreeqc(), programme);
    const bilan_phreeqc b = lance();
    ASSERT_EQ(b.issue, issue_phreeqc::reussi) << b.erreur_standard.toStdString();
    EXPECT_EQ(b.nb_lues, 2);

    // Exactly input, output and database, absolute; the run works in a private folder of its
    // own (closed to others, gone afterwards), the database stays where it is.
    const QString rep = QDir(rep_programme()).absolutePath();
    const QStringList arguments = fichier("factice_arguments.txt");
    ASSERT_EQ(arguments.size(), 4);
    const QString prive = arguments[0];
    EXPECT_NE(prive, rep);
    EXPECT_EQ(arguments.mid(1), QStringList({prive + "/in.pqi", prive + "/out.pqo", rep + "/wateq4f.dat"}));
    EXPECT_FALSE(QFileInfo::exists(prive));
    EXPECT_EQ(b.nb_executions, 1);
    // The user's copies in the program folder: the input and output of this run.
    EXPECT_EQ(fichier("factice_entree.pqi"), fichier("in.pqi"));
    EXPECT_TRUE(fichier("in.pqi").filter(QStringLiteral("END")).isEmpty());
    EXPECT_TRUE(fichier("out.pqo").contains(QStringLiteral("End of simulation.")));

    // The indices of each marked row, in table order, Calcite = pH - 7 by the stand-in.
    ASSERT_EQ(indices.RowCount(), 3);
    EXPECT_EQ(indices.cellule(0, 0), QStringLiteral("nom"));
    const int calcite = 4, gypsum = 8;
    EXPECT_EQ(indices.cellule(calcite, 0), QStringLiteral("Calcite"));
    EXPECT_EQ(indices.ligne(1).mid(0, 2), QStringList({"Foret n3", "1"}));
    EXPECT_EQ(indices.cellule(calcite, 1), QStringLiteral("0.15"));
    EXPECT_EQ(indices.cellule(gypsum, 1), QStringLiteral("-1.01"));
    EXPECT_EQ(indices.cellule(0, 2), QStringLiteral("Source"));
    EXPECT_EQ(indices.cellule(calcite, 2), QStringLiteral("-0.50"));
    EXPECT_EQ(indices.cellule(gypsum, 2), QStringLiteral("-1.02"));

    EXPECT_EQ(fichier("indices.txt"), lignes_indices(indices));
    EXPECT_TRUE(fichier("resume.pq").contains(QStringLiteral("Initial solution 2.\tSource")));
    // The Ca cell "12;END" is named, and left out of its block.
    ASSERT_EQ(b.entree.ecartees.size(), 1u);
    EXPECT_EQ(b.entree.ecartees[0].ligne, 3);
    EXPECT_TRUE(texte_valeurs_ecartees(b.entree).contains(QLatin1String("12;END")));
}

TEST_F(phreeqc_execution, modes_du_programme)
{
    installe_phreeqc_factice();
    struct cas {
        const char* mode;
        issue_phreeqc issue;
        int lues;
    };
    // An output cut in half, empty or binary, though PHREEQC said all went well, is no result.
    for (const cas& c : {cas{"phase_manquante", issue_phreeqc::reussi, 2}, cas{"description_vide", issue_phreeqc::reussi, 2},
                         cas{"erreur", issue_phreeqc::erreurs, 0}, cas{"sans_sortie", issue_phreeqc::sans_sortie, 0},
                         cas{"tronquee", issue_phreeqc::sortie_incomplete, 0}, cas{"vide", issue_phreeqc::sortie_illisible, 0},
                         cas{"binaire", issue_phreeqc::sortie_illisible, 0}}) {
        qputenv("VADROLINES_FACTICE_MODE", c.mode);
        const bilan_phreeqc b = lance();
        EXPECT_EQ(b.issue, c.issue) << c.mode;
        EXPECT_EQ(b.nb_lues, c.lues) << c.mode;
        // Every block keeps its row and its name, whatever PHREEQC wrote.
        ASSERT_EQ(indices.RowCount(), 3) << c.mode;
        EXPECT_EQ(indices.cellule(0, 1), QStringLiteral("Foret n3")) << c.mode;
        EXPECT_EQ(indices.cellule(0, 2), QStringLiteral("Source")) << c.mode;
        if (c.lues == 0) {
            EXPECT_EQ(indices.cellule(4, 1) + indices.cellule(4, 2), QString()) << c.mode;
        }
        EXPECT_EQ(b.nb_executions, 1) << c.mode;
    }
    qputenv("VADROLINES_FACTICE_MODE", "phase_manquante");
    lance();
    EXPECT_EQ(indices.cellule(4, 2), QStringLiteral("-0.50"));
    EXPECT_EQ(indices.cellule(8, 2), QString());

    qputenv("VADROLINES_FACTICE_MODE", "erreur");
    const bilan_phreeqc b = lance();
    EXPECT_EQ(b.code_sortie, 1);
    EXPECT_TRUE(b.sortie.erreurs.contains(QStringLiteral("ERROR: Unknown input in SOLUTION keyword.")));
    QStringList vus;
    installe_afficheur_information([&vus](const QString& t) { vus << t; });
    signale_bilan_phreeqc(b);
    installe_afficheur_information({});
    ASSERT_EQ(vus.size(), 2);
    EXPECT_TRUE(vus[1].contains(QLatin1String("ERROR: Unknown input")));
}

// A water PHREEQC cannot solve stops it: that solution gets no indices and is named, the
// ones after it are sent again without it.
TEST_F(phreeqc_execution, solution_echouee_puis_les_suivantes)
{
    installe_phreeqc_factice();
    remplit_table_phreeqc(table, {{{"Nom", "Avant"}, {"pH", "7.20"}},
                                  {{"Nom", "Acide"}, {"pH", "2.5"}, {"HCO3", "290"}},
                                  {{"Nom", "Apres"}, {"pH", "7.50"}},
                                  {{"Nom", "Encore"}, {"pH", "2.8"}},
                                  {{"Nom", "Fin"}, {"pH", "8.00"}}});
    options_phreeqc o;
    o.toutes = true;
    const bilan_phreeqc b = lance(o);
    EXPECT_EQ(b.issue, issue_phreeqc::reussi);
    EXPECT_EQ(b.nb_executions, 3);
    EXPECT_EQ(b.nb_lues, 3);
    const int calcite = 4;
    EXPECT_EQ(indices.cellule(calcite, 1), QStringLiteral("0.20"));
    EXPECT_EQ(indices.cellule(calcite, 2), QString());  // the stand-in printed -4.50 before giving up
    EXPECT_EQ(indices.cellule(calcite, 3), QStringLiteral("0.50"));
    EXPECT_EQ(indices.cellule(calcite, 4), QString());
    EXPECT_EQ(indices.cellule(calcite, 5), QStringLiteral("1.00"));
    EXPECT_EQ(indices.cellule(0, 5), QStringLiteral("Fin"));
    // The user's out.pqo holds the three runs.
    EXPECT_EQ(fichier("out.pqo").filter(QStringLiteral("Reading data base.")).size(), 3);
    EXPECT_EQ(fichier("out.pqo").filter(QStringLiteral("End of simulation.")).size(), 1);

    QStringList vus;
    installe_afficheur_information([&vus](const QString& t) { vus << t; });
    signale_bilan_phreeqc(b);
    installe_afficheur_information({});
    ASSERT_EQ(vus.size(), 1);
    EXPECT_TRUE(vus[0].contains(QLatin1String("2  Acide  (ligne 2) : ERROR: Model failed to converge for initial solution 2.")))
        << vus[0].toStdString();
    EXPECT_TRUE(vus[0].contains(QLatin1String("4  Encore  (ligne 4)")));
    EXPECT_FALSE(vus[0].contains(QLatin1String("Apres")));
}

TEST_F(phreeqc_execution, delai_et_arret_terminent_le_seul_enfant)
{
    installe_phreeqc_factice();
    qputenv("VADROLINES_FACTICE_MODE", "bloque");
    options_phreeqc o;
    o.delai_ms = 1500;
    QElapsedTimer chrono;
    chrono.start();
    bilan_phreeqc b = lance(o);
    EXPECT_EQ(b.issue, issue_phreeqc::delai_depasse);
    // Ten times the 1.5 s limit: wide enough for a slow machine, yet short enough to show a wait
    // that ignores the limit.
    EXPECT_LT(chrono.elapsed(), 15000);
    EXPECT_TRUE(processus_termine());
    EXPECT_EQ(indices.RowCount(), 3);

    int appels = 0;
    // The limit is now far off, so only the callback can end the run.
    o.delai_ms = 60000;
    o.avance.avance = [&appels](int, int total) {
        EXPECT_EQ(total, 2);
        // Returning false asks for the stop: calls 1 to 4 return true, the fifth returns false,
        // and the count of 5 checked below shows that no call follows.
        return ++appels < 5;
    };
    b = lance(o);
    EXPECT_EQ(b.issue, issue_phreeqc::arrete);
    EXPECT_EQ(appels, 5);
    EXPECT_TRUE(processus_termine());
}

TEST_F(phreeqc_execution, programme_base_et_marques_absents)
{
    // No program in the folder nor on PATH: nothing run, out.pqo untouched.
    QTemporaryDir vide;
    // Only EXPECT checks stand between this line and the one that restores PATH, so a failure
    // cannot leave the test early with the wrong value.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", vide.path().toLocal8Bit());
    EXPECT_TRUE(programme_phreeqc().isEmpty());
    bilan_phreeqc b = lance();
    qputenv("PATH", path);
    EXPECT_EQ(b.issue, issue_phreeqc::programme_absent);
    EXPECT_EQ(b.programme, chemin_programme(QStringLiteral("phreeqc")));
    EXPECT_FALSE(QFileInfo::exists(chemin_programme(QStringLiteral("out.pqo"))));
    // The input is written even though there is no program to read it.
    EXPECT_EQ(fichier("in.pqi").filter(QStringLiteral("SOLUTION")).size(), 2);

    // The database is checked before the run: phreeqc.dat does not ship.
    installe_phreeqc_factice();
    options_phreeqc o;
    // Position in the list given by bases_phreeqc, counted from 0.
    o.base = 1;
    b = lance(o);
    EXPECT_EQ(b.issue, issue_phreeqc::base_absente);
    EXPECT_EQ(b.base, chemin_programme(QStringLiteral("phreeqc.dat")));
    // The test program writes this file when it runs, so its absence shows that no child was
    // started.
    EXPECT_FALSE(QFileInfo::exists(chemin_programme(QStringLiteral("factice_arguments.txt"))));

    QStringList titres, notices;
    installe_repondeur_dialogue([&titres](const QString& titre, auto&&...) {
        titres << titre;
        return QChar('E');
    });
    installe_afficheur_information([&notices](const QString& t) { notices << t; });
    signale_bilan_phreeqc(b);
    // Two blanks are no mark, so all three rows become unmarked while the table still holds
    // analyses; that outcome differs from the empty table tried next.
    for (int r = 1; r <= 3; ++r)
        table.fixe_cellule(cherche_colonne(table, QStringLiteral("Phreeq")), r, QStringLiteral("  "));
    b = lance();
    EXPECT_EQ(b.issue, issue_phreeqc::aucune_marquee);
    signale_bilan_phreeqc(b);
    init_tableau_standard(table, {});
    b = lance();
    EXPECT_EQ(b.issue, issue_phreeqc::tableau_vide);
    signale_bilan_phreeqc(b);
    installe_repondeur_dialogue({});
    installe_afficheur_information({});
    EXPECT_EQ(notices.size(), 1);  // the Ca cell "12;END", named before the database message
    // One title per report, in the order of the three calls: database missing, no row marked,
    // table empty.
    EXPECT_EQ(titres, QStringList({texte_message(125), texte_message(116), texte_message(119)}));
    EXPECT_FALSE(QFileInfo::exists(chemin_programme(QStringLiteral("out.pqo"))));
}

TEST_F(phreeqc_execution, liste_avec_entete_de_base)
{
    installe_phreeqc_factice();
    ecrire_lignes(chemin_programme(QStringLiteral("phreeqc_indices.txt")), {"'phases", "Gypsum", "Calcite"});
    ASSERT_TRUE(lance().ok());
    EXPECT_EQ(indices.ligne(0), QStringList({"nom[wateq4f.dat]", "n", "Gypsum", "Calcite"}));
    EXPECT_EQ(indices.ligne(2), QStringList({"Source", "1", "-1.02", "-0.50"}));
}

TEST_F(phreeqc_execution, programme_interactif)
{
    const QString liste = chemin_programme(QStringLiteral("rep_nom_winphreeqc.txt"));
    QFile::remove(liste);
    EXPECT_EQ(lance_phreeqc_interactif(QStringLiteral("in.pqi"), lit_programme_interactif()),
              issue_interactif::liste_absente);
    // Lines counted from 0: the folder on line 2, the program on line 3. A short file does not
    // take the lines it has for them.
    ecrire_lignes(liste, {"libre", "libre", QFileInfo(QStringLiteral(VADROLINES_PHREEQC_FACTICE)).path()});
    programme_interactif p = lit_programme_interactif();
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(lance_phreeqc_interactif(QStringLiteral("in.pqi"), p), issue_interactif::ligne_manquante);

    const QFileInfo factice(QStringLiteral(VADROLINES_PHREEQC_FACTICE));
    ecrire_lignes(liste, {"libre", "libre", factice.path(), factice.fileName()});
    p = lit_programme_interactif();
    ASSERT_TRUE(p.ok);
    // Canonical paths resolve links and relative parts, so two spellings of the same file compare
    // equal.
    EXPECT_EQ(QFileInfo(p.chemin()).canonicalFilePath(), factice.canonicalFilePath());
    EXPECT_EQ(lance_phreeqc_interactif(chemin_programme(QStringLiteral("in.pqi")), p), issue_interactif::lance);

    ecrire_lignes(liste, {"", "", factice.path(), "absent_de_ce_dossier"});
    EXPECT_EQ(lance_phreeqc_interactif(QStringLiteral("in.pqi"), lit_programme_interactif()),
              issue_interactif::lancement_impossible);
}

TEST(phreeqc_bases, choix_et_casse)
{
    const rep_programme_temporaire dossier;
    EXPECT_EQ(bases_phreeqc(), QStringList({"Wateq4f.dat", "phreeqc.dat", "llnl-r1,12.dat", "llnl.dat"}));
    // The shipped database is "wateq4f.dat": item 0 finds it whatever the letter case.
    EXPECT_EQ(QFileInfo(chemin_base_phreeqc(0)).fileName(), QStringLiteral("wateq4f.dat"));
    // Item 3 is known but its file is not there yet. Once the file is written the same call finds
    // it, so the folder is looked at on each call.
    EXPECT_TRUE(chemin_base_phreeqc(3).isEmpty());
    ecrire_lignes(chemin_programme(QStringLiteral("llnl.dat")), {"x"});
    EXPECT_EQ(chemin_base_phreeqc(3), chemin_programme(QStringLiteral("llnl.dat")));
    // The list has four items, so 7 is out of range and gives an empty path.
    EXPECT_TRUE(chemin_base_phreeqc(7).isEmpty());
    EXPECT_GT(delai_phreeqc_ms(10500), delai_phreeqc_ms(1));
}

// The program the user names (VADROLINES_PHREEQC over the setting) is the one run, never
// another in its place; a database by its path goes to PHREEQC as it is.
TEST_F(phreeqc_execution, programme_et_base_nommes_par_chemin)
{
    installe_phreeqc_factice();
    QTemporaryDir ailleurs;
    const QString autre = ailleurs.filePath(QStringLiteral("phreeqc3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VADROLINES_PHREEQC_FACTICE), autre));
    const QString base = ailleurs.filePath(QStringLiteral("ma base.dat"));
    ASSERT_TRUE(ecrire_lignes(base, {"# une base"}));

    ASSERT_TRUE(ecrire_parametre(QStringLiteral("programme_phreeqc"), autre));
    EXPECT_EQ(programme_phreeqc(), autre);
    qputenv("VADROLINES_PHREEQC", ailleurs.filePath(QStringLiteral("absent")).toLocal8Bit());
    EXPECT_TRUE(programme_phreeqc().isEmpty());
    bilan_phreeqc b = lance();
    EXPECT_EQ(b.issue, issue_phreeqc::programme_absent);
    EXPECT_EQ(b.programme, ailleurs.filePath(QStringLiteral("absent")));
    qputenv("VADROLINES_PHREEQC", autre.toLocal8Bit());
    ASSERT_TRUE(ecrire_parametre(QStringLiteral("programme_phreeqc"), QString()));

    options_phreeqc o;
    o.fichier_base = base;
    b = lance(o);
    qunsetenv("VADROLINES_PHREEQC");
    ASSERT_EQ(b.issue, issue_phreeqc::reussi) << b.erreur_standard.toStdString();
    EXPECT_EQ(b.programme, autre);
    EXPECT_EQ(b.arguments.value(2), base);
    // The stand-in's notes lie beside it: it ran, on that database.
    EXPECT_EQ(lire_lignes(ailleurs.filePath(QStringLiteral("factice_arguments.txt"))).value(3), base);

    o.fichier_base = ailleurs.filePath(QStringLiteral("absente.dat"));
    b = lance(o);
    EXPECT_EQ(b.issue, issue_phreeqc::base_absente);
    EXPECT_EQ(b.base, o.fichier_base);
}
