/*
 * Collects, for three kinds of diagram, the pixel positions of the points drawn for each analysis.
 * The returned vectors are indexed by analysis number and keep an empty slot 0, so they are never
 * empty. Piper and XY points come from records stored by index, Riverside points from the list its
 * last screen drawing left.
 */
#include "diagrams/points_lot/points_lot.h"

#include "diagrams/piper/geometrie_piper.h"
#include "diagrams/piper/piper.h"
#include "diagrams/riverside/riverside.h"
#include "diagrams/xy/xy.h"

#include <algorithm>

std::vector<points_analyse> points_lot(const diagramme_piper& d)
{
    // The figures a click picks from (the ternary figure records its points as the cation one).
    bool dessinee[3] = {false, false, false};
    for (const figure_geometrie& f : figures_de(d.options.figure))
        dessinee[indice_figure(f.lettre)] = true;
    qsizetype n = 0;
    for (int f = 0; f < 3; ++f)
        if (dessinee[f])
            n = std::max(n, d.reperes[static_cast<size_t>(f)].size());
    // n already counts slot 0 and is the largest size among the drawn figures, so the indices of a
    // shorter one fit too.
    std::vector<points_analyse> r(static_cast<size_t>(std::max<qsizetype>(n, 1)));
    // The order a click picks them in: anion, diamond, cation.
    for (const char lettre : {'A', 'B', 'C'}) {
        const int f = indice_figure(lettre);
        if (!dessinee[f])
            continue;
        const QVector<repere>& p = d.reperes[static_cast<size_t>(f)];
        for (qsizetype i = 1; i < p.size(); ++i)
            r[static_cast<size_t>(i)].ajoute(QPoint(p[i].x, p[i].y), lettre == 'B' ? 'L' : lettre);
    }
    return r;
}

std::vector<points_analyse> points_lot(const diagramme_xy& d, int W)
{
    std::vector<points_analyse> r(static_cast<size_t>(std::max<qsizetype>(d.reperes.size(), 1)));
    // The two arrays are bounded separately because their lengths can differ.
    for (qsizetype i = 1; i < d.reperes.size() && i < d.points_traces.size(); ++i)
        if (d.points_traces[i])
            r[static_cast<size_t>(i)].ajoute(QPoint(dim(d.reperes[i].x, W), dim(d.reperes[i].y, W)), 'X');
    return r;
}

std::vector<points_analyse> points_lot(const diagramme_riverside& d, int nb_analyses)
{
    std::vector<points_analyse> r(static_cast<size_t>(std::max(nb_analyses, 0)) + 1);
    // Points whose analysis number exceeds the count given are dropped, which keeps the index
    // inside r.
    for (const point_irrigation& p : d.points)
        if (p.ligne >= 1 && p.ligne <= nb_analyses)
            r[static_cast<size_t>(p.ligne)].ajoute(QPoint(p.x, p.y), 'R');
    return r;
}
