/*
 * Changes many analyses at once from a zone painted over a diagram. Strokes fill a mask of one
 * byte per pixel, analyses_dans_zone compares the drawn points of each analysis with it, and the
 * resulting list of rows and point letters goes to the functions that write the group or the
 * display mark of a diagram in the table. Those functions write only cells whose text really
 * changes, and their results tell the caller whether anything did. The mask needs its dimensions
 * before painting, since whatever falls outside them is dropped.
 */
#include "groups/lot_groupes.h"

#include "groups/groupes.h"
#include "table/colonnes.h"

#include <algorithm>
#include <cmath>

// Also erases any earlier painting. The product is computed in size_t so that a large picture does
// not overflow int.
void masque_lot::dimensionne(int largeur, int hauteur)
{
    m_largeur = std::max(0, largeur);
    m_hauteur = std::max(0, hauteur);
    m_pixels.assign(static_cast<size_t>(m_largeur) * static_cast<size_t>(m_hauteur), 0);
    m_vide = true;
}

void masque_lot::vide()
{
    std::fill(m_pixels.begin(), m_pixels.end(), 0);
    m_vide = true;
}

// Both ends are included, and the part outside the mask is cut off. m_vide changes only when a
// pixel is really set, so a stroke wholly outside leaves the mask empty.
void masque_lot::ligne(int y, int x0, int x1)
{
    if (y < 0 || y >= m_hauteur)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_largeur - 1);
    if (x0 > x1)
        return;
    std::uint8_t* d = m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_largeur);
    std::fill(d + x0, d + x1 + 1, 1);
    m_vide = false;
}

// Fills a disc line by line, each half-width coming from the circle equation: diameter 10 gives r
// = 5, and at dy = 3 the line reaches 4 pixels to each side. A diameter of 0 or 1 still marks one
// pixel.
void masque_lot::peint_point(QPoint c, int diametre)
{
    const int r = std::max(0, diametre / 2);
    for (int dy = -r; dy <= r; ++dy) {
        const int dx = static_cast<int>(std::sqrt(static_cast<double>(r * r - dy * dy)));
        ligne(c.y() + dy, c.x() - dx, c.x() + dx);
    }
}

void masque_lot::peint_trait(QPoint a, QPoint b, int diametre)
{
    // Dots along the segment, closer than their radius: a round-ended stroke.
    const int pas = std::max(1, diametre / 4);
    const QPoint d = b - a;
    // At least 1, so a click without movement paints its dot and the division below is defined.
    // With diameter 20 the step is 5, and a 50-pixel segment gets 11 dots.
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(d.x(), d.y()) / pas)));
    for (int k = 0; k <= n; ++k)
        peint_point(a + d * k / n, diametre);
}

bool masque_lot::marque(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_largeur || y >= m_hauteur)
        return false;
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_largeur) + static_cast<size_t>(x)] != 0;
}

// The index in points is the table row, hence the start at 1. The letters of the marked points are
// gathered, and an analysis with none is left out.
std::vector<analyse_marquee> analyses_dans_zone(const masque_lot& m, const std::vector<points_analyse>& points)
{
    std::vector<analyse_marquee> r;
    if (m.est_vide())
        return r;
    for (size_t i = 1; i < points.size(); ++i) {
        const points_analyse& a = points[i];
        QString lettres;
        for (int k = 0; k < a.n; ++k)
            if (m.marque(a.p[static_cast<size_t>(k)]))
                lettres.append(QLatin1Char(a.lettre[static_cast<size_t>(k)]));
        if (!lettres.isEmpty())
            r.push_back({static_cast<int>(i), lettres});
    }
    return r;
}

// Only analyses whose present group is displayed are changed; those without a group, or with one
// missing from the options, are passed over. Returns the number of cells changed.
int affecte_lot_groupe(grille_texte& table, const grille_texte& options,
                       const std::vector<analyse_marquee>& marquees, const QString& groupe)
{
    const int cg = cherche_colonne(table, QStringLiteral("Groupe"));
    if (cg < 0)
        return 0;
    int k = 0;
    table.debut_lot();
    for (const analyse_marquee& a : marquees) {
        if (a.analyse < 1 || a.analyse > table.nb_analyses)
            continue;
        const int r = ligne_du_groupe(options, table.cellule(cg, a.analyse).trimmed());
        if (r < 1 || options.cellule(opt_affiche, r).trimmed().isEmpty())
            continue;
        if (table.cellule(cg, a.analyse) != groupe) {
            table.fixe_cellule(cg, a.analyse, groupe);
            ++k;
        }
    }
    table.fin_lot();
    return k;
}

// Unlike the batch, does not check whether the present group is displayed.
bool affecte_groupe_analyse(grille_texte& table, int ligne, const QString& groupe)
{
    const int cg = cherche_colonne(table, QStringLiteral("Groupe"));
    if (cg < 0 || ligne < 1 || ligne > table.nb_analyses || table.cellule(cg, ligne) == groupe)
        return false;
    table.fixe_cellule(cg, ligne, groupe);
    return true;
}

// Any other text, empty included, means Piper.
origine_groupes origine_depuis_texte(const QString& texte)
{
    if (texte == QLatin1String("XY"))
        return origine_groupes::xy;
    if (texte == QLatin1String("Riverside"))
        return origine_groupes::riverside;
    return origine_groupes::piper;
}

// Letters named in lettres follow afficher; the others stay as they were. The result is always in
// the order C, A, L: "CL" with "A" shown gives "CAL", and "CAL" with "C" hidden gives "AL".
QString lettres_piper(const QString& cellule, const QString& lettres, bool afficher)
{
    const QString haut = cellule.toUpper();
    QString r;
    for (QChar l : {QChar(u'C'), QChar(u'A'), QChar(u'L')}) {
        const bool vise = lettres.contains(l, Qt::CaseInsensitive);
        const bool present = haut.contains(l);
        if (vise ? afficher : present)
            r.append(l);
    }
    return r;
}

namespace {
int colonne_sigle(const grille_texte& table, origine_groupes o)
{
    switch (o) {
    case origine_groupes::piper: return cherche_colonne(table, QStringLiteral("Piper"));
    case origine_groupes::xy: return cherche_colonne(table, QStringLiteral("XY"));
    case origine_groupes::riverside: return cherche_colonne(table, QStringLiteral("Riverside"));
    }
    return -1;
}
}  // namespace

// Only Piper has marks per letter; the other two diagrams ignore lettres and hold "oui" or
// nothing. A Piper cell "LC" rewritten as "CL" counts as a change.
bool fixe_sigle(grille_texte& table, origine_groupes o, int ligne, const QString& lettres, bool afficher)
{
    const int c = colonne_sigle(table, o);
    if (c < 0 || ligne < 1 || ligne > table.nb_analyses)
        return false;
    const QString v = o == origine_groupes::piper ? lettres_piper(table.cellule(c, ligne), lettres, afficher)
                                                  : (afficher ? QStringLiteral("oui") : QString());
    if (v == table.cellule(c, ligne))
        return false;
    table.fixe_cellule(c, ligne, v);
    return true;
}

int affecte_lot_sigle(grille_texte& table, origine_groupes o, const std::vector<analyse_marquee>& marquees,
                      bool afficher)
{
    int k = 0;
    table.debut_lot();
    for (const analyse_marquee& a : marquees)
        k += fixe_sigle(table, o, a.analyse, a.lettres, afficher) ? 1 : 0;
    table.fin_lot();
    return k;
}

// Returns -1 when the diagram has no column, to tell it from 0, where every cell already had the
// value.
int tous_les_sigles(grille_texte& table, origine_groupes o, bool afficher)
{
    const int c = colonne_sigle(table, o);
    if (c < 0)
        return -1;
    const QString v = !afficher ? QString() : o == origine_groupes::piper ? QStringLiteral("CAL") : QStringLiteral("oui");
    int k = 0;
    table.debut_lot();
    for (int r = 1; r <= table.nb_analyses; ++r)
        if (table.cellule(c, r) != v) {
            table.fixe_cellule(c, r, v);
            ++k;
        }
    table.fin_lot();
    return k;
}
