#include "app/dialogue.h"
#include "app/messages.h"
#include "chem/calcul.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "table/operations_tableau.h"
#include "ui/fenetre_xy.h"
#include "ui/grille_groupes.h"
#include "session/document_principal.h"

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

class fenetre_xy : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_table_groupes(grille_options_groupes());
        initialise_table_ions();
        installe_afficheur_information([this](const QString& t) { notices << t; });
        ASSERT_TRUE(ouvre_fichier_dia(document_principal(), k_exemple, true));
        dessins().W = dessins().H = 600;
        f = std::make_unique<TForm2>();
    }
    void TearDown() override
    {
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
    // The Durov columns are results of the calculation pass: empty cells are not drawn.
    calcul_general(tableau_principal(), options_courantes());
    f->lance(lancement_durov);
    EXPECT_EQ(f->xy.options.colonne_x, QStringLiteral("Durov_X_SO4_HCO3"));
    EXPECT_EQ(f->tableau_echelles->item(1, 2)->text(), QStringLiteral("100"));
    EXPECT_GT(f->xy.nb_dessines, 0);
    // Log X with maxi -5: one message, the bounds become 1..100 and the drawing ends.
    f->tableau_echelles->blockSignals(true);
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
    const droite_xy& d6 = f->xy.options.droites[k_droite_ab - 1];
    EXPECT_TRUE(d6.affiche);
    EXPECT_DOUBLE_EQ(d6.x1, -13.75);
    f->regression();
    EXPECT_EQ(f->xy.derniere_regression.n, tableau_principal().nb_analyses);
    EXPECT_TRUE(f->xy.options.droites[k_droite_regression - 1].affiche);
    EXPECT_TRUE(f->resultat_regression->text().contains(QStringLiteral("R² = ")));

    // The set-up goes into the data file and comes back in a fresh window.
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("xy.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), chemin));
    f.reset();
    f = std::make_unique<TForm2>();
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin, true));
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

TEST_F(fenetre_xy, premiere_vue_ajustee_aux_points)
{
    // 60 analyses, more than the size under which every change redraws: the first view and a
    // new column still get bounds that hold the points, and missing values are left out.
    grille_texte& t = tableau_principal();
    const int n = 60;
    const int c_ca = cherche_colonne(t, QStringLiteral("Ca")), c_hco3 = cherche_colonne(t, QStringLiteral("HCO3"));
    const int c_mg = cherche_colonne(t, QStringLiteral("Mg")), c_groupe = cherche_colonne(t, QStringLiteral("Groupe"));
    ASSERT_GE(std::min({c_ca, c_hco3, c_mg, c_groupe}), 0);
    t.fixe_dimensions(t.ColCount(), n + 1);
    for (int r = 1; r <= n; ++r) {
        for (int c = 0; c < t.ColCount(); ++c)
            t.fixe_cellule(c, r, QString());
        t.fixe_cellule(c_groupe, r, QStringLiteral("1"));
        t.fixe_cellule(c_ca, r, QString::number(2000 + r));
        t.fixe_cellule(c_hco3, r, r == n ? QString() : QString::number(3000 + 10 * r));
        t.fixe_cellule(c_mg, r, QString::number(500 + r));
    }
    t.nb_analyses = n;
    f->lance();
    // The bounds hold every point and the points fill them (in the window's unit, whatever it is).
    const auto tient = [&](bool axe_y) {
        double lo = 1e300, hi = -1e300;
        for (int r = 1; r < n; ++r) {
            lo = std::min(lo, f->xy.valeur_axe(r, axe_y));
            hi = std::max(hi, f->xy.valeur_axe(r, axe_y));
        }
        const axe_xy& a = f->xy.options.echelles[axe_y ? 1 : 0].axe;
        EXPECT_LE(a.mini, lo) << axe_y;
        EXPECT_GE(a.maxi, hi) << axe_y;
        EXPECT_LT(a.maxi - a.mini, 3 * (hi - lo)) << axe_y << " " << a.mini << ".." << a.maxi;
    };
    EXPECT_EQ(f->xy.options.colonne_x, QStringLiteral("Ca"));
    tient(false);
    tient(true);
    EXPECT_TRUE(f->eviter->isChecked());
    EXPECT_EQ(f->xy.nb_dessines, n - 1);  // the analysis without HCO3 is not drawn at 0

    // Another column for X: its bounds follow without "Zoom tout".
    const int mg = f->liste_x->findText(QStringLiteral("Mg"));
    f->liste_x->setCurrentIndex(mg);
    emit f->liste_x->activated(mg);
    EXPECT_EQ(f->xy.options.colonne_x, QStringLiteral("Mg"));
    tient(false);

    // Ticking "Légende" redraws at once.
    const QImage avant = f->image_ecran;
    f->legende->setChecked(true);
    EXPECT_TRUE(f->xy.options.legende);
    EXPECT_NE(f->image_ecran, avant);
}
