/*
 * Draws each water as a six-cornered polygon about a zero axis, cations to the left and anions to
 * the right, over a meq/L scale; in grid mode it draws only ruled paper. traite_canvas reads the
 * slots, lets mise_en_page_de and police_ajustee fit spacing and fonts to the page, and turns each
 * concentration into a distance with etendue_stiff. zoom_tout_stiff and echelle_englobante_stiff
 * derive a scale from a largest value and are not part of the drawing itself. Positions are per
 * mille, but fonts, text widths and the millimetre paper are in pixels.
 */
#include "diagrams/stiff/stiff.h"
#include "groups/groupes.h"

#include "base/nombre.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {
// Rounds to the nearest whole number, ties to even in the default rounding mode: 2.5 gives 2 and
// 3.5 gives 4. The result must fit in an int, so callers bound x first where it can be large.
int arrondi(double x) { return static_cast<int>(std::nearbyint(x)); }
const QColor k_gris(128, 128, 128);
// Beyond this many lines a graduation or a grid says nothing more.
constexpr int k_lignes_max = 1000;

// Text with its reference point at (x, y) per mille: vertical 'h' above, 'b' below, 'L' on the
// base line; horizontal 'd' to the right, 'g' to the left, 'c' centred.
void ecrire_aligne(toile& t, int x, int y, const QString& texte, char v, char h)
{
    // Measures with the current font, which the caller must have selected. The point passed on is
    // the text's top left corner, so 'b' and 'd' need no shift.
    const QFontMetrics fm = t.p.fontMetrics();
    int px = t.dim(x), py = t.dim(y);
    const int l = fm.horizontalAdvance(texte);
    if (h == 'g')
        px -= l;
    else if (h == 'c')
        px -= l / 2;
    if (v == 'h')
        py -= fm.height();
    else if (v == 'L')
        py -= fm.ascent();
    t.texte_pixels(px, py, texte, 0, false);
}

QString texte_graduation(double v)
{
    // Twelve significant digits remove the noise of a multiplied step: 3 * 0.1 is
    // 0.30000000000000004 and becomes 0.3. The sign is dropped, as the scale reads the same on
    // both sides of zero.
    return nombre_en_texte_local(static_cast<long double>(QString::number(std::abs(v), 'g', 12).toDouble()));
}

void titre_aligne(toile& t, const QString& texte, int haut, int taille, bool gras, int position, const QColor& c)
{
    t.police(t.dim(taille), gras);
    // save and restore keep the title's pen and pen mode from reaching what is drawn next.
    t.p.save();
    applique_mode_plume(t.p, mode_plume::copie);
    t.p.setPen(c);
    const Qt::Alignment a = position == titre_centre ? Qt::AlignHCenter
                            : position == titre_a_gauche ? Qt::AlignLeft : Qt::AlignRight;
    t.p.drawText(QRect(QPoint(10, t.dim(haut)), QPoint(t.dim(950), t.dim(taille + haut))),
                 a | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, texte);
    t.p.restore();
}
}  // namespace

void taille_page_stiff(bool a4, int W0, int& W, int& H)
{
    H = W0;
    // A height of 2970 gives a width of 2100. Multiplying before dividing matters in whole
    // numbers: 210 / 297 alone would be 0.
    W = a4 ? W0 * 210 / 297 : W0;
}

// Page height in per mille of the width: a drawing of 2100 by 2970 gives about 1414, and without
// A4 the page counts as a square.
int hauteur_page(bool a4, int H, int W) { return a4 ? ::mid(H, W) : ::mid(W, W); }

// Distance from the zero axis for a value v: half of the width w stands for `maxi`. With w = 300
// and maxi = 10, v = 4 gives 4 * 300 / 20 = 60. A value above `maxi` goes past the frame, as it is
// not cut to the scale.
int etendue_stiff(double v, int w, double maxi)
{
    if (!(maxi > 0) || !std::isfinite(v))
        return 0;
    // The bounds of a million keep the number within an int, whose conversion from a larger double
    // is undefined.
    return arrondi(std::clamp(v * w / (2 * maxi), -1e6, 1e6));
}

// 80 of the page is set aside before dividing: a page of 1414 at a spacing of 100 holds 13 waters.
// A spacing below 1 counts as 1, which avoids a division by zero.
int waters_par_colonne(int page, int espacement) { return (page - 80) / std::max(1, espacement); }

disposition_colonnes disposition_de(int n, int par_colonne)
{
    disposition_colonnes d;
    if (par_colonne >= n) {
        d.premiere = n;
        return d;
    }
    // There are at most two columns, and the first takes the odd water: 7 waters with room for 5
    // give 4 and 3. When two columns are still too few, mise_en_page_de closes up the spacing.
    d.colonnes = 2;
    d.premiere = n - n / 2;
    d.seconde = n / 2;
    return d;
}

mise_en_page_stiff mise_en_page_de(int n, int page, int espacement, int marge_haut, int marge_bas)
{
    mise_en_page_stiff m;
    const int c = std::max(1, espacement);
    // The columns are chosen with the spacing asked for, before any shrinking, so a second column
    // is tried before the waters are brought closer.
    m.colonnes = disposition_de(n, waters_par_colonne(page, c));
    const int libre = page - marge_haut - marge_bas;
    // 40 waters on a page of 1414, spacing 100, margins 90 and 50: two columns of 20 would need
    // 2000 where 1274 is free, so the spacing becomes 63, the rows 18 and the height 1260.
    // Centring would start at 77, over the titles, so y0 is 90. Without waters the spacing asked
    // for is kept, which also avoids dividing by zero.
    m.espacement = m.colonnes.premiere > 0 && c * m.colonnes.premiere > libre
        ? std::max(1, libre / m.colonnes.premiere) : c;
    m.rangee = std::max(1, std::min(30, m.espacement * 3 / 10));
    m.hauteur = m.colonnes.premiere * m.espacement;
    // Centred as the page allows, never over the titles nor under the page's foot.
    m.y0 = std::max(marge_haut, std::min((page - m.hauteur) / 2, page - marge_bas - m.hauteur));
    return m;
}

int multiple_etiquettes(double pas, double maxi, int w, int largeur)
{
    if (!echelle_stiff_valide(maxi, pas))
        return 1;
    // k runs 1, 2, 5, 10, 20, 50, …; past the whole scale only the 0 label is left.
    for (long long decade = 1;; decade *= 10)
        for (const int chiffre : {1, 2, 5}) {
            // Labels k steps apart are as far from each other as k * pas is from zero. With maxi
            // 10, pas 1, w 300 and labels 36 wide, k = 1 and 2 give 15 and 30, too close for 36 +
            // 4, and k = 5 gives 75. The last condition ends the search for a very small step.
            const long long k = chiffre * decade;
            if (k * pas > maxi || etendue_stiff(k * pas, w, maxi) >= largeur + 4 || k > 1000000)
                return static_cast<int>(k);
        }
}

// Lowers the size pixel by pixel until the line height and the widest of `textes` fit; a limit of
// 0 or less is not applied. The chosen font stays selected on the canvas, and traite_canvas relies
// on that to measure the ion names.
int police_ajustee(toile& t, int hauteur, bool gras, int hauteur_max, int largeur_max, const QStringList& textes)
{
    int h = std::max(1, hauteur);
    for (;; --h) {
        t.police(h, gras);
        // Size 1 is accepted unmeasured, so the loop ends even when nothing fits.
        if (h == 1)
            return h;
        const QFontMetrics fm = t.p.fontMetrics();
        if (hauteur_max > 0 && fm.height() > hauteur_max)
            continue;
        bool large = false;
        for (const QString& s : textes)
            large = large || (largeur_max > 0 && fm.horizontalAdvance(s) > largeur_max);
        if (!large)
            return h;
    }
}

// Sets the end of the scale to v cut to its first significant digit, and the step to a tenth of
// it: 25 gives 20 and 2. A value that is not finite or not above 1e-5 returns false and leaves
// `maxi` and `pas` untouched.
bool zoom_tout_stiff(double v, double& maxi, double& pas)
{
    if (!(v > 1e-5) || !std::isfinite(v))
        return false;
    double a = std::log10(v);
    // The truncation below goes towards zero, so the logarithm is first lowered by one. For 0.03
    // it is about -1.52, becomes -2.52 and gives the exponent -2; for 3 it is 0.48, becomes -0.52
    // and gives 0. A logarithm that is already whole, as for 0.01, needs no shift.
    if (a < 1 && std::abs(a - std::trunc(a)) >= 1e-4)
        a -= 1;
    const int e = static_cast<int>(std::trunc(a));
    // The first significant digit of v.
    const double mantisse = v / std::pow(10.0, std::floor(std::log10(v) + 1e-12));
    const int chiffre = std::clamp(static_cast<int>(std::floor(mantisse + 1e-9)), 1, 9);
    maxi = chiffre * std::pow(10.0, e);
    // Going through a text of twelve digits clears the binary noise left by the power of ten, so
    // that the scale shows plain figures.
    maxi = QString::number(maxi, 'g', 12).toDouble();
    pas = QString::number(maxi / 10, 'g', 12).toDouble();
    return true;
}

// Unlike zoom_tout_stiff this one rounds up, so the scale takes in v: 25 gives an end of 30 and a
// step of 5. Both outputs stay untouched when v is refused.
bool echelle_englobante_stiff(double v, double& maxi, double& pas)
{
    if (!(v > 1e-5) || !std::isfinite(v) || v > 1e12)
        return false;
    const double e = std::pow(10.0, std::floor(std::log10(v)));
    // The decimal text decides, so that 3 or 0.3 read from a cell is not taken for 3.0000001.
    const double m = QString::number(v / e, 'g', 9).toDouble();
    // The small tolerance stops a v that is already a round figure from being raised to the next
    // one.
    const double haut = QString::number(std::ceil(m - 1e-9) * e, 'g', 12).toDouble();
    double choisi = 0;
    for (double decade = e / 100; decade <= e * 10; decade *= 10)
        for (const int chiffre : {1, 2, 5}) {
            const double p = QString::number(chiffre * decade, 'g', 12).toDouble();
            // The candidates go up, so the last one kept is the largest step that still gives six
            // divisions. The result is six to ten of them: 30 in steps of 5, 7 in steps of 1, 2 in
            // steps of 0.2.
            if (haut / p >= 6 - 1e-9)
                choisi = p;
        }
    maxi = haut;
    pas = choisi;
    return pas > 0;
}

bool echelle_stiff_valide(double maxi, double pas)
{
    // A step larger than `maxi` is accepted; the scale then has its zero line only.
    return std::isfinite(maxi) && std::isfinite(pas) && maxi > 0 && pas > 0;
}

void dessine_grille_stiff(toile& t, const options_stiff& o)
{
    QPainter& p = t.p;
    t.plume(o.couleur_grille, std::max(1, o.largeur_grille));
    const int r = std::max(1, o.interligne_grille);
    const auto ligne = [&t](int x1, int y1, int x2, int y2) {
        t.aller_a(x1, y1);
        t.tracer_vers(x2, y2);
    };
    const double deg = M_PI / 180;
    switch (o.sorte) {
    case grille_axono_horizontale: {
        int i = 0;
        // Starts well above the page and ends well below it, because an oblique drops or climbs
        // 1732 across the width: one that starts at -1000 on the left still crosses the page.
        for (int y = -2000; y < 3000; y += r, ++i) {
            ligne(0, y, 1000, y);
            // Obliques leave from every second line only; 1732 over 1000 is the slope of 60
            // degrees.
            if (i % 2 == 0) {
                ligne(0, y, 1000, y + 1732);
                ligne(0, y, 1000, y - 1732);
            }
        }
        break;
    }
    case grille_axono_verticale:
    case grille_90_135_135: {
        // Sideways run of an oblique over a height of 2000: 3464 at 60 degrees, 2000 at 45. The
        // two kinds of grid differ in nothing else.
        const int q = arrondi(std::tan((o.sorte == grille_axono_verticale ? 60 : 45) * deg) * 2000);
        int i = 0;
        for (int x = -2000; x < 4000; x += r, ++i) {
            ligne(x, 0, x, 2000);
            if (i % 2 == 0) {
                ligne(x, 0, x + q, 2000);
                ligne(x, 0, x - q, 2000);
            }
        }
        break;
    }
    case grille_90_120_150: {
        const int q30 = arrondi(std::tan(30 * deg) * 2000), q60 = arrondi(std::tan(60 * deg) * 2000);
        for (int l = 0;; ++l) {
            // Each position is computed from its counter and rounded once, so rounding errors do
            // not add up across the page.
            const int x = arrondi(l * r / std::cos(30 * deg));
            if (x >= 4000)
                break;
            ligne(x, 0, x - q30, 2000);
        }
        // Begins about 3000 left of the page, since these lines run 3464 to the right on their way
        // down and enter it lower.
        for (int k = -arrondi(3000.0 / (2 * r));; ++k) {
            const int x = arrondi(k * 2.0 * r);
            if (x >= 4000)
                break;
            ligne(x, 0, x + q60, 2000);
        }
        const double pas = r * std::cos(30 * deg) / 2;
        for (int u = 0;; ++u) {
            const int x = arrondi(u * pas);
            if (x >= 1001 || pas <= 0)
                break;
            ligne(x, 0, x, 2000);
        }
        break;
    }
    default: {
        // Millimetre paper in pixels: ten units a bold line.
        const int g = std::max(3, t.dim(r));
        // u is the unit and s the margin, ten units wide: g = 10 pixels gives u = 3 and s = 30.
        // The whole-number division is why g is held at 3 or more.
        const int u = std::max(1, g / 3), s = u * 10;
        // The ratio f_mul / f_div changes the distance between lines but not the margin; factors
        // below 1 count as 1, and the step never falls below one pixel, so the loops advance.
        const int pas = std::max(1, u * std::max(1, o.f_mul) / std::max(1, o.f_div));
        const int x_fin = ((t.W - s) / s) * s;
        int n = 0;
        // Runs from the foot upwards, so the bottom line is bold and each tenth one above it. n
        // caps the lines on a very large drawing.
        for (int y = t.H - s, i = 0; y >= (t.H - s) % s && n < 20 * k_lignes_max; y -= pas, ++i, ++n) {
            const bool gras = i % 10 == 0;
            t.plume(gras ? o.couleur_gras : o.couleur_grille, std::max(1, o.largeur_grille) * (gras ? 2 : 1));
            p.drawLine(s, y, x_fin, y);
        }
        const int y_fin = t.H - s, y_debut = (t.H - s) % s;
        n = 0;
        for (int x = s, i = 0; x <= x_fin && n < 20 * k_lignes_max; x += pas, ++i, ++n) {
            const bool gras = i % 10 == 0;
            t.plume(gras ? o.couleur_gras : o.couleur_grille, std::max(1, o.largeur_grille) * (gras ? 2 : 1));
            p.drawLine(x, y_debut, x, y_fin);
        }
        break;
    }
    }
}

void diagramme_stiff::traite_canvas(QPainter& p, char mode, int H, int W)
{
    if (!mode_dessin_valide(mode))
        return;
    const options_stiff& o = options;
    toile t(p, mode, H, W);
    t.debut(!o.transparent && !o.polygones_seuls, o.police);
    const grille_texte& tab = table ? *table : grille_vide();
    places = lit_emplacements(tab, QStringLiteral("Stiff"), k_emplacements_stiff);
    const std::vector<int> lignes = places.lignes_utilisees();
    const int N = static_cast<int>(lignes.size());
    sans_emplacement = N == 0 && tab.nb_analyses > 0;
    // Reset for each drawing and raised again water by water. In grid mode it stays 0, as no water
    // is read.
    lu_maxi = 0;
    if (o.grille) {
        dessine_grille_stiff(t, o);
        return;
    }
    const bool groupe = o.mode_couleur == k_stiff_couleur_groupe;
    // In group mode the other colours are drawn as in the full colour mode; only the polygon fill
    // comes from the group.
    const int mc = groupe ? mode_couleurs : std::clamp(o.mode_couleur, 0, 2);
    const auto couleur = [mc](const QColor& c) { return couleur_selon_mode(c, mc); };
    const bool textes = !o.polygones_seuls;
    const bool echelle = echelle_stiff_valide(o.maxi, o.pas);
    // Without a usable scale the polygons are still drawn, as if it ended at 1, but without
    // graduation.
    const double maxi = echelle ? o.maxi : 1;

    const int page = hauteur_page(o.a4, H, W);
    // Room above the first water for the scale, "Stiff" and the place title, and under the last
    // one for the scale, at the sizes asked: the spacing gives way before anything is cut.
    const auto hauteur_pm = [&t](int taille, bool gras) {
        t.police(t.dim(taille), gras);
        return ::mid(t.p.fontMetrics().height(), t.W);
    };
    const int h_ions = textes ? hauteur_pm(o.taille_ions, false) : 0;
    int marge_haut = textes ? h_ions : 0;
    if (textes && o.titre2)
        marge_haut = std::max(marge_haut, hauteur_pm(32, true));
    // At least 80 because the title is placed `ecart` above y0, which is 80 outside compact mode.
    if (textes && o.titre)
        marge_haut = std::max(marge_haut, 80);
    marge_haut += 10;
    // The last water's lowest caption may reach a few per mille under its place.
    const int marge_bas = h_ions + 18;
    const mise_en_page_stiff mp = mise_en_page_de(N, page, o.distance, marge_haut, marge_bas);
    const disposition_colonnes dc =
        o.compact ? disposition_de(N, o.maxi_colonne1) : mp.colonnes;
    int d = mp.rangee, c = mp.espacement, ecart = 80, w = 300, x_o = 350, decalage = 0;
    if (dc.colonnes == 2)
        w = 240;
    // In compact mode the polygons lie on top of each other in a single frame. With a distance of
    // 100, c = 150 and d = 130, and the frame is 300 high; `haut` is then y0 - 110, so the three
    // rows fall at 20, 150 and 280 under the top, 20 clear of each edge.
    if (o.compact) {
        ecart = 50;
        c = std::max(1, o.distance) * 3 / 2;
        d = c - 20;
        decalage = 40;
        w = 500;
        x_o = 250;
    }
    const int hauteur = o.compact ? 2 * c : mp.hauteur;
    const int y0 = o.compact ? (page - hauteur) / 2 : mp.y0;

    if (textes && o.titre)
        titre_aligne(t, o.lieu, y0 - ecart, o.taille_titre, o.gras, o.position, Qt::black);
    if (textes && o.titre2) {
        t.police(t.dim(32), true);
        t.couleur_texte(couleur(k_gris));
        ecrire_aligne(t, 30, y0, QStringLiteral("Stiff"), 'h', 'd');
    }

    // One font for the scale and the ion names: no taller than a row (the three rows of a water
    // and the next water's stay apart) and "HCO3+CO3" within the page right of the last column.
    const int xo_dernier = dc.colonnes == 1 || o.compact ? x_o : 660;
    const int ow_fin = o.compact ? 500 : w;
    const QString k_anions_larges = QStringLiteral("HCO3+CO3");
    int px_ions = t.dim(o.taille_ions);
    if (textes)
        px_ions = police_ajustee(t, t.dim(o.taille_ions), false, o.compact ? 0 : t.dim(d) - 1,
                                 t.dim(1000 - 4) - t.dim(xo_dernier + ow_fin + 6), {k_anions_larges});
    // These measures need the font police_ajustee has just left selected, so they come before the
    // names' font is fitted.
    const int largeur_anions = textes ? t.p.fontMetrics().horizontalAdvance(k_anions_larges) : 0;
    const int fh_ions = textes ? t.p.fontMetrics().height() : 0;
    const int largeur_ca = textes ? t.p.fontMetrics().horizontalAdvance(QStringLiteral("Ca")) : 0;
    // The names, on the "Ca" row left of it: no taller than the band between the "Na+K" and "Mg"
    // captions above and under it.
    int px_noms = t.dim(o.taille_noms);
    if (textes)
        px_noms = police_ajustee(t, t.dim(o.taille_noms), true, o.compact ? 0 : t.dim(2 * d) - fh_ions - 2, 0, {});

    // The columns end under the last water's lowest caption, never on it.
    const int sous = o.compact || !textes ? 0
        : std::max(0, 3 * d + (::mid(fh_ions, W) + 1) / 2 - c) + 2;
    const int c_groupe = cherche_colonne(tab, QStringLiteral("Groupe"));
    const QColor c3 = couleur(o.couleur3);
    for (int col = 1; col <= dc.colonnes; ++col) {
        const int xo = dc.colonnes == 1 || o.compact ? x_o : (col == 1 ? 160 : 660);
        const int ow = o.compact ? 500 : w;
        // `sous` lowers the foot when the "Mg" caption hangs under the last water. With c = 100, d
        // = 30 and captions 30 high it is 90 + 15 - 100 + 2 = 7.
        const int y1 = y0 + hauteur + sous;
        const int xc = xo + ow / 2;
        if (textes) {
            t.police(px_ions);
            t.couleur_texte(c3);
            ecrire_aligne(t, xo - 15, y0 - 1, QStringLiteral("Meq/L"), 'h', 'g');
            ecrire_aligne(t, xo - 15, y1 + 1, QStringLiteral("Meq/L"), 'b', 'g');
            ecrire_aligne(t, xo + ow + 15, y0 - 1, QStringLiteral("Meq/L"), 'h', 'd');
            ecrire_aligne(t, xo + ow + 15, y1 + 1, QStringLiteral("Meq/L"), 'b', 'd');
            if (!o.transparent) {
                // The white ground goes down before the scale and the polygons, which it would
                // otherwise cover.
                const int s = etendue_stiff(maxi, ow, maxi);
                p.fillRect(QRect(t.point(xc - s, y0), t.point(xc + s, y1)), Qt::white);
            }
            t.plume(c3, 1);
            t.aller_a(xo, y0);
            t.tracer_vers(xo + ow, y0);
            t.aller_a(xo, y1);
            t.tracer_vers(xo + ow, y1);
            if (echelle) {
                // 0.3 / 0.1 comes out just under 3 in binary, and the tolerance keeps that last
                // line. The cap on the count bounds the work when the step is tiny.
                const int n = static_cast<int>(std::min<double>(std::floor(maxi / o.pas + 1e-9), k_lignes_max));
                // A line every step, a label every k steps, k the first of 1, 2, 5, 10… whose
                // labels keep apart: evenly stepped figures that never print over each other.
                const QFontMetrics fm = p.fontMetrics();
                int large = 0;
                for (int i = 0; i <= n; ++i)
                    large = std::max(large, fm.horizontalAdvance(texte_graduation(i * o.pas)));
                // The widest label sets the stride for them all, so the figures stay evenly
                // stepped.
                const int k = multiple_etiquettes(o.pas, maxi, ow, ::mid(large, W) + 1);
                for (int i = 0; i <= n; ++i) {
                    const double v = i * o.pas;
                    const int s = etendue_stiff(v, ow, maxi);
                    t.plume(c3, i == 0 ? std::max(1, t.dim(2)) : 1);
                    for (int cote = 0; cote < 2; ++cote) {
                        const int x = cote == 0 ? xc + s : xc - s;
                        t.aller_a(x, y0);
                        t.tracer_vers(x, y1);
                        // The two sides meet at zero, so its label is written on the first pass
                        // only.
                        if (i % k != 0 || (i == 0 && cote == 1))
                            continue;
                        ecrire_aligne(t, x, y0, texte_graduation(v), 'h', 'c');
                        ecrire_aligne(t, x, y1, texte_graduation(v), 'b', 'c');
                    }
                }
            }
        }
        const int nb = col == 1 ? dc.premiere : dc.seconde;
        // The names end left of the "Ca" caption, and in the second column right of the first
        // column's anion captions: a longer name is cut with an ellipsis.
        const int fin_nom = std::min(t.dim(xo - 30), t.dim(xo - 6) - largeur_ca - t.dim(4));
        const int debut_nom = col == 1 ? t.dim(4) : t.dim(160 + w + 6) + largeur_anions + t.dim(8);
        for (int k = 1; k <= nb; ++k) {
            // i counts the waters over both columns from 1, hence the i - 1 in the index: 7 waters
            // split 4 and 3 give i = 5 for the first of the second column.
            const int i = (col - 1) * dc.premiere + k;
            const int r = lignes[static_cast<size_t>(i - 1)];
            const int haut = o.compact ? y0 + decalage - c : y0 + (k - 1) * c;
            const QString nom = nom_affiche(tab, r, o.affichage);
            // Superposed polygons share their rows, so in compact mode the ion names are written
            // once, with the first water.
            if (textes && (!o.compact || i == 1)) {
                t.police(px_ions);
                t.couleur_texte(c3);
                // Half a caption's height, added because 'h' writes above its point: each name
                // ends up centred on the row of its corner.
                const int rh = ::mid(p.fontMetrics().height(), W) / 2;
                ecrire_aligne(t, xo - 6, haut + rh + d, QStringLiteral("Na+K"), 'h', 'g');
                ecrire_aligne(t, xo - 6, haut + rh + 2 * d, QStringLiteral("Ca"), 'h', 'g');
                ecrire_aligne(t, xo - 6, haut + rh + 3 * d, QStringLiteral("Mg"), 'h', 'g');
                ecrire_aligne(t, xo + ow + 6, haut + rh + d, QStringLiteral("Cl"), 'h', 'd');
                ecrire_aligne(t, xo + ow + 6, haut + rh + 2 * d, k_anions_larges, 'h', 'd');
                ecrire_aligne(t, xo + ow + 6, haut + rh + 3 * d, QStringLiteral("SO4+NO3"), 'h', 'd');
                t.police(px_noms, true);
                t.couleur_texte(couleur(o.couleur4));
                if (!o.compact) {
                    const QFontMetrics fm = p.fontMetrics();
                    const QString court = fm.elidedText(nom, Qt::ElideRight, std::max(0, fin_nom - debut_nom));
                    const int yn = t.dim(haut + 2 * d) - fm.height() / 2;
                    t.texte_pixels(fin_nom - fm.horizontalAdvance(court), yn, court, 0, false);
                }
            }
            const auto meq = [&](const char* ion) {
                const double v = static_cast<double>(valeur_meq(tab, QString::fromUtf8(ion), r));
                return std::isfinite(v) ? v : 0.0;
            };
            const double nak = meq("Na") + meq("K"), ca = meq("Ca"), mg = meq("Mg"), cl = meq("Cl"),
                         hco3 = meq("HCO3") + meq("CO3"), so4 = meq("SO4"), no3 = meq("NO3");
            // SO4 and NO3 share a corner, so their sum is what counts for the largest value read.
            for (double v : {nak, ca, mg, cl, hco3, so4 + no3})
                lu_maxi = std::max(lu_maxi, v);
            QColor stylo = couleur(o.couleur1), pinceau = couleur(o.couleur2);
            QColor stylo_g, pinceau_g;
            if (groupe || o.compact)
                couleurs_du_groupe(mode_couleurs, c_groupe >= 0 ? tab.cellule(c_groupe, r).trimmed() : QString(), stylo_g,
                                   pinceau_g);
            if (groupe)
                pinceau = pinceau_g;
            const mode_plume melange = o.transparent ? mode_plume::masque : mode_plume::copie;
            t.plume(stylo, std::max(1, t.dim(2)), Qt::SolidLine, melange);
            p.setBrush(pinceau);
            if (o.compact) {
                t.plume(pinceau_g, std::max(1, t.dim(o.epaisseur)), Qt::SolidLine, melange);
                // Without a fill the polygons drawn earlier stay visible under the later ones. The
                // outline takes the group's colour instead.
                p.setBrush(Qt::NoBrush);
                if (textes) {
                    // The list reads downwards in drawing order above the frame: with 3 waters and
                    // a line spacing of 20 the names stand 80, 60 and 40 above y0.
                    const int sp = o.interligne;
                    // One list over both columns: the superposed polygons share one place, and
                    // two lists at the same x would write their names over each other.
                    const int yk = y0 - sp * (N - i + 2);
                    const int xl = 200 + xo - 30;
                    t.aller_a(xl, yk - 10);
                    t.tracer_vers(xl + 60, yk - 10);
                    t.couleur_texte(pinceau_g);
                    t.police(px_noms, true);
                    ecrire_aligne(t, xl + 60, yk, QStringLiteral(" ") + nom, 'h', 'd');
                }
            }
            // The corners go down the cation side and back up the anion side, so the outline does
            // not cross itself. SO4 and NO3 are rounded apart and then added, which can differ by
            // one from rounding their sum.
            const QPoint sommets[6] = {t.point(xc - etendue_stiff(nak, ow, maxi), haut + d),
                                       t.point(xc - etendue_stiff(ca, ow, maxi), haut + 2 * d),
                                       t.point(xc - etendue_stiff(mg, ow, maxi), haut + 3 * d),
                                       t.point(xc + etendue_stiff(so4, ow, maxi) + etendue_stiff(no3, ow, maxi), haut + 3 * d),
                                       t.point(xc + etendue_stiff(hco3, ow, maxi), haut + 2 * d),
                                       t.point(xc + etendue_stiff(cl, ow, maxi), haut + d)};
            p.drawPolygon(sommets, 6);
        }
    }
}
