#include "chem/ions.h"
#include "diagrams/korjinski/korjinski.h"
#include "groups/groupes.h"
#include "table/grille_texte.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include "session/document_principal.h"

// A multiplier after a bracket applies to each symbol inside it: (HNaK)0.14 gives 0.14 for Na and
// 0.14 for K. It does not reach symbols outside, so Al in Al(OH)3 stays 1. A symbol that the
// formula lacks counts 0.
TEST(korjinski, stoeckiometrie_des_formules)
{
    struct cas {
        const char* formule;
        const char* symbole;
        double n;
    };
    const cas l[] = {
        {"KAl3Si3O10(OH)2", "K", 1}, {"KAl3Si3O10(OH)2", "Al", 3}, {"KAl3Si3O10(OH)2", "Si", 3},
        {"(HNaK)0.14Mg0.45Fe0.33Al1.47Si3.82O10(OH)2", "Na", 0.14},
        {"(HNaK)0.14Mg0.45Fe0.33Al1.47Si3.82O10(OH)2", "K", 0.14},
        {"(HNaK)0.14Mg0.45Fe0.33Al1.47Si3.82O10(OH)2", "Mg", 0.45},
        {"(HNaK)0.14Mg0.45Fe0.33Al1.47Si3.82O10(OH)2", "Al", 1.47},
        {"(HNaK)0.09Mg0.29Fe0.24Al1.57Si3.93O10(OH)2", "Na", 0.09},
        {"(HNaK)0.09Mg0.29Fe0.24Al1.57Si3.93O10(OH)2", "Si", 3.93},
        {"CaMg(CO3)2", "Ca", 1}, {"CaMg(CO3)2", "Mg", 1}, {"Al(OH)3", "Al", 1},
        {"SiO2", "Si", 1}, {"SiO2", "Al", 0},
    };
    for (const cas& c : l)
        EXPECT_DOUBLE_EQ(stoeckiometrie(QString::fromUtf8(c.formule), QString::fromUtf8(c.symbole)), c.n)
            << c.formule << " " << c.symbole;
}

TEST(korjinski, table_par_defaut)
{
    const table_mineraux t = table_mineraux_defaut();
    ASSERT_EQ(t.nb_mineraux(), 42);
    QStringList marques;
    for (int r = 1; r <= t.nb_mineraux(); ++r)
        if (t.cellule(col_marque, r) == QLatin1String("x"))
            marques << t.cellule(col_nom, r);
    EXPECT_EQ(marques, QStringList({"kaolinite", "albite", "muscovite", "microcline", "quartz", "silice amorphe"}));
    // Anhydrite dissolves with log K −4.36 at 25 °C, not +4.36.
    EXPECT_EQ(t.cellule(col_nom, 22), QStringLiteral("anhydrite"));
    EXPECT_EQ(t.cellule(col_lgk, 22), QStringLiteral("-4.36"));
    // The marked minerals' constants at 25 and 100 °C, in the basis Al(OH)4-, H4SiO4, K+, Na+, H+,
    // worked out from llnl.dat.
    struct cas {
        int ligne;
        const char *k25, *k100;
    };
    for (const cas& c : {cas{2, "-38.96", "-32.14"}, cas{5, "-20.12", "-16.28"}, cas{6, "-55.06", "-45.44"},
                         cas{7, "-23.16", "-18.37"}, cas{9, "-4.00", "-3.06"}, cas{11, "-2.71", "-2.16"}}) {
        EXPECT_EQ(t.cellule(col_lgk, c.ligne), QString::fromUtf8(c.k25)) << c.ligne;
        EXPECT_EQ(t.cellule(col_lgk + 2, c.ligne), QString::fromUtf8(c.k100)) << c.ligne;
    }
    const QVector<mineral> m = init_mineral(t);
    EXPECT_DOUBLE_EQ(m[8].log_KT[1], 0);  // "?" counts 0
    EXPECT_EQ(t.couleurs[8], QColor(10, 217, 255));
}

TEST(korjinski, mineral_stable_a_100)
{
    const QVector<mineral> m = init_mineral(table_mineraux_defaut());
    // X log H4SiO4, Y log Na+/H+, Z log K+/H+ = −4, at 100 °C (index 2).
    // At (−4, 5): kaolinite (2·−4 + 32.14)/2 = 12.07 beats albite 9.28 and muscovite 8.48.
    EXPECT_EQ(mineral_stable(m, 2, g_h4sio4, -4, g_na, 5, g_k, -4), 2);
    // At (−3, 10): albite −9 + 10 + 16.28 = 17.28 beats kaolinite 13.07.
    EXPECT_EQ(mineral_stable(m, 2, g_h4sio4, -3, g_na, 10, g_k, -4), 5);
    // The kaolinite/muscovite boundary lies at log K+/H+ = 3·(32.14/2 − 45.44/3) = 2.77: at 4,
    // muscovite (−12 + 4 + 45.44)/3 = 12.48 beats kaolinite 12.07 and microcline 10.37.
    EXPECT_EQ(mineral_stable(m, 2, g_h4sio4, -4, g_na, 0, g_k, 4), 6);
    EXPECT_EQ(mineral_stable(m, 2, g_h4sio4, -4, g_na, 0, g_k, 2.5), 2);
    // With no marked mineral above 10^-20 the node is white.
    QVector<mineral> aucun = m;
    for (mineral& x : aucun)
        x.flag = false;
    EXPECT_EQ(mineral_stable(aucun, 2, g_h4sio4, -4, g_na, 5, g_k, -4), 0);
    // Only quartz marked, below its solubility: q ≤ 10^-20 everywhere, white.
    QVector<mineral> quartz(m.size());
    quartz[9] = m[9];
    EXPECT_EQ(mineral_stable(quartz, 2, g_h4sio4, -4, g_na, 5, g_k, -4), 0);
    EXPECT_EQ(mineral_stable(quartz, 2, g_h4sio4, -2, g_na, 5, g_k, -4), 9);
}

TEST(korjinski, tri_deux_fois_inverse)
{
    table_mineraux t = table_mineraux_defaut();
    trier(t, col_nom, true);
    EXPECT_EQ(t.cellule(col_nom, 1), QStringLiteral("albite"));
    const QColor c_albite = t.couleurs[1];
    // Albite was row 5 and is now row 1, yet keeps the colour of row 5: the sort moves the colours
    // together with the cells.
    EXPECT_EQ(c_albite, couleur_mineral_defaut(5));
    QStringList montant;
    for (int r = 1; r <= t.nb_mineraux(); ++r)
        montant << t.cellule(col_nom, r).toUpper();
    trier(t, col_nom, false);
    QStringList descendant;
    // Reading the descending table from the bottom up must give back the ascending order. Both
    // lists are in upper case, so the order of two names that differ only in case does not matter.
    for (int r = t.nb_mineraux(); r >= 1; --r)
        descendant << t.cellule(col_nom, r).toUpper();
    EXPECT_EQ(montant, descendant);
    // This column has to sort by value: as text, "10" would come before "9". A cell that is not a
    // number, such as "?", converts to 0 in the comparison below.
    trier(t, col_lgk, true);
    for (int r = 2; r <= t.nb_mineraux(); ++r)
        EXPECT_LE(t.cellule(col_lgk, r - 1).toDouble(), t.cellule(col_lgk, r).toDouble());
}

TEST(korjinski, fichier_aller_retour)
{
    QTemporaryDir dossier;
    table_mineraux t = table_mineraux_defaut();
    // Two cells and one colour are changed first, so that the file has to carry edited values and
    // a reload of the defaults would not pass.
    t.fixe_cellule(col_x, 2, QStringLiteral("-3.5"));
    t.fixe_cellule(col_y, 2, QStringLiteral("2"));
    t.couleurs[3] = QColor(1, 2, 3);
    const QString chemin = dossier.filePath(QStringLiteral("korjinski_essai.txt"));
    ASSERT_TRUE(enregistre_fichier_korjinski(chemin, t));
    table_mineraux lu;
    QString message;
    // Starts at true so that the false expected below can only come from the loader.
    bool tronque = true;
    ASSERT_TRUE(charge_fichier_korjinski(chemin, lu, message, tronque));
    EXPECT_FALSE(tronque);
    EXPECT_EQ(lu.lignes, t.lignes);  // "CaSO4,2H2O" keeps its comma
    EXPECT_EQ(lu.couleurs, t.couleurs);

    // A decimal comma in a number column becomes a point; a bad colour takes the default.
    QStringList l = lignes_fichier_korjinski(t);
    // Entry 0 is the header, so entry 1 is mineral row 1. Fields are separated by tabs, which
    // leaves the comma free for formulas and decimals.
    l[1] = QStringLiteral("diaspore\t\tAlOOH\t-15,30\t-14.34\t-13\t-12\t-11\t-11\t\t\t1\t#abc#");
    ASSERT_TRUE(lit_lignes_korjinski(l, QStringLiteral("f"), lu, message, tronque));
    EXPECT_EQ(lu.cellule(col_lgk, 1), QStringLiteral("-15.30"));
    EXPECT_EQ(lu.couleurs[1], couleur_mineral_defaut(1));

    // More than 100 rows: stops at 100 and says so.
    QStringList longue = {l[0]};
    // 130 rows against a limit of 100. Reading still succeeds, and only the flag tells that rows
    // were dropped.
    for (int k = 0; k < 130; ++k)
        longue << l[2];
    ASSERT_TRUE(lit_lignes_korjinski(longue, QStringLiteral("f"), lu, message, tronque));
    EXPECT_TRUE(tronque);
    EXPECT_EQ(lu.nb_mineraux(), k_mineraux_max);

    // A bad header changes nothing.
    table_mineraux avant = t;
    // The table t is itself the output argument here, and avant is the copy that shows whether a
    // refused header altered it. The name passed in serves the message; the lines come from
    // memory.
    EXPECT_FALSE(lit_lignes_korjinski({QStringLiteral("nom\tformule"), l[1]}, QStringLiteral("kor_x.txt"), t, message, tronque));
    EXPECT_EQ(t.lignes, avant.lignes);
    EXPECT_TRUE(message.contains(QStringLiteral("kor_x.txt")));
}

namespace {
class korjinski_dessin : public ::testing::Test {
protected:
    void SetUp() override
    {
        initialise_table_ions();
        init_table_groupes(grille_options_groupes());
        const QStringList e = {"n", "Nom", "Groupe", "Korjinski", "pH", "SiO2", "Na", "K", "Ca", "Mg"};
        table.fixe_dimensions(static_cast<int>(e.size()), 5);
        for (int c = 0; c < e.size(); ++c)
            table.fixe_cellule(c, 0, e[c]);
        ajoute(1, "1", "oui", "7", 20, 30, 3);
        ajoute(2, "1", "oui", "7", 20, -5, 3);   // negative Na: not plotted
        ajoute(3, "zz", "oui", "8", 10, 10, 2);  // unknown group
        ajoute(4, "zz", "oui", "8", 10, 10, 2);
        table.nb_analyses = 4;
        d.table = &table;
        d.groupes = &grille_options_groupes();
    }
    void ajoute(int r, const char* groupe, const char* marque, const char* ph, double si, double na, double k)
    {
        table.fixe_cellule(0, r, QString::number(r));
        table.fixe_cellule(2, r, QString::fromUtf8(groupe));
        table.fixe_cellule(3, r, QString::fromUtf8(marque));
        table.fixe_cellule(4, r, QString::fromUtf8(ph));
        table.fixe_cellule(5, r, QString::number(si));
        table.fixe_cellule(6, r, QString::number(na));
        table.fixe_cellule(7, r, QString::number(k));
    }
    QImage dessine(int W = 800)
    {
        QImage i(W, W, QImage::Format_RGB32);
        QPainter p(&i);
        d.traite_canvas(p, k_mode_fichier, W, W);
        return i;
    }
    grille_texte table;
    diagramme_korjinski d;
};
}  // namespace

TEST_F(korjinski_dessin, champs_lignes_et_analyses)
{
    dessine();
    EXPECT_EQ(d.noeuds, 26 * 26);
    ASSERT_TRUE(d.quartz_dessine && d.silice_dessinee);
    EXPECT_DOUBLE_EQ(d.ligne_quartz, -3.06);
    EXPECT_DOUBLE_EQ(d.ligne_silice, -2.16);
    EXPECT_EQ(d.sans_ions, 1);
    EXPECT_EQ(d.groupes_inconnus, QStringList{QStringLiteral("zz")});  // once for two analyses
    ASSERT_TRUE(d.valeurs_lues);
    // Each field shown is named in its middle, unless the user placed that name.
    EXPECT_EQ(d.noms_champs, QStringList({"kaolinite", "albite", "microcline"}));
    d.mineraux.fixe_cellule(col_x, 5, QStringLiteral("0"));
    d.mineraux.fixe_cellule(col_y, 5, QStringLiteral("5"));
    dessine();
    EXPECT_EQ(d.noms_champs, QStringList({"kaolinite", "microcline"}));
    const double si1 = std::log10(static_cast<double>(valeur_mmol(table, QStringLiteral("SiO2"), 3)) * 0.001);  // row 3: no symbol, still on the scale
    EXPECT_NEAR(d.min_lu[0], si1, 1e-12);

    // After a sort the lines follow their rows; with another X quantity there are none.
    trier(d.mineraux, col_nom, false);
    dessine();
    EXPECT_DOUBLE_EQ(d.ligne_quartz, -3.06);
    d.options.gx = g_ca;
    dessine();
    EXPECT_FALSE(d.quartz_dessine);
}

TEST_F(korjinski_dessin, z_au_milieu_des_analyses_marquees)
{
    // log K+/H+: K 3 mg/L at pH 7 gives 2.885 (rows 1, 2), K 2 at pH 8 gives 3.709 (rows 3, 4).
    EXPECT_EQ(z_des_analyses(table, g_k), std::optional<double>(3.3));  // (2.885 + 3.709) / 2
    table.fixe_cellule(3, 4, QString());
    EXPECT_EQ(z_des_analyses(table, g_k), std::optional<double>(2.9));
    Korjinski_tous(table, QString());
    EXPECT_FALSE(z_des_analyses(table, g_k).has_value());
}

TEST_F(korjinski_dessin, resolution_bornee)
{
    // Zero and negative resolutions end up as one interval per axis, 2 × 2 = 4 nodes. A request
    // for 1000 is held at 400 intervals, 401 × 401 nodes.
    for (const auto& [r, noeuds] : {std::pair{0, 4}, std::pair{-3, 4}, std::pair{1000, 401 * 401}}) {
        d.options.resolution = r;
        dessine(300);
        EXPECT_EQ(d.noeuds, noeuds) << r;
    }
}

TEST_F(korjinski_dessin, couleurs_des_champs)
{
    const QImage i = dessine(1000);
    // Node (−3.5, 2) of the default scale: kaolinite (row 2); an empty scale point at (−3.9, 9.5): albite.
    const echelle_axe ex = d.options.x, ey = d.options.y;
    // px_korjinski and py_korjinski take no canvas size, and on a 1000-pixel image their results
    // serve directly as pixel indexes. The 3-pixel shift samples the field beside the node.
    EXPECT_EQ(QColor(i.pixel(px_korjinski(ex, -3.5) + 3, py_korjinski(ey, 2) + 3)), couleur_mineral_defaut(2));
    EXPECT_EQ(d.stable_en(-3.5, 2), 2);
    EXPECT_EQ(d.stable_en(-3.9, 9.5), 5);
}

TEST_F(korjinski_dessin, colonne_marquee_pour_toutes_les_analyses)
{
    Korjinski_tous(table, QString());
    dessine();
    // An empty mark takes the analyses off the plot, and with nothing plotted no range of values
    // is read.
    EXPECT_FALSE(d.valeurs_lues);  // nothing marked, nothing plotted
    Korjinski_tous(table, QStringLiteral("oui"));
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(table.cellule(3, r), QStringLiteral("oui"));
    dessine();
    EXPECT_TRUE(d.valeurs_lues);
}

TEST(korjinski, couleurs_des_lignes_35_a_100)
{
    const QVector<QColor> a = palette_mineraux(7), b = palette_mineraux(7), c = palette_mineraux(8);
    // One extra entry lets the row number serve as the index, from 1 to 100.
    ASSERT_EQ(a.size(), k_mineraux_max + 1);
    // The same seed gives the same window colours; rows 1..34 are the fixed ones.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[8], QColor(10, 217, 255));
    EXPECT_EQ(a[34], couleur_mineral_defaut(34));
    EXPECT_NE(QVector<QColor>(a.mid(35)), QVector<QColor>(c.mid(35)));
    for (int r = 35; r <= k_mineraux_max; ++r) {
        const QColor& k = a[r];
        // With each channel at 254 or less, no row here can have the pure white of a node without
        // a stable mineral.
        EXPECT_TRUE(k.red() <= 254 && k.green() <= 254 && k.blue() <= 254) << r;
    }
    // The default table and a loaded row without a colour take the window's palette.
    const table_mineraux t = table_mineraux_defaut(a);
    EXPECT_EQ(t.couleurs[40], a[40]);
    QStringList l = lignes_fichier_korjinski(t);
    QStringList sans_couleur = l.mid(0, 36);
    // Keeps fields 0 to k_colonnes_mineraux − 1 of row 35 and so cuts off the colour, which comes
    // after them.
    sans_couleur[35] = sans_couleur[35].section(QLatin1Char('\t'), 0, k_colonnes_mineraux - 1);
    table_mineraux lu;
    QString message;
    bool tronque = false;
    ASSERT_TRUE(lit_lignes_korjinski(sans_couleur, QStringLiteral("f"), lu, message, tronque, c));
    // The table was written with palette a but is read with palette c, so the missing colour shows
    // which palette the reader used.
    EXPECT_EQ(lu.couleurs[35], c[35]);
    EXPECT_EQ(lu.couleurs[34], a[34]);
}
