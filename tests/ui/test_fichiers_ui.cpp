// The main window around the data file: what it shows while a file is read, the recent-file
// menu, the legend table's texts and the moments the legends reach the diagram grids.
#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "commun/environnement_test.h"
#include "io/document_dia.h"
#include "groups/groupes.h"
#include "langues_test.h"
#include "table/colonnes.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_xy.h"
#include "ui/fenetres.h"
#include "ui/textes_ui.h"
#include "session/document_principal.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const QString k_exemple = QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia");

class fichiers_ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        dossier = nouveau_rep_programme();
        reinitialise_etat();
        f = std::make_unique<TForm1>();
        f->resize(1200, 700);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        installe_repondeur_dialogue([this](const QString&, const QString&, const QString& texte, const QString&,
                                           const QString&) {
            questions << texte;
            return reponses.isEmpty() ? QChar('E') : reponses.takeFirst();
        });
        installe_afficheur_information([this](const QString& t) { informations << t; });
    }
    void TearDown() override
    {
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
        f.reset();
    }
    // An older-layout file of `n` analyses (older files are the ones that can be appended).
    QString ancien_fichier(int n)
    {
        QStringList l = {QStringLiteral("n,Nom,Libellé,Date,Ca")};
        for (int i = 1; i <= n; ++i)
            l << QString::number(i) + QStringLiteral(",A") + QString::number(i) + QStringLiteral(",,,10");
        l << QStringLiteral("~");
        const QString chemin = dossier->filePath(QStringLiteral("ancien.dia"));
        EXPECT_TRUE(ecrire_lignes(chemin, l));
        return chemin;
    }

    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<TForm1> f;
    QList<QChar> reponses;
    QStringList questions, informations;
};
}  // namespace

// Esc confirmed while the rows come in: the read ends, the table and the labels are as they
// were, nothing is reported, and the memo had named the file being read.
TEST_F(fichiers_ui, echap_pendant_la_lecture)
{
    const QString chemin = ancien_fichier(40);
    const QString titre = f->windowTitle();
    const QString label = f->label_fichier->text();
    reponses = {QChar('O')};
    QCoreApplication::postEvent(f.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(f->ouvre_fichier_ligne_commande(chemin));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.at(0), texte_message(1026));
    EXPECT_TRUE(informations.isEmpty());
    EXPECT_EQ(f->table.nb_analyses, 0);
    EXPECT_EQ(f->windowTitle(), titre);
    EXPECT_EQ(f->label_fichier->text(), label);
    EXPECT_FALSE(f->Panel1->isVisible());
    EXPECT_FALSE(etat().arret_demande);
    const auto* memo = f->findChild<QPlainTextEdit*>();
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("ancien.dia")));
    EXPECT_TRUE(memo->toPlainText().contains(QString(20, ' ') + dossier->path()));

    // The same file read to its end.
    EXPECT_TRUE(f->ouvre_fichier_ligne_commande(chemin));
    EXPECT_EQ(f->table.nb_analyses, 40);
    EXPECT_TRUE(f->label_statut->text().startsWith(QStringLiteral("40 ")));
}

// While rows are appended the title shows the file's first line; then the file's path.
TEST_F(fichiers_ui, titre_pendant_l_ajout)
{
    ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    const int avant = f->table.nb_analyses;
    QStringList titres;
    QObject::connect(f.get(), &QWidget::windowTitleChanged, [&titres](const QString& t) { titres << t; });
    reponses = {QChar('N')};
    const QString chemin = ancien_fichier(3);
    ASSERT_TRUE(f->ouvre_selon_table(chemin, QStringLiteral("titre"), true));
    EXPECT_EQ(f->table.nb_analyses, avant + 3);
    ASSERT_GE(titres.size(), 2);
    EXPECT_EQ(titres.at(0), QStringLiteral("n,Nom,Libellé,Date,Ca"));
    EXPECT_TRUE(f->windowTitle().endsWith(QStringLiteral("ancien.dia")));

    // A refused append gives the title back.
    const QString titre = f->windowTitle();
    const QString etranger = dossier->filePath(QStringLiteral("etranger.dia"));
    ASSERT_TRUE(ecrire_lignes(etranger, {QStringLiteral("Nom;Ca"), QStringLiteral("A;10")}));
    reponses = {QChar('N')};
    EXPECT_FALSE(f->ouvre_selon_table(etranger, QStringLiteral("titre"), true));
    EXPECT_EQ(f->windowTitle(), titre);
}

TEST_F(fichiers_ui, separateur_des_fichiers_recents)
{
    etat().fichiers_recents = QStringList(5);
    f->init_menu_anc_fic_nom();
    EXPECT_FALSE(f->fichiers->separateur_recents->isVisible());
    etat().fichiers_recents = QStringList({k_exemple, {}, {}, {}, {}});
    f->init_menu_anc_fic_nom();
    EXPECT_TRUE(f->fichiers->separateur_recents->isVisible());
    EXPECT_TRUE(f->fichiers->actions_recentes.at(0)->isVisible());
    EXPECT_FALSE(f->fichiers->actions_recentes.at(1)->isVisible());
}

// A click on the window itself sends the legends to the diagrams' options grid.
TEST_F(fichiers_ui, clic_sur_la_fenetre_transmet_les_legendes)
{
    grille_legendes().fixe_cellule(1, 5, QStringLiteral("Karst"));
    EXPECT_NE(grille_options_groupes().cellule(opt_legende, 5), QStringLiteral("Karst"));
    QMouseEvent clic(QEvent::MouseButtonPress, QPointF(3, 3), f->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.get(), &clic);
    EXPECT_EQ(grille_options_groupes().cellule(opt_legende, 5), QStringLiteral("Karst"));
}

// After a read the diagram windows hear the file's name; by default their captions show it.
TEST_F(fichiers_ui, titres_des_diagrammes)
{
    QStringList noms;
    f->titre_fenetres = [&noms](const QString& n) { noms << n; };
    ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    EXPECT_EQ(noms, QStringList({QStringLiteral("exemple.dia")}));
    f.reset();

    fenetres_application& w = cree_fenetres();
    w.Form1->finalise_lecture(k_exemple);
    EXPECT_EQ(w.Form3->windowTitle(), QStringLiteral(" P i p e r  (exemple.dia)"));
    EXPECT_EQ(w.Form2->windowTitle(), QStringLiteral(" X Y (exemple.dia)"));
    detruit_fenetres();
}

// The legend table's headers and the group count are texts of the language files.
TEST_F(fichiers_ui, textes_de_la_table_des_legendes)
{
    installe_langues_test();
    applique_langue();
    EXPECT_EQ(f->legendes->label_nb_groupes->text(), QStringLiteral("fr874"));
    EXPECT_EQ(grille_legendes().ligne(0), QStringList({"fr875", "fr876", "fr877", "fr878"}));
    f->choisit_langue(k_langue_anglais);
    EXPECT_EQ(grille_legendes().cellule(1, 0), QStringLiteral("en876"));
    EXPECT_EQ(f->legendes->label_nb_groupes->text(), QStringLiteral("en874"));
    liste_messages().clear();
}

// The data-file panels: saving an empty table only says so; reading the data alone is a
// control of the advanced display.
TEST_F(fichiers_ui, panneaux_du_fichier_de_donnees)
{
    auto* enregistrer = f->findChild<QPushButton*>(QStringLiteral("Panel_enregistrer"));
    auto* donnees = f->findChild<QPushButton*>(QStringLiteral("Panel_lire_donnees"));
    ASSERT_NE(enregistrer, nullptr);
    ASSERT_NE(donnees, nullptr);
    QTest::mouseClick(enregistrer, Qt::LeftButton);
    EXPECT_EQ(informations, QStringList({texte_message(177)}));
    f->applique_affichage(true);
    EXPECT_TRUE(donnees->isHidden());
    f->applique_affichage(false);
    EXPECT_FALSE(donnees->isHidden());
}

// A replacing text import starts without the legends of the analyses it replaced; an appended
// file keeps them, its rows join the table's groups.
TEST_F(fichiers_ui, un_import_qui_remplace_ne_garde_pas_les_legendes)
{
    ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    const QString karst = grille_legendes().cellule(1, 1);
    ASSERT_TRUE(karst.startsWith(QStringLiteral("Karst")));
    reponses = {QChar('N')};
    ASSERT_TRUE(f->ouvre_selon_table(ancien_fichier(3), QStringLiteral("titre"), true));
    EXPECT_EQ(grille_legendes().cellule(1, 1), karst);

    const QString texte = dossier->filePath(QStringLiteral("nouveau.txt"));
    ASSERT_TRUE(ecrire_lignes(texte, {QStringLiteral("#unit=mg/L"), QStringLiteral("Nom\tGroupe\tCa\tpH"),
                                      QStringLiteral("P1\t1\t20\t7")}));
    reponses = {QChar('N')};  // the modified table is not saved first
    ASSERT_TRUE(f->ouvre_selon_table(texte, QStringLiteral("titre"), true));
    ASSERT_EQ(f->table.nb_analyses, 1);
    for (int r = 1; r <= k_nb_groupes; ++r) {
        EXPECT_TRUE(grille_legendes().cellule(1, r).isEmpty()) << r;
        EXPECT_TRUE(grille_options_groupes().cellule(opt_legende, r).isEmpty()) << r;
    }
}
