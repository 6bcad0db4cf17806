/*
 * Gives the diagrams a drawing surface laid out in thousandths of its width, so the same
 * coordinates serve pictures of different sizes. A toile draws through a QPainter: debut sets its
 * hints, font, pen and brush, and the later calls turn thousandths into pixels and draw with that
 * state. Upright texts go through a cache tied to the current font, turned ones through
 * texte_incline. The zoom functions change the pixel size between two limits.
 */
#include "diagrams/cadre/cadre.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int borne(qint64 v)
{
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

bool mode_dessin_valide(char mode)
{
    return mode == k_mode_ecran || mode == k_mode_presse_papier || mode == k_mode_fichier;
}

// Thousandths of the width to pixels: 25 at W = 800 gives 20. The product is taken in 64 bits
// because v * W can pass the range of int; a zero width gives 0.
int dim(int v, int W) { return W == 0 ? 0 : borne(static_cast<qint64>(v) * W / 1000); }
// The reverse of dim, but both truncate, so a round trip can lose a unit: at W = 810, 25 gives 20
// pixels and 20 pixels give 24.
int mid(int p, int W) { return W == 0 ? 0 : borne(static_cast<qint64>(p) * 1000 / W); }

// Nine tenths of the screen height, multiplied before dividing: 1080 gives 972. A negative height
// counts as 0.
int taille_dessin_ecran(int hauteur_ecran) { return std::max(0, hauteur_ecran) * 27 / 30; }

bool zoom_plus(int& W, int& H)
{
    // Both new sizes are computed before either is stored, so a refusal leaves W and H as they
    // were.
    const qint64 w = static_cast<qint64>(W) * 12 / 10, h = static_cast<qint64>(H) * 12 / 10;
    if (w > k_taille_dessin_max || h > k_taille_dessin_max)
        return false;
    W = static_cast<int>(w);
    H = static_cast<int>(h);
    return true;
}

bool zoom_moins(int& W, int& H)
{
    // Only the width is tested, and before the reduction, so the result can fall below the
    // minimum. Truncation also keeps this from being an exact inverse of zoom_plus: 1000 goes down
    // to 833, then up to 999.
    if (W <= k_taille_dessin_min)
        return false;
    W = W * 10 / 12;
    H = H * 10 / 12;
    return true;
}

taille_dessins& dessins()
{
    // One instance for the whole program; a change made through the reference is seen by each
    // caller.
    static taille_dessins t;
    return t;
}

void disposition_fenetre(taille_dessins& t, int hauteur_ecran)
{
    t.W = t.H = t.W0 = t.H0 = taille_dessin_ecran(hauteur_ecran);
    t.numerateur_zoom = 12;
    t.denominateur_zoom = 10;
}

QString police_diagrammes()
{
    // The font database is searched once, at the first call, which needs the Qt application object
    // to exist already. Without the preferred family, the application's default one is used.
    static const QString face = [] {
        const QString liberation = QStringLiteral("Liberation Sans");
        return QFontDatabase::families().contains(liberation) ? liberation : QFont().family();
    }();
    return face;
}

toile::toile(QPainter& peintre, char m, int hauteur, int largeur) : p(peintre), mode(m), W(largeur), H(hauteur)
{
    // Glyph runs reach the picture as glyphs; vector outputs keep their texts as texts.
    m_raster = p.device() && p.device()->devType() == QInternal::Image;
}

void toile::debut(bool fond, const QString& face)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (fond)
        p.fillRect(QRect(0, 0, W, H), Qt::white);
    m_face = face.isEmpty() ? police_diagrammes() : face;
    plume(Qt::black, 1, Qt::SolidLine, mode_plume::masque);
    police(dim(25));
    m_couleur_texte = Qt::black;
    p.setBrush(Qt::white);
    if (ecran()) {
        plume(Qt::black, 1);
        // The frame's height is given in thousandths of the width, like the other coordinates: 800
        // by 600 pixels gives 750.
        cadre(0, 0, 1000, H > 0 && W > 0 ? static_cast<int>(static_cast<qint64>(H) * 1000 / W) : 0);
    }
}

void toile::plume(const QColor& couleur, int largeur, Qt::PenStyle style, mode_plume melange)
{
    m_plume = QPen(couleur, std::max(0, largeur), style);
    m_plume.setCapStyle(Qt::FlatCap);
    p.setPen(m_plume);
    applique_mode_plume(p, melange);
}

void toile::police(int hauteur, bool gras)
{
    QFont f(m_face.isEmpty() ? police_diagrammes() : m_face);
    f.setPixelSize(std::clamp(hauteur, 1, 4000));
    f.setBold(gras);
    // The cached layouts are keyed by text alone, so they hold for one font only and must go when
    // it changes.
    if (f != p.font() || (m_raster && !m_police_brute.isValid())) {
        m_textes.clear();
        if (m_raster)
            m_police_brute = QRawFont::fromFont(f);
    }
    p.setFont(f);
    m_hauteur_texte = QFontMetrics(f).height();
}

void toile::texte_pixels(int x, int y, const QString& texte, int angle, bool fond, const QColor& fond_couleur)
{
    // An empty text also leaves here, and texte_incline returns at once for it, so the cache never
    // gets an empty key.
    if (angle != 0 || texte.isEmpty()) {
        texte_incline(p, x, y, mode_plume::copie, fond ? Qt::SolidPattern : Qt::NoBrush, fond_couleur,
                      m_couleur_texte, angle, texte);
        return;
    }
    // What texte_incline does at angle 0, with the layout kept for the next time.
    auto it = m_textes.find(texte);
    if (it == m_textes.end()) {
        texte_pret t;
        if (m_raster && m_police_brute.isValid()) {
            const QList<quint32> indices = m_police_brute.glyphIndexesForString(texte);
            const QList<QPointF> avances = m_police_brute.advancesForGlyphIndexes(indices);
            QList<QPointF> positions;
            positions.reserve(indices.size());
            qreal avance = 0;
            // Each glyph starts where the advances before it end, and sits one ascent down so that
            // the run can be drawn from its top left corner. Advances of 10 and 12.5 give
            // positions 0 and 10 and a width of 23, rounded up so the background covers the text.
            for (const QPointF& a : avances) {
                positions.append(QPointF(avance, m_police_brute.ascent()));
                avance += a.x();
            }
            t.glyphes.setRawFont(m_police_brute);
            t.glyphes.setGlyphIndexes(indices);
            t.glyphes.setPositions(positions);
            t.largeur = static_cast<int>(std::ceil(avance));
        } else {
            t.texte = QStaticText(texte);
            t.texte.setTextFormat(Qt::PlainText);
            t.texte.prepare(QTransform(), p.font());
            t.largeur = static_cast<int>(std::ceil(t.texte.size().width()));
        }
        it = m_textes.insert(texte, t);
    }
    // The background and text are drawn in copy mode, then the caller's mode comes back, since
    // lines may be using a mask or exclusive-or pen.
    const QPainter::CompositionMode avant = p.compositionMode();
    applique_mode_plume(p, mode_plume::copie);
    if (fond)
        p.fillRect(QRect(x, y, it->largeur, m_hauteur_texte), fond_couleur);
    p.setPen(m_couleur_texte);
    if (!it->glyphes.isEmpty())
        p.drawGlyphRun(QPointF(x, y), it->glyphes);
    else
        p.drawStaticText(x, y, it->texte);
    p.setCompositionMode(avant);
}

void toile::ecrire_texte(int x, int y, const QString& texte, int angle)
{
    texte_pixels(dim(x), dim(y), texte, angle, false);
}

void toile::ecrire_texte_fond(int x, int y, const QString& texte, int angle)
{
    texte_pixels(dim(x), dim(y), texte, angle, true);
}

void toile::titre(const QString& texte, int y, int taille, bool gras)
{
    if (texte.isEmpty())
        return;
    // Set before the save, so the title's font stays current after the restore, while the pen and
    // mode return to their former values.
    police(dim(taille), gras);
    p.save();
    applique_mode_plume(p, mode_plume::copie);
    p.setPen(m_couleur_texte);
    p.drawText(QRect(0, dim(y), W, std::max(0, H - dim(y))), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
               texte);
    p.restore();
}

void toile::tracer_vers(int x, int y) { tracer_vers_pixels(point(x, y)); }

void toile::tracer_vers_pixels(QPoint q)
{
    // The segment starts where the last one ended, so successive calls draw a connected line.
    p.drawLine(m_position, q);
    m_position = q;
}

void toile::cadre(int x1, int y1, int x2, int y2)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    const QPoint a = point(x1, y1), b = point(x2, y2);
    // The last pixel row and column of the surface still show the right and bottom sides.
    p.drawRect(QRect(a.x(), a.y(), std::min(b.x(), W - 1) - a.x(), std::min(b.y(), H - 1) - a.y()));
    p.restore();
}

const grille_texte& grille_vide()
{
    static const grille_texte vide(1, 1);
    return vide;
}

// The mix modes exist only on opaque raster pictures (the screen image, a white bitmap):
// vector outputs, and a picture that keeps transparency, draw in copy mode.
void applique_mode_plume(QPainter& p, mode_plume mode)
{
    bool image = p.device() && p.device()->devType() == QInternal::Image;
    if (image)
        image = !static_cast<const QImage*>(p.device())->hasAlphaChannel();
    // Masking combines bits with AND, so black marks and white leaves the picture unchanged; with
    // exclusive-or, drawing the same line twice restores the pixels.
    if (!image || mode == mode_plume::copie)
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    else if (mode == mode_plume::masque)
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    else
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
}

void texte_incline(QPainter& p, int x, int y, mode_plume mode, Qt::BrushStyle style,
                   const QColor& couleur_pinceau, const QColor& couleur_police, int angle,
                   const QString& texte)
{
    if (texte.isEmpty())
        return;
    // The three settings changed here come back at the end; no save and restore of the whole
    // state, which costs more than the text on a diagram of thousands of labels.
    const QPainter::CompositionMode mode_avant = p.compositionMode();
    const QPen plume_avant = p.pen();
    const QBrush pinceau_avant = p.brush();
    applique_mode_plume(p, mode);
    const QBrush fond(couleur_pinceau, style);
    p.setBrush(fond);
    p.setPen(couleur_police);
    const QFontMetrics fm(p.font());
    if (angle != 0) {
        // Reference point at the top left of the text, turned counter-clockwise.
        const QTransform avant = p.transform();
        p.translate(x, y);
        // The angle is in tenths of a degree and Qt turns clockwise for positive values, hence the
        // minus sign: 900 makes the text read upwards.
        p.rotate(-angle / 10.0);
        if (style != Qt::NoBrush)
            p.fillRect(QRect(0, 0, fm.horizontalAdvance(texte), fm.height()), fond);
        p.drawText(0, fm.ascent(), texte);
        p.setTransform(avant);
    } else {
        // One line from (x, y): the rectangle the text fills, its baseline at the ascent.
        if (style != Qt::NoBrush)
            p.fillRect(QRect(x, y, fm.horizontalAdvance(texte), fm.height()), fond);
        p.drawText(x, y + fm.ascent(), texte);
    }
    p.setCompositionMode(mode_avant);
    p.setPen(plume_avant);
    p.setBrush(pinceau_avant);
}
