#include "diagrams/cadre/export_image.h"
#include "diagrams/cadre/metafichier.h"
#include "diagrams/piper/piper.h"
#include "diagrams/piper_essai.h"
#include "groups/groupes.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "session/document_principal.h"

namespace {

// One analysis of group 1 inside each figure, so its symbol shows away from the lines.
class export_image : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_table_groupes(grille_options_groupes());
        remplit_table_piper(table, {{"UN", "1", "", {{"Ca", 1}, {"Mg", 1}, {"Na", 1}, {"Cl", 1}, {"SO4", 1}, {"HCO3", 1}}}});
        d.table = &table;
        d.groupes = &grille_options_groupes();
        taille = taille_export(d.nom(), 50);
    }
    grille_texte table;
    diagramme_piper d;
    QSize taille;
    QTemporaryDir dossier;

    // The triangle lines and the symbol are where the geometry puts them.
    void verifie(const QImage& i, const char* quoi) const
    {
        ASSERT_FALSE(i.isNull()) << quoi;
        ASSERT_NEAR(i.width(), taille.width(), 2) << quoi;
        const int W = taille.width();
        const figure_geometrie cations = figures_de(piper_global).first();
        // Base line of the cation triangle: some dark pixel across it (converters may draw it
        // thinner and smoothed).
        const int y = dim(900, W), x = dim(300, W);
        bool ligne = false;
        for (int dy = -3; dy <= 3; ++dy)
            ligne = ligne || qGray(i.pixel(x, y + dy)) < 180;
        EXPECT_TRUE(ligne) << quoi << ": no base line";
        // The symbol's fill colour (group 1: 255, 115, 50, perhaps half transparent) around the
        // cation point.
        const QPoint q = point_ecran(cations, {100.0 / 3, 100.0 / 3}, W);
        bool symbole = false;
        for (int dx = -3; dx <= 3 && !symbole; ++dx)
            for (int dy = -3; dy <= 3 && !symbole; ++dy) {
                const QColor c = i.pixelColor(q.x() + dx, q.y() + dy);
                symbole = c.red() > 200 && c.red() - c.blue() > 80 && c.green() < c.red() - 50;
            }
        EXPECT_TRUE(symbole) << quoi << ": no symbol at " << q.x() << "," << q.y();
        // No frame rectangle in a picture.
        EXPECT_GT(qGray(i.pixel(0, i.height() / 3)), 200) << quoi;
    }

    QImage svg_en_image(const QString& chemin) const
    {
        QSvgRenderer r(chemin);
        if (!r.isValid())
            return {};
        QImage i(taille, QImage::Format_RGB32);
        i.fill(Qt::white);
        QPainter p(&i);
        r.render(&p, QRectF(QPointF(0, 0), QSizeF(taille)));
        return i;
    }

    // Runs an outside converter; false (the test is skipped) when it is not installed.
    bool convertit(const QString& programme, const QStringList& arguments) const
    {
        if (QStandardPaths::findExecutable(programme).isEmpty())
            return false;
        QProcess p;
        p.start(programme, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << programme.toStdString() << ": " << p.readAllStandardError().toStdString();
        return true;
    }
};

}  // namespace

TEST_F(export_image, images_bitmap)
{
    for (const char* e : {"png", "jpg", "bmp"}) {
        const QString chemin = dossier.filePath(QStringLiteral("p.") + QLatin1String(e));
        QString erreur;
        ASSERT_TRUE(exporter_fichier(d, chemin, taille, k_mode_fichier, &erreur)) << erreur.toStdString();
        verifie(QImage(chemin), e);
    }
    // The transparent colour mode keeps the background of a PNG transparent.
    d.options.mode_couleur = mode_transparent;
    const QString png = dossier.filePath(QStringLiteral("t.png"));
    ASSERT_TRUE(exporter_fichier(d, png, taille, k_mode_fichier));
    const QImage t(png);
    EXPECT_TRUE(t.hasAlphaChannel());
    EXPECT_EQ(qAlpha(t.pixel(2, 2)), 0);
    // An unknown type or an unwritable place is refused.
    QString erreur;
    EXPECT_FALSE(exporter_fichier(d, dossier.filePath(QStringLiteral("x.gif")), taille, k_mode_fichier, &erreur));
    EXPECT_FALSE(exporter_fichier(d, dossier.filePath(QStringLiteral("absent/x.png")), taille, k_mode_fichier));
}

TEST_F(export_image, svg_relu)
{
    const QString chemin = dossier.filePath(QStringLiteral("p.svg"));
    ASSERT_TRUE(exporter_fichier(d, chemin, taille, k_mode_fichier));
    verifie(svg_en_image(chemin), "svg");
}

TEST_F(export_image, pdf_relu)
{
    const QString chemin = dossier.filePath(QStringLiteral("p.pdf"));
    ASSERT_TRUE(exporter_fichier(d, chemin, taille, k_mode_fichier));
    const QString base = dossier.filePath(QStringLiteral("pdf"));
    if (!convertit(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                                 QStringLiteral("-singlefile"), chemin, base}))
        GTEST_SKIP() << "pdftoppm (poppler-utils) not installed";
    verifie(QImage(base + QStringLiteral(".png")), "pdf");
}

TEST_F(export_image, emf_relu)
{
    const QString chemin = dossier.filePath(QStringLiteral("p.emf"));
    ASSERT_TRUE(exporter_fichier(d, chemin, taille, k_mode_fichier));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray o = f.readAll();
    // EMR_HEADER, then " EMF" at offset 40.
    ASSERT_GT(o.size(), 88);
    EXPECT_EQ(o.mid(40, 4), QByteArray(" EMF"));
    const QString svg = dossier.filePath(QStringLiteral("emf.svg"));
    if (!convertit(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), chemin, QStringLiteral("-o"), svg}))
        GTEST_SKIP() << "emf2svg-conv (emf2svg) not installed";
    verifie(svg_en_image(svg), "emf");
}

TEST_F(export_image, wmf_relu)
{
    const QString chemin = dossier.filePath(QStringLiteral("p.wmf"));
    ASSERT_TRUE(exporter_fichier(d, chemin, taille, k_mode_fichier));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray o = f.readAll();
    // Placeable key, and the checksum of the first ten words.
    ASSERT_GT(o.size(), 40);
    EXPECT_EQ(o.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
    quint16 x = 0;
    for (int i = 0; i < 10; ++i)
        x ^= static_cast<quint16>(static_cast<quint8>(o[2 * i]) | static_cast<quint8>(o[2 * i + 1]) << 8);
    EXPECT_EQ(x, static_cast<quint16>(static_cast<quint8>(o[20]) | static_cast<quint8>(o[21]) << 8));
    const QString svg = dossier.filePath(QStringLiteral("wmf.svg"));
    if (!convertit(QStringLiteral("wmf2svg"), {QStringLiteral("--maxsize"), QStringLiteral("--maxwidth=%1").arg(taille.width()),
                                                QStringLiteral("--maxheight=%1").arg(taille.height()),
                                                QStringLiteral("-o"), svg, chemin}))
        GTEST_SKIP() << "wmf2svg (libwmf-bin) not installed";
    verifie(svg_en_image(svg), "wmf");
}

TEST_F(export_image, metafichier_garde_textes_et_traces)
{
    metafichier m(QSize(400, 400));
    {
        QPainter p(&m);
        d.traite_canvas(p, k_mode_fichier, 400, 400);
    }
    int lignes = 0, polygones = 0;
    QStringList textes;
    for (const trace_meta& t : m.traces()) {
        lignes += t.sorte == trace_meta::ligne_brisee;
        polygones += t.sorte == trace_meta::polygone && t.plein && t.pinceau == QColor(255, 115, 50);
        if (t.sorte == trace_meta::texte)
            textes << t.chaine;
    }
    EXPECT_GE(lignes, 2 * 33 + 22);  // the three grids
    EXPECT_EQ(polygones, 3);            // the group-1 triangle at each figure
    EXPECT_TRUE(textes.contains(QStringLiteral("Diagramme de Piper")));
    // Rotated names keep their angle: "Mg" on the left side at +60°.
    bool mg = false;
    for (const trace_meta& t : m.traces())
        mg = mg || (t.sorte == trace_meta::texte && t.chaine == QLatin1String("Mg") && t.angle == 600);
    EXPECT_TRUE(mg);

    // Texts of a WMF are Windows-1252; a character it lacks becomes "?".
    metafichier w(QSize(100, 100));
    {
        QPainter p(&w);
        QFont f = p.font();
        f.setPixelSize(12);
        p.setFont(f);
        p.drawText(10, 50, QStringLiteral("été Ω €"));
    }
    // (The painter may hand the Greek letter over in a text item of its own.)
    const QByteArray o = w.octets_wmf();
    EXPECT_TRUE(o.contains(QByteArray("\xE9t\xE9")));
    EXPECT_TRUE(o.contains(QByteArray("\x80")));
    EXPECT_FALSE(o.contains(QByteArray("\xEF\xBB\xBF")));
    EXPECT_FALSE(o.contains(QStringLiteral("Ω").toUtf8()));
}
