/*
 * Records what a QPainter draws as a flat list of strokes, then writes that list as EMF or WMF.
 * The paint engine keeps the painter's current state, applies the transform itself and appends
 * strokes in device pixels to the metafichier that owns it. Painting therefore comes first, and
 * octets_emf or octets_wmf afterwards; both only read the list, so one recording can serve both
 * formats. EMF goes through ecrit_emf and a file path, while WMF records are assembled here word
 * by word.
 */
#include "diagrams/cadre/metafichier.h"

#include "base/fichier_texte.h"
#include "diagrams/cadre/emf_libemf.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QTransform>

#include <cmath>
#include <numbers>

class moteur_metafichier : public QPaintEngine {
public:
    // Claiming all features makes QPainter hand over shapes and transforms as they are instead of
    // emulating them, so the engine has to apply the transform itself.
    explicit moteur_metafichier(metafichier& m) : QPaintEngine(QPaintEngine::AllFeatures), m_m(m) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Draw calls bring geometry only, so the state is copied here for them. Just the flagged parts
    // are taken; the others keep their last value.
    void updateState(const QPaintEngineState& s) override
    {
        const QPaintEngine::DirtyFlags d = s.state();
        if (d & DirtyPen)
            m_plume = s.pen();
        if (d & DirtyBrush)
            m_pinceau = s.brush();
        if (d & DirtyFont)
            m_police = s.font();
        if (d & DirtyTransform)
            m_transformation = s.transform();
    }

    void drawLines(const QLineF* lignes, int n) override
    {
        for (int i = 0; i < n; ++i) {
            QPolygonF p;
            p << lignes[i].p1() << lignes[i].p2();
            ajoute(trace_meta::ligne_brisee, p, false);
        }
    }
    void drawLines(const QLine* lignes, int n) override
    {
        for (int i = 0; i < n; ++i) {
            QPolygonF p;
            p << QPointF(lignes[i].p1()) << QPointF(lignes[i].p2());
            ajoute(trace_meta::ligne_brisee, p, false);
        }
    }
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override
    {
        QPolygonF p;
        for (int i = 0; i < n; ++i)
            p << points[i];
        // Every mode but the polyline ends up as a closed, fillable polygon; the fill rule itself
        // is not recorded.
        ajoute(mode == PolylineMode ? trace_meta::ligne_brisee : trace_meta::polygone, p, mode != PolylineMode);
    }
    void drawPolygon(const QPoint* points, int n, PolygonDrawMode mode) override
    {
        QPolygonF p;
        for (int i = 0; i < n; ++i)
            p << QPointF(points[i]);
        ajoute(mode == PolylineMode ? trace_meta::ligne_brisee : trace_meta::polygone, p, mode != PolylineMode);
    }
    void drawRects(const QRectF* rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            ajoute(trace_meta::polygone, QPolygonF(rects[i]), true);
    }
    void drawRects(const QRect* rects, int n) override
    {
        // Going through QRectF puts the right edge at left + width, where QRect::right() would be
        // one pixel less.
        for (int i = 0; i < n; ++i)
            ajoute(trace_meta::polygone, QPolygonF(QRectF(rects[i])), true);
    }
    void drawEllipse(const QRectF& r) override
    {
        trace_meta t = style_courant(true);
        t.sorte = trace_meta::ellipse;
        // Only the mapped bounding box is kept, so the ellipse's axes stay parallel to the
        // picture's.
        t.cadre = m_transformation.mapRect(r).toRect();
        m_m.m_traces.append(t);
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPath(const QPainterPath& chemin) override
    {
        const bool plein = m_pinceau.style() != Qt::NoBrush;
        // toSubpathPolygons flattens curves into segments; each subpath becomes a stroke of its
        // own, filled only if there is a brush.
        for (const QPolygonF& p : chemin.toSubpathPolygons())
            ajoute(plein ? trace_meta::polygone : trace_meta::ligne_brisee, p, plein);
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        trace_meta t;
        t.sorte = trace_meta::texte;
        t.chaine = ti.text();
        if (t.chaine.isEmpty())
            return;
        const QFont f = ti.font();
        // The length of the transform's first row is its horizontal scale, whatever the rotation.
        const double echelle = std::hypot(m_transformation.m11(), m_transformation.m12());
        // pixelSize() is -1 for a font set in points, which is then converted at the 96 dpi that
        // metric() reports: 9 points make 12 pixels.
        const int taille = f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(std::lround(f.pointSizeF() * 96 / 72));
        t.hauteur = std::max(1, static_cast<int>(std::lround(taille * echelle)));
        t.face = f.family();
        t.gras = f.bold();
        // Qt's y axis points down, so its positive rotations run clockwise, while GDI counts
        // tenths of a degree counter-clockwise; hence the minus sign. A painter turned by -90 has
        // m11 = 0 and m12 = -1, which gives 900.
        t.angle = static_cast<int>(std::lround(-std::atan2(m_transformation.m12(), m_transformation.m11()) * 1800
                                               / std::numbers::pi));
        t.plume = m_plume.color();
        // Qt gives the baseline origin of the text, which is why both writers choose baseline
        // alignment.
        t.points << m_transformation.map(p).toPoint();
        m_m.m_traces.append(t);
    }

private:
    // Pen and brush as plain values for one stroke. `remplir` false keeps an open line unfilled
    // even when a brush is set.
    trace_meta style_courant(bool remplir) const
    {
        trace_meta t;
        t.plume = m_plume.color();
        // A width of 0, Qt's cosmetic pen, becomes 1. The width is not scaled by the transform.
        t.largeur = std::max(1, static_cast<int>(std::lround(m_plume.widthF())));
        // The numbers are GDI pen styles, passed unchanged to CreatePen and to the WMF pen record.
        // Styles without a case of their own, such as dash-dot, come out solid.
        switch (m_plume.style()) {
        case Qt::NoPen: t.style = 5; break;
        case Qt::DotLine: t.style = 2; break;
        case Qt::DashLine: t.style = 1; break;
        default: t.style = 0; break;
        }
        t.plein = remplir && m_pinceau.style() != Qt::NoBrush;
        t.pinceau = m_pinceau.color();
        return t;
    }
    // Common way out for lines, polygons, rectangles and paths: the points are transformed first
    // and rounded to whole pixels last, so rounding errors are not scaled up.
    void ajoute(trace_meta::sorte_trace sorte, const QPolygonF& p, bool remplir)
    {
        if (p.size() < 2)
            return;
        trace_meta t = style_courant(remplir);
        // A line without a pen shows nothing and is dropped; a polygon without one is kept, since
        // its fill may still show.
        if (sorte == trace_meta::ligne_brisee && t.style == 5)
            return;
        t.sorte = sorte;
        t.points = m_transformation.map(p).toPolygon();
        m_m.m_traces.append(t);
    }

    metafichier& m_m;
    QPen m_plume;
    QBrush m_pinceau;
    QFont m_police;
    QTransform m_transformation;
};

// The engine keeps a reference to this object and appends to its list, so it must not outlive it.
metafichier::metafichier(QSize taille) : m_taille(taille), m_moteur(std::make_unique<moteur_metafichier>(*this)) {}
metafichier::~metafichier() = default;

QPaintEngine* metafichier::paintEngine() const { return m_moteur.get(); }

int metafichier::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth: return m_taille.width();
    case PdmHeight: return m_taille.height();
    // 25.4 mm per inch over 96 pixels, in whole numbers: 1502 pixels give 397 mm.
    case PdmWidthMM: return m_taille.width() * 254 / 960;
    case PdmHeightMM: return m_taille.height() * 254 / 960;
    case PdmNumColors: return 1 << 24;
    case PdmDepth: return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

namespace {
// Red goes in the low byte: red 255, green 128, blue 0 give 0x000080FF. The alpha value is
// dropped.
std::uint32_t couleur_gdi(const QColor& c)
{
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8
        | static_cast<std::uint32_t>(c.blue()) << 16;
}

sorte_emf sorte_gdi(trace_meta::sorte_trace s)
{
    switch (s) {
    case trace_meta::polygone: return sorte_emf::polygone;
    case trace_meta::ellipse: return sorte_emf::ellipse;
    case trace_meta::texte: return sorte_emf::texte;
    case trace_meta::ligne_brisee: break;
    }
    return sorte_emf::ligne_brisee;
}
}  // namespace

std::optional<QByteArray> metafichier::octets_emf(const QString& description) const
{
    std::vector<emf_trace> l;
    l.reserve(static_cast<size_t>(m_traces.size()));
    for (const trace_meta& t : m_traces) {
        emf_trace e;
        e.sorte = sorte_gdi(t.sorte);
        for (const QPoint& q : t.points) {
            e.xy.push_back(q.x());
            e.xy.push_back(q.y());
        }
        e.gauche = t.cadre.left();
        e.haut = t.cadre.top();
        // GDI takes the box by its edges: left 10 and width 20 give 30, where QRect::right() would
        // say 29.
        e.droite = t.cadre.left() + t.cadre.width();
        e.bas = t.cadre.top() + t.cadre.height();
        e.texte = t.chaine.toStdU16String();
        e.face = t.face.toStdU16String();
        e.hauteur = t.hauteur;
        e.gras = t.gras;
        e.angle = t.angle;
        e.plume = couleur_gdi(t.plume);
        e.largeur = t.largeur;
        e.style = t.style;
        e.pinceau = couleur_gdi(t.pinceau);
        e.plein = t.plein;
        l.push_back(std::move(e));
    }
    // libEMF writes to a stream opened from a path, so the bytes are obtained through a file. The
    // lambda's result tells whether that file is complete.
    return octets_ecrits_par([&](const QString& chemin) {
        return ecrit_emf(QFile::encodeName(chemin).toStdString(), m_taille.width(), m_taille.height(),
                         description.toStdU16String(), l);
    });
}

namespace {
// A Windows metafile: 16-bit little-endian words, records of (size in words, function, parameters).
class ecrivain_wmf {
public:
    QByteArray octets;
    int plus_long = 0;

    // Low byte first. Values are clamped, not wrapped: 70000 becomes 65535, and -1 gives the same
    // bits as 65535.
    void mot(int v)
    {
        // Signed coordinates and unsigned counts share the 16 bits of a word.
        const auto u = static_cast<quint16>(std::clamp(v, -32768, 65535));
        octets.append(static_cast<char>(u & 0xFF));
        octets.append(static_cast<char>(u >> 8));
    }
    void double_mot(std::uint32_t v)
    {
        // Low word first, and each half fits in 16 bits, so the clamp in mot never alters it.
        mot(static_cast<int>(v & 0xFFFF));
        mot(static_cast<int>(v >> 16));
    }
    // A record: its parameters as words.
    void enregistrement(int fonction, const QList<int>& mots, const QByteArray& suite = {})
    {
        // The size counts itself (two words) and the function (one): a record with one parameter
        // takes 4 words. An odd `suite` counts as rounded up, which the padding byte below makes
        // true.
        const int taille = 3 + static_cast<int>(mots.size()) + static_cast<int>((suite.size() + 1) / 2);
        // The file header must state the longest record, so the maximum is tracked as records are
        // written.
        plus_long = std::max(plus_long, taille);
        double_mot(static_cast<std::uint32_t>(taille));
        mot(fonction);
        for (int m : mots)
            mot(m);
        octets.append(suite);
        if (suite.size() % 2)
            octets.append('\0');
    }
};

// Texts of a standard metafile are 8-bit: Windows-1252, a character it lacks becomes "?".
QByteArray texte_1252(const QString& t)
{
    if (tient_en_windows1252(t))
        return encode_8bits(t);
    QString propre;
    // Characters are tested one at a time, so only those that do not fit are replaced and the rest
    // of the label survives.
    for (QChar c : t)
        propre += tient_en_windows1252(QString(c)) ? c : QLatin1Char('?');
    return encode_8bits(propre);
}

QList<int> couleur_mots(const QColor& c)
{
    const std::uint32_t v = couleur_gdi(c);
    return {static_cast<int>(v & 0xFFFF), static_cast<int>(v >> 16)};
}

QList<int> points_mots(const QPolygon& p)
{
    // The count comes first, then x before y for each point, unlike the records below that take y
    // before x.
    QList<int> l{static_cast<int>(p.size())};
    for (const QPoint& q : p)
        l << q.x() << q.y();
    return l;
}
}  // namespace

QByteArray metafichier::octets_wmf() const
{
    // The records are built first because the header, written last but placed in front, needs
    // their total size and the longest of them.
    ecrivain_wmf w;
    // Objects 0 pen, 1 brush, 2 font: each made, selected, drawn with and deleted, so the slot
    // it took is the lowest free one again for the next.
    constexpr int k_objets = 3;
    w.enregistrement(0x020B, {0, 0});                                   // SETWINDOWORG (y, x)
    w.enregistrement(0x020C, {m_taille.height(), m_taille.width()});   // SETWINDOWEXT (y, x)
    w.enregistrement(0x0102, {1});                                      // SETBKMODE transparent
    w.enregistrement(0x012E, {24});                                     // SETTEXTALIGN baseline
    for (const trace_meta& t : m_traces) {
        if (t.sorte == trace_meta::texte) {
            // The name field is 32 bytes wide: 31 at most for the name, the rest filled with nulls
            // so that one always ends it.
            QByteArray face = texte_1252(t.face).left(31);
            face.resize(32, '\0');
            QList<int> lf{-t.hauteur, 0, t.angle, t.angle, t.gras ? 700 : 400};
            // italic, underline, strike-out, charset; precisions, quality, pitch and family.
            lf << 0 << 0 << (0x03 /*OUT_TT_PRECIS*/ | 0x00 << 8) << (0x02 /*PROOF_QUALITY*/);
            w.enregistrement(0x02FB, lf, face);  // CREATEFONTINDIRECT
            w.enregistrement(0x012D, {0});       // SELECTOBJECT
            w.enregistrement(0x0209, couleur_mots(t.plume));  // SETTEXTCOLOR
            const QByteArray chaine = texte_1252(t.chaine);
            const QPoint q = t.points.value(0);
            QByteArray pair = chaine;
            if (pair.size() % 2)
                pair.append('\0');
            // The count is that of the real characters, so the padding null is stored but not
            // drawn. The position falls back to (0, 0) if the stroke has no point.
            w.enregistrement(0x0A32, {q.y(), q.x(), static_cast<int>(chaine.size()), 0}, pair);  // EXTTEXTOUT
            w.enregistrement(0x01F0, {0});  // DELETEOBJECT
            continue;
        }
        // The width is stored as a point whose y is unused, hence the 0 after it.
        QList<int> plume{t.style, t.largeur, 0};
        plume += couleur_mots(t.plume);
        w.enregistrement(0x02FA, plume);  // CREATEPENINDIRECT
        // Brush style 0 is solid and 1 is empty; the last word is the hatch, which neither uses.
        QList<int> pinceau{t.plein ? 0 : 1};
        pinceau += couleur_mots(t.pinceau);
        pinceau << 0;
        w.enregistrement(0x02FC, pinceau);  // CREATEBRUSHINDIRECT
        // All slots are free at this point, so the pen made first took 0 and the brush 1; swapping
        // the two creations would swap these indices.
        w.enregistrement(0x012D, {0});
        w.enregistrement(0x012D, {1});
        switch (t.sorte) {
        case trace_meta::ligne_brisee: w.enregistrement(0x0325, points_mots(t.points)); break;  // POLYLINE
        case trace_meta::polygone: w.enregistrement(0x0324, points_mots(t.points)); break;      // POLYGON
        case trace_meta::ellipse:
            w.enregistrement(0x0418, {t.cadre.top() + t.cadre.height(), t.cadre.left() + t.cadre.width(),
                                      t.cadre.top(), t.cadre.left()});  // ELLIPSE (bottom, right, top, left)
            break;
        // Texts were dealt with above; the case is there so that the switch covers the whole enum.
        case trace_meta::texte: break;
        }
        w.enregistrement(0x01F0, {0});
        w.enregistrement(0x01F0, {1});
    }
    // The closing record is 3 words long and counts in the total size like the others.
    w.enregistrement(0x0000, {});  // EOF

    ecrivain_wmf tete;
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    tete.double_mot(0x9AC6CDD7u);
    tete.mot(0);
    tete.mot(0);
    tete.mot(0);
    tete.mot(m_taille.width());
    tete.mot(m_taille.height());
    // 96 units per inch gives one unit per pixel: 1502 units make about 15.6 inches.
    tete.mot(96);
    tete.double_mot(0);
    quint16 controle = 0;
    // The checksum is the XOR of the ten words written so far, so it has to be computed before
    // anything else is added to `tete`.
    for (int i = 0; i < 10; ++i)
        controle ^= static_cast<quint16>(static_cast<quint8>(tete.octets[2 * i]) | static_cast<quint8>(tete.octets[2 * i + 1]) << 8);
    tete.mot(controle);
    // Header: disk file, 9 words, version 3.0, size in words, objects, longest record, 0.
    tete.mot(1);
    tete.mot(9);
    tete.mot(0x0300);
    // The size is in words and covers this 9-word header and the records, not the placeable header
    // before it.
    tete.double_mot(static_cast<std::uint32_t>(9 + w.octets.size() / 2));
    tete.mot(k_objets);
    tete.double_mot(static_cast<std::uint32_t>(w.plus_long));
    tete.mot(0);
    return tete.octets + w.octets;
}

