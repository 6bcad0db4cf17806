/*
 * Paints a classification run as one frame whose three zones derive from the width alone. The
 * member traite_canvas hands the run, or an empty one, to the free function, which whitens the
 * zones, then draws the height axis, links, threshold, strip and bars in that order. Leaf ranks
 * worked out once place both the branches and the strip's dots and names, so the two stay aligned.
 * Cluster positions are filled in while r.fusions is walked, so a cluster has to be formed in that
 * list before another fusion uses it.
 */
#include "diagrams/dendrogramme/dendrogramme.h"

#include "base/nombre.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The design in pixels of an 859-wide frame: tree 545 × 409 at (12, 32), strip 545 × 25 at
// (11, 448), bars 281 × 409 at (564, 32); those pixels turned into per-mille here.
constexpr double k_largeur_design = 859;
constexpr double k_hauteur_design = 568;
// Design pixels are rounded to a whole per mille before dim() scales them: 1 pixel is 1.16, kept
// as 1, and 4 pixels are 4.66, kept as 5.
int pm(double pixels) { return static_cast<int>(std::lround(pixels * 1000.0 / k_largeur_design)); }
int dim_design(double pixels, int W) { return dim(pm(pixels), W); }

int arrondi(double x) { return static_cast<int>(std::nearbyint(x)); }

// A step of 1, 2 or 5 times a power of ten that cuts 0..maxi in at most six.
double pas_des_hauteurs(double maxi)
{
    // With maxi 7, brut is 1.17 and dix is 1, so the step is 2 and the marks fall at 0, 2, 4 and
    // 6.
    const double brut = maxi / 6;
    const double dix = std::pow(10.0, std::floor(std::log10(brut)));
    for (double f : {1.0, 2.0, 5.0})
        if (f * dix >= brut)
            return f * dix;
    // Reached when brut lies above 5 times dix: maxi 50 gives 8.33, hence a step of 10.
    return 10 * dix;
}

// The distance scale left of the branches: 0 at their foot, the largest fusion at their top.
void axe_des_hauteurs(QPainter& p, toile& t, const zones_dendrogramme& z, double maxi, int W)
{
    // The logarithm in pas_des_hauteurs needs a positive maximum; written as !(maxi > 0), the test
    // turns away NaN as well.
    if (!(maxi > 0) || !std::isfinite(maxi))
        return;
    p.save();
    p.setPen(QPen(Qt::black, 1));
    const int x = z.branches.left() - dim_design(4, W), h = z.branches.height(), y0 = z.branches.top();
    p.drawLine(x, y0, x, y0 + h);
    t.police(std::max(6, dim_design(10, W)));
    const QFontMetrics fm(p.font());
    const double pas = pas_des_hauteurs(maxi);
    // The small tolerance keeps the top mark when k * pas lands a rounding error above maxi.
    for (int k = 0; k * pas <= maxi * (1 + 1e-9) && k <= 12; ++k) {
        const double v = k * pas;
        // Pixels grow downwards: v = 0 gives the foot y0 + h, v = maxi the top y0.
        const int y = y0 + arrondi((1 - v / maxi) * h);
        p.drawLine(x - dim_design(3, W), y, x, y);
        // Six significant digits drop binary residue, such as 0.30000000000000004 for three steps
        // of 0.1, before the value is formatted.
        const QString texte = nombre_en_texte_local(static_cast<long double>(QString::number(v, 'g', 6).toDouble()));
        const int l = fm.horizontalAdvance(texte);
        // Half the ascent centres the label on its mark; the clamp keeps the top and bottom labels
        // within the height of the axis.
        const int base = std::clamp(y + fm.ascent() / 2, y0 + fm.ascent(), y0 + h);
        p.drawText(std::max(z.arbre.left(), x - dim_design(5, W) - l), base, texte);
    }
    p.restore();
}

} // namespace

int hauteur_dendrogramme(int W) { return dim_design(k_hauteur_design, W); }

QSize taille_export_dendrogramme(int pourcentage)
{
    // Percentages under 10 count as 10, a width of 150; the integer division truncates.
    const int W = 1502 * std::max(10, pourcentage) / 100;
    return {W, hauteur_dendrogramme(W)};
}

zones_dendrogramme zones_du_dendrogramme(int W)
{
    zones_dendrogramme z;
    z.arbre = QRect(dim_design(12, W), dim_design(32, W), dim_design(545, W), dim_design(409, W));
    z.bande = QRect(dim_design(11, W), dim_design(448, W), dim_design(545, W), dim_design(25, W));
    z.barres = QRect(dim_design(564, W), dim_design(32, W), dim_design(281, W), dim_design(409, W));
    // This left margin holds the axis and its labels; branches keeps the tree's right edge, top
    // and height.
    const int axe = dim_design(38, W);
    z.branches = QRect(z.arbre.left() + axe, z.arbre.top(), z.arbre.width() - axe, z.arbre.height());
    return z;
}

QStringList noms_des_echantillons(const grille_texte& t, int n)
{
    QStringList l;
    const int c = cherche_colonne(t, QStringLiteral("Nom"));
    if (c < 0)
        return l;
    // Row 0 is not a sample. A table shorter than n gives a shorter list, and traite_canvas makes
    // up the names past its end.
    for (int r = 1; r <= n && r < t.RowCount(); ++r)
        l << t.cellule(c, r).trimmed();
    return l;
}

QColor couleur_classe(int groupe)
{
    static const QColor palette[10] = {
        QColor(255, 0, 0), QColor(0, 0, 255),   QColor(0, 128, 0), QColor(128, 0, 128), QColor(128, 128, 0),
        QColor(0, 128, 128), QColor(255, 0, 255), QColor(0, 0, 128), QColor(128, 0, 0),  QColor(0, 255, 255),
    };
    // The second modulo keeps the index in 0..9 for negative classes too: -1 % 10 is -1, which
    // becomes 9.
    return palette[((groupe % 10) + 10) % 10];
}

QColor couleur_lien_mixte() { return QColor(128, 128, 128); }

std::vector<int> rangs_des_echantillons(const resultat_classification& r, bool ordre_arbre)
{
    const int n = r.n;
    std::vector<int> rang(static_cast<size_t>(std::max(0, n)));
    for (int m = 0; m < n; ++m)
        rang[static_cast<size_t>(m)] = m;
    // Joining n samples into one tree takes exactly n - 1 fusions; with another count, or fewer
    // than two samples, table order stands.
    if (!ordre_arbre || static_cast<int>(r.fusions.size()) != n - 1 || n < 2)
        return rang;
    // Walk the tree from its root, the first part of each fusion before the second, without
    // recursion (a chain of 10 500 fusions is that deep).
    std::vector<std::pair<int, int>> parts(static_cast<size_t>(n - 1));
    // Samples are clusters 0..n-1 and fusions n..2n-2, so nouveau - n is the index in parts.
    for (const fusion_chd& f : r.fusions)
        parts[static_cast<size_t>(f.nouveau - n)] = {f.a, f.b};
    // The root is the highest cluster number: with 3 samples the fusions are 3 and 4, and the walk
    // starts at 4.
    std::vector<int> pile{2 * n - 2};
    int suivant = 0;
    while (!pile.empty()) {
        const int c = pile.back();
        pile.pop_back();
        if (c < n) {
            rang[static_cast<size_t>(c)] = suivant++;
            continue;
        }
        // Pushed second part first, so that the first part is popped first and all its leaves take
        // the lower ranks. With 3 = (0, 2) and 4 = (3, 1), the leaves come out as 0, 2, 1.
        pile.push_back(parts[static_cast<size_t>(c - n)].second);
        pile.push_back(parts[static_cast<size_t>(c - n)].first);
    }
    return rang;
}

std::vector<int> positions_des_amas(const resultat_classification& r, int w, bool ordre_arbre)
{
    const int n = r.n;
    std::vector<int> pos(static_cast<size_t>(std::max(0, 2 * n - 1)));
    const std::vector<int> rang = rangs_des_echantillons(r, ordre_arbre);
    // Dividing by n + 1 leaves a margin on both sides: 3 samples in a width of 400 stand at 100,
    // 200 and 300.
    for (int m = 0; m < n; ++m)
        pos[static_cast<size_t>(m)] = arrondi(static_cast<double>(rang[static_cast<size_t>(m)] + 1) * w / (n + 1));
    for (const fusion_chd& f : r.fusions)
        pos[static_cast<size_t>(f.nouveau)] = (pos[static_cast<size_t>(f.a)] + pos[static_cast<size_t>(f.b)]) / 2;
    return pos;
}

void diagramme_dendrogramme::traite_canvas(QPainter& p, char mode, int H, int W)
{
    static const resultat_classification vide;
    ::traite_canvas(p, mode, H, W, resultat ? *resultat : vide, options);
}

void traite_canvas(QPainter& p, char mode_dessin, int H, int W, const resultat_classification& r,
                   const options_dendrogramme& o)
{
    p.save();
    const int mode = o.mode_couleur;
    const auto selon_mode = [](const QColor& c, int m) { return couleur_selon_mode(c, m); };
    // The window's grey belongs to the window: pictures, and black-and-white or grey drawings,
    // go on white paper.
    const bool ecran = mode_dessin == k_mode_ecran;
    p.fillRect(QRect(0, 0, W, H), ecran && mode == mode_couleurs ? o.fond : QColor(Qt::white));
    toile t(p, mode_dessin, H, W);
    t.debut(false, QString());
    t.plume(Qt::black, 1);  // copy mode: the pictures are painted over the background
    const zones_dendrogramme z = zones_du_dendrogramme(W);
    for (const QRect& zone : {z.arbre, z.bande, z.barres})
        p.fillRect(zone, Qt::white);
    const int n = r.n;
    // The class list is indexed by sample number below, so one of another length stops here, as an
    // empty run does. The restore balances the save at the top.
    if (n <= 0 || static_cast<int>(r.classes.groupe.size()) != n) {
        p.restore();
        return;
    }
    const int epaisseur = std::max(1, dim_design(1, W));
    const auto stylo = [&](const QColor& c) { return QPen(selon_mode(c, mode), epaisseur, Qt::SolidLine, Qt::FlatCap); };
    const std::vector<int>& groupe = r.classes.groupe;
    // The first sample of each cluster gives its colour; worked out here when the run left none.
    const std::vector<int> premier = r.premier.size() == static_cast<size_t>(2 * n - 1)
                                         ? r.premier : premiers_echantillons(r.fusions, n);
    // A cluster is judged by its first sample alone, even when its samples belong to several
    // classes.
    const auto groupe_de = [&](int amas) { return groupe[static_cast<size_t>(premier[static_cast<size_t>(amas)])]; };

    // The tree: every fusion at the height of its distance, its two sides dropped to the
    // bottom; a link between two classes in grey, then every bar again in its cluster's class.
    const int w = z.branches.width(), h = z.branches.height();
    // Heights are divided by maxi, so a maximum of zero is replaced by 1; a fusion at distance 0
    // then lies on the bottom line.
    const double maxi = r.classes.max_dist > 0 ? r.classes.max_dist : 1;
    // Called before the translation below, because the axis is drawn in frame coordinates.
    axe_des_hauteurs(p, t, z, maxi, W);
    p.save();
    p.translate(z.branches.topLeft());
    // One pixel more each way, so that lines at x = w or y = h are not clipped off.
    p.setClipRect(QRect(0, 0, w + 1, h + 1));
    std::vector<int> pos(static_cast<size_t>(2 * n - 1));
    const std::vector<int> rang = rangs_des_echantillons(r, o.ordre_arbre);
    const auto x_echantillon = [&](int m) {
        return arrondi(static_cast<double>(rang[static_cast<size_t>(m)] + 1) * w / (n + 1));
    };
    const auto hauteur = [&](const fusion_chd& f) { return arrondi((1 - f.dist / maxi) * h); };
    // A fusion's sides drop right to the bottom, across the bars of the clusters it joins; the
    // second pass paints the horizontal bars again on top of them.
    for (int passe = 0; passe < 2; ++passe) {
        for (int m = 0; m < n; ++m)
            pos[static_cast<size_t>(m)] = x_echantillon(m);
        for (const fusion_chd& f : r.fusions) {
            const int xa = pos[static_cast<size_t>(f.a)], xb = pos[static_cast<size_t>(f.b)];
            const int y = hauteur(f);
            if (passe == 0) {
                const int ga = groupe_de(f.a), gb = groupe_de(f.b);
                p.setPen(stylo(ga == gb ? couleur_classe(ga) : couleur_lien_mixte()));
                p.drawLine(xa, y, xb, y);
                p.drawLine(xa, y, xa, h);
                p.drawLine(xb, y, xb, h);
            } else {
                p.setPen(stylo(couleur_classe(groupe_de(f.nouveau))));
                p.drawLine(xa, y, xb, y);
            }
            pos[static_cast<size_t>(f.nouveau)] = (xa + xb) / 2;
        }
    }
    // The threshold, dotted green.
    const int yt = h - arrondi(h * r.classes.t / maxi);
    QPen seuil = stylo(QColor(0, 128, 0));
    seuil.setStyle(Qt::DotLine);
    p.setPen(seuil);
    // The threshold shares the scale of the fusions: with t = 5, maxi = 20 and h = 400, yt is 300,
    // a quarter of the way up.
    p.drawLine(0, yt, w, yt);
    p.restore();

    // The strip: a dot per sample in its class colour, and the names where they fit.
    p.save();
    p.translate(z.bande.topLeft());
    const int hb = z.bande.height();
    // The strip's places line up with the leaves.
    const int decalage = z.branches.left() - z.bande.left();
    const int rayon = std::max(2, dim_design(5, W));
    for (int m = 0; m < n; ++m) {
        const QColor c = selon_mode(couleur_classe(groupe[static_cast<size_t>(m)]), mode);
        p.setPen(QPen(c, 1));
        p.setBrush(c);
        const int x = decalage + x_echantillon(m);
        p.drawEllipse(QPoint(x, hb - dim_design(20, W)), rayon, rayon);
    }
    p.setBrush(Qt::NoBrush);
    t.police(std::max(6, dim_design(11, W)));
    p.setPen(Qt::black);
    const QFontMetrics fm(p.font());
    // From left to right, every name that clears the one before it, centred under its leaf.
    std::vector<int> a_la_place(static_cast<size_t>(n));
    // Inverse of rang: the sample standing at each place, needed because names are laid out from
    // left to right and not in table order.
    for (int m = 0; m < n; ++m)
        a_la_place[static_cast<size_t>(rang[static_cast<size_t>(m)])] = m;
    const int blanc = fm.horizontalAdvance(QLatin1Char(' '));
    // No name precedes the first, so any start clears this value; adding the blank to it cannot
    // overflow.
    int fin_precedent = std::numeric_limits<int>::min();
    for (int i = 0; i < n; ++i) {
        const int m = a_la_place[static_cast<size_t>(i)];
        const QString nom = m < o.noms.size() && !o.noms.at(m).isEmpty() ? o.noms.at(m)
                                                                         : QStringLiteral("e") + QString::number(m + 1);
        const int l = fm.horizontalAdvance(nom);
        // A name centred too near the left edge is pushed back inside the strip.
        const int gauche = std::max(0, decalage + x_echantillon(m) - l / 2);
        // A skipped name leaves fin_precedent alone, so the next is measured against the last one
        // drawn. After a name ending at 80, with a 4-pixel blank, the next may start at 84.
        if (gauche < fin_precedent + blanc || gauche + l > z.bande.width())
            continue;
        p.drawText(gauche, hb - dim_design(15, W) + fm.ascent(), nom);
        fin_precedent = gauche + l;
    }
    p.restore();

    // The bars of the class counts.
    p.save();
    p.translate(z.barres.topLeft());
    p.setClipRect(QRect(0, 0, z.barres.width(), z.barres.height()));
    t.police(std::max(6, dim_design(11, W)));
    const QFontMetrics fb(p.font());
    const std::vector<int>& effectifs = r.classes.effectifs;
    // At least 1, so that the division below holds when every count is zero.
    const int b = effectifs.empty() ? 1 : std::max(1, *std::max_element(effectifs.begin(), effectifs.end()));
    for (int j = 0; j < static_cast<int>(effectifs.size()); ++j) {
        const int y = dim_design(20 * j + 10, W);
        if (y > z.barres.height())
            break;
        // The largest class spans 180 design pixels and the others scale on it: with b = 40, a
        // class of 10 gets 45. An empty class still gets a length of 1.
        double l = 180.0 / b * effectifs[static_cast<size_t>(j)];
        if (l == 0)
            l = 1;
        const QColor c = selon_mode(couleur_classe(j), mode);
        p.fillRect(QRect(QPoint(dim_design(60, W), y), QPoint(dim_design(60 + arrondi(l), W), dim_design(20 * j + 25, W))), c);
        const QString texte = QStringLiteral("Groupe ") + QString::number(j + 1);
        const QRect boite(dim_design(5, W), y, fb.horizontalAdvance(texte), fb.height());
        p.fillRect(boite, Qt::white);
        p.setPen(Qt::black);
        p.drawText(boite.left(), y + fb.ascent(), texte);
        // The count 20 pixels (design) from the right edge; a longer one ends at the edge.
        const QString effectif = QString::number(effectifs[static_cast<size_t>(j)]);
        const int xe = std::min(z.barres.width() - dim_design(20, W),
                                z.barres.width() - dim_design(2, W) - fb.horizontalAdvance(effectif));
        p.drawText(xe, y + fb.ascent(), effectif);
    }
    p.restore();
    // Closes the save made at the top of the function; the restore before it closes the bars' own.
    p.restore();
}
