#pragma once
// Where a group legend goes when the user has not put it anywhere: into the first of the
// diagram's free rectangles (per mille) that holds it at the largest text size, so that the
// default legend never writes over the figure, its names or its points.
#include <QList>
#include <QPoint>
#include <QRect>

#include <functional>

struct place_legende {
    QPoint coin;     // top-left of the first row (per mille), the symbols' column
    int taille = 0;  // text size per mille
};

// `largeur(taille)` is the per-mille width of the widest row at that size, symbol included;
// rows are `taille` high. Sizes go down from `taille_voulue` to `taille_mini` (not below it):
// the rectangle that holds the largest size wins, the first one on a tie; when none holds
// even the smallest size, the first rectangle gets it.
place_legende choisit_place_legende(const QList<QRect>& libres, int nb_lignes, int taille_voulue, int taille_mini,
                                    const std::function<int(int)>& largeur);
