// The column help reaches the main window's help lines when the pointer moves over a cell.
#include "app/etat.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_aide.h"
#include "ui/grille_analyses.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Shows a real main window with the French messages and the ion table loaded, then moves the
// pointer over cells by sending mouse events.
class aide_colonnes_ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reading the language file changes this shared list, so a copy is kept for TearDown.
        m_messages = liste_messages();
        fixe_separateur_decimal(QLatin1Char(','));
        reinitialise_etat();
        initialise_table_ions();
        // QFile::copy does not overwrite, so an existing file has to go first.
        QFile::remove(chemin_programme(k_langue_francais));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VADROLINES_DONNEES_SOURCE "/") + k_langue_francais,
                                chemin_programme(k_langue_francais)));
        ASSERT_TRUE(lire_fichier_langue(k_langue_francais));
        f = std::make_unique<TForm1>();
        f->resize(1400, 800);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        installe_aide_colonnes(*f);
    }
    void TearDown() override
    {
        // The window is destroyed here because programme, declared after f, would otherwise be
        // destroyed before it.
        f.reset();
        liste_messages() = m_messages;
        fixe_separateur_decimal(QChar());
    }
    // A move of the pointer over the first analysis of a column.
    void survole(const char* entete)
    {
        const int c = cherche_colonne(f->table, QString::fromUtf8(entete));
        ASSERT_GE(c, 0);
        QTableView* v = f->grille->vue_de_colonne(c);
        const QModelIndex i = v->model()->index(0, c);
        // Scrolling comes first: visualRect gives viewport coordinates, useful only once the cell
        // is in view.
        v->scrollTo(i);
        QMouseEvent e(QEvent::MouseMove, v->visualRect(i).center(), v->viewport()->mapToGlobal(v->visualRect(i).center()),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The event goes to the viewport, where a table view receives its mouse moves. sendEvent
        // returns after delivery, so the labels can be read at once.
        QApplication::sendEvent(v->viewport(), &e);
    }
    std::unique_ptr<TForm1> f;
    rep_programme_temporaire programme;

private:
    QStringList m_messages;
};
} // namespace

// The comma in 24,305 comes from the separator set in SetUp. Moving on to Nom must also leave the
// third line empty, with nothing kept from Mg.
TEST_F(aide_colonnes_ui, le_survol_d_une_colonne_remplit_les_trois_lignes)
{
    survole("Mg");
    EXPECT_EQ(f->lignes_aide[0]->text(), QStringLiteral("Cation dissous Mg : charge +2, masse molaire 24,305 g/mol"));
    EXPECT_EQ(f->lignes_aide[1]->text(),
              QStringLiteral("Unité : mg/L ; une valeur suivie de m (2m) est lue en mmol/L et convertie"));
    survole("Nom");
    EXPECT_EQ(f->lignes_aide[0]->text(), QStringLiteral("Nom de l'échantillon, clé de l'analyse"));
    EXPECT_TRUE(f->lignes_aide[2]->text().isEmpty());
}
