#pragma once
// The symbol a sample is drawn with on the point diagrams: its group's shape (circle or
// regular polygon, upright or turned), fill, outline and cross, and the circle whose radius
// or area follows the TDS. The group table and its options grid say what to draw; this is the
// painting of it, so the groups themselves need no painter.
#include "diagrams/cadre/cadre.h"
#include "groups/groupes.h"

#include <QColor>
#include <QPoint>
#include <QString>

class QPainter;

// A regular polygon of `n` sides (kept to 1..51) around (cx, cy), a flat side at the bottom;
// `inclinaison` turns it, in radians.
void polygone_regulier(QPainter& p, int n, int cx, double inclinaison, int rayon, int cy);

// Settings of the window that draws the symbol.
struct options_symbole {
    int mode = mode_couleurs;
    int taille_dessin = 1000;  // the drawing size, per-mille values scale on it
    bool cercles = false;      // "Cercles : D,A="
    bool aire_proportionnelle = false;
    double facteur_tds = 10;
    int epaisseur_cercle = 1;
    bool couleur_groupe = false;
    QColor couleur_cercle = QColor(41, 241, 101);
    QColor fond = Qt::white;
};

// Draws the symbol of a sample of group text `groupe` (and TDS, for the proportional circle)
// at `point`, with the options of its row in `options`. Returns false when nothing is drawn.
bool dessiner_symbole(QPainter& p, QPoint point, const QString& groupe, double tds,
                      const grille_texte& options, const options_symbole& o);
// The same with the group's options and colours already looked up (a drawing of thousands of
// points looks them up once per group).
void dessiner_symbole(QPainter& p, QPoint point, const TGroupe& g, const QColor& stylo,
                      const QColor& pinceau, double tds, const options_symbole& o);
