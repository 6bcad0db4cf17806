#include "diagrams/dendrogramme/dendrogramme.h"
#include "diagrams/cadre/export_image.h"
#include "diagrams/legende_essai.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// Four samples: {0, 1} and {2, 3} fuse at 1, the two pairs at 4; the cut at 50 % (t = 2)
// leaves two classes.
resultat_classification deux_paires()
{
    resultat_classification r;
    r.n = 4;
    r.fusions = {{0, 1, 1, 4}, {2, 3, 1, 5}, {4, 5, 4, 6}};
    r.classes = coupe_chd(r.fusions, 4, 50);
    r.premier = premiers_echantillons(r.fusions, 4);
    return r;
}

QImage peint(const resultat_classification& r, int W, int mode_couleur = mode_couleurs)
{
    diagramme_dendrogramme d;
    d.resultat = &r;
    d.options.mode_couleur = mode_couleur;
    return image_de(d, QSize(W, hauteur_dendrogramme(W)), k_mode_fichier);
}
} // namespace

TEST(dendrogramme, arbre_seuil_bande_et_barres)
{
    const resultat_classification r = deux_paires();
    ASSERT_EQ(r.classes.groupe, (std::vector<int>{0, 0, 1, 1}));
    for (const int W : {859, 1718}) {
        SCOPED_TRACE(W);
        const QImage i = peint(r, W);
        const zones_dendrogramme z = zones_du_dendrogramme(W);
        const int w = z.branches.width(), h = z.branches.height();
        const std::vector<int> pos = positions_des_amas(r, w);
        const QPoint o = z.branches.topLeft();
        const auto en = [&](int x, int y) { return QColor(i.pixel(o.x() + x, o.y() + y)); };
        // Each pair's bar in its class colour at 3/4 of the height; the top bar joins two
        // classes: its sides are grey, the bar itself takes the class of its first sample.
        const int y_paire = static_cast<int>(std::nearbyint(0.75 * h));
        EXPECT_EQ(en((pos[0] + pos[1]) / 2, y_paire), couleur_classe(0));
        EXPECT_EQ(en((pos[2] + pos[3]) / 2, y_paire), couleur_classe(1));
        EXPECT_EQ(en(pos[4], h / 3), couleur_lien_mixte());
        EXPECT_EQ(en((pos[4] + pos[5]) / 2, 0), couleur_classe(0));
        // The threshold line, dotted green, at half height; white above it between the pairs.
        int verts = 0;
        for (int x = 0; x < w; ++x)
            verts += en(x, h - h / 2) == QColor(0, 128, 0);
        EXPECT_GT(verts, w / 5);
        EXPECT_EQ(en((pos[1] + pos[2]) / 2 - 1, h / 4), QColor(Qt::white));
        // The dots of the strip, and the bars of the counts.
        const int yb = z.bande.top() + z.bande.height() - dim(23, W);
        EXPECT_EQ(QColor(i.pixel(z.branches.left() + pos[0], yb)), couleur_classe(0));
        EXPECT_EQ(QColor(i.pixel(z.branches.left() + pos[3], yb)), couleur_classe(1));
        EXPECT_EQ(QColor(i.pixel(z.barres.left() + dim(150, W), z.barres.top() + dim(20, W))), couleur_classe(0));
        EXPECT_EQ(QColor(i.pixel(z.barres.left() + dim(150, W), z.barres.top() + dim(43, W))), couleur_classe(1));
    }
}

TEST(dendrogramme, palette_et_gris)
{
    EXPECT_EQ(couleur_classe(0), QColor(255, 0, 0));
    EXPECT_EQ(couleur_classe(9), QColor(0, 255, 255));
    EXPECT_EQ(couleur_classe(12), QColor(0, 128, 0));
    const resultat_classification r = deux_paires();
    const QImage i = peint(r, 859, mode_gris);
    const zones_dendrogramme z = zones_du_dendrogramme(859);
    const QColor c(i.pixel(z.barres.left() + dim(150, 859), z.barres.top() + dim(20, 859)));
    EXPECT_EQ(c.red(), c.green());
    EXPECT_EQ(c.green(), c.blue());
    // Nothing ran: three white pictures.
    const QImage vide = peint(resultat_classification{}, 859);
    EXPECT_EQ(QColor(vide.pixel(z.arbre.center())), QColor(Qt::white));
}

TEST(dendrogramme, ordre_de_l_arbre)
{
    // Samples 0 and 2 fuse first, then 1 and 3: in table order the links cross; in the tree's
    // order the places are 0, 2, 1, 3 and each pair stands side by side.
    resultat_classification r;
    r.n = 4;
    r.fusions = {{0, 2, 1, 4}, {1, 3, 1, 5}, {4, 5, 4, 6}};
    r.classes = coupe_chd(r.fusions, 4, 50);
    r.premier = premiers_echantillons(r.fusions, 4);
    EXPECT_EQ(rangs_des_echantillons(r, false), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(rangs_des_echantillons(r, true), (std::vector<int>{0, 2, 1, 3}));
    const std::vector<int> pos = positions_des_amas(r, 500, true);
    EXPECT_EQ(pos[0], 100);
    EXPECT_EQ(pos[2], 200);
    EXPECT_EQ(pos[4], 150);
    EXPECT_EQ(pos[6], (150 + 350) / 2);
    // A chain as deep as the table: the walk needs no recursion.
    resultat_classification chaine;
    chaine.n = 10500;
    for (int s = 1; s < chaine.n; ++s)
        chaine.fusions.push_back({s == 1 ? 0 : chaine.n + s - 2, s, double(s), chaine.n + s - 1});
    const std::vector<int> rang = rangs_des_echantillons(chaine, true);
    EXPECT_EQ(rang[0], 0);
    EXPECT_EQ(rang[10499], 10499);
}

TEST(dendrogramme, noms_axe_des_hauteurs_et_fond)
{
    // The leaves carry the samples' names; the height axis reads 0 at the foot and the largest
    // fusion (4) at the top; a saved picture has no window grey around its pictures.
    const resultat_classification r = deux_paires();
    diagramme_dendrogramme d;
    d.resultat = &r;
    d.options.noms = {QStringLiteral("Source A"), QStringLiteral("Forage B"), QString(), QStringLiteral("Puits D")};
    const int W = 1502;
    const QList<texte_place> textes = textes_places(traces_du_dessin(d, W));
    QStringList chaines;
    for (const texte_place& t : textes)
        chaines << t.chaine;
    for (const char* nom : {"Source A", "Forage B", "e3", "Puits D"})
        EXPECT_TRUE(chaines.contains(QString::fromUtf8(nom))) << nom;
    const zones_dendrogramme z = zones_du_dendrogramme(W);
    const auto y_de = [&](const QString& c) {
        for (const texte_place& t : textes)
            if (t.chaine == c && t.contour.boundingRect().right() < z.branches.left())
                return t.contour.boundingRect().center().y();
        return -1.0;
    };
    ASSERT_GT(y_de(QStringLiteral("0")), 0);
    ASSERT_GT(y_de(QStringLiteral("4")), 0);
    EXPECT_NEAR(y_de(QStringLiteral("0")), z.branches.bottom(), dim(12, W));
    EXPECT_NEAR(y_de(QStringLiteral("4")), z.branches.top(), dim(12, W));
    EXPECT_LT(y_de(QStringLiteral("2")), y_de(QStringLiteral("0")));

    const QImage i = image_de(d, QSize(W, hauteur_dendrogramme(W)), k_mode_fichier);
    EXPECT_EQ(QColor(i.pixel(2, 2)), QColor(Qt::white));
    const QImage ecran = image_de(d, QSize(W, hauteur_dendrogramme(W)), k_mode_ecran);
    EXPECT_EQ(QColor(ecran.pixel(2, 2)), d.options.fond);
}

TEST(dendrogramme, noms_qui_tiennent_sans_se_chevaucher)
{
    // 300 samples with long names: as many as fit are written, none over another.
    resultat_classification r;
    r.n = 300;
    for (int s = 1; s < r.n; ++s)
        r.fusions.push_back({s == 1 ? 0 : r.n + s - 2, s, double(s), r.n + s - 1});
    r.classes = coupe_chd(r.fusions, r.n, 50);
    r.premier = premiers_echantillons(r.fusions, r.n);
    diagramme_dendrogramme d;
    d.resultat = &r;
    for (int m = 0; m < r.n; ++m)
        d.options.noms << QStringLiteral("Forage %1").arg(m + 1);
    const zones_dendrogramme z = zones_du_dendrogramme(1502);
    QList<QRectF> noms;
    for (const texte_place& t : textes_places(traces_du_dessin(d, 1502)))
        if (t.chaine.startsWith(QLatin1String("Forage ")))
            noms << t.contour.boundingRect();
    EXPECT_GT(noms.size(), 5);
    EXPECT_LT(noms.size(), 300);
    for (qsizetype a = 0; a < noms.size(); ++a) {
        EXPECT_GE(noms[a].left(), z.bande.left() - 1);
        EXPECT_LE(noms[a].right(), z.bande.right() + 1);
        for (qsizetype b = a + 1; b < noms.size(); ++b)
            EXPECT_FALSE(noms[a].intersects(noms[b])) << a << " " << b;
    }
}
