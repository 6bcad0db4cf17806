// The XY diagram: mapping, ticks, bounds, regression, clipping, classes and the drawing's
// reading of the table.
#include "diagrams/cadre/metafichier.h"
#include "diagrams/xy/xy.h"
#include "groups/groupes.h"
#include "table/grille_texte.h"
#include "session/document_principal.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

axe_xy lin(double mini, double maxi, double pas = 1, double deb = 0) { return axe_xy{mini, maxi, pas, deb, false}; }
axe_xy log_(double mini, double maxi, double pas = 1, double deb = 0) { return axe_xy{mini, maxi, pas, deb, true}; }

}  // namespace

TEST(xy_geometrie, correspondance_et_inverse_vraie)
{
    EXPECT_EQ(position_x(lin(0, 10), 5), 500);
    EXPECT_EQ(position_y(lin(0, 10), 5), 500);
    EXPECT_EQ(position_x(log_(1, 1000), 10), 100 + 267);
    EXPECT_EQ(position_y(log_(1, 100), 10), 500);
    // mini = maxi: a range of 1000 on both kinds of axis, no division by log10(1).
    EXPECT_EQ(position_x(lin(5, 5), 505), 500);
    EXPECT_EQ(position_x(log_(5, 5), 505), 100 + static_cast<int>(std::nearbyint(std::log10(101) / std::log10(201) * 800)));
    // The inverse follows the log mapping.
    EXPECT_NEAR(valeur_x(log_(1, 1000), 100 + 400), std::sqrt(1000.0), 1e-9);
    EXPECT_NEAR(valeur_y(log_(1, 100), 500), 10, 1e-9);
    EXPECT_NEAR(valeur_x(lin(-15, 10), 420), -5, 1e-12);
    // A value far outside the scale is clamped, not overflowed.
    EXPECT_EQ(position_x(lin(0, 1), 1e300), k_position_limite);
    EXPECT_EQ(position_y(lin(0, 1), 1e300), -k_position_limite);
}

TEST(xy_geometrie, axe_log_corrige_et_termine)
{
    struct cas { double mini, maxi, mini_attendu, maxi_attendu; };
    for (const cas& c : {cas{0, 0, 1, 100}, cas{-3, -5, 1, 100}, cas{-1, 50, 0.5, 50}}) {
        axe_xy a = log_(c.mini, c.maxi);
        EXPECT_TRUE(corrige_axe_log(a));
        EXPECT_DOUBLE_EQ(a.mini, c.mini_attendu);
        EXPECT_DOUBLE_EQ(a.maxi, c.maxi_attendu);
        EXPECT_FALSE(corrige_axe_log(a));  // a second look finds it drawable: no endless redraw
    }
}

TEST(xy_geometrie, graduations_log_1_a_1000)
{
    std::vector<double> mineures, decades, etiquetees;
    for (const graduation& g : graduations_log(log_(1, 1000, 1, 0))) {
        (g.decade ? decades : mineures).push_back(g.valeur);
        if (g.etiquette)
            etiquetees.push_back(g.valeur);
    }
    std::vector<double> m;
    for (double d : {1.0, 10.0, 100.0})
        for (int k = 2; k <= 9; ++k)
            m.push_back(k * d);
    ASSERT_EQ(mineures.size(), m.size());
    for (size_t i = 0; i < m.size(); ++i)
        EXPECT_NEAR(mineures[i], m[i], 1e-9);
    ASSERT_EQ(decades.size(), 3u);
    EXPECT_NEAR(decades[2], 1000, 1e-9);
    std::vector<double> e;
    for (int k = 2; k <= 9; ++k) e.push_back(k);
    for (int k = 1; k <= 9; ++k) e.push_back(10.0 * k);
    for (int k = 1; k <= 7; ++k) e.push_back(100.0 * k);
    e.push_back(1000);
    ASSERT_EQ(etiquetees.size(), e.size());
    for (size_t i = 0; i < e.size(); ++i)
        EXPECT_NEAR(etiquetees[i], e[i], 1e-9);
    // A minimum far below 1e-8 still has a start.
    EXPECT_FALSE(graduations_log(log_(1e-12, 1e-10)).empty());
}

TEST(xy_geometrie, graduations_lineaires_bornees)
{
    const auto g = graduations_lineaires(lin(0, 100, 10, 0), 2);
    ASSERT_EQ(g.size(), 10u);
    EXPECT_DOUBLE_EQ(g.front().valeur, 10);
    EXPECT_FALSE(g.front().longue);
    EXPECT_TRUE(g[1].longue);
    EXPECT_DOUBLE_EQ(g.back().valeur, 100);
    // A negative start below mini: the first tick above -7 is 0 with a step of 10.
    EXPECT_DOUBLE_EQ(graduations_lineaires(lin(-7, 108, 10, 0), 1).front().valeur, 0);
    EXPECT_DOUBLE_EQ(debut_graduations(lin(-7, 108, 10, 0)), -10);
    // A tiny step or a far start ends, capped, starting just above mini.
    EXPECT_EQ(graduations_lineaires(lin(0, 1, 1e-12), 1).size(), static_cast<size_t>(k_graduations_max));
    const auto loin = graduations_lineaires(lin(1e9, 1e9 + 10, 1, 0), 1);
    ASSERT_FALSE(loin.empty());
    EXPECT_DOUBLE_EQ(loin.front().valeur, 1e9 + 1);
    EXPECT_TRUE(graduations_lineaires(lin(0, 1, 0), 1).empty());
}

TEST(xy_geometrie, bornes_pas_et_suggestion)
{
    EXPECT_DOUBLE_EQ(pas_arrondi(1.2), 1);
    EXPECT_DOUBLE_EQ(pas_arrondi(2.5), 2);
    EXPECT_DOUBLE_EQ(pas_arrondi(0.06), 0.05);
    EXPECT_DOUBLE_EQ(pas_arrondi(8), 10);
    EXPECT_DOUBLE_EQ(pas_arrondi(0), 0);
    bornes_xy b;
    ASSERT_TRUE(bornes_arrondies(3, 87, b));
    EXPECT_DOUBLE_EQ(b.pas, 10);
    EXPECT_DOUBLE_EQ(b.mini, 0);
    EXPECT_DOUBLE_EQ(b.maxi, 90);
    // No spread: nothing usable, the row keeps its step.
    EXPECT_FALSE(bornes_arrondies(5, 5, b));
    EXPECT_DOUBLE_EQ(suggestion_pas(0, 10), 10);
    EXPECT_DOUBLE_EQ(suggestion_pas(50, 10), 10);
    EXPECT_DOUBLE_EQ(suggestion_pas(1069, 1), 100);
}

TEST(xy_regression, trois_points_et_grands_nombres)
{
    const regression_xy r = regression({0, 1, 2}, {1, 3, 5});
    ASSERT_TRUE(r.droite);
    EXPECT_NEAR(r.a, 2, 1e-12);
    EXPECT_NEAR(r.b, 1, 1e-12);
    EXPECT_NEAR(r.r2, 1, 1e-12);
    // x = 1e8 + i: one-pass sums lose every digit, centred sums keep the slope.
    std::vector<double> x, y;
    for (int i = 0; i < 100; ++i) {
        x.push_back(1e8 + i);
        y.push_back(3 * i + 7 + (i % 2 ? 0.5 : -0.5));
    }
    const regression_xy g = regression(x, y);
    EXPECT_NEAR(g.a, 3.0, 1e-3);
    EXPECT_GT(g.r2, 0.999);
    // Fewer than 2 points, or no spread in x: no line.
    EXPECT_FALSE(regression({}, {}).droite);
    EXPECT_FALSE(regression({1}, {1}).droite);
    EXPECT_FALSE(regression({2, 2, 2}, {1, 2, 3}).droite);
}

TEST(xy_regression, decoupe_dans_le_cadre)
{
    double x1, y1, x2, y2;
    // y = 2x + 1 in [0, 10] × [0, 10]: enters at (0, 1), leaves at (4.5, 10).
    ASSERT_TRUE(droite_dans_cadre(2, 1, lin(0, 10), lin(0, 10), x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y1, 1);
    EXPECT_DOUBLE_EQ(x2, 4.5);
    EXPECT_DOUBLE_EQ(y2, 10);
    // a = -1, b = 15: (0, 15) lies outside; clipped to (5, 10)-(10, 5).
    ASSERT_TRUE(droite_dans_cadre(-1, 15, lin(0, 10), lin(0, 10), x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, 5);
    EXPECT_DOUBLE_EQ(y1, 10);
    EXPECT_DOUBLE_EQ(x2, 10);
    EXPECT_DOUBLE_EQ(y2, 5);
    // a = 0: inside drawn across, outside missed.
    ASSERT_TRUE(droite_dans_cadre(0, 3, lin(0, 10), lin(0, 10), x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(y1, 3);
    EXPECT_DOUBLE_EQ(x2, 10);
    EXPECT_FALSE(droite_dans_cadre(0, 30, lin(0, 10), lin(0, 10), x1, y1, x2, y2));
    // The meteoric water line on the "18O / 2H" scale.
    ASSERT_TRUE(droite_dans_cadre(8, 10, lin(-15, 10), lin(-100, 100), x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, -13.75);
    EXPECT_DOUBLE_EQ(y1, -100);
    EXPECT_DOUBLE_EQ(x2, 10);
    EXPECT_DOUBLE_EQ(y2, 90);
}

TEST(xy_frequences, classes_et_refus)
{
    classes_frequence c;
    QString erreur;
    ASSERT_TRUE(calcule_frequences({1, 20, 30, 99, -8, 100, 5000}, 8, 100, true, c, erreur));
    EXPECT_DOUBLE_EQ(c.largeur, 12.5);
    EXPECT_DOUBLE_EQ(c.centre.front(), 6.25);
    EXPECT_DOUBLE_EQ(c.centre.back(), 93.75);
    EXPECT_EQ(c.total, 7);
    EXPECT_EQ(c.dessous, 1);
    EXPECT_EQ(c.dessus, 2);
    EXPECT_EQ(c.compte.back(), 4);  // cumulative
    EXPECT_NEAR(c.pourcentage.back(), 400.0 / 7, 1e-12);
    ASSERT_TRUE(calcule_frequences({1, 20, 30, 99}, 8, 100, true, c, erreur));
    EXPECT_DOUBLE_EQ(c.pourcentage.back(), 100);
    ASSERT_TRUE(calcule_frequences({1, 20, 30, 99}, 8, 100, false, c, erreur));
    EXPECT_EQ(c.compte[1], 1);
    EXPECT_EQ(c.compte[2], 1);
    EXPECT_FALSE(calcule_frequences({1}, 0, 100, true, c, erreur));
    EXPECT_FALSE(calcule_frequences({1}, -3, 100, true, c, erreur));
    EXPECT_FALSE(calcule_frequences({1}, 8, 0, true, c, erreur));
    EXPECT_FALSE(calcule_frequences({1}, 8, -5, true, c, erreur));
    ASSERT_TRUE(calcule_frequences({1}, 1000, 100, true, c, erreur));
    EXPECT_EQ(c.nb_classes, k_classes_max);
}

TEST(xy_titres, notation_delta)
{
    EXPECT_TRUE(titre_delta(QStringLiteral("d18O% V-SMOW")));
    EXPECT_TRUE(titre_delta(QStringLiteral("d2H% V-SMOW")));
    EXPECT_FALSE(titre_delta(QStringLiteral("dureté")));
    EXPECT_FALSE(titre_delta(QStringLiteral("d")));
    options_xy o;
    prepare_isotopes(o, iso_18O_2H);
    EXPECT_EQ(o.colonne_x, QStringLiteral("18O"));
    const droite_xy& d = o.droites[k_droite_ab - 1];
    EXPECT_TRUE(d.affiche);
    EXPECT_DOUBLE_EQ(d.x1, -13.75);
    EXPECT_DOUBLE_EQ(d.y2, 90);
}

class xy_table : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_table_groupes(grille_options_groupes());
        grille_options_groupes().fixe_cellule(opt_affiche, 2, QString());  // group 2 hidden
        const QStringList e = {"n", "Nom", "Libellé", "Groupe", "XY", "TDS", "Ca", "HCO3", "SiO2", "18O", "Note"};
        const QList<QStringList> lignes = {
            {"1", "A", "a", "1", "oui", "10", "0", "1", "", "-8", "x"},
            {"2", "B", "b", "1", "", "20", "1", "3", "", "", "y"},
            {"3", "C", "c", "2", "", "30", "2", "5", "", "-5", "z"},
            {"4", "D", "d", "1", "", "40", "2", "5", "", "-6", "w"},
        };
        t.fixe_dimensions(static_cast<int>(e.size()), static_cast<int>(lignes.size()) + 1);
        t.fixe_ligne(0, e);
        for (int r = 0; r < lignes.size(); ++r)
            t.fixe_ligne(r + 1, lignes.at(r));
        t.nb_analyses = static_cast<int>(lignes.size());
        d.table = &t;
        d.groupes = &grille_options_groupes();
        d.options.mode_unites = unites_mg;
        d.options.colonne_x = QStringLiteral("Ca");
        d.options.colonne_y = QStringLiteral("HCO3");
    }
    void dessine()
    {
        QImage ecran(500, 500, QImage::Format_RGB32);
        ecran.fill(Qt::white);
        QPainter p(&ecran);
        d.dessine_ecran(p, 500, 500);
    }
    grille_texte t;
    diagramme_xy d;
};

TEST_F(xy_table, groupe_cache_ni_dessine_ni_compte_mais_choisi)
{
    d.options.echelles[0].axe = lin(0, 10, 1);
    d.options.echelles[1].axe = lin(0, 10, 1);
    dessine();
    EXPECT_EQ(d.nb_dessines, 3);
    // Row 3 (group 2, hidden) has (2, 5) as row 4 does; row 2 the smallest values.
    EXPECT_DOUBLE_EQ(d.options.echelles[0].max_lu, 2);
    EXPECT_DOUBLE_EQ(d.options.echelles[1].min_lu, 1);
    ASSERT_EQ(d.reperes.size(), 5);
    EXPECT_EQ(d.point_le_plus_proche(d.reperes[3].x, d.reperes[3].y), 3);
    d.options.colonne_y = QStringLiteral("n");
    EXPECT_DOUBLE_EQ(d.valeur_axe(4, true), 4);
    d.options.echelles[0].absolu = true;
    d.options.mode_unites = unites_meq;  // mg/L would read the second field outside the ions
    d.options.colonne_x = QStringLiteral("18O");
    EXPECT_DOUBLE_EQ(d.valeur_axe(1, false), 8);
    // An isotope column with an empty cell: the point is not drawn.
    dessine();
    EXPECT_EQ(d.nb_dessines, 2);
    EXPECT_EQ(d.vides_x, 1);
}

TEST_F(xy_table, regression_sur_les_points_gardes)
{
    d.options.echelles[0].axe = lin(0, 10, 1);
    d.options.echelles[1].axe = lin(0, 10, 1);
    // Group 1 only: (0, 1), (1, 3), (2, 5).
    regression_xy r = d.calcule_regression(false, true, QStringLiteral(" 1 "));
    EXPECT_EQ(r.n, 3);
    EXPECT_NEAR(r.a, 2, 1e-12);
    EXPECT_NEAR(r.b, 1, 1e-12);
    const droite_xy& l = d.options.droites[k_droite_regression - 1];
    EXPECT_TRUE(l.affiche);
    EXPECT_DOUBLE_EQ(l.x2, 4.5);
    // Group 2 is hidden: nothing kept, no line; neither box: none.
    EXPECT_EQ(d.calcule_regression(false, true, QStringLiteral("2")).n, 0);
    EXPECT_FALSE(d.options.droites[k_droite_regression - 1].affiche);
    EXPECT_EQ(d.calcule_regression(false, false, QString()).n, 0);
    // Frequencies of X over all shown groups.
    QString erreur;
    d.options.echelles[0].axe.maxi = 4;
    d.options.nb_classes = 4;
    d.options.cumulee = false;
    ASSERT_TRUE(d.calcule_classes(true, false, QString(), erreur));
    EXPECT_EQ(d.classes.total, 3);
    EXPECT_EQ(d.classes.compte[2], 1);
    // Told after each analysis; asked to stop at the second, the classes stay as they were.
    int vus = 0;
    progression p;
    p.avance = [&vus](int fait, int) {
        vus = fait;
        return fait < 2;
    };
    bool interrompu = false;
    d.options.nb_classes = 2;
    EXPECT_FALSE(d.calcule_classes(true, false, QString(), erreur, p, &interrompu));
    EXPECT_TRUE(interrompu);
    EXPECT_EQ(vus, 2);
    EXPECT_EQ(d.classes.nb_classes, 4);
    EXPECT_EQ(d.classes.total, 3);
}

TEST_F(xy_table, zoom_tout_sans_etendue_garde_la_ligne)
{
    d.options.colonne_x = QStringLiteral("TDS");
    d.options.mode_unites = unites_meq;
    d.options.echelles[1].axe = lin(-7, 108, 10);
    d.options.colonne_y = QStringLiteral("Note");  // no numbers: no spread
    d.zoom_tout();
    EXPECT_DOUBLE_EQ(d.options.echelles[1].axe.pas, 10);
    EXPECT_DOUBLE_EQ(d.options.echelles[0].axe.pas, 5);
    EXPECT_DOUBLE_EQ(d.options.echelles[0].axe.mini, 10);
    EXPECT_DOUBLE_EQ(d.options.echelles[0].axe.maxi, 40);
}

// Chadha's differences run from −100 to +100: a Na-Cl and a Ca-SO4 water sit in corners of the
// square, and the preset's frame must hold them with the cross at 0 and the eight field names.
TEST(xy_chadha, toutes_les_eaux_dans_le_cadre)
{
    init_table_groupes(grille_options_groupes());
    grille_texte t;
    // Cells as the pass writes them: percent difference | difference in meq/L.
    const QStringList e = {"n", "Nom", "Groupe", "Ca+Mg-Na-K", "HCO3+CO3-Cl-SO4"};
    const QList<QStringList> eaux = {
        {"1", "Na-Cl", "1", "-100.000 | -10.000", "-100.000 | -10.000"},
        {"2", "Ca-SO4", "1", "100.000 | 20.000", "-100.000 | -20.000"},
        {"3", "Ca-HCO3", "1", "92.000 | 4.600", "96.000 | 4.800"},
        {"4", "Na-HCO3", "1", "-80.000 | -8.000", "60.000 | 6.000"},
        {"5", "granite", "1", "-5.000 | -0.100", "30.000 | 0.600"},
    };
    t.fixe_dimensions(static_cast<int>(e.size()), static_cast<int>(eaux.size()) + 1);
    t.fixe_ligne(0, e);
    for (int r = 0; r < eaux.size(); ++r)
        t.fixe_ligne(r + 1, eaux.at(r));
    t.nb_analyses = static_cast<int>(eaux.size());
    diagramme_xy d;
    d.table = &t;
    d.groupes = &grille_options_groupes();
    prepare_chadha(d.options);
    ASSERT_TRUE(est_chadha(d.options));
    metafichier m(QSize(600, 600));
    {
        QPainter p(&m);
        d.dessine_ecran(p, 600, 600);
    }
    EXPECT_EQ(d.nb_dessines, 5);
    ASSERT_EQ(d.reperes.size(), 6);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_TRUE(d.reperes[r].x >= k_origine_x && d.reperes[r].x <= k_origine_x + k_etendue) << r;
        EXPECT_TRUE(d.reperes[r].y >= k_origine_y - k_etendue && d.reperes[r].y <= k_origine_y) << r;
    }
    EXPECT_EQ(d.reperes[1].x, k_origine_x);
    EXPECT_EQ(d.reperes[1].y, k_origine_y);
    EXPECT_EQ(d.reperes[2].x, k_origine_x + k_etendue);
    // The zero cross through the middle of the frame, and every field named once.
    QStringList noms;
    bool croix_x = false, croix_y = false;
    for (const trace_meta& tr : m.traces()) {
        if (tr.sorte == trace_meta::texte)
            noms << tr.chaine;
        else if (tr.points.size() == 2 && tr.largeur >= 2) {
            const QPoint a = tr.points[0], b = tr.points[1];
            croix_x = croix_x || (a.x() == dim(500, 600) && b.x() == a.x() && a.y() != b.y());
            croix_y = croix_y || (a.y() == dim(500, 600) && b.y() == a.y() && a.x() != b.x());
        }
    }
    EXPECT_TRUE(croix_x && croix_y);
    for (const QString& c : champs_chadha())
        EXPECT_EQ(noms.count(c), 1) << c.toStdString();
}

TEST_F(xy_table, valeurs_manquantes_laissees_de_cote_par_defaut)
{
    // Row 2 has no HCO3: by default it is neither drawn at 0 nor counted in "Zoom tout".
    t.fixe_cellule(7, 2, QString());
    EXPECT_TRUE(options_xy{}.eviter_manquantes);
    d.zoom_tout();
    EXPECT_DOUBLE_EQ(d.options.echelles[1].min_lu, 1);
    EXPECT_DOUBLE_EQ(d.options.echelles[0].min_lu, 0);
    dessine();
    EXPECT_EQ(d.nb_dessines, 2);
    d.options.eviter_manquantes = false;
    d.zoom_tout();
    EXPECT_DOUBLE_EQ(d.options.echelles[1].min_lu, 0);
    dessine();
    EXPECT_EQ(d.nb_dessines, 3);
}
