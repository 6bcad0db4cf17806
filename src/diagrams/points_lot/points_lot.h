#pragma once
// The points a batch zone is tested against: for each analysis, the points the diagram drew
// in the figure shown now, in pixels of its screen image. Points of a figure not drawn now
// (left from an earlier figure) are never tested.
#include "groups/lot_groupes.h"

#include <vector>

class diagramme_piper;
class diagramme_xy;
class diagramme_riverside;

// Piper: anion, then diamond, then cation point (letters 'A', 'L', 'C'), for the figures of
// the current choice (the ternary figure's points are the cation ones).
std::vector<points_analyse> points_lot(const diagramme_piper& d);
// XY: the drawn symbols only (hidden groups and missing values are not drawn), letter 'X';
// W is the screen image's width (the records are per mille).
std::vector<points_analyse> points_lot(const diagramme_xy& d, int W);
// Riverside / Wilcox: the points of the last screen drawing, letter 'R'.
std::vector<points_analyse> points_lot(const diagramme_riverside& d, int nb_analyses);
