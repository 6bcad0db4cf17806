/*
 * Turns each analysis into a point in the cation triangle, one in the anion triangle and one in
 * the square they border, then paints them with grids, ion names and legend. position_durov_de
 * works in per mille without a painter, and pixels converts its results for drawing. traite_canvas
 * paints from back to front, samples and legend last, and counts in places and sans_position what
 * became of the samples.
 */
#include "diagrams/durov/durov.h"
#include "diagrams/cadre/symboles.h"

#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {
// Negative, infinite and NaN concentrations count as zero, so they cannot upset the sums and
// shares.
double propre(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
int arrondi(double v) { return static_cast<int>(std::nearbyint(v)); }

// Corners of the two triangles, per mille: each triangle's base lies on a side of the square.
struct sommets {
    QPointF a, b, c;
};
sommets triangle_cations()
{
    using g = geometrie_durov;
    // Ca at the square's top-left corner, Na+K at its bottom-left, Mg pointing left.
    return {QPointF(g::x_carre, g::y_carre), QPointF(g::x_carre - g::hauteur(), g::y_carre + g::cote / 2.0),
            QPointF(g::x_carre, g::y_carre + g::cote)};
}
sommets triangle_anions()
{
    using g = geometrie_durov;
    // SO4 at the square's top-left corner, HCO3+CO3 at its top-right, Cl pointing up.
    return {QPointF(g::x_carre, g::y_carre), QPointF(g::x_carre + g::cote / 2.0, g::y_carre - g::hauteur()),
            QPointF(g::x_carre + g::cote, g::y_carre)};
}
// The point of shares (pa, pb, pc) of a triangle's corners a, b, c (fractions adding up to 1).
QPointF barycentre(const sommets& s, double pa, double pb, double pc)
{
    // The shares weight absolute coordinates, so they must add up to 1 or the point drifts away:
    // (1, 0, 0) is corner a, (0.5, 0.5, 0) the middle of side ab.
    return s.a * pa + s.b * pb + s.c * pc;
}

// Both coordinates scale on the width, which keeps the triangles equilateral whatever the height.
QPoint pixels(const toile& t, QPointF q) { return {arrondi(q.x() * t.W / 1000.0), arrondi(q.y() * t.W / 1000.0)}; }

void segment(toile& t, QPointF a, QPointF b) { t.p.drawLine(pixels(t, a), pixels(t, b)); }

// Lines every 10 % of each corner's share, between the two sides that meet away from it.
void grille_triangle(toile& t, const sommets& s)
{
    for (int i = 1; i < 10; ++i) {
        const double f = i / 10.0;
        // For i = 3 this line holds a's share at 0.3, from (0.3, 0.7, 0) to (0.3, 0, 0.7); the
        // next two do the same for b and c.
        segment(t, barycentre(s, f, 1 - f, 0), barycentre(s, f, 0, 1 - f));
        segment(t, barycentre(s, 1 - f, f, 0), barycentre(s, 0, f, 1 - f));
        segment(t, barycentre(s, 1 - f, 0, f), barycentre(s, 0, 1 - f, f));
    }
}

void contour_triangle(toile& t, const sommets& s)
{
    segment(t, s.a, s.b);
    segment(t, s.b, s.c);
    segment(t, s.c, s.a);
}

// A text whose reference point (x, y) per mille is placed by 'g' (text left of it), 'd' (right)
// or 'c' (centred), and vertically by 'h' (above), 'b' (below) or 'm' (centred).
void texte_place(toile& t, double x, double y, const QString& texte, char h, char v)
{
    // Measured in the painter's current font, so the font has to be set before the call.
    const QFontMetrics fm = t.p.fontMetrics();
    QPoint q = pixels(t, QPointF(x, y));
    const int l = fm.horizontalAdvance(texte);
    if (h == 'g')
        q.rx() -= l;
    else if (h == 'c')
        q.rx() -= l / 2;
    if (v == 'h')
        q.ry() -= fm.height();
    else if (v == 'm')
        q.ry() -= fm.height() / 2;
    t.texte_pixels(q.x(), q.y(), texte, 0, false);
}
}  // namespace

double geometrie_durov::hauteur() { return cote * std::sqrt(3.0) / 2; }

position_durov position_durov_de(const ions_durov& i)
{
    position_durov r;
    using g = geometrie_durov;
    const double ca = propre(i.ca), mg = propre(i.mg), nak = propre(i.na) + propre(i.k);
    const double carb = propre(i.hco3) + propre(i.co3), so4 = propre(i.so4), cl = propre(i.cl);
    const double tc = ca + mg + nak, ta = carb + so4 + cl;
    // A sum of zero has no shares: the flag stays false and the divisions below are skipped.
    r.cations = tc > 0;
    r.anions = ta > 0;
    if (r.cations) {
        r.cation = barycentre(triangle_cations(), ca / tc, mg / tc, nak / tc);
        // Ca counts in full, Mg for half and Na+K for nothing, which is the height of the point in
        // its triangle. Ca 2, Mg 1 and Na+K 1 give 2.5 / 4, so 62.5.
        r.y = (ca + mg / 2) / tc * 100;
    }
    if (r.anions) {
        r.anion = barycentre(triangle_anions(), so4 / ta, cl / ta, carb / ta);
        // Likewise from left to right: SO4 at 0, Cl half way, HCO3+CO3 at 100. Shares of 5, 2 and
        // 3 give 4 / 10, so 40.
        r.x = (carb + cl / 2) / ta * 100;
    }
    // y is a percentage counted upwards while the drawing runs downwards: 62.5 lies 37.5 % of the
    // side below the top.
    if (r.dans_carre())
        r.carre = QPointF(g::x_carre + g::cote * r.x / 100, g::y_carre + g::cote * (100 - r.y) / 100);
    return r;
}

void diagramme_durov::traite_canvas(QPainter& p, char mode, int H, int W)
{
    // An unknown mode leaves the painter and both counters as they were.
    if (!mode_dessin_valide(mode))
        return;
    const options_durov& o = options;
    toile t(p, mode, H, W);
    t.debut(o.mode_couleur != mode_transparent, o.police);
    const int mc = o.mode_couleur;
    const auto couleur = [mc](const QColor& c) { return couleur_selon_mode(c, mc); };
    using g = geometrie_durov;
    const sommets sc = triangle_cations(), sa = triangle_anions();
    const QPointF coin(g::x_carre, g::y_carre);

    if (o.titre) {
        t.police(t.dim(o.taille_titre), true);
        t.couleur_texte(couleur(Qt::black));
        t.ecrire_texte(o.legende_x, 30, o.texte_titre);
    }

    // Grids every 10 %, the square's halves a little darker, then the outlines.
    t.plume(couleur(QColor(190, 190, 190)), 1);
    grille_triangle(t, sc);
    grille_triangle(t, sa);
    for (int i = 1; i < 10; ++i) {
        // The middle lines are left to the dashed, darker pen below.
        if (i == 5)
            continue;
        const double d = g::cote * i / 10.0;
        segment(t, coin + QPointF(d, 0), coin + QPointF(d, g::cote));
        segment(t, coin + QPointF(0, d), coin + QPointF(g::cote, d));
    }
    t.plume(couleur(QColor(110, 110, 110)), 1, Qt::DashLine);
    segment(t, coin + QPointF(g::cote / 2.0, 0), coin + QPointF(g::cote / 2.0, g::cote));
    segment(t, coin + QPointF(0, g::cote / 2.0), coin + QPointF(g::cote, g::cote / 2.0));
    t.plume(couleur(Qt::black), std::max(1, t.dim(2)));
    contour_triangle(t, sc);
    contour_triangle(t, sa);
    // drawRect fills with the current brush, which would cover the grid just drawn.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(pixels(t, coin), pixels(t, coin + QPointF(g::cote, g::cote))));

    // The corners' ions, outside the figures.
    t.police(t.dim(o.taille_noms), true);
    t.couleur_texte(couleur(Qt::black));
    texte_place(t, g::x_carre - 8, g::y_carre + 2, QStringLiteral("Ca"), 'g', 'm');
    texte_place(t, g::x_carre - 8, g::y_carre - 14, QStringLiteral("SO4"), 'g', 'h');
    texte_place(t, sc.b.x(), sc.b.y() - 8, QStringLiteral("Mg"), 'c', 'h');
    texte_place(t, sc.c.x() - 8, sc.c.y() + 6, QStringLiteral("Na+K"), 'g', 'b');
    texte_place(t, sa.b.x(), sa.b.y() - 6, QStringLiteral("Cl"), 'c', 'h');
    texte_place(t, sa.c.x() + 6, sa.c.y() - 6, QStringLiteral("HCO3+CO3"), 'd', 'h');
    t.police(t.dim(o.taille_noms));
    texte_place(t, g::x_carre + g::cote / 2.0, g::y_carre + g::cote + 6, QStringLiteral("meq %"), 'c', 'b');

    const grille_texte& tab = table ? *table : grille_vide();
    const grille_texte& grille = groupes ? *groupes : grille_vide();
    // Row 0 is not a sample; the outer max turns a negative count into no samples.
    const int n = std::max(0, std::min(tab.nb_analyses, tab.RowCount() - 1));
    const int c_groupe = cherche_colonne(tab, QStringLiteral("Groupe"));
    options_symbole os;
    os.mode = mc;
    os.taille_dessin = W;
    // Reset at each drawing, so the counters describe the latest one alone.
    places = sans_position = 0;
    const auto meq = [&tab](const char* ion, int r) {
        return static_cast<double>(valeur_meq(tab, QString::fromUtf8(ion), r));
    };
    for (int r = 1; r <= n; ++r) {
        const QString groupe = c_groupe >= 0 ? tab.cellule(c_groupe, r).trimmed() : QString();
        // Skipped before the position is worked out, so a sample without a group enters neither
        // counter.
        if (groupe.isEmpty())
            continue;
        const position_durov d = position_durov_de({meq("Ca", r), meq("Mg", r), meq("Na", r), meq("K", r),
                                                    meq("HCO3", r), meq("CO3", r), meq("SO4", r), meq("Cl", r)});
        if (!d.dans_carre()) {
            ++sans_position;
            continue;
        }
        if (o.projections) {
            t.plume(couleur(QColor(150, 150, 150)), 1, Qt::DotLine);
            // The square's y comes from the cation point and its x from the anion point, so this
            // line is horizontal and the next vertical. They go under the symbols.
            segment(t, d.cation, d.carre);
            segment(t, d.anion, d.carre);
        }
        bool dessine = false;
        // The call stands left of || so that it runs for all three points; on the right, the first
        // symbol drawn would suppress the others.
        for (const QPointF& q : {d.cation, d.anion, d.carre})
            dessine = dessiner_symbole(p, pixels(t, q), groupe, 0, grille, os) || dessine;
        // Adds 1 at most, however many of the three symbols were drawn, and 0 when the group is
        // hidden or unknown.
        places += dessine;
    }

    if (o.legende) {
        t.police(t.dim(o.taille_legende));
        // Counts the rows written, not the grid rows, so hidden groups and blank legends leave no
        // gap.
        int k = 0;
        for (int r = 1; r <= k_nb_groupes && r < grille.RowCount(); ++r) {
            const TGroupe gr = options_du_groupe(grille, r);
            if (!gr.affiche || gr.legende.trimmed().isEmpty())
                continue;
            QColor stylo, pinceau;
            couleurs_du_groupe(mc, gr.numero, stylo, pinceau);
            const int y = o.legende_y + o.taille_legende * k;
            t.couleur_texte(couleur(stylo));
            t.ecrire_texte(o.legende_x + 20, y, gr.legende);
            // The symbol is centred half a legend row below y, the height given to the text.
            dessiner_symbole(p, t.point(o.legende_x, y + o.taille_legende / 2), gr, stylo, pinceau, 0, os);
            ++k;
        }
    }
}
