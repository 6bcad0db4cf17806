/*
 * Draws a two-axis stability diagram and the analyses that fall on it. Concentrations become log
 * quantities in grandeurs_analyse, mineral rows become linear forms through init_mineral, and
 * traite_canvas asks mineral_stable for the winner at each node of a grid. The grid pass also
 * gathers node counts, sums and extents per mineral, which the later name pass needs, so the
 * fields must come first; axes, names and symbols are then painted over them. Counters and
 * extremes found on the way stay in the object until the next drawing. The per-mille conversions
 * are shared by the drawing and by callers going back from a position to axis values.
 */
#include "diagrams/korjinski/korjinski.h"
#include "diagrams/cadre/symboles.h"

#include "base/nombre.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The frame in per mille: x runs from 100 to 900 and y from 900 at the bottom to 100 at the top.
constexpr int k_x0 = 100, k_y0 = 900, k_etendue = 800;
// Rows of the quartz and amorphous silica at creation ("n" column): the lines follow the
// rows wherever a sort moved them, whatever they are called.
constexpr int k_n_quartz = 9, k_n_silice = 11;
}  // namespace

int resolution_bornee(int r) { return std::clamp(r, k_resolution_min, k_resolution_max); }

QString texte_z(const options_korjinski& o)
{
    return nom_grandeur(o.gz) + QLatin1Char('=') + nombre_en_texte(static_cast<long double>(o.z));
}

// The array starts full of k_sans_valeur and a slot is replaced only when its logarithm exists, so
// callers can test for the marker by exact equality. Silica does not depend on pH and is computed
// even when the four ratios are not.
std::array<double, nb_grandeurs> grandeurs_analyse(const grille_texte& t, int ligne)
{
    std::array<double, nb_grandeurs> g;
    g.fill(k_sans_valeur);
    const int c_ph = cherche_colonne(t, QStringLiteral("pH"));
    const QString cph = c_ph >= 0 ? premier_champ(t.cellule(c_ph, ligne)) : QString();
    long double lu = 0;
    // A missing column, blank cell or unreadable text gives pH 7.01, so the ratios are still
    // computed; a written 0 instead leaves them without a value.
    const double ph = !cph.isEmpty() && lit_nombre_entier_texte(cph, lu) ? static_cast<double>(lu) : 7.01;
    const auto c = [&](const char* ion) { return static_cast<double>(valeur_mmol(t, QString::fromUtf8(ion), ligne)); };
    const double si = c("SiO2"), na = c("Na"), k = c("K"), ca = c("Ca"), mg = c("Mg");
    if (si > 0)
        g[g_h4sio4] = std::log10(si * 0.001);
    // Only a positive concentration has a logarithm; a pH of 0 is taken as not measured.
    if (ph != 0) {
        // The factor 0.001 goes from mmol to mol, and dividing by H+ adds the pH once per charge.
        // With 1 mmol at pH 7, Na gives -3 + 7 = 4 and Ca gives -3 + 14 = 11.
        if (na > 0)
            g[g_na] = std::log10(na * 0.001) + ph;
        if (k > 0)
            g[g_k] = std::log10(k * 0.001) + ph;
        if (ca > 0)
            g[g_ca] = std::log10(ca * 0.001) + 2 * ph;
        if (mg > 0)
            g[g_mg] = std::log10(mg * 0.001) + 2 * ph;
    }
    return g;
}

// Keeps the later divisions by the range and by the step away from zero. The range is mended first
// because a zero step takes its value from it: 3 to 3 with step 0 becomes 3 to 1003 with step
// 1000.
echelle_axe echelle_dessinee(const echelle_axe& e)
{
    echelle_axe d = e;
    if (d.maxi - d.mini == 0)
        d.maxi = d.mini + 1000;
    if (d.pas == 0)
        d.pas = d.maxi - d.mini;
    return d;
}

// Needs a range other than 0, hence a scale from echelle_dessinee. On an axis from -4 to 8, x = 2
// gives 6 / 12 × 800 + 100 = 500.
int px_korjinski(const echelle_axe& e, double x)
{
    return static_cast<int>(std::lround((x - e.mini) / (e.maxi - e.mini) * k_etendue)) + k_x0;
}

// Subtracts because page coordinates grow downwards: on an axis from -5 to 10, y = 10 gives 900 -
// 800 = 100, the top of the frame.
int py_korjinski(const echelle_axe& e, double y)
{
    return k_y0 - static_cast<int>(std::lround((y - e.mini) / (e.maxi - e.mini) * k_etendue));
}

// The inverse of px_korjinski without its rounding: on -4 to 8, position 500 gives -4 + 400 × 12 /
// 800 = 2. Give it the same mended scale as the drawing, or a zero range turns every position into
// the minimum.
double x_depuis_pm(const echelle_axe& e, double mx) { return e.mini - (k_x0 - mx) * (e.maxi - e.mini) / k_etendue; }
double y_depuis_pm(const echelle_axe& e, double my) { return (k_y0 - my) * (e.maxi - e.mini) / k_etendue + e.mini; }

// Row 0 is the header, so writing starts at 1. Any text that is not blank marks the analyses; an
// empty one unmarks them, since the drawing and z_des_analyses skip blank cells.
void Korjinski_tous(grille_texte& t, const QString& texte)
{
    const int c = cherche_colonne(t, QStringLiteral("Korjinski"));
    if (c < 0)
        return;
    for (int r = 1; r <= t.nb_analyses && r < t.RowCount(); ++r)
        t.fixe_cellule(c, r, texte);
}

std::optional<double> z_des_analyses(const grille_texte& t, int g)
{
    const int c = cherche_colonne(t, QStringLiteral("Korjinski"));
    if (c < 0 || g < 0 || g >= nb_grandeurs)
        return std::nullopt;
    std::vector<double> v;
    for (int r = 1; r <= t.nb_analyses && r < t.RowCount(); ++r) {
        if (t.cellule(c, r).trimmed().isEmpty())
            continue;
        const double x = grandeurs_analyse(t, r)[static_cast<size_t>(g)];
        // Besides the marker, non-finite numbers are kept out because std::sort needs a consistent
        // order, which NaN breaks.
        if (x != k_sans_valeur && std::isfinite(x))
            v.push_back(x);
    }
    if (v.empty())
        return std::nullopt;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count takes the mean of the two middle values. For -3.5 and -3.0 the mean is -3.25;
    // times 10 it is -32.5, rounded to the even -32, so the result is -3.2.
    const double m = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return static_cast<double>(arrondi_pair(static_cast<long double>(m) * 10)) / 10;
}

// Takes axis values, not per-mille positions. The forms are rebuilt from the table at each call,
// so an edited formula, mark or constant counts at once.
int diagramme_korjinski::stable_en(double x, double y) const
{
    const QVector<mineral> m = init_mineral(mineraux);
    const options_korjinski& o = options;
    return mineral_stable(m, o.temperature, o.gx, x, o.gy, y, o.gz, o.z);
}

// An invalid mode returns before anything is touched, so the results of the previous drawing
// remain.
void diagramme_korjinski::traite_canvas(QPainter& p, char mode, int H, int W)
{
    if (!mode_dessin_valide(mode))
        return;
    const options_korjinski& o = options;
    const int mc = o.mode_couleur;
    const auto couleur = [mc](const QColor& c) { return couleur_selon_mode(c, mc); };
    // Row 0, the answer where no mineral is stable, is painted white.
    const auto couleur_de = [&](int r) {
        return r >= 1 && r < mineraux.couleurs.size() ? couleur(mineraux.couleurs[r]) : QColor(Qt::white);
    };
    const QVector<mineral> m = init_mineral(mineraux);
    // Bounded here as well as in mineral_stable, because the silica lines index log_KT with T
    // directly.
    const int T = std::clamp(o.temperature, 0, k_nb_temperatures - 1);
    const QColor navy(0, 0, 128), argent(192, 192, 192);
    toile t(p, mode, H, W);
    t.debut(true, o.police);
    t.plume(couleur(navy), 1, Qt::SolidLine, mode_plume::masque);

    // Titles.
    t.police(t.dim(30));
    t.couleur_texte(couleur(Qt::black));
    t.titre(o.titre_x, 940, 30, false);
    t.ecrire_texte(40, 50, o.titre_y);
    {
        // The texts are measured with the painter's current font so that their right ends fall at
        // 950 whatever their length.
        const QString titre = o.titre + nom_temperature(T);
        const int largeur = QFontMetrics(t.p.font()).horizontalAdvance(titre);
        t.texte_pixels(t.dim(950) - largeur, t.dim(50), titre, 0, false);
        const QString z = texte_z(o);
        const int lz = QFontMetrics(t.p.font()).horizontalAdvance(z);
        t.texte_pixels(t.dim(950) - lz, t.dim(960), z, 0, false);
    }

    const echelle_axe ex = echelle_dessinee(o.x), ey = echelle_dessinee(o.y);
    const QRect cadre(t.point(k_x0, k_y0 - k_etendue), t.point(k_x0 + k_etendue, k_y0));

    // Fields.
    const int r = resolution_bornee(o.resolution);
    // Half a tile plus one pixel, so that neighbours overlap and pixel rounding leaves no gaps. At
    // resolution 25 the nodes are 32 per mille apart and the half is 16, plus the pixel.
    const int demi = t.dim(static_cast<int>(std::lround(800.0 / r)) / 2) + 1;
    p.save();
    // Tiles centred on the border reach outside the frame and are cut here. The clip must be
    // lifted before the axes, whose ticks and labels lie outside.
    p.setClipRect(cadre.adjusted(0, 0, 1, 1));
    noeuds = 0;
    // Per mineral row: node count and the sum of their pixel positions. A field is the set where
    // one linear form beats all others, so it is convex and its nodes' mean lies inside it.
    QVector<QPair<int, QPointF>> centres(std::max<qsizetype>(1, mineraux.lignes.size()), {0, QPointF()});
    QVector<QRect> etendues(centres.size());
    // Both ends are included, so resolution 25 computes 26 × 26 = 676 nodes.
    for (int i = 0; i <= r; ++i) {
        const double X = ex.mini + i * (ex.maxi - ex.mini) / r;
        const int px = t.dim(px_korjinski(ex, X));
        for (int j = 0; j <= r; ++j) {
            const double Y = ey.mini + j * (ey.maxi - ey.mini) / r;
            const int py = t.dim(py_korjinski(ey, Y));
            const int s = mineral_stable(m, T, o.gx, X, o.gy, Y, o.gz, o.z);
            p.fillRect(QRect(QPoint(px - demi, py - demi), QPoint(px + demi, py + demi)), couleur_de(s));
            ++noeuds;
            if (s > 0 && s < centres.size()) {
                ++centres[s].first;
                centres[s].second += QPointF(px, py);
                // Joining one-pixel rectangles gives the bounding box of the field's nodes, which
                // later decides whether the name stands upright.
                etendues[s] |= QRect(px, py, 1, 1);
            }
        }
    }
    p.restore();

    // Axes.
    t.police(t.dim(22));
    const auto axe = [&](const echelle_axe& e, bool horizontal) {
        t.plume(couleur(argent), 1);
        if (horizontal) {
            t.aller_a(k_x0, k_y0);
            t.tracer_vers(k_x0 + k_etendue, k_y0);
        } else {
            t.aller_a(k_x0, k_y0);
            t.tracer_vers(k_x0, k_y0 - k_etendue);
        }
        // Tick values are multiplied out from the minimum rather than summed, so errors do not
        // build up. From -4 to 8 with step 1, n is 12 and 13 ticks appear; the cap at 1000 keeps a
        // tiny step from flooding the page.
        const long n = std::lround((e.maxi - e.mini) / e.pas);
        for (long d = 0; d <= std::min(n, 1000L); ++d) {
            const double v = e.mini + static_cast<double>(d) * e.pas;
            const QString texte = nombre_en_texte(static_cast<long double>(v));
            const int largeur = QFontMetrics(t.p.font()).horizontalAdvance(texte);
            t.couleur_texte(couleur(navy));
            if (horizontal) {
                const int x = px_korjinski(e, v);
                t.plume(couleur(Qt::red), 1);
                t.aller_a(x, k_y0);
                t.tracer_vers(x, k_y0 + 10);
                t.texte_pixels(t.dim(x) - largeur / 2, t.dim(k_y0 + 12), texte, 0, false);
                t.plume(couleur(argent), 1);
                t.aller_a(x, k_y0);
                t.tracer_vers(x, k_y0 - k_etendue);
            } else {
                const int y = py_korjinski(e, v);
                t.plume(couleur(Qt::red), 1);
                t.aller_a(k_x0 - 10, y);
                t.tracer_vers(k_x0, y);
                t.texte_pixels(t.dim(k_x0 - 15) - largeur, t.dim(y - 10), texte, 0, false);
                t.plume(couleur(argent), 1);
                t.aller_a(k_x0, y);
                t.tracer_vers(k_x0 + k_etendue, y);
            }
        }
    };
    axe(ex, true);
    axe(ey, false);

    // Mineral names and silica lines.
    quartz_dessine = silice_dessinee = false;
    noms_champs.clear();
    for (int l = 1; l <= mineraux.nb_mineraux(); ++l) {
        const QString cx = mineraux.cellule(col_x, l).trimmed(), cy = mineraux.cellule(col_y, l).trimmed();
        long double vx = 0, vy = 0;
        // Both cells must be blank and the field must hold at least 3 nodes. With just one of the
        // two filled, neither branch applies and no name is written.
        if (cx.isEmpty() && cy.isEmpty() && l < centres.size() && centres[l].first >= 3) {
            // Not placed by the user: the name in the middle of its field.
            const QString nom_mineral = mineraux.cellule(col_nom, l);
            t.police(t.dim(o.taille_noms));
            t.couleur_texte(couleur(Qt::black));
            const QFontMetrics fm(t.p.font());
            const QPointF c = centres[l].second / centres[l].first;
            const int l_nom = fm.horizontalAdvance(nom_mineral), h_nom = fm.height();
            const QRect& e = etendues[l];
            // A tall narrow field takes its name upright; either way it stays inside the frame.
            const bool debout = l_nom > e.width() && e.height() > e.width();
            const int lx = debout ? h_nom : l_nom, ly = debout ? l_nom : h_nom;
            // The inner max keeps the upper bound from falling below the lower when a name is
            // wider than the frame; std::clamp is undefined for reversed bounds.
            const int x = std::clamp(static_cast<int>(c.x()) - lx / 2, cadre.left(), std::max(cadre.left(), cadre.right() - lx));
            const int y = std::clamp(static_cast<int>(c.y()) - ly / 2, cadre.top(), std::max(cadre.top(), cadre.bottom() - ly));
            if (debout)
                t.texte_pixels(x, y + ly, nom_mineral, 900, false);
            else
                t.texte_pixels(x, y, nom_mineral, 0, false);
            noms_champs << nom_mineral;
        } else if (!cx.isEmpty() && !cy.isEmpty() && lit_nombre_entier_texte(cx, vx) && lit_nombre_entier_texte(cy, vy)) {
            const double x = static_cast<double>(vx), y = static_cast<double>(vy);
            if (x >= ex.mini && x <= ex.maxi && y >= ey.mini && y <= ey.maxi) {
                // The background passed with the name is the colour of the mineral stable at that
                // point, which need not be the one named. An unmarked mineral can be named this
                // way too, since its mark is not tested.
                const int s = mineral_stable(m, T, o.gx, x, o.gy, y, o.gz, o.z);
                if (s > 0) {
                    t.police(t.dim(o.taille_noms));
                    t.couleur_texte(couleur(Qt::black));
                    t.texte_pixels(t.dim(px_korjinski(ex, x)), t.dim(py_korjinski(ey, y)), mineraux.cellule(col_nom, l),
                                   0, true, couleur_de(s));
                }
            }
        }
        // A phase of pure SiO2 balances where log H4SiO4 equals its log K, so its limit is a
        // vertical line, and only when X carries that quantity. Quartz at 100 °C has -3.06, which
        // falls at 163 on the default axis.
        if (o.gx != g_h4sio4 || !m[l].flag)
            continue;
        const int n = static_cast<int>(valeur_nombre(mineraux.cellule(col_n, l)));
        // The first marked row with the number wins. ligne_quartz and ligne_silice are written
        // only beside a drawn line, so read them only when their flag is set.
        const bool quartz = n == k_n_quartz && !quartz_dessine, silice = n == k_n_silice && !silice_dessinee;
        if (!quartz && !silice)
            continue;
        const double x = m[l].log_KT[static_cast<size_t>(T)];
        const int px = px_korjinski(ex, x);
        t.plume(couleur(o.couleur_sigle), 1, Qt::DashLine);
        t.aller_a(px, k_y0 - k_etendue);
        t.tracer_vers(px, k_y0);
        t.police(t.dim(o.taille_sigle));
        t.couleur_texte(couleur(o.couleur_sigle));
        t.ecrire_texte(quartz ? px - 50 : px + 5, k_y0 - k_etendue + 2, mineraux.cellule(col_nom, l));
        if (quartz) {
            quartz_dessine = true;
            ligne_quartz = x;
        } else {
            silice_dessinee = true;
            ligne_silice = x;
        }
    }

    // Analyses.
    const grille_texte& analyses = table ? *table : grille_vide();
    const grille_texte& grille = groupes ? *groupes : grille_vide();
    const int na = std::max(0, std::min(analyses.nb_analyses, analyses.RowCount() - 1));
    const int c_mark = cherche_colonne(analyses, QStringLiteral("Korjinski"));
    const int c_groupe = cherche_colonne(analyses, QStringLiteral("Groupe"));
    // Indexed by sigle_korjinski, so the order must follow that enum.
    const char* const noms_sigles[] = {"", "Libellé", "Nom", "n", "Date"};
    const int c_sigle = o.sigle > sigle_kor_rien && o.sigle <= sigle_kor_date
                            ? cherche_colonne(analyses, QString::fromUtf8(noms_sigles[o.sigle]))
                            : -1;
    valeurs_lues = false;
    sans_ions = 0;
    groupes_inconnus.clear();
    options_symbole os;
    os.mode = mc;
    os.taille_dessin = W;
    for (int i = 1; i <= na && c_mark >= 0; ++i) {
        if (analyses.cellule(c_mark, i).trimmed().isEmpty())
            continue;
        const std::array<double, nb_grandeurs> g = grandeurs_analyse(analyses, i);
        const double vals[3] = {g[static_cast<size_t>(o.gx)], g[static_cast<size_t>(o.gy)], g[static_cast<size_t>(o.gz)]};
        // The Z quantity is required too, although only X and Y place the symbol.
        if (vals[0] == k_sans_valeur || vals[1] == k_sans_valeur || vals[2] == k_sans_valeur) {
            ++sans_ions;
            continue;
        }
        for (size_t k = 0; k < 3; ++k) {
            // The first complete analysis seeds the extremes. They are taken before the group
            // test, so analyses without a usable group count here though they get no symbol.
            min_lu[k] = valeurs_lues ? std::min(min_lu[k], vals[k]) : vals[k];
            max_lu[k] = valeurs_lues ? std::max(max_lu[k], vals[k]) : vals[k];
        }
        valeurs_lues = true;
        const QString gr = c_groupe >= 0 ? analyses.cellule(c_groupe, i).trimmed() : QString();
        const int rg = gr.isEmpty() ? -1 : ligne_du_groupe(grille, gr);
        // A blank group is passed over silently, while an unknown name is listed once however many
        // analyses carry it.
        if (rg < 1) {
            if (!gr.isEmpty() && !groupes_inconnus.contains(gr))
                groupes_inconnus << gr;
            continue;
        }
        TGroupe go = options_du_groupe(grille, rg);
        go.croix = false;
        QColor stylo, pinceau;
        couleurs_du_groupe(mc, go.numero, stylo, pinceau);
        const QPoint q = t.point(px_korjinski(ex, vals[0]), py_korjinski(ey, vals[1]));
        dessiner_symbole(p, q, go, stylo, pinceau, 0, os);
        if (c_sigle >= 0) {
            const QString e = analyses.cellule(c_sigle, i).trimmed();
            if (!e.isEmpty()) {
                t.police(t.dim(o.taille_sigle));
                t.couleur_texte(couleur(o.couleur_sigle));
                t.texte_pixels(q.x() + t.dim(go.taille + 2), q.y(), e, 0, false);
            }
        }
    }
}
