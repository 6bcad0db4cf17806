/*
 * Paints a vertical gradient by turning each of 256 indices into a span of rows and a mixed
 * colour, and fills the spans that hold at least one row.
 */
#include "ui/degrade.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {
int melange(int haut, int bas, int i)
{
    return static_cast<int>(std::nearbyint(haut + i * (bas - haut) / 255.0));
}
} // namespace

QColor TDegradeClass::couleur_bande(QColor haut, QColor bas, int i)
{
    return QColor(melange(haut.red(), bas.red(), i), melange(haut.green(), bas.green(), i),
                  melange(haut.blue(), bas.blue(), i));
}

int TDegradeClass::debut_bande(int hauteur, int i)
{
    // Band i ends where band i + 1 starts, so rounding leaves neither gap nor overlap.
    return static_cast<int>(std::nearbyint(i * hauteur / 256.0));
}

void TDegradeClass::peint(QPainter& p, const QRect& zone) const
{
    for (int i = 0; i < 256; ++i) {
        const int y0 = debut_bande(zone.height(), i);
        const int y1 = debut_bande(zone.height(), i + 1);
        // Below 256 rows some bands are empty: at height 100 band 0 spans 0 to 0.
        if (y1 > y0)
            p.fillRect(QRect(zone.left(), zone.top() + y0, zone.width(), y1 - y0),
                       couleur_bande(m_haut, m_bas, i));
    }
}

void TDegradeClass::peint(QWidget* fenetre) const
{
    QPainter p(fenetre);
    peint(p, fenetre->rect());
}
