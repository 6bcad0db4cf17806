#include "app/dialogue.h"
#include "app/etat.h"
#include "commun/environnement_test.h"
#include "diagrams/cadre/cadre.h"
#include "diagrams/points_lot/points_lot.h"
#include "groups/annulation_groupes.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "ui/fenetre_groupes.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_riverside_wilcox.h"
#include "ui/fenetre_xy.h"
#include "ui/fenetres.h"
#include "ui/fenetre_principale_panneaux.h"
#include "ui/grille_groupes.h"
#include "ui/panneau_groupes.h"
#include "session/document_principal.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Every window, wired as at start, on the bundled example.
class fenetre_groupes : public ::testing::Test {
protected:
    void SetUp() override
    {
        installe_repondeur_dialogue([this](const QString&, const QString&, const QString&, const QString&,
                                           const QString&) { return reponse; });
        installe_afficheur_information([this](const QString& t) { notices << t; });
        w = &cree_fenetres();
        ASSERT_TRUE(ouvre_fichier_dia(document_principal(), QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia"), true));
        etat().donnees_modifiees = false;
    }
    void TearDown() override
    {
        detruit_fenetres();
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
        installe_repondeur_nombres({});
    }
    grille_texte& t() { return tableau_principal(); }
    int col(const char* nom) { return cherche_colonne(t(), QString::fromUtf8(nom)); }
    QString groupe(int r) { return t().cellule(col("Groupe"), r).trimmed(); }
    QPushButton* bouton(const char* nom) { return w->Form1->findChild<QPushButton*>(QString::fromUtf8(nom)); }
    void ouvre_piper()
    {
        w->Form1->findChild<QPushButton*>(QStringLiteral("Panel_piper"))->click();
        ASSERT_TRUE(w->Form3->isVisible());
    }

    const rep_programme_temporaire rep;
    fenetres_application* w = nullptr;
    QChar reponse = QLatin1Char('O');
    QStringList notices;
};
}  // namespace

TEST_F(fenetre_groupes, par_nom_puis_annulation_de_chaque_commande)
{
    const int n = t().nb_analyses;
    ASSERT_GT(n, 20);
    const QString avant1 = groupe(1), avant_dernier = groupe(n);
    ASSERT_FALSE(avant1.isEmpty());

    bouton("Button_desaffecter")->click();
    EXPECT_EQ(groupe(1), QString());
    EXPECT_EQ(groupe(n), QString());
    EXPECT_TRUE(etat().donnees_modifiees);
    bouton("Button_annuler_groupes")->click();
    EXPECT_EQ(groupe(1), avant1);
    EXPECT_EQ(groupe(n), avant_dernier);

    // Legends from the first three letters of the names, then the grouping on them.
    installe_repondeur_nombres([](const QString&, const QString&, const QString&, QString& premier, QString* second,
                                  const libelles_nombres&) {
        premier = QStringLiteral("2");
        if (second)
            *second = QStringLiteral("3");
        return QLatin1Char('N');
    });
    bouton("Button_echantillons_legendes")->click();
    const QString prefixe = t().cellule(col("Nom"), 1).trimmed().left(3);
    EXPECT_EQ(grille_legendes().cellule(1, 1), prefixe);
    auto* panneau = w->Form1->findChild<panneau_regroupement*>();
    ASSERT_NE(panneau, nullptr);
    EXPECT_TRUE(panneau->isVisibleTo(w->Form1));
    EXPECT_EQ(panneau->options().comparaison, egalite_debut);
    // The legend undo gives the legends of the file back.
    const QString legende_fichier = grille_legendes().cellule(1, 1);
    t().fixe_cellule(col("Groupe"), 1, QString());
    panneau->traiter->click();
    EXPECT_EQ(groupe(1), QStringLiteral("1"));
    EXPECT_TRUE(notices.last().contains(QStringLiteral("correspondances")));
    bouton("Button_annuler_groupes")->click();
    EXPECT_EQ(groupe(1), QString());
    EXPECT_EQ(grille_legendes().cellule(1, 1), legende_fichier);

    // The double click on a "Groupe" cell, and its undo.
    etat().donnees_modifiees = false;
    w->Form1->bascule_groupe(col("Groupe"), 1);
    EXPECT_EQ(groupe(1), QString::number(std::max(1, w->Form1->legendes->StringGrid2->groupe_courant())));
    EXPECT_TRUE(etat().donnees_modifiees);
    bouton("Button_annuler_groupes")->click();
    EXPECT_EQ(groupe(1), QString());

    // The right click on the "Groupe" header: 139 gives every analysis the selected group.
    QHeaderView* entete = w->Form1->StringGrid1->horizontalHeader();
    const int x = entete->sectionViewportPosition(col("Groupe")) + 3;
    ASSERT_GE(x, 0);
    emit entete->customContextMenuRequested(QPoint(x, 3));
    const QString choisi = QString::number(std::max(1, w->Form1->legendes->StringGrid2->groupe_courant()));
    EXPECT_EQ(groupe(1), choisi);
    EXPECT_EQ(groupe(n), choisi);
}

TEST_F(fenetre_groupes, clic_droit_sur_le_piper)
{
    ouvre_piper();
    TForm3* p = w->Form3;
    const repere r = p->piper.reperes[2][12];  // diamond point of analysis 12
    p->clic_droit(QPoint(r.x, r.y));
    TForm7* g = w->Form7;
    ASSERT_TRUE(g->isVisible());
    EXPECT_FALSE(g->mode_lot());
    const int a = p->piper.point_le_plus_proche(r.x, r.y).analyse;
    EXPECT_EQ(g->label_nom->text(), t().cellule(col("Nom"), a));
    EXPECT_EQ(g->groupe_choisi(), groupe(a));  // the row of its current group is selected
    EXPECT_TRUE(g->bouton_afficher->isEnabled());
    g->choisit_ligne(5);
    const QImage avant = p->image_ecran;
    g->valider_groupe();
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(groupe(a), QStringLiteral("5"));
    EXPECT_TRUE(etat().donnees_modifiees);
    EXPECT_NE(p->image_ecran, avant);  // redrawn with the new group

    // "afficher" on the same point adds its letter to the "Piper" cell; table and diagram
    // side by side, the group window opens at the option panel's left.
    t().fixe_cellule(col("Piper"), a, QStringLiteral("C"));
    emit p->cote_a_cote_demande();
    p->clic_droit(QPoint(r.x, r.y));
    EXPECT_EQ(g->pos().x(), p->panneau_options->mapToGlobal(QPoint(0, 0)).x());
    g->valider_sigle(true);
    EXPECT_EQ(t().cellule(col("Piper"), a), QStringLiteral("CL"));
}

TEST_F(fenetre_groupes, zone_sur_le_seul_point_anion)
{
    ouvre_piper();
    TForm3* p = w->Form3;
    // An analysis with a shown group; the zone covers its anion point only.
    const int a = 7;
    ASSERT_GE(numero_groupe(groupe(a)), 1);
    const repere anion = p->piper.reperes[static_cast<size_t>(indice_figure('A'))][a];
    p->presse_gauche(QPoint(anion.x, anion.y), Qt::ControlModifier);
    p->deplace(QPoint(anion.x + 2, anion.y + 1), Qt::LeftButton);
    p->relache_gauche(QPoint(anion.x + 2, anion.y + 1));
    const std::vector<points_analyse> points = points_lot(p->piper);
    ASSERT_EQ(points[a].n, 3);
    // Analyses whose every point is far from the dot keep their group.
    int loin = 0;
    for (size_t i = 1; i < points.size() && !loin; ++i) {
        bool tous_loin = numero_groupe(groupe(static_cast<int>(i))) >= 1;
        for (int k = 0; k < points[i].n; ++k)
            tous_loin = tous_loin && (points[i].p[k] - QPoint(anion.x, anion.y)).manhattanLength() > 60;
        if (tous_loin)
            loin = static_cast<int>(i);
    }
    ASSERT_GT(loin, 0);
    const QString groupe_loin = groupe(loin);

    p->clic_droit(QPoint(5, 5));
    TForm7* g = w->Form7;
    ASSERT_TRUE(g->isVisible());
    EXPECT_TRUE(g->mode_lot());
    g->choisit_ligne(7);
    g->valider_groupe();
    EXPECT_EQ(groupe(a), QStringLiteral("7"));
    EXPECT_EQ(groupe(loin), groupe_loin);
    // The zone went with the redraw: the next click is a single one.
    p->clic_droit(QPoint(anion.x, anion.y));
    EXPECT_FALSE(g->mode_lot());
    g->close();
    // Undo, from the table given back, takes the batch back.
    p->findChild<QPushButton*>(QStringLiteral("Tableau"))->click();
    bouton("Button_annuler_groupes")->click();
    EXPECT_NE(groupe(a), QStringLiteral("7"));
}

TEST_F(fenetre_groupes, figure_seule_et_autres_diagrammes)
{
    ouvre_piper();
    TForm3* p = w->Form3;
    p->figure->setCurrentIndex(piper_cations);
    p->piper_graphe();
    // Only the cation points are tested now; the anion positions of the last drawing are not.
    const std::vector<points_analyse> points = points_lot(p->piper);
    ASSERT_GT(points.size(), 5u);
    EXPECT_EQ(points[5].n, 1);
    EXPECT_EQ(points[5].lettre[0], 'C');
    w->Form3->close();

    // The Riverside window: a click opens the group window on the analysis picked.
    TForm10* irr = w->Form10;
    irr->show();
    irr->redessine();
    ASSERT_FALSE(irr->irrigation.points.isEmpty());
    const point_irrigation q = irr->irrigation.points.front();
    irr->presse(QPoint(q.x, q.y), Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(w->Form7->isVisible());
    EXPECT_EQ(w->Form7->Label_Form->text(), QStringLiteral("Riverside"));
    // The table has no "Riverside" column: no label to switch.
    EXPECT_FALSE(w->Form7->bouton_afficher->isEnabled());
    w->Form7->choisit_ligne(9);
    w->Form7->valider_groupe();
    EXPECT_EQ(groupe(q.ligne), QStringLiteral("9"));
    // A painted zone, then a right click: the batch.
    const point_irrigation s = irr->irrigation.points.back();
    irr->presse(QPoint(s.x, s.y), Qt::LeftButton, Qt::ControlModifier);
    irr->presse(QPoint(0, 0), Qt::RightButton, Qt::NoModifier);
    ASSERT_TRUE(w->Form7->mode_lot());
    w->Form7->choisit_ligne(8);
    w->Form7->valider_groupe();
    EXPECT_EQ(groupe(s.ligne), QStringLiteral("8"));
}

TEST_F(fenetre_groupes, zone_du_xy)
{
    TForm2* xy = w->Form2;
    xy->show();
    xy->lance();
    xy->zoom_tout();
    // A hidden group: its analyses are not drawn, so a zone over them changes nothing.
    const int cache = 6;
    t().fixe_cellule(col("Groupe"), cache, QStringLiteral("2"));
    grille_options_groupes().fixe_cellule(opt_affiche, 2, QString());
    xy->XY_graphe();
    const int W = xy->image_ecran.width();
    const int a = 3;
    ASSERT_NE(numero_groupe(groupe(a)), 2);
    const std::vector<points_analyse> points = points_lot(xy->xy, W);
    ASSERT_EQ(points[a].n, 1);
    EXPECT_EQ(points[cache].n, 0);
    const QPoint pa = points[a].p[0];
    const QPoint pc(dim(xy->xy.reperes[cache].x, W), dim(xy->xy.reperes[cache].y, W));
    xy->presse_gauche(pa, Qt::ControlModifier);
    xy->deplace(pc, Qt::LeftButton);
    xy->relache_gauche(pc);
    xy->clic_droit(QPoint(5, 5));
    ASSERT_TRUE(w->Form7->isVisible());
    ASSERT_TRUE(w->Form7->mode_lot());
    EXPECT_EQ(w->Form7->Label_Form->text(), QStringLiteral("XY"));
    w->Form7->choisit_ligne(11);
    w->Form7->valider_groupe();
    EXPECT_EQ(groupe(a), QStringLiteral("11"));
    EXPECT_EQ(groupe(cache), QStringLiteral("2"));
    grille_options_groupes().fixe_cellule(opt_affiche, 2, QStringLiteral("x"));
}
