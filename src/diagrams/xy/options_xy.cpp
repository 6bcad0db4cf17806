/*
 * Supplies the starting values and presets of the XY options and builds the texts derived from
 * them. The init functions fill the scale rows and extra lines of a new options_xy, and
 * echelles_initiales() compares against the same scale values. A preset writes columns, titles and
 * scales into the options it receives, then adjusts the extra lines. In the 18O–2H preset,
 * place_droite_ab() has to run after the scales, a and b are set, because it cuts the line to the
 * scale box.
 */
#include "diagrams/xy/options_xy.h"

#include "base/nombre.h"

#include <QStringList>

std::array<echelle_xy, 2> options_xy::init_echelles()
{
    std::array<echelle_xy, 2> e;
    e[0].axe = axe_xy{1, 1070, 100, 0, false};
    e[1].axe = axe_xy{-7, 108, 10, 0, false};
    return e;
}

// The comparison is exact, since an untouched bound holds the same double as init_echelles(). The
// extents read, label size, modulo and absolute flag are left out of it.
bool options_xy::echelles_initiales() const
{
    const std::array<echelle_xy, 2> d = init_echelles();
    for (size_t i = 0; i < d.size(); ++i) {
        const axe_xy &lu = echelles[i].axe, &initial = d[i].axe;
        if (lu.mini != initial.mini || lu.maxi != initial.maxi || lu.pas != initial.pas || lu.deb_pas != initial.deb_pas
            || lu.log != initial.log)
            return false;
    }
    return true;
}

std::array<droite_xy, k_nb_droites> options_xy::init_droites()
{
    static const QColor couleurs[k_nb_droites] = {QColor(15, 100, 153), QColor(5, 88, 30),   QColor(120, 125, 13),
                                                  QColor(5, 61, 190),   QColor(136, 6, 151), QColor(39, 12, 194)};
    static const double bouts[k_nb_droites][4] = {{2, -7, 1070, 108}, {1, -7, 535.27, 108}, {1, -7, 1070, 58},
                                                  {1, 7.52, 1070, 68}, {1, 57, 1070, 108},  {1, 108, 1070, 98}};
    std::array<droite_xy, k_nb_droites> d;
    // The rows keep the default affiche = false. Row i is numbered i + 1 in its text, like the
    // 1-based k_droite_regression and k_droite_ab.
    for (int i = 0; i < k_nb_droites; ++i) {
        droite_xy& l = d[static_cast<size_t>(i)];
        l.couleur = couleurs[i];
        l.texte = QStringLiteral("droite n° ") + QString::number(i + 1);
        l.x1 = bouts[i][0];
        l.y1 = bouts[i][1];
        l.x2 = bouts[i][2];
        l.y2 = bouts[i][3];
    }
    return d;
}

const QStringList& unites_axes()
{
    static const QStringList u = {QStringLiteral("(meq/L)"), QStringLiteral("(mg/L)"), QStringLiteral("(mmol/L)"),
                                  QString(), QStringLiteral("(µS/cm)"), QStringLiteral("(mS/cm)"),
                                  QStringLiteral("‰")};
    return u;
}

QString unite_affichee(const options_xy& o, bool axe_y)
{
    const int i = axe_y ? o.unite_y : o.unite_x;
    QString u = i >= 0 && i < unites_axes().size() ? unites_axes().at(i) : QString();
    const QString& titre = axe_y ? o.titre_y : o.titre_x;
    // The " %" depends on the axis title, not on the column plotted, so a retitled axis does not
    // get it.
    if (o.mode_unites == unites_mg
        && (titre == QLatin1String("Ca+Mg-Na-K") || titre == QLatin1String("HCO3+CO3-Cl-SO4")))
        u += QStringLiteral(" %");
    return u;
}

// The first matching test wins and the result is an index in unites_axes(): p = 7 gives 4,
// "(µS/cm)"; p = 53 gives 6, "‰"; p = 54 fits no test and is decided by the mode.
int unite_selon_position(int p, int mode)
{
    if (p == 1 || (p >= 10 && p <= 12))
        return 1;
    if (p >= 6 && p <= 9)
        return 4;
    if (p == 50 || p == 51 || p == 53)
        return 6;
    if (p == 0 || (p >= 2 && p <= 5) || p == 15 || p == 16 || p == 52 || p >= 55)
        return 3;
    if (p == 17 || p == 18)
        return 0;
    return mode == unites_meq ? 0 : 1;
}

QString titre_xy(const options_xy& o) { return o.titre_y + QStringLiteral("=f(") + o.titre_x + QLatin1Char(')'); }

namespace {
void echelle(echelle_xy& e, double mini, double maxi, double pas)
{
    e.axe.mini = mini;
    e.axe.maxi = maxi;
    e.axe.pas = pas;
    // The tick start and log flag are cleared too: a preset with bounds such as −100 could not be
    // mapped on a log axis.
    e.axe.deb_pas = 0;
    e.axe.log = false;
}
// Durov and Chadha leave the isotope plots: no meteoric line, no regression of other columns.
void sans_isotopes(options_xy& o)
{
    o.isotope = iso_autres;
    o.panneau_droite = false;
    o.droites[k_droite_ab - 1].affiche = false;
    o.droites[k_droite_regression - 1].affiche = false;
    o.titre = true;
}
void colonnes(options_xy& o, const QString& x, const QString& y, const QString& tx, const QString& ty)
{
    o.colonne_x = x;
    o.colonne_y = y;
    o.titre_x = tx;
    o.titre_y = ty;
    // Built last, because titre_xy() reads the two titles just stored.
    o.texte_titre = titre_xy(o);
}
}  // namespace

void prepare_durov(options_xy& o)
{
    colonnes(o, QStringLiteral("Durov_X_SO4_HCO3"), QStringLiteral("Durov_Y_NaK_Ca"), QStringLiteral("Durov_X_SO4_HCO3"),
             QStringLiteral("Durov_Y_NaK_Ca"));
    echelle(o.echelles[0], 0, 100, 10);
    echelle(o.echelles[1], 0, 100, 10);
    o.frequences = false;
    sans_isotopes(o);
}

void prepare_chadha(options_xy& o)
{
    colonnes(o, QStringLiteral("Ca+Mg-Na-K"), QStringLiteral("HCO3+CO3-Cl-SO4"), QStringLiteral("Ca+Mg-Na-K"),
             QStringLiteral("HCO3+CO3-Cl-SO4"));
    // Both differences run from −100 (all alkali, all strong anions) to +100: the whole square.
    echelle(o.echelles[0], -100, 100, 20);
    echelle(o.echelles[1], -100, 100, 20);
    o.frequences = false;
    sans_isotopes(o);
}

bool est_chadha(const options_xy& o)
{
    return o.colonne_x == QLatin1String("Ca+Mg-Na-K") && o.colonne_y == QLatin1String("HCO3+CO3-Cl-SO4");
}

const QStringList& champs_chadha()
{
    static const QStringList n = {
        QStringLiteral("1 alcalino-terreux > alcalins"), QStringLiteral("2 alcalins > alcalino-terreux"),
        QStringLiteral("3 anions faibles > anions forts"), QStringLiteral("4 anions forts > anions faibles"),
        QStringLiteral("5 Ca-Mg-HCO3"), QStringLiteral("6 Ca-Mg-Cl/SO4"), QStringLiteral("7 Na-Cl"),
        QStringLiteral("8 Na-HCO3")};
    return n;
}

void prepare_isotopes(options_xy& o, int choix)
{
    // These resets apply whatever the choice. A value without a case, iso_autres included, leaves
    // the columns, titles and scales as they were.
    o.isotope = choix;
    o.panneau_droite = false;
    o.bissectrice = false;
    o.titre = false;
    o.droites[k_droite_ab - 1].affiche = false;
    const QString d18 = QStringLiteral("d18O% V-SMOW");
    switch (choix) {
    case iso_18O_2H:
        colonnes(o, QStringLiteral("18O"), QStringLiteral("2H"), d18, QStringLiteral("d2H% V-SMOW"));
        echelle(o.echelles[0], -15, 10, 5);
        echelle(o.echelles[1], -100, 100, 20);
        o.panneau_droite = true;
        o.a = QStringLiteral("8");
        o.b = QStringLiteral("10");
        o.droites[k_droite_ab - 1].affiche = true;
        o.droites[k_droite_ab - 1].texte = o.texte_equation.isEmpty() ? QStringLiteral("droite météorique mondiale")
                                                                       : o.texte_equation;
        // With a = 8 and b = 10 the line is at y = −110 for x = −15, below the box, so it is cut
        // at (−13.75, −100) and leaves at (10, 90). affiche is set before this call because
        // place_droite_ab() can clear it but does not set it.
        place_droite_ab(o);
        break;
    case iso_18O_Cl:
        colonnes(o, QStringLiteral("18O"), QStringLiteral("Cl"), d18, QStringLiteral("Cl mg/L"));
        echelle(o.echelles[0], -15, 10, 5);
        echelle(o.echelles[1], 0, 1000, 200);
        break;
    case iso_Cl_18O:
        colonnes(o, QStringLiteral("Cl"), QStringLiteral("18O"), QStringLiteral("Cl mg/L"), d18);
        echelle(o.echelles[0], 0, 1000, 200);
        echelle(o.echelles[1], -15, 10, 5);
        break;
    case iso_SO4_18O:
        colonnes(o, QStringLiteral("SO4"), QStringLiteral("18O"), QStringLiteral("SO4 mg/L"), d18);
        echelle(o.echelles[0], 0, 1000, 200);
        echelle(o.echelles[1], -15, 10, 5);
        break;
    default: break;
    }
}

QString texte_equation_ab(const options_xy& o, bool avec_bande)
{
    QString t = o.titre_y + QStringLiteral(" = ") + o.a + QStringLiteral(" x ") + o.titre_x;
    // The test is on the trimmed text, not on the number, so "0" and a blank b are dropped while
    // "0.0" would be written.
    if (o.b.trimmed() != QLatin1String("0") && !o.b.trimmed().isEmpty())
        t += QStringLiteral(" + ") + o.b;
    if (avec_bande && !o.bande.trimmed().isEmpty() && o.bande.trimmed() != QLatin1String("0"))
        t += QStringLiteral("  +-") + o.bande;
    return t;
}

void place_droite_ab(options_xy& o)
{
    droite_xy& d = o.droites[k_droite_ab - 1];
    double x1, y1, x2, y2;
    const double a = static_cast<double>(valeur_nombre(o.a)), b = static_cast<double>(valeur_nombre(o.b));
    // On a miss the stored ends stay as they were and the row is hidden; x1 to y2 hold usable
    // values only after a true result.
    if (!droite_dans_cadre(a, b, o.echelles[0].axe, o.echelles[1].axe, x1, y1, x2, y2)) {
        d.affiche = false;
        return;
    }
    d.x1 = x1;
    d.y1 = y1;
    d.x2 = x2;
    d.y2 = y2;
}
