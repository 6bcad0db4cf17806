/*
 * Draws irrigation water diagrams, with conductivity across and a sodium measure up, in three
 * layouts: Riverside, Wilcox log and linear Wilcox. The options choose layout and ordinate;
 * axes_de turns them into ranges, and x_conductivite and y_sodium map values into drawing units
 * that the canvas then converts to pixels. traite_canvas paints titles, axes and classes, then the
 * analyses in their groups' symbols, then the legend. Through dessine_ecran it also fills the
 * point list that point_le_plus_proche searches, so a click is matched against the last screen
 * drawing. A conductivity that cannot be used ends the analysis loop and leaves a message in
 * erreur.
 */
#include "diagrams/riverside/riverside.h"
#include "diagrams/cadre/symboles.h"

#include "diagrams/cadre/etiquettes_chiffres.h"
#include "diagrams/cadre/place_legende.h"
#include "diagrams/cadre/styles_groupes.h"

#include "base/nombre.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Plot frame in drawing units: x runs from 200 to 900, and y from 800 at the axis up to 100 at the
// top, since y grows downwards.
constexpr int k_x0 = 200, k_y0 = 800, k_largeur = 700, k_hauteur = 700;

} // namespace

// Each entry is a text and its anchor in axis values, conductivity in µS/cm then sodium percent,
// so the words follow the axes rather than the page.
std::array<qualificatif_zone, 5> options_riverside::qualificatifs_par_defaut()
{
    return {{{QStringLiteral("Excellente"), 209, 33},
             {QStringLiteral("Bonne"), 1200, 8},
             {QStringLiteral("Admissible"), 1035, 78},
             {QStringLiteral("Médiocre"), 2050, 86},
             {QStringLiteral("Mauvaise"), 2620, 97}}};
}

QString nom_disposition(int disposition)
{
    switch (disposition) {
    case disposition_riverside: return QStringLiteral("Riverside");
    case disposition_wilcox_log: return QStringLiteral("Wilcox log");
    default: return QStringLiteral("Wilcox");
    }
}

QString nom_ordonnee(int ordonnee)
{
    switch (ordonnee) {
    case ordonnee_sar: return QStringLiteral("SAR = Na/SQR[(Ca+Mg)/2]");
    case ordonnee_esp: return QStringLiteral("ESP = 100 x (b.SAR-a)/(1+b.SAR-a)  a=0.0126 b=0.01475");
    default: return QStringLiteral("Na% = 100 x (Na+K)/(Ca+Mg+Na+K)");
    }
}

QString titre_ordonnee(int ordonnee)
{
    switch (ordonnee) {
    case ordonnee_sar: return QStringLiteral("Pouvoir alcalinisant [SAR]");
    case ordonnee_esp: return QStringLiteral("% d'échange en sodium (ESP)");
    default: return QStringLiteral("% Na");
    }
}

void choisit_disposition(options_riverside& o, int disposition)
{
    o.disposition = std::clamp(disposition, 0, 2);
    // Changing the layout resets the ordinate, Na% for linear Wilcox and SAR for the other two. An
    // ordinate picked by the user must therefore be set after the layout.
    o.ordonnee = o.disposition == disposition_wilcox ? ordonnee_na : ordonnee_sar;
}

void choisit_ordonnee(options_riverside& o, int ordonnee)
{
    o.ordonnee = std::clamp(ordonnee, 0, 2);
    // The linear Wilcox boundaries are given in percent, so SAR is turned into Na% there.
    if (o.disposition == disposition_wilcox && o.ordonnee == ordonnee_sar)
        o.ordonnee = ordonnee_na;
}

// Concentrations are in meq/L. With Na 10, Ca 4 and Mg 4, m is 4, its root 2 and the result 5.
double sar(double na, double ca, double mg)
{
    const double m = (ca + mg) / 2;
    // Written as a negation so that a NaN is caught along with zero and negative sums. The -1 is
    // drawn just under the axis, at y 822 on the SAR scale.
    if (!(m > 0))
        return -1;
    return na / std::sqrt(m);
}

double sodium_pourcent(double na, double k, double ca, double mg)
{
    const double s = ca + mg + na + k;
    // Without ions there is no percentage; -5 puts the point below the axis, at y 835, instead of
    // dividing by zero.
    if (!(s > 0))
        return -5;
    return (na + k) * 100 / s;
}

// Works from the SAR: a value of 5 gives r = 0.07375 - 0.0126 = 0.06115 and an ESP of about 5.76.
// Without sodium r is -0.0126 and the result about -1.28, slightly below the axis.
double esp(double na, double ca, double mg)
{
    const double m = (ca + mg) / 2;
    if (!(m > 0))
        return -5;
    // 100·r/(1 + r) is the same ratio as 100/(1/r + 1) without the division by r = 0.
    const double r = 0.01475 * na / std::sqrt(m) - 0.0126;
    if (1 + r == 0)
        return -5;
    return 100 * r / (1 + r);
}

double ordonnee_sodium(int ordonnee, double na, double k, double ca, double mg)
{
    switch (ordonnee) {
    case ordonnee_sar: return sar(na, ca, mg);
    case ordonnee_esp: return esp(na, ca, mg);
    default: return sodium_pourcent(na, k, ca, mg);
    }
}

// A place chosen by the user wins. Otherwise this gives a starting corner, (22, 850) for linear
// Wilcox, which traite_canvas replaces with a fitted place when there are groups to list.
QPoint position_legende(const options_riverside& o)
{
    if (o.legende_deplacee)
        return {o.legende_x, o.legende_y};
    if (o.disposition == disposition_wilcox)
        return rectangles_libres_wilcox().first().topLeft() + QPoint(12, 0);
    return {400, 110};
}

const QList<QRect>& rectangles_libres_wilcox()
{
    // Under the conductivity labels, left of the axis title; under the title, the whole width.
    static const QList<QRect> r = {QRect(10, 850, 400, 145), QRect(10, 942, 985, 55)};
    return r;
}

axes_irrigation axes_de(int disposition, int ordonnee)
{
    axes_irrigation a{};
    switch (disposition) {
    // A logarithmic axis needs a minimum above zero, because x_conductivite divides by it.
    case disposition_riverside: a.xmin = 20; a.xmax = 10000; a.logarithmique = true; break;
    case disposition_wilcox_log: a.xmin = 100; a.xmax = 5000; a.logarithmique = true; break;
    default: a.xmin = 0; a.xmax = 3500; a.logarithmique = false; break;
    }
    // The ordinate alone sets the vertical scale: 0 to 32 for SAR, 0 to 100 for the two
    // percentages, whatever the layout.
    if (ordonnee == ordonnee_sar) {
        a.ymax = 32;
        a.pas_y = 2;
    } else {
        a.ymax = 100;
        a.pas_y = 10;
    }
    return a;
}

namespace {
// Positions round half to even, as every diagram frame does; a value far off the plot (or not a
// number) is held a long way outside it rather than overflowing the int.
int arrondi_position(double v)
{
    constexpr double limite = 1e6;
    // Tested first because std::clamp lets a NaN through, and converting that to int is undefined.
    if (std::isnan(v))
        return static_cast<int>(limite);
    return static_cast<int>(arrondi_pair(std::clamp(v, -limite, limite)));
}
}  // namespace

int x_conductivite(const axes_irrigation& a, double ec)
{
    // Equal ratios take equal widths. On the Riverside axis 250 µS/cm gives log10(12.5) /
    // log10(500) = 0.406, which is 284 units, so x is 484. On the linear axis 2000 gives 400 units
    // and x is 600.
    if (a.logarithmique)
        return arrondi_position(std::log10(ec / a.xmin) / std::log10(a.xmax / a.xmin) * k_largeur) + k_x0;
    return arrondi_position((ec - a.xmin) / (a.xmax - a.xmin) * k_largeur) + k_x0;
}

// Subtracts because y grows downwards: a SAR of 16 is half of 32, so y is 800 - 350 = 450.
int y_sodium(const axes_irrigation& a, double valeur) { return k_y0 - arrondi_position(valeur / a.ymax * k_hauteur); }

// Only the top is held: a SAR of 40 is drawn at 32, while the negative results for missing ions
// stay below the axis.
double valeur_dessinee_y(const axes_irrigation& a, double valeur) { return valeur > a.ymax ? a.ymax : valeur; }

// Both ends are held, so 12 000 µS/cm sits on the right edge of the Riverside plot. This also
// keeps the logarithm's argument at 1 or more.
double valeur_dessinee_x(const axes_irrigation& a, double ec) { return std::clamp(ec, a.xmin, a.xmax); }

// graduations and hauteurs go together by index, and gauche and droite hold the ends of the three
// sodium lines, on the 0 to 32 scale. The linear layout gets no graduations because it uses
// limites_wilcox instead.
lignes_sodium lignes_de(int disposition)
{
    lignes_sodium l;
    if (disposition == disposition_riverside) {
        l.graduations = {20, 100, 250, 750, 2250, 5000, 10000};
        // The lines of the salinity-sodicity classes SAR = a − b·log10(EC), carried on to 20
        // and 10 000 µS/cm: 18.87 − 4.44 L, 31.31 − 6.66 L, 43.75 − 8.87 L.
        l.gauche = {13, 22.5, 32};
        l.droite = {1, 4.67, 8};
        // From the second on, each height is where the top sodium line crosses that graduation: at
        // 250, 32 - 24 × 0.406 is about 22.3. Changing the ends of that line means working these
        // out again.
        l.hauteurs = {16, 25.8, 22.3, 18, 13.8, 10.7, 8};
    } else if (disposition == disposition_wilcox_log) {
        l.graduations = {100, 250, 750, 2250, 5000};
        l.gauche = {10, 18, 26};
        l.droite = {2.5, 6.6, 11};
        l.hauteurs = {26, 22.5, 18.2, 14, 11};
    }
    return l;
}

namespace {

QString texte_valeur(double v) { return nombre_en_texte(static_cast<long double>(v)); }

// The Wilcox zone boundaries in (µS/cm, %).
const QVector<QVector<QPointF>>& limites_wilcox()
{
    static const QVector<QVector<QPointF>> l = {
        {{800, 0}, {800, 62.4}},
        {{2000, 0}, {2000, 75.87}},
        {{2978, 0}, {2978, 91.36}, {0, 100}},
        {{0, 100.12903226}, {1344.37086093, 82.83870968}, {1605.13245033, 79.74193548}, {1761.58940397, 78.06451613},
         {1871.68874172, 77.03225806}, {2000, 75.87096774}},
        {{0, 100}, {197.01986755, 88}, {411.42384106, 77.03225806}, {550.49668874, 70.70967742},
         {683.77483444, 65.80645161}, {799.66887417, 62.4516129}, {950.33112583, 58.83870968},
         {1124.17218543, 55.74193548}, {1274.83443709, 53.67741935}, {1425.49668874, 52.12903226},
         {1593.54304636, 50.70967742}, {1807.94701987, 49.16129032}, {1999.17218543, 48}},
    };
    return l;
}

}  // namespace

void diagramme_riverside::dessine_ecran(QPainter& p, int H, int W)
{
    // Mode alone does not tell the window's drawing from others in the same mode; this flag does.
    // It is lowered afterwards so that a later direct call to traite_canvas leaves the recorded
    // points alone.
    m_dessin_ecran = true;
    traite_canvas(p, k_mode_ecran, H, W);
    m_dessin_ecran = false;
}

int diagramme_riverside::point_le_plus_proche(int x, int y, qint64 limite) const
{
    int meilleur = -1;
    qint64 d_min = limite;
    for (const point_irrigation& q : points) {
        // Differences are held in 64 bits because their squares can exceed an int: 100 000 squared
        // is 10 000 000 000.
        const qint64 dx = q.x - x, dy = q.y - y, d = dx * dx + dy * dy;
        // The strict comparison leaves out a point exactly at the limit and, between equal
        // distances, keeps the one recorded first. -1 is returned when no point is near enough.
        if (d < d_min) {
            d_min = d;
            meilleur = q.ligne;
        }
    }
    return meilleur;
}

void diagramme_riverside::traite_canvas(QPainter& p, char mode, int H, int W)
{
    // An invalid mode leaves everything as it was, including the last message and the recorded
    // points.
    if (!mode_dessin_valide(mode))
        return;
    erreur.clear();
    const bool ecran = mode == k_mode_ecran && m_dessin_ecran;
    if (ecran)
        points.clear();
    const options_riverside& o = options;
    const int mc = o.mode_couleur;
    const auto couleur = [mc](const QColor& c) { return couleur_selon_mode(c, mc); };
    toile t(p, mode, H, W);
    t.debut(mc != mode_transparent, o.police);
    const axes_irrigation a = axes_de(o.disposition, o.ordonnee);
    // The sodium lines are given on the 0 to 32 scale. On a percent axis 3.125 stretches them to 0
    // to 100, so they keep their place on the page: 16 becomes 50, still at y 450.
    const double facteur = o.ordonnee == ordonnee_sar ? 1 : 100.0 / 32;
    const QColor aqua(0, 255, 255), navy(0, 0, 128), argent(192, 192, 192);
    const int y_haut = y_sodium(a, a.ymax);

    // 1. Titles.
    if (o.titre) {
        t.couleur_texte(couleur(o.couleur_titre));
        t.titre(o.texte_titre, 15, o.taille_titre, o.gras);
    }
    t.couleur_texte(couleur(navy));
    if (o.titre2)
        t.titre(nom_disposition(o.disposition), 65, 32, false);
    t.police(t.dim(28));
    t.couleur_texte(couleur(Qt::black));
    t.ecrire_texte(420, 900, QStringLiteral("Conductivité en µS/cm"));
    t.ecrire_texte(70, 650, titre_ordonnee(o.ordonnee), 900);

    // 2, 3. The conductivity axis and the classes.
    t.police(t.dim(22));
    if (a.logarithmique) {
        const lignes_sodium l = lignes_de(o.disposition);
        for (qsizetype k = 0; k < l.graduations.size(); ++k) {
            const int x = x_conductivite(a, l.graduations[k]);
            if (o.quadrillage) {
                t.plume(couleur(argent), 1, Qt::DotLine);
                t.aller_a(x, k_y0);
                t.tracer_vers(x, y_haut);
            }
            t.plume(couleur(Qt::red), 1);
            t.aller_a(x, k_y0);
            t.tracer_vers(x, k_y0 + 10);
            t.couleur_texte(couleur(navy));
            t.ecrire_texte(x - 20, k_y0 + 15, texte_valeur(l.graduations[k]));
            // A class lies between two graduations, so naming starts at the second one. Riverside
            // counts from 0 (20 to 100 µS/cm is class 0), Wilcox log from C1.
            if (k > 0) {
                const int x_prec = x_conductivite(a, l.graduations[k - 1]);
                const QString nom = o.disposition == disposition_riverside ? QString::number(k - 1)
                                                                           : QStringLiteral("C") + QString::number(k);
                t.couleur_texte(couleur(Qt::black));
                t.police(t.dim(30), true);
                t.ecrire_texte((x + x_prec) / 2 - 10, k_y0 + 45, nom);
                // Back to the small font, otherwise the next graduation's number would be drawn in
                // the large bold one.
                t.police(t.dim(22));
            }
            // The class boundary from the axis up to the highest sodium line.
            t.plume(couleur(Qt::black), 2);
            t.aller_a(x, k_y0);
            t.tracer_vers(x, y_sodium(a, l.hauteurs[k] * facteur));
        }
        t.plume(couleur(Qt::black), 2);
        // Straight strokes are enough, because the lines are linear in the logarithm of the
        // conductivity, which is what the axis shows.
        for (int s = 0; s < 3; ++s) {
            t.aller_a(k_x0, y_sodium(a, l.gauche[static_cast<size_t>(s)] * facteur));
            t.tracer_vers(k_x0 + k_largeur, y_sodium(a, l.droite[static_cast<size_t>(s)] * facteur));
        }
        t.plume(couleur(aqua), 2);
        t.aller_a(k_x0, k_y0);
        t.tracer_vers(k_x0 + k_largeur, k_y0);
        if (o.disposition == disposition_wilcox_log) {
            t.police(t.dim(30), true);
            t.couleur_texte(couleur(Qt::black));
            // Heights of the sodium class names from top to bottom, so the text counts down from
            // S4 to S1.
            const int ys[] = {185, 338, 505, 717};
            for (int s = 0; s < 4; ++s)
                t.ecrire_texte(100 + 20, ys[s], QStringLiteral("S") + QString::number(4 - s));
        }
        t.plume(couleur(Qt::black), 2);
        // The third Riverside line starts at 32, the very top of the axis, so only the two lower
        // ones get a mark there.
        const int marques = o.disposition == disposition_riverside ? 2 : 3;
        for (int s = 0; s < marques; ++s) {
            const int y = y_sodium(a, l.gauche[static_cast<size_t>(s)] * facteur);
            // Between the ordinate's title and its labels, crossing neither.
            t.aller_a(106, y);
            t.tracer_vers(140, y);
        }
    } else {
        const double pas = 500;
        // The small margin keeps the last graduation even if repeated additions drift slightly
        // past the maximum.
        for (double v = a.xmin; v <= a.xmax + 1e-9; v += pas) {
            const int x = x_conductivite(a, v);
            if (o.quadrillage) {
                t.plume(couleur(argent), 1, Qt::DotLine);
                t.aller_a(x, k_y0);
                t.tracer_vers(x, y_haut);
            }
            t.plume(couleur(Qt::red), 1);
            t.aller_a(x, k_y0);
            t.tracer_vers(x, k_y0 + 10);
            t.couleur_texte(couleur(navy));
            t.ecrire_texte(x - 20, k_y0 + 15, texte_valeur(v));
        }
        t.plume(couleur(aqua), 2);
        t.aller_a(k_x0, k_y0);
        t.tracer_vers(k_x0 + k_largeur, k_y0);
        t.plume(couleur(Qt::black), 2);
        for (const QVector<QPointF>& ligne : limites_wilcox())
            for (qsizetype k = 0; k < ligne.size(); ++k) {
                const int x = x_conductivite(a, ligne[k].x()), y = y_sodium(a, ligne[k].y());
                if (k == 0)
                    t.aller_a(x, y);
                else
                    t.tracer_vers(x, y);
            }
        if (o.zones) {
            t.police(t.dim(28), true);
            t.couleur_texte(couleur(navy));
            // An empty text hides its zone name; the others are placed through the same axis
            // functions as the boundaries.
            for (const qualificatif_zone& z : o.qualificatifs)
                if (!z.texte.isEmpty())
                    t.ecrire_texte(x_conductivite(a, z.x), y_sodium(a, z.y), z.texte);
        }
    }

    // 4. Ordinate axis.
    t.police(t.dim(22));
    for (double v = 0; v <= a.ymax + 1e-9; v += a.pas_y) {
        const int y = y_sodium(a, v);
        if (o.quadrillage && v > 0) {
            t.plume(couleur(argent), 1, Qt::DotLine);
            t.aller_a(k_x0, y);
            t.tracer_vers(k_x0 + k_largeur, y);
        }
        t.plume(couleur(Qt::red), 1);
        t.aller_a(k_x0 - 10, y);
        t.tracer_vers(k_x0, y);
        t.couleur_texte(couleur(navy));
        t.ecrire_texte(k_x0 - 55, y - 12, texte_valeur(v));
    }
    t.plume(couleur(aqua), 2);
    t.aller_a(k_x0, k_y0);
    t.tracer_vers(k_x0, y_haut);

    // 5. The analyses.
    const grille_texte& analyses = table ? *table : grille_vide();
    const grille_texte& grille = groupes ? *groupes : grille_vide();
    // Row 0 is not an analysis, so at most RowCount - 1 rows can be read: 12 announced analyses in
    // an 11-row grid give 10. An empty grid gives 0, not -1.
    const int n = std::max(0, std::min(analyses.nb_analyses, analyses.RowCount() - 1));
    const QString nom_ec = o.conductivite == 1 ? QStringLiteral("cCALC") : QStringLiteral("c25°C");
    const int c_ec = cherche_colonne(analyses, nom_ec);
    const int c_groupe = cherche_colonne(analyses, QStringLiteral("Groupe"));
    const int c_nom = cherche_colonne(analyses, QStringLiteral("Nom"));
    const char* const noms_sigles[] = {"", "Libellé", "Nom", "n"};
    // The range test protects the index into noms_sigles. A choice outside it, or a column the
    // table lacks, gives -1, and no labels are drawn.
    const int c_sigle = o.sigle > sigle_irrigation_rien && o.sigle <= sigle_irrigation_numero
                            ? cherche_colonne(analyses, QString::fromUtf8(noms_sigles[o.sigle]))
                            : -1;
    styles_groupes styles(grille, mc);
    const auto groupe_de = [&](int r) -> const style_groupe& { return styles.style(r); };
    options_symbole os;
    os.mode = mc;
    os.taille_dessin = W;
    const int h_sigle = t.dim(o.taille_sigle);
    const auto nomme = [&](int i) {
        const QString nom = c_nom >= 0 ? analyses.cellule(c_nom, i).trimmed() : QString();
        return QString::number(i) + (nom.isEmpty() ? QString() : QStringLiteral(" (") + nom + QLatin1Char(')'));
    };
    // Ion columns and mg/L → meq/L factors looked up once for the whole table.
    struct ion_colonne {
        int colonne;
        double facteur;
    };
    std::array<ion_colonne, 4> ions{};
    {
        // This order is what the calls meq(0) to meq(3) below rely on.
        const char* noms[] = {"Na", "K", "Ca", "Mg"};
        for (size_t k = 0; k < 4; ++k) {
            const QString nom = QString::fromUtf8(noms[k]);
            const long double m = mg_depuis_meq(nom, 1);
            // mg_depuis_meq gives the mg in one meq, so its inverse converts the table's mg/L.
            // Calcium has about 20.04 mg per meq, so 40.08 mg/L becomes 2 meq/L. A zero answer
            // falls back to a factor of 1.
            ions[k] = {cherche_colonne(analyses, nom), m != 0 ? static_cast<double>(1 / m) : 1.0};
        }
    }
    t.police(h_sigle);
    t.couleur_texte(couleur(o.couleur_sigle));
    const QColor couleur_sigle = couleur(o.couleur_sigle);
    // Taken after the label font is set, and used below to turn the top of a label into its
    // baseline.
    const int montee_sigle = QFontMetrics(p.font()).ascent();
    std::optional<etiquettes_chiffres> chiffres;
    // Reported only when there are analyses to place; the loop below is then skipped, but the
    // legend is still drawn.
    if (n > 0 && c_ec < 0)
        erreur = QStringLiteral("La colonne ") + nom_ec + QStringLiteral(" est absente du tableau : aucun échantillon n'est placé");
    for (int i = 1; i <= n && c_ec >= 0; ++i) {
        const QString cellule = premier_champ(analyses.cellule(c_ec, i));
        long double lu = 0;
        // This and the two tests after it come before the group is looked at, so a bad value stops
        // the drawing even in a hidden group. Analyses already placed stay drawn and recorded,
        // later ones are not.
        if (!lit_nombre_entier_texte(cellule, lu)) {
            erreur = QStringLiteral("La valeur <") + cellule + QStringLiteral("> de conductivité à 25°C n'est pas exploitable \n")
                     + QStringLiteral(" pour l'échantillon ") + nomme(i) + QStringLiteral("\n")
                     + QStringLiteral(" il faut une valeur numérique dans la colonne c25°C")
                     + QStringLiteral(" ou choisir la conductivité calculée");
            break;
        }
        const double ec = static_cast<double>(lu);
        // Zero is refused because it has no logarithm; it gets its own message, apart from
        // unreadable and negative values.
        if (ec == 0) {
            erreur = QStringLiteral(" la conductivité est nulle pour l'échantillon n°") + nomme(i)
                     + QStringLiteral(" ce qui pose un problème...");
            break;
        }
        if (ec < 0) {
            // A negative conductivity has no logarithm and no meaning: stopped as an unreadable one.
            erreur = QStringLiteral("La valeur <") + cellule + QStringLiteral("> de conductivité à 25°C n'est pas exploitable \n")
                     + QStringLiteral(" pour l'échantillon ") + nomme(i) + QStringLiteral("\n")
                     + QStringLiteral(" il faut une valeur numérique positive");
            break;
        }
        const QString g = c_groupe >= 0 ? analyses.cellule(c_groupe, i).trimmed() : QString();
        const int r = g.isEmpty() ? -1 : styles.ligne(g);
        // Without a known group there is no symbol to draw, so the analysis is skipped silently
        // and cannot be clicked.
        if (r < 1 || r > k_nb_groupes)
            continue;
        const style_groupe& gd = groupe_de(r);
        if (!gd.options.affiche)
            continue;
        const auto meq = [&](int ion) {
            const ion_colonne& c = ions[static_cast<size_t>(ion)];
            // A missing ion column counts as 0 rather than stopping the drawing.
            return c.colonne >= 0 ? static_cast<double>(valeur_nombre(analyses.cellule(c.colonne, i))) * c.facteur : 0.0;
        };
        const double na = meq(0), k = meq(1), ca = meq(2), mg = meq(3);
        const double v = valeur_dessinee_y(a, ordonnee_sodium(o.ordonnee, na, k, ca, mg));
        const double xe = valeur_dessinee_x(a, ec);
        const QPoint q = t.point(x_conductivite(a, xe), y_sodium(a, v));
        dessiner_symbole(p, q, gd.options, gd.stylo, gd.pinceau, 0, os);
        // Records the position actually drawn, after values have been held to the axes, so a click
        // matches what is seen.
        if (ecran)
            points.push_back({q.x(), q.y(), i});
        if (c_sigle >= 0) {
            const QString e = analyses.cellule(c_sigle, i).trimmed();
            // The symbol is already drawn and recorded at this point; only the label is left out.
            if (e.isEmpty())
                continue;
            const int x = q.x() + t.dim(gd.options.taille);
            if (o.angle_sigle != 0) {
                // Angles are passed in tenths of a degree, like the 900 of the vertical axis
                // title: 45 becomes 450.
                t.texte_pixels(x, q.y(), e, o.angle_sigle * 10, false);
            } else {
                // Thousands of labels: drawn at their baseline, without the layout of a box.
                applique_mode_plume(p, mode_plume::copie);
                p.setPen(couleur_sigle);
                // Built at the first label and then reused, so it depends on the label font set
                // before the loop.
                if (!chiffres)
                    chiffres.emplace(p);
                // A label this helper does not draw goes through the ordinary text call at the
                // same baseline.
                if (!chiffres->dessine(p, QPoint(x, q.y() + montee_sigle), e))
                    p.drawText(QPoint(x, q.y() + montee_sigle), e);
            }
        }
    }

    // 6. Legend.
    if (o.legende) {
        QList<int> lignes;
        for (int r = 1; r <= k_nb_groupes && r < grille.RowCount(); ++r) {
            const style_groupe& g = groupe_de(r);
            // Hidden groups and blank legends take no row, so the legend has no gaps.
            if (g.options.affiche && !g.options.legende.trimmed().isEmpty())
                lignes << r;
        }
        place_legende place{position_legende(o), o.taille_legende};
        // The automatic fit is only for linear Wilcox, where the legend goes into the free strips
        // under the plot.
        if (!o.legende_deplacee && o.disposition == disposition_wilcox && !lignes.isEmpty()) {
            place = choisit_place_legende(rectangles_libres_wilcox(), static_cast<int>(lignes.size()), o.taille_legende,
                                          12, [&](int taille) {
                                              // The width depends on the size being tried, so the
                                              // font is set before measuring: margin 12, 20 from
                                              // symbol to text, the longest text, and 1 for
                                              // rounding.
                                              t.police(t.dim(taille));
                                              const QFontMetrics fm(p.font());
                                              int l = 0;
                                              for (int r : lignes)
                                                  l = std::max(l, fm.horizontalAdvance(groupe_de(r).options.legende));
                                              return 12 + 20 + t.mid(l) + 1;
                                          });
            // Moves the symbols in by the same 12 units that were counted in the width.
            place.coin.rx() += 12;
        }
        // Must come after the fit, which leaves the painter with the last font it measured.
        t.police(t.dim(place.taille));
        int rang = 0;
        for (int r : lignes) {
            const style_groupe& g = groupe_de(r);
            const int y = place.coin.y() + place.taille * rang;
            t.couleur_texte(couleur(g.stylo));
            t.ecrire_texte(place.coin.x() + 20, y, g.options.legende);
            // The symbol sits half a row below the top of its text, which centres it on the line.
            dessiner_symbole(p, t.point(place.coin.x(), y + place.taille / 2), g.options, g.stylo, g.pinceau, 0, os);
            ++rang;
        }
    }
}
