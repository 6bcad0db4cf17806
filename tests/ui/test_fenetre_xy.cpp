/*
 * Exercises the X-Y diagram window on the example data file, from its opening presets to isotopes,
 * regression, help lines and the frequency count. The fixture loads the file into the shared main
 * table and then builds the window, and the tests act on its controls and compare the drawing
 * options, the texts and the number of points with that table. Notices are collected in a list
 * instead of being displayed. One test also saves the set-up to a data file and reads it back into
 * a new window.
 */
#include "app/dialogue.h"
#include "app/messages.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "table/operations_tableau.h"
#include "ui/fenetre_xy.h"
#include "ui/grille_groupes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString k_exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");

// A failed read in SetUp leaves the window pointer null; the test body is then skipped, but
// TearDown still runs, and resetting a null pointer does nothing.
class fenetre_xy : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_table_groupes();
        initialise_table_ions();
        installe_afficheur_information([this](const QString& t) { notices << t; });
        ASSERT_TRUE(ouvre_fichier_dia(k_exemple, true));
        dessins().W = dessins().H = 600;
        f = std::make_unique<TForm2>();
    }
    void TearDown() override
    {
        // The window goes first, while the notice handler and the list it fills still exist.
        f.reset();
        installe_afficheur_information({});
    }
    rep_programme_temporaire rep;
    std::unique_ptr<TForm2> f;
    QStringList notices;
};
}  // namespace

TEST_F(fenetre_xy, ouverture_durov_et_axe_log_negatif)
{
    f->lance();
    EXPECT_EQ(f->liste_x->currentText(), QStringLiteral("Ca"));
    EXPECT_EQ(f->liste_y->currentText(), QStringLiteral("HCO3"));
    EXPECT_EQ(f->xy.nb_dessines, tableau_principal().nb_analyses);
    f->lance(lancement_durov);
    EXPECT_EQ(f->xy.options.colonne_x, QStringLiteral("Durov_X_SO4_HCO3"));
    EXPECT_EQ(f->tableau_echelles->item(1, 2)->text(), QStringLiteral("100"));
    EXPECT_GT(f->xy.nb_dessines, 0);
    // Log X with maxi -5: one message, the bounds become 1..100 and the drawing ends.
    f->tableau_echelles->blockSignals(true);
    // Row 1 of the scale table is X, with the minimum in column 1 and the maximum in column 2.
    // Signals are blocked so that neither edit is acted on alone; ticking the log box then meets
    // both bad bounds at once, which is why a single notice is expected.
    f->tableau_echelles->item(1, 1)->setText(QStringLiteral("-3"));
    f->tableau_echelles->item(1, 2)->setText(QStringLiteral("-5"));
    f->tableau_echelles->blockSignals(false);
    f->case_log[0]->setChecked(true);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(f->tableau_echelles->item(1, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->tableau_echelles->item(1, 2)->text(), QStringLiteral("100"));
}

TEST_F(fenetre_xy, isotopes_regression_et_fichier)
{
    f->lance();
    f->isotopes->button(iso_18O_2H)->click();
    EXPECT_EQ(f->xy.options.colonne_y, QStringLiteral("2H"));
    // Line numbers start at 1 and the array at 0, hence the - 1. This is a reference into the
    // window's options, so it must not be used after the reset below.
    const droite_xy& d6 = f->xy.options.droites[k_droite_ab - 1];
    EXPECT_TRUE(d6.affiche);
    // The line is 2H = 8 x 18O + 10, and it starts at the lower Y bound of -100: (-100 - 10) / 8 =
    // -13.75.
    EXPECT_DOUBLE_EQ(d6.x1, -13.75);
    f->regression();
    EXPECT_EQ(f->xy.derniere_regression.n, tableau_principal().nb_analyses);
    EXPECT_TRUE(f->xy.options.droites[k_droite_regression - 1].affiche);
    EXPECT_TRUE(f->resultat_regression->text().contains(QStringLiteral("R² = ")));

    // The set-up goes into the data file and comes back in a fresh window.
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("xy.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(chemin));
    // The old window is destroyed and a new one built before the file is opened, so the values
    // checked below can't be left over from the first window.
    f.reset();
    f = std::make_unique<TForm2>();
    ASSERT_TRUE(ouvre_fichier_dia(chemin, true));
    EXPECT_EQ(f->liste_x->currentText(), QStringLiteral("18O"));
    EXPECT_EQ(f->liste_y->currentText(), QStringLiteral("2H"));
    EXPECT_EQ(f->titre_x->text(), QStringLiteral("d18O% V-SMOW"));
    EXPECT_EQ(f->tableau_echelles->item(2, 1)->text(), QStringLiteral("-100"));
}

TEST_F(fenetre_xy, marque_xy_de_toute_la_colonne)
{
    grille_texte& t = tableau_principal();
    ASSERT_TRUE(XY_tous(t, QStringLiteral("oui")));
    const int c = cherche_colonne(t, QStringLiteral("XY"));
    // Row 0 holds the headers, so rows 1 and nb_analyses are the two ends of the data.
    EXPECT_EQ(t.cellule(c, 1), QStringLiteral("oui"));
    EXPECT_EQ(t.cellule(c, t.nb_analyses), QStringLiteral("oui"));
    ASSERT_TRUE(XY_tous(t, QString()));
    EXPECT_TRUE(t.cellule(c, 3).isEmpty());
}

TEST_F(fenetre_xy, aide_des_controles_et_comptage_interrompu)
{
    f->lance();
    // The pointer entering a control writes its three help lines.
    const auto entre = [this](const char* nom) {
        // Controls are found by object name, so renaming one breaks this lookup. EXPECT does not
        // leave the lambda, which is why the pointer is tested again before the event is sent.
        QWidget* w = f->findChild<QWidget*>(QString::fromUtf8(nom));
        EXPECT_NE(w, nullptr) << nom;
        QEvent e(QEvent::Enter);
        if (w)
            QApplication::sendEvent(w, &e);
    };
    entre("Valider");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->lignes_aide[i]->text(), texte_message(358 + i));
    entre("ComboBox_X");
    EXPECT_TRUE(f->lignes_aide[0]->text().contains(QStringLiteral("abscisse")));
    entre("isotope_1");
    EXPECT_TRUE(f->lignes_aide[2]->text().contains(QStringLiteral("météorique")));
    entre("titre_regression");
    EXPECT_TRUE(f->lignes_aide[0]->text().contains(QStringLiteral("régression")));
    // The group options grid gives the help of the column under the pointer ("Taille").
    f->show();
    f->findChild<QPushButton*>(QStringLiteral("Options"))->click();
    // visualRect answers in viewport coordinates, so the move event goes to the viewport and not
    // to the grid itself.
    const QRect cellule = f->grille->visualRect(f->grille->model()->index(0, opt_taille));
    QMouseEvent survol(QEvent::MouseMove, QPointF(cellule.center()), f->grille->viewport()->mapToGlobal(QPointF(cellule.center())),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->grille->viewport(), &survol);
    EXPECT_EQ(f->lignes_aide[0]->text(), texte_message(659));

    // Esc pressed during the count stops it: the classes and the scale stay as they were.
    // (18O: a column outside the ions, read as it stands in a table not yet calculated.)
    f->isotopes->button(iso_18O_2H)->click();
    f->findChild<QPushButton*>(QStringLiteral("Frequences"))->click();
    // The key is posted, not sent: it waits in the queue until the count lets events through. Sent
    // directly, it would reach the window before the count had begun.
    QCoreApplication::postEvent(f.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    f->frequences();
    EXPECT_TRUE(f->resultat_frequences->text().contains(QStringLiteral("interrompu")));
    EXPECT_EQ(f->xy.classes.total, 0);
    EXPECT_TRUE(f->isVisible());  // Esc went to the count, not to "Tableau"
    // A second run with no key waiting goes to the end, so the earlier stop must not carry over.
    f->frequences();
    EXPECT_EQ(f->xy.classes.total, tableau_principal().nb_analyses);
    EXPECT_TRUE(f->resultat_frequences->text().contains(QStringLiteral("classes")));
}
