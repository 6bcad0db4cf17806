#pragma once
// The picture of the classification: the dendrogram, the strip of sample dots and names under
// it, and the bars of the class counts, as one frame. Every position is in per-mille of the
// frame's width W (the window's design: 859 pixels wide, 568 high), so the same painting
// fills the window, a zoom or a saved picture.
#include "chem/classification.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

struct options_dendrogramme {
    int mode = 0;                     // colour mode of the diagrams (0 colours, 1 black, 2 grey)
    QColor fond = QColor(216, 216, 216);  // the window around the pictures
    bool cadre = true;                // the bevel around the three pictures
};

// Height of the frame for a width (the design's proportions).
int hauteur_dendrogramme(int W);

// The three pictures inside a frame of width W: the tree, the strip under it, the bars.
struct zones_dendrogramme {
    QRect arbre;
    QRect bande;
    QRect barres;
};
zones_dendrogramme zones_du_dendrogramme(int W);

// Colour of a class in the classification's own palette (class number modulo 10).
QColor couleur_classe(int groupe);
// Links between different classes.
QColor couleur_lien_mixte();

// Paints the whole frame on p, (0, 0) to (W, H). A result without samples leaves the three
// pictures white.
void traite_canvas(QPainter& p, int mode, int H, int W, const resultat_classification& r,
                   const options_dendrogramme& o);

// Horizontal positions of every cluster in the tree picture of width w (2N - 1 entries):
// the samples in table order, each fusion at the middle of its two parts.
std::vector<int> positions_des_amas(const resultat_classification& r, int w);
