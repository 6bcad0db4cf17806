#pragma once
// What the "Ternaire" figure of the Piper window adds to the large triangle: the names of the
// three quantities, the regions in their group colours, the user lines and the region texts.
#include "diagrams/cadre/cadre.h"
#include "diagrams/ternaire/ternaire.h"

#include <QColor>

// The ternary diagram in the window: its file and the looks the file does not keep.
struct etat_ternaire {
    fichier_ternaire fichier;
    QString chemin;  // the file read or saved last; empty: none
    QColor couleur_lignes = QColor(128, 128, 128);
    bool direction_lecture = false;  // 50 % lines half dotted, half solid
    bool encadrer = false;           // "encadrer le n°"
    bool entourer = false;           // "entourer le n°"
    bool colorer = false;            // regions painted in their group's fill colour
    // Editing panel shown: the current line and region are drawn in red.
    bool edition = false;
    int ligne_courante = -1, surface_courante = -1;
};

// Axis names (font dim(45)) and the six graduations (dim(38)) of the ternary figure.
void noms_axes_ternaire(toile& t, const etat_ternaire& e, int mode_couleur);
// Every pixel of the triangle in a light tint of the fill colour of its region's group (a
// region without a valid group is left white): the points of that group, drawn in the full
// colour over it, stay visible. With the mirror the region is the one of (1000 − x, y).
QColor teinte_de_surface(const QColor& c);
void colore_surfaces(toile& t, const etat_ternaire& e, int mode_couleur);
// The user lines: swatch colour (red for the current line while editing), width dim(épaisseur),
// solid or dashed.
void lignes_ternaires(toile& t, const etat_ternaire& e, int mode_couleur);
// The region texts, framed or circled on demand.
void textes_surfaces(toile& t, const etat_ternaire& e, int mode_couleur);

// A dashed line from a to b in pixels: an odd number of intervals of about `pas` pixels,
// drawn and skipped in turn, so it starts and ends drawn. The intervals drawn, in order.
QList<QLineF> tirets_ligne(QPointF a, QPointF b, int pas);
