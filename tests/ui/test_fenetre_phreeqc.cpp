/*
 * Drives the PHREEQC panel through a real main window: three analyses are typed into its table,
 * some are marked in the Phreeq column, and the run goes from the menu button to the grid of
 * indices. Questions and information messages go to two lambdas, so a test queues its answers in
 * reponses before an action and reads questions and informations after it. Where a calculation is
 * needed, a fake executable copied into the program folder plays PHREEQC. Window, table and
 * lambdas are rebuilt for each test, and the settings changed on the way are put back in TearDown.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "commun/environnement_test.h"
#include "io/phreeqc_sortie.h"
#include "langues_test.h"
#include "table/colonnes.h"
#include "ui/fenetre_message.h"
#include "ui/fenetre_phreeqc.h"
#include "ui/fenetre_principale.h"
#include "ui/grille_analyses.h"
#include "ui/textes_ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class fenetre_phreeqc : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body, but TearDown still runs, so it must
    // cope with a window that was only partly set up.
    void SetUp() override
    {
        dossier = std::make_unique<rep_programme_temporaire>();
        // With the separator fixed, "7.15" below reads as a number whatever the locale of the
        // machine.
        fixe_separateur_decimal(QLatin1Char('.'));
        reinitialise_etat();
        installe_langues_test();
        mode_avec_numero() = false;
        f = std::make_unique<TForm1>();
        installe_phreeqc(*f);
        applique_langue();
        f->resize(1400, 800);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        // Takes the first queued answer for each question. With an empty queue it answers 'E', the
        // same as Esc, so a question the test did not foresee cancels instead of blocking on a
        // dialog.
        installe_repondeur_dialogue([this](const QString& titre, const QString&, const QString& texte,
                                           const QString& non, const QString& oui) {
            // Recorded as title|text|No label|Yes label, the order the tests split and compare
            // against; the second argument is left out.
            questions.append(titre + QLatin1Char('|') + texte + QLatin1Char('|') + non + QLatin1Char('|') + oui);
            return reponses.isEmpty() ? QChar(QLatin1Char('E')) : reponses.takeFirst();
        });
        installe_afficheur_information([this](const QString& t) { informations.append(t); });
        // The text editor the results open in does nothing here.
        parametres().editeur_texte = QStringLiteral("true");

        grille_texte& t = f->table;
        init_tableau_standard(t, {});
        // Row 0 is the header, so four rows hold three analyses.
        t.fixe_RowCount(4);
        // The first name carries an accent, a degree sign and a semicolon on purpose: it must come
        // back from the calculation as "Foret n3".
        const char* const noms[] = {"Forêt n°3;", "Puits", "Source"};
        const char* const ph[] = {"7.15", "8", "6.5"};
        for (int r = 1; r <= 3; ++r) {
            t.fixe_cellule(cherche_colonne(t, QStringLiteral("Nom")), r, QString::fromUtf8(noms[r - 1]));
            t.fixe_cellule(cherche_colonne(t, QStringLiteral("pH")), r, QString::fromUtf8(ph[r - 1]));
        }
        // The number of analyses is kept apart from RowCount, so it is set here to agree with the
        // three rows filled above.
        t.nb_analyses = 3;
        phreeq = cherche_colonne(t, QStringLiteral("Phreeq"));
    }
    void TearDown() override
    {
        // Both lambdas capture this, so they are removed before the fixture goes away.
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
        parametres().editeur_texte.clear();
        f.reset();
        fixe_separateur_decimal(QChar());
        dossier.reset();
    }
    // The Phreeq cells of rows 1 to 3 in order, "oui" for a marked analysis and an empty string
    // for an unmarked one.
    QStringList marques() const
    {
        QStringList m;
        for (int r = 1; r <= 3; ++r)
            m << f->table.cellule(phreeq, r);
        return m;
    }
    // Sends one press, without release, to the cell of the Phreeq column in the given table row.
    // Rows count from 1 here and from 0 in the model, so ligne 2 is model row 1.
    void clic(Qt::MouseButton bouton, int ligne)
    {
        QTableView* vue = f->grille->vue_de_colonne(phreeq);
        const QModelIndex i = vue->model()->index(ligne - 1, phreeq);
        // The column may be scrolled out of sight; visualRect is read only after this, so the
        // point falls inside the viewport.
        vue->scrollTo(i);
        const QPoint p = vue->visualRect(i).center();
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(vue->viewport()->mapToGlobal(p)), bouton, bouton,
                      Qt::NoModifier);
        // Item views receive their mouse events on the viewport. sendEvent handles the event
        // before it returns, so the caller can check the result at once.
        QApplication::sendEvent(vue->viewport(), &e);
    }

    std::unique_ptr<rep_programme_temporaire> dossier;
    std::unique_ptr<TForm1> f;
    QStringList questions, informations;
    // Consumed from the front, one answer per question.
    QList<QChar> reponses;
    int phreeq = -1;
};

} // namespace

// One answer covers the whole column: a click on row 2 marks all three rows, and a click on row 1
// clears them all.
TEST_F(fenetre_phreeqc, question_de_la_colonne)
{
    reponses = {QChar('O')};
    clic(Qt::RightButton, 2);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], texte_message(153) + "|" + texte_message(154) + "\r\r" + texte_message(147) + "\r\r|"
                                + texte_message(140) + "|" + texte_message(139));
    EXPECT_EQ(marques(), QStringList({"oui", "oui", "oui"}));
    EXPECT_TRUE(etat().donnees_modifiees);

    reponses = {QChar('N')};
    clic(Qt::MiddleButton, 1);
    EXPECT_EQ(marques(), QStringList({"", "", ""}));

    // The header's double click asks the same; Esc changes nothing; a left click asks nothing.
    reponses = {QChar('O')};
    f->grille->sur_double_clic_entete(phreeq);
    EXPECT_EQ(marques(), QStringList({"oui", "oui", "oui"}));
    // The queue is empty by now, so the answer is 'E' and the marks stay.
    f->grille->sur_double_clic_entete(phreeq);
    EXPECT_EQ(marques(), QStringList({"oui", "oui", "oui"}));
    clic(Qt::LeftButton, 1);
    // One question each for the right click, the middle click and the two double clicks on the
    // header; the left click adds none.
    EXPECT_EQ(questions.size(), 4);
}

TEST_F(fenetre_phreeqc, entree_et_traitement)
{
    const QString cible = chemin_programme(QStringLiteral("phreeqc"));
    QFile::copy(QStringLiteral(VADROLINES_PHREEQC_FACTICE), cible);
    // The execute permission is added to those the copy already has, otherwise the program could
    // not be started.
    QFile::setPermissions(cible, QFile::permissions(cible) | QFileDevice::ExeOwner);
    // Rows 1 and 3 only: the gap at row 2 lets the test tell a position in the results from a row
    // of the table.
    f->table.fixe_cellule(phreeq, 1, QStringLiteral("oui"));
    f->table.fixe_cellule(phreeq, 3, QStringLiteral("oui"));

    // The labels are recorded No first, so 'N' picks Phreeq and 'O' WinPhreeq.
    reponses = {QChar('N')};
    Button18Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].endsWith(QLatin1String("|Phreeq|WinPhreeq")));
    TForm_Phreeqc* panneau = Form_Phreeqc();
    ASSERT_TRUE(panneau && panneau->isVisible());
    // Starting choices of the panel: first database, result mode 1.
    EXPECT_EQ(panneau->RadioGroup_bd->checkedId(), 0);
    EXPECT_EQ(panneau->RadioGroup8->checkedId(), 1);

    // Result mode 0: the indices go to the clipboard.
    panneau->RadioGroup8->button(0)->setChecked(true);
    panneau->Panel52->click();
    TForm_indices_phreeqc* fenetre = Form_indices_phreeqc();
    ASSERT_TRUE(fenetre && fenetre->isVisible());
    // The header and the two marked analyses.
    ASSERT_EQ(grille_indices().RowCount(), 3);
    EXPECT_EQ(grille_indices().cellule(0, 1), QStringLiteral("Foret n3"));
    EXPECT_EQ(grille_indices().cellule(4, 2), QStringLiteral("-0.50"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QLatin1String("nom\tn\tAnhydrite\t")));
    EXPECT_TRUE(informations.contains(QStringLiteral("Les indices ont été copiés dans le presse-papier")));
    EXPECT_TRUE(panneau->isVisible());

    // A double click on a row shows its analysis.
    const QModelIndex i = fenetre->grille->model()->index(1, 0);
    // Model row 1 is the second result, which is table row 3 because row 2 was not marked;
    // following the position alone would give 2.
    emit fenetre->grille->doubleClicked(i);
    EXPECT_EQ(f->ligne_courante(), 3);

    // Result mode 1: the three files open and the panel closes.
    panneau->RadioGroup8->button(1)->setChecked(true);
    panneau->Panel52Click();
    EXPECT_FALSE(panneau->isVisible());

    // Another database, missing: its message, and the indices shown stay as they were.
    panneau->RadioGroup_bd->button(3)->setChecked(true);
    // Cleared so that the size below counts the questions of this run alone.
    questions.clear();
    panneau->Panel52Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(texte_message(125) + "|" + texte_message(126)));
    EXPECT_EQ(grille_indices().RowCount(), 3);
}

// A database by its file: the chooser's answer becomes item 5, goes to PHREEQC and is kept
// in the settings; a cancelled chooser changes nothing.
TEST_F(fenetre_phreeqc, base_choisie_par_son_fichier)
{
    const QString cible = chemin_programme(QStringLiteral("phreeqc"));
    QFile::copy(QStringLiteral(VADROLINES_PHREEQC_FACTICE), cible);
    QFile::setPermissions(cible, QFile::permissions(cible) | QFileDevice::ExeOwner);
    f->table.fixe_cellule(phreeq, 1, QStringLiteral("oui"));
    TForm_Phreeqc* panneau = Form_Phreeqc();
    ASSERT_TRUE(panneau);
    // The fifth item cannot be picked until a file has been chosen for it.
    EXPECT_FALSE(panneau->RadioGroup_bd->button(4)->isEnabled());

    QTemporaryDir ailleurs;
    // The space in the name checks that the path reaches the program as a single argument.
    const QString base = ailleurs.filePath(QStringLiteral("ma base.dat"));
    ASSERT_TRUE(ecrire_lignes(base, {"# base"}));
    QString reponse;
    // Captures reponse by reference, so assigning it later changes what the chooser returns. It
    // starts empty, which stands for a cancelled chooser.
    panneau->demande_fichier_base = [&reponse](const QString&) { return reponse; };
    panneau->bouton_base->click();
    EXPECT_EQ(panneau->RadioGroup_bd->checkedId(), 0);
    reponse = base;
    panneau->bouton_base->click();
    EXPECT_EQ(panneau->RadioGroup_bd->checkedId(), 4);
    EXPECT_TRUE(panneau->RadioGroup_bd->button(4)->text().contains(base));
    EXPECT_EQ(lire_parametre(QStringLiteral("base_phreeqc")), base);

    panneau->RadioGroup8->button(0)->setChecked(true);
    panneau->Panel52Click();
    // The fake program writes its arguments one per line and the database is the fourth. value(3)
    // gives an empty string when the file is shorter, so the test fails instead of reading past
    // the end.
    EXPECT_EQ(lire_lignes(chemin_programme(QStringLiteral("factice_arguments.txt"))).value(3), base);
    // The header and the one analysis marked.
    EXPECT_EQ(grille_indices().RowCount(), 2);
}

TEST_F(fenetre_phreeqc, winphreeq_sans_programme_ouvre_l_editeur)
{
    // Makes sure the list file is absent, the first of the two cases tested.
    QFile::remove(chemin_programme(QStringLiteral("rep_nom_winphreeqc.txt")));
    reponses = {QChar('O')};
    Button18Click();
    // No list file: the message naming the lines it needs, and in.pqi for the editor.
    ASSERT_FALSE(informations.isEmpty());
    EXPECT_TRUE(informations.last().startsWith(texte_message(133)));
    const QStringList entree = lire_lignes(chemin_programme(QStringLiteral("in.pqi")));
    EXPECT_TRUE(entree.isEmpty());  // no analysis marked: the file is written, empty

    // A program that does not start: the question to edit the list file.
    ecrire_lignes(chemin_programme(QStringLiteral("rep_nom_winphreeqc.txt")), {"", "", "/", "absent_ici"});
    questions.clear();
    informations.clear();
    // 'O' picks WinPhreeq, then 'N' declines to edit the list file.
    reponses = {QChar('O'), QChar('N')};
    Button18Click();
    ASSERT_EQ(questions.size(), 2);
    // The program tried is made of the third and fourth lines of the list, "/" and "absent_ici",
    // joined into "/absent_ici".
    EXPECT_TRUE(questions[1].startsWith(QStringLiteral(" Problème de lancement de WinPhreeqc |/absent_ici")));
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations[0].contains(QLatin1String("> est extrait la ligne de commande ==> ")));
}

TEST_F(fenetre_phreeqc, question_d_arret_repond_pendant_le_calcul)
{
    // While PHREEQC runs, input to the other controls is held back; the stop question itself
    // must still take its keys, which reach its window before its buttons.
    f->debut_operation_longue();
    TForm9* question = Form9();
    // Set before execute, which blocks: the timer fires inside its event loop. The key goes to the
    // window handle, not to a widget, so it takes the same way in as a real key press.
    QTimer::singleShot(50, question, [question] { QTest::keyClick(question->windowHandle(), Qt::Key_Return); });
    // Fallback if the key is swallowed: the question is rejected after three seconds and the check
    // on 'O' fails, instead of the test hanging.
    QTimer::singleShot(3000, question, [question] {
        if (question->isVisible())
            question->reject();
    });
    const QChar r = question->execute(QStringLiteral("t"), QStringLiteral("ON"), QStringLiteral("Arrêter ?"));
    f->fin_operation_longue();
    EXPECT_EQ(r, QLatin1Char('O'));
}
