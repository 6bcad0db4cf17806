#include "diagrams/cadre/symboles.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Per mille of the drawing size in plain int arithmetic, as the symbols have always scaled
// (the frame's dim() works in 64 bits and clamps; a symbol keeps its own rounding).
int dim_symbole(int v, int taille_dessin) { return v * taille_dessin / 1000; }
}  // namespace

void polygone_regulier(QPainter& p, int n, int cx, double inclinaison, int rayon, int cy)
{
    n = std::clamp(n, 1, 51);
    QPolygon sommets(n);
    for (int k = 0; k < n; ++k) {
        const double theta = k * 2 * std::numbers::pi / n + inclinaison + std::numbers::pi / 2 + std::numbers::pi / n;
        sommets[k] = QPoint(static_cast<int>(std::nearbyint(cx + rayon * std::cos(theta))),
                            static_cast<int>(std::nearbyint(cy + rayon * std::sin(theta))));
    }
    p.drawPolygon(sommets);
}

bool dessiner_symbole(QPainter& p, QPoint point, const QString& groupe, double tds,
                      const grille_texte& options, const options_symbole& o)
{
    const int r = ligne_du_groupe(options, groupe);
    if (r < 1)
        return false;
    const TGroupe g = options_du_groupe(options, r);
    if (!g.affiche)
        return false;
    QColor stylo, pinceau;
    couleurs_du_groupe(o.mode, groupe, stylo, pinceau);
    dessiner_symbole(p, point, g, stylo, pinceau, tds, o);
    return true;
}

void dessiner_symbole(QPainter& p, QPoint point, const TGroupe& g, const QColor& stylo,
                      const QColor& pinceau, double tds, const options_symbole& o)
{
    const int taille = dim_symbole(g.taille, o.taille_dessin);
    const int largeur = dim_symbole(g.epaisseur, o.taille_dessin);

    // No save and restore around each of thousands of symbols: the state it changes (mix
    // mode, brush) is set back below, and every caller sets its own pen before drawing.
    if (p.testRenderHint(QPainter::Antialiasing))
        p.setRenderHint(QPainter::Antialiasing, false);
    applique_mode_plume(p, g.plein ? mode_plume::copie : mode_plume::masque);
    p.setBrush(pinceau);
    p.setPen(QPen(stylo, largeur, Qt::SolidLine));
    const int x = point.x(), y = point.y();
    if (g.polygone < 3 || g.polygone > 49)
        p.drawEllipse(QPoint(x, y), taille, taille);
    else
        polygone_regulier(p, g.polygone, x, g.penche ? std::numbers::pi / g.polygone : 0.0, taille, y);

    int rayon = taille;
    bool croix = g.croix;
    if (o.cercles) {
        const int ancien = taille;
        const double f = o.facteur_tds;
        const qint64 base = o.aire_proportionnelle
            ? static_cast<qint64>(std::nearbyint(std::sqrt(std::max(0.0, tds * f * f * 100)))) / 100
            : static_cast<qint64>(std::nearbyint(tds * f * 100)) / 100 / 100;
        rayon = dim_symbole(static_cast<int>(std::clamp<qint64>(base, -1000000, 1000000)), o.taille_dessin);
        applique_mode_plume(p, mode_plume::masque);
        p.setBrush(Qt::NoBrush);
        const QColor c = !o.couleur_groupe ? o.couleur_cercle : (ancien < rayon ? pinceau : stylo);
        p.setPen(QPen(c, o.epaisseur_cercle, Qt::SolidLine));
        p.drawEllipse(QPoint(x, y), rayon, rayon);
        croix = true;
    }
    if (croix) {
        p.drawLine(x, y + rayon, x, y - rayon);
        p.drawLine(x + rayon, y, x - rayon, y);
    }
    applique_mode_plume(p, mode_plume::copie);
    p.setBrush(o.fond);
}
