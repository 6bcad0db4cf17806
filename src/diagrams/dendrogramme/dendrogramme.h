#pragma once
// The picture of the classification: the dendrogram, the strip of sample dots and names under
// it, and the bars of the class counts, as one frame. Every position is in per-mille of the
// frame's width W (the window's design: 859 pixels wide, 568 high), so the same painting
// fills the window, a zoom or a saved picture.
#include "chem/classification.h"
#include "diagrams/cadre/cadre.h"
#include "groups/groupes.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class grille_texte;

struct options_dendrogramme {
    int mode_couleur = mode_couleurs;      // colours, black and white or grey
    QColor fond = QColor(216, 216, 216);   // the window around the pictures
    // Samples placed in the order of the tree's leaves rather than in table order, so that
    // no link crosses another (a table not sorted by class stays readable).
    bool ordre_arbre = true;
    // The samples' names in table order, under their leaves; a missing or empty one is "e" and
    // the sample's number.
    QStringList noms;
};

// The "Nom" cells of rows 1..n, trimmed (empty when the table has no such column).
QStringList noms_des_echantillons(const grille_texte& t, int n);

// Height of the frame for a width (the design's proportions).
int hauteur_dendrogramme(int W);
// Size of a saved picture at `pourcentage` % (100: 1502 pixels wide).
QSize taille_export_dendrogramme(int pourcentage);

// The three pictures inside a frame of width W: the tree, the strip under it, the bars; the
// branches take the tree's picture less its left side, where the height axis is drawn.
struct zones_dendrogramme {
    QRect arbre;
    QRect bande;
    QRect barres;
    QRect branches;
};
zones_dendrogramme zones_du_dendrogramme(int W);

// Colour of a class in the classification's own palette (class number modulo 10).
QColor couleur_classe(int groupe);
// Links between different classes.
QColor couleur_lien_mixte();

// Place (0-based, left to right) of every sample: its table order, or with `ordre_arbre` the
// order of the tree's leaves (the first part of each fusion left of the second).
std::vector<int> rangs_des_echantillons(const resultat_classification& r, bool ordre_arbre);
// Horizontal positions of every cluster in the tree picture of width w (2N - 1 entries):
// the samples at their places, each fusion at the middle of its two parts.
std::vector<int> positions_des_amas(const resultat_classification& r, int w, bool ordre_arbre = false);

// Paints the whole frame, (0, 0) to (W, H); the window's grey around the pictures on the
// screen only, a saved picture is white. A result without
// samples leaves the three pictures white.
void traite_canvas(QPainter& p, char mode, int H, int W, const resultat_classification& r,
                   const options_dendrogramme& o);

class diagramme_dendrogramme : public diagramme {
public:
    options_dendrogramme options;
    // The run drawn; null: nothing ran (white pictures).
    const resultat_classification* resultat = nullptr;

    QString nom() const override { return QStringLiteral("Dendrogramme"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
};
