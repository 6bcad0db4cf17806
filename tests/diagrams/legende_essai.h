#pragma once
// How much of a diagram its legend covers: the picture is drawn without the legend and with
// it; what the legend adds has a bounding box, and every pixel the diagram itself drew inside
// that box is one the legend writes over.
#include "diagrams/cadre/cadre.h"
#include "diagrams/cadre/export_image.h"

#include <QImage>

#include <functional>

struct couverture_legende {
    QRect legende;    // pixels the legend adds
    int sous = 0;     // pixels of the diagram inside that box
};

inline couverture_legende couverture_de_legende(diagramme& d, QSize taille, const std::function<void(bool)>& legende)
{
    legende(false);
    const QImage sans = image_de(d, taille, k_mode_fichier).convertToFormat(QImage::Format_RGB32);
    legende(true);
    const QImage avec = image_de(d, taille, k_mode_fichier).convertToFormat(QImage::Format_RGB32);
    couverture_legende c;
    for (int y = 0; y < taille.height(); ++y)
        for (int x = 0; x < taille.width(); ++x)
            if (sans.pixel(x, y) != avec.pixel(x, y))
                c.legende |= QRect(x, y, 1, 1);
    for (int y = c.legende.top(); y <= c.legende.bottom() && !c.legende.isEmpty(); ++y)
        for (int x = c.legende.left(); x <= c.legende.right(); ++x)
            c.sous += sans.pixel(x, y) != qRgb(255, 255, 255);
    return c;
}

#include "diagrams/cadre/metafichier.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

// Every text of a drawing with the outline its glyph box covers, from a metafile of it: the
// reference point is the baseline's left end, the box turns with the text's angle.
struct texte_place {
    QString chaine;
    QPolygonF contour;
};

inline QList<texte_place> textes_places(const QList<trace_meta>& traces)
{
    QList<texte_place> l;
    for (const trace_meta& t : traces) {
        if (t.sorte != trace_meta::texte || t.chaine.trimmed().isEmpty() || t.points.isEmpty())
            continue;
        QFont f(t.face);
        f.setPixelSize(std::max(1, t.hauteur));
        f.setBold(t.gras);
        const QFontMetricsF fm(f);
        // The ink, not the line box: leading blanks and the space under the baseline carry none.
        const QRectF r = fm.tightBoundingRect(t.chaine);
        QTransform tr;
        tr.translate(t.points.first().x(), t.points.first().y());
        tr.rotate(-t.angle / 10.0);
        l.append({t.chaine, tr.map(QPolygonF(r))});
    }
    return l;
}

inline QList<trace_meta> traces_du_dessin(diagramme& d, int W)
{
    metafichier m(QSize(W, W));
    {
        QPainter p(&m);
        d.traite_canvas(p, k_mode_fichier, W, W);
    }
    return m.traces();
}

// Whether a segment crosses (or lies in) a closed outline.
inline bool segment_touche(const QPolygonF& contour, QPointF a, QPointF b)
{
    if (contour.containsPoint(a, Qt::OddEvenFill) || contour.containsPoint(b, Qt::OddEvenFill))
        return true;
    const QLineF s(a, b);
    for (qsizetype i = 0; i + 1 < contour.size(); ++i)
        if (s.intersects(QLineF(contour[i], contour[i + 1]), nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}
