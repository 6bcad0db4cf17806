/*
 * Checks what the diagrams share: the scaling between thousandths and pixels, the zoom steps, the
 * export sizes, the file name rules and the frame drawn around a picture. The first tests compare
 * plain function results, most of them worked out by integer arithmetic. The last one paints a
 * one-line diagram through image_de in several modes and looks at single pixels.
 */
#include "diagrams/cadre/cadre.h"
#include "diagrams/cadre/export_image.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <limits>

TEST(cadre, dim_et_mid)
{
    // dim turns thousandths of the size into pixels, 1000 * 972 / 1000 = 972, and mid goes the
    // other way.
    EXPECT_EQ(dim(1000, 972), 972);
    EXPECT_EQ(mid(972, 972), 1000);
    EXPECT_EQ(dim(500, 0), 0);
    // mid divides by the size, so a size of 0 has to be answered apart, with 0.
    EXPECT_EQ(mid(500, 0), 0);
    EXPECT_EQ(dim(-25, 972), -24);  // truncated toward zero
    // No overflow at the extremes: the product is taken in 64 bits and bounded.
    const int grand = std::numeric_limits<int>::max();
    EXPECT_EQ(dim(grand, 2500), grand);
    EXPECT_EQ(mid(grand, 1), grand);
    EXPECT_EQ(dim(1000000, 2500), 2500000);
}

TEST(cadre, zoom)
{
    // Nine tenths of the screen height: 1080 * 0.9 = 972.
    EXPECT_EQ(taille_dessin_ecran(1080), 972);
    int W = 972, H = 972;
    // A step is a factor of 1.2, truncated: 972 gives 1166.4, kept as 1166, which then gives 1399.
    // Going down divides by it: 972, 810, 675.
    ASSERT_TRUE(zoom_plus(W, H));
    EXPECT_EQ(W, 1166);
    ASSERT_TRUE(zoom_plus(W, H));
    EXPECT_EQ(W, 1399);
    W = H = 972;
    ASSERT_TRUE(zoom_moins(W, H));
    EXPECT_EQ(W, 810);
    ASSERT_TRUE(zoom_moins(W, H));
    EXPECT_EQ(H, 675);

    // Refused at the limits, nothing changed.
    W = 2100, H = 1000;
    // One side too large is enough to refuse: H = 1000 alone could still grow.
    EXPECT_FALSE(zoom_plus(W, H));
    EXPECT_EQ(W, 2100);
    // The lower limit is tested on the size before the step: 150 is refused, while 151 passes and
    // ends at 125.
    W = 150, H = 150;
    EXPECT_FALSE(zoom_moins(W, H));
    EXPECT_EQ(W, 150);
    W = 151, H = 0;
    EXPECT_TRUE(zoom_moins(W, H));
    EXPECT_EQ(W, 125);
    W = H = 0;
    EXPECT_TRUE(zoom_plus(W, H));
    EXPECT_EQ(W, 0);
    W = std::numeric_limits<int>::max();
    H = 1;
    EXPECT_FALSE(zoom_plus(W, H));
}

TEST(cadre, tailles_des_images)
{
    struct cas {
        int pourcentage, largeur, hauteur;
    };
    // 1502 times the percentage, truncated: 190 % gives 2853.8, kept as 2853. Percentages of 0 and
    // -5 give the same 150 pixels as 10 %.
    for (const cas& c : {cas{100, 1502, 1502}, cas{10, 150, 150}, cas{190, 2853, 2853}, cas{0, 150, 150},
                         cas{-5, 150, 150}, cas{200, 3004, 3004}})
        EXPECT_EQ(taille_export(QStringLiteral("Piper"), c.pourcentage), QSize(c.largeur, c.hauteur)) << c.pourcentage;
    // Stiff and Stabler follow their page format: a = (39720 div Hd) × Wd.
    EXPECT_EQ(taille_export(QStringLiteral("Stiff"), 100, 687, 972), QSize(100 * ((39720 / 972) * 687 * 100 / 2643) / 100, 1502));
    EXPECT_EQ(largeur_apercu(QStringLiteral("Piper"), 400), 400);
}

TEST(cadre, regles_d_extension)
{
    struct cas {
        const char* nom;
        type_image type;
        const char* attendu;
    };
    // Only a dot after the last slash starts an extension: "dossier.v2/image" gains one, "a.b.EMF"
    // loses just its last part, and "image." does not get a second dot.
    const cas l[] = {
        {"/d/image", type_image::jpg, "/d/image.jpg"},
        {"/d/image.emf", type_image::bmp, "/d/image.bmp"},
        {"/d/dossier.v2/image", type_image::png, "/d/dossier.v2/image.png"},
        {"/d/a.b.EMF", type_image::svg, "/d/a.b.svg"},
        {"image.", type_image::wmf, "image.wmf"},
    };
    for (const cas& c : l)
        EXPECT_EQ(nom_avec_extension(QString::fromUtf8(c.nom), c.type), QString::fromUtf8(c.attendu)) << c.nom;
    // Case is ignored, and a dot in a folder name does not count.
    EXPECT_EQ(type_selon_extension(QStringLiteral("/d/x.Svg")), type_image::svg);
    EXPECT_EQ(type_selon_extension(QStringLiteral("/d/x.JPEG")), type_image::jpg);
    EXPECT_EQ(type_selon_extension(QStringLiteral("/d.svg/x")), type_image::inconnu);
    EXPECT_EQ(type_selon_extension(QStringLiteral("/d/x.gif")), type_image::inconnu);
    ASSERT_EQ(types_image().size(), 7);
    EXPECT_EQ(types_image().first(), QStringLiteral("*.emf"));
    for (const QString& t : types_image())
        EXPECT_NE(type_depuis_choix(t), type_image::inconnu) << t.toStdString();
}

namespace {
// A diagram of one line, enough to see what the frame adds.
class diagramme_essai : public diagramme {
public:
    QString nom() const override { return QStringLiteral("Essai"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override
    {
        // Returns before the toile exists, so an invalid mode leaves the painter untouched.
        if (!mode_dessin_valide(mode))
            return;
        toile t(p, mode, H, W);
        t.debut(true, QString());
        t.plume(Qt::black, 1);
        // In thousandths: on 200 pixels the line stands at x = 100 from y = 20 to 180, so the
        // pixel (100, 100) read below lies on it.
        t.aller_a(500, 100);
        t.tracer_vers(500, 900);
    }
};
}  // namespace

TEST(cadre, rectangle_du_cadre_a_l_ecran_seulement)
{
    diagramme_essai d;
    const QSize s(200, 200);
    const QImage ecran = image_de(d, s, k_mode_ecran);
    const QImage fichier = image_de(d, s, k_mode_fichier);
    const QImage presse = image_de(d, s, k_mode_presse_papier);
    // These three points lie on the left, right and bottom edges, away from the diagram's own
    // line, so only the frame can blacken them.
    EXPECT_EQ(ecran.pixelColor(0, 50), QColor(Qt::black));
    EXPECT_EQ(ecran.pixelColor(199, 50), QColor(Qt::black));
    EXPECT_EQ(ecran.pixelColor(50, 199), QColor(Qt::black));
    EXPECT_EQ(fichier.pixelColor(0, 50), QColor(Qt::white));
    EXPECT_EQ(presse.pixelColor(199, 50), QColor(Qt::white));
    // The drawing itself is in every mode; mode '-' paints nothing.
    EXPECT_EQ(fichier.pixelColor(100, 100), QColor(Qt::black));
    const QImage rien = image_de(d, s, '-');
    EXPECT_EQ(rien.pixelColor(100, 100), QColor(Qt::white));
    // A surface of width 0 or 1 never divides by zero.
    EXPECT_TRUE(image_de(d, QSize(1, 1), k_mode_ecran).width() == 1);
}
