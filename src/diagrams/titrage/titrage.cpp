/*
 * Draws a titration curve with its frame, and converts between volume or pH and per-mille
 * positions both ways. Drawing runs in a fixed order: the model is checked, its axes are derived,
 * the frame and colour-change bars are painted unless the figure goes over an existing one, then
 * the curve is computed and walked once. One pass over the points draws the curve, second
 * derivative, Gran values and species, each under its own flag. The computed curve stays in a
 * member after the call.
 */
#include "diagrams/titrage/titrage.h"

#include "base/nombre.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Per-mille units for both directions, with y growing downwards: the plot spans 100 to 900 each
// way, so its top edge is k_origine_y - k_cote = 100.
constexpr double k_origine_x = 100, k_origine_y = 900, k_cote = 800;

// The species' percent axis: its line, and its colour apart from the pH axis's black.
constexpr double k_x_pourcentage = 45;
const QColor k_especes(96, 96, 96);

const QColor k_navy(0, 0, 128), k_silver(192, 192, 192), k_aqua(0, 255, 255), k_green(0, 128, 0),
    k_maroon(128, 0, 0), k_red(255, 0, 0);

// A tick computed as 3 * 0.1 is 0.30000000000000004 in binary; scaled by 1e9, rounded and scaled
// back, it is labelled 0.3.
QString texte_graduation(double x)
{
    // Ticks fall on multiples of the step: what rounding leaves beyond 12 digits is noise.
    return nombre_en_texte_local(static_cast<long double>(std::round(x * 1e9) / 1e9));
}

// A dot of `diametre` pixels centred on the point.
void point_plein(QPainter& p, QPointF q, double diametre, const QColor& c)
{
    // The radius never drops below half a pixel, so a dot stays visible on a very small drawing.
    const double r = std::max(0.5, diametre / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(q, r, r);
}

void cercle(QPainter& p, QPointF q, double diametre, const QColor& c)
{
    const double r = std::max(0.5, diametre / 2);
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(q, r, r);
}
} // namespace

// With a window of 0 to 20 mL, 5 mL gives 100 + 5 / 20 * 800 = 300. The window must not have zero
// width, since it is the divisor.
double x_volume(const axes_titrage& a, double v) { return k_origine_x + (v - a.v_mini) / (a.v_maxi - a.v_mini) * k_cote; }
// Subtracted from the origin because y grows downwards: in a window of 0 to 14, pH 7 lands at 900
// - 400 = 500.
double y_ph(const axes_titrage& a, double ph) { return k_origine_y - (ph - a.ph_mini) / (a.ph_maxi - a.ph_mini) * k_cote; }
double y_pourcentage(double fraction) { return k_origine_y - fraction * k_cote; }
// Exact inverse of x_volume, so both must change together. Nothing is clamped: a position left of
// the plot gives a volume below v_mini.
double volume_en_x(const axes_titrage& a, double x) { return a.v_mini + (x - k_origine_x) / k_cote * (a.v_maxi - a.v_mini); }
double ph_en_y(const axes_titrage& a, double y) { return a.ph_mini + (k_origine_y - y) / k_cote * (a.ph_maxi - a.ph_mini); }

void diagramme_titrage::traite_canvas(QPainter& p, char mode, int H, int W)
{
    toile t(p, mode, H, W);
    t.debut(!par_dessus, QString());
    p.setRenderHint(QPainter::Antialiasing, mode != k_mode_ecran);
    const options_titrage& o = options;
    const modele_titrage& m = o.modele;
    // A non-empty message stops the drawing before the axes are derived. The member courbe then
    // still holds the result of the previous successful drawing.
    if (!verifie_modele_titrage(m).isEmpty())
        return;
    const axes_titrage a = axes_effectifs(m);
    // Heights are scaled by W too, not by H, which keeps the plot square whatever the surface's
    // proportions.
    auto px = [&](double pm) { return pm * W / 1000.0; };
    auto point = [&](double v, double ph) { return QPointF(px(x_volume(a, v)), px(y_ph(a, ph))); };

    if (o.titre && !par_dessus)
        t.titre(o.texte_titre, static_cast<int>(k_origine_y - k_cote) - 20 - o.taille_titre, o.taille_titre, o.gras);

    if (!par_dessus) {
        t.police(t.dim(22));
        t.couleur_texte(Qt::black);
        const QFontMetrics fm = p.fontMetrics();
        // The 1e-9 keeps the last tick when the division falls just short: 0.3 / 0.1 gives
        // 2.9999999999999996, which would floor to 2 instead of 3.
        const int pas_v = static_cast<int>(std::floor((a.v_maxi - a.v_mini) / a.v_pas + 1e-9));
        for (int i = 0; i <= pas_v; ++i) {
            // Computed from the index rather than by repeated addition, so rounding errors do not
            // build up along the axis.
            const double v = a.v_mini + i * a.v_pas;
            const double x = px(x_volume(a, v));
            p.setPen(QPen(k_silver, 1));
            p.drawLine(QPointF(x, px(k_origine_y)), QPointF(x, px(k_origine_y - k_cote)));
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPointF(x, px(k_origine_y)), QPointF(x, px(k_origine_y + 10)));
            const QString texte = texte_graduation(v);
            t.texte_pixels(static_cast<int>(x) - fm.horizontalAdvance(texte) / 2, static_cast<int>(px(k_origine_y + 14)),
                           texte, 0, false);
        }
        const int pas_ph = static_cast<int>(std::floor((a.ph_maxi - a.ph_mini) / a.ph_pas + 1e-9));
        for (int i = 0; i <= pas_ph; ++i) {
            const double ph = a.ph_mini + i * a.ph_pas;
            const double y = px(y_ph(a, ph));
            p.setPen(QPen(k_silver, 1));
            p.drawLine(QPointF(px(k_origine_x), y), QPointF(px(k_origine_x + k_cote), y));
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPointF(px(k_origine_x - 10), y), QPointF(px(k_origine_x), y));
            const QString texte = texte_graduation(ph);
            t.texte_pixels(static_cast<int>(px(k_origine_x - 14)) - fm.horizontalAdvance(texte),
                           static_cast<int>(y) - fm.height() / 2, texte, 0, false);
        }
        // Painted after the grid so that the axes cover the silver lines lying on the left and
        // bottom edges.
        p.setPen(QPen(k_aqua, std::max(1, t.dim(2))));
        p.drawLine(QPointF(px(k_origine_x), px(k_origine_y)), QPointF(px(k_origine_x + k_cote), px(k_origine_y)));
        p.drawLine(QPointF(px(k_origine_x), px(k_origine_y)), QPointF(px(k_origine_x), px(k_origine_y - k_cote)));
        const QString axe_v = QStringLiteral("v (mL)");
        t.texte_pixels(static_cast<int>(px(k_origine_x + k_cote / 2)) - fm.horizontalAdvance(axe_v) / 2,
                       static_cast<int>(px(k_origine_y + 14)) + fm.height(), axe_v, 0, false);
        t.texte_pixels(static_cast<int>(px(k_origine_x - 60)), static_cast<int>(px(k_origine_y - k_cote - 40)),
                       QStringLiteral("pH"), 0, false);

        // The species' own axis, left of the pH labels: fractions are no pH.
        if (o.especes != style_especes::aucune) {
            const QColor c = k_especes;
            p.setPen(QPen(c, 1));
            const double xa = px(k_x_pourcentage);
            p.drawLine(QPointF(xa, px(k_origine_y)), QPointF(xa, px(k_origine_y - k_cote)));
            t.police(t.dim(18));
            t.couleur_texte(c);
            // Metrics are read again because the font has just changed; fm still describes the
            // larger one.
            const QFontMetrics fp = p.fontMetrics();
            for (int k = 0; k <= 5; ++k) {
                const double y = px(y_pourcentage(k / 5.0));
                p.drawLine(QPointF(xa, y), QPointF(xa + px(5), y));
                const QString texte = QString::number(20 * k);
                t.texte_pixels(static_cast<int>(xa - px(4)) - fp.horizontalAdvance(texte), static_cast<int>(y) - fp.height() / 2,
                               texte, 0, false);
            }
            t.texte_pixels(static_cast<int>(px(k_x_pourcentage - 30)), static_cast<int>(px(k_origine_y - k_cote - 40)),
                           QStringLiteral("%"), 0, false);
            t.police(t.dim(22));
            t.couleur_texte(Qt::black);
        }

        // The pKa lines, then the two colour-change zones beside the volume window.
        p.setPen(QPen(k_green, 2));
        for (size_t i = 0; i < 3; ++i)
            if (m.pka_coche[i] && m.pka[i] <= 15 && m.pka[i] >= a.ph_mini && m.pka[i] <= a.ph_maxi)
                p.drawLine(point(a.v_mini, m.pka[i]), point(a.v_maxi, m.pka[i]));
        const struct {
            double ph;
            QColor haut, bas;
        } zones[2] = {{o.ph_virage1, QColor(200, 220, 220), QColor(255, 185, 255)},
                      {o.ph_virage2, QColor(255, 185, 255), QColor(240, 240, 240)}};
        for (int k = 1; k <= 2; ++k) {
            const auto& z = zones[k - 1];
            // Bars are 2 mL wide and sit side by side from the right edge: v_maxi to v_maxi + 2,
            // then to v_maxi + 4. Their width on paper therefore depends on the volume window.
            const double v1 = a.v_maxi + 2 * k - 2, v2 = a.v_maxi + 2 * k;
            // Within the pH window: a zoomed axis would carry the bars over the title and labels.
            const double haut = std::min(14.0, a.ph_maxi), bas = std::max(0.0, a.ph_mini);
            // In a window of pH 6 to 10, a change at 4.5 is moved to 6, so the upper colour fills
            // the whole bar. The inner min keeps the lower bound from exceeding the upper one,
            // which std::clamp requires, when the window starts above 14.
            const double virage = std::clamp(z.ph, std::min(bas, haut), haut);
            p.fillRect(QRectF(point(v1, haut), point(v2, virage)).normalized(), z.haut);
            p.fillRect(QRectF(point(v1, virage), point(v2, bas)).normalized(), z.bas);
        }
    }

    courbe = calcule_courbe_titrage(m);
    // A species beyond the second needs one more ticked pKa: the third is drawn from two, the
    // fourth from three.
    const bool deux = std::count(m.pka_coche.begin(), m.pka_coche.end(), true) >= 2;
    const bool trois = std::count(m.pka_coche.begin(), m.pka_coche.end(), true) >= 3;
    const double e = o.epaisseur_courbe;
    QPointF precedent;
    bool a_precedent = false;
    // The clip is set only now because the bars and labels lie outside the plot. It is also what
    // cuts off derivative, Gran and species marks, which are not tested against the window.
    p.save();
    p.setClipRect(QRectF(QPointF(px(k_origine_x), px(k_origine_y - k_cote)), QPointF(px(k_origine_x + k_cote), px(k_origine_y))));
    for (const point_titrage& q : courbe.points) {
        const QPointF ici = point(q.v, q.ph);
        if (q.dans_fenetre) {
            switch (o.courbe) {
            case style_courbe::points: point_plein(p, ici, px(4 * e), k_navy); break;
            case style_courbe::cercles: cercle(p, ici, px(4 * e), k_navy); break;
            case style_courbe::lignes:
                if (a_precedent) {
                    p.setPen(QPen(k_navy, std::max(1.0, e)));
                    p.drawLine(precedent, ici);
                }
                break;
            }
        }
        precedent = ici;
        // A segment needs two consecutive points inside the window. After a point outside, the
        // next one inside only starts a new stretch.
        a_precedent = q.dans_fenetre;
        if (o.derivee_seconde && q.avec_derivee) {
            // The sign of the derivative is dropped and its size compressed by a natural
            // logarithm. The + 1 puts zero at the foot of the plot; a value of 1 gives ln(501),
            // about 6.2, so 62 % of the height.
            const double y = a.ph_mini + std::log(std::sqrt(std::abs(q.d2)) * 500 + 1) * (a.ph_maxi - a.ph_mini) / 10;
            point_plein(p, point(q.v, y), std::max(2.0, px(2 * e)), k_red);
        }
        // The Gran value is measured in pH units up from the foot: in a window starting at 2, a
        // value of 3 is drawn at the height of pH 5.
        if (o.gran && q.avec_gran && q.gran < 14)
            point_plein(p, point(q.v, a.ph_mini + q.gran), std::max(2.0, px(2 * e)), k_maroon);
        if (o.especes != style_especes::aucune && q.avec_especes) {
            const double taille = o.especes == style_especes::points ? std::max(2, t.dim(2 * o.epaisseur_especes))
                                                                     : t.dim(4 * o.epaisseur_especes);
            for (size_t k = 0; k < 4; ++k) {
                if ((k == 2 && !deux) || (k == 3 && !trois))
                    continue;
                // Shares the curve's volume scale but uses the percent axis for height, so zooming
                // the pH window leaves the species where they are.
                const QPointF s(px(x_volume(a, q.v)), px(y_pourcentage(q.fractions[k])));
                if (o.especes == style_especes::points)
                    point_plein(p, s, taille, o.couleurs[k]);
                else
                    cercle(p, s, taille, o.couleurs[k]);
            }
        }
    }
    // Lifts the clip, and returns the painter's pen and brush to what they were before the curve.
    p.restore();
}
