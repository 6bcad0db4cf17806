/*
 * Drives the constants window through its public widgets and methods, then reads the outcome back
 * from those widgets, from the shared constant and ion tables and from files in the program
 * folder. The window chooses its rows while it is being built, so the files must be in place, or
 * removed, before it is created. Questions and notices go to handlers that record them and answer
 * at once, so no test waits for a user. The decimal separator, the handlers and the ion table
 * outlive a window, so a test that changes them has to put them back. Where a later start matters,
 * a second window is built beside the first.
 */
#include "app/dialogue.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "ui/fenetre_constantes.h"
#include "commun/environnement_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

namespace {
class fenetre_constantes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts, such as "-1.4679", are written with a point, so the separator is
        // fixed before the window formats its first number.
        fixe_separateur_decimal(QLatin1Char('.'));
        // A table saved earlier would be read in place of the built-in rows.
        QFile::remove(chemin_constantes_virgule());
        installe_afficheur_information([this](const QString& t) { informations << t; });
        // Each entry holds title, text, No caption and Yes caption at indexes 0 to 3. The answer
        // is read when the question comes, so a test can change it between two calls.
        installe_repondeur_dialogue([this](const QString& titre, const QString&, const QString& texte,
                                           const QString& non, const QString& oui) {
            questions << QStringList{titre, texte, non, oui};
            return reponse;
        });
        // Most tests read the built-in rows: the shipped database leaves this folder.
        if (!avec_base)
            QFile::remove(chemin_programme(QStringLiteral("wateq4f.dat")));
        f = std::make_unique<TForm_Constante>();
    }
    // The window goes first, while its handlers still exist. The handlers are then cleared because
    // their lambdas hold a pointer to this test object, which is destroyed right after.
    void TearDown() override
    {
        f.reset();
        installe_afficheur_information({});
        installe_repondeur_dialogue({});
        QFile::remove(chemin_constantes_virgule());
        fixe_separateur_decimal(QChar());
    }
    // Sends the key press straight to the widget, which needs no focus. The event is handled
    // before the call returns, so its effect can be checked on the next line.
    void touche(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Empty lines are kept: a help text of two bare line breaks gives three empty strings, not an
    // empty list.
    QStringList lignes_aide() const { return f->memo_aide->toPlainText().split(QLatin1Char('\n')); }
    // Being a member, it exists before SetUp asks for any path and lasts until after TearDown.
    rep_programme_temporaire rep;
    bool avec_base = false;
    std::unique_ptr<TForm_Constante> f;
    QStringList informations;
    QList<QStringList> questions;  // title, text, No and Yes captions
    QChar reponse = QLatin1Char('O');
};
class fenetre_constantes_base : public fenetre_constantes {
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp, which both deletes the database and builds the
        // window.
        avec_base = true;
        fenetre_constantes::SetUp();
    }
};
} // namespace

TEST_F(fenetre_constantes_base, base_livree_lue_au_depart)
{
    // A fresh program folder gets the shipped database, and the constants come from it.
    EXPECT_TRUE(f->label_source->text().endsWith(QStringLiteral("wateq4f.dat")));
    // A label that is not a number converts to 0 and fails here too.
    EXPECT_GT(f->label_nombre->text().toInt(), 600);
}

// The shipped database says nothing; an empty one in its place is named once the window is up.
TEST_F(fenetre_constantes_base, base_endommagee_nommee)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(informations.isEmpty());
    const QString base = chemin_programme(QStringLiteral("wateq4f.dat"));
    QFile vide(base);
    ASSERT_TRUE(vide.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vide.close();
    // The window made in SetUp has already read the full database, so only a new one can meet the
    // empty file.
    TForm_Constante g;
    // Nothing is shown during construction; the notice arrives once the event loop runs.
    EXPECT_TRUE(informations.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations[0].contains(QDir::toNativeSeparators(base))) << informations[0].toStdString();
    EXPECT_TRUE(informations[0].contains(QLatin1String("SOLUTION_SPECIES")));
}

TEST_F(fenetre_constantes, creation_remplit_les_tables)
{
    EXPECT_EQ(Form_Constante(), f.get());
    EXPECT_EQ(indice_ion(QStringLiteral("Ca")), 9);
    // No database in the program folder: built-in and fallback rows.
    EXPECT_TRUE(f->label_source->text().isEmpty());
    EXPECT_EQ(f->label_nombre->text(), QStringLiteral("10"));
    EXPECT_GT(constantes().ligne_cste(QStringLiteral("Ki14")), 0);
    // The view's model counts rows from 0 and takes the row first, while the grid takes the column
    // first and has its first constant in row 1. So index(0, cc_log_kt) is the same cell as
    // cellule(cc_log_kt, 1).
    EXPECT_EQ(f->grille_constantes->model()->index(0, cc_log_kt).data().toString(), QStringLiteral("-1.4679"));
}

TEST_F(fenetre_constantes, temperature_transmise_et_constantes_recalculees)
{
    QString recu;
    f->sur_temperature_validee = [&](const QString& t) { recu = t; };
    f->edit_temperature->setText(QStringLiteral("10"));
    // Setting the text alone validates nothing: Return hands the typed text to the callback and
    // recalculates, taking this first constant from -1.4679 to -1.2694.
    touche(f->edit_temperature, Qt::Key_Return);
    EXPECT_EQ(recu, QStringLiteral("10"));
    EXPECT_EQ(constantes().grille.cellule(cc_log_kt, 1), QStringLiteral("-1.2694"));
}

TEST_F(fenetre_constantes, recherche)
{
    f->edit_recherche->setText(QStringLiteral("CO3--"));
    ASSERT_TRUE(f->cherche(true));
    EXPECT_EQ(f->grille_constantes->currentIndex().row() + 1, 3);
    EXPECT_EQ(f->grille_constantes->currentIndex().column(), cc_equilibre);
    // Each search starts from the current row: forward from 3 gives 4, then backward from 4 gives
    // 3 again.
    ASSERT_TRUE(f->cherche(true));
    EXPECT_EQ(f->grille_constantes->currentIndex().row() + 1, 4);
    ASSERT_TRUE(f->cherche(false));
    EXPECT_EQ(f->grille_constantes->currentIndex().row() + 1, 3);
    f->edit_recherche->setText(QStringLiteral("ANHYDR"));
    touche(f->edit_recherche, Qt::Key_PageDown);
    EXPECT_EQ(f->grille_constantes->currentIndex().row() + 1, 8);
    // Row 8 holds the last match, so going forward again reports failure.
    EXPECT_FALSE(f->cherche(true));
    touche(f->edit_recherche, Qt::Key_Home);
    EXPECT_EQ(f->grille_constantes->currentIndex().row() + 1, 1);
}

TEST_F(fenetre_constantes, copie_des_colonnes_choisies)
{
    QAbstractItemModel* m = f->grille_constantes->model();
    f->grille_constantes->selectionModel()->select(QItemSelection(m->index(0, cc_cste), m->index(1, cc_log_kt)),
                                                   QItemSelectionModel::ClearAndSelect);
    // The column titles come first, then the two selected rows. Every cell is followed by a tab,
    // the last one included, and every line ends with a carriage return and line feed.
    EXPECT_EQ(f->texte_selection(),
              QStringLiteral("cste\tLog(K(T))\t\r\nK0\t-1.4679\t\r\nK1\t-6.3519\t\r\n"));
    reponse = QLatin1Char('N');
    // A known text shows that answering No leaves the clipboard alone.
    QApplication::clipboard()->setText(QStringLiteral("avant"));
    f->copie_presse_papier();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("avant"));
    reponse = QLatin1Char('O');
    f->copie_presse_papier();
    EXPECT_EQ(QApplication::clipboard()->text(), f->texte_selection());
}

TEST_F(fenetre_constantes, tableau_periodique_copie_en_entier)
{
    QFile atomes(chemin_programme(QStringLiteral("atomes.txt")));
    ASSERT_TRUE(atomes.open(QIODevice::WriteOnly));
    atomes.write("Z\tSymbole\tMasse\r\n1\tH\t1.008\r\n2\tHe\t4.0026\r\n");
    atomes.close();
    // The button is found by its caption; if none matched, nothing would be clicked and the
    // comparison below would fail.
    for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->text() == texte_message(1051))
            b->click();
    // No cell is selected here, so the whole table is returned, with a tab added after the last
    // cell of each line.
    EXPECT_EQ(f->texte_selection(), QStringLiteral("Z\tSymbole\tMasse\t\r\n1\tH\t1.008\t\r\n2\tHe\t4.0026\t\r\n"));
    atomes.remove();
}

TEST_F(fenetre_constantes, lignes_d_aide)
{
    // The arguments are column, then grid row.
    f->aide_cellule(cc_log_kt, 9);
    EXPECT_EQ(lignes_aide(), (QStringList{texte_message(519), texte_message(520), texte_message(521)}));
    f->aide_cellule(cc_mineral, 2);
    EXPECT_EQ(lignes_aide().at(1), QStringLiteral(" K0=#CO2   137  Ligne 588    K1=#H2CO3 35   Ligne 338"));
    f->aide_cellule(cc_cste, 7);
    EXPECT_EQ(lignes_aide(), (QStringList{texte_message(782), texte_message(783), QString()}));
    // A column without help empties the three lines but keeps their number.
    f->aide_cellule(cc_a, 7);
    EXPECT_EQ(lignes_aide(), (QStringList{QString(), QString(), QString()}));
}

TEST_F(fenetre_constantes, couleurs)
{
    QAbstractItemModel* m = f->grille_constantes->model();
    const QColor aqua(0, 255, 255), lime(0, 255, 0);
    // Dolomite (row 6) is a van 't Hoff row, calcite (row 4) an analytical one.
    EXPECT_EQ(m->index(5, cc_log_kt).data(Qt::BackgroundRole).value<QColor>(), aqua);
    EXPECT_EQ(m->index(5, cc_dh).data(Qt::BackgroundRole).value<QColor>(), aqua);
    // An uncoloured cell returns no brush at all, not a white one.
    EXPECT_FALSE(m->index(3, cc_log_kt).data(Qt::BackgroundRole).isValid());
    // Species: rows 1 to the end of the species part plus one (no database: row 1 only).
    EXPECT_EQ(m->index(0, cc_equilibre).data(Qt::BackgroundRole).value<QColor>(), aqua);
    EXPECT_FALSE(m->index(1, cc_equilibre).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->index(0, cc_cste).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->flags(m->index(3, cc_a)) & Qt::ItemIsEditable);
    f->case_modifiable->setChecked(true);
    EXPECT_TRUE(m->flags(m->index(3, cc_a)) & Qt::ItemIsEditable);
    f->case_modifiable->setChecked(false);
    // Grid row 6 is model row 5. Emptying its cc_dh cell changes the colour at the next query,
    // since the model looks at the shared grid each time.
    constantes().grille.fixe_cellule(cc_dh, 6, QString());
    EXPECT_EQ(m->index(5, cc_log_kt).data(Qt::BackgroundRole).value<QColor>(), lime);
}

TEST_F(fenetre_constantes, grille_des_ions_prise_en_compte)
{
    // Row 9 is calcium. Writing the cell does not touch the ion table, which keeps 40.08 until
    // Enter is pressed in the view.
    grille_ions().fixe_cellule(1, 9, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(static_cast<double>(table_ions()[9].masse_molaire), 40.08);
    touche(f->grille_ions_vue, Qt::Key_Return);
    EXPECT_EQ(informations, QStringList{QStringLiteral("les modifications éventuelles sont prises en compte")});
    EXPECT_DOUBLE_EQ(static_cast<double>(table_ions()[9].masse_molaire), 50.0);

    // Enter that ends the typing in a cell does the same.
    f->grille_ions_vue->edit(f->grille_ions_vue->model()->index(10, 1));
    // The open editor is a child of the view, so it can be found there.
    auto* editeur = f->grille_ions_vue->findChild<QLineEdit*>();
    ASSERT_NE(editeur, nullptr);
    editeur->setText(QStringLiteral("30"));
    touche(editeur, Qt::Key_Return);
    // Qt commits the cell through a queued call after Return, so the value arrives only when
    // events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(informations.size(), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(table_ions()[11].masse_molaire), 30.0);
    // The ion table is shared by the whole process: without this, later tests would find 50 and 30
    // as molar masses.
    remplit_grille_ions_defaut(grille_ions());
    f->lire_cond_specifique();
}

TEST_F(fenetre_constantes, enregistrer_apres_confirmation)
{
    reponse = QLatin1Char('N');
    f->enregistre();
    EXPECT_FALSE(QFile::exists(chemin_constantes_virgule()));
    reponse = QLatin1Char('O');
    f->enregistre();
    ASSERT_TRUE(QFile::exists(chemin_constantes_virgule()));
    // One question in the text, plain Yes and No buttons.
    ASSERT_EQ(questions.size(), 2);
    // Index 1 is the second question; the one answered No was recorded too.
    EXPECT_EQ(questions.at(1).at(0), texte_message(524));
    EXPECT_TRUE(questions.at(1).at(1).startsWith(texte_message(525) + QLatin1Char(' ') + texte_message(526)));
    EXPECT_TRUE(questions.at(1).at(1).endsWith(texte_message(527)));
    EXPECT_TRUE(questions.at(1).at(2).isEmpty());
    EXPECT_TRUE(questions.at(1).at(3).isEmpty());
    // The next start reads the saved table.
    TForm_Constante g;
    EXPECT_EQ(g.label_source->text(), QStringLiteral("de wateq4f_comma.dat"));
    EXPECT_EQ(g.label_nombre->text(), QStringLiteral("10"));
}

TEST_F(fenetre_constantes, document_absent)
{
    EXPECT_FALSE(f->ouvre_document(QStringLiteral("fr-black.pdf")));
    ASSERT_EQ(informations.size(), 1);
    // Only both ends are compared, because the folder in between changes from run to run.
    EXPECT_TRUE(informations.at(0).startsWith(QStringLiteral("<")));
    EXPECT_TRUE(informations.at(0).endsWith(QStringLiteral("fr-black.pdf> introuvable")));
}
