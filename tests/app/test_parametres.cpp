/*
 * Exercises the parameter file: "key = value" lines are written to a temporary program folder,
 * read one by one with lire_parametre or all together with lire_variable_fichier_parametre, then
 * compared with parametres() and with the lines left on disk. Reading may itself write, since a
 * missing key is appended with its default, so several tests look at the file after a read. The
 * later tests cover date and boolean conversion, lookups that leave their file alone, one-line
 * memory files, the launch of the text editor and the lists shipped in the data folder.
 */
#include "app/dialogue.h"
#include "app/editeur_texte.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "commun/environnement_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {
class parametres_f : public ::testing::Test {
protected:
    void SetUp() override
    {
        dossier = nouveau_rep_programme();
        reinitialise_etat();
        // parametres() is shared by the whole process; fresh defaults keep a value set by an
        // earlier test from passing for one read from the file.
        parametres() = parametres_programme{};
        fichier = etat().fichier_parametres;
    }
    // QTemporaryDir by default deletes its folder when destroyed, so the fixture owns it until the
    // test ends.
    std::unique_ptr<QTemporaryDir> dossier;
    QString fichier;
};
} // namespace

TEST_F(parametres_f, premier_demarrage_cree_le_fichier_avec_chaque_cle)
{
    // With nothing on disk at this point, the lines checked below were written by the read itself.
    ASSERT_FALSE(QFileInfo::exists(fichier));
    lire_variable_fichier_parametre();
    const QStringList lignes = lire_lignes(fichier);
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_EQ(lignes.first(), entete_fichier_parametres());
    // The comparison above only sets the file against the function that supplies its header; this
    // one pins the wording.
    EXPECT_EQ(lignes.first(),
              QStringLiteral("'les lignes commençant par une appostophe sont ignorées (commentaires)"));
    EXPECT_TRUE(lignes.contains(QStringLiteral("coef_085_TDS_EC = 0.85")));
    EXPECT_TRUE(lignes.contains(QStringLiteral("d3H = 1/12/1960")));
    EXPECT_TRUE(lignes.contains(QStringLiteral("T1/2 = 12.32")));
    EXPECT_TRUE(lignes.contains(QStringLiteral("rep_dia = ") + rep_programme()));
    // Every known key but the language and the database (read by their windows) is there once.
    for (const parametre_connu& p : parametres_connus()) {
        if (p.cle == QLatin1String("langage") || p.cle == QLatin1String("base_thermodynamique"))
            continue;
        // The "^" keeps a key from being counted inside a value or at the end of a longer key, and
        // escaping makes the punctuation of names such as T1/2 match literally.
        EXPECT_EQ(lignes.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(p.cle)
                                                   + QStringLiteral(" = ")))
                      .size(),
                  1)
            << p.cle.toStdString();
    }
    // The "1/12/1960" of the file is day/month/year, so it gives 1 December and not 12 January.
    EXPECT_EQ(parametres().d3H, QDate(1960, 12, 1));
    EXPECT_DOUBLE_EQ(static_cast<double>(parametres().T_demi_vie), 12.32);
}

TEST_F(parametres_f, valeurs_a_egal_point_virgule_et_remarque)
{
    struct cas {
        const char* ligne;
        const char* cle;
        const char* valeur;
    };
    // Folders keep their "=" and ";"; other values stop at the next "=" and read ";" and tabs
    // as spaces.
    const cas table[] = {
        {"rep_image = /data/a=b;c/ images ", "rep_image", "/data/a=b;c/ images"},
        {"\tcoef_085_TDS_EC ;= 0,7 ; mesuré en 2019", "coef_085_TDS_EC", "0,7   mesuré en 2019"},
        {"quit_direct = true;;", "quit_direct", "true"},
        {"tableur =\tTexte = ancien choix", "tableur", "Texte"},
        {"base_thermodynamique = /opt/bases/a=b;c.dat", "base_thermodynamique", "/opt/bases/a=b;c.dat"},
        {"ma_cle = à garder ; vraiment", "ma_cle", "à garder   vraiment"},
    };
    // A commented-out quit_direct = false stands before the real line, which must still give true.
    QStringList lignes = {entete_fichier_parametres(), QStringLiteral("' quit_direct = false")};
    for (const cas& c : table)
        lignes.append(QString::fromUtf8(c.ligne));
    ecrire_lignes(fichier, lignes);
    // Second row traced: the tab and ";" around the key are ignored, then the ";" inside "0,7 ;
    // mesuré en 2019" becomes a space, which leaves three spaces in a row. In the fourth row the
    // value stops at the second "=", giving "Texte".
    for (const cas& c : table)
        EXPECT_EQ(lire_parametre(QString::fromUtf8(c.cle)), QString::fromUtf8(c.valeur)) << c.ligne;
    lire_variable_fichier_parametre();
    // The number is taken from "0,7   mesuré en 2019": the decimal comma is accepted and the
    // remark behind it is dropped.
    EXPECT_DOUBLE_EQ(static_cast<double>(parametres().coef_085_TDS_EC), 0.7);
    EXPECT_EQ(parametres().rep_image, QStringLiteral("/data/a=b;c/ images"));
    EXPECT_TRUE(parametres().quit_direct);
    EXPECT_EQ(parametres().tableur, QStringLiteral("Texte"));
    // Reading never rewrites a line that is there.
    for (qsizetype i = 0; i < lignes.size(); ++i)
        EXPECT_EQ(lire_lignes(fichier).at(i), lignes.at(i));

    // Written back and read again, the folder is unchanged.
    const QString chemin = QStringLiteral("/home/x/dossier=1;2;");
    // The path contains both separators and ends with one, so any cut or trim of ";" on the way
    // out or back would show.
    ASSERT_TRUE(ecrire_parametre(QStringLiteral("rep_dia"), chemin));
    EXPECT_EQ(lire_parametre(QStringLiteral("rep_dia")), chemin);
}

TEST_F(parametres_f, base_thermodynamique_prise_dans_le_dossier_du_programme)
{
    // A bare name is a file of the program folder, whatever folder the program runs in.
    EXPECT_EQ(chemin_fichier_parametre(QStringLiteral("base_thermodynamique")),
              chemin_programme(QStringLiteral("wateq4f.dat")));
    // The lookup added the missing key with its bare default name; the program folder is joined to
    // the returned path and not stored.
    EXPECT_TRUE(lire_lignes(fichier).contains(QStringLiteral("base_thermodynamique = wateq4f.dat")));
    // An empty value falls back to the default name, whereas the absolute path written next is
    // returned unchanged, "=" and ";" included.
    ASSERT_TRUE(ecrire_parametre(QStringLiteral("base_thermodynamique"), QString()));
    EXPECT_EQ(chemin_fichier_parametre(QStringLiteral("base_thermodynamique")),
              chemin_programme(QStringLiteral("wateq4f.dat")));
    ASSERT_TRUE(ecrire_parametre(QStringLiteral("base_thermodynamique"), QStringLiteral("/opt/a=b;c.dat")));
    EXPECT_EQ(chemin_fichier_parametre(QStringLiteral("base_thermodynamique")), QStringLiteral("/opt/a=b;c.dat"));
}

TEST_F(parametres_f, ecriture_remplace_chaque_ligne_de_la_cle_et_retire_les_vides)
{
    ecrire_lignes(fichier, {entete_fichier_parametres(), QStringLiteral("f_mul = 1"), QString(),
                            QStringLiteral("inconnue = garde moi"), QStringLiteral(" f_mul\t= 3"), QString()});
    ASSERT_TRUE(ecrire_parametre(QStringLiteral("f_mul"), QStringLiteral("2")));
    ASSERT_TRUE(ecrire_parametre(QStringLiteral("f_div"), QStringLiteral("4")));
    // Both f_mul lines take the new value in the same "key = value" form and keep their places
    // around the unknown key. The two empty lines are gone, and f_div, which had no line, is
    // appended.
    EXPECT_EQ(lire_lignes(fichier),
              (QStringList{entete_fichier_parametres(), QStringLiteral("f_mul = 2"),
                           QStringLiteral("inconnue = garde moi"), QStringLiteral("f_mul = 2"),
                           QStringLiteral("f_div = 4")}));
}

TEST_F(parametres_f, la_cle_doit_etre_entiere)
{
    ecrire_lignes(fichier, {QStringLiteral("COx = 3"), QStringLiteral("co = 4")});
    // COx is longer and co differs in case, so neither counts as CO: the given default is returned
    // and appended as a new line.
    EXPECT_EQ(lire_parametre(QStringLiteral("CO"), QStringLiteral("8.1")), QStringLiteral("8.1"));
    EXPECT_EQ(lire_lignes(fichier).last(), QStringLiteral("CO = 8.1"));
}

TEST_F(parametres_f, cles_inconnues_et_manquantes_survivent_a_la_sortie)
{
    ecrire_lignes(fichier, {entete_fichier_parametres(), QStringLiteral("ma_cle = à garder ; vraiment"),
                            QStringLiteral("tableur = Texte"), QStringLiteral("coef_085_TDS_EC = 0.9")});
    lire_variable_fichier_parametre();
    EXPECT_EQ(parametres().tableur, QStringLiteral("Texte"));
    // With text files only, the library choice is not read (so not appended).
    EXPECT_FALSE(lire_lignes(fichier).join(QLatin1Char('\n')).contains(QStringLiteral("librairie")));
    parametres().quit_direct = true;
    parametres().floutage_balance = 7.5L;
    etat().fichier_langue = QStringLiteral("Vadroline_lng.en.txt");
    // The language is saved from etat().fichier_langue, unlike the settings above it, which come
    // from parametres().
    ecrire_variables_fichier_parametre();

    // Clearing the values in memory proves that those checked below come from the file. The 0.9
    // was only read, not set here, and must survive the save instead of going back to 0.85.
    parametres() = parametres_programme{};
    lire_variable_fichier_parametre();
    EXPECT_TRUE(parametres().quit_direct);
    EXPECT_DOUBLE_EQ(static_cast<double>(parametres().floutage_balance), 7.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(parametres().coef_085_TDS_EC), 0.9);
    EXPECT_EQ(lire_parametre(QStringLiteral("langage")), QStringLiteral("Vadroline_lng.en.txt"));
    EXPECT_TRUE(lire_lignes(fichier).contains(QStringLiteral("ma_cle = à garder ; vraiment")));
}

TEST_F(parametres_f, booleens_et_dates)
{
    EXPECT_EQ(texte_booleen(true), QStringLiteral("true"));
    EXPECT_EQ(texte_booleen(false), QStringLiteral("false"));
    EXPECT_TRUE(booleen_texte(QStringLiteral("true")));
    // The match is exact, case included. "true ;" is false here although the line "quit_direct =
    // true;;" gives true, because lire_parametre has already removed the semicolons there.
    for (const char* faux : {"True", "1", "oui", "", "true ;"})
        EXPECT_FALSE(booleen_texte(QString::fromLatin1(faux))) << faux;
    // Two forms are read, year-month-day with hyphens and day/month/year with slashes; outer
    // spaces do not matter. Words or a month 13 give an invalid QDate, which callers can test.
    EXPECT_EQ(lire_date(QStringLiteral("2000-06-15")), QDate(2000, 6, 15));
    EXPECT_EQ(lire_date(QStringLiteral("15/6/2000")), QDate(2000, 6, 15));
    EXPECT_EQ(lire_date(QStringLiteral(" 1/12/1960 ")), QDate(1960, 12, 1));
    EXPECT_FALSE(lire_date(QStringLiteral("juin 2000")).isValid());
    EXPECT_FALSE(lire_date(QStringLiteral("2000-13-01")).isValid());
}

TEST_F(parametres_f, date_illisible_garde_la_date_par_defaut)
{
    ecrire_lignes(fichier, {QStringLiteral("d3H = bientôt")});
    // "bientôt" gives no valid date, so the default already in parametres() has to stay instead of
    // being overwritten by an invalid one.
    lire_variable_fichier_parametre();
    EXPECT_EQ(parametres().d3H, QDate(1960, 12, 1));
}

TEST_F(parametres_f, valeur_cle_lit_sans_ecrire)
{
    const QString autre = chemin_programme(QStringLiteral("mesures.csv"));
    ecrire_lignes(autre, {QStringLiteral("Nom;Ca;Mg"), QStringLiteral("#unit=meq/L;;;"),
                          QStringLiteral("site NAME = Source du Lez")});
    // The key is searched for as given: "#unit=" brings its own "=", while for "site NAME" the " =
    // " is skipped by the lookup. The trailing ";;;" is not part of the value.
    EXPECT_EQ(valeur_cle(autre, QStringLiteral("#unit=")), QStringLiteral("meq/L"));
    EXPECT_EQ(valeur_cle(autre, QStringLiteral("site NAME")), QStringLiteral("Source du Lez"));
    EXPECT_EQ(valeur_cle(autre, QStringLiteral("absente")), QString());
    // The search for "absente" added no line, unlike lire_parametre, which appends a missing key.
    EXPECT_EQ(lire_lignes(autre).size(), 3);

    QStringList notes;
    installe_afficheur_information([&](const QString& t) { notes.append(t); });
    // vuzUriva.ini ships with the program: a file that does not exist stands for a missing one.
    etat().rep_tmp = QStringLiteral("/tmp/");
    EXPECT_EQ(valeur_cle(chemin_programme(QStringLiteral("absent.ini")), QStringLiteral("site NAME")), QString());
    // Removed before the first ASSERT: a failing ASSERT leaves the test at once, and the hook
    // would keep a reference to the destroyed notes.
    installe_afficheur_information(nullptr);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first(), chemin_programme(QStringLiteral("absent.ini"))
                                 + QStringLiteral(" introuvable (L371)\n\ndans /tmp/\n\n (site NAME)"));
    EXPECT_FALSE(QFileInfo::exists(chemin_programme(QStringLiteral("absent.ini"))));
}

TEST_F(parametres_f, fichiers_memoire_d_une_ligne)
{
    // A memory file that does not exist yet reads as an empty string.
    EXPECT_EQ(lit_premiere_ligne(QStringLiteral("~vadrolines.~ter")), QString());
    EXPECT_TRUE(ecrit_ligne_unique(QStringLiteral("~vadrolines.~ter"), QStringLiteral("zones.ternaire.txt")));
    // The second write replaces the first name, so the file still has a single line.
    EXPECT_TRUE(ecrit_ligne_unique(QStringLiteral("~vadrolines.~ter"), QStringLiteral("piper.ternaire.txt")));
    EXPECT_EQ(lire_lignes(chemin_programme(QStringLiteral("~vadrolines.~ter"))),
              QStringList{QStringLiteral("piper.ternaire.txt")});
    // A floppy-drive path is not remembered.
    EXPECT_FALSE(ecrit_ligne_unique(QStringLiteral("~vadrolines.~ter"), QStringLiteral("A:\\zones.txt")));
    // The refused path left the earlier content in place.
    EXPECT_EQ(lit_premiere_ligne(QStringLiteral("~vadrolines.~ter")), QStringLiteral("piper.ternaire.txt"));

    int bips = 0;
    installe_bip([&] { ++bips; });
    // The parent folders do not exist, so the file cannot be created; the caller gets false and
    // the user one beep.
    EXPECT_FALSE(ecrit_ligne_unique(QStringLiteral("pas/de/dossier/x.txt"), QStringLiteral("x")));
    installe_bip(nullptr);
    EXPECT_EQ(bips, 1);
}

TEST_F(parametres_f, blocnote_lance_l_editeur_configure_avec_le_chemin)
{
    // A stand-in editor that records the one argument it receives.
    const QString trace = chemin_programme(QStringLiteral("trace.txt"));
    // The script appends "argument count|first argument" to the trace, so a path split into
    // several arguments would show a count above 1.
    const QString editeur = chemin_programme(QStringLiteral("editeur.sh"));
    // Written with LF ends: a shell does not read "#!/bin/sh\r".
    ecrire_octets(editeur, (QStringLiteral("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '") + trace
                            + QStringLiteral("'\n"))
                               .toUtf8());
    QFile::setPermissions(editeur, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    parametres().editeur_texte = editeur;
    EXPECT_EQ(commande_editeur_texte(), QStringList{editeur});

    // Spaces, ";" and "$(id)" would be split or expanded if the command went through a shell; the
    // expected "1|" and unchanged path show that it does not.
    const QString nom = QStringLiteral("liste; rm -rf x $(id).txt");
    ASSERT_TRUE(blocnote(rep_programme(), nom));
    QElapsedTimer t;
    t.start();
    // The editor runs as a separate process that blocnote does not wait for, so the test polls for
    // the trace for up to 5 seconds.
    while (!QFileInfo::exists(trace) && t.elapsed() < 5000)
        QThread::msleep(20);
    // The shell creates the trace file when it opens the redirection, before printf fills it; this
    // pause gives the line time to arrive.
    QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(trace));
    EXPECT_EQ(lire_lignes(trace), QStringList{QStringLiteral("1|") + QDir(rep_programme()).filePath(nom)});
    // The file did not exist: it was created empty for the editor.
    EXPECT_TRUE(QFileInfo::exists(QDir(rep_programme()).filePath(nom)));
}

TEST_F(parametres_f, editeur_introuvable_signale)
{
    parametres().editeur_texte = QStringLiteral("/pas/d/editeur");
    QStringList textes;
    // The hook answers in place of a dialog window, so the test does not wait for a click, and it
    // keeps the title and text for the checks below.
    installe_repondeur_dialogue([&](const QString& titre, const QString&, const QString& texte, const QString&,
                                    const QString&) {
        textes.append(titre + QLatin1Char('|') + texte);
        return QLatin1Char('E');
    });
    EXPECT_FALSE(blocnote_multi({chemin_programme(QStringLiteral("a.txt"))}));
    installe_repondeur_dialogue(nullptr);
    ASSERT_EQ(textes.size(), 1);
    EXPECT_TRUE(textes.first().startsWith(QStringLiteral("Erreur|")));
    // The message has to end with the full path of the file that could not be opened, so the user
    // knows which one failed.
    EXPECT_TRUE(textes.first().endsWith(chemin_programme(QStringLiteral("a.txt"))));
}

// Entries are found by their position, so a line inserted above one of them in these data files
// would make a launcher read the wrong name.
TEST(listes_livrees, lignes_attendues_par_les_lecteurs)
{
    // Lines counted from 0, as the spreadsheet, PHREEQC and R launchers read them.
    const QString d = QStringLiteral(VADROLINES_DONNEES_SOURCE "/");
    const QStringList office = lire_lignes(d + QStringLiteral("rep_nom_openoffice_scalc.txt"));
    // The size comes first, as an ASSERT, because at() requires a valid index and a short file
    // would otherwise stop the whole test program.
    ASSERT_GE(office.size(), 3);
    EXPECT_EQ(office.at(2), QStringLiteral("soffice"));
    const QStringList phreeqc = lire_lignes(d + QStringLiteral("rep_nom_winphreeqc.txt"));
    ASSERT_GE(phreeqc.size(), 4);
    EXPECT_EQ(phreeqc.at(3), QStringLiteral("phreeqc"));
    const QStringList r = lire_lignes(d + QStringLiteral("rep_nom_R_script.txt"));
    ASSERT_GE(r.size(), 9);
    EXPECT_EQ(r.at(7), QStringLiteral("/usr/bin"));
    EXPECT_EQ(r.at(8), QStringLiteral("Rscript"));
}
