/*
 * Draws the XY diagram and computes what depends on its rows: regression, frequency classes and
 * extents. Table cells become axis values through lecteur_axe, which applies the unit mode; rows
 * are then filtered by the display flag of their group and by missing values. traite_canvas()
 * paints from back to front: titles, extra lines, axes, points or classes, legend, axis titles. It
 * also writes back into the object: the extents read, line angles, counters and, on screen, the
 * markers that the nearest-point searches use. The frequency classes must have been computed by
 * calcule_classes() before a drawing can show them.
 */
#include "diagrams/xy/xy.h"
#include "diagrams/cadre/symboles.h"

#include "diagrams/cadre/styles_groupes.h"
#include "base/nombre.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPolygon>

#include <cmath>

// An unset table is replaced by grille_vide(), so the code below works on a reference and needs no
// null test.
const grille_texte& diagramme_xy::table_analyses() const { return table ? *table : grille_vide(); }
const grille_texte& diagramme_xy::options_groupes() const { return groupes ? *groupes : grille_vide(); }

namespace {

// meq/L (mmol/L for an ion without charge) and mmol/L in one mg/L; 1 for a name without mass.
long double valeur_meq_depuis_mg(const QString& nom)
{
    // The call gives the mg in one meq, hence the inverse: calcium has about 20.04 mg per meq, so
    // the factor is about 0.0499. A zero mass would divide by zero and gives 1 instead.
    const long double m = mg_depuis_meq(nom, 1);
    return m != 0 ? 1 / m : 1;
}
long double valeur_mmol_depuis_mg(const QString& nom)
{
    const long double m = mg_depuis_mmol(nom, 1);
    return m != 0 ? 1 / m : 1;
}

// How one axis reads its column, looked up once per drawing.
struct lecteur_axe {
    // Borrowed pointer: the reader must not outlive the table, nor a change of its columns, since
    // the index below is found once.
    const grille_texte* t = nullptr;
    QString nom;
    int colonne = -1;
    bool rang = false, ion = false, axe_y = false, absolu = false, isotope = false;
    int mode = 0;
    // meq/L and mmol/L per mg/L of the ion, looked up once.
    double facteur_meq = 1, facteur_mmol = 1;

    lecteur_axe(const grille_texte& table, const options_xy& o, bool y)
        : t(&table), nom(y ? o.colonne_y : o.colonne_x), axe_y(y), absolu(o.echelles[y ? 1 : 0].absolu),
          mode(o.mode_unites)
    {
        // "n" stands for the row number itself; no cell is read for it.
        rang = nom == QLatin1String("n");
        colonne = cherche_colonne(table, nom);
        const int ca = cherche_colonne(table, QStringLiteral("Ca")), si = cherche_colonne(table, QStringLiteral("SiO2"));
        // An ion is recognised by position, between the "Ca" and "SiO2" columns inclusive. If
        // either of these is absent, no column is treated as an ion and no unit conversion takes
        // place.
        ion = colonne >= 0 && ca >= 0 && si >= 0 && colonne >= ca && colonne <= si;
        // For these names an empty cell is a missing value even when eviter_manquantes is off,
        // because 0 is a meaningful isotope value.
        isotope = nom == QLatin1String("18O") || nom == QLatin1String("2H") || nom == QLatin1String("3H");
        if (ion) {
            facteur_meq = static_cast<double>(valeur_meq_depuis_mg(nom));
            facteur_mmol = static_cast<double>(valeur_mmol_depuis_mg(nom));
        }
    }

    const QString& cellule(int r) const { return t->cellule(colonne, r); }

    // An ion is converted from its mg/L: 40.08 mg/L of calcium gives about 2 in meq/L mode and
    // about 1 mmol/L on Y in the concentration-factor mode, whereas X then reads field 5 of the
    // cell. Other columns use their leading number, or field 2 in mg/L mode. A column that was not
    // found gives 0.
    double valeur(int r) const
    {
        double v = 0;
        if (rang)
            v = r;
        else if (colonne < 0)
            v = 0;
        else if (ion) {
            // The cell's leading number is its mg/L value (the decoration follows a "|").
            const double mg = static_cast<double>(valeur_nombre(cellule(r)));
            if (mode == unites_meq)
                v = mg * facteur_meq;
            else if (mode == unites_mg)
                v = mg;
            else if (!axe_y)
                v = static_cast<double>(valeur_nombre(champ_cellule(cellule(r), 5)));
            else
                v = mg * facteur_mmol;
        } else if (mode == unites_mg)
            v = static_cast<double>(valeur_nombre(champ_cellule(cellule(r), 2)));
        else
            v = static_cast<double>(valeur_nombre(cellule(r)));
        // Applied after the conversion, so it acts alike on ions, other columns and row numbers.
        return absolu ? std::fabs(v) : v;
    }

    // The statistics' reading rule: the field must be a number.
    bool numerique(int r) const
    {
        if (rang)
            return true;
        if (colonne < 0)
            return false;
        // The field tested can differ from the one valeur() reads: in meq/L mode an ion needs a
        // number in field 2, although its value is computed from the leading mg/L.
        int champ = 1;
        if (ion)
            champ = mode == unites_meq ? 2 : mode == unites_fc ? 5 : 1;
        else if (mode == unites_mg)
            champ = 2;
        if (champ == 1) {
            // The first field without a copy: the text before any "|".
            const QString& c = cellule(r);
            // In "12.5|0.62" the view covers "12.5"; without a bar it covers the whole cell. The
            // view points into c, so no text is allocated per row.
            const qsizetype barre = c.indexOf(QLatin1Char('|'));
            return est_nombre(QStringView(c).left(barre < 0 ? c.size() : barre).trimmed());
        }
        return est_nombre(champ_cellule(cellule(r), champ));
    }

    // A column that was not found counts as empty on every row, while the row number is never
    // empty.
    bool vide(int r) const { return !rang && (colonne < 0 || premier_champ(cellule(r)).isEmpty()); }

    // numerique(r), and valeur(r) when it is true, in one reading of the cell where both read
    // its first field as one plain number (the common cell); otherwise the two readings.
    bool lit(int r, double& v) const
    {
        // The short way is limited to the cases where numerique() and valeur() both use the first
        // field: ions in mg/L mode, other columns outside it. A new unit mode or field rule has to
        // be reflected here too, or the two ways would disagree.
        const bool premier_champ_seul = !rang && colonne >= 0 && (ion ? mode == unites_mg : mode != unites_mg);
        if (premier_champ_seul) {
            long double x = 0;
            if (lit_nombre_simple(cellule(r), x)) {
                v = absolu ? std::fabs(static_cast<double>(x)) : static_cast<double>(x);
                return true;
            }
        }
        // v is left untouched on false, so the caller must test the result before using it.
        if (!numerique(r))
            return false;
        v = valeur(r);
        return true;
    }
};

// The scale of one drawing, with the log bounds made usable.
struct echelle_dessin {
    axe_xy x, y;
};

QString nombre_court(double v)
{
    if (std::fabs(v) < 1e-12 * 1e3)
        v = v == 0 ? 0 : v;
    return nombre_en_texte_local(static_cast<long double>(v));
}

// A title in δ notation: δ, the mass number raised, the element, ‰, the rest after "%".
void titre_en_delta(toile& t, const QString& titre, int taille, bool gras, QPoint origine, bool vertical)
{
    // "d18O% V-SMOW" is split into the mass "18", the element "O" and the rest " V-SMOW". The "%"
    // itself is dropped, since the ‰ sign is drawn as a piece of its own.
    const int h = t.dim(taille);
    QString masse, element;
    if (titre.startsWith(QLatin1String("d18O"))) {
        masse = QStringLiteral("18");
        element = QStringLiteral("O");
    } else if (titre.startsWith(QLatin1String("d2H"))) {
        masse = QStringLiteral("2");
        element = QStringLiteral("H");
    } else if (titre.startsWith(QLatin1String("d13C"))) {
        masse = QStringLiteral("13");
        element = QStringLiteral("C");
    }
    const qsizetype pc = titre.indexOf(QLatin1Char('%'));
    const QString reste = pc >= 0 ? titre.mid(pc + 1) : (masse.isEmpty() ? titre.mid(1) : QString());
    struct morceau {
        QString texte;
        int hauteur, decalage;
    };
    // Each piece has a pixel height and a drop from the top of the line. With h = 30 the mass is
    // 15 high at the top, like an exponent, and ‰ is 20 high and lowered by 10, which brings its
    // bottom level with the big letters.
    const morceau morceaux[] = {{QString(QChar(0x03B4)), h, 0},
                                {masse, h / 2, 0},
                                {element, h, 0},
                                {QStringLiteral("‰"), h * 2 / 3, h / 3},
                                {reste, h * 2 / 3, h / 3}};
    t.p.save();
    // The origin is moved before the rotation, so the same left-to-right layout runs upwards from
    // that point when vertical. The matching restore() keeps the rotation away from later drawing.
    t.p.translate(origine);
    if (vertical)
        t.p.rotate(-90);
    int x = 0;
    for (const morceau& m : morceaux) {
        if (m.texte.isEmpty())
            continue;
        QFont f(t.face());
        // Qt refuses a pixel size of 0 or less, which a very small drawing could give.
        f.setPixelSize(std::max(1, m.hauteur));
        f.setBold(gras);
        t.p.setFont(f);
        t.p.setPen(t.couleur_texte());
        const QFontMetrics fm(f);
        // drawText() places the baseline, so the ascent is added to measure the drop from the top
        // of the text.
        t.p.drawText(x, m.decalage + fm.ascent(), m.texte);
        x += fm.horizontalAdvance(m.texte);
    }
    t.p.restore();
}

// Measures with the painter's current font: the font must be chosen before the call, and a width
// taken earlier does not fit a new font.
int largeur_texte(const toile& t, const QString& s) { return QFontMetrics(t.p.font()).horizontalAdvance(s); }

}  // namespace

// Builds a reader, with its column searches, for a single value; loops over rows build one reader
// and keep it.
double diagramme_xy::valeur_axe(int r, bool axe_y) const
{
    return lecteur_axe(table_analyses(), options, axe_y).valeur(r);
}

// Corrects the stored log bounds in place and lists the axes concerned as "X", "Y" or "XY". A
// changed log bound does not make the result false; a step that is not above 0 does.
bool diagramme_xy::verifie_echelles(QString& corriges, QString& pas_nul)
{
    corriges.clear();
    pas_nul.clear();
    for (int i = 0; i < 2; ++i)
        if (corrige_axe_log(options.echelles[static_cast<size_t>(i)].axe))
            corriges += i == 0 ? QLatin1Char('X') : QLatin1Char('Y');
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    for (int i = 0; i < 2; ++i)
        if (!(options.echelles[static_cast<size_t>(i)].axe.pas > 0))
            pas_nul += i == 0 ? QLatin1Char('X') : QLatin1Char('Y');
    return pas_nul.isEmpty();
}

// Entry r belongs to table row r and entry 0 is a filler, hence n + 1 entries. Existing entries
// survive a resize, so moved labels are kept; new ones receive their row number and a blank
// letter.
void diagramme_xy::dimensionne_reperes(int n)
{
    const qsizetype avant = reperes.size();
    reperes.resize(std::max(0, n) + 1);
    for (qsizetype i = avant; i < reperes.size(); ++i) {
        reperes[i] = repere{};
        reperes[i].ligne = static_cast<int>(i);
        reperes[i].lettre = ' ';
    }
}

// Clears the flags but not the positions: the next on-screen drawing puts the labels back beside
// their points.
void diagramme_xy::remet_etiquettes()
{
    for (repere& r : reperes)
        r.deplace = false;
}

// Coordinates are per mille and limite is a squared distance: 100 accepts points closer than 10.
// The strict test keeps the lowest row on a tie, and −1 means nothing is near enough. Squares are
// 64-bit because a position can reach 100000, whose square exceeds 32 bits.
int diagramme_xy::point_le_plus_proche(int x, int y, qint64 limite) const
{
    int meilleur = -1;
    qint64 d_min = limite;
    for (qsizetype i = 1; i < reperes.size(); ++i) {
        const qint64 dx = reperes[i].x - x, dy = reperes[i].y - y, d = dx * dx + dy * dy;
        if (d < d_min) {
            d_min = d;
            meilleur = static_cast<int>(i);
        }
    }
    return meilleur;
}

// Works like point_le_plus_proche(), but on the label positions, which differ from the points once
// a label has been moved.
int diagramme_xy::etiquette_la_plus_proche(int x, int y, qint64 limite) const
{
    int meilleur = -1;
    qint64 d_min = limite;
    for (qsizetype i = 1; i < reperes.size(); ++i) {
        const repere& r = reperes[i];
        const qint64 dx = r.lx - x, dy = r.ly - y, d = dx * dx + dy * dy;
        if (d < d_min) {
            d_min = d;
            meilleur = static_cast<int>(i);
        }
    }
    return meilleur;
}

// Calls f(row, x, y) in table order for the rows kept by the statistics: group displayed, group
// matching the choice, value numeric. With deux_axes false Y is not read and f receives 0 for it.
// tous takes precedence over un_groupe; with neither set no row is visited.
template <typename F>
void diagramme_xy::parcourt_retenues(bool tous, bool un_groupe, const QString& groupe, bool deux_axes, F&& f) const
{
    if (!tous && !un_groupe)
        return;
    const grille_texte& t = table_analyses();
    const grille_texte& g = options_groupes();
    const lecteur_axe lx(t, options, false), ly(t, options, true);
    const int c_groupe = cherche_colonne(t, QStringLiteral("Groupe"));
    // Row 0 is the header, and the smaller of the two counts prevents reading beyond the grid when
    // nb_analyses is larger than its rows.
    const int n = std::max(0, std::min(t.nb_analyses, t.RowCount() - 1));
    const QString voulu = groupe.trimmed();
    QHash<QString, bool> affiche;
    for (int r = 1; r < g.RowCount(); ++r) {
        const QString cle = g.cellule(opt_groupe, r).trimmed();
        // When a group name occurs twice in the options, its first row decides, and a non-blank
        // cell means displayed.
        if (!cle.isEmpty() && !affiche.contains(cle))
            affiche.insert(cle, !g.cellule(opt_affiche, r).trimmed().isEmpty());
    }
    // Kept or not, by the raw "Groupe" text: a few distinct texts over thousands of rows.
    QHash<QString, bool> garde;
    for (int r = 1; r <= n; ++r) {
        const QString& brut = t.cellule(c_groupe, r);
        auto k = garde.constFind(brut);
        if (k == garde.constEnd()) {
            const QString gr = brut.trimmed();
            // A group without a row in the options, or a blank one, is not in affiche and falls
            // back to false, so its analyses are left out.
            k = garde.insert(brut, (tous || gr == voulu) && affiche.value(gr, false));
        }
        if (!*k)
            continue;
        double x = 0, y = 0;
        // Y is tested after X and just when two axes are wanted, so a one-column count does not
        // lose rows whose Y is empty.
        if (!lx.lit(r, x) || (deux_axes && !ly.lit(r, y)))
            continue;
        f(r, x, y);
    }
}

// Fits the line on values in the units currently plotted, then stores the cut line in row 5 of the
// extra lines and the equation in the options. The next drawing shows them; a change of scale,
// unit or data needs a new call.
regression_xy diagramme_xy::calcule_regression(bool tous, bool un_groupe, const QString& groupe)
{
    std::vector<double> x, y;
    const int n = table_analyses().nb_analyses;
    // nb_analyses is a signed count; without the floor at 0 a negative one would become a huge
    // reservation.
    x.reserve(static_cast<size_t>(std::max(0, n)));
    y.reserve(static_cast<size_t>(std::max(0, n)));
    parcourt_retenues(tous, un_groupe, groupe, true, [&](int, double vx, double vy) {
        x.push_back(vx);
        y.push_back(vy);
    });
    derniere_regression = regression(x, y);
    droite_xy& d = options.droites[k_droite_regression - 1];
    double x1, y1, x2, y2;
    // The order matters: a and b describe a line only when droite is true, and x1 to y2 are usable
    // only after droite_dans_cadre() succeeds.
    if (derniere_regression.droite
        && droite_dans_cadre(derniere_regression.a, derniere_regression.b, options.echelles[0].axe,
                             options.echelles[1].axe, x1, y1, x2, y2)) {
        d.affiche = true;
        d.x1 = x1;
        d.y1 = y1;
        d.x2 = x2;
        d.y2 = y2;
    } else
        d.affiche = false;  // no spread in x, or the line misses the box: no line
    // The sign is written apart and the size of b follows it, so b = −1.5 reads " - 1.5" and not "
    // + -1.5". The title is rewritten even when no line could be fitted.
    const auto signe = [](double b) { return b >= 0 ? QStringLiteral(" + ") : QStringLiteral(" - "); };
    options.texte_titre_regression = format_nombre(QStringLiteral("#0.####"), derniere_regression.a)
        + QStringLiteral(" . X ") + signe(derniere_regression.b)
        + format_nombre(QStringLiteral("#0.####"), std::fabs(derniere_regression.b)) + QStringLiteral("   R²=")
        + format_nombre(QStringLiteral("#0.##"), derniere_regression.r2);
    return derniere_regression;
}

// Counts the X column alone. interrompu may be null; when given, it separates a stop by the user
// from a refusal by calcule_frequences(), as both return false with a reason in erreur.
bool diagramme_xy::calcule_classes(bool tous, bool un_groupe, const QString& groupe, QString& erreur,
                                   const progression& p, bool* interrompu)
{
    if (interrompu)
        *interrompu = false;
    std::vector<double> v;
    parcourt_retenues(tous, un_groupe, groupe, false, [&v](int, double x, double) { v.push_back(x); });
    // The window lets events run after each analysis; Esc there stops before any class changes.
    const int n = static_cast<int>(v.size());
    // The values are already collected and nothing is stored during this loop, so an interruption
    // leaves the previous classes as they were.
    for (int k = 1; k <= n; ++k)
        if (!p.continuer(k, n)) {
            erreur = QStringLiteral("Comptage des fréquences interrompu");
            if (interrompu)
                *interrompu = true;
            return false;
        }
    // The classes span 0 to the X axis maximum: 8 classes up to 1070 are 133.75 wide. Changing
    // that maximum therefore changes the classes at the next count.
    return calcule_frequences(v, options.nb_classes, options.echelles[0].axe.maxi, options.cumulee, classes, erreur);
}

// Finds the smallest and largest plotted value per axis without drawing. The tests on group and
// missing values follow those of the point loop in traite_canvas(); changing one without the other
// would make the zoom fit different points from those shown.
void diagramme_xy::lit_etendues()
{
    const grille_texte& t = table_analyses();
    const grille_texte& g = options_groupes();
    const lecteur_axe lx(t, options, false), ly(t, options, true);
    const int c_groupe = cherche_colonne(t, QStringLiteral("Groupe"));
    const int n = std::max(0, std::min(t.nb_analyses, t.RowCount() - 1));
    QHash<QString, bool> affiche;
    for (int r = 1; r < g.RowCount(); ++r) {
        const QString cle = g.cellule(opt_groupe, r).trimmed();
        if (!cle.isEmpty() && !affiche.contains(cle))
            affiche.insert(cle, !g.cellule(opt_affiche, r).trimmed().isEmpty());
    }
    bool premier = true;
    for (int r = 1; r <= n; ++r) {
        if (!affiche.value(t.cellule(c_groupe, r).trimmed(), false))
            continue;
        // A point needs both coordinates, so one missing value drops the row from the extents of
        // both axes.
        if ((lx.isotope && lx.vide(r)) || (ly.isotope && ly.vide(r)))
            continue;
        if (options.eviter_manquantes && (lx.vide(r) || ly.vide(r)))
            continue;
        const double x = lx.valeur(r), y = ly.valeur(r);
        echelle_xy& ex = options.echelles[0];
        echelle_xy& ey = options.echelles[1];
        // The first kept row sets the four extents; starting from 0 would pull 0 into a range such
        // as 50 to 80.
        if (premier) {
            ex.min_lu = ex.max_lu = x;
            ey.min_lu = ey.max_lu = y;
            premier = false;
        } else {
            ex.min_lu = std::min(ex.min_lu, x);
            ex.max_lu = std::max(ex.max_lu, x);
            ey.min_lu = std::min(ey.min_lu, y);
            ey.max_lu = std::max(ey.max_lu, y);
        }
    }
    // Equal extents tell zoom_tout() that there is no spread to round.
    if (premier)
        for (echelle_xy& e : options.echelles)
            e.min_lu = e.max_lu = 0;
}

// Refreshes the extents, then fits each axis on its own: one axis can keep its old bounds while
// the other changes. The old tick start is cleared because it belonged to the old step.
void diagramme_xy::zoom_tout()
{
    lit_etendues();
    for (echelle_xy& e : options.echelles) {
        bornes_xy b;
        // No point or no spread: the row keeps its bounds and step, so the next drawing runs.
        if (!bornes_arrondies(e.min_lu, e.max_lu, b))
            continue;
        e.axe.mini = b.mini;
        e.axe.maxi = b.maxi;
        e.axe.pas = b.pas;
        e.axe.deb_pas = 0;
        // Rounding can bring the lower bound to 0 or below, which a log axis cannot map. For
        // values from 3 to 950 the axis then starts at 3; if the smallest value is not positive,
        // it starts at a hundredth of the maximum.
        if (e.axe.log && e.axe.mini <= 0)
            e.axe.mini = e.min_lu > 0 ? e.min_lu : e.axe.maxi / 100;
    }
}

void diagramme_xy::dessine_ecran(QPainter& p, int H, int W)
{
    // The flag tells traite_canvas() that this is the window's own drawing. Without it, the screen
    // mode alone leaves the markers and the record of drawn points unchanged. Height comes before
    // width in the arguments.
    m_dessin_ecran = true;
    traite_canvas(p, k_mode_ecran, H, W);
    m_dessin_ecran = false;
}

void diagramme_xy::traite_canvas(QPainter& p, char mode, int H, int W)
{
    if (!mode_dessin_valide(mode))
        return;
    options_xy& o = options;
    const int mc = o.mode_couleur;
    toile t(p, mode, H, W);
    t.debut(mc != mode_transparent, o.police);
    const auto couleur = [mc](const QColor& c) { return couleur_selon_mode(c, mc); };
    const int ep = std::max(1, o.epaisseur);

    // Title, regression title, equation of the line y = a·x + b.
    t.couleur_texte(couleur(o.couleur_titre));
    if (o.titre)
        t.titre(o.texte_titre, 30, o.taille_titre, o.gras);
    if (o.panneau_regression && o.titre_regression && !o.texte_titre_regression.isEmpty()) {
        t.police(t.dim(o.taille_titre * 2 / 3), o.gras);
        // The width is measured after the font is set, then the text is placed so that it ends 10
        // per mille from the right edge.
        const int l = largeur_texte(t, o.texte_titre_regression);
        t.texte_pixels(W - t.dim(10) - l, t.dim(10), o.texte_titre_regression, 0, false);
    }
    if (o.droite_ab && o.texte_droite && !o.texte_equation.isEmpty()) {
        t.police(t.dim(o.taille_titre * 2 / 3), o.gras);
        t.ecrire_texte(10, 10, o.texte_equation);
    }

    // Scale: the log bounds made usable for this drawing; a step ≤ 0 stops it.
    echelle_dessin e{o.echelles[0].axe, o.echelles[1].axe};
    // The correction is made on copies: the bounds typed by the user stay in the options, whereas
    // verifie_echelles() changes them for good.
    corrige_axe_log(e.x);
    corrige_axe_log(e.y);
    // Also stops on a NaN step. The titles above are already painted, but no marker, counter or
    // extent has been touched.
    if (!(e.x.pas > 0) || !(e.y.pas > 0))
        return;
    const auto px = [&](double v) { return position_x(e.x, v); };
    const auto py = [&](double v) { return position_y(e.y, v); };

    // Extra lines, under the axes.
    const int demi_bande = [&] {
        const QString b = o.bande.trimmed();
        if (b.isEmpty() || b == QLatin1String("0"))
            return 0;
        // The band's half width is a distance on the Y scale: for "5" on an axis from −100 to 100,
        // 0 lies at 500 and 5 at 480, which makes 20 per mille. abs() is needed because the text
        // may hold a negative number.
        return std::abs(t.dim(py(0) - py(static_cast<double>(valeur_nombre(b)))));
    }();
    for (int i = 0; i < k_nb_droites; ++i) {
        droite_xy& d = o.droites[static_cast<size_t>(i)];
        if (!d.affiche)
            continue;
        // A line kept from another scale is cut to this one's box.
        double a1 = d.x1, b1 = d.y1, a2 = d.x2, b2 = d.y2;
        // Only the copies are cut. The stored ends stay whole, so the line reappears at full
        // length on a wider scale.
        if (!decoupe_segment(a1, b1, a2, b2, e.x.mini, e.x.maxi, e.y.mini, e.y.maxi))
            continue;
        const int x1 = px(a1), y1 = py(b1), x2 = px(a2), y2 = py(b2);
        // The band is drawn first, with a pen twice the half width, so that the line itself lies
        // on top of it.
        if (demi_bande > 0) {
            t.plume(couleur(o.couleur_bande), 2 * demi_bande, Qt::SolidLine, mode_plume::masque);
            t.aller_a(x1, y1);
            t.tracer_vers(x2, y2);
        }
        t.plume(couleur(d.couleur), d.epaisseur > 0 ? d.epaisseur : 3);
        t.aller_a(x1, y1);
        t.tracer_vers(x2, y2);
        // The slope is taken as y1 − y2 because page positions grow downwards: from (100, 900) to
        // (900, 100) the angle is 45. A vertical line would divide by zero and keeps its former
        // angle.
        if (x2 != x1)
            d.angle = static_cast<int>(std::nearbyint(std::atan(double(y1 - y2) / (x2 - x1)) * 180 / M_PI));
        // A text position of (0, 0) means that the text has not been placed, so it is not drawn.
        // The angle is passed in tenths of a degree.
        if (!d.texte.isEmpty() && (d.xt != 0 || d.yt != 0)) {
            t.police(t.dim(o.taille_titre), o.gras);
            t.couleur_texte(couleur(d.couleur));
            t.ecrire_texte(d.xt, d.yt, d.texte, d.angle * 10);
        }
    }

    // Axes.
    const auto axe = [&](const axe_xy& a, const echelle_xy& r, bool vertical) {
        const int h = t.dim(r.taille);
        // This font stays current for the whole axis, and the label widths are measured with it.
        // At 5 pixels or less the labels are dropped, while ticks and grid lines remain.
        t.police(h);
        const bool textes = h > 5;
        // Turns an offset along the axis into a page point: 400 gives (500, 900) on X and (100,
        // 500) on Y, where values grow upwards.
        const auto le_long = [&](int f) { return vertical ? QPoint(k_origine_x, k_origine_y - f) : QPoint(k_origine_x + f, k_origine_y); };
        // Ticks point out of the plot, left from the Y axis and down from the X axis, so the
        // points do not cover them.
        const auto trait = [&](int f, int longueur, const QColor& c) {
            const QPoint q = le_long(f);
            t.plume(couleur(c), ep);
            t.aller_a(q.x(), q.y());
            if (vertical)
                t.tracer_vers(q.x() - longueur, q.y());
            else
                t.tracer_vers(q.x(), q.y() + longueur);
        };
        const auto grille = [&](int f, const QColor& c) {
            const QPoint q = le_long(f);
            t.plume(couleur(c), ep);
            t.aller_a(q.x(), q.y());
            if (vertical)
                t.tracer_vers(q.x() + k_etendue, q.y());
            else
                t.tracer_vers(q.x(), q.y() - k_etendue);
        };
        const auto etiquette = [&](int f, double v) {
            if (!textes)
                return;
            const QString s = nombre_court(v);
            const QPoint q = t.point(le_long(f).x(), le_long(f).y());
            const int l = largeur_texte(t, s);
            t.couleur_texte(couleur(o.couleur_etiquettes));
            // A Y label ends just left of the axis and is centred in height; an X label is centred
            // under its tick. Both need the measured width l.
            if (vertical)
                t.texte_pixels(q.x() - t.dim(15) - l, q.y() - h / 2, s, 0, false);
            else
                t.texte_pixels(q.x() - l / 2, q.y() + t.dim(10), s, 0, false);
        };
        t.plume(couleur(a.log ? o.couleur_grille : o.couleur_axes), ep);
        const QPoint o0 = le_long(0), o1 = le_long(k_etendue);
        t.aller_a(o0.x(), o0.y());
        t.tracer_vers(o1.x(), o1.y());
        // The lower bound gets its label here, since the linear ticks start strictly above it.
        etiquette(0, a.mini);
        if (!a.log) {
            etiquette(k_etendue, a.maxi);
            grille(k_etendue, o.couleur_grille);
            for (const graduation& g : graduations_lineaires(a, r.modulo)) {
                trait(g.position, g.longue ? 10 : 5, o.couleur_graduations);
                // The end of the axis was labelled with maxi above; a tick falling at 800 would
                // write its label over that one.
                if (g.etiquette && g.position < k_etendue)
                    etiquette(g.position, g.valeur);
                grille(g.position, o.couleur_grille);
            }
            return;
        }
        for (const graduation& g : graduations_log(a)) {
            trait(g.position, g.decade ? 10 : 5, o.couleur_graduations);
            grille(g.position, g.decade ? QColor(100, 100, 100) : o.couleur_grille);
            if (g.etiquette)
                etiquette(g.position, g.valeur);
        }
    };
    axe(e.x, o.echelles[0], false);
    axe(e.y, o.echelles[1], true);

    if (o.bissectrice) {
        // The line x = y is drawn over the range shared by the axes: 1 to 1070 and −7 to 108 give
        // 1 to 108. Without a common range there is no line.
        const double m = std::max(e.x.mini, e.y.mini), M = std::min(e.x.maxi, e.y.maxi);
        if (m < M) {
            t.plume(couleur(o.couleur_grille), ep);
            t.aller_a(px(m), py(m));
            t.tracer_vers(px(M), py(M));
        }
    }

    // Chadha's plot: the cross at 0 and the names of its eight fields, under the points.
    std::function<void()> noms_chadha;
    if (est_chadha(o)) {
        const int gauche = k_origine_x, droite = k_origine_x + k_etendue, haut = k_origine_y - k_etendue,
                  bas = k_origine_y;
        // An arm of the cross needs 0 strictly inside its scale. Otherwise x0 or y0 moves to the
        // edge nearest 0, which leaves the fields on the other side of 0 without room and so
        // without a name.
        const bool coupe_x = e.x.mini < 0 && e.x.maxi > 0, coupe_y = e.y.mini < 0 && e.y.maxi > 0;
        const int x0 = coupe_x ? px(0) : (e.x.maxi <= 0 ? droite : gauche);
        const int y0 = coupe_y ? py(0) : (e.y.maxi <= 0 ? haut : bas);
        t.plume(couleur(o.couleur_titre), std::max(2, ep));
        if (coupe_x) {
            t.aller_a(x0, bas);
            t.tracer_vers(x0, haut);
        }
        if (coupe_y) {
            t.aller_a(gauche, y0);
            t.tracer_vers(droite, y0);
        }
        // Named once the points are drawn, so that no water hides a field's name.
        noms_chadha = [&, x0, y0, gauche, droite, haut, bas] {
            // The six positions are captured by copy because they end with the enclosing block,
            // before this function is called. The toile and the options are captured by reference
            // and live until the drawing ends.
            const QStringList& n = champs_chadha();
            const int h = t.dim(18);
            t.police(h, true);
            t.couleur_texte(couleur(QColor(100, 100, 100)));
            // cadrage: −1 right end at x, 0 centred on x, 1 left end at x; y the middle of the line.
            const auto nom = [&](int i, int x, int y, int cadrage) {
                const QPoint q = t.point(x, y);
                const int l = largeur_texte(t, n[i]);
                const int x_texte = cadrage < 0 ? q.x() - l : cadrage == 0 ? q.x() - l / 2 : q.x();
                t.texte_pixels(x_texte, q.y() - h / 2, n[i], 0, false);
            };
            // The halves along the cross near its ends, the quadrants in their middles; a field the
            // scale leaves out gets no name.
            if (x0 < droite)
                nom(0, droite - 10, y0 - 20, -1);
            if (x0 > gauche)
                nom(1, gauche + 10, y0 - 20, 1);
            if (y0 > haut)
                nom(2, x0 + 10, haut + 20, 1);
            if (y0 < bas)
                nom(3, x0 + 10, bas - 20, 1);
            // With both scales from −100 to 100 the cross is at (500, 500), so this name is
            // centred on (700, 300).
            if (x0 < droite && y0 > haut)
                nom(4, (x0 + droite) / 2, (haut + y0) / 2, 0);
            if (x0 < droite && y0 < bas)
                nom(5, (x0 + droite) / 2, (y0 + bas) / 2, 0);
            if (x0 > gauche && y0 < bas)
                nom(6, (gauche + x0) / 2, (y0 + bas) / 2, 0);
            if (x0 > gauche && y0 > haut)
                nom(7, (gauche + x0) / 2, (haut + y0) / 2, 0);
        };
    }

    // Points, or the frequency classes in their place.
    const grille_texte& tab = table_analyses();
    const grille_texte& grille = options_groupes();
    const int n = std::max(0, std::min(tab.nb_analyses, tab.RowCount() - 1));
    nb_analyses = n;
    // Markers belong to the window: a print or an export must not replace the positions that the
    // mouse searches rely on.
    const bool ecran = t.ecran() && m_dessin_ecran;
    if (ecran) {
        // Has to come before the loop, which writes reperes[r] and points_traces[r] for rows up to
        // n.
        dimensionne_reperes(n);
        points_traces.fill(0, n + 1);
    }
    const lecteur_axe lx(tab, o, false), ly(tab, o, true);
    const int c_groupe = cherche_colonne(tab, QStringLiteral("Groupe")), c_xy = cherche_colonne(tab, QStringLiteral("XY"));
    const char* const noms_sigles[] = {"", "Libellé", "Nom", "n"};
    // The setting indexes noms_sigles; outside 1 to 3, or when the column is absent, the −1 turns
    // the labels off below.
    const int c_sigle = o.sigle > sigle_xy_rien && o.sigle <= sigle_xy_numero
        ? cherche_colonne(tab, QString::fromUtf8(noms_sigles[o.sigle])) : -1;

    styles_groupes styles(grille, mc);
    const auto groupe_de = [&](int r) -> const style_groupe& { return styles.style(r); };
    options_symbole os;
    os.mode = mc;
    os.taille_dessin = W;

    nb_dessines = vides_x = vides_y = 0;
    bool premier_lu = true;
    QPoint precedent;
    bool a_precedent = false;
    const int h_sigle = t.dim(o.taille_sigle);
    for (int r = 1; r <= n; ++r) {
        const QString gt = tab.cellule(c_groupe, r).trimmed();
        // A blank or unknown group gives no valid row of the options, and the analysis is then not
        // shown.
        const int rg = gt.isEmpty() ? -1 : styles.ligne(gt);
        const bool montre = rg >= 1 && rg <= k_nb_groupes && groupe_de(rg).options.affiche;
        bool sans_x = lx.isotope && lx.vide(r), sans_y = ly.isotope && ly.vide(r);
        if (o.eviter_manquantes) {
            sans_x = sans_x || lx.vide(r);
            sans_y = sans_y || ly.vide(r);
        }
        // Counted before the group test, so rows of hidden groups contribute to the missing values
        // too.
        vides_x += sans_x ? 1 : 0;
        vides_y += sans_y ? 1 : 0;
        const double x = lx.valeur(r), y = ly.valeur(r);
        const int qx = px(x), qy = py(y);
        // The marker is filled even for a row that is not drawn, which keeps index and row
        // aligned; points_traces records which points really appear. A moved label keeps its place
        // while the others follow their point.
        if (ecran) {
            repere& rep = reperes[r];
            rep.x = qx;
            rep.y = qy;
            rep.ligne = r;
            if (!rep.deplace) {
                rep.lx = qx;
                rep.ly = qy;
            }
        }
        if (!montre || sans_x || sans_y)
            continue;
        echelle_xy& ex = o.echelles[0];
        echelle_xy& ey = o.echelles[1];
        if (premier_lu) {
            ex.min_lu = ex.max_lu = x;
            ey.min_lu = ey.max_lu = y;
            premier_lu = false;
        } else {
            ex.min_lu = std::min(ex.min_lu, x);
            ex.max_lu = std::max(ex.max_lu, x);
            ey.min_lu = std::min(ey.min_lu, y);
            ey.max_lu = std::max(ey.max_lu, y);
        }
        ++nb_dessines;
        // With the frequency panel open a row still counts in nb_dessines and in the extents, but
        // no symbol, label or drawn-point record is made.
        if (o.frequences)
            continue;
        if (ecran)
            points_traces[r] = 1;
        const style_groupe& g = groupe_de(rg);
        const QPoint q = t.point(qx, qy);
        if (o.histogramme) {
            const int base = t.dim(k_origine_y);
            const int l = t.dim(g.options.taille);
            t.p.setPen(Qt::NoPen);
            t.p.setBrush(g.pinceau);
            // The bar joins the value to the X axis line. min and max keep the rectangle upright
            // when the value lies below that line.
            t.p.drawRect(QRect(QPoint(q.x() - l, std::min(q.y(), base)), QPoint(q.x() + l, std::max(q.y(), base))));
            t.p.setBrush(Qt::NoBrush);
        } else if (o.lignes) {
            // Points are joined in table order across groups, each stretch in the colour of the
            // group it arrives at. A skipped row leaves precedent unchanged, so the line passes
            // over the gap.
            if (a_precedent) {
                t.plume(g.stylo, std::max(1, o.epaisseur_lignes));
                t.p.drawLine(precedent, q);
            }
            precedent = q;
            a_precedent = true;
        } else
            dessiner_symbole(p, q, g.options, g.stylo, g.pinceau, 0, os);
        if (o.ronds) {
            t.plume(couleur(Qt::black), 1);
            const int l = t.dim(g.options.taille);
            t.p.setBrush(Qt::NoBrush);
            t.p.drawEllipse(q, l, l);
        }
        // A label needs a mark in the row's "XY" cell, whatever its text, and a non-blank label
        // text.
        if (c_sigle >= 0 && c_xy >= 0 && !tab.cellule(c_xy, r).trimmed().isEmpty()) {
            const QString s = tab.cellule(c_sigle, r).trimmed();
            if (s.isEmpty())
                continue;
            const QColor c = couleur(o.couleur_sigle_unique ? o.couleur_sigle : g.stylo);
            t.couleur_texte(c);
            t.police(h_sigle);
            // Outside the window's drawing the markers of the last on-screen drawing are reused,
            // so moved labels appear in prints as well. They may hold fewer rows than the table,
            // hence the size test, and the row number is compared before use.
            const repere* rep = ecran || r < reperes.size() ? &reperes[std::min<qsizetype>(r, reperes.size() - 1)] : nullptr;
            if (rep && rep->deplace && rep->ligne == r) {
                t.plume(c, 1);
                t.aller_a(qx, qy);
                // A leader runs from the point to the label and continues 20 per mille under its
                // text, which is written just above.
                t.tracer_vers(rep->lx, rep->ly + 5);
                t.tracer_vers(rep->lx + 20, rep->ly + 5);
                t.ecrire_texte_fond(rep->lx, rep->ly - o.taille_sigle - 1, s, o.angle_sigle * 10);
            } else
                t.texte_pixels(q.x() + t.dim(g.options.taille + 4), q.y() - h_sigle / 2, s, o.angle_sigle * 10,
                               mc != mode_transparent);
        }
    }
    // No point was kept: the extents go back to 0 rather than keep those of an earlier drawing.
    if (premier_lu)
        for (echelle_xy& s : o.echelles)
            s.min_lu = s.max_lu = 0;

    // Uses the classes as last computed; nothing is counted here. The arrays start at 0, so entry
    // k holds class k + 1.
    if (o.frequences && classes.nb_classes > 0) {
        t.plume(couleur(o.bord_classe), ep);
        t.p.setBrush(couleur(o.fond_classe));
        for (int k = 0; k < classes.nb_classes; ++k) {
            const QPoint q = t.point(px(classes.centre[static_cast<size_t>(k)]), py(classes.pourcentage[static_cast<size_t>(k)]));
            if (o.histogramme_classes) {
                // The bar runs between the class limits, half a width on either side of its
                // centre: the first of 8 classes up to 1070 is centred on 66.875 and covers 0 to
                // 133.75.
                const int g = t.dim(px(classes.centre[static_cast<size_t>(k)] - classes.largeur / 2)),
                          d = t.dim(px(classes.centre[static_cast<size_t>(k)] + classes.largeur / 2));
                t.p.drawRect(QRect(QPoint(g, q.y()), QPoint(d, t.dim(k_origine_y))));
            } else
                polygone_regulier(p, std::max(3, o.cotes_classe), q.x(), 0, t.dim(o.taille_classe), q.y());
        }
        t.p.setBrush(Qt::NoBrush);
    }

    // Empty unless the columns are Chadha's; calling an empty std::function would throw.
    if (noms_chadha)
        noms_chadha();

    // The additional segment and its text.
    if (o.segment && o.segment_debut != o.segment_fin) {
        t.plume(couleur(o.couleur_segment), std::max(1, o.epaisseur_segment));
        t.aller_a(o.segment_debut.x(), o.segment_debut.y());
        t.tracer_vers(o.segment_fin.x(), o.segment_fin.y());
        // A text point left at (0, 0) counts as not placed, and the segment is then drawn alone.
        if (!o.segment_texte.isNull()) {
            t.police(t.dim(o.taille_titre), o.gras);
            t.couleur_texte(couleur(o.couleur_segment));
            t.ecrire_texte(o.segment_texte.x(), o.segment_texte.y(), o.texte_segment, o.angle_segment * 10);
        }
    }

    // Legend.
    if (o.legende) {
        const int L = o.taille_legende;
        t.police(t.dim(L));
        // k counts the entries written, not the groups, so hidden or unnamed groups leave no gap.
        // With a start of 730 and a size of 25 the third entry is at 780.
        int k = 0;
        for (int r = 1; r <= k_nb_groupes && r < grille.RowCount(); ++r) {
            const style_groupe& g = groupe_de(r);
            if (!g.options.affiche || g.options.legende.trimmed().isEmpty())
                continue;
            dessiner_symbole(p, t.point(o.legende_x + 20, o.legende_y + k * L + L / 2), g.options, g.stylo, g.pinceau, 0, os);
            t.couleur_texte(couleur(o.legende_couleur_groupe ? g.stylo : o.couleur_titre));
            t.ecrire_texte(o.legende_x + 40, o.legende_y + k * L, g.options.legende);
            ++k;
        }
    }

    // Axis titles.
    t.couleur_texte(couleur(o.couleur_titre));
    const int ht = o.taille_titre;
    const auto titre_x = [&] {
        if (titre_delta(o.titre_x)) {
            titre_en_delta(t, o.titre_x, ht, o.gras, t.point(430, 935), false);
            return;
        }
        t.police(t.dim(ht), o.gras);
        const int l = largeur_texte(t, o.titre_x);
        // 500 is the middle of the axis, which runs from 100 to 900. The title alone is centred;
        // the unit follows it in a smaller font, so l must be measured before the font changes.
        const int x0 = t.dim(500) - l / 2;
        t.texte_pixels(x0, t.dim(940), o.titre_x, 0, false);
        // The isotope presets put the unit in the title itself, as in "Cl mg/L", so none is added
        // for them.
        if (o.unites && o.isotope == iso_autres) {
            t.police(t.dim(ht * 2 / 3), o.gras);
            t.texte_pixels(x0 + l + t.dim(10), t.dim(949), unite_affichee(o, false), 0, false);
        }
    };
    const auto titre_y = [&] {
        if (titre_delta(o.titre_y)) {
            t.p.save();
            titre_en_delta(t, o.titre_y, ht, o.gras, t.point(5, 550), true);
            t.p.restore();
            return;
        }
        t.police(t.dim(ht), o.gras);
        const int l = largeur_texte(t, o.titre_y);
        // Turned by 900 tenths of a degree, the title reads upwards: it starts half its length
        // below the middle, and the unit continues above its end at y0 − l.
        const int y0 = t.dim(500) + l / 2;
        t.texte_pixels(t.dim(5), y0, o.titre_y, 900, false);
        if (o.unites && o.isotope == iso_autres) {
            t.police(t.dim(ht * 2 / 3), o.gras);
            t.texte_pixels(t.dim(15), y0 - l - t.dim(10), unite_affichee(o, true), 900, false);
        }
    };
    titre_x();
    titre_y();
}
