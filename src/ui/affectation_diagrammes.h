#pragma once
// The diagrams' group assignment wired to the group window (affectation_diagrammes.cpp).
#include "groups/lot_groupes.h"

#include <QImage>
#include <QPoint>
#include <QRect>

struct fenetres_application;

// The zone painted on one diagram: its mask, and the dot the stroke reached last.
struct zone_lot {
    masque_lot masque;
    QPoint dernier;
    // One more dot (joined to the previous one unless it starts a stroke), in the mask and, in
    // the marker colour, on the screen image the user looks at.
    void peint(QImage& image, QPoint q, bool debut);
    // What a stroke from a to b changed on the screen.
    static QRect rectangle(QPoint a, QPoint b, int W);
};

// Clicks and zones of the Piper, XY and Riverside windows open the group window.
void relie_groupes_diagrammes(fenetres_application& f);
