#include "diagrams/sections/sections_diagrammes.h"
#include "diagrams/cadre/export_image.h"
#include "diagrams/cadre/metafichier.h"
#include "diagrams/piper/piper.h"
#include "diagrams/piper/sections_piper.h"
#include "diagrams/legende_essai.h"
#include "diagrams/piper_essai.h"
#include "groups/groupes.h"
#include "io/fichier_dia.h"
#include "session/document_principal.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// Every text the diagram wrote, from a metafile of its drawing.
QStringList textes_dessines(diagramme& d, int W)
{
    // The metafile keeps drawing calls instead of pixels, so texts can be read back as strings.
    // The painter lives in an inner block and has finished before the traces are read.
    metafichier m(QSize(W, W));
    {
        QPainter p(&m);
        d.traite_canvas(p, k_mode_fichier, W, W);
    }
    QStringList l;
    for (const trace_meta& t : m.traces())
        if (t.sorte == trace_meta::texte)
            l << t.chaine;
    return l;
}
}  // namespace

// The ion values come in the order Ca, Mg, Na, K, Cl, NO3, SO4, HCO3, CO3, and those left out are
// 0. The option picks the pole placed at the origin: Ca, Mg or Na + K for cations 0, 1, 2, and
// HCO3 + CO3, SO4 or Cl + NO3 for anions 0, 1, 2. In the diamond case with 75, each side totals 4
// units and three of them count: 3 / 4.
TEST(piper, pourcentages)
{
    struct cas {
        const char* quoi;
        char lettre;
        int option_c, option_a;
        ions_piper ions;
        bool sans_no3;
        double u, v;
    };
    const double tiers = 100.0 / 3;
    const cas l[] = {
        {"Ca = Mg = Na + K", 'C', 0, 0, {1, 1, 0.5, 0.5}, false, tiers, tiers},
        {"Ca pur, cations 0", 'C', 0, 0, {2, 0, 0, 0}, false, 0, 0},
        {"Mg pur, cations 1", 'C', 1, 0, {0, 2, 0, 0}, false, 0, 0},
        {"Na + K pur, cations 2", 'C', 2, 0, {0, 0, 1, 1}, false, 0, 0},
        {"Cl pur, anions 0", 'A', 0, 0, {0, 0, 0, 0, 3}, false, 100, 0},
        {"HCO3 + CO3, anions 0", 'A', 0, 0, {0, 0, 0, 0, 0, 0, 0, 1, 1}, false, 0, 0},
        {"SO4 pur, anions 1", 'A', 0, 1, {0, 0, 0, 0, 0, 0, 4}, false, 0, 0},
        {"Cl + NO3, anions 2", 'A', 0, 2, {0, 0, 0, 0, 1, 1}, false, 0, 0},
        {"losange Ca et Cl", 'B', 0, 0, {2, 0, 0, 0, 3}, false, 100, 100},
        {"losange cations 1 anions 2", 'B', 1, 2, {1, 1, 1, 1, 1, 0, 1, 1, 1}, false, 75, 75},
        {"sans NO3 : NO3 seul", 'A', 0, 0, {0, 0, 0, 0, 0, 5}, true, 0, 0},
        {"sans NO3 : losange", 'B', 0, 0, {1, 0, 0, 0, 0, 5}, true, 100, 0},
        {"aucun ion", 'B', 0, 0, {}, false, 0, 0},
        {"NaN et négatifs comptent 0", 'C', 0, 0, {k_nan, -3, 1, 0, 0}, false, 100, 0},
    };
    for (const cas& c : l) {
        // Without any usable ion the total is 0, and the expected result is then 0 rather than a
        // division by zero. In the last case NaN and −3 both count 0, which leaves Na with the
        // whole 100 %.
        const pourcentages_piper p = pourcentages(c.lettre, c.option_c, c.option_a, c.ions, c.sans_no3);
        EXPECT_NEAR(p.u, c.u, 1e-9) << c.quoi;
        EXPECT_NEAR(p.v, c.v, 1e-9) << c.quoi;
    }
}

TEST(piper, points_aux_coins)
{
    const int W = 1000;
    const QList<figure_geometrie> g = figures_de(piper_global);
    // The order is fixed: cations at 0, anions at 1, diamond at 2. Later tests use the same
    // indexes in reperes.
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(g[0].x0, 50);
    EXPECT_EQ(g[1].x0, 525);
    EXPECT_EQ(g[2].y0, 857);
    EXPECT_EQ(g[2].cote, 425);
    // Origin corner, right corner, top corner of the cation triangle; top vertex of the diamond.
    EXPECT_EQ(point_ecran(g[0], {0, 0}, W), QPoint(50, 900));
    // The anion triangle starts at 525 and its side is 425, so the right corner falls at 525 + 425
    // = 950.
    EXPECT_EQ(point_ecran(g[1], {100, 0}, W), QPoint(950, 900));
    // The top lies half a side across, 425 / 2 = 212 in whole pixels, and 425 × √3 / 2 = 368 up.
    EXPECT_EQ(point_ecran(g[0], {0, 100}, W), QPoint(50 + 212, 900 - 368));
    // The diamond is two triangle heights tall, 2 × 368 = 736, above its lowest vertex at 857.
    EXPECT_EQ(point_ecran(g[2], {100, 100}, W), QPoint(500, 857 - 736));
    // The 33.3 % point: u = v = 142 of 425.
    EXPECT_EQ(point_ecran(g[0], {100.0 / 3, 100.0 / 3}, W), QPoint(50 + 142 + 71, 900 - 123));
    // Single triangles use the whole width.
    EXPECT_EQ(figures_de(piper_anions).first().cote, 900);
    EXPECT_EQ(figures_de(piper_cations).first().lettre, 'C');
    // The letter 'D' moves (10, 10) by 5 and 9, while 'X' gives the point back as it came.
    EXPECT_EQ(decalage('D', 10, 10), QPoint(15, 19));
    EXPECT_EQ(decalage('X', 3, 4), QPoint(3, 4));
}

TEST(piper, cycle_de_la_colonne_piper)
{
    const char* cycle[] = {"", "CAL", "C", "A", "L", "CA", "CL", "AL", ""};
    // Nine entries make eight steps, and the last one returns to the empty label.
    for (int i = 0; i + 1 < 9; ++i)
        EXPECT_EQ(etiquette_piper_suivante(QString::fromUtf8(cycle[i])), QString::fromUtf8(cycle[i + 1])) << cycle[i];
    // The same letters in another order are not a step of the cycle, so the label is kept as it
    // is. A blank cell counts as empty.
    EXPECT_EQ(etiquette_piper_suivante(QStringLiteral("CLA")), QStringLiteral("CLA"));
    EXPECT_EQ(etiquette_piper_suivante(QStringLiteral(" ")), QStringLiteral("CAL"));
}

TEST(piper, titre_modifie)
{
    const QString t = QStringLiteral("Diagramme de Piper");
    const QString m = titre_selon_options(t, 1, 0);
    EXPECT_EQ(m, t + QStringLiteral(" (modifié)"));
    // The suffix is not added twice, and setting both options back to 0 takes it off again.
    EXPECT_EQ(titre_selon_options(m, 1, 2), m);
    EXPECT_EQ(titre_selon_options(m, 0, 0), t);
}

class piper_dessin : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_table_groupes(grille_options_groupes());
        grille_options_groupes().fixe_cellule(opt_affiche, 2, QString());  // group 2 hidden
        remplit_table_piper(table, {
            {"UN", "1", "CAL", {{"Ca", 2}, {"Cl", 1}, {"HCO3", 1}}},
            {"DEUX", "abc", "CAL", {{"Mg", 1}, {"SO4", 1}}},
            {"TROIS", "2", "CAL", {{"Na", 1}, {"Cl", 1}}},
            {"QUATRE", " 1 ", "L", {}},
        });
        d.table = &table;
        d.groupes = &grille_options_groupes();
    }
    grille_texte table;
    diagramme_piper d;
};

TEST_F(piper_dessin, positions_du_seul_dessin_ecran)
{
    QImage ecran(600, 600, QImage::Format_RGB32);
    ecran.fill(Qt::white);
    {
        QPainter p(&ecran);
        d.dessine_ecran(p, 600, 600);
    }
    // Every analysis has its three points, drawn or not.
    for (int f = 0; f < 3; ++f) {
        // Entry 0 is not an analysis: four analyses need five entries. The fatal check protects
        // the indexing just below.
        ASSERT_EQ(d.reperes[static_cast<size_t>(f)].size(), 5);
        for (int i = 1; i <= 4; ++i)
            EXPECT_GT(d.reperes[static_cast<size_t>(f)][i].x, 0) << f << " " << i;
    }
    // No ion at all: the origin corners.
    EXPECT_EQ(QPoint(d.reperes[0][4].x, d.reperes[0][4].y), QPoint(dim(50, 600), dim(900, 600)));
    // A copy, not a reference: it must hold the old positions while the pictures are drawn.
    const auto avant = d.reperes;
    // A picture at another size, a preview: the screen positions stay.
    image_de(d, QSize(1502, 1502), k_mode_fichier);
    // Even the screen mode leaves the positions alone here: dessine_ecran is what records them,
    // not the mode.
    image_de(d, QSize(300, 300), k_mode_ecran);
    for (int f = 0; f < 3; ++f)
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(d.reperes[static_cast<size_t>(f)][i].x, avant[static_cast<size_t>(f)][i].x);
    // Nearest point picking: the anion point of analysis 1 (pure... Cl + HCO3).
    const repere& a1 = d.reperes[1][1];
    const auto c = d.point_le_plus_proche(a1.x + 1, a1.y);
    EXPECT_EQ(c.analyse, 1);
    EXPECT_EQ(c.lettre, 'A');
    // The third argument is the picking radius: 2000 pixels away with a radius of 1000 finds
    // nothing, reported as −1.
    EXPECT_EQ(d.point_le_plus_proche(a1.x + 2000, a1.y, 1000).analyse, -1);
    // A single triangle: only its points can be picked.
    d.options.figure = piper_cations;
    // The anion point is still recorded at this very place, but the chosen figure no longer shows
    // it. Letter 0 means no point.
    EXPECT_EQ(d.point_le_plus_proche(a1.x, a1.y, 4).lettre, 0);
    // A surface of width 0 or a tiny one draws without dividing by zero.
    QImage petite(1, 1, QImage::Format_RGB32);
    QPainter p(&petite);
    d.traite_canvas(p, k_mode_fichier, 0, 0);
    d.traite_canvas(p, k_mode_fichier, 1, 1);
}

TEST_F(piper_dessin, etiquettes_des_seuls_groupes_dessines)
{
    d.options.sigle = sigle_nom;
    const QStringList t = textes_dessines(d, 800);
    // "UN" at its three points; "DEUX" (no group) and "TROIS" (hidden group) nowhere;
    // " 1 " is group 1, its label only in the diamond.
    EXPECT_EQ(t.count(QStringLiteral("UN")), 3);
    EXPECT_EQ(t.count(QStringLiteral("DEUX")), 0);
    EXPECT_EQ(t.count(QStringLiteral("TROIS")), 0);
    // Its label cell is "L", the diamond alone, whereas "CAL" gives one label in each of the three
    // figures.
    EXPECT_EQ(t.count(QStringLiteral("QUATRE")), 1);
    d.options.sigle = sigle_rien;
    EXPECT_EQ(textes_dessines(d, 800).count(QStringLiteral("UN")), 0);
}

TEST_F(piper_dessin, noms_des_axes_selon_les_options)
{
    d.options.option_cations = 2;
    d.options.option_anions = 1;
    d.options.sans_no3 = true;
    const QStringList t = textes_dessines(d, 800);
    EXPECT_TRUE(t.contains(QStringLiteral("Na+K+Ca")));
    // NO3 is left out, so the name starts with Cl alone. Anion option 1 adds HCO3 + CO3 to it in
    // place of SO4.
    EXPECT_TRUE(t.contains(QStringLiteral("Cl+HCO3+CO3")));
    d.options.masquer_axes = true;
    EXPECT_FALSE(textes_dessines(d, 800).contains(QStringLiteral("Na+K+Ca")));
}

TEST_F(piper_dessin, vignettes_comme_le_dessin_direct)
{
    // Every symbol kind: polygons, a circle, tilted, hollow (mask mode), with a cross.
    grille_texte& g = grille_options_groupes();
    // Group 2 was hidden in SetUp and has to be shown again for its symbols to take part.
    g.fixe_cellule(opt_affiche, 2, QStringLiteral("x"));
    g.fixe_cellule(opt_plein, 2, QString());
    g.fixe_cellule(opt_croix, 1, QStringLiteral("x"));
    g.fixe_cellule(opt_penche, 1, QStringLiteral("x"));
    g.fixe_cellule(opt_polygone, 2, QStringLiteral("0"));
    // 1 + l % 2 writes 2, 1, 2, 1 in rows 1 to 4.
    for (int l = 1; l <= 4; ++l)
        table.fixe_cellule(4, l, QString::number(1 + l % 2));
    for (int mode : {mode_couleurs, mode_gris}) {
        d.options.mode_couleur = mode;
        // The same diagram is drawn twice and only this switch changes, so a difference in pixels
        // comes from the way symbols are placed.
        d.vignettes_permises = true;
        const QImage copies = image_de(d, QSize(640, 640), k_mode_fichier);
        d.vignettes_permises = false;
        const QImage direct = image_de(d, QSize(640, 640), k_mode_fichier);
        // The rasterizer may place a polygon's edge row one pixel apart in the two ways; a
        // copy misplaced or of the wrong symbol would differ over thousands of pixels.
        int differents = 0;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 640; ++x)
                differents += copies.pixel(x, y) != direct.pixel(x, y);
        // The limit is 150 pixels out of 640 × 640 = 409600.
        EXPECT_LT(differents, 150) << mode;
    }
}

TEST_F(piper_dessin, sections_du_fichier_aller_retour)
{
    QImage ecran(500, 500, QImage::Format_RGB32);
    {
        QPainter p(&ecran);
        // This drawing creates the entries of reperes. The label moved below, for analysis 3 in
        // the diamond, needs its entry to exist.
        d.dessine_ecran(p, 500, 500);
    }
    // The comma and the accent show that a title survives the separators and the encoding of the
    // file.
    d.options.texte_titre = QStringLiteral("Sources, été 2024");
    d.options.texte_titre2 = QStringLiteral("Causse");
    d.options.titre_anions = QStringLiteral("Anions (meq)");
    d.options.mode_couleur = mode_gris;
    d.options.option_anions = 2;
    d.options.facteur_tds = 2.5;
    d.options.couleur_sigle = QColor(10, 20, 30);
    d.options.police = QStringLiteral("DejaVu Serif");
    repere& r = d.reperes[2][3];
    r.lx = 612;
    r.ly = 305;
    r.deplace = true;

    donnees_dia sections;
    sections_depuis_piper(d, sections);
    const QStringList lignes = lignes_fichier_dia(table, sections);
    grille_texte relue;
    donnees_dia lues;
    QString erreur;
    ASSERT_TRUE(analyse_lignes_dia(lignes, relue, lues, &erreur)) << erreur.toStdString();

    diagramme_piper e;
    // Read into a fresh diagram, so values equal to those of d must come from the sections. The
    // number of analyses bounds the label records that are accepted.
    piper_depuis_sections(lues, e, relue.nb_analyses);
    EXPECT_EQ(e.options.texte_titre, d.options.texte_titre);
    EXPECT_EQ(e.options.texte_titre2, QStringLiteral("Causse"));
    EXPECT_EQ(e.options.titre_anions, QStringLiteral("Anions (meq)"));
    EXPECT_EQ(e.options.titre_cations, QStringLiteral("Cations"));
    EXPECT_EQ(e.options.mode_couleur, mode_gris);
    EXPECT_EQ(e.options.option_anions, 2);
    EXPECT_DOUBLE_EQ(e.options.facteur_tds, 2.5);
    EXPECT_EQ(e.options.couleur_sigle, QColor(10, 20, 30));
    EXPECT_EQ(e.options.police, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(e.options.legende);
    // Values out of their lists or unreadable keep a valid choice.
    options_piper x;
    // A figure outside the list and a sigle that is not a number keep their defaults. An unknown
    // key and a line without "=" are passed over, and the valid size in between is still read.
    options_piper_depuis_lignes({"figure=9", "sigle=abc", "taille_sigle=40", "inconnue=3", "sans"}, x);
    EXPECT_EQ(x.figure, piper_global);
    EXPECT_EQ(x.sigle, sigle_nom);
    EXPECT_EQ(x.taille_sigle, 40);
    const repere& l = e.reperes[2][3];
    EXPECT_TRUE(l.deplace);
    EXPECT_EQ(l.lx, 612);
    EXPECT_EQ(l.ly, 305);
    EXPECT_EQ(l.x, r.x);
    EXPECT_EQ(l.lettre, 'B');
    EXPECT_FALSE(e.reperes[2][1].deplace);
    // Neighbours in the same figure and in another one stay unmoved, so a label record touches one
    // entry only.
    EXPECT_FALSE(e.reperes[0][3].deplace);
    // A record naming an analysis the table does not have is skipped.
    etiquettes_piper_depuis_lignes(e, 'C', {"99", "1", "2", "3", "4", "C"}, relue.nb_analyses);
    // Analysis 99 must neither enlarge the list nor write beyond its five entries.
    EXPECT_EQ(e.reperes[0].size(), 5);
}

TEST_F(piper_dessin, legende_par_defaut_hors_de_la_figure)
{
    // Five long legends, the example's: the default place writes over neither the diamond, its
    // axis names and graduations, nor the points.
    grille_texte& g = grille_options_groupes();
    const char* const noms[] = {"Karst des calcaires jurassiques (Ca-HCO3)", "Nappe alluviale de la plaine (mixte)",
                                "Sources des gypses du Trias (Ca-SO4)", "Forages côtiers, intrusion saline (Na-Cl)",
                                "Sources du socle granitique (peu minéralisées)"};
    for (int r = 1; r <= 5; ++r) {
        g.fixe_cellule(opt_affiche, r, QStringLiteral("x"));
        g.fixe_cellule(opt_legende, r, QString::fromUtf8(noms[r - 1]));
    }
    const auto legende = [this](bool oui) { d.options.legende = oui; };
    for (int cote : {600, 1502}) {
        const couverture_legende c = couverture_de_legende(d, QSize(cote, cote), legende);
        EXPECT_FALSE(c.legende.isEmpty()) << cote;
        EXPECT_EQ(c.sous, 0) << cote << " legend " << c.legende.x() << "," << c.legende.y() << " "
                             << c.legende.width() << "x" << c.legende.height();
    }
    // A place the user chose is kept, at the size asked: there it does cover the diamond.
    d.options.legende_deplacee = true;
    d.options.legende_x = 300;
    d.options.legende_y = 300;
    const couverture_legende c = couverture_de_legende(d, QSize(600, 600), legende);
    EXPECT_NEAR(c.legende.left(), dim(300, 600) - 8, 8);
    EXPECT_GT(c.sous, 0);
}

TEST(piper, place_de_legende_des_fichiers)
{
    // A file that names a place without saying whether it was chosen is older than the free
    // place: its legend stays where it says. New files say it.
    struct cas {
        QStringList lignes;
        bool deplacee;
    };
    const cas l[] = {
        {{}, false},
        {{"legende_x=50", "legende_y=85"}, true},
        {{"legende_x=50", "legende_y=85", "legende_deplacee=0"}, false},
        {{"legende_x=700", "legende_deplacee=1"}, true},
    };
    for (const cas& c : l) {
        options_piper o;
        options_piper_depuis_lignes(c.lignes, o);
        EXPECT_EQ(o.legende_deplacee, c.deplacee) << c.lignes.join(' ').toStdString();
    }
}
