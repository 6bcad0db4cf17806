/*
 * Runs one scenario through the main window and the Piper diagram window: load the example table,
 * open the diagram, cycle a cell, go back to the table and export the picture. The steps share the
 * windows and the main document's table, so their order matters.
 */
#include "app/dialogue.h"
#include "commun/environnement_test.h"
#include "diagrams/cadre/export_image.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetres.h"
#include "session/document_principal.h"

#include <QMimeData>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(piper_principale, lancement_et_colonne_piper)
{
    const rep_programme_temporaire rep;
    // Installed before the windows exist, so a dialogue that goes through this hook gets 'O'
    // whatever its arguments.
    installe_repondeur_dialogue([](const QString&, const QString&, const QString&, const QString&, const QString&) {
        return QChar(u'O');
    });
    fenetres_application& w = cree_fenetres();
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia"), true));
    auto* panneau = w.Form1->findChild<QPushButton*>(QStringLiteral("Panel_piper"));
    ASSERT_NE(panneau, nullptr);
    panneau->click();
    EXPECT_TRUE(w.Form3->isVisible());
    EXPECT_FALSE(w.Form1->isEnabled());
    EXPECT_FALSE(w.Form3->image_ecran.isNull());
    EXPECT_EQ(w.Form3->image_ecran.width(), w.Form3->image_ecran.height());
    // The first marker list holds one entry more than the analyses: 10 analyses need 11 entries.
    EXPECT_EQ(w.Form3->piper.reperes[0].size(), tableau_principal().nb_analyses + 1);

    // A double click on a "Piper" cell cycles it; on another column it does nothing here.
    grille_texte& t = tableau_principal();
    const int c = cherche_colonne(t, QStringLiteral("Piper"));
    ASSERT_GE(c, 0);
    // Emptying the cell fixes the start of the cycle, whatever the example holds: empty, then CAL,
    // then C.
    t.fixe_cellule(c, 3, QString());
    w.Form1->bascule_groupe(c, 3);
    EXPECT_EQ(t.cellule(c, 3), QStringLiteral("CAL"));
    w.Form1->bascule_groupe(c, 3);
    EXPECT_EQ(t.cellule(c, 3), QStringLiteral("C"));
    const QString nom = t.cellule(1, 3);
    w.Form1->bascule_groupe(1, 3);
    EXPECT_EQ(t.cellule(1, 3), nom);

    // "Tableau" gives the table back; the diagram window stays open behind it.
    w.Form3->findChild<QPushButton*>(QStringLiteral("Tableau"))->click();
    EXPECT_TRUE(w.Form1->isEnabled());
    EXPECT_TRUE(w.Form3->isVisible());

    // The clipboard gets a PNG and an SVG of the picture.
    std::unique_ptr<QMimeData> m(donnees_presse_papier(w.Form3->piper, QSize(150, 150)));
    EXPECT_TRUE(m->hasFormat(QStringLiteral("image/png")));
    // hasFormat only shows that a format is listed, so the SVG is checked by its content.
    EXPECT_TRUE(m->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    detruit_fenetres();
    // The responder outlives the windows; an empty one keeps the 'O' answer out of later tests in
    // the same process.
    installe_repondeur_dialogue({});
}
