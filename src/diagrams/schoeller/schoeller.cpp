/*
 * Draws each water's ion contents as a broken line over parallel logarithmic scales, seven ion
 * columns in mg/L between two scales in meq/L. The scale helpers turn the meq/L bounds into
 * graduations and heights, the slot helpers read style and width from the options' text, and
 * traite_canvas puts them together in two passes: the columns first, which also fill a table of
 * heights, then the legend and line of each used slot from that table. dessine_ecran runs the same
 * drawing with a flag raised so that the pixel points are kept. emplacement_au_point then needs
 * those points and the slots read by the last drawing.
 */
#include "diagrams/schoeller/schoeller.h"
#include "groups/groupes.h"

#include "base/nombre.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QPainter>

#include <cmath>

namespace {
const QColor k_navy(0, 0, 128), k_teal(0, 128, 128), k_purple(128, 0, 128), k_gris(128, 128, 128);

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int arrondi(double x) { return static_cast<int>(std::nearbyint(x)); }

// The value goes through a 12-digit decimal text and back, so 3 × 0.1, held as
// 0.30000000000000004, is written 0.3.
QString texte_valeur(double v)
{
    // Graduations are j × 10^k: what lies past 12 significant digits is noise.
    return nombre_en_texte_local(static_cast<long double>(QString::number(v, 'g', 12).toDouble()));
}

// One mark of a styled line at q.
void marque(QPainter& p, QPoint q, int sorte, int a, int b)
{
    // The sizes a and b are half-widths in pixels around q. Outlines take the painter's current
    // pen and the fill its brush, so the caller sets both first; only sorte 0 reads a.
    switch (sorte) {
    case 0: p.drawRect(q.x() - a, q.y() - a, 2 * a, 2 * a); break;         // square a
    case 1: p.drawEllipse(q, b, b); break;                                  // circle b
    case 2:                                                                 // "+" b
        p.drawLine(q.x() - b, q.y(), q.x() + b, q.y());
        p.drawLine(q.x(), q.y() - b, q.x(), q.y() + b);
        break;
    case 3: p.drawRect(q.x() - b, q.y() - b, 2 * b, 2 * b); break;         // square b
    case 4: {                                                               // triangle down
        const QPoint t[3] = {{q.x() - b, q.y() - b}, {q.x() + b, q.y() - b}, {q.x(), q.y() + b}};
        p.drawPolygon(t, 3);
        break;
    }
    }
}
}  // namespace

// The arrays are indexed by slot number from 1, so element 0 is not filled here. The default style
// is the slot's own number: slots 1 to 9 start with the mark patterns of the drawing, slot 10 and
// above with its pen patterns.
options_schoeller::options_schoeller()
{
    for (int k = 1; k <= k_emplacements_schoeller; ++k) {
        couleurs[static_cast<size_t>(k)] = couleur_emplacement_schoeller(k);
        styles[static_cast<size_t>(k)] = QString::number(k);
        epaisseurs[static_cast<size_t>(k)] = QStringLiteral("3");
    }
}

// Slots past the fourteenth, like numbers below 1, fall back to black.
QColor couleur_emplacement_schoeller(int k)
{
    static const QColor c[14] = {{152, 60, 3},  {5, 88, 30},   {120, 125, 13}, {5, 61, 190},  {136, 6, 151},
                                 {139, 12, 44}, {0, 145, 137}, {252, 130, 53}, {105, 48, 30}, {180, 85, 43},
                                 {105, 31, 190}, {236, 6, 151}, {239, 6, 44},  {100, 75, 137}};
    return k >= 1 && k <= 14 ? c[k - 1] : QColor(Qt::black);
}

// Must hold before y_schoeller is called: a positive lower bound keeps the logarithm defined, and
// the strict order keeps log10(hi / lo) from being zero as a divisor. NaN and infinities are
// refused too.
bool bornes_schoeller_valides(double mini, double maxi)
{
    return std::isfinite(mini) && std::isfinite(maxi) && mini > 0 && mini < maxi;
}

const std::array<colonne_schoeller, 9>& colonnes_schoeller()
{
    // The weight is the mg in one meq, molar mass over charge: Ca gives 40.1 / 2 = 20.05. The two
    // outer scales have weight 1, so their numbers stay in meq/L. Columns stand 80 per mille
    // apart, and the drawing relies on the seven ions being at indices 1 to 7.
    static const std::array<colonne_schoeller, 9> c{{{60, "", 1, 0},
                                                     {140, "Ca", 40.1 / 2, 0},
                                                     {220, "Mg", 24.3 / 2, -10},
                                                     {300, "Na+K", 23, -20},
                                                     {380, "Cl", 35.5, 0},
                                                     {460, "SO4", 96.1 / 2, -20},
                                                     {540, "HCO3+CO3", 61, -40},
                                                     {620, "NO3", 62, 0},
                                                     {700, "", 1, 0}}};
    return c;
}

// Height of t as its share of the decades between lo and hi, measured up from the bottom. With lo
// 2.005 and hi 2005, t = 20.05 is one decade out of three and sits a third of the way up. Needs t
// > 0 and valid bounds; nothing is clamped, so a value outside the bounds lands above or below the
// axis.
int y_schoeller(double t, double lo, double hi)
{
    return k_schoeller_bas - arrondi(std::log10(t / lo) / std::log10(hi / lo) * k_schoeller_hauteur);
}

// Splits the range into major ticks, the first mark and then each power of ten, and minor ticks at
// the multiples 1 to 9. For lo 2.005 and hi 50 the majors are 3 and 10, the minors 3 to 9 then 10,
// 20 up to 50, and the last mark is 50. Invalid bounds, or a range holding no such multiple, give
// empty lists.
graduation_schoeller graduation_schoeller_de(double lo, double hi)
{
    graduation_schoeller g;
    if (!bornes_schoeller_valides(lo, hi))
        return g;
    // First j × 10^k at or above lo: a bound that is a power of ten starts the graduation.
    const double tolerance = 1e-9;
    double o = 10, d = 1;
    bool trouve = false;
    for (int k = -9; k <= 10 && !trouve; ++k) {
        const double base = std::pow(10.0, k);
        // j = 10 is the next decade's 1.
        for (int j = 1; j <= 9; ++j)
            if (j * base >= lo * (1 - tolerance)) {
                o = j * base;
                d = j;
                trouve = true;
                break;
            }
    }
    if (!trouve)
        return g;
    // The same relative tolerance at the top keeps a bound such as 100 as a tick when rounding
    // puts the computed mark a hair above it.
    const double plafond = hi * (1 + tolerance);
    for (int decades = 0; o <= plafond && decades < 40; ++decades) {
        g.majeures.push_back(o);
        // Starts at the leading digit of o, so the minors include the major itself and nothing
        // below lo is produced.
        for (int w = static_cast<int>(d); w <= 9; ++w) {
            const double v = o / d * w;
            if (v <= plafond) {
                g.mineures.push_back(v);
                g.avec_derniere = true;
                g.derniere = v;
            }
        }
        // o / d is the power of ten of this decade: from 3 it gives 1, then 10, and later decades
        // start at digit 1.
        o = o / d * 10;
        d = 1;
    }
    return g;
}

// Style number typed for slot k, cut to a whole number: "2.7" gives 2. Text that is no number, a
// negative or anything above 1000 falls back to the slot's own number, and the range test comes
// before the cast to int so that the cast cannot overflow.
int style_emplacement(const options_schoeller& o, int k)
{
    if (k < 1 || k > k_emplacements_schoeller)
        return 0;
    const QString& t = o.styles[static_cast<size_t>(k)];
    const long double v = valeur_nombre(t.trimmed());
    if (!est_nombre(t.trimmed()) || !std::isfinite(static_cast<double>(v)) || v < 0 || v > 1000)
        return k;
    return static_cast<int>(v);
}

// Width typed for slot k, rounded and capped at 200, or 3 when the text is unusable. Zero is
// accepted here; the drawing raises it to one pixel.
int epaisseur_emplacement(const options_schoeller& o, int k)
{
    if (k < 1 || k > k_emplacements_schoeller)
        return 3;
    const QString t = o.epaisseurs[static_cast<size_t>(k)].trimmed();
    const long double v = valeur_nombre(t);
    if (!est_nombre(t) || !std::isfinite(static_cast<double>(v)) || v < 0)
        return 3;
    return arrondi(std::min<double>(static_cast<double>(v), 200));
}

void diagramme_schoeller::dessine_ecran(QPainter& p, int H, int W)
{
    // Raised only around this call, so a drawing made directly through traite_canvas leaves the
    // recorded points alone.
    m_ecran = true;
    traite_canvas(p, k_mode_ecran, H, W);
    m_ecran = false;
}

int diagramme_schoeller::emplacement_au_point(int x, int y, int W) const
{
    if (x > ::dim(k_schoeller_legende, W)) {
        // Inverts the legend placement of traite_canvas, k × 30 + 200 per mille, so the two
        // formulas must change together. A height of 265 gives 65 / 30 = 2.17, hence slot 2. A row
        // whose slot is empty or out of range gives 0.
        const int k = arrondi((::mid(y, W) - 200) / 30.0);
        return k >= 1 && k <= places.taille() && places.ligne[static_cast<size_t>(k)] > 0 ? k : 0;
    }
    int choix = 0;
    // Squared distance in pixels, so a point counts up to about 707 pixels away. The comparison is
    // strict: on a tie the slot met first is kept, and 0 comes back when no point is near enough.
    qint64 meilleure = 500000;
    for (int k : places.numeros_utilises())
        for (const QPoint& q : points[static_cast<size_t>(k)]) {
            if (q.y() < 0)
                continue;
            const qint64 dx = q.x() - x, dy = q.y() - y, d = dx * dx + dy * dy;
            if (d < meilleure) {
                meilleure = d;
                choix = k;
            }
        }
    return choix;
}

void diagramme_schoeller::traite_canvas(QPainter& p, char mode, int H, int W)
{
    if (!mode_dessin_valide(mode))
        return;
    toile t(p, mode, H, W);
    t.debut(true, options.police);
    const options_schoeller& o = options;
    const int mc = std::clamp(o.mode_couleur, 0, 2);
    const auto couleur = [mc](const QColor& c) { return couleur_selon_mode(c, mc); };
    const grille_texte& tab = table ? *table : grille_vide();
    places = lit_emplacements(tab, QStringLiteral("Schoeller"), k_emplacements_schoeller);
    const std::vector<int> utilises = places.numeros_utilises();
    // Extremes of the plotted values in meq/L, started from opposite ends so that the values
    // narrow them. They stay at 0 and 40000 when nothing is plotted.
    lu_maxi = 0;
    lu_mini = 40000;
    // Clears every slot, not just the used ones, so that a water removed since the last screen
    // drawing can no longer be picked. The ordinate -1 marks a missing point.
    if (m_ecran)
        for (auto& l : points)
            l.fill(QPoint(0, -1));

    // With invalid bounds the axes, titles and legend are still drawn, but no graduation is made
    // and every height stays at -1, so no line appears.
    const bool bornes = bornes_schoeller_valides(o.mini, o.maxi);
    // y per mille of each slot on each ion column, -1 when missing.
    std::array<std::array<int, 7>, k_emplacements_schoeller + 1> y{};
    for (auto& l : y)
        l.fill(-1);

    const auto& colonnes = colonnes_schoeller();
    for (size_t c = 0; c < colonnes.size(); ++c) {
        const colonne_schoeller& col = colonnes[c];
        const bool ion = col.nom[0] != 0;
        // Scaling both bounds by the weight puts equal meq/L at equal height on every column: 1
        // meq/L is 1 on the outer scales and 20.05 on Ca, the same fraction of each axis.
        const double lo = o.mini * col.poids, hi = o.maxi * col.poids;
        t.police(t.dim(25), true);
        t.couleur_texte(couleur(k_navy));
        if (ion) {
            // A long name is narrowed to the 80 per mille between two columns.
            const QString nom_col = QString::fromUtf8(col.nom);
            const int largeur = p.fontMetrics().horizontalAdvance(nom_col), place = t.dim(78);
            if (largeur > place && largeur > 0)
                t.police(std::max(1, t.dim(25) * place / largeur), true);
            t.ecrire_texte(col.x + col.decalage_nom, 50, nom_col);
        }
        t.police(t.dim(22));
        t.ecrire_texte(col.x, 80, ion ? QStringLiteral("mg/L") : QStringLiteral("meq/L"));
        t.police(t.dim(20));
        const QColor axe = couleur(ion ? k_teal : k_purple);
        t.couleur_texte(axe);
        t.plume(axe, 1, Qt::SolidLine, mode_plume::masque);
        t.aller_a(col.x, k_schoeller_haut);
        t.tracer_vers(col.x, k_schoeller_bas);
        if (bornes) {
            const graduation_schoeller g = graduation_schoeller_de(lo, hi);
            for (double v : g.majeures) {
                const int yv = y_schoeller(v, lo, hi);
                t.aller_a(col.x - 10, yv);
                t.tracer_vers(col.x + 5, yv);
                t.ecrire_texte(col.x + 10, yv - 10, texte_valeur(v));
            }
            for (double v : g.mineures) {
                const int yv = y_schoeller(v, lo, hi);
                t.aller_a(col.x - 5, yv);
                t.tracer_vers(col.x + 5, yv);
            }
            // The top mark gets a label of its own unless it is already the last major. With hi
            // 2005 the last major is 1000 and 2000 is labelled here; with hi 100 the label 100 is
            // not written twice.
            if (g.avec_derniere && (g.majeures.empty() || std::abs(g.derniere - g.majeures.back()) > 1e-9 * g.derniere))
                t.ecrire_texte(col.x + 10, y_schoeller(g.derniere, lo, hi) - 10, texte_valeur(g.derniere));
        }
        if (!ion || !bornes)
            continue;
        const int ci = static_cast<int>(c) - 1;
        const QString nom = QString::fromUtf8(col.nom);
        for (int k : utilises) {
            const int r = places.ligne[static_cast<size_t>(k)];
            double v = 0;
            // A summed column adds each ion's own meq/L, then reads it in the mg/L of the column's
            // weight: adding the mg/L would count K at Na's weight and CO3 at HCO3's.
            if (nom == QLatin1String("Na+K"))
                v = static_cast<double>(valeur_meq(tab, QStringLiteral("Na"), r) + valeur_meq(tab, QStringLiteral("K"), r))
                    * col.poids;
            else if (nom == QLatin1String("HCO3+CO3"))
                v = static_cast<double>(valeur_meq(tab, QStringLiteral("HCO3"), r)
                                        + valeur_meq(tab, QStringLiteral("CO3"), r))
                    * col.poids;
            else
                v = static_cast<double>(valeur_mg(tab, nom, r));
            if (!std::isfinite(v))
                v = 0;
            // A logarithmic axis has no place for zero. With the option on, a zero, whether read
            // as such or left by a non-finite value, is replaced by valeur_vide, given in meq/L
            // and converted to the column's mg/L; otherwise the column stays missing for this
            // water.
            if (v == 0 && o.cellule_vide && o.valeur_vide > 0) {
                // The sums take the weights of their first ion (Na 23, HCO3 61).
                if (nom == QLatin1String("Na+K") || nom == QLatin1String("HCO3+CO3"))
                    v = o.valeur_vide * col.poids;
                else
                    v = static_cast<double>(mg_depuis_meq(nom, o.valeur_vide));
            }
            // Negative values stop here as well. Substituted values count in the extremes like
            // measured ones.
            if (v > 0) {
                y[static_cast<size_t>(k)][static_cast<size_t>(ci)] = y_schoeller(v, lo, hi);
                const double meq = v / col.poids;
                lu_maxi = std::max(lu_maxi, meq);
                lu_mini = std::min(lu_mini, meq);
            }
        }
    }

    if (o.titre) {
        t.police(t.dim(32), o.gras);
        // The saved state keeps the black pen and copy mode from reaching later drawing. The text
        // is anchored at 950 per mille on the right, so a long title grows leftward.
        p.save();
        applique_mode_plume(p, mode_plume::copie);
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(10, t.dim(10)), QPoint(t.dim(950), t.dim(42))),
                   Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, o.lieu);
        p.restore();
    }
    if (o.titre2) {
        t.police(t.dim(32), true);
        t.couleur_texte(couleur(k_gris));
        t.ecrire_texte(830, 70, QStringLiteral("Schöeller"));
        t.ecrire_texte(830, 100, QStringLiteral("Berkaloff"));
    }

    t.police(t.dim(o.taille), o.gras);
    const int a = t.dim(2), b = t.dim(5);
    for (int k : utilises) {
        const size_t ks = static_cast<size_t>(k);
        const int r = places.ligne[ks];
        const QColor c = couleur(o.couleurs[ks].isValid() ? o.couleurs[ks] : QColor(Qt::black));
        const QString etiquette = nom_affiche(tab, r, o.affichage);
        const int yk = t.dim(k * 30 + 200);
        // At least one pixel, because w is also the radius of the point discs and the number of
        // parallel rows in a dashed line.
        const int w = std::max(1, t.dim(epaisseur_emplacement(o, k)));
        // The floor of 2 keeps the division by e in the mark count away from zero and limits how
        // densely marks are laid.
        const int e = std::max(2, t.dim(o.ecart));
        const int style = style_emplacement(o, k);
        y_legende[ks] = yk;
        t.couleur_texte(c);
        const QFontMetrics fm = p.fontMetrics();
        const int haut_texte = yk + t.dim(10) - fm.height() / 2;

        // A line between two pixel points: styled with "tirets", else straight of width w.
        const auto trait = [&](QPoint de, QPoint vers, bool style_tirets) {
            if (!style_tirets) {
                t.plume(c, w);
                p.drawLine(de, vers);
                return;
            }
            p.save();
            if (style >= 1 && style <= 9) {
                t.plume(c, 1);
                p.setBrush(c);
                // The two mark kinds that alternate along the line, by style: style 5 takes a
                // small square then a circle, style 9 a "+" then a circle. Row 0 is only filler,
                // since style 0 goes to the pen patterns.
                static const int paires[10][2] = {{0, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3},
                                                  {0, 1}, {0, 2}, {0, 3}, {4, 3}, {2, 1}};
                const double dx = de.x() - vers.x(), dy = de.y() - vers.y();
                // Number of intervals, with a mark at both ends. A length of 100 with e = 8 gives
                // 12.5, rounded to 12, so 13 marks about 8.3 pixels apart. A very short stretch
                // gives 0 and a single mark at vers, which is why f avoids dividing by n.
                const int n = std::max(0, arrondi(std::hypot(dx, dy) / e));
                for (int i = 0; i <= n; ++i) {
                    const double f = n == 0 ? 0 : static_cast<double>(i) / n;
                    const QPoint q(arrondi(vers.x() + dx * f), arrondi(vers.y() + dy * f));
                    const int sorte = paires[style][i % 2];
                    const int taille = (style == 1 || (style >= 5 && style <= 7 && i % 2 == 0)) ? a : b;
                    marque(p, q, sorte, taille, b);
                }
            } else {
                static const Qt::PenStyle styles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                       Qt::DashDotDotLine};
                // Reached by style 0 and by 10 and above, taken modulo 5: 10 is solid, 11 dashed,
                // 12 dotted.
                t.plume(c, 1, styles[style % 5]);
                // w parallel pixel rows make the width, the dashes keep their one-pixel pattern.
                const bool horizontal = std::abs(vers.x() - de.x()) >= std::abs(vers.y() - de.y());
                for (int j = 0; j < w; ++j) {
                    // The copies are shifted across the line's main direction and centred on it:
                    // for w = 3 the offsets are -1, 0 and 1.
                    const QPoint s = horizontal ? QPoint(0, j - w / 2) : QPoint(j - w / 2, 0);
                    p.drawLine(de + s, vers + s);
                }
            }
            p.restore();
        };

        // Legend.
        if (o.tirets) {
            const int x = k_schoeller_legende + 10;
            t.texte_pixels(t.dim(x + 40) + t.dim(5), haut_texte, QStringLiteral(" ") + etiquette, 0, false);
            trait(QPoint(t.dim(x), yk + t.dim(10)), QPoint(t.dim(x + 40), yk + t.dim(10)), true);
        } else {
            const int x = k_schoeller_legende;
            t.texte_pixels(t.dim(x + 30), haut_texte, etiquette, 0, false);
            trait(QPoint(t.dim(x), yk + t.dim(10)), QPoint(t.dim(x + 30), yk + t.dim(10)), false);
        }

        // The water's line, column 1 to 7; missing columns are bridged dotted.
        QPoint precedent;
        // trou is raised only once a point has been drawn, so missing leading columns start no
        // bridge. With Ca present, Mg missing and Na present, the dotted line runs from Ca to Na;
        // missing trailing columns simply end the line.
        bool a_precedent = false, trou = false;
        for (int ci = 0; ci < 7; ++ci) {
            const int yv = y[ks][static_cast<size_t>(ci)];
            const QPoint q = yv >= 0 ? t.point(colonnes[static_cast<size_t>(ci) + 1].x, yv) : QPoint(0, -1);
            if (m_ecran)
                points[ks][static_cast<size_t>(ci)] = q;
            // Also skips a point whose height falls above the top of the drawing, and the line
            // bridges it like a missing column.
            if (yv < 0 || q.y() < 1) {
                trou = a_precedent;
                continue;
            }
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(q, w, w);
            p.restore();
            if (a_precedent) {
                if (trou) {
                    t.plume(c, 1, Qt::DotLine);
                    p.drawLine(precedent, q);
                } else {
                    trait(q, precedent, o.tirets);
                }
            }
            precedent = q;
            a_precedent = true;
            trou = false;
        }
    }
}
