/*
 * Saves the shared document (main table, legends, groups, sections) to .dia files, changes it in
 * memory, then reads the files back to see what returns. The fixture rebuilds this global state
 * before each test, so no test relies on another's leftovers. Questions and messages go to a
 * scripted responder that counts them, which lets a test prove that nothing was asked or shown.
 * The later tests cover failed, shortened and interrupted reads, appending, the recovery copy and
 * the list of recent files.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/fichiers_recents.h"
#include "commun/environnement_test.h"
#include "io/document_dia.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "session/document_principal.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Stands in for the dialogues while it lives: gives the same letter to each question and keeps the
// messages. The handlers it installs are global and point to this object, so two must not overlap:
// the second would replace the first, and its end would leave no handler at all.
struct repondeur {
    QChar reponse;
    int questions = 0;
    QStringList notices;
    repondeur(QChar r) : reponse(r)
    {
        // The generic parameter pack takes whatever the dialogue passes; the text of a question is
        // not looked at, just counted.
        installe_repondeur_dialogue([this](auto&&...) { ++questions; return reponse; });
        installe_afficheur_information([this](const QString& t) { notices << t; });
    }
    ~repondeur()
    {
        // The handlers captured this object, so they have to go before it does; a later question
        // would otherwise call into a dead responder.
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
    }
};

// Two analyses need three rows, since row 0 is the header. The count in nb_analyses is set by
// hand, next to the rows. P2 is put in group 4, the group whose legend and colours the first test
// sets.
void table_deux_analyses()
{
    grille_texte& t = tableau_principal();
    init_tableau_standard(t, {});
    t.fixe_RowCount(3);
    t.fixe_cellule(1, 1, "P1");
    t.fixe_cellule(1, 2, "P2");
    t.fixe_cellule(cherche_colonne(t, "Groupe"), 2, "4");
    t.nb_analyses = 2;
}
}  // namespace

class document_dia : public ::testing::Test {
protected:
    // The new program folder comes first, so that what follows already runs with this test's own
    // folder. The state, groups, sections and table are globals that outlive a test and have to be
    // put back one by one.
    void SetUp() override
    {
        m_dossier = nouveau_rep_programme();
        reinitialise_etat();
        init_table_groupes(grille_options_groupes());
        sections_courantes() = {};
        table_deux_analyses();
    }
    // Kept as a member so that the folder lasts as long as the test; QTemporaryDir deletes it when
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_dossier;
};

TEST_F(document_dia, enregistrer_puis_rouvrir)
{
    grille_legendes().fixe_cellule(1, 4, "Forages");
    table_groupes()[4].couleur_bord = QColor(1, 2, 3);
    table_groupes()[4].couleur_fond = QColor(255, 255, 255);  // the widest number of the section
    const QString chemin = chemin_programme("travail.dia");
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), chemin));
    // Groups and table go back to their initial state between saving and opening, so the values
    // checked below must come from the file and not from memory.
    init_table_groupes(grille_options_groupes());
    init_tableau_standard(tableau_principal(), {});
    repondeur r('O');
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin, true)) << r.notices.join("|").toStdString();
    EXPECT_EQ(r.questions, 0);  // empty legends: replaced without asking
    EXPECT_EQ(tableau_principal().nb_analyses, 2);
    EXPECT_EQ(tableau_principal().cellule(1, 2), "P2");
    EXPECT_EQ(grille_legendes().cellule(1, 4), "Forages");
    EXPECT_EQ(table_groupes()[4].couleur_bord, QColor(1, 2, 3));
    EXPECT_EQ(table_groupes()[4].couleur_fond, QColor(255, 255, 255));

    // Legends already there: "Yes" keeps them; data only leaves them alone.
    grille_legendes().fixe_cellule(1, 1, "à moi");
    // The same responder is still installed and answers 'O' again; its count goes from 0 to 1
    // because a legend is now filled in.
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin, true));
    EXPECT_EQ(r.questions, 1);
    EXPECT_EQ(grille_legendes().cellule(1, 1), "à moi");
}

TEST_F(document_dia, sections_des_fenetres)
{
    // A window not registered yet: its section comes back as it was read.
    const QString chemin = chemin_programme("fenetres.dia");
    sections_courantes().fixe_section_simple("~SCHOELLER", {"Causse"});
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), chemin));
    // Emptied so that "Causse" can come back only through the file.
    sections_courantes() = {};
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin, true));
    EXPECT_EQ(sections_courantes().donnees_section("~SCHOELLER"), QStringList({"Causse"}));

    QString titre = "Titre Piper";
    QStringList lu;
    // A registered window gives two functions: one adds its section when a file is saved, the
    // other gets the sections when a file is opened. Both hold references to locals of this test,
    // so the returned key is needed to withdraw them.
    const int cle = enregistre_sections_fenetre([&](donnees_dia& d) { d.fixe_section_simple("~PIPER", {titre, "", "", ""}); },
                                [&](const donnees_dia& d) { lu = d.donnees_section("~PIPER"); });
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), chemin));
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin, true));
    // Withdrawn as soon as the reading is done, because the registry outlives titre and lu.
    retire_sections_fenetre(cle);
    EXPECT_EQ(lu.value(0), titre);
    // Registering a window for ~PIPER does not disturb the section that no window claims: it goes
    // through this second save and read as well.
    EXPECT_EQ(sections_courantes().donnees_section("~SCHOELLER"), QStringList({"Causse"}));
}

TEST_F(document_dia, fichier_sans_les_dernieres_sections)
{
    // Written up to the Schoeller settings, then the end mark: the table and the Schoeller
    // place are read, the Stiff settings held before the read stay.
    const QString chemin = chemin_programme("court.dia");
    sections_courantes().fixe_section_simple("~SCHOELLER", {"Causse"});
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), chemin));
    bool ok = false;
    QStringList l = lire_lignes(chemin, &ok);
    ASSERT_TRUE(ok);
    // Keeps the lines before the ~STIFF mark, which drops that section and whatever follows it,
    // then closes the file properly with the end mark.
    l = l.mid(0, l.indexOf("~STIFF"));
    l << "~END";
    ASSERT_TRUE(ecrire_lignes(chemin, l));

    // Memory now differs from the file in both directions: the Stiff settings exist only here and
    // must survive, while the cell "autre" must give way to the file's "P1".
    sections_courantes() = {};
    sections_courantes().fixe_section_simple("~STIFF", {"Vallée", "1", "2", "3", "4"});
    table_deux_analyses();
    tableau_principal().fixe_cellule(1, 1, "autre");
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin, true));
    EXPECT_EQ(tableau_principal().cellule(1, 1), "P1");
    EXPECT_EQ(sections_courantes().donnees_section("~SCHOELLER"), QStringList({"Causse"}));
    EXPECT_EQ(sections_courantes().donnees_section("~STIFF").value(0), "Vallée");
}

TEST_F(document_dia, echec_de_lecture_ne_touche_a_rien)
{
    const QString chemin = chemin_programme("abime.dia");
    // A damaged table: the section gives 5, but one row follows, with two fields under three
    // headings, and no end mark.
    ASSERT_TRUE(ecrire_lignes(chemin, {"~DONNEES", "5", "n,Nom,Libellé", "1,A"}));
    repondeur r('O');
    EXPECT_FALSE(ouvre_fichier_dia(document_principal(), chemin, true));
    // One message for the failure; the two analyses from SetUp must still be there, so the reading
    // cannot fill the main table before it knows that the file is good.
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_EQ(tableau_principal().nb_analyses, 2);
    EXPECT_EQ(tableau_principal().cellule(1, 1), "P1");
}

TEST_F(document_dia, ajout_d_un_ancien_fichier)
{
    const QString chemin = chemin_programme("ancien.dia");
    // The old form has no section mark: the headings are the first line and a lone "~" ends the
    // rows. The row has its own number 1 and group 7.
    ASSERT_TRUE(ecrire_lignes(chemin, {"n,Nom,Libellé,Date,Groupe", "1,N1,,,7", "~"}));
    ASSERT_TRUE(ajoute_fichier_dia(document_principal(), chemin));
    EXPECT_EQ(tableau_principal().nb_analyses, 3);
    EXPECT_EQ(tableau_principal().cellule(1, 3), "N1");
    // Appended after two analyses, the row is renumbered from the file's 1 to its place, 3,
    // whereas its group is kept and found by heading. The cell is trimmed because numbers may be
    // padded.
    EXPECT_EQ(tableau_principal().cellule(0, 3).trimmed(), "3");
    EXPECT_EQ(tableau_principal().cellule(cherche_colonne(tableau_principal(), "Groupe"), 3), "7");
}

TEST_F(document_dia, copie_de_recuperation)
{
    const QString copie = chemin_recuperation();
    EXPECT_TRUE(copie.endsWith("~vadrolines.dia"));
    // The mode can be given as a word or as an enumerator; both forms are used in this test. One
    // mode writes the copy, one offers it at the start, one deletes it at the end.
    ASSERT_TRUE(sauvegarde_auto(document_principal(), "sauvegarde"));
    ASSERT_TRUE(QFileInfo::exists(copie));
    // An empty table with a copy on disk is the situation in which the copy is offered.
    init_tableau_standard(tableau_principal(), {});
    {
        repondeur non('N');
        EXPECT_FALSE(sauvegarde_auto(document_principal(), "entrée"));
        EXPECT_EQ(non.questions, 1);
        EXPECT_FALSE(QFileInfo::exists(copie));  // refused: deleted
    }
    table_deux_analyses();
    ASSERT_TRUE(sauvegarde_auto(document_principal(), mode_sauvegarde::sauvegarde));
    init_tableau_standard(tableau_principal(), {});
    {
        // In a block of its own, like the refusal above, so that its handlers are gone before the
        // next calls.
        repondeur oui('O');
        EXPECT_TRUE(sauvegarde_auto(document_principal(), mode_sauvegarde::entree));
        EXPECT_EQ(tableau_principal().cellule(1, 2), "P2");
        // What comes from the copy has not been saved to a document, so it counts as modified.
        EXPECT_TRUE(etat().donnees_modifiees);
    }
    sauvegarde_auto(document_principal(), mode_sauvegarde::sortie);
    EXPECT_FALSE(QFileInfo::exists(copie));
    // An empty table writes no copy.
    init_tableau_standard(tableau_principal(), {});
    EXPECT_FALSE(sauvegarde_auto(document_principal(), mode_sauvegarde::sauvegarde));
    EXPECT_FALSE(QFileInfo::exists(copie));
}

TEST_F(document_dia, fichiers_recents)
{
    QStringList fichiers;
    for (int i = 0; i < 7; ++i) {
        fichiers << chemin_programme(QString("f%1.dia").arg(i));
        ASSERT_TRUE(ecrire_lignes(fichiers.back(), {"x"}));
    }
    // The list names f0, a file that does not exist, f0 again and f1. Reading drops the missing
    // one and the repeat, fills up to five places with empty strings, and writes the five lines
    // back.
    ASSERT_TRUE(ecrire_lignes(chemin_fichiers_recents(),
                              {fichiers[0], chemin_programme("disparu.dia"), fichiers[0], fichiers[1]}));
    lire_fichiers_recents();
    EXPECT_EQ(etat().fichiers_recents, QStringList({fichiers[0], fichiers[1], "", "", ""}));
    EXPECT_EQ(lire_lignes(chemin_fichiers_recents()).size(), 5);
    ajoute_fichier_recent(fichiers[1]);  // listed: keeps its place
    EXPECT_EQ(etat().fichiers_recents.at(0), fichiers[0]);
    // New files enter at the front: after f2 the list starts f2, f0, f1, and after f6 it holds f6
    // down to f2, f0 and f1 having been pushed out of the five places.
    for (int i = 2; i < 7; ++i)
        ajoute_fichier_recent(fichiers[i]);
    EXPECT_EQ(etat().fichiers_recents,
              QStringList({fichiers[6], fichiers[5], fichiers[4], fichiers[3], fichiers[2]}));
    EXPECT_EQ(libelle_fichier_recent("/a/b.dia"), "/a/b.dia");
    // 129 characters in all. The label keeps the first three, "/rr", then three dots and the last
    // part with its slash, 14 characters.
    const QString long_chemin = "/" + QString(120, 'r') + "/fin.dia";
    EXPECT_EQ(libelle_fichier_recent(long_chemin), "/rr.../fin.dia");
}

// The window's display opens and closes around the rows; Esc in between leaves the table,
// the legends and the sections as they were, shows no message and is forgotten afterwards.
TEST_F(document_dia, lecture_arretee_ne_touche_a_rien)
{
    const QString chemin = m_dossier->filePath("grand.dia");
    grille_texte grand;
    init_tableau_standard(grand, {});
    grand.fixe_RowCount(31);
    for (int r = 1; r <= 30; ++r)
        grand.fixe_cellule(1, r, "G" + QString::number(r));
    grand.nb_analyses = 30;
    // Written straight from a separate table, so the main table keeps its two analyses and any of
    // the thirty "G" rows in it would show that the stopped read leaked.
    ASSERT_TRUE(ecrire_fichier_dia(chemin, grand, {}, nullptr));
    grille_legendes().fixe_cellule(1, 1, "garde");

    QStringList journal;
    suivi_lecture suivi;
    suivi.debut = [&](const QString& c) { journal << "debut " + QFileInfo(c).fileName(); };
    suivi.fin = [&] { journal << "fin"; };
    // Gets the number of rows done; returning false stops the reading. The first call comes at 10,
    // so a "20" in the log would mean that the stop was ignored.
    suivi.lignes.avance = [&](int fait, int) {
        journal << QString::number(fait);
        etat().arret_demande = true;  // what Esc confirmed does
        return false;
    };
    repondeur r('O');
    EXPECT_FALSE(ouvre_fichier_dia(document_principal(), chemin, true, suivi));
    EXPECT_EQ(journal, QStringList({"debut grand.dia", "10", "fin"}));
    EXPECT_TRUE(r.notices.isEmpty());
    EXPECT_EQ(r.questions, 0);
    EXPECT_EQ(tableau_principal().nb_analyses, 2);
    EXPECT_EQ(tableau_principal().cellule(1, 2), "P2");
    EXPECT_EQ(grille_legendes().cellule(1, 1), "garde");
    // The callback raised this flag and the opening has to lower it again, or the request would
    // carry over to the reads below.
    EXPECT_FALSE(etat().arret_demande);

    // A missing file tells why and opens no display.
    journal.clear();
    EXPECT_FALSE(ouvre_fichier_dia(document_principal(), m_dossier->filePath("absent.dia"), true, suivi));
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_EQ(r.notices.size(), 1);

    // Appending stops the same way, after showing the file's first line.
    const QString ancien = m_dossier->filePath("ancien.dia");
    // Twelve rows, enough to reach the progress call at 10 with rows still to read.
    QStringList lignes = {"n,Nom,Libellé,Date"};
    for (int i = 1; i <= 12; ++i)
        lignes << QString::number(i) + ",A" + QString::number(i);
    ASSERT_TRUE(ecrire_lignes(ancien, lignes));
    journal.clear();
    suivi.entete_ajout = [&](const QString& l) { journal << l; };
    EXPECT_FALSE(ajoute_fichier_dia(document_principal(), ancien, suivi));
    // The end of the display is announced after a stop too, so a display that was opened is closed
    // again.
    EXPECT_EQ(journal, QStringList({"debut ancien.dia", "n,Nom,Libellé,Date", "10", "fin"}));
    EXPECT_EQ(tableau_principal().nb_analyses, 2);
    // Still the single message of the missing file: the stop added none.
    EXPECT_EQ(r.notices.size(), 1);
}
