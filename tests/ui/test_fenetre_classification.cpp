// The classification window on the bundled example: import, run, assignment and its undo,
// and the refusals (stale table, too many classes, a cell that is not a number).
#include "app/dialogue.h"
#include "app/etat.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "io/liste_colonnes.h"
#include "table/colonnes.h"
#include "ui/fenetre_classification.h"
#include "session/document_principal.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <set>

namespace {
class fenetre_classification : public ::testing::Test {
protected:
    std::unique_ptr<rep_programme_temporaire> rep;
    std::unique_ptr<TForm_CHD> f;
    QStringList notices;
    int questions = 0;

    void SetUp() override
    {
        reinitialise_etat();
        rep = std::make_unique<rep_programme_temporaire>();
        installe_afficheur_information([this](const QString& t) { notices.append(t); });
        installe_repondeur_dialogue([this](const QString&, const QString&, const QString&, const QString&,
                                           const QString&) {
            ++questions;
            return QLatin1Char('O');
        });
        prepare_tables_chimie(QStringLiteral("25"));
        ASSERT_TRUE(ouvre_fichier_dia(document_principal(), QStringLiteral(VADROLINES_DONNEES_SOURCE) + QStringLiteral("/exemple.dia"), true));
        calcule_tableau(document_principal(), options_batch{});
        f = std::make_unique<TForm_CHD>();
        f->texte_fichier = [] { return QStringLiteral("exemple.dia"); };
        f->fichier_charge = [] { return true; };
    }
    void TearDown() override
    {
        f.reset();
        installe_afficheur_information({});
        installe_repondeur_dialogue({});
        rep.reset();
        reinitialise_etat();
    }
    QStringList groupes() const
    {
        const grille_texte& t = tableau_principal();
        const int c = cherche_colonne(t, QStringLiteral("Groupe"));
        QStringList g;
        for (int r = 1; r <= t.nb_analyses; ++r)
            g.append(t.cellule(c, r).trimmed());
        return g;
    }
};
} // namespace

TEST_F(fenetre_classification, importe_classe_affecte_et_annule)
{
    f->importe();
    EXPECT_EQ(f->CheckListBox_parametres->count(), 8);
    EXPECT_EQ(f->Label_groupes->text(), QStringLiteral("4 groupes"));
    EXPECT_EQ(f->Label_echantillons->text(), QStringLiteral("nombre d'échantillons = 50  "));
    EXPECT_TRUE(f->Label_parametres->text().startsWith(QStringLiteral("8 Paramètres = Ca , Mg , Na , K")));
    EXPECT_TRUE(f->Button_affectation->isEnabled());
    EXPECT_EQ(f->trace().size(), 49);
    const QString memo = f->Memo_historique->toPlainText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("exemple.dia\n1- ===Normé==== seuil = 25\n8 Paramètres")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Groupe 4  ")));

    const QStringList avant = groupes();
    f->affectation_des_groupes();
    EXPECT_EQ(questions, 1);
    const QStringList apres = groupes();
    EXPECT_EQ(std::set<QString>(apres.begin(), apres.end()), (std::set<QString>{"1", "2", "3", "4"}));
    EXPECT_EQ(grille_legendes().cellule(1, 4), QStringLiteral("gr4"));
    EXPECT_TRUE(grille_legendes().cellule(1, 5).isEmpty());
    f->Button_annuler->click();
    EXPECT_EQ(groupes(), avant);
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("Karst des calcaires jurassiques (Ca-HCO3)"));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(' ').toStdString();
}

TEST_F(fenetre_classification, affectation_refusee)
{
    f->importe();
    const QStringList avant = groupes();
    // The table changed after the run: its classes no longer stand for it.
    grille_texte& t = tableau_principal();
    t.fixe_cellule(cherche_colonne(t, QStringLiteral("Nom")), 3, QStringLiteral("renommé"));
    f->affectation_des_groupes();
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(groupes(), avant);

    // Seuil 0: one class per sample, more than there are groups.
    f->Edit_seuil->setText(QStringLiteral("0"));
    ASSERT_TRUE(f->traiter_CHD());
    EXPECT_EQ(f->Label_groupes->text(), QStringLiteral("50 groupes"));
    f->affectation_des_groupes();
    EXPECT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices.last().startsWith(QStringLiteral("50 groupes")));
    EXPECT_EQ(groupes(), avant);

    // A cell that is not a number stops the run, names its place, and the button goes off.
    t.fixe_cellule(cherche_colonne(t, QStringLiteral("Mg")), 7, QStringLiteral("abc"));
    EXPECT_FALSE(f->traiter_CHD());
    EXPECT_TRUE(notices.last().contains(QStringLiteral("'abc'")));
    EXPECT_TRUE(notices.last().contains(QStringLiteral("ligne 7 , colonne Mg")));
    EXPECT_FALSE(f->Button_affectation->isEnabled());
    EXPECT_EQ(f->resultat().n, 0);
}

TEST_F(fenetre_classification, clic_dans_la_liste_et_parametres_insuffisants)
{
    f->importe();
    // Unticking down to one parameter refuses the run and keeps the last classes.
    for (int i = f->CheckListBox_parametres->count() - 1; i >= 1; --i)
        f->CheckListBox_parametres->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(notices.last().startsWith(QStringLiteral(" P = 1")));
    EXPECT_TRUE(f->Memo_historique->toPlainText().contains(QStringLiteral("\n8- ===Normé==== seuil = 25")));
    EXPECT_EQ(f->resultat().n, 50);
}

TEST_F(fenetre_classification, nombre_d_analyses_a_chaque_calcul_et_fichier_non_charge)
{
    // Without a data file the history keeps no file line and no results.
    f->fichier_charge = [] { return false; };
    f->importe();
    EXPECT_TRUE(f->Memo_historique->toPlainText().isEmpty());
    // The table loses rows after the import: the next run takes the analyses it holds now.
    tableau_principal().nb_analyses = 40;
    ASSERT_TRUE(f->traiter_CHD());
    EXPECT_EQ(f->Label_echantillons->text(), QStringLiteral("nombre d'échantillons = 40  "));
    EXPECT_EQ(f->resultat().n, 40);
    EXPECT_EQ(f->trace().size(), 39);
    // A threshold that is not one number is refused; the last classes stay.
    f->Edit_seuil->setText(QStringLiteral("1,2,3"));
    EXPECT_FALSE(f->traiter_CHD());
    EXPECT_TRUE(notices.last().contains(QStringLiteral("'1,2,3'")));
    EXPECT_EQ(f->resultat().n, 40);
}

TEST_F(fenetre_classification, activation_apres_un_autre_fichier)
{
    QString fichier = QStringLiteral("exemple.dia");
    f->texte_fichier = [&fichier] { return fichier; };
    f->show();
    QApplication::setActiveWindow(f.get());
    if (!f->isActiveWindow())
        GTEST_SKIP() << "this platform activates no window";
    // The first activation imports; another one with the same file keeps the history.
    EXPECT_EQ(f->resultat().n, 50);
    f->Memo_historique->appendPlainText(QStringLiteral("note"));
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(f.get());
    EXPECT_TRUE(f->Memo_historique->toPlainText().endsWith(QStringLiteral("note")));
    // After another file was read the next activation imports again.
    fichier = QStringLiteral("autre.dia");
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(f.get());
    EXPECT_TRUE(f->Memo_historique->toPlainText().startsWith(QStringLiteral("autre.dia\n1- ===")));
}

TEST_F(fenetre_classification, arbre_nomme_et_fenetre_dans_un_petit_ecran)
{
    // The tree's order from the start, the leaves named by the table's "Nom", and a window
    // that, with a title bar, holds on a 1366 × 768 screen less its task bar.
    EXPECT_TRUE(f->CheckBox_ordre_arbre->isChecked());
    EXPECT_TRUE(f->cadre->dendrogramme.options.ordre_arbre);
    f->importe();
    ASSERT_TRUE(f->traiter_CHD());
    const grille_texte& t = tableau_principal();
    const QStringList& noms = f->cadre->dendrogramme.options.noms;
    ASSERT_EQ(noms.size(), f->resultat().n);
    EXPECT_EQ(noms.at(4), t.cellule(cherche_colonne(t, QStringLiteral("Nom")), 5).trimmed());
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height() + 40, 768 - 40);
    for (QWidget* w : f->findChildren<QWidget*>())
        if (w->parentWidget() == f.get() && !w->isHidden()) {
            EXPECT_LE(w->geometry().right(), f->width()) << w->metaObject()->className();
            EXPECT_LE(w->geometry().bottom(), f->height()) << w->metaObject()->className();
        }
}
