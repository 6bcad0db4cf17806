/*
 * Turns a diagram into picture bytes, for a file or for the clipboard, by running its
 * traite_canvas on a device suited to the type. The extension of the path picks the type, and one
 * function per family (raster, SVG, PDF, metafile) builds the result in memory. exporter_fichier
 * ties them together and hands over the bytes for writing only once they are complete. The size
 * helpers work in whole numbers that round down, so a picture and its preview may differ by a
 * pixel from the exact ratio.
 */
#include "diagrams/cadre/export_image.h"

#include "base/fichier_texte.h"
#include "diagrams/cadre/metafichier.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

const QStringList& types_image()
{
    static const QStringList t = {QStringLiteral("*.emf"), QStringLiteral("*.wmf"), QStringLiteral("*.jpg"),
                                  QStringLiteral("*.bmp"), QStringLiteral("*.svg"), QStringLiteral("*.pdf"),
                                  QStringLiteral("*.png")};
    return t;
}

// The star is dropped and a dummy name put in front, so "*.jpg" is read as the file name "x.jpg"
// and goes through the same test as a real path.
type_image type_depuis_choix(const QString& choix)
{
    return type_selon_extension(QStringLiteral("x") + QString(choix).remove(QLatin1Char('*')));
}

QString extension_de(type_image t)
{
    // With no default, a compiler that checks switches can point out a type added to the enum but
    // not here; inconnu gives an empty string.
    switch (t) {
    case type_image::emf: return QStringLiteral("emf");
    case type_image::wmf: return QStringLiteral("wmf");
    case type_image::jpg: return QStringLiteral("jpg");
    case type_image::bmp: return QStringLiteral("bmp");
    case type_image::svg: return QStringLiteral("svg");
    case type_image::pdf: return QStringLiteral("pdf");
    case type_image::png: return QStringLiteral("png");
    case type_image::inconnu: break;
    }
    return {};
}

type_image type_selon_extension(const QString& chemin)
{
    // Taking the file name first keeps a dot in a folder from counting: "v1.2/carte" has no
    // extension, while "carte.v2.PNG" gives png.
    const QString nom = QFileInfo(chemin).fileName();
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return type_image::inconnu;
    const QString e = nom.mid(point + 1).toLower();
    // inconnu stays out of this list: its empty extension would match a name that ends in a dot.
    for (type_image t : {type_image::emf, type_image::wmf, type_image::jpg, type_image::bmp, type_image::svg,
                         type_image::pdf, type_image::png})
        if (e == extension_de(t))
            return t;
    if (e == QLatin1String("jpeg"))
        return type_image::jpg;
    return type_image::inconnu;
}

// Only the last extension is replaced: "plans.v2/carte.v3.png" as jpg becomes
// "plans.v2/carte.v3.jpg". The folder part is copied from the path as it was typed, so a relative
// path stays relative.
QString nom_avec_extension(const QString& chemin, type_image type)
{
    const QFileInfo f(chemin);
    QString nom = f.fileName();
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    if (point >= 0)
        nom.truncate(point);
    nom += QLatin1Char('.') + extension_de(type);
    const qsizetype barre = chemin.lastIndexOf(QLatin1Char('/'));
    return barre < 0 ? nom : chemin.left(barre + 1) + nom;
}

namespace {
constexpr int k_base = 39720;

int base_de(const QString& diagramme, int Wd, int Hd)
{
    // A zero size, as when no screen drawing is known, falls back to the square base and keeps the
    // division defined. The division comes before the product and rounds down: 900 x 600 gives
    // 39720 / 600 = 66, then 66 * 900 = 59400.
    if ((diagramme == QLatin1String("Stiff") || diagramme == QLatin1String("Stadler")) && Hd > 0 && Wd > 0)
        return k_base / Hd * Wd;
    return k_base;
}
}  // namespace

QSize taille_export(const QString& diagramme, int pourcentage, int Wd, int Hd)
{
    // Above 1000 the percentage is capped, so the height never passes 15020 pixels. At 100 the
    // usual width is 39720 * 100 / 2643 = 1502, the same as the height.
    const qint64 b = pourcentage < 1 ? 10 : std::min(pourcentage, 1000);
    const qint64 a = base_de(diagramme, Wd, Hd);
    return {static_cast<int>(b * (a * 100 / 2643) / 100), static_cast<int>(b * 1502 / 100)};
}

int largeur_apercu(const QString& diagramme, int hauteur_apercu, int Wd, int Hd)
{
    // For a square diagram the base cancels out and the width equals the height. For "Stiff" last
    // drawn at 900 x 600, a height of 400 gives 59400 * 400 / 39720 = 598.
    return static_cast<int>(static_cast<qint64>(base_de(diagramme, Wd, Hd)) * hauteur_apercu / k_base);
}

QImage image_de(diagramme& d, QSize taille, char mode, bool garder_transparence)
{
    QImage image(taille, garder_transparence ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A size that cannot be allocated gives a null image, returned unpainted; encode_image turns
    // it into a failure.
    if (image.isNull())
        return image;
    // A new QImage holds undefined pixels, so it is filled before anything is painted.
    image.fill(garder_transparence ? Qt::transparent : Qt::white);
    QPainter p(&image);
    d.traite_canvas(p, mode, taille.height(), taille.width());
    return image;
}

QByteArray svg_de(diagramme& d, QSize taille, char mode)
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QSvgGenerator g;
    g.setOutputDevice(&tampon);
    g.setSize(taille);
    g.setViewBox(QRect(QPoint(0, 0), taille));
    g.setResolution(96);
    g.setTitle(d.nom());
    g.setDescription(QStringLiteral("Vadroline"));
    {
        // The inner block ends the painter, and with it the document, before the buffer is read.
        QPainter p(&g);
        d.traite_canvas(p, mode, taille.height(), taille.width());
    }
    // The generator gives the page in millimetres, which readers turn back into pixels at
    // their own resolution: the page is given in pixels instead, exactly the picture's size.
    QByteArray svg = tampon.data();
    const qsizetype debut = svg.indexOf("<svg ");
    const qsizetype fin = debut < 0 ? -1 : svg.indexOf("viewBox", debut);
    // The cut runs from the opening tag up to viewBox, which is kept, so user units still match
    // pixels. If either mark is absent, fin is -1 and the text is left as generated.
    if (fin > debut)
        svg.replace(debut, fin - debut,
                    "<svg width=\"" + QByteArray::number(taille.width()) + "px\" height=\""
                        + QByteArray::number(taille.height()) + "px\"\n ");
    return svg;
}

// The diagram is painted twice, once as pixels and once as SVG. The object returned is allocated
// here and belongs to the caller.
QMimeData* donnees_presse_papier(diagramme& d, QSize taille)
{
    auto* m = new QMimeData;
    const QImage image = image_de(d, taille, k_mode_presse_papier, d.fond_transparent());
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    m->setData(QStringLiteral("image/png"), png);
    m->setData(QStringLiteral("image/svg+xml"), svg_de(d, taille, k_mode_presse_papier));
    m->setImageData(image);
    return m;
}

namespace {
std::optional<QByteArray> pdf_de(diagramme& d, QSize taille, char mode)
{
    QByteArray octets;
    {
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter w(&tampon);
        w.setCreator(QStringLiteral("Vadroline"));
        w.setTitle(d.nom());
        w.setResolution(96);
        // Without margins, the drawing's origin falls on the corner of the page.
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The page is the picture: its size in points at 96 pixels per inch.
        w.setPageSize(QPageSize(QSizeF(taille.width() * 72.0 / 96, taille.height() * 72.0 / 96), QPageSize::Point,
                                QString(), QPageSize::ExactMatch));
        QPainter p;
        if (!p.begin(&w))
            return std::nullopt;
        d.traite_canvas(p, mode, taille.height(), taille.width());
        // The painter is ended by hand because its result tells whether the document was
        // completed; the destructor would drop it.
        if (!p.end())
            return std::nullopt;
    }
    return octets;
}

// A quality of -1 leaves the choice to the format's writer. A null image or a failed encoding
// gives no value, which exporter_fichier reports as "cannot be drawn".
std::optional<QByteArray> encode_image(const QImage& i, const char* format, int qualite = -1)
{
    if (i.isNull())
        return std::nullopt;
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    if (!i.save(&tampon, format, qualite))
        return std::nullopt;
    return octets;
}
}  // namespace

bool exporter_fichier(diagramme& d, const QString& chemin, QSize taille, char mode, QString* erreur)
{
    // Stores the reason if the caller wants one and returns false, so that a refusal fits in one
    // return statement.
    const auto refus = [erreur](const QString& t) {
        if (erreur)
            *erreur = t;
        return false;
    };
    if (taille.isEmpty())
        return refus(QStringLiteral("empty picture size"));
    // Every type is made in memory first, then saved as every output is.
    const type_image t = type_selon_extension(chemin);
    std::optional<QByteArray> octets;
    switch (t) {
    case type_image::svg: octets = svg_de(d, taille, mode); break;
    case type_image::pdf: octets = pdf_de(d, taille, mode); break;
    case type_image::png: octets = encode_image(image_de(d, taille, mode, d.fond_transparent()), "PNG"); break;
    case type_image::jpg: octets = encode_image(image_de(d, taille, mode), "JPEG", 100); break;
    case type_image::bmp: octets = encode_image(image_de(d, taille, mode), "BMP"); break;
    case type_image::emf:
    case type_image::wmf: {
        metafichier m(taille);
        {
            // The painter must be finished before the recorded strokes are turned into bytes.
            QPainter p(&m);
            d.traite_canvas(p, mode, taille.height(), taille.width());
        }
        if (t == type_image::emf)
            octets = m.octets_emf(QStringLiteral("Vadroline\0") + d.nom());
        else
            octets = m.octets_wmf();
        break;
    }
    case type_image::inconnu: return refus(QStringLiteral("unknown picture type"));
    }
    if (!octets)
        return refus(QStringLiteral("cannot be drawn"));
    const resultat_ecriture r = enregistre_octets(chemin, *octets);
    // On success refus is not called and *erreur keeps whatever it held.
    return r.ok || refus(r.raison);
}
