/*
 * Paints the Piper diagram and its ternary variant, and finds the point or label nearest to a
 * position on screen. One drawing goes through traite_canvas, which reads the analysis and group
 * grids once into plain records, then paints in layers: titles, axis names, coloured surfaces,
 * grids, symbols with labels, and legend, with the water types under or over the figures. Only a
 * drawing started by dessine_ecran sizes and fills `reperes`, so the nearest-point searches need
 * such a drawing first. Other drawings read `reperes` to put moved labels back where the user left
 * them. Positions are in per mille of the drawing until they are turned into pixels.
 */
#include "diagrams/piper/piper.h"
#include "diagrams/cadre/symboles.h"

#include "app/messages.h"
#include "base/nombre.h"
#include "chem/ions.h"
#include "diagrams/cadre/place_legende.h"
#include "diagrams/cadre/styles_groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <limits>
#include <optional>

// The default case covers the whole figure and any unexpected value of `figure`, so a title text
// is always returned.
QString titre_de_figure(const options_piper& o)
{
    switch (o.figure) {
    case piper_cations: return o.titre_cations;
    case piper_anions: return o.titre_anions;
    // A ternary file without a title is no Piper diagram.
    case piper_ternaire: return o.titre_ternaire.isEmpty() ? QStringLiteral("Diagramme ternaire") : o.titre_ternaire;
    default: return o.texte_titre;
    }
}

QString titre_selon_options(const QString& titre, int option_cations, int option_anions)
{
    const QString marque = QStringLiteral(" (modifié)");
    QString t = titre;
    // A loop rather than a single test, so that a title that has gathered the mark twice loses
    // both: "X (modifié) (modifié)" gives "X" at 0/0 and "X (modifié)" at 1/0. Only marks at the
    // very end are removed.
    while (t.endsWith(marque))
        t.chop(marque.size());
    if (option_cations != 0 || option_anions != 0)
        t += marque;
    return t;
}

// Returns the next cell content in a closed cycle: empty, CAL, C, A, L, CA, CL, AL, then empty
// again. The letters say in which figures the label is written; traite_canvas looks for them in
// the "Piper" cell.
QString etiquette_piper_suivante(const QString& cellule)
{
    static const QStringList cycle = {QString(), QStringLiteral("CAL"), QStringLiteral("C"), QStringLiteral("A"),
                                      QStringLiteral("L"), QStringLiteral("CA"), QStringLiteral("CL"), QStringLiteral("AL")};
    const qsizetype i = cycle.indexOf(cellule.trimmed());
    // The test on -1 must come first, since (-1 + 1) % 8 would turn an unknown text into an empty
    // cell. Such a text is handed back untouched, spaces included. From "AL", index 7, (7 + 1) % 8
    // = 0 gives the empty entry.
    return i < 0 ? cellule : cycle.at((i + 1) % cycle.size());
}

// Position of a figure in `reperes`: C 0, A 1, B 2, and 0 for any other letter. It must stay the
// inverse of lettre_figure, as the searches turn indices back into letters.
int indice_figure(char lettre) { return lettre == 'A' ? 1 : lettre == 'B' ? 2 : 0; }
char lettre_figure(int indice) { return indice == 1 ? 'A' : indice == 2 ? 'B' : 'C'; }
// The diamond is 'B' in the geometry but 'L' in the "Piper" cells, so letters are converted before
// a cell is searched.
QChar lettre_etiquette(char lettre) { return lettre == 'B' ? QLatin1Char('L') : QLatin1Char(lettre); }

const grille_texte& diagramme_piper::table_analyses() const { return table ? *table : grille_vide(); }
const grille_texte& diagramme_piper::options_groupes() const { return groupes ? *groupes : grille_vide(); }

// Gives each figure n + 1 entries so that the index is the table row, entry 0 standing for no
// analysis. Entries already there are kept, which is how moved labels survive a redraw; only the
// added ones are initialised. Shrinking the table drops the entries past its end, with their moved
// labels.
void diagramme_piper::dimensionne_reperes(int n)
{
    for (int f = 0; f < 3; ++f) {
        QVector<repere>& r = reperes[static_cast<size_t>(f)];
        const qsizetype avant = r.size();
        r.resize(std::max(0, n) + 1);
        for (qsizetype i = avant; i < r.size(); ++i) {
            r[i] = repere{};
            r[i].ligne = static_cast<int>(i);
            r[i].lettre = lettre_figure(f);
        }
    }
}

// Clearing the flag is enough: the next screen drawing sees `deplace` false and sets lx and ly
// back to the point.
void diagramme_piper::remet_etiquettes()
{
    for (QVector<repere>& r : reperes)
        for (repere& p : r)
            p.deplace = false;
}

namespace {

// The symbol of a group painted on its own small picture, centred on (d, d): transparent
// around it in copy mode, white around it in mask mode (white AND the picture leaves it as is).
void prepare_vignette(style_groupe& g, const options_symbole& os)
{
    // Half-width of the picture: symbol size, pen thickness and 3 spare pixels, so that the
    // outline is not cut. The side 2d + 1 is odd, so (d, d) is the exact middle pixel: d = 10
    // gives 21 pixels, 10 on either side.
    const int d = dim(std::abs(g.options.taille), os.taille_dessin) + dim(std::abs(g.options.epaisseur), os.taille_dessin) + 3;
    g.decalage = d;
    g.masque = !g.options.plein;
    g.vignette = QImage(2 * d + 1, 2 * d + 1, g.masque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    g.vignette.fill(g.masque ? QColor(Qt::white) : QColor(Qt::transparent));
    QPainter v(&g.vignette);
    // The TDS is passed as 0 because one picture serves every sample of the group; drawings with
    // circles do not come here.
    dessiner_symbole(v, QPoint(d, d), g.options, g.stylo, g.pinceau, 0, os);
}

struct analyse_dessin {
    ions_piper ions;
    int groupe = -1;  // row of the options grid, -1: not drawn
    double tds = 0;
    QString piper;    // letters of the "Piper" cell
    QString etiquette;
    std::optional<std::array<double, 3>> ternaire;  // bas, droite, gauche; none: not drawn
};

// Per-mille texts of the axes: text, x, y, angle (tenths of a degree).
struct texte_axe {
    const char* texte;
    int x, y, angle;
};

void ecrit_textes(toile& t, std::initializer_list<texte_axe> textes)
{
    for (const texte_axe& a : textes)
        t.ecrire_texte(a.x, a.y, QString::fromUtf8(a.texte), a.angle);
}

// Writes the names and graduations at fixed per-mille places, which match the figures only as
// figures_de places them: moving or resizing a figure there means moving these texts too. The
// ternary figure leaves without writing, its names coming from noms_axes_ternaire.
void noms_des_axes(toile& t, const options_piper& o)
{
    const QString cl = o.sans_no3 ? QStringLiteral(" Cl") : QStringLiteral("Cl+NO3");
    if (o.figure == piper_cations || o.figure == piper_anions) {
        const bool cations = o.figure == piper_cations;
        t.police(t.dim(45));
        if (cations)
            ecrit_textes(t, {{"Mg", 221, 480, 600}, {"Ca", 473, 910, 0}, {"Na+K", 753, 426, -600}});
        else {
            t.ecrire_texte(180, 556, QStringLiteral("CO3+HCO3"), 600);
            t.ecrire_texte(418, 910, cl, 0);
            t.ecrire_texte(761, 453, QStringLiteral("SO4"), -600);
        }
        t.police(t.dim(38));
        // The graduations run in opposite directions on the two single triangles, so the same six
        // places are used with 0 and 100 exchanged.
        const char* a = cations ? "0" : "100";
        const char* b = cations ? "100" : "0";
        ecrit_textes(t, {{a, 26, 850, 600}, {b, 430, 160, 600}, {a, 548, 121, -600},
                         {b, 950, 820, -600}, {a, 898, 905, 1}, {b, 70, 905, 1}});
        return;
    }
    if (o.figure != piper_global)
        return;
    // Both options index arrays of three texts below, so a value out of range is brought back to
    // 0..2 instead of reading past their end.
    const int c = std::clamp(o.option_cations, 0, 2), a = std::clamp(o.option_anions, 0, 2);
    t.police(t.dim(o.taille_noms_axes));
    static const char* const gauche_c[] = {"Mg", "Na+K", "Ca"};
    static const char* const base_c[] = {"Ca", "Mg", "Na+K"};
    static const char* const droite_c[] = {"Na+K", "Ca", "Mg"};
    static const char* const haut_droite[] = {"Ca+Mg", "Mg+Na+K", "Na+K+Ca"};
    t.ecrire_texte(113, 711, QString::fromUtf8(gauche_c[c]), 600);
    t.ecrire_texte(241, 902, QString::fromUtf8(base_c[c]), 0);
    t.ecrire_texte(c == 2 ? 382 : 376, 655, QString::fromUtf8(droite_c[c]), -600);
    switch (a) {
    case 1:
        if (o.sans_no3)
            t.ecrire_texte(321, 350, QStringLiteral("Cl+HCO3+CO3"), 600);
        else
            t.ecrire_texte(306, 380, QStringLiteral("Cl+NO3+HCO3+CO3"), 600);
        break;
    case 2: t.ecrire_texte(321, 350, QStringLiteral("HCO3+CO3+SO4"), 600); break;
    default:
        t.ecrire_texte(321, 350, o.sans_no3 ? QStringLiteral("  SO4+Cl") : QStringLiteral("SO4+Cl+NO3"), 600);
        break;
    }
    const QString cl_base = o.sans_no3 ? QStringLiteral("  Cl") : QStringLiteral("Cl+NO3");
    // The three arrays are read at the same index and must stay in step: each option turns the
    // same three names around the triangle. Option 1, for instance, puts SO4 on the left, HCO3+CO3
    // on the base and Cl+NO3 on the right.
    const QString gauche_a[] = {QStringLiteral("CO3+HCO3"), QStringLiteral("SO4"), cl};
    const QString base_a[] = {cl_base, QStringLiteral("HCO3+CO3"), QStringLiteral("SO4")};
    const QString droite_a[] = {QStringLiteral("SO4"), cl_base, QStringLiteral("HCO3+CO3")};
    t.ecrire_texte(570, 751, gauche_a[a], 600);
    t.ecrire_texte(683, 902, base_a[a], 0);
    t.ecrire_texte(861, 665, droite_a[a], -600);
    t.ecrire_texte(623, 245, QString::fromUtf8(haut_droite[c]), -600);

    t.police(t.dim(o.taille_graduations));
    static const char* const textes[] = {"0", "100", "0", "100", "0", "100", "0", "100",
                                         "0", "100", "0", "100", "0", "0", "100", "100"};
    static const int angles[] = {600, 600, -600, -600, 0, 0, 0, 0, 600, 600, -600, -600, 0, 0, 0, 0};
    static const int grands[16][2] = {{24, 863}, {209, 553}, {295, 515}, {467, 813}, {447, 903}, {59, 903},
                                      {532, 903}, {924, 903}, {689, 538}, {516, 839}, {960, 839}, {771, 512},
                                      {263, 478}, {720, 482}, {478, 91}, {481, 863}};
    static const int petits[16][2] = {{39, 873}, {229, 549}, {284, 529}, {479, 864}, {447, 903}, {59, 903},
                                      {532, 903}, {924, 903}, {712, 534}, {510, 886}, {953, 865}, {758, 523},
                                      {273, 482}, {720, 482}, {489, 99}, {487, 860}};
    // Texts, angles and both lists of places share the index k, so an entry added or moved in one
    // must be so in all four. Sizes above 24 take their own places because a bigger text needs
    // another distance from the sides.
    const auto& places = o.taille_graduations > 24 ? grands : petits;
    for (int k = 0; k < 16; ++k)
        t.ecrire_texte(places[k][0], places[k][1], QString::fromUtf8(textes[k]), angles[k]);
}

// A line in lengths (u, v) of a figure, solid, dotted or split in its middle.
void ligne_figure(toile& t, const figure_geometrie& f, QPoint a, QPoint b, int largeur, Qt::PenStyle style)
{
    t.plume(Qt::black, largeur, style, mode_plume::masque);
    t.p.drawLine(point_longueurs(f, a.x(), a.y(), t.W), point_longueurs(f, b.x(), b.y(), t.W));
}

void ligne_coupee(toile& t, const figure_geometrie& f, QPoint a, QPoint b, bool pointilles_d_abord)
{
    // The middle is taken in lengths (u, v), before the change to screen points, so the cut falls
    // on the middle of the line whatever the figure's slant.
    const QPoint m((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    ligne_figure(t, f, a, m, 1, pointilles_d_abord ? Qt::DotLine : Qt::SolidLine);
    ligne_figure(t, f, m, b, 1, pointilles_d_abord ? Qt::SolidLine : Qt::DotLine);
}

// The ternary figure dots its 50 % lines, splits them with "direction de lecture", and with
// "sans échelle" leaves out every line that is dotted all along.
struct grille_ternaire {
    bool ternaire = false, direction_lecture = false, sans_echelle = false;
};

void grille_triangle(toile& t, const figure_geometrie& f, bool tirets, grille_ternaire gt = {})
{
    // In the ternary figure the reading-direction option replaces the caller's dash option; the
    // latter has no effect there.
    if (gt.ternaire)
        tirets = gt.direction_lecture;
    const int s = t.dim(f.cote);
    for (int i = 0; i <= 10; ++i) {
        // Multiplying before dividing keeps the last line on the corner: with s = 437, i = 10
        // gives 437, whereas s / 10 * 10 would stop at 430.
        const int e = s * i / 10;
        // One line per direction: u constant, v constant, and u + v constant. With s = 400 and i =
        // 3, e = 120 and they run (120,0)-(120,280), (0,120)-(280,120) and (120,0)-(0,120). At i =
        // 0 and 10 they give the three sides, the others shrinking to a corner point.
        const QPoint lignes[3][2] = {{{e, 0}, {e, s - e}}, {{0, e}, {s - e, e}}, {{e, 0}, {0, e}}};
        for (int k = 0; k < 3; ++k) {
            const QPoint a = lignes[k][0], b = lignes[k][1];
            // The order of the tests matters. Sides are drawn thick and solid in every case, a
            // split 50 % line comes before the test on the scale and so stays when the scale is
            // hidden, and only then are the remaining inner lines left out or drawn.
            if (i == 0 || i == 10)
                ligne_figure(t, f, a, b, 2, Qt::SolidLine);
            else if (i == 5 && tirets)
                // The first line of the set dotted first in the cation triangle, the anion
                // triangle the other way round, and the two other lines of the set reversed.
                ligne_coupee(t, f, a, b, (f.lettre == 'C') == (k == 0));
            else if (!(gt.sans_echelle && (i != 5 || gt.ternaire)))
                ligne_figure(t, f, a, b, 1, i == 5 && !gt.ternaire ? Qt::SolidLine : Qt::DotLine);
        }
    }
}

void grille_losange(toile& t, const figure_geometrie& f)
{
    const int s = t.dim(f.cote);
    for (int i = 0; i <= 10; ++i) {
        const int e = s * i / 10;
        const int largeur = i == 0 || i == 10 ? 2 : 1;
        // Besides the two borders, the 10, 50 and 90 % lines are solid, though thin; the others
        // are dotted. Unlike in the triangles, both lengths run over the full side here, so each
        // line has length s.
        const Qt::PenStyle style = i == 0 || i == 10 || i == 1 || i == 5 || i == 9 ? Qt::SolidLine : Qt::DotLine;
        ligne_figure(t, f, {e, 0}, {e, s}, largeur, style);
        ligne_figure(t, f, {0, e}, {s, e}, largeur, style);
    }
}

// Joins per-mille points into an open line with the pen already set on `t`; the first point only
// moves the pen, so a single point draws nothing.
void ligne_pm(toile& t, std::initializer_list<QPoint> points)
{
    bool premier = true;
    for (const QPoint& q : points) {
        if (premier)
            t.aller_a(q.x(), q.y());
        else
            t.tracer_vers(q.x(), q.y());
        premier = false;
    }
}

// Free parts of the whole figure (per mille): right of the title's line and above "Ca+Mg",
// left of the diamond's top above "SO4+Cl+NO3", and the tall column left of the diamond.
const QList<QRect>& rectangles_libres_piper()
{
    static const QList<QRect> r = {QRect(565, 85, 430, 135), QRect(10, 85, 420, 75), QRect(10, 85, 280, 410)};
    return r;
}

// The symbols are centred on the legend's left side: the rectangle keeps room for their half.
constexpr int k_marge_symbole = 12;
constexpr int k_taille_legende_mini = 12;

}  // namespace

// The steps run in painting order, each covering the ones before it: surfaces must come before the
// grids, and the grids before the symbols. An invalid mode leaves the device and the stored places
// untouched.
void diagramme_piper::traite_canvas(QPainter& p, char mode, int H, int W)
{
    if (!mode_dessin_valide(mode))
        return;
    const options_piper& o = options;
    const int mc = o.mode_couleur;
    toile t(p, mode, H, W);
    t.debut(mc != mode_transparent, o.police);
    const auto couleur = [mc](const QColor& c) { return couleur_selon_mode(c, mc); };

    // 1. Titles.
    t.couleur_texte(couleur(Qt::black));
    // The title read from the ternary file wins over the one in the options; titre_de_figure is
    // the fallback when it is empty.
    if (o.titre)
        t.titre(o.figure == piper_ternaire && !ternaire.fichier.titre.isEmpty() ? ternaire.fichier.titre
                                                                                : titre_de_figure(o),
                40, o.taille_titre, o.gras);
    if (o.titre2)
        t.titre(o.texte_titre2, 950, o.taille_titre, o.gras);

    // 2. Axis names and graduations.
    if (!o.masquer_axes)
        noms_des_axes(t, o);
    if (!o.masquer_axes && o.figure == piper_ternaire)
        noms_axes_ternaire(t, ternaire, mc);
    if (o.figure == piper_ternaire && ternaire.colorer)
        colore_surfaces(t, ternaire, mc);
    t.police(t.dim(25));
    t.couleur_texte(couleur(Qt::black));

    // The analyses, read once for the three figures.
    const grille_texte& analyses_t = table_analyses();
    const grille_texte& grille = options_groupes();
    // Row 0 is the header, so at most RowCount() - 1 analyses can be read even if the grid
    // announces more. An empty grid gives -1 here, brought back to 0, and the loops below do
    // nothing.
    const int n = std::max(0, std::min(analyses_t.nb_analyses, analyses_t.RowCount() - 1));
    // Both conditions are needed: a screen-mode drawing that does not come through dessine_ecran
    // must not overwrite the places used for picking.
    const bool ecran = t.ecran() && m_dessin_ecran;
    if (ecran)
        dimensionne_reperes(n);

    styles_groupes styles(grille, mc);
    const auto groupe_de = [&](int r) -> const style_groupe& {
        // Static because the lambda returns a reference, which must still be valid after it has
        // returned.
        static const style_groupe vide;
        return r < 1 || r > k_nb_groupes ? vide : styles.style(r);
    };

    const auto col = [&analyses_t](const char* nom) { return cherche_colonne(analyses_t, QString::fromUtf8(nom)); };
    struct ion_colonne {
        double ions_piper::*champ;
        const char* nom;
        int colonne;
        double facteur;
    };
    std::array<ion_colonne, 9> ions{{{&ions_piper::ca, "Ca", -1, 0}, {&ions_piper::mg, "Mg", -1, 0},
                                     {&ions_piper::na, "Na", -1, 0}, {&ions_piper::k, "K", -1, 0},
                                     {&ions_piper::cl, "Cl", -1, 0}, {&ions_piper::no3, "NO3", -1, 0},
                                     {&ions_piper::so4, "SO4", -1, 0}, {&ions_piper::hco3, "HCO3", -1, 0},
                                     {&ions_piper::co3, "CO3", -1, 0}}};
    for (ion_colonne& i : ions) {
        i.colonne = col(i.nom);
        // The cells are multiplied by the inverse of the weight of 1 meq: if that weight is 20 mg,
        // the factor is 0.05 and a cell of 60 gives 3 meq/L. A weight of 0 would make the division
        // meaningless, so the cell is then taken as it stands.
        const long double m = mg_depuis_meq(QString::fromUtf8(i.nom), 1);
        i.facteur = m != 0 ? static_cast<double>(1 / m) : 1.0;
    }
    const int c_groupe = col("Groupe"), c_tds = col("TDS"), c_piper = col("Piper");
    const char* const noms_sigles[] = {"", "Libellé", "Nom", "n", "Date"};
    // The range test protects the read of noms_sigles, whose order must follow sigle_piper. With
    // -1 the labels stay empty and none is written.
    const int c_sigle = o.sigle > sigle_rien && o.sigle <= sigle_date ? col(noms_sigles[o.sigle]) : -1;

    const bool est_ternaire = o.figure == piper_ternaire;
    const fichier_ternaire& ft = ternaire.fichier;
    const grandeurs_lues colonnes_t = est_ternaire ? colonnes_grandeurs(analyses_t, ft) : grandeurs_lues{};
    std::vector<analyse_dessin> analyses(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        analyse_dessin& a = analyses[static_cast<size_t>(i)];
        // An ion whose column is missing keeps its 0, so the analysis is still placed with the
        // ions that are there.
        for (const ion_colonne& c : ions)
            if (c.colonne >= 0)
                a.ions.*c.champ = static_cast<double>(valeur_nombre(analyses_t.cellule(c.colonne, i))) * c.facteur;
        const QString g = analyses_t.cellule(c_groupe, i).trimmed();
        const int r = g.isEmpty() ? -1 : styles.ligne(g);
        // An analysis without a group, with a group absent from the options grid, or with one not
        // displayed keeps -1, and the drawing loop skips its symbol and label.
        if (r >= 1 && groupe_de(r).options.affiche)
            a.groupe = r;
        if (o.cercles)
            a.tds = static_cast<double>(valeur_nombre(analyses_t.cellule(c_tds, i)));
        a.piper = analyses_t.cellule(c_piper, i);
        if (c_sigle >= 0)
            a.etiquette = analyses_t.cellule(c_sigle, i).trimmed();
        if (est_ternaire)
            a.ternaire = valeurs_ternaires(analyses_t, ft, colonnes_t, i);
    }

    options_symbole os;
    os.mode = mc;
    os.taille_dessin = W;
    os.cercles = o.cercles;
    os.aire_proportionnelle = o.aire_proportionnelle;
    os.facteur_tds = o.facteur_tds;
    os.epaisseur_cercle = o.epaisseur_cercle;
    os.couleur_groupe = o.couleur_groupe;
    os.couleur_cercle = o.couleur_cercle;

    const bool fond_sigle = !o.sigle_transparent && mc != mode_transparent;
    // Copies of one painting per group only on an opaque raster picture (mask mode needs one)
    // and without the circles, whose size differs per sample.
    const bool vignettes = vignettes_permises && !o.cercles && p.device() && p.device()->devType() == QInternal::Image
        && !static_cast<const QImage*>(p.device())->hasAlphaChannel() && p.transform().isIdentity();
    const int h_sigle = t.dim(o.taille_sigle);

    const auto types_d_eaux = [&] {
        // The names of the water types belong to the default arrangement of the triangles, so they
        // are written only on the whole figure with both options at 0; the red limits below are
        // drawn in all cases.
        if (o.figure == piper_global && o.option_cations == 0 && o.option_anions == 0) {
            t.police(t.dim(o.taille_sigle));
            t.couleur_texte(couleur(QColor(0, 0, 128)));
            const int pas = o.taille_sigle;
            struct bloc {
                int premier, dernier, x, y;
            };
            static const bloc blocs[] = {{898, 899, 572, 117}, {900, 903, 455, 294}, {904, 906, 360, 450},
                                         {907, 911, 544, 431}, {912, 914, 452, 610}, {915, 916, 135, 432},
                                         {917, 918, 752, 432}, {919, 919, 214, 638}, {920, 920, 117, 816},
                                         {921, 922, 330, 803}, {923, 925, 225, 742}, {926, 927, 453, 932},
                                         {928, 928, 703, 641}, {929, 929, 580, -1},  {930, 930, 708, 742},
                                         {931, 931, 698, -2},  {932, 932, 693, -3},  {933, 933, 800, 816}};
            for (const bloc& b : blocs) {
                // Negative y: that many lines under the block it continues.
                int y = b.y;
                // -1 is one line under height 810, -2 and -3 one and two lines under 742, the
                // height of message 930. With a label size of 25 they give 835, 767 and 792, and
                // the three texts keep clear of each other when the size changes.
                if (y == -1)
                    y = 810 + pas;
                else if (y == -2)
                    y = 742 + pas;
                else if (y == -3)
                    y = 742 + 2 * pas;
                // Each message of a block goes one label height lower: at size 25, messages 900 to
                // 903 are written at 294, 319, 344 and 369.
                for (int m = b.premier; m <= b.dernier; ++m, y += pas)
                    t.ecrire_texte_fond(b.x, y, texte_message(m));
            }
            t.plume(couleur(QColor(0, 0, 128)), 1);
            ligne_pm(t, {{501, 152}, {563, 138}});
            ligne_pm(t, {{243, 452}, {309, 485}});
            ligne_pm(t, {{691, 487}, {745, 459}});
            ligne_pm(t, {{500, 819}, {500, 927}});
        }
        t.plume(couleur(Qt::red), 2);
        // The limits are in fixed per-mille coordinates, one set per figure choice; the ternary
        // figure shares that of the cations.
        if (o.figure == piper_cations || o.figure == piper_ternaire) {
            ligne_pm(t, {{230, 587}, {409, 587}, {587, 901}});
            ligne_pm(t, {{409, 587}, {587, 276}});
        } else if (o.figure == piper_anions) {
            ligne_pm(t, {{318, 433}, {409, 587}, {228, 900}});
            ligne_pm(t, {{409, 587}, {767, 587}});
        } else {
            ligne_pm(t, {{79, 845}, {302, 845}, {371, 726}});
            ligne_pm(t, {{334, 897}, {302, 845}});
            ligne_pm(t, {{896, 812}, {704, 812}, {655, 899}});
            ligne_pm(t, {{640, 700}, {704, 812}});
            ligne_pm(t, {{399, 676}, {515, 477}, {614, 654}});
        }
        types_sans_exemple = o.option_cations != 0 || o.option_anions != 0;
        // The lambda changes font and colour, and runs before the figures or after the legend; it
        // puts back the values set ahead of the figures so that what follows does not depend on
        // it.
        t.police(t.dim(25));
        t.couleur_texte(couleur(Qt::black));
    };

    // Cleared on each drawing, then raised by types_d_eaux if the types are asked for with a
    // triangle option other than 0; read it after the drawing, not before.
    types_sans_exemple = false;
    // 3. Water types under the figures.
    if (o.types_avant)
        types_d_eaux();

    // 4, 5. The figures: grid, then every analysis's point, symbol and label.
    for (const figure_geometrie& f : figures_de(o.figure)) {
        if (f.lettre == 'B')
            grille_losange(t, f);
        else
            grille_triangle(t, f, o.tirets_50,
                            {est_ternaire, ternaire.direction_lecture, est_ternaire && ft.sans_echelle});
        if (est_ternaire) {
            lignes_ternaires(t, ternaire, mc);
            textes_surfaces(t, ternaire, mc);
        }
        const QChar lettre_sigle = lettre_etiquette(f.lettre);
        // Null outside a screen drawing, which makes the loop below read the stored places instead
        // of writing them.
        QVector<repere>* r = ecran ? &reperes[static_cast<size_t>(indice_figure(f.lettre))] : nullptr;
        t.police(h_sigle);
        for (int i = 1; i <= n; ++i) {
            const analyse_dessin& a = analyses[static_cast<size_t>(i)];
            // A ternary point whose total is not above 0 is not drawn, and cannot be picked.
            const bool sans_point = est_ternaire && !a.ternaire;
            // A point without values gets a place a million pixels away: its entry is overwritten,
            // so an old position cannot be picked, and its squared distance to a click is around
            // 10^12.
            const QPoint q = sans_point ? QPoint(-1000000, -1000000)
                : est_ternaire          ? point_ecran(f, pourcentages_ternaires(*a.ternaire, o.option_cations), W)
                                        : point_ecran(f, pourcentages(f.lettre, o.option_cations, o.option_anions, a.ions, o.sans_no3), W);
            repere etiquette;
            if (r) {
                repere& e = (*r)[i];
                e.x = q.x();
                e.y = q.y();
                e.ligne = i;
                e.lettre = f.lettre;
                // A label that was not moved follows its point at every redraw; a moved one keeps
                // its own place. lx and ly are kept in per mille, so they hold when the window
                // changes size.
                if (!e.deplace) {
                    e.lx = t.mid(q.x());
                    e.ly = t.mid(q.y());
                }
                etiquette = e;
            } else {
                // Printing or exporting takes the label places left by the last screen drawing.
                // Rows past the end of that memory count as not moved.
                const QVector<repere>& memoire = reperes[static_cast<size_t>(indice_figure(f.lettre))];
                if (i < memoire.size())
                    etiquette = memoire[i];
                etiquette.deplace = etiquette.deplace && i < memoire.size();
            }
            if (a.groupe < 1 || sans_point)
                continue;
            const style_groupe& g = groupe_de(a.groupe);
            // Ellipses are flattened from their absolute position: painted in place.
            if (vignettes && g.options.polygone >= 3 && g.options.polygone <= 49) {
                // The picture is painted at the first point of the group and reused for its other
                // points. It lives in `styles`, which is local to this drawing, so changed group
                // options or a new width never meet an old picture.
                style_groupe& gv = styles.style(a.groupe);
                if (gv.vignette.isNull())
                    prepare_vignette(gv, os);
                p.setCompositionMode(gv.masque ? QPainter::RasterOp_SourceAndDestination
                                               : QPainter::CompositionMode_SourceOver);
                p.drawImage(q.x() - gv.decalage, q.y() - gv.decalage, gv.vignette);
                // The normal mode must come back at once, otherwise the label and the next shapes
                // would be combined with the background by AND.
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            } else {
                dessiner_symbole(p, q, g.options, g.stylo, g.pinceau, a.tds, os);
            }
            // The cell decides figure by figure: "CL" writes the label in the cation triangle and
            // the diamond, not in the anion triangle.
            if (o.sigle == sigle_rien || a.etiquette.isEmpty() || !a.piper.contains(lettre_sigle))
                continue;
            const QColor c = couleur(o.couleur_sigle_unique ? o.couleur_sigle : g.stylo);
            t.couleur_texte(c);
            int x = q.x() + t.dim(g.options.taille), y = q.y();
            if (etiquette.deplace) {
                x = t.dim(etiquette.lx);
                y = t.dim(etiquette.ly);
                // Height of the line under a moved label: half the text height plus 15 per mille.
                // In a drawing 1000 pixels wide with size 25, that is 12 + 15 = 27 pixels under y.
                // A slanted line joins the point to it, then 30 per mille underline the start of
                // the text.
                const int yl = y + h_sigle / 2 + t.dim(15);
                t.plume(c, 1);
                t.p.drawLine(q, QPoint(x, yl));
                t.p.drawLine(QPoint(x, yl), QPoint(x + t.dim(30), yl));
            }
            // The option is in degrees while the text functions take tenths of a degree: 45
            // becomes 450.
            t.texte_pixels(x, y, a.etiquette, o.angle_sigle * 10, fond_sigle);
        }
        t.couleur_texte(couleur(Qt::black));
    }

    // 9. Legend.
    if (o.legende) {
        // The legend symbols stand for groups, not samples, and have no TDS to size a circle with.
        options_symbole sans_cercle = os;
        sans_cercle.cercles = false;
        QList<int> lignes;
        for (int r = 1; r <= k_nb_groupes && r < grille.RowCount(); ++r) {
            const style_groupe& g = groupe_de(r);
            if (g.options.affiche && !g.options.legende.trimmed().isEmpty())
                lignes << r;
        }
        place_legende place{{o.legende_x, o.legende_y}, o.taille_legende};
        // The automatic place applies only to the whole figure, whose free rectangles are known,
        // and only until the legend has been moved; otherwise the coordinates and size of the
        // options are used as they are.
        if (!o.legende_deplacee && o.figure == piper_global && !lignes.isEmpty()) {
            // The function passed in gives the width needed at a trial size, in per mille: 12 for
            // the half symbol, 20 up to the text, the widest text, and 1 for rounding. A widest
            // text of 150 asks for 183. It changes the painter's font while measuring, hence the
            // font set again after this block.
            place = choisit_place_legende(rectangles_libres_piper(), static_cast<int>(lignes.size()), o.taille_legende,
                                          k_taille_legende_mini, [&](int taille) {
                                              t.police(t.dim(taille));
                                              const QFontMetrics fm(p.font());
                                              int l = 0;
                                              for (int r : lignes)
                                                  l = std::max(l, fm.horizontalAdvance(groupe_de(r).options.legende));
                                              return k_marge_symbole + 20 + t.mid(l) + 1;
                                          });
            // The chosen corner is that of the rectangle, whereas symbols are centred on the
            // legend's x; without this shift their left half would stick out.
            place.coin.rx() += k_marge_symbole;
        }
        t.police(t.dim(place.taille));
        int k = 0;
        for (int r : lignes) {
            const style_groupe& g = groupe_de(r);
            // Lines follow each other by one text size, counted with k and not with the group row,
            // so hidden groups leave no gap.
            const int y = place.coin.y() + place.taille * k;
            t.couleur_texte(couleur(o.couleur_sigle_unique ? o.couleur_sigle : g.stylo));
            t.ecrire_texte(place.coin.x() + 20, y, g.options.legende);
            dessiner_symbole(p, t.point(place.coin.x(), y + place.taille / 2), g.options, g.stylo, g.pinceau, 0,
                             sans_cercle);
            ++k;
        }
    }

    // 10. Water types over the figures.
    if (o.types_apres && o.figure == piper_global)
        types_d_eaux();
}

// Entries of a figure that is not drawn keep the positions of an earlier drawing; the searches
// call this so as not to return them.
bool diagramme_piper::figure_dessinee(int indice) const
{
    for (const figure_geometrie& f : figures_de(options.figure))
        if (indice_figure(f.lettre) == indice)
            return true;
    return false;
}

void diagramme_piper::dessine_ecran(QPainter& p, int H, int W)
{
    // The flag is up only during this call and allows traite_canvas to refresh the stored places.
    m_dessin_ecran = true;
    traite_canvas(p, k_mode_ecran, H, W);
    m_dessin_ecran = false;
}

// `limite` is a squared distance in pixels, and the comparison is strict: with a limit of 100, a
// point 6 across and 8 down is not found. At equal distances the lowest row wins, then the anion
// triangle, the diamond and the cation triangle. With nothing near enough, the result is a default
// `choix`.
diagramme_piper::choix diagramme_piper::point_le_plus_proche(int x, int y, qint64 limite) const
{
    choix meilleur;
    qint64 d_min = limite;
    const int n = static_cast<int>(reperes[0].size()) - 1;
    for (int i = 1; i <= n; ++i)
        for (int f : {1, 2, 0}) {
            if (!figure_dessinee(f) || i >= reperes[static_cast<size_t>(f)].size())
                continue;
            const repere& r = reperes[static_cast<size_t>(f)][i];
            const qint64 dx = r.x - x, dy = r.y - y, d = dx * dx + dy * dy;
            if (d < d_min) {
                d_min = d;
                meilleur = {i, lettre_figure(f)};
            }
        }
    return meilleur;
}

// W must be the width of the last screen drawing: places of moved labels are in per mille and go
// through it, while the others use the point's stored pixels. At equal distances the first figure
// wins, in the order cations, anions, diamond, then the lowest row.
diagramme_piper::choix diagramme_piper::etiquette_la_plus_proche(int x, int y, int W, qint64 limite) const
{
    choix meilleur;
    qint64 d_min = limite;
    for (int f = 0; f < 3; ++f)
        for (qsizetype i = 1; i < reperes[static_cast<size_t>(f)].size() && figure_dessinee(f); ++i) {
            const repere& r = reperes[static_cast<size_t>(f)][i];
            const int ex = r.deplace ? dim(r.lx, W) : r.x, ey = r.deplace ? dim(r.ly, W) : r.y;
            const qint64 dx = ex - x, dy = ey - y, d = dx * dx + dy * dy;
            if (d < d_min) {
                d_min = d;
                meilleur = {static_cast<int>(i), lettre_figure(f)};
            }
        }
    return meilleur;
}
