#include "chem/ions.h"
#include "diagrams/cadre/etiquettes_chiffres.h"
#include "diagrams/legende_essai.h"
#include "diagrams/riverside/riverside.h"
#include "groups/groupes.h"
#include "table/grille_texte.h"
#include "session/document_principal.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// SAR is Na / √((Ca + Mg) / 2): 10 / √4 = 5. The ESP of that water uses r = 0.01475 × 5 − 0.0126 =
// 0.06115, then 100·r / (1 + r), about 5.76. When the denominator is 0 the result is a negative
// marker, −1 or −5, which lands below the axis instead of dividing by zero.
TEST(riverside, ordonnees_des_cas)
{
    struct cas {
        const char* quoi;
        int ordonnee;
        double na, k, ca, mg, attendu;
    };
    const cas l[] = {
        {"SAR Na 10, Ca 4, Mg 4", ordonnee_sar, 10, 0, 4, 4, 5},
        {"SAR sans Ca ni Mg", ordonnee_sar, 10, 0, 0, 0, -1},
        {"Na% moitié", ordonnee_na, 1, 1, 1, 1, 50},
        {"Na% sans ion", ordonnee_na, 0, 0, 0, 0, -5},
        {"ESP sans Ca ni Mg", ordonnee_esp, 10, 0, 0, 0, -5},
        // r = 0.01475·SAR − 0.0126 = 0: the old 100/(1/r + 1) divided by zero.
        {"ESP r = 0", ordonnee_esp, 0.0126 / 0.01475 * 2, 0, 4, 4, 0},
        {"ESP SAR 5", ordonnee_esp, 10, 0, 4, 4, 100 * 0.06115 / 1.06115},
    };
    for (const cas& c : l)
        EXPECT_NEAR(ordonnee_sodium(c.ordonnee, c.na, c.k, c.ca, c.mg), c.attendu, 1e-9) << c.quoi;
}

TEST(riverside, valeurs_bornees_et_positions)
{
    const axes_irrigation sar = axes_de(disposition_riverside, ordonnee_sar);
    // Past an end of its axis a value is drawn on that end, inside the frame.
    EXPECT_EQ(valeur_dessinee_y(sar, 40), 32);
    EXPECT_EQ(valeur_dessinee_y(sar, 31), 31);
    EXPECT_EQ(valeur_dessinee_y(sar, -1), -1);
    const axes_irrigation lin = axes_de(disposition_wilcox, ordonnee_na), log = axes_de(disposition_wilcox_log, ordonnee_sar);
    EXPECT_EQ(valeur_dessinee_x(lin, 5000), 3500);
    EXPECT_EQ(valeur_dessinee_x(lin, 3000), 3000);
    EXPECT_EQ(valeur_dessinee_x(log, 5000), 5000);
    EXPECT_EQ(valeur_dessinee_x(log, 40), 100);
    EXPECT_EQ(valeur_dessinee_x(sar, 12000), 10000);
    // Ends of the axes on the plot frame (200, 800), 700 × 700.
    EXPECT_EQ(x_conductivite(sar, 20), 200);
    EXPECT_EQ(x_conductivite(sar, 10000), 900);
    EXPECT_EQ(y_sodium(sar, 0), 800);
    EXPECT_EQ(y_sodium(sar, 32), 100);
    const axes_irrigation w = axes_de(disposition_wilcox, ordonnee_na);
    EXPECT_FALSE(w.logarithmique);
    EXPECT_EQ(x_conductivite(w, 3500), 900);
    EXPECT_EQ(x_conductivite(w, 1750), 550);
    EXPECT_EQ(y_sodium(w, 50), 450);
    // Halves go to the even pixel: 2.5 µS/cm is 0.5 past the origin, 12.5 is 2.5, Na% 2.5/7 is 2.5.
    EXPECT_EQ(x_conductivite(w, 2.5), 200);
    EXPECT_EQ(x_conductivite(w, 12.5), 202);
    EXPECT_EQ(x_conductivite(w, 17.5), 204);
    EXPECT_EQ(y_sodium(w, 2.5 / 7), 798);
}

// The class boundaries of the published salinity-sodicity diagram: C1..C4 at 250, 750 and
// 2250 µS/cm, and the sodium lines SAR = 18.87 − 4.44 L, 31.31 − 6.66 L, 43.75 − 8.87 L
// (L = log10 EC), which the drawn straight lines must follow along the whole axis.
TEST(riverside, limites_des_classes_publiees)
{
    for (int d : {disposition_riverside, disposition_wilcox_log}) {
        const lignes_sodium l = lignes_de(d);
        for (double c : {250.0, 750.0, 2250.0})
            EXPECT_TRUE(l.graduations.contains(c)) << d << " " << c;
        const axes_irrigation a = axes_de(d, ordonnee_sar);
        // Intercepts and slopes of the three lines. At 250 µS/cm the first gives 18.87 − 4.44 ×
        // 2.398 = 8.22.
        const double a0[3] = {18.87, 31.31, 43.75}, b0[3] = {4.44, 6.66, 8.87};
        for (int s = 0; s < 3; ++s)
            for (double ec : {a.xmin, 250.0, 750.0, 2250.0, a.xmax}) {
                // Fraction of the logarithmic axis covered at this conductivity, 0 at xmin and 1
                // at xmax. From 20 to 10000, a value of 250 gives 1.097 / 2.699 = 0.406.
                const double f = std::log10(ec / a.xmin) / std::log10(a.xmax / a.xmin);
                // The drawn line is known by its two end ordinates. It and the formula are both
                // linear in log EC, so interpolating with f compares them at one abscissa.
                const double trace = l.gauche[static_cast<size_t>(s)] + f * (l.droite[static_cast<size_t>(s)] - l.gauche[static_cast<size_t>(s)]);
                // The tolerance is 0.35 in SAR units, at the two ends as well as at the three
                // class limits.
                EXPECT_NEAR(trace, a0[s] - b0[s] * std::log10(ec), 0.35) << d << " ligne " << s << " EC " << ec;
            }
    }
}

// The linear Wilcox layout accepts only Na %, so asking for SAR there changes nothing. Moving to
// the logarithmic layout switches to SAR and then allows ESP, and going back forces Na % again.
TEST(riverside, regles_de_choix)
{
    options_riverside o;
    EXPECT_EQ(o.disposition, disposition_wilcox);
    EXPECT_EQ(o.ordonnee, ordonnee_na);
    choisit_ordonnee(o, ordonnee_sar);
    EXPECT_EQ(o.ordonnee, ordonnee_na);
    choisit_disposition(o, disposition_wilcox_log);
    EXPECT_EQ(o.ordonnee, ordonnee_sar);
    choisit_ordonnee(o, ordonnee_esp);
    EXPECT_EQ(o.ordonnee, ordonnee_esp);
    choisit_disposition(o, disposition_wilcox);
    EXPECT_EQ(o.ordonnee, ordonnee_na);
}

namespace {
class riverside_dessin : public ::testing::Test {
protected:
    void SetUp() override
    {
        initialise_table_ions();
        init_table_groupes(grille_options_groupes());
        const QStringList e = {"n", "Nom", "Groupe", "c25°C", "Ca", "Mg", "Na", "K"};
        table.fixe_dimensions(static_cast<int>(e.size()), 4);
        for (int c = 0; c < e.size(); ++c)
            table.fixe_cellule(c, 0, e[c]);
        ajoute(1, "UN", "1", "500", 4, 4, 10);
        ajoute(2, "DEUX", "1", "5000", 4, 4, 10);
        ajoute(3, "TROIS", "1", "800", 0, 0, 10);
        table.nb_analyses = 3;
        d.table = &table;
        d.groupes = &grille_options_groupes();
    }
    void ajoute(int r, const char* nom, const char* groupe, const char* ec, double ca, double mg, double na)
    {
        table.fixe_cellule(0, r, QString::number(r));
        table.fixe_cellule(1, r, QString::fromUtf8(nom));
        table.fixe_cellule(2, r, QString::fromUtf8(groupe));
        table.fixe_cellule(3, r, QString::fromUtf8(ec));
        table.fixe_cellule(4, r, QString::number(static_cast<double>(mg_depuis_meq(QStringLiteral("Ca"), ca)), 'g', 12));
        table.fixe_cellule(5, r, QString::number(static_cast<double>(mg_depuis_meq(QStringLiteral("Mg"), mg)), 'g', 12));
        table.fixe_cellule(6, r, QString::number(static_cast<double>(mg_depuis_meq(QStringLiteral("Na"), na)), 'g', 12));
    }
    void dessine(int W = 1000)
    {
        QImage i(W, W, QImage::Format_RGB32);
        QPainter p(&i);
        d.dessine_ecran(p, W, W);
    }
    grille_texte table;
    diagramme_riverside d;
};
}  // namespace

TEST_F(riverside_dessin, points_places)
{
    choisit_disposition(d.options, disposition_riverside);
    dessine();
    EXPECT_TRUE(d.erreur.isEmpty()) << d.erreur.toStdString();
    ASSERT_EQ(d.points.size(), 3);
    const axes_irrigation a = axes_de(disposition_riverside, ordonnee_sar);
    EXPECT_EQ(d.points[0].x, x_conductivite(a, 500));
    EXPECT_EQ(d.points[0].y, y_sodium(a, 5));
    EXPECT_EQ(d.points[2].y, y_sodium(a, -1));  // Ca = Mg = 0: below the axis
    EXPECT_EQ(d.point_le_plus_proche(d.points[1].x + 3, d.points[1].y), 2);

    choisit_disposition(d.options, disposition_wilcox);
    dessine();
    const axes_irrigation w = axes_de(disposition_wilcox, ordonnee_na);
    // 5000 µS/cm, past the last class: on the plot's right edge, not beyond it.
    EXPECT_EQ(d.points[1].x, dim(x_conductivite(w, 3500), 1000));
    EXPECT_EQ(x_conductivite(w, 3500), 900);

    // Below 100 µS/cm in "Wilcox log": on the left edge, off the ordinate's labels.
    table.fixe_cellule(3, 1, QStringLiteral("40"));
    choisit_disposition(d.options, disposition_wilcox_log);
    dessine();
    EXPECT_EQ(d.points[0].x, dim(200, 1000));
}

TEST_F(riverside_dessin, conductivites_refusees)
{
    struct cas {
        const char* valeur;
        const char* dans_message;
    };
    const cas l[] = {{"abc", "<abc>"}, {"0", "nulle"}, {"-20", "<-20>"}};
    for (const cas& c : l) {
        // Only analysis 2 is spoilt. The valid waters on either side show where the drawing stops.
        table.fixe_cellule(3, 2, QString::fromUtf8(c.valeur));
        // Zero and negative values have no logarithm, but they are refused on the linear axis too.
        for (int disposition : {disposition_riverside, disposition_wilcox}) {
            choisit_disposition(d.options, disposition);
            dessine();
            // The drawing stops at the analysis, which the message names.
            EXPECT_TRUE(d.erreur.contains(QString::fromUtf8(c.dans_message))) << d.erreur.toStdString();
            EXPECT_TRUE(d.erreur.contains(QStringLiteral("2 (DEUX)"))) << d.erreur.toStdString();
            // Analysis 1 was placed before the stop, and analysis 3 is never reached although its
            // value is valid.
            EXPECT_EQ(d.points.size(), 1) << c.valeur;
        }
    }
    // No conductivity column: a message and no point, no crash.
    d.options.conductivite = 1;
    dessine();
    EXPECT_TRUE(d.erreur.contains(QStringLiteral("cCALC")));
    // Analysis 1 has a valid measured value but gets no point either: the missing column ends the
    // drawing before the first analysis.
    EXPECT_TRUE(d.points.isEmpty());
}

TEST_F(riverside_dessin, legende_hors_des_lignes_de_classes)
{
    // Five legend rows of a long legend, on the drawing without points or legend: no class
    // line or zone name may lie under it in the log layouts.
    table.nb_analyses = 0;
    d.options.legende = false;
    for (int disposition : {disposition_riverside, disposition_wilcox_log}) {
        choisit_disposition(d.options, disposition);
        QImage i(1000, 1000, QImage::Format_RGB32);
        {
            QPainter p(&i);
            d.dessine_ecran(p, 1000, 1000);
        }
        const QPoint l = position_legende(d.options);
        int sombres = 0;
        for (int y = l.y(); y < l.y() + 5 * d.options.taille_legende; ++y)
            for (int x = l.x(); x < std::min(1000, l.x() + 420); ++x)
                if (qGray(i.pixel(x, y)) < 128)
                    ++sombres;
        EXPECT_EQ(sombres, 0) << nom_disposition(disposition).toStdString();
    }
    // A place the user chose wins over the layout's.
    d.options.legende_deplacee = true;
    d.options.legende_x = 50;
    d.options.legende_y = 60;
    EXPECT_EQ(position_legende(d.options), QPoint(50, 60));
}

TEST_F(riverside_dessin, legende_de_wilcox_hors_du_diagramme)
{
    // The example's five long legends, with the points: in "Wilcox" the default legend covers
    // no zone name, line, label or point (the light dotted grid aside).
    grille_texte& g = grille_options_groupes();
    const char* const noms[] = {"Karst des calcaires jurassiques (Ca-HCO3)", "Nappe alluviale de la plaine (mixte)",
                                "Sources des gypses du Trias (Ca-SO4)", "Forages côtiers, intrusion saline (Na-Cl)",
                                "Sources du socle granitique (peu minéralisées)"};
    for (int r = 1; r <= 5; ++r) {
        g.fixe_cellule(opt_affiche, r, QStringLiteral("x"));
        g.fixe_cellule(opt_legende, r, QString::fromUtf8(noms[r - 1]));
    }
    choisit_disposition(d.options, disposition_wilcox);
    const auto legende = [this](bool oui) { d.options.legende = oui; };
    for (int cote : {600, 1502}) {
        const couverture_legende c = couverture_de_legende(d, QSize(cote, cote), legende);
        EXPECT_FALSE(c.legende.isEmpty());
        EXPECT_EQ(c.sous, 0) << cote;
    }
    // The old place in the "Bonne" zone wrote over "Excellente".
    d.options.legende_deplacee = true;
    d.options.legende_x = 400;
    d.options.legende_y = 590;
    EXPECT_GT(couverture_de_legende(d, QSize(600, 600), legende).sous, 0);
}

TEST_F(riverside_dessin, titre_des_ordonnees_sans_trait)
{
    // The sodium class marks left of the axis stay off "Pouvoir alcalinisant [SAR]".
    for (int disposition : {disposition_riverside, disposition_wilcox_log})
        for (int W : {600, 1502}) {
            choisit_disposition(d.options, disposition);
            const QList<trace_meta> traces = traces_du_dessin(d, W);
            QPolygonF titre;
            for (const texte_place& t : textes_places(traces))
                if (t.chaine == titre_ordonnee(ordonnee_sar))
                    titre = t.contour;
            ASSERT_FALSE(titre.isEmpty());
            for (const trace_meta& l : traces) {
                if (l.sorte != trace_meta::ligne_brisee)
                    continue;
                for (qsizetype k = 0; k + 1 < l.points.size(); ++k)
                    EXPECT_FALSE(segment_touche(titre, l.points[k], l.points[k + 1]))
                        << nom_disposition(disposition).toStdString() << " " << l.points[k].x() << ","
                        << l.points[k].y() << " at " << W;
            }
        }
}

// Number labels on a picture are drawn as placed glyphs: the pixels must be those of the same
// texts drawn the usual way, at any size; other texts and vector devices are left to the caller.
TEST(etiquettes_chiffres, memes_pixels_que_les_textes)
{
    const QStringList textes = {QStringLiteral("1"), QStringLiteral("10500"), QStringLiteral("7471"),
                                QStringLiteral("1234567890"), QStringLiteral("0044")};
    for (int taille : {9, 13, 25, 40}) {
        QImage textes_seuls(600, 300, QImage::Format_RGB32), glyphes(600, 300, QImage::Format_RGB32);
        textes_seuls.fill(Qt::white);
        glyphes.fill(Qt::white);
        QFont f;
        f.setPixelSize(taille);
        {
            // Reference picture: the same font, pen and positions as the second one, with plain
            // drawText.
            QPainter p(&textes_seuls);
            p.setFont(f);
            p.setPen(Qt::darkBlue);
            for (qsizetype i = 0; i < textes.size(); ++i)
                p.drawText(QPoint(7 + 3 * static_cast<int>(i), 40 + 50 * static_cast<int>(i)), textes[i]);
        }
        {
            QPainter p(&glyphes);
            p.setFont(f);
            p.setPen(Qt::darkBlue);
            // Built after the font and the pen are set on the painter, and used with that same
            // painter.
            etiquettes_chiffres e(p);
            for (qsizetype i = 0; i < textes.size(); ++i)
                ASSERT_TRUE(e.dessine(p, QPoint(7 + 3 * static_cast<int>(i), 40 + 50 * static_cast<int>(i)), textes[i]));
            // A refused text must leave no mark, since the two pictures are compared after these
            // calls. A letter or a minus sign is enough for a refusal.
            EXPECT_FALSE(e.dessine(p, QPoint(5, 5), u"12a"));
            EXPECT_FALSE(e.dessine(p, QPoint(5, 5), u"-3"));
        }
        EXPECT_TRUE(textes_seuls == glyphes) << taille;
    }
    // A vector device keeps its labels as texts.
    QPicture enregistrement;
    // QPicture records painter commands instead of pixels, and here even a plain number is
    // refused.
    QPainter p(&enregistrement);
    etiquettes_chiffres e(p);
    EXPECT_FALSE(e.dessine(p, QPoint(5, 5), u"12"));
}
