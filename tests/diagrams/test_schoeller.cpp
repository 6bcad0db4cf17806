/*
 * Tests how waters get their slots in the Schoeller and Stiff columns of a table, and how the
 * Schoeller drawing turns their ions into heights, graduations, line styles and a legend. A test
 * fills a grille_texte with remplit_eaux, gives its address to a diagram and draws; points,
 * lu_mini and lu_maxi are read after that drawing, since it is what computes them. Where the
 * shapes themselves matter, a metafichier records the drawing as a list of traces. Other tests
 * save the options as sections and load them into fresh objects.
 */
#include "diagrams/sections/sections_diagrammes.h"
#include "diagrams/cadre/metafichier.h"
#include "diagrams/eaux_essai.h"
#include "diagrams/legende_essai.h"
#include "diagrams/emplacements/emplacements.h"
#include "diagrams/schoeller/schoeller.h"
#include "diagrams/stiff/stiff.h"
#include "io/fichier_dia.h"
#include "table/colonnes.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
QList<trace_meta> traces_de(diagramme& d, int W)
{
    metafichier m(QSize(W, W));
    {
        // The painter ends with this block, so the recording is finished before traces() reads it.
        QPainter p(&m);
        d.traite_canvas(p, k_mode_fichier, W, W);
    }
    return m.traces();
}
}  // namespace

TEST(emplacements, doublons_et_trous)
{
    grille_texte t;
    // The first three fields are the name, the Schoeller slot and the Stiff slot. Waters start at
    // row 1, so "b" is row 2.
    remplit_eaux(t, {{"a", "3", "1"}, {"b", "3", "1"}, {"c", "x", "4"}, {"d", "2.5", "7"}, {"e", "26", "41"},
                     {"f", "25", "0"}});
    // The last argument is the highest slot accepted: 25 is in, 26 is out. In the Stiff column 41
    // is past 40 and 0 is under the first slot, which leaves slots 1, 4 and 7.
    const emplacements s = lit_emplacements(t, QStringLiteral("Schoeller"), 25);
    EXPECT_EQ(s.ligne[3], 2);  // the later row numbered 3 wins
    EXPECT_EQ(s.ligne[25], 6);
    EXPECT_EQ(s.nombre(), 2);  // "x", 2.5 and 26 are not slots
    const emplacements st = lit_emplacements(t, QStringLiteral("Stiff"), 40);
    EXPECT_EQ(st.nombre(), 3);
    // Every used slot drawn, ascending, even with gaps.
    EXPECT_EQ(st.lignes_utilisees(), (std::vector<int>{2, 3, 4}));
    // Runs parallel to the list of rows: slot 4 goes with row 3.
    EXPECT_EQ(st.numeros_utilises(), (std::vector<int>{1, 4, 7}));
}

TEST(schoeller, meme_hauteur_pour_un_meq)
{
    grille_texte t;
    // Masses that each come to one equivalent: 20.05 for Ca, 35.5 for Cl, 12.15 for Mg. On their
    // separate axes they must land at one height.
    remplit_eaux(t, {{"a", "1", "", "", {{"Ca", 20.05}, {"Cl", 35.5}, {"Mg", 12.15}}}});
    diagramme_schoeller d;
    d.table = &t;
    QImage im(972, 972, QImage::Format_RGB32);
    QPainter p(&im);
    d.dessine_ecran(p, 972, 972);
    // y_schoeller takes a value in meq and the two bounds of the scale; dim converts the result to
    // pixels for a side of 972.
    const int y1 = dim(y_schoeller(1, 0.001, 300), 972);
    EXPECT_EQ(d.points[1][0].y(), y1);  // Ca
    EXPECT_EQ(d.points[1][1].y(), y1);  // Mg
    EXPECT_EQ(d.points[1][3].y(), y1);  // Cl
    EXPECT_LT(d.points[1][2].y(), 0);   // no Na+K
    // The missing Na+K must not be read as 0, or lu_mini would fall to 0 instead of 1.
    EXPECT_NEAR(d.lu_maxi, 1, 1e-3);
    EXPECT_NEAR(d.lu_mini, 1, 1e-3);
    // A click on the Ca point picks the slot, one far right of any legend row picks none.
    EXPECT_EQ(d.emplacement_au_point(d.points[1][0].x() + 3, y1, 972), 1);
    EXPECT_EQ(d.emplacement_au_point(dim(900, 972), dim(990, 972), 972), 0);
    // 0 means that no slot was hit. A y far above the picture must give it too, not a slot derived
    // from a negative legend row.
    EXPECT_EQ(d.emplacement_au_point(dim(900, 972), -5000, 972), 0);
}

TEST(schoeller, graduation)
{
    const graduation_schoeller g = graduation_schoeller_de(0.001, 300);
    ASSERT_FALSE(g.majeures.empty());
    EXPECT_DOUBLE_EQ(g.majeures.front(), 0.001);  // a power of ten starts at itself
    EXPECT_EQ(g.majeures.size(), 6u);             // 0.001 .. 100
    // 300 is not a power of ten, so the upper bound comes apart from the majors, in derniere.
    ASSERT_TRUE(g.avec_derniere);
    EXPECT_NEAR(g.derniere, 300, 1e-9);
    // A lower bound between two marks moves up to the next multiple of its own decade: 2.5
    // thousandths become 3.
    EXPECT_NEAR(graduation_schoeller_de(0.0025, 1).majeures.front(), 0.003, 1e-12);
    // The same bounds in mg/L of Ca: 0.001 × 20.05 = 0.02005, just past 0.02, so the first mark is
    // 0.03.
    EXPECT_NEAR(graduation_schoeller_de(0.001 * 20.05, 300 * 20.05).majeures.front(), 0.03, 1e-12);
}

TEST(schoeller, bornes_refusees)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // A logarithmic scale needs finite bounds, a minimum above 0 and a maximum strictly greater: 5
    // to 5 would divide by log 1 = 0. NaN has its own case because comparisons with it are false,
    // so a test written as mini >= maxi would let it through.
    const struct {
        double mini, maxi;
        bool valide;
    } cas[] = {{0.001, 300, true}, {0, 300, false}, {-1, 300, false}, {5, 5, false},
               {10, 1, false},     {nan, 1, false}, {0.1, inf, false}};
    for (const auto& c : cas) {
        EXPECT_EQ(bornes_schoeller_valides(c.mini, c.maxi), c.valide) << c.mini << " " << c.maxi;
        if (!c.valide) {
            EXPECT_TRUE(graduation_schoeller_de(c.mini, c.maxi).majeures.empty());
            // The drawing still ends, with no scale.
            grille_texte t;
            remplit_eaux(t, {{"a", "1", "", "", {{"Ca", 20}}}});
            diagramme_schoeller d;
            d.table = &t;
            d.options.mini = c.mini;
            d.options.maxi = c.maxi;
            // Nothing is compared here: the check is that the call returns, since a graduation
            // loop starting at 0 or heading for infinity would not end.
            traces_de(d, 300);
        }
    }
}

TEST(schoeller, styles_et_tirets)
{
    grille_texte t;
    const std::map<QString, double> ions{{"Ca", 40}, {"Mg", 12}, {"Na", 23}, {"Cl", 35}, {"SO4", 48},
                                         {"HCO3", 122}, {"NO3", 10}};
    remplit_eaux(t, {{"dix", "10", "", "", ions}, {"seize", "16", "", "", ions}});
    diagramme_schoeller d;
    d.table = &t;
    d.options.tirets = true;
    const QColor c10 = couleur_emplacement_schoeller(10);
    EXPECT_EQ(couleur_emplacement_schoeller(15), QColor(Qt::black));
    EXPECT_EQ(couleur_emplacement_schoeller(25), QColor(Qt::black));
    // Draws again at each call, so it sees the options as they stand at that moment. Counting
    // style and colour together separates the two waters: slot 16 is black, slot 10 has its own
    // colour.
    const auto compte = [&](const QColor& c, int style) {
        int n = 0;
        for (const trace_meta& m : traces_de(d, 972))
            n += m.sorte == trace_meta::ligne_brisee && m.plume == c && m.style == style;
        return n;
    };
    EXPECT_GT(compte(QColor(Qt::black), 1), 0);  // slot 16: 16 mod 5 = 1, dashed
    EXPECT_EQ(compte(c10, 1), 0);                // slot 10: solid
    EXPECT_GT(compte(c10, 0), 0);
    d.options.tirets = false;
    EXPECT_EQ(compte(QColor(Qt::black), 1), 0);
    // A style that is not a whole number ≥ 0 is the slot's own.
    d.options.styles[4] = QStringLiteral("-3");
    d.options.styles[5] = QStringLiteral("abc");
    // Neither "-3" nor "abc" is usable, so slots 4 and 5 fall back to their own numbers.
    EXPECT_EQ(style_emplacement(d.options, 4), 4);
    EXPECT_EQ(style_emplacement(d.options, 5), 5);
    // Past 25, the highest slot, the fallback is 0 and not the number itself.
    EXPECT_EQ(style_emplacement(d.options, 30), 0);
}

TEST(schoeller, sommes_en_meq)
{
    // Na + K = 1 + 2 meq/L, HCO3 + CO3 = 1 + 4 meq/L: K and CO3 at their own weights.
    grille_texte t;
    // 78.1966 / 39.0983 = 2 meq of K and 120.0184 / 30.0046 = 4 meq of CO3. With sodium's weight
    // for both, K would count as 3.4 and the sum would be 4.4 instead of 3.
    remplit_eaux(t, {{"a", "1", "", "", {{"Na", 22.98977}, {"K", 78.1966}, {"HCO3", 61.0171}, {"CO3", 120.0184}}}});
    diagramme_schoeller d;
    d.table = &t;
    QImage im(972, 972, QImage::Format_RGB32);
    QPainter p(&im);
    d.dessine_ecran(p, 972, 972);
    EXPECT_EQ(d.points[1][2].y(), dim(y_schoeller(3, 0.001, 300), 972));
    EXPECT_EQ(d.points[1][5].y(), dim(y_schoeller(5, 0.001, 300), 972));
    // The extremes are taken over the sums that are plotted, 3 and 5, not over the single ions,
    // whose smallest is 1.
    EXPECT_NEAR(d.lu_maxi, 5, 1e-2);
    EXPECT_NEAR(d.lu_mini, 3, 1e-2);
}

TEST(schoeller, cellule_vide_et_pont)
{
    grille_texte t;
    remplit_eaux(t, {{"a", "1", "", "", {{"Ca", 40}, {"Cl", 35}}}});
    diagramme_schoeller d;
    d.table = &t;
    QImage im(500, 500, QImage::Format_RGB32);
    {
        QPainter p(&im);
        d.dessine_ecran(p, 500, 500);
    }
    EXPECT_LT(d.points[1][2].y(), 0);
    d.options.cellule_vide = true;
    d.options.valeur_vide = 0.5;
    {
        // A second painter on the same image is possible because the first one ended with its
        // block. This drawing must recompute the points from the changed options.
        QPainter p(&im);
        d.dessine_ecran(p, 500, 500);
    }
    // Na+K takes 0.5 meq at the weight 23: the height of 0.5 meq.
    EXPECT_EQ(d.points[1][2].y(), dim(y_schoeller(0.5, 0.001, 300), 500));
    EXPECT_EQ(d.points[1][5].y(), dim(y_schoeller(0.5, 0.001, 300), 500));  // HCO3+CO3, weight 61
    // Ca is near 2 meq and Cl near 0.99, so the filled-in cells set the minimum. A wrong mass for
    // Mg would move it away from 0.5.
    EXPECT_NEAR(d.lu_mini, 0.5, 1e-3);  // Mg takes its own molar mass
}

TEST(emplacements, actions_de_la_table)
{
    grille_texte t;
    remplit_eaux(t, {{"a"}, {"b"}, {"c"}, {"d"}});
    const int cs = cherche_colonne(t, QStringLiteral("Stiff")), cb = cherche_colonne(t, QStringLiteral("Schoeller"));
    // Numbering starts at row 2, so rows 2, 3 and 4 get 1, 2 and 3 while row 1 stays empty.
    numerote_emplacements(t, QStringLiteral("Stiff"), 2, 40);
    EXPECT_EQ(t.cellule(cs, 1), QString());
    EXPECT_EQ(t.cellule(cs, 4), QStringLiteral("3"));
    // Freeing Stiff slot 1 moves 2 and 3 down; a new one goes after the last.
    ASSERT_TRUE(bascule_emplacement(t, QStringLiteral("Stiff"), 2, 40, true));
    EXPECT_EQ(t.cellule(cs, 2), QString());
    EXPECT_EQ(t.cellule(cs, 3), QStringLiteral("1"));
    EXPECT_EQ(t.cellule(cs, 4), QStringLiteral("2"));
    ASSERT_TRUE(bascule_emplacement(t, QStringLiteral("Stiff"), 1, 40, true));
    // After the shift rows 3 and 4 hold 1 and 2, so the next number is 3.
    EXPECT_EQ(t.cellule(cs, 1), QStringLiteral("3"));
    // Schoeller takes the first free number.
    t.fixe_cellule(cb, 1, QStringLiteral("2"));
    // With false as the last argument the numbers already given stay as they are: row 1 holds 2,
    // so row 3 gets the free 1.
    ASSERT_TRUE(bascule_emplacement(t, QStringLiteral("Schoeller"), 3, 25, false));
    EXPECT_EQ(t.cellule(cb, 3), QStringLiteral("1"));
    // All slots taken: nothing changes.
    numerote_emplacements(t, QStringLiteral("Schoeller"), 1, 2);
    // With a limit of 2, rows 1 and 2 use up both slots; the false result tells the caller that
    // row 4 got none.
    EXPECT_FALSE(bascule_emplacement(t, QStringLiteral("Schoeller"), 4, 2, false));
    vide_emplacements(t, QStringLiteral("Schoeller"));
    EXPECT_EQ(lit_emplacements(t, QStringLiteral("Schoeller"), 25).nombre(), 0);
}

TEST(schoeller, sections_aller_retour)
{
    grille_texte t;
    remplit_eaux(t, {{"a", "2", "1", "", {{"Ca", 40}}}, {"b", "", "2"}});
    diagramme_schoeller d;
    d.table = &t;
    // A comma and accented letters, which the text format must give back unchanged.
    d.options.lieu = QStringLiteral("Causse, été");
    d.options.couleurs[3] = QColor(1, 2, 3);
    d.options.styles[3] = QStringLiteral("12");
    d.options.epaisseurs[4] = QStringLiteral("7");
    traces_de(d, 300);
    diagramme_stiff s;
    s.table = &t;
    s.options.lieu = QStringLiteral("Stiff du causse");
    s.options.couleur2 = QColor(9, 8, 7);
    // Draw before saving: sections_depuis_stiff takes s.places as input, and no other step of this
    // test fills it.
    traces_de(s, 300);
    donnees_dia sections;
    sections_depuis_schoeller(d, sections);
    sections_depuis_stiff(s.options, s.places, sections);
    const QStringList lignes = lignes_fichier_dia(t, sections);
    grille_texte relue;
    donnees_dia lues;
    QString erreur;
    ASSERT_TRUE(analyse_lignes_dia(lignes, relue, lues, &erreur)) << erreur.toStdString();
    // A fresh object, so the values compared below can come from the saved lines or from its
    // defaults, not from d.
    diagramme_schoeller e;
    schoeller_depuis_sections(lues, e);
    EXPECT_EQ(e.options.lieu, d.options.lieu);
    EXPECT_EQ(e.options.couleurs[3], QColor(1, 2, 3));
    EXPECT_EQ(e.options.couleurs[15], QColor(Qt::black));
    EXPECT_EQ(e.options.styles[3], QStringLiteral("12"));
    EXPECT_EQ(e.options.epaisseurs[4], QStringLiteral("7"));
    const QStringList tab = lues.section(QStringLiteral("~SCHOELLER_tableau"))->lignes;
    // The 50 lines are 25 slots with two lines each, the number and the row. Slot n starts at 27 +
    // 2(n − 1), which is 29 for slot 2.
    ASSERT_EQ(tab.size(), 1 + 26 + 50 + 1);
    EXPECT_EQ(tab.at(27 + 2), QStringLiteral("2"));  // slot 2: its number, row 1
    EXPECT_EQ(tab.at(27 + 3), QStringLiteral("1"));
    EXPECT_EQ(tab.last(), QStringLiteral("1"));
    options_stiff o;
    stiff_depuis_sections(lues, o);
    EXPECT_EQ(o.lieu, QStringLiteral("Stiff du causse"));
    EXPECT_EQ(o.couleur2, QColor(9, 8, 7));
    EXPECT_EQ(o.couleur1, options_stiff().couleur1);
    const QStringList st = lues.section(QStringLiteral("~STIFF_tableau"))->lignes;
    // The same pairs for the 40 Stiff slots: 40 × 2 = 80.
    ASSERT_EQ(st.size(), 1 + 80 + 1);
    EXPECT_EQ(st.last(), QStringLiteral("2"));  // row of the last entry
}

TEST(stiff, bloc_blanc_des_anciens_fichiers)
{
    donnees_dia d;
    d.fixe_section_simple(QStringLiteral("~STIFF"), {QString(), "16777215", "16777215", "16777215", "16777215"});
    options_stiff o;
    // Four identical white values count as no choice of colour, so the defaults of options_stiff
    // remain; otherwise the polygons would be drawn white.
    stiff_depuis_sections(d, o);
    EXPECT_EQ(o.couleur1, options_stiff().couleur1);
    EXPECT_EQ(o.couleur3, options_stiff().couleur3);
    EXPECT_EQ(o.lieu, QStringLiteral("Lieu"));
}

TEST(schoeller, legende_hors_des_graduations)
{
    // 25 waters fill the legend down to the last meq/L labels; neither its names nor its swatches
    // may write over the right scale's labels, at either bound set or with dashes.
    QList<eau_essai> eaux;
    for (int k = 1; k <= 25; ++k)
        eaux.append({QStringLiteral("GRA-%1").arg(k), QString::number(k), "", "", {{"Ca", 40.0 + k}, {"Cl", 30.0}}});
    grille_texte t;
    remplit_eaux(t, eaux);
    diagramme_schoeller d;
    d.table = &t;
    struct cas {
        double mini, maxi;
        bool tirets;
    };
    // The second pair of bounds covers eight decades instead of about five and a half, which moves
    // the scale labels that the legend has to avoid.
    for (const cas c : {cas{0.001, 300, false}, cas{0.0001, 10000, false}, cas{0.001, 300, true}}) {
        d.options.mini = c.mini;
        d.options.maxi = c.maxi;
        d.options.tirets = c.tirets;
        for (int W : {700, 1502}) {
            const QList<trace_meta> traces = traces_du_dessin(d, W);
            QList<texte_place> noms, autres;
            for (const texte_place& p : textes_places(traces))
                (p.chaine.trimmed().startsWith(QLatin1String("GRA-")) ? noms : autres).append(p);
            // Without all 25 names the overlap loops below could pass with nothing to compare.
            ASSERT_EQ(noms.size(), 25);
            for (const texte_place& n : noms)
                for (const texte_place& a : autres)
                    EXPECT_FALSE(n.contour.intersects(a.contour))
                        << n.chaine.toStdString() << " over " << a.chaine.toStdString() << " at " << W;
            // The swatches: short horizontal lines right of the last scale.
            const int droite_echelle = dim(700, W);
            // A legend swatch is told from the other strokes by its shape and place: two points at
            // one height, both more than 20 units right of the last scale.
            int echantillons = 0;
            for (const trace_meta& l : traces)
                if (l.sorte == trace_meta::ligne_brisee && l.points.size() == 2 && l.points[0].y() == l.points[1].y()
                    && std::min(l.points[0].x(), l.points[1].x()) > droite_echelle + dim(20, W)) {
                    ++echantillons;
                    for (const texte_place& a : autres)
                        EXPECT_FALSE(segment_touche(a.contour, l.points[0], l.points[1])) << a.chaine.toStdString();
                }
            // Dashed lines need not be recorded as one stroke of two points, so with dashes no
            // count is required and the overlap check alone applies.
            EXPECT_GE(echantillons, c.tirets ? 0 : 25);
        }
    }
}
