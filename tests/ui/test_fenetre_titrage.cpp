/*
 * Drives the titration and statistics windows directly: each test sets widgets or a small table,
 * calls the window's own methods, then reads back labels, model options, pixels or matrix cells.
 * The titration test runs as one sequence on one window, so each step starts from the state left
 * by the previous one. The statistics tests lend a local grid to the window by pointer, activate
 * it to build the matrix, then calculate. Dialogue and editor are replaced by lambdas, so the
 * export runs without a user.
 */
#include "app/dialogue.h"
#include "app/messages.h"
#include "app/etat.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_statistiques.h"
#include "ui/fenetre_titrage.h"
#include "commun/environnement_test.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(fenetre_titrage, dessin_equivalences_et_valeur_refusee)
{
    TForm9_pH f;
    f.reactif->button(1)->setChecked(true);
    f.case_ph_initial->setChecked(false);
    f.redessine();
    EXPECT_EQ(f.etiquette_depart->text(), QStringLiteral("pH(0)=3.175"));
    // The two volumes fit V0 = 50 and the ratio Cb / C0 = 3 checked below: 50 / 3 = 16.7, and
    // twice that is 33.3.
    EXPECT_TRUE(f.etiquettes_equivalence[0]->text().contains(QStringLiteral("pH(16.7")));
    EXPECT_TRUE(f.etiquettes_equivalence[1]->text().contains(QStringLiteral("pH(33.3")));
    // Something was drawn in navy, the curve's colour.
    bool bleu = false;
    for (int y = 0; y < f.image_ecran.height() && !bleu; y += 2)
        for (int x = 0; x < f.image_ecran.width() && !bleu; x += 2)
            bleu = f.image_ecran.pixelColor(x, y) == QColor(0, 0, 128);
    EXPECT_TRUE(bleu);

    // A volume of 0 is refused: the field comes back to the last value that could be drawn.
    f.edit_V0->setText(QStringLiteral("0"));
    // The first read fails and restores the field; the second succeeds because it reads the
    // restored 50.
    EXPECT_FALSE(f.lit_controles());
    EXPECT_FALSE(f.message->text().isEmpty());
    EXPECT_EQ(f.edit_V0->text(), QStringLiteral("50"));
    EXPECT_TRUE(f.lit_controles());

    // 3.16227766 is the square root of 10, half a decade. Cb keeps its ratio of 3 to C0.
    f.change_concentrations(true);
    EXPECT_NEAR(f.titrage.options.modele.C0, 3.16227766, 1e-8);
    EXPECT_NEAR(f.titrage.options.modele.Cb, 3 * 3.16227766, 1e-7);

    // A rubber rectangle over the middle of the plot becomes the axis window; a tiny one
    // brings the defaults back.
    const int W = f.image_ecran.width();
    // The expected values fit a plot spanning 100 to 900 thousandths of the width on both axes:
    // (300 - 100) / 800 * 50 = 12.5 for the volume, and (900 - 700) / 800 * 14 = 3.5 for the pH.
    // The tolerances absorb rounding to whole pixels.
    f.zoom_rectangle(QPoint(W * 300 / 1000, W * 300 / 1000), QPoint(W * 700 / 1000, W * 700 / 1000));
    EXPECT_NEAR(f.titrage.options.modele.v_mini, 12.5, 0.2);
    EXPECT_NEAR(f.titrage.options.modele.v_maxi, 37.5, 0.2);
    EXPECT_NEAR(f.titrage.options.modele.ph_mini, 3.5, 0.1);
    // One pixel wide is enough to count as tiny, even at 200 pixels high.
    f.zoom_rectangle(QPoint(100, 100), QPoint(101, 300));
    EXPECT_EQ(f.titrage.options.modele.v_maxi, 50);
    EXPECT_EQ(f.grille_axes->item(0, 1)->text(), QStringLiteral("50"));
}

TEST(fenetre_statistiques, calcul_marques_et_export)
{
    rep_programme_temporaire rep;
    initialise_table_ions();
    grille_texte t(5, 4);
    const QStringList entetes = {QStringLiteral("Stat"), QStringLiteral("Groupe"), QStringLiteral("TDS"),
                                 QStringLiteral("pH"), QStringLiteral("Ca")};
    for (int c = 0; c < entetes.size(); ++c)
        t.fixe_cellule(c, 0, entetes.at(c));
    const char* lignes[3][5] = {{"x", "1", "100", "7.0", "10"}, {"x", "1", "200", "7.5", "20"}, {"", "1", "300", "8", "5"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            t.fixe_cellule(c, r + 1, QString::fromLatin1(lignes[r][c]));
    t.nb_analyses = 3;
    TFormStat f;
    f.table = &t;
    f.active();
    // One header plus TDS, pH and Ca: "Stat" and "Groupe" get no place in the matrix.
    ASSERT_EQ(f.matrice.taille, 4);
    EXPECT_EQ(f.matrice.cellule(2, 0), QStringLiteral("pH"));
    f.calcul();
    // The two marked rows, (100, 7.0) and (200, 7.5), define a line, hence a correlation of
    // exactly 1.
    EXPECT_EQ(f.matrice.cellule(1, 2), QStringLiteral("1.00"));
    EXPECT_EQ(f.etat->text(), QStringLiteral("2 sur 3"));

    f.bascule_marque(2);
    f.bascule_marque(3);
    // Marks sit across the diagonal from the coefficients: (1, 2) holds a number, (2, 1) a mark.
    EXPECT_EQ(f.matrice.cellule(2, 1), QStringLiteral("  x"));
    QString question;
    installe_repondeur_dialogue([&](const QString&, const QString&, const QString& texte, const QString&, const QString&) {
        question = texte;
        return QChar(u'O');
    });
    QString ouvert;
    f.ouvre_editeur = [&](const QString& chemin) {
        ouvert = chemin;
        return true;
    };
    ASSERT_TRUE(f.presse_papier());
    // The responder holds references to this test's locals, so it is removed before they go out of
    // scope.
    installe_repondeur_dialogue({});
    const QString chemin = chemin_programme(QStringLiteral("presse_papier.txt"));
    EXPECT_TRUE(question.contains(chemin));
    EXPECT_EQ(ouvert, chemin);
    const QStringList l = lire_lignes(chemin);
    // One header line plus one line for each of the two marked variables; unmarked TDS is left
    // out.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l.at(0), QStringLiteral("\tpH\tCa\t"));
}

TEST(fenetre_statistiques, sans_analyse_marquee)
{
    // Nothing marked in "Stat" (a mark past the last analysis is none): the matrix keeps its
    // headers and no number, and the line says so.
    rep_programme_temporaire rep;
    initialise_table_ions();
    grille_texte t(4, 4);
    const QStringList entetes = {QStringLiteral("Stat"), QStringLiteral("TDS"), QStringLiteral("pH"), QStringLiteral("Ca")};
    for (int c = 0; c < entetes.size(); ++c)
        t.fixe_cellule(c, 0, entetes.at(c));
    const char* lignes[3][4] = {{"", "100", "7.0", "10"}, {"", "200", "7.5", "20"}, {"x", "300", "8", "5"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            t.fixe_cellule(c, r + 1, QString::fromLatin1(lignes[r][c]));
    // Only rows 1 and 2 count as analyses, which puts the "x" of row 3 out of range.
    t.nb_analyses = 2;
    TFormStat f;
    f.table = &t;
    f.active();
    f.calcul();
    ASSERT_EQ(f.matrice.taille, 4);
    EXPECT_EQ(f.matrice.cellule(0, 2), QStringLiteral("pH"));
    for (int q = 1; q < 4; ++q)
        for (int e = 1; e < 4; ++e)
            EXPECT_TRUE(f.matrice.cellule(q, e).isEmpty()) << q << "," << e << " " << f.matrice.cellule(q, e).toStdString();
    EXPECT_EQ(f.etat->text(), QStringLiteral("0 sur 2   ") + texte_message(152));
}
