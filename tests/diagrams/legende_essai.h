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
