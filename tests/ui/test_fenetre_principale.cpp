/*
 * Tests the main window as a user meets it: keys and clicks go to a shown and active TForm1, and
 * the results are read from its table, its status label and the recorded questions. The fixture's
 * helpers fill the table, press buttons by object name and type where the focus is; the answers to
 * questions must be queued in reponses before the action that asks them. Work that would leave the
 * window, such as opening a file or saving a copy, is caught by assigning lambdas to the window's
 * hooks. The demarrage tests at the end do without the fixture and build the whole set of
 * application windows, which they must destroy again, or check the starting geometry alone.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "chem/ions.h"
#include "base/fichier_texte.h"
#include "app/rep_programme.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "ui/fenetre_choix_feuille.h"
#include "ui/fenetre_classification.h"
#include "ui/fenetre_export_image.h"
#include "ui/fenetre_groupes.h"
#include "ui/fenetre_korjinski.h"
#include "ui/fenetre_riverside_wilcox.h"
#include "ui/fenetre_schoeller.h"
#include "ui/fenetre_stabler.h"
#include "ui/fenetre_statistiques.h"
#include "ui/fenetre_stiff.h"
#include "ui/fenetre_titrage.h"
#include "ui/fenetre_xy.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetres.h"
#include "ui/fenetre_outil.h"
#include "commun/environnement_test.h"
#include "ui/grille_analyses.h"
#include "langues_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {
// Each test gets a new window and empty lists. Unlike the window and the lambdas, the program
// folder is not replaced here, so a test that writes a file there has to think of the next one.
class fenetre_principale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A decimal comma, so 10/4 is expected as "2,5" and a typed "." has something to be
        // converted into.
        fixe_separateur_decimal(QLatin1Char(','));
        reinitialise_etat();
        f = std::make_unique<TForm1>();
        f->resize(1400, 800);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        f->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and the keyboard tests
        // could not follow the focus into the cell editor.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        installe_repondeur_dialogue([this](const QString& titre, const QString&, const QString& texte,
                                           const QString&, const QString&) {
            // Recorded as title|text; the button labels are not kept.
            questions.append(titre + QLatin1Char('|') + texte);
            // An unplanned question is answered with 'E', which cancels.
            return reponses.isEmpty() ? QChar(QLatin1Char('E')) : reponses.takeFirst();
        });
        installe_afficheur_information([this](const QString& t) { informations.append(t); });
    }
    void TearDown() override
    {
        // The lambdas write into this fixture, so they are taken out before the window and the
        // lists go.
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
        f.reset();
        fixe_separateur_decimal(QChar());
    }

    grille_texte& t() { return f->table; }
    // Columns are found by their header, so the tests do not depend on column numbers. The name is
    // UTF-8 because some headers carry accents.
    int col(const char* nom) { return cherche_colonne(t(), QString::fromUtf8(nom)); }
    // Makes one row per name below the header, with the number in column 0 and the name in column
    // 1. Three names give four rows and nb_analyses 3. The other columns are not touched.
    void remplit(const QStringList& noms)
    {
        t().fixe_RowCount(static_cast<int>(noms.size()) + 1);
        for (int r = 1; r <= noms.size(); ++r) {
            t().fixe_cellule(0, r, QString::number(r));
            t().fixe_cellule(1, r, noms[r - 1]);
        }
        t().nb_analyses = static_cast<int>(noms.size());
    }
    // Reads down to RowCount and not to nb_analyses, so a stray empty row shows up as an empty
    // string in the comparison.
    QStringList noms()
    {
        QStringList r;
        for (int l = 1; l < t().RowCount(); ++l)
            r.append(t().cellule(1, l));
        return r;
    }
    QPushButton* panneau(const char* nom) { return f->findChild<QPushButton*>(QString::fromLatin1(nom)); }
    // A failed ASSERT leaves this helper only, not the test that called it; the name is printed to
    // show which button was not found.
    void clique(const char* nom)
    {
        QPushButton* b = panneau(nom);
        ASSERT_NE(b, nullptr) << nom;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Keys go where the focus is (the cell editor once typing started), else to the view.
    void tape(const QString& texte)
    {
        // The focus is looked up again for each character: the first key opens the cell editor,
        // which then takes the rest. toLatin1 limits the text to Latin-1 characters.
        for (QChar c : texte) {
            QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : f->StringGrid1;
            QTest::keyClick(w, c.toLatin1());
        }
    }
    void touche(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : f->StringGrid1;
        QTest::keyClick(w, k, m);
        // The editor hands its text over through a queued call.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TForm1> f;
    QList<QChar> reponses;
    QStringList questions, informations;
};
} // namespace

// Also checks the pair of views behind the table: a frozen column is shown in the left view and
// hidden in the scrolling one.
TEST_F(fenetre_principale, vocabulaire_et_colonnes_figees)
{
    EXPECT_EQ(t().cellule(0, 0), QStringLiteral("n"));
    EXPECT_EQ(t().ColCount(), 113);
    // An empty table still has its header and one empty row.
    EXPECT_EQ(t().RowCount(), 2);
    EXPECT_EQ(f->grille->nb_figees(), 2);
    EXPECT_TRUE(f->StringGrid1->isColumnHidden(1));
    EXPECT_FALSE(f->grille->vue_figee->isColumnHidden(1));
    EXPECT_EQ(f->StringGrid1->columnWidth(col("Libellé")), 120);
    EXPECT_GT(f->StringGrid1->columnWidth(col("Ca")), 0);
    // Double-click on a header freezes up to it, or one fewer when already so.
    f->double_clic_entete(col("Libellé"));
    // Freezing up to Libellé covers columns 0 to 2, hence 3; the second double click finds it so
    // and goes back to 2.
    EXPECT_EQ(f->grille->nb_figees(), 3);
    f->double_clic_entete(col("Libellé"));
    EXPECT_EQ(f->grille->nb_figees(), 2);
    f->double_clic_entete(col("Ca"));
    // Ca lies too far to the right to be frozen, so the count stays.
    EXPECT_EQ(f->grille->nb_figees(), 2);
}

// An edited row is worked out again at once: once the ion table is loaded, its ion cells carry
// their results after the value, so the checks read the value (the first field).
TEST_F(fenetre_principale, saisie_par_cellule_avec_formule)
{
    f->fixe_cellule_courante(col("Ca"), 1);
    f->saisie->nouvelle_valeur->setFocus();
    // The entry is worked out as a formula: 2*3+1 is stored as 7.
    QTest::keyClicks(f->saisie->nouvelle_valeur, QStringLiteral("2*3+1"));
    QTest::keyClick(f->saisie->nouvelle_valeur, Qt::Key_Return);
    EXPECT_EQ(premier_champ(t().cellule(col("Ca"), 1)), QStringLiteral("7"));
    // Writing into the one empty row turns it into the first analysis.
    EXPECT_EQ(t().nb_analyses, 1);
    EXPECT_TRUE(etat().donnees_modifiees);
    // Identity columns take the text as it is.
    f->fixe_cellule_courante(col("Nom"), 1);
    f->saisie->nouvelle_valeur->setText(QStringLiteral("2*3"));
    QTest::keyClick(f->saisie->nouvelle_valeur, Qt::Key_Return);
    // The same kind of text stays "2*3" here, since a name is not a formula.
    EXPECT_EQ(t().cellule(1, 1), QStringLiteral("2*3"));
    EXPECT_EQ(f->saisie->valeur_courante->text(), QStringLiteral("2*3"));
}

// In this mode the keys go to the table itself, and each kind of column treats them in its own
// way: formula, decimal separator, free text, digits only or Piper letters.
TEST_F(fenetre_principale, saisie_globale_au_clavier)
{
    QTest::mouseClick(f->saisie->bouton_saisie_globale, Qt::LeftButton);
    EXPECT_TRUE(f->saisie_globale());
    // Global entry releases the frozen columns, and it counts the empty row as an analysis at
    // once.
    EXPECT_EQ(f->grille->nb_figees(), 0);
    EXPECT_EQ(t().nb_analyses, 1);
    f->fixe_cellule_courante(col("Mg"), 1);
    f->StringGrid1->setFocus();
    tape(QStringLiteral("10/4"));
    touche(Qt::Key_Return);
    // 10/4 is worked out and written with the separator fixed in SetUp.
    EXPECT_EQ(premier_champ(t().cellule(col("Mg"), 1)), QStringLiteral("2,5"));
    // "." typed in a value becomes the system separator; a label or a date keeps its own.
    f->fixe_cellule_courante(col("pH"), 1);
    f->StringGrid1->setFocus();
    tape(QStringLiteral("7.5"));
    touche(Qt::Key_Return);
    EXPECT_EQ(t().cellule(col("pH"), 1), QStringLiteral("7,5"));
    // The dots must survive in both columns, or a date would turn into "08,06,2023".
    for (const char* texte_col : {"Libellé", "Date"}) {
        f->fixe_cellule_courante(col(texte_col), 1);
        f->StringGrid1->setFocus();
        tape(QStringLiteral("08.06.2023"));
        touche(Qt::Key_Return);
        EXPECT_EQ(t().cellule(col(texte_col), 1), QStringLiteral("08.06.2023")) << texte_col;
    }
    // The Groupe cell keeps its digits only.
    f->fixe_cellule_courante(col("Groupe"), 1);
    f->StringGrid1->setFocus();
    tape(QStringLiteral("1x2"));
    touche(Qt::Key_Return);
    EXPECT_EQ(t().cellule(col("Groupe"), 1), QStringLiteral("12"));
    // Piper letters toggle and stay in the order C, A, L.
    f->fixe_cellule_courante(col("Piper"), 1);
    f->StringGrid1->setFocus();
    // The letters go straight to the table and not through tape, because they toggle marks and do
    // not open an editor.
    QTest::keyClick(f->StringGrid1, Qt::Key_L);
    QTest::keyClick(f->StringGrid1, Qt::Key_C);
    QTest::keyClick(f->StringGrid1, Qt::Key_A);
    EXPECT_EQ(t().cellule(col("Piper"), 1), QStringLiteral("CAL"));
    QTest::keyClick(f->StringGrid1, Qt::Key_A);
    EXPECT_EQ(t().cellule(col("Piper"), 1), QStringLiteral("CL"));
    // The numeric pad's 1, 3 and separator give A, C and L.
    f->table.fixe_cellule(col("Piper"), 1, QString());
    // The period gives L, 1 gives A and 3 gives C, sent in that order and still stored as CAL. The
    // keypad modifier tells these keys from the same ones on the main keyboard.
    for (Qt::Key k : {Qt::Key_Period, Qt::Key_1, Qt::Key_3})
        QTest::keyClick(f->StringGrid1, k, Qt::KeypadModifier);
    EXPECT_EQ(t().cellule(col("Piper"), 1), QStringLiteral("CAL"));
}

// The answer decides the place: 'O' inserts before the current row, 'N' after it, 'E' not at all.
TEST_F(fenetre_principale, inserer_par_le_panneau)
{
    reponses = {QLatin1Char('N')};  // an empty table uses its one empty row
    clique("Inserer");
    // The empty row is used instead of adding one, so the row count stays at 2 while nb_analyses
    // becomes 1.
    EXPECT_EQ(t().RowCount(), 2);
    EXPECT_EQ(t().nb_analyses, 1);
    questions.clear();

    remplit({"a", "b", "c"});
    f->fixe_cellule_courante(1, 2);
    reponses = {QLatin1Char('O')};  // before
    clique("Inserer");
    ASSERT_EQ(questions.size(), 1);
    // The question names the row and its analysis, so the user sees what "before" and "after"
    // refer to.
    EXPECT_TRUE(questions[0].contains(QStringLiteral("<2>  <b>")));
    EXPECT_EQ(noms(), (QStringList{"a", "", "b", "c"}));
    // The new row takes the number of the old current row and becomes current, with "b" pushed
    // down to row 3.
    EXPECT_EQ(f->ligne_courante(), 2);
    reponses = {QLatin1Char('N')};  // after
    // The focus is put elsewhere first; otherwise the check on the focus below would prove
    // nothing.
    f->recherche->champ_recherche->setFocus();
    clique("Inserer");
    EXPECT_EQ(noms(), (QStringList{"a", "", "", "b", "c"}));
    EXPECT_EQ(f->ligne_courante(), 3);
    // Typing goes straight into the new row.
    EXPECT_EQ(QApplication::focusWidget(), f->StringGrid1);
    EXPECT_TRUE(f->saisie_globale());
    // The status line opens with the number of analyses: three at first and two inserted.
    EXPECT_TRUE(f->label_statut->text().startsWith(QStringLiteral("5 ")));
    reponses = {QLatin1Char('E')};
    clique("Inserer");
    EXPECT_EQ(t().nb_analyses, 5);
}

// 'O' to the first question deletes the current row alone. 'N' goes on to the whole range upwards
// or downwards, which a second 'O' confirms.
TEST_F(fenetre_principale, supprimer_par_les_panneaux)
{
    int calculs = 0;
    // Counts the signal that tells the rest of the program that the table changed.
    QObject::connect(f.get(), &TForm1::tableau_modifie, [&] { ++calculs; });
    clique("Supprimer_bas");  // empty table
    // With nothing to delete the user is informed, not asked.
    EXPECT_EQ(questions.size(), 0);
    EXPECT_EQ(informations.size(), 1);

    remplit({"a", "b", "c", "d"});
    f->fixe_cellule_courante(1, 2);
    reponses = {QLatin1Char('O')};
    clique("Supprimer_bas");
    EXPECT_EQ(noms(), (QStringList{"a", "c", "d"}));
    // One signal for the deletion; the click on the empty table sent none.
    EXPECT_EQ(calculs, 1);
    f->fixe_cellule_courante(1, 2);
    reponses = {QLatin1Char('N'), QLatin1Char('O')};
    // From row 2 upwards: rows 1 and 2, "a" and "c", go and "d" is left.
    clique("Supprimer_haut");
    EXPECT_EQ(noms(), (QStringList{"d"}));
    // From row 1 downwards: one empty row is left and the table still works.
    f->fixe_cellule_courante(1, 1);
    reponses = {QLatin1Char('N'), QLatin1Char('O')};
    clique("Supprimer_bas");
    // The table never falls below the header and one empty row, even when each analysis is gone,
    // so there is still a row to be current.
    EXPECT_EQ(t().RowCount(), 2);
    EXPECT_EQ(t().nb_analyses, 0);
    EXPECT_EQ(f->ligne_courante(), 1);
    EXPECT_TRUE(f->label_statut->text().startsWith(QStringLiteral("0 ")));
}

// The buttons sort by the column of the current cell, and whole rows move with it, which is why
// the names show the order.
TEST_F(fenetre_principale, trier_par_les_panneaux)
{
    remplit({"c", "a", "b"});
    const int ca = col("Ca");
    // Chosen so that number order and text order differ: as text "10" comes before "2,5". As
    // numbers "<1" is lowest, then 2,5, then 10, which gives b, a, c.
    const char* valeurs[] = {"10", "2,5", "<1"};
    for (int r = 1; r <= 3; ++r)
        t().fixe_cellule(ca, r, QString::fromUtf8(valeurs[r - 1]));
    f->fixe_cellule_courante(ca, 1);
    clique("Tri_nb_croissant");
    EXPECT_EQ(noms(), (QStringList{"b", "a", "c"}));
    clique("Tri_nb_decroissant");
    EXPECT_EQ(noms(), (QStringList{"c", "a", "b"}));
    // Moves the current cell to the names, which the alphabetical sorts then use.
    f->fixe_cellule_courante(1, 1);
    clique("Tri_ab_croissant");
    EXPECT_EQ(noms(), (QStringList{"a", "b", "c"}));
    clique("Tri_ab_decroissant");
    EXPECT_EQ(noms(), (QStringList{"c", "b", "a"}));
}

// "source" must match "Source A" in row 2 and "source B" in row 4, so the search ignores case.
TEST_F(fenetre_principale, recherche_clavier_et_souris)
{
    remplit({"Puits 1", "Source A", "Forage", "source B"});
    f->fixe_cellule_courante(1, 1);
    f->recherche->champ_recherche->setFocus();
    QTest::keyClicks(f->recherche->champ_recherche, QStringLiteral("source"));
    QTest::keyClick(f->recherche->champ_recherche, Qt::Key_Return);
    EXPECT_EQ(f->ligne_courante(), 2);
    // The match is in column 1, but the cell made current is in column 2.
    EXPECT_EQ(f->colonne_courante(), 2);
    clique("suivant");
    EXPECT_EQ(f->ligne_courante(), 4);
    clique("suivant");  // nothing further: the selection stays
    EXPECT_EQ(f->ligne_courante(), 4);
    clique("precedent");
    EXPECT_EQ(f->ligne_courante(), 2);
}

// F9 copies the current cell down the column, F8 puts the column on the clipboard, and Delete
// empties the cell.
TEST_F(fenetre_principale, touches_suppr_f9_f8)
{
    remplit({"a", "b", "c"});
    const int ca = col("Ca");
    t().fixe_cellule(ca, 1, QStringLiteral("5"));
    f->fixe_cellule_courante(ca, 1);
    f->StringGrid1->setFocus();
    reponses = {QLatin1Char('O')};
    QTest::keyClick(f->StringGrid1, Qt::Key_F9);
    // The value of row 1 has been carried down to the last row.
    EXPECT_EQ(t().cellule(ca, 3), QStringLiteral("5"));
    reponses = {QLatin1Char('O')};
    QTest::keyClick(f->StringGrid1, Qt::Key_F8);
    // The header comes first, then one value per line for the three rows.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ca\n5\n5\n5"));
    // Per-cell mode asks before emptying one cell; No keeps it.
    reponses = {QLatin1Char('E')};
    QTest::keyClick(f->StringGrid1, Qt::Key_Delete);
    EXPECT_EQ(t().cellule(ca, 1), QStringLiteral("5"));
    reponses = {QLatin1Char('O')};
    QTest::keyClick(f->StringGrid1, Qt::Key_Delete);
    // Only the first field is compared, since an ion cell may carry results behind its value. On
    // failure the questions asked so far are printed.
    EXPECT_EQ(premier_champ(t().cellule(ca, 1)), QString()) << questions.join(QLatin1Char('#')).toStdString();
    // Global mode empties one cell at once.
    f->passe_en_saisie_globale();
    f->fixe_cellule_courante(ca, 2);
    // The number of questions before the key, to show that no further one is asked.
    const int avant = static_cast<int>(questions.size());
    QTest::keyClick(f->StringGrid1, Qt::Key_Delete);
    EXPECT_EQ(premier_champ(t().cellule(ca, 2)), QString());
    EXPECT_EQ(questions.size(), avant);
}

// Named jumps set the first visible column of the scrolling view; Cations moves the current cell
// as well.
TEST_F(fenetre_principale, navigation)
{
    f->navigue(QStringLiteral("Cations"));
    EXPECT_EQ(f->grille->premiere_colonne_visible(), col("Ca"));
    EXPECT_EQ(f->colonne_courante(), col("Ca"));
    f->navigue(QStringLiteral("Anions"));
    EXPECT_EQ(f->grille->premiere_colonne_visible(), col("HCO3"));
    f->navigue(QStringLiteral("Gauche"));
    // One step to the left is ten columns.
    EXPECT_EQ(f->grille->premiere_colonne_visible(), col("HCO3") - 10);
    f->navigue(QStringLiteral("Debut"));
    // Columns 0 and 1 are frozen, so 2 is the first one that can scroll.
    EXPECT_EQ(f->grille->premiere_colonne_visible(), 2);

    // The wheel moves the current row by one.
    remplit({"a", "b", "c"});
    f->fixe_cellule_courante(col("Ca"), 1);
    QWidget* cellules = f->StringGrid1->viewport();
    const QPointF centre(cellules->width() / 2.0, cellules->height() / 2.0);
    // An angle delta of -120 is one notch of the wheel towards the user, which means one row down.
    QWheelEvent bas(centre, cellules->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QApplication::sendEvent(cellules, &bas);
    EXPECT_EQ(f->ligne_courante(), 2);
    QWheelEvent haut(centre, cellules->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(cellules, &haut);
    // Two notches up from row 2: the first reaches row 1, the second must stop there and not reach
    // the header.
    QApplication::sendEvent(cellules, &haut);
    EXPECT_EQ(f->ligne_courante(), 1);
}

// The calculation is not run here: the test calls continuer as a loop would, between two presses
// of Esc.
TEST_F(fenetre_principale, echap_pendant_une_operation_longue)
{
    f->debut_operation_longue();
    EXPECT_TRUE(f->Panel1->isVisible());
    const progression p = f->progression_longue();
    // True means that the work may go on.
    EXPECT_TRUE(p.continuer(1, 10));
    reponses = {QLatin1Char('N')};
    QTest::keyClick(f.get(), Qt::Key_Escape);
    // 'N' to the question leaves the stop flag down, so the operation continues.
    EXPECT_FALSE(etat().arret_demande);
    reponses = {QLatin1Char('O')};
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_TRUE(etat().arret_demande);
    // The flag raised by 'O' is seen at the next progress call, which returns false to end the
    // loop.
    EXPECT_FALSE(p.continuer(2, 10));
    // The progress panel is gone although fin_operation_longue was not called here.
    EXPECT_FALSE(f->Panel1->isVisible());
    ASSERT_EQ(questions.size(), 2);
    // Esc outside a long operation asks nothing.
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(fenetre_principale, question_d_activation_posee_une_fois)
{
    int questions_tableur = 0;
    // The window from SetUp has already been activated, so a new one is made and connected to
    // before it sees its first activation.
    f.reset();
    f = std::make_unique<TForm1>();
    QObject::connect(f.get(), &TForm1::premiere_activation, [&] { ++questions_tableur; });
    // Three turns away and back must give the signal once only.
    for (int i = 0; i < 3; ++i) {
        QEvent desactive(QEvent::WindowDeactivate), active(QEvent::WindowActivate);
        QApplication::sendEvent(f.get(), &desactive);
        QApplication::sendEvent(f.get(), &active);
    }
    EXPECT_EQ(questions_tableur, 1);
}


// The window remembers its current row when it loses the activation and puts it back on return,
// except when one of its own dialogs took the activation.
TEST_F(fenetre_principale, une_question_ne_ramene_pas_l_ancienne_ligne_courante)
{
    remplit({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    f->fixe_cellule_courante(1, 2);
    // The insertion question takes the activation; the row inserted after it becomes current
    // before the main window is activated again.
    QDialog question(f.get());
    // open() returns at once, so the events of losing and regaining the activation can be sent by
    // hand while the dialog is up.
    question.open();
    QEvent desactive(QEvent::WindowDeactivate), active(QEvent::WindowActivate);
    QApplication::sendEvent(f.get(), &desactive);
    f->fixe_cellule_courante(1, 3);
    question.close();
    QApplication::sendEvent(f.get(), &active);
    // Row 3 was set under the dialog and must stay; putting back the remembered row would give 2.
    EXPECT_EQ(f->ligne_courante(), 3);

    // A tool window's turn keeps the place.
    QApplication::sendEvent(f.get(), &desactive);
    // With no dialog open this change is undone on return: row 3 was remembered at the
    // deactivation just before.
    f->fixe_cellule_courante(1, 1);
    QApplication::sendEvent(f.get(), &active);
    EXPECT_EQ(f->ligne_courante(), 3);
}
// Two ways through the exit: an empty table where the user stays, then unsaved changes that the
// user gives up.
TEST_F(fenetre_principale, sortie)
{
    // Empty table: only the final question; No goes on.
    reponses = {QLatin1Char('N')};
    f->sortie();
    EXPECT_FALSE(f->termine);
    EXPECT_EQ(questions.size(), 1);
    // The setting is written even though the exit was refused; the default "absent" would show
    // that it was not.
    EXPECT_EQ(lire_parametre(QStringLiteral("quit_direct"), QStringLiteral("absent")), QStringLiteral("false"));

    // Unsaved changes, "No": the recovery copy goes, the settings are not written.
    QStringList sauvegardes;
    // Stands in for the recovery copy and records the mode it is asked for.
    f->sauvegarde_auto = [&](const QString& mode) { sauvegardes.append(mode); };
    remplit({"a"});
    etat().donnees_modifiees = true;
    // Changes a setting that must not reach the settings file.
    f->case_aide_flottante->setChecked(true);
    questions.clear();
    reponses = {QLatin1Char('N')};
    f->sortie();
    EXPECT_TRUE(f->termine);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(sauvegardes, QStringList{QStringLiteral("sortie")});
    // Still "false" although the box is ticked, so the settings were left alone on this way out.
    EXPECT_EQ(lire_parametre(QStringLiteral("aide_flottante"), QStringLiteral("?")), QStringLiteral("false"));
}

// With the menu item ticked even unsaved changes raise no question, and the choice itself is
// stored for the next start.
TEST_F(fenetre_principale, sortie_sans_confirmation)
{
    remplit({"a"});
    etat().donnees_modifiees = true;
    f->menu_quitter_sans_confirmation->setChecked(true);
    f->sortie();
    EXPECT_TRUE(f->termine);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(lire_parametre(QStringLiteral("quit_direct")), QStringLiteral("true"));
}

// The program's argument is sent to the right reader by the file's ending; the hooks write each
// call into one list, so their order is checked too.
TEST_F(fenetre_principale, traite_parametre)
{
    QStringList appels;
    f->sauvegarde_auto = [&](const QString& mode) { appels.append(QStringLiteral("auto:") + mode); };
    f->ouvrir_fichier_donnees = [&](const QString& c) {
        appels.append(QStringLiteral("dia:") + c);
        return true;
    };
    f->ouvrir_classeur = [&](const QString& c) {
        appels.append(QStringLiteral("xls:") + c);
        return true;
    };
    TForm3 piper;
    TForm9_pH titrage;
    ASSERT_NE(piper.Imprimer, nullptr);
    // Seven arguments give five calls. One of the first two leads to the automatic copy, and
    // "autre.txt" leads nowhere. "/d/copies.dia/classeur.xls" goes to the workbook reader, so
    // ".dia" in a folder name does not count, and "ANCIEN.Dia" shows that case does not either.
    const char* cas[] = {"z_exe.dia", "", "/d/mes analyses.dia", "/d/classeur.xlsx", "/d/autre.txt",
                         "/d/copies.dia/classeur.xls", "/d/ANCIEN.Dia"};
    for (const char* c : cas) {
        etat().fichier_a_ouvrir = QString::fromUtf8(c);
        f->Traite_parametre();
    }
    EXPECT_EQ(appels, (QStringList{"auto:entrée", "dia:/d/mes analyses.dia", "xls:/d/classeur.xlsx",
                                   "xls:/d/copies.dia/classeur.xls", "dia:/d/ANCIEN.Dia"}));
    // Opening a file is not an edit.
    EXPECT_FALSE(etat().donnees_modifiees);
    // The print buttons of the diagram windows are hidden.
    piper.show();
    // The windows must be shown first: a button in a hidden window is never visible, and the
    // checks below would pass for nothing.
    titrage.show();
    EXPECT_FALSE(piper.Imprimer->isVisible());
    EXPECT_FALSE(titrage.Imprimer->isVisible());
}

// The dedication label appears only when the first line of the file has the expected wording.
TEST_F(fenetre_principale, dedicace)
{
    EXPECT_TRUE(f->label_dedicace->isHidden());
    const QString chemin = chemin_programme(QStringLiteral("vadrolines.~ded"));
    ASSERT_TRUE(ecrire_lignes(chemin, {"A diane, ma fille", "ligne 2", "ligne 3", "ligne 4"}));
    f->lit_dedicace();
    EXPECT_FALSE(f->label_dedicace->isHidden());
    // The fourth line of the file is dropped; three at most are shown.
    EXPECT_EQ(f->label_dedicace->text(), QStringLiteral("A diane, ma fille\nligne 2\nligne 3"));
    ASSERT_TRUE(ecrire_lignes(chemin, {"Pour Diane"}));
    f->lit_dedicace();
    EXPECT_TRUE(f->label_dedicace->isHidden());
    // The fixture has no folder of its own, so a file left here would be found by later tests.
    QFile::remove(chemin);
}

// Header styles are asked from the header object, while cell colours are read from a picture of
// the painted table.
TEST_F(fenetre_principale, couleurs_des_entetes_et_des_lignes)
{
    // Qt hands the header back as its base class. static_cast does not check the type, so the
    // table must have installed an entete_analyses.
    auto* entete = static_cast<entete_analyses*>(f->StringGrid1->horizontalHeader());
    struct cas {
        const char* colonne;
        QColor fond, texte;
        bool gras;
    };
    // Taken from the Nom column, so the table below checks that these columns share its background
    // without fixing the shade.
    const QColor beige = entete->style_colonne(col("Nom")).fond;
    const cas table[] = {
        {"T°C", QColor(243, 227, 195), QColor(128, 0, 0), true}, {"c25°C", QColor(243, 227, 195), QColor(128, 0, 0), true},
        {"Ca", beige, Qt::red, false},          {"K", beige, Qt::red, false},
        {"HCO3", Qt::white, Qt::darkBlue, false}, {"Br", Qt::white, Qt::darkBlue, false},
        {"IEB", Qt::white, Qt::darkBlue, false},  {"Piper", Qt::white, Qt::blue, false},
        {"Stat", Qt::white, Qt::blue, false},     {"Groupe", beige, Qt::darkBlue, false},
        {"FI", beige, Qt::darkBlue, false},
    };
    for (const cas& c : table) {
        const auto s = entete->style_colonne(col(c.colonne));
        EXPECT_EQ(s.fond, c.fond) << c.colonne;
        EXPECT_EQ(s.texte, c.texte) << c.colonne;
        EXPECT_EQ(s.gras, c.gras) << c.colonne;
    }

    // Group colours come from the seam; the current row is lime, its current cell yellow.
    remplit({"a", "b", "c"});
    t().fixe_cellule(col("Groupe"), 1, QStringLiteral("2"));
    t().fixe_cellule(col("Groupe"), 3, QStringLiteral("31"));
    // An invalid QColor means that the group has no colour of its own; only group 2 has one here.
    f->couleur_groupe = [](int g) { return g == 2 ? QColor(0, 0, 200) : QColor(); };
    // Makes row 2 current, away from rows 1 and 3 whose group colours are checked.
    f->fixe_cellule_courante(col("Piper"), 2);
    const QImage image = f->grille->grab().toImage();
    // Colour of a cell as painted. The row is counted from 1, so ligne 3 is model row 2. The point
    // is 3 pixels inside the corner to miss the grid lines and mostly the text, and is mapped to
    // the whole table because the picture covers both views.
    auto couleur = [&](int c, int ligne) {
        QTableView* v = f->grille->vue_de_colonne(c);
        const QRect r = v->visualRect(t().index(ligne - 1, c));
        return image.pixelColor(v->viewport()->mapTo(f->grille, r.topLeft() + QPoint(3, 3)));
    };
    EXPECT_EQ(couleur(col("Groupe"), 1), QColor(0, 0, 200));
    // The number in column 0 takes the group colour as well, not just the Groupe cell.
    EXPECT_EQ(couleur(0, 1), QColor(0, 0, 200));
    EXPECT_EQ(couleur(col("Groupe"), 3), QColor(184, 252, 240));  // 31: no group colour
    // The current cell wins over the colour of the current row.
    EXPECT_EQ(couleur(col("Piper"), 2), QColor(Qt::yellow));
    EXPECT_EQ(couleur(col("Groupe"), 2), QColor(Qt::green));
    EXPECT_EQ(brillance(QColor(255, 255, 0)), 246);
    // Yellow scores 246 and this dark blue stays under 130, so the measure tells light backgrounds
    // from dark ones.
    EXPECT_LT(brillance(QColor(0, 0, 200)), 130);
}

// The box runs its own event loop inside a_propos, so the checks are made from a timer that fires
// while it waits.
TEST_F(fenetre_principale, a_propos_ferme_quand_une_autre_fenetre_prend_la_main)
{
    // An exit asked by an earlier test stops every nested loop until the application's own
    // loop has run once: run it, so the box's loop really waits.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    bool ouverte_apres_le_menu = false;
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // In a lambda a failed ASSERT returns from the lambda only; the second timer then deals
        // with whatever is still open.
        ASSERT_NE(d, nullptr);
        // Beside what it always showed: the version and the program folder.
        const auto* version = d->findChild<QLabel*>(QStringLiteral("a_propos_version"));
        const auto* programme = d->findChild<QLabel*>(QStringLiteral("a_propos_programme"));
        ASSERT_TRUE(version && programme);
        EXPECT_TRUE(version->text().endsWith(QStringLiteral(" 9.40")));
        EXPECT_TRUE(f->titre_de_base().contains(QStringLiteral("v 9.40")));
        EXPECT_TRUE(programme->text().endsWith(rep_programme()));
        // The closing menu hands the focus back inside the main window: not a loss of focus.
        emit qApp->focusChanged(f->menuBar(), f->StringGrid1);
        // Lets a queued close take effect, so that the visibility read next is the final answer.
        QCoreApplication::processEvents();
        // Kept in an outer variable and checked after the box has closed.
        ouverte_apres_le_menu = d->isVisible();
        // The box is activated first, so that the deactivation is a real loss of focus.
        QEvent active(QEvent::WindowActivate), desactive(QEvent::WindowDeactivate);
        QApplication::sendEvent(d, &active);
        QApplication::sendEvent(d, &desactive);
    });
    // Should the box stay, this ends the test instead of hanging it.
    QTimer::singleShot(3000, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->done(99);
    });
    // Closed by the loss of focus, the box is rejected; the stand-by above ends it with 99.
    EXPECT_EQ(f->a_propos(), QDialog::Rejected);
    // Without this, a box closed too early by the focus change of the menu would give the same
    // Rejected.
    EXPECT_TRUE(ouverte_apres_le_menu);
}

// The test languages use short texts such as "de217", so a title shows both its language and its
// message number.
TEST_F(fenetre_principale, titres_des_menus_suivent_la_langue)
{
    installe_langues_test();
    f->choisit_langue(k_langue_allemand);
    const std::pair<QMenu*, const char*> menus[] = {
        {f->menu_fichier, "de3"}, {f->menu_edition, "de217"}, {f->menu_calcul, "de218"}, {f->menu_aide, "de219"}};
    for (const auto& [menu, titre] : menus)
        EXPECT_EQ(menu->title(), QString::fromLatin1(titre));
}

// The button asks first, then writes the list of column names, copies it to the clipboard and
// opens two files in the editor.
TEST_F(fenetre_principale, mots_reserves_ecrits_copies_et_ouverts_dans_l_editeur)
{
    // A stand-in editor records what it was asked to open.
    const QString trace = chemin_programme(QStringLiteral("trace_editeur.txt"));
    const QString editeur = chemin_programme(QStringLiteral("editeur.sh"));
    // The script appends its argument to the trace file, one line for each file opened. The quotes
    // keep paths with spaces in one piece.
    ecrire_octets(editeur, (QStringLiteral("#!/bin/sh\necho \"$1\" >> '") + trace + QStringLiteral("'\n")).toUtf8());
    QFile::setPermissions(editeur, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    parametres().editeur_texte = editeur;
    // One answer for each of the two clicks: the first is refused, the second accepted.
    reponses = {QLatin1Char('N'), QLatin1Char('O')};
    clique("Colonnes_supplementaires");  // No: nothing written
    const QString liste = chemin_programme(QStringLiteral("liste_mots_reserves.txt"));
    EXPECT_FALSE(QFile::exists(liste));
    clique("Colonnes_supplementaires");
    const QStringList lignes = lire_lignes(liste);
    ASSERT_GE(lignes.size(), 4);
    EXPECT_EQ(lignes[0], texte_message(871));
    EXPECT_EQ(lignes[1], QString());
    // Each line holds the column number counted from 1, a tab, then the name with its accepted
    // synonyms.
    EXPECT_EQ(lignes[2], QStringLiteral("1  \tn"));
    EXPECT_EQ(lignes[3], QStringLiteral("2  \tNom , Sample  ou  Code"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(texte_message(871) + QLatin1Char('\n')));
    // Hides the fixture's t() for the rest of this test.
    QElapsedTimer t;
    t.start();
    // The editors are separate processes, so the trace fills up later; the wait ends at two lines
    // or after five seconds.
    while (lire_lignes(trace).size() < 2 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList ouverts = lire_lignes(trace);
    // The two editors may finish in either order.
    ouverts.sort();
    EXPECT_EQ(ouverts, (QStringList{chemin_programme(QStringLiteral("colonnes_supplementaires.txt")), liste}));
    // This setting is not reset in TearDown, and later tests must not start the script.
    parametres().editeur_texte.clear();
}

// Opening a tool window locks the main window, asks for an automatic copy and places the tool over
// it. The second half follows the help texts, in the three fixed lines and in the floating panel.
TEST_F(fenetre_principale, fenetre_outil_et_aide)
{
    QStringList sauvegardes;
    f->sauvegarde_auto = [&](const QString& mode) { sauvegardes.append(mode); };
    TForm3 piper;
    f->ouvre_fenetre_outil(&piper);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(sauvegardes, QStringList{QStringLiteral("sauvegarde")});
    EXPECT_EQ(piper.geometry(), f->geometry());
    // Closing the tool window is enough to give the main window back.
    piper.close();
    EXPECT_TRUE(f->isEnabled());

    // The three help lines always show; the floating panel follows its check box.
    f->affiche_aide(QStringLiteral("un"), QString(), QStringLiteral("trois"));
    EXPECT_EQ(f->lignes_aide[0]->text(), QStringLiteral("un"));
    EXPECT_EQ(f->lignes_aide[2]->text(), QStringLiteral("trois"));
    QTest::mouseClick(f->case_aide_flottante, Qt::LeftButton);
    EXPECT_TRUE(f->menu_aide_flottante->isChecked());
    // The pointer over a panel shows what it does; over the bare window, nothing.
    QEvent entree(QEvent::Enter);
    QApplication::sendEvent(panneau("Inserer"), &entree);
    // Guards the comparison below: two empty texts would be equal without proving anything.
    ASSERT_FALSE(texte_message(220).isEmpty());
    EXPECT_EQ(f->lignes_aide[0]->text(), texte_message(220));
    EXPECT_EQ(f->lignes_aide[1]->text(), texte_message(221));
    EXPECT_EQ(f->lignes_aide[2]->text(), QString());
    // Sent to the widget behind the panels, which has no help of its own, so the lines are
    // emptied.
    QApplication::sendEvent(f->Panel1->parentWidget(), &entree);
    EXPECT_EQ(f->lignes_aide[0]->text(), QString());
    // The floating panel never lies under the pointer, where it would take the click.
    QCursor::setPos(f->mapToGlobal(QPoint(200, 200)));
    f->affiche_aide(QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois"));
    // The floating panel is not reached through the main window, so it is looked for among the
    // top-level widgets. Qt::ToolTip is made of several bits, hence the comparison with the full
    // mask.
    QWidget* flottante = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip && qobject_cast<QLabel*>(w))
            flottante = w;
    ASSERT_NE(flottante, nullptr);
    EXPECT_FALSE(flottante->geometry().contains(QCursor::pos()));
    EXPECT_EQ(qobject_cast<QLabel*>(flottante)->text(), QStringLiteral("un\ndeux\ntrois"));
    // The large table hides the search field; a second call brings it back.
    f->bascule_grand_tableau();
    EXPECT_FALSE(f->recherche->champ_recherche->isVisible());
    f->bascule_grand_tableau();
    EXPECT_TRUE(f->recherche->champ_recherche->isVisible());
}

// Also fixes the life of the set: a second cree_fenetres returns the same object, and after
// detruit_fenetres Form1() is null.
TEST(demarrage, fenetres_creees_dans_l_ordre)
{
    fenetres_application& w = cree_fenetres();
    ASSERT_NE(w.Form1, nullptr);
    EXPECT_EQ(Form1(), w.Form1);
    // The list needs its type spelled out, since the windows are of different classes and meet
    // only at QWidget.
    for (QWidget* x : std::initializer_list<QWidget*>{w.Form3, w.Form4, w.Form5, w.Form2, w.Form6, w.Form7, w.Form8,
                                                     w.FormStat, w.Form9_pH, w.Form10, w.Form_choix_xls, w.Form11,
                                                     w.Form_CHD})
        EXPECT_NE(x, nullptr);
    ASSERT_NE(w.Form3->Imprimer, nullptr);
    EXPECT_EQ(&cree_fenetres(), &w);
    // The picture export window is the one hidden at exit.
    EXPECT_EQ(w.Form1->fenetre_export_image(), static_cast<QWidget*>(w.Form6));
    detruit_fenetres();
    EXPECT_EQ(Form1(), nullptr);
}

// The Calcul menu and the row of buttons above the table keep their order; each item opens
// its window over the table, and the window's way back gives the table back.
TEST(demarrage, menu_calcul_ouvre_chaque_fenetre)
{
    // Local to the test, so it is released after detruit_fenetres has run.
    const rep_programme_temporaire rep;
    // Cancels any question, so that opening a window cannot block the loop below.
    installe_repondeur_dialogue([](const QString&, const QString&, const QString&, const QString&, const QString&) {
        return QChar(u'E');
    });
    installe_afficheur_information([](const QString&) {});
    fenetres_application& w = cree_fenetres();
    QStringList articles;
    for (QAction* a : w.Form1->menu_calcul->actions())
        if (!a->isSeparator())
            articles << a->objectName();
    EXPECT_EQ(articles, QStringList({"MenuItem_envoi_phreeq", "MenuItem_constantes", "MenuItem_classification",
                                     "MenuItem_piper", "MenuItem_ternaires", "MenuItem_titrage",
                                     "MenuItem_statistique", "MenuItem_korjinski", "MenuItem_riverside",
                                     "MenuItem_Schoeller", "MenuItem_Stiff", "MenuItem_Stabler", "MenuItem_durov",
                                     "MenuItem_xy"}));
    QStringList boutons;
    // A layout item that holds no widget, such as a spacer, gives null and is skipped.
    for (int i = 0; i < w.Form1->ligne_panneaux->count(); ++i)
        if (QWidget* b = w.Form1->ligne_panneaux->itemAt(i)->widget())
            boutons << b->objectName();
    EXPECT_EQ(boutons, QStringList({"Panel_piper", "Panel_extraire", "Panel_titrage", "Panel_statistique", "Button8",
                                    "Panel_riverside", "autres_Button8", "Panel66_durov", "Panel66_chadah"}));

    // The Piper and ternary items share one window; menu items that are not listed here are
    // checked for their order only.
    const struct {
        const char* article;
        fenetre_outil* fenetre;
    } cas[] = {{"MenuItem_piper", w.Form3},       {"MenuItem_ternaires", w.Form3}, {"MenuItem_titrage", w.Form9_pH},
               {"MenuItem_statistique", w.FormStat}, {"MenuItem_korjinski", w.Form8}, {"MenuItem_riverside", w.Form10},
               {"MenuItem_Schoeller", w.Form4},   {"MenuItem_Stiff", w.Form5},      {"MenuItem_Stabler", w.Form11},
               {"MenuItem_xy", w.Form2}};
    for (const auto& c : cas) {
        // Adds the menu item to the message of a failure, since the same checks run for each of
        // them.
        SCOPED_TRACE(c.article);
        w.Form1->findChild<QAction*>(QString::fromUtf8(c.article))->trigger();
        EXPECT_TRUE(c.fenetre->isVisible());
        EXPECT_FALSE(w.Form1->isEnabled());
        emit c.fenetre->retour_demande();
        EXPECT_TRUE(w.Form1->isEnabled());
        // Hidden by hand because the signal need not do it. Form3 comes twice in a row, and its
        // second turn must not pass on a window left visible by the first.
        c.fenetre->hide();
    }
    // The windows are destroyed while the lambdas are still installed, so a late question finds an
    // answer.
    detruit_fenetres();
    installe_repondeur_dialogue({});
    installe_afficheur_information({});
}

TEST(demarrage, geometrie_de_la_fenetre)
{
    // A large screen gets 1920 by 1080, centred on the full screen: (2560 - 1920) / 2 = 320 and
    // (1440 - 1080) / 2 = 180. Centring on the available 1400 would give 160.
    EXPECT_EQ(TForm1::geometrie_initiale(QRect(0, 0, 2560, 1440), QRect(0, 0, 2560, 1400)), QRect(320, 180, 1920, 1080));
    // A screen too small for that size gives the window its whole available area, here 860 high
    // and not 900.
    EXPECT_EQ(TForm1::geometrie_initiale(QRect(0, 0, 1600, 900), QRect(0, 0, 1600, 860)), QRect(0, 0, 1600, 860));
}
