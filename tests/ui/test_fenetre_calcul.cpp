// "Calculer", the approximation group, the balance mode and the default temperature of the
// main window run the pass on the typed analyses.
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "ui/fenetre_principale.h"
#include "session/document_principal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {
// Two small analyses typed into a real main window. The options and the constants are shared by
// the whole process, so each test sets them again before building its window.
class fenetre_calcul : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cells are typed with a point, whatever the locale; TearDown hands the choice back
        // with a null character.
        fixe_separateur_decimal(QLatin1Char('.'));
        initialise_table_ions();
        // Neither path exists, so no constants file of the machine can alter the expected results.
        construit_table_constantes(constantes(), 25, QStringLiteral("/nonexistent/a"), QStringLiteral("/nonexistent/b"));
        options_courantes() = options_calcul();
        f = std::make_unique<TForm1>();
        grille_texte& t = f->table;
        // Row 0 is the header, which leaves rows 1 and 2 for the two analyses.
        t.fixe_RowCount(3);
        t.nb_analyses = 2;
        pose("Ca", 1, "40.08");
        pose("HCO3", 1, "122.0342");
        pose("pH", 1, "7");
        // The amounts follow the molar masses, about one Na for one Cl, so the charges cancel and
        // the balance is "+0%".
        pose("Na", 2, "23");
        pose("Cl", 2, "35.453");
        pose("T°C", 2, "10");
    }
    void TearDown() override
    {
        f.reset();
        fixe_separateur_decimal(QChar());
    }
    void pose(const char* nom, int r, const char* v)
    {
        f->table.fixe_cellule(cherche_colonne(f->table, QString::fromUtf8(nom)), r, QString::fromUtf8(v));
    }
    QString cellule(const char* nom, int r) const
    {
        return f->table.cellule(cherche_colonne(f->table, QString::fromUtf8(nom)), r);
    }
    // After a pass the cell holds several fields separated by '|'; this reads field 3 as a number,
    // so it has a meaning only once the calculation has run.
    long double gamma_ca() const { return valeur_nombre(champ_cellule(cellule("Ca", 1), 3)); }
    std::unique_ptr<TForm1> f;
};

TEST_F(fenetre_calcul, calculer_remplit_les_colonnes_de_resultat)
{
    f->calcul->Panel_calculer->click();
    EXPECT_FALSE(cellule("Balance", 1).isEmpty());
    EXPECT_FALSE(cellule("IsCalcite", 1).isEmpty());
    EXPECT_EQ(cellule("Balance", 2), QStringLiteral("+0%"));
    EXPECT_TRUE(cellule("Ca", 1).contains(QLatin1Char('|')));
    EXPECT_FALSE(f->calcul->panneau_progression_calcul->isVisible());
}

TEST_F(fenetre_calcul, approximation_mode_et_temperature_relancent_le_calcul)
{
    f->calcul->Panel_calculer->click();
    const long double wateq = gamma_ca();
    // The approximation's value serves as the button's id. The click alone starts a new pass,
    // without "Calculer".
    f->calcul->groupe_approximation->button(debye_huckel_simple)->click();
    EXPECT_EQ(options_courantes().approximation, debye_huckel_simple);
    EXPECT_LT(gamma_ca(), wateq);

    f->calcul->CheckBox_sans_h->click();
    EXPECT_FALSE(f->calcul->CheckBox_avec_h->isChecked());
    EXPECT_EQ(mode_balance(), k_sans_h);
    EXPECT_EQ(premier_champ(cellule("H3O+", 1)), QStringLiteral("0"));

    // Row 1 has no temperature of its own: the default one decides its constants.
    const QString cmtd_25 = cellule("CMTD", 1);
    f->calcul->Edit_temperature_defaut->setText(QStringLiteral("10"));
    // Changing the text is followed by a Return key, as a user would confirm it. sendEvent
    // delivers it directly, so the cells can be compared right after.
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f->calcul->Edit_temperature_defaut, &entree);
    EXPECT_EQ(temperature_defaut(), QStringLiteral("10"));
    EXPECT_NE(cellule("CMTD", 1), cmtd_25);
    EXPECT_TRUE(cellule("CMTD", 1).endsWith(QStringLiteral("T=10.00")));
}
} // namespace
