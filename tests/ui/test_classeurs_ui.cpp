/*
 * Drives the main window through workbook import, the two export panels and the spreadsheet
 * models, then checks the table, the files written and the clipboard. The fixture gives a test its
 * own program folder, a sample workbook, and hooks that collect messages in avis and answer yes to
 * questions. The usual path is ouvrir_classeur, which shows the sheet window, then a click on
 * bouton_traiter, which fills fenetre->table; menu actions and panels are then found by object
 * name. Panels must be installed before their action is looked up, and a test may replace the
 * responder to give other answers.
 */
#include "app/dialogue.h"
#include "app/parametres.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "commun/environnement_test.h"
#include "io/classeurs_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/commandes_classeurs.h"
#include "ui/panneau_export.h"
#include "ui/panneau_bdh.h"
#include "io/bdh.h"
#include "io/classeur.h"
#include "io/bibliotheque_xlsxwriter.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "ui/fenetre_choix_feuille.h"
#include "ui/fenetre_principale.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Owns the two windows and the folders they work in. The hooks it installs are global and point
// back to it, so TearDown must remove them before it is destroyed.
class classeurs_ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because the later steps and the tests build their paths on the program
        // folder.
        rep = std::make_unique<rep_programme_temporaire>();
        // The calculation pass that follows an import needs these tables.
        initialise_tables_chimie();
        // Installed before the window is made, so that a message ends up in avis instead of a box
        // that would wait for a click.
        installe_afficheur_information([this](const QString& t) { avis << t; });
        installe_repondeur_dialogue([](auto&&...) { return QChar(u'O'); });
        fenetre = std::make_unique<TForm1>();
        // The import log would open in the text editor: a program that does nothing.
        parametres().editeur_texte = QStringLiteral("true");
        choix = std::make_unique<TForm_choix_xls>();
        // Connects both windows by plain pointer, and sets the ouvrir_classeur that the tests
        // call; the fixture keeps ownership.
        installe_commandes_classeurs(fenetre.get(), choix.get());
        fenetre->show();
        xlsx = dossier.filePath(QStringLiteral("exemple.xlsx"));
        ASSERT_TRUE(ecrit_classeur_exemple(QFile::encodeName(xlsx).constData()));
    }
    void TearDown() override
    {
        // The windows go while the hooks still stand, so a message during their destruction still
        // has a live receiver. The hook on avis captures this fixture and must not stay behind.
        choix.reset();
        fenetre.reset();
        installe_afficheur_information({});
        installe_repondeur_dialogue({});
    }
    QString cellule(const char* colonne, int ligne) const
    {
        // Finds the column by its header, so the tests do not depend on column positions. Row 1 is
        // the first analysis.
        const grille_texte& t = fenetre->table;
        return t.cellule(cherche_colonne(t, QString::fromUtf8(colonne)), ligne);
    }

    // Declared before the windows, so it is destroyed after them.
    std::unique_ptr<rep_programme_temporaire> rep;
    std::unique_ptr<TForm1> fenetre;
    std::unique_ptr<TForm_choix_xls> choix;
    // Separate from the program folder; holds the sample workbook and the exports, and is deleted
    // with the fixture.
    QTemporaryDir dossier;
    QString xlsx;
    QStringList avis;
};

TEST_F(classeurs_ui, choix_de_feuille_puis_traiter)
{
    // The command is a callable member that stays empty until the installer sets it, so the test
    // stops here if it is not set.
    ASSERT_TRUE(fenetre->ouvrir_classeur);
    fenetre->ouvrir_classeur(xlsx);
    // The sheet window lists the sheets, the first current; the main window waits.
    ASSERT_TRUE(choix->isVisible());
    EXPECT_FALSE(fenetre->isEnabled());
    ASSERT_EQ(choix->liste_feuilles->count(), 2);
    EXPECT_EQ(choix->liste_feuilles->item(1)->text(), QStringLiteral("Notes"));
    // Sheets are numbered from 1 while list rows start at 0: row 0 is sheet 1.
    EXPECT_EQ(choix->feuille_courante(), 1);
    // The minus sign leaves out the rows that match: of the three samples "Source C" is dropped
    // and two remain.
    choix->Edit_filtre->setText(QStringLiteral("-Source"));
    choix->bouton_traiter->click();
    EXPECT_TRUE(fenetre->isEnabled());
    EXPECT_FALSE(choix->isVisible());
    ASSERT_EQ(fenetre->table.nb_analyses, 2);
    EXPECT_EQ(cellule("Nom", 2), QStringLiteral("Tarn14-B"));
    // The calculation pass ran on the new rows.
    EXPECT_FALSE(cellule("Balance", 1).trimmed().isEmpty());
    EXPECT_TRUE(fenetre->label_fichier->text().contains(QStringLiteral("exemple.xlsx")));
    // The import log holds the missing Ca.
    QFile log(rep_programme() + QStringLiteral("erreur_log.txt"));
    EXPECT_TRUE(log.exists());
}

TEST_F(classeurs_ui, classeur_xls_abime_laisse_le_tableau)
{
    fenetre->ouvrir_classeur(xlsx);
    choix->bouton_traiter->click();
    // A good import first, so there is a table, a title and a file label that the failed one could
    // wrongly replace.
    ASSERT_EQ(fenetre->table.nb_analyses, 3);
    const QString titre = fenetre->windowTitle();
    // A workbook cut short in its sector table: refused with the reason, nothing replaced.
    QFile source(QStringLiteral(VADROLINES_FIXTURES "/io/classeurs/exemple.xls"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString abime = dossier.filePath(QStringLiteral("abime.xls"));
    QFile f(abime);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(source.readAll().left(3000));
    // Closed before the import, so that the bytes are on disk when the file is read.
    f.close();
    // Emptied so that the count below covers the refused workbook alone: one message, not several.
    avis.clear();
    fenetre->ouvrir_classeur(abime);
    ASSERT_EQ(avis.size(), 1);
    EXPECT_TRUE(avis.at(0).contains(QStringLiteral("classeur .xls endommagé ou illisible"))) << avis.at(0).toStdString();
    EXPECT_FALSE(choix->isVisible());
    EXPECT_TRUE(fenetre->isEnabled());
    EXPECT_EQ(fenetre->table.nb_analyses, 3);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("Tarn14-A"));
    EXPECT_EQ(fenetre->windowTitle(), titre);
    EXPECT_TRUE(fenetre->label_fichier->text().contains(QStringLiteral("exemple.xlsx")));
}

TEST_F(classeurs_ui, feuille_sans_noms_redonne_le_choix)
{
    fenetre->ouvrir_classeur(xlsx);
    // List row 1 is the second sheet, "Notes".
    choix->liste_feuilles->setCurrentRow(1);
    EXPECT_EQ(choix->feuille_courante(), 2);
    choix->bouton_traiter->click();
    // "Notes" holds no name column: the window comes back for another sheet, the table empty.
    EXPECT_TRUE(choix->isVisible());
    EXPECT_EQ(fenetre->table.nb_analyses, 0);
    EXPECT_FALSE(choix->memo->toPlainText().isEmpty());
}

} // namespace

namespace {

TEST_F(classeurs_ui, panneau_export_ecrit_le_fichier_et_le_presse_papier)
{
    installe_panneau_export(fenetre.get());
    fenetre->ouvrir_classeur(xlsx);
    choix->bouton_traiter->click();
    ASSERT_EQ(fenetre->table.nb_analyses, 3);
    // Sends presse_papier.txt to the test's folder; set before the panel is opened.
    ecrire_parametre(QStringLiteral("repertoire_presse_papier"), dossier.path());
    auto* action = fenetre->findChild<QAction*>(QStringLiteral("action_presse_papier"));
    ASSERT_TRUE(action);
    action->trigger();
    // The panel does not block: trigger returns while it is open, which lets the test click in it.
    auto* panneau = fenetre->findChild<QDialog*>(QStringLiteral("panneau_export"));
    ASSERT_TRUE(panneau && panneau->isVisible());
    // With this variable set, a picture of the panel is saved under the path it holds; the checks
    // are the same either way.
    if (!qEnvironmentVariableIsEmpty("VADROLINES_CAPTURE"))
        panneau->grab().save(qEnvironmentVariable("VADROLINES_CAPTURE"));
    panneau->findChild<QRadioButton*>(QStringLiteral("choix_3"))->click();
    panneau->findChild<QPushButton*>(QStringLiteral("Button_OK_pp"))->click();
    const QStringList lignes = lire_lignes(dossier.filePath(QStringLiteral("presse_papier.txt")));
    // The header and three analyses.
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_TRUE(lignes.at(0).startsWith(QStringLiteral("n\tNom\t")));
    // The clipboard holds the same lines with Windows line ends. Skipping empty parts drops the
    // piece after a final line end, which the file's lines do not have.
    EXPECT_EQ(QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), lignes);
}

} // namespace

namespace {

TEST_F(classeurs_ui, panneau_bdh_trois_fichiers)
{
    installe_panneau_bdh(fenetre.get());
    fenetre->ouvrir_classeur(xlsx);
    choix->bouton_traiter->click();
    ASSERT_EQ(fenetre->table.nb_analyses, 3);
    // The formatting workbook beside the program's files, and the six fields.
    const api_xlsxwriter* x = xlsxwriter();
    const QString formatage = rep_programme() + QStringLiteral("formatage_bdh.xlsx");
    lxw_workbook* wb = x->workbook_new(QFile::encodeName(formatage).constData());
    lxw_worksheet* ws = x->workbook_add_worksheet(wb, "F");
    // Two sections, each opened by a # line: the columns to export with their code and unit, then
    // the layout of a measurement line. An empty row parts them.
    const char* lignes[][3] = {{"#TABLEAU", "", ""}, {"colonne", "code", "unité"}, {"Ca", "1374", "mg/L"},
                               {"pH", "1302", "u"},   {"", "", ""},                {"#MESURES", "", ""},
                               {"a;b;c;d;e;f;g;h;i;j;k;l;", "", ""}};
    // Empty texts are not written, so those cells stay blank in the sheet.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 3; ++c)
            if (*lignes[r][c])
                x->worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), lignes[r][c], nullptr);
    // The library writes the file on closing; before that there is nothing for the panel to read.
    ASSERT_EQ(x->workbook_close(wb), LXW_NO_ERROR);
    ini_bdh ini;
    // A bare file name, found in the program folder where the workbook was just written.
    ini.fichier_description = QStringLiteral("formatage_bdh.xlsx");
    ini.prefixe = QStringLiteral("essai");
    // This folder does not exist yet; the yes answer lets the export create it.
    ini.repertoire = dossier.filePath(QStringLiteral("sortie"));
    ini.site = QStringLiteral("Vuz");
    // Must be on disk before the action opens the panel, which takes its fields from it.
    ASSERT_TRUE(ecrit_ini_bdh(rep_programme() + QStringLiteral("vuzUriva.ini"), ini));
    // Go on past every question, but do not stop to add the Heure and Minute columns.
    installe_repondeur_dialogue([](const QString&, const QString&, const QString& texte, auto&&...) {
        return texte.contains(QStringLiteral("(Oui) créer")) ? QChar(u'N') : QChar(u'O');
    });
    fenetre->findChild<QAction*>(QStringLiteral("action_bdh"))->trigger();
    auto* panneau = fenetre->findChild<QDialog*>(QStringLiteral("panneau_bdh"));
    ASSERT_TRUE(panneau && panneau->isVisible());
    panneau->findChild<QPushButton*>(QStringLiteral("bouton_formatage"))->click();
    if (!qEnvironmentVariableIsEmpty("VADROLINES_CAPTURE_BDH"))
        panneau->grab().save(qEnvironmentVariable("VADROLINES_CAPTURE_BDH"));
    panneau->findChild<QPushButton*>(QStringLiteral("bouton_traiter_bdh"))->click();
    // The paths come in a fixed order: measurements, then samples, then flows.
    const QStringList chemins = fichiers_bdh(ini);
    ASSERT_TRUE(QFile::exists(chemins.at(0))) << avis.join(QLatin1Char('\n')).toStdString();
    const QStringList mesures = lire_lignes(chemins.at(0));
    // Four head lines and the header, then Ca and pH for three samples but Ca missing once.
    ASSERT_EQ(mesures.size(), 5 + 5);
    // The layout has twelve fields, each closed by a semicolon, so a split gives 12 parts and an
    // empty one at the end: 13.
    for (int l = 5; l < mesures.size(); ++l)
        EXPECT_EQ(mesures.at(l).split(QLatin1Char(';')).size(), 13) << mesures.at(l).toStdString();
    // One line for each sample after the five at the head.
    EXPECT_EQ(lire_lignes(chemins.at(1)).size(), 5 + 3);
}

} // namespace

namespace {

// The spreadsheet program named by the list file: one that does nothing, so no window opens.
void tableur_inerte()
{
    // The last two lines give the folder and the program, /bin and true, which ends at once.
    ASSERT_TRUE(ecrire_lignes(rep_programme() + QStringLiteral("rep_nom_openoffice_scalc.txt"),
                              {QStringLiteral("'"), QStringLiteral("/bin"), QStringLiteral("true")}));
}

TEST_F(classeurs_ui, modeles_balance_et_c14_copies_et_ecrits)
{
    // Needed before the first model action, since that action opens its copy in the spreadsheet
    // program.
    tableur_inerte();
    parametres().tableur = QStringLiteral("OpenLibreOffice");
    fenetre->findChild<QAction*>(QStringLiteral("action_modele_balance"))->trigger();
    const QString balance = rep_programme() + QStringLiteral("Balance.xlsx");
    QFile copie(balance), modele(rep_programme() + QStringLiteral("Balance.xl0"));
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly)) << avis.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(modele.open(QIODevice::ReadOnly));
    // Compared as a plain condition, so that a failure does not print two whole workbooks.
    EXPECT_TRUE(copie.readAll() == modele.readAll());

    // Empty table: the worked example; then the table's analyses, once the user agrees to
    // replace the copy.
    const QString c14 = rep_programme() + QStringLiteral("C14 FH RS 2f.xlsx");
    fenetre->findChild<QAction*>(QStringLiteral("action_modele_c14"))->trigger();
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(c14, 1, f, e)) << e.toStdString();
    // Here the row comes before the column, the reverse of the table's cellule. Analyses start at
    // row 12, with the name in column 1.
    EXPECT_EQ(f.cellule(12, 1), QStringLiteral("exemple 1"));
    fenetre->ouvrir_classeur(xlsx);
    choix->bouton_traiter->click();
    ASSERT_EQ(fenetre->table.nb_analyses, 3);
    // The copy from the first run is still there; the fixture's yes allows it to be replaced.
    fenetre->findChild<QAction*>(QStringLiteral("action_modele_c14"))->trigger();
    ASSERT_TRUE(lit_classeur(c14, 1, f, e)) << e.toStdString();
    EXPECT_EQ(f.cellule(12, 1), QStringLiteral("Tarn14-A"));
    EXPECT_EQ(f.cellule(13, 5), QStringLiteral("7.85"));
    // The third analysis is at row 14: 12 + 2.
    EXPECT_EQ(f.cellule(14, 1), QStringLiteral("Source C"));
    EXPECT_EQ(f.cellule(14, 10), QStringLiteral("-21"));
    // Kept when the user says no.
    installe_repondeur_dialogue([](auto&&...) { return QChar(u'N'); });
    // With one analysis, a rewritten copy would have no third row, so finding "Source C" again
    // proves that the file was left alone.
    fenetre->table.nb_analyses = 1;
    fenetre->findChild<QAction*>(QStringLiteral("action_modele_c14"))->trigger();
    ASSERT_TRUE(lit_classeur(c14, 1, f, e));
    EXPECT_EQ(f.cellule(14, 1), QStringLiteral("Source C"));
}

// A fresh program folder holds the shipped settings and formatting: the bundled example
// gives its three files without any file made by hand.
TEST_F(classeurs_ui, panneau_bdh_sur_l_exemple_livre)
{
    installe_panneau_bdh(fenetre.get());
    const QString exemple = rep_programme() + QStringLiteral("exemple.dia");
    ASSERT_TRUE(fenetre->ouvre_selon_table(exemple, QString(), true));
    // Opening the file and finishing the read are two calls; the test makes both, in this order,
    // before it uses the table.
    fenetre->finalise_lecture(exemple);
    ASSERT_EQ(fenetre->table.nb_analyses, 50);
    // Every question answered yes (go on, create the output folder), but the one that stops
    // to add the Heure and Minute columns.
    installe_repondeur_dialogue([](const QString&, const QString&, const QString& texte, auto&&...) {
        return texte.contains(QStringLiteral("(Oui) créer")) ? QChar(u'N') : QChar(u'O');
    });
    fenetre->findChild<QAction*>(QStringLiteral("action_bdh"))->trigger();
    auto* panneau = fenetre->findChild<QDialog*>(QStringLiteral("panneau_bdh"));
    ASSERT_TRUE(panneau && panneau->isVisible()) << avis.join(QLatin1Char('\n')).toStdString();
    panneau->findChild<QPushButton*>(QStringLiteral("bouton_traiter_bdh"))->click();
    ini_bdh ini = ini_bdh_defaut();
    // The default folder is relative to the program folder, so it is completed here to find what
    // the panel wrote.
    ini.repertoire = rep_programme() + ini.repertoire;
    const QStringList chemins = fichiers_bdh(ini);
    for (const QString& c : chemins)
        ASSERT_TRUE(QFile::exists(c)) << c.toStdString() << "\n" << avis.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lire_lignes(chemins.at(1)).size(), 5 + 50);
    // More than 13 measurements per analysis on average: over 5 + 650 = 655 lines.
    EXPECT_GT(lire_lignes(chemins.at(0)).size(), 5 + 13 * 50);
    // The example has no flows: the head lines only, and the system says so.
    EXPECT_EQ(lire_lignes(chemins.at(2)).size(), 3);
    EXPECT_TRUE(avis.join(QLatin1Char('\n')).contains(QStringLiteral("il n'y a aucun débit")));
}

} // namespace
