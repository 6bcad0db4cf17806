/*
 * Builds and evaluates a grid of equilibrium constants. Building starts from three built-in rows,
 * then takes a saved comma-text table, a thermodynamic database or fallback rows, and ends by
 * writing log K and K at the requested temperature into the grid. The grid cells are the source of
 * truth: a lazily rebuilt cache holds the row of each short name and the parsed coefficients, and
 * signals from the grid mark it stale. While a batch holds those signals back, the builders read
 * the cells directly instead of the cache. A lookup by name therefore goes from name to row, from
 * row to parsed coefficients, and from these to log K.
 */
#include "chem/constantes.h"

#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "base/nombre.h"
#include "base/texte_virgule.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {
const QString k_entetes = QStringLiteral(
    "n° minéral_ions  équilibre              cste  Log(K(T))  Log(K(25))  K(T) dH[kcal/Mol] A B C D E ");

// Carbonate constants every table starts with ("x": filled when the table is built).
const char* const k_lignes_integrees[] = {
    "1 Carbone \"H2O + CO2  <=> H2CO3\" K0 x x x -4.776 108.3865 0.01985076 -6919.53 -40.45154 669365.0",
    "2 Carbone \"H2CO3 + H2O <=> H3O+  +  HCO3-\" K1 x x x 2.247 -356.3094 -0.06091960 21834.37 126.8339 -1684915.0",
    "3 Carbone \"HCO3- + H2O <=> H3O+  +  CO3--\" K2 x x x 3.561 -107.8871 -0.03252849 5151.79 38.92561 -563713.9",
};

// Rows used when no database file exists. The two silica rows carry the WATEQ4F values of
// the species numbered 13 and 14 so the silica speciation stays meaningful without a file.
const char* const k_lignes_secours[] = {
    "4 calcite   \"CaCO3(c) <=> Ca++   +   CO3--\"          Kc   x -8.48  x  -2.297 -171.9065\t-0.077993\t2839.319\t71.595\t0.0",
    "5 aragonite \"CaCO3(c) <=> Ca++   +   CO3--\"          Kr   x -8.336 x -2.589 -171.9773\t-0.077993\t2903.293\t71.595\t0.0",
    "6 dolomite  \"CaMg(CO3)2 <=> Ca++ + Mg++  + 2 CO3--\"  Kd   x -16.54 x -11.09 ",
    "7 gypse     \"CaSO4.H2O(g) <=> Ca++  +  SO4--\"        Kg   x -4.58  x -0.109 \t68.2401\t\t0.0\t-3221.51\t-25.0627\t0.0",
    "8 anhydrite \"CaSO4(an) <=> Ca++  +  SO4--\"           Ka   x -4.36  x -1.71 197.52\t0.0\t-8669.8\t\t-69.835\t\t0.0",
    "9 H3SiO4-   \"H4SiO4 = H3SiO4- + H+\"                  Ki13 x -9.83  x 6.12 -302.3724 -0.050698 15669.69 108.18466 -1119669",
    "10 H2SiO4-2 \"H4SiO4 = H2SiO4-2 + 2 H+\"               Ki14 x -23    x 17.6 -294.0184 -0.07265 11204.49 108.18466 -1119669",
};

// Natural logarithm of 10: the van 't Hoff term comes out as a natural logarithm and is divided by
// this to give a decimal one.
constexpr long double k_ln10 = 2.302585092994045684017991454684364L;
constexpr long double k_limite_log_k = 4000;

bool vide(const QString& s) { return s.trimmed().isEmpty(); }

// Only blanks: the database reader keeps tabs, they tell its two variants apart.
QString sans_blancs(const QString& s)
{
    qsizetype i = 0, n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    while (n > i && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.mid(i, n - i);
}

// Field n (1-based) once runs of the separator are collapsed.
QString champ(const QString& ligne, int n, QChar separateur)
{
    const QStringList t = ligne.split(separateur, Qt::SkipEmptyParts);
    return n >= 1 && n <= t.size() ? t.at(n - 1).trimmed() : QString();
}

// Writes the whole width of the grid: columns past the end of a short list are emptied, so no cell
// of an earlier content survives in the row.
void pose_ligne(grille_texte& g, int r, const QStringList& cellules)
{
    for (int c = 0; c < g.ColCount(); ++c)
        g.fixe_cellule(c, r, c < cellules.size() ? cellules.at(c) : QString());
}

// Grows the grid by one row and returns the index of that row, which is the last one.
int ajoute_ligne(grille_texte& g)
{
    g.fixe_RowCount(g.RowCount() + 1);
    return g.RowCount() - 1;
}

// K itself: beyond 18 integer digits the fixed pattern gives way to a mantissa and exponent.
QString texte_K(long double log_k)
{
    if (log_k < 18)
        return format_nombre(QStringLiteral("0.##########"), std::pow(10.0L, log_k));
    // Splits log K into exponent and mantissa, so 10 is never raised to the full power: 18.3 gives
    // e = 18 and m = 10^0.3, about 1.995, written with "E18".
    long double e = std::floor(log_k);
    long double m = std::pow(10.0L, log_k - e);
    QString t = format_nombre(QStringLiteral("0.##############"), m);
    // The mantissa lies in [1, 10), so a text starting with "10" means that rounding to 14
    // decimals carried it up to ten. Dividing by ten and raising the exponent writes 1E19 rather
    // than 10E18.
    if (t.startsWith(QStringLiteral("10"))) {
        m /= 10;
        e += 1;
        t = format_nombre(QStringLiteral("0.##############"), m);
    }
    return t + QLatin1Char('E') + QString::number(static_cast<long long>(e));
}

// What a "delta_h" line gives in kcal/mol: kJ values are converted, not read as kcal. The
// factor is the one of the van 't Hoff term, so that term gets back the file's kJ exactly.
QString enthalpie_kcal(const QString& ligne, QChar separateur)
{
    QString l = ligne;
    const qsizetype p = l.indexOf(QLatin1String("kcal"));
    // The unit is cut out before the fields are split, because with tabs as separator it can sit
    // in the same field as the number. "delta_h -2.297 kcal" then leaves -2.297 as field 2.
    if (p >= 0)
        l.remove(p, 4);
    const QString v = champ(texte_nombres_local(l), 2, separateur);
    // With blanks as separator, "delta_h 41.8 kJ" gives 41.8 / 4.18 = 10 kcal/mol. A line naming
    // neither unit is taken as kcal, and an empty value stays empty so that the row is not given
    // an enthalpy of 0.
    if (p < 0 && ligne.contains(QLatin1String("kJ")) && !v.isEmpty())
        return format_nombre(QStringLiteral("0.##########"), valeur_nombre(v) / 4.18L);
    return v;
}

// True for digits alone: "13" passes, while an empty text, "-13" or "13a" does not.
bool est_entier(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}
} // namespace

// ---- table ----

table_constantes::table_constantes() : grille(k_nb_colonnes_constantes, 2)
{
    auto invalide_tout = [this] { m_valide = false; };
    // The end of a batch arrives here as a model reset. The flag tells a batch that wrote only the
    // two result columns, which leaves the coefficients as they were, from one that may have
    // changed anything.
    QObject::connect(&grille, &QAbstractItemModel::modelReset, &grille, [this] {
        if (!m_ecriture_kt)
            m_valide = false;
    });
    QObject::connect(&grille, &QAbstractItemModel::rowsInserted, &grille, invalide_tout);
    QObject::connect(&grille, &QAbstractItemModel::rowsRemoved, &grille, invalide_tout);
    QObject::connect(&grille, &QAbstractItemModel::layoutChanged, &grille, invalide_tout);
    QObject::connect(&grille, &QAbstractItemModel::headerDataChanged, &grille, invalide_tout);
    // Writing Log(K(T)) and K(T) must not throw the parsed rows away.
    QObject::connect(&grille, &grille_texte::cellule_modifiee, &grille, [this](int col, int) {
        if (col != cc_log_kt && col != cc_kt)
            m_valide = false;
    });
}

// A header that is not found falls back to the fixed position of its column. The cache is dropped
// at the end because the parsed coefficients depend on these column numbers.
void table_constantes::trouve_colonnes()
{
    auto trouve = [this](const char* nom, int defaut) {
        const int c = cherche_colonne(grille, QString::fromUtf8(nom));
        return c >= 0 ? c : defaut;
    };
    col_a = trouve("A", cc_a);
    col_b = trouve("B", cc_b);
    col_c = trouve("C", cc_c);
    col_d = trouve("D", cc_d);
    col_e = trouve("E", cc_e);
    col_dh = trouve("dH[kcal/Mol]", cc_dh);
    col_log_k25 = trouve("Log(K(25))", cc_log_k25);
    m_valide = false;
}

// Chooses the rule from which cells are blank, not from their values, except that A must be
// non-zero for the analytical one. The fallback dolomite row has dH = -11.09 and no A, so it takes
// rule 1; the built-in carbonate rows have both dH and A, so they take rule 3. A row with none of
// these cells filled keeps rule 0.
table_constantes::coefficients table_constantes::lit_coefficients(int r) const
{
    coefficients k;
    const QString& a = grille.cellule(col_a, r);
    const QString& dh = grille.cellule(col_dh, r);
    const QString& k25 = grille.cellule(col_log_k25, r);
    if (vide(a) && !vide(dh)) {
        k.regle = 1;
        k.log_k25 = valeur_nombre(k25);
        k.dh = valeur_nombre(dh);
    } else if (vide(dh) && !vide(k25)) {
        k.regle = 2;
        k.log_k25 = valeur_nombre(k25);
    } else {
        k.a = valeur_nombre(a);
        if (k.a != 0) {
            k.regle = 3;
            k.b = valeur_nombre(grille.cellule(col_b, r));
            k.c = valeur_nombre(grille.cellule(col_c, r));
            k.d = valeur_nombre(grille.cellule(col_d, r));
            k.e = valeur_nombre(grille.cellule(col_e, r));
        }
    }
    return k;
}

long double table_constantes::evalue(const coefficients& k, long double T)
{
    // Written as !(T > 0) so that a NaN temperature is caught along with zero and negative ones.
    // Rules 0 and 2 do not use T and still give their value.
    if ((k.regle == 1 || k.regle == 3) && !(T > 0))
        return std::numeric_limits<long double>::quiet_NaN();
    switch (k.regle) {
    case 1:
        // dH is in kcal/mol: 1000 × 4.18 turns it into J/mol, to match R = 8.3143 J/(mol·K). For
        // dolomite, with log K(25) = -16.54 and dH = -11.09, 10 °C (283.15 K) gives about -16.11.
        // At 298.15 K the correction is zero.
        return k.log_k25 - (1 / T - 1 / 298.15L) * k.dh * 1000 * 4.18L / 8.3143L / k_ln10;
    case 2:
        return k.log_k25;
    case 3: {
        long double v = k.a + k.b * T + k.c / T + k.d * std::log10(T);
        if (k.e != 0)
            v += k.e / (T * T);
        return v;
    }
    default:
        return 0;
    }
}

// Double-checked rebuild. The acquire load pairs with the release store at the end, so a thread
// that sees the flag set also sees the finished map and vector. The grid must not change while
// readers run: the lock protects the cache, not the cells.
void table_constantes::prepare() const
{
    if (m_valide.load(std::memory_order_acquire))
        return;
    const std::lock_guard<std::mutex> verrou(m_verrou);
    // Another thread may have rebuilt the cache while this one waited for the lock; without this
    // second test the containers would be cleared under readers already using them.
    if (m_valide.load(std::memory_order_relaxed))
        return;
    m_lignes.clear();
    m_coef.assign(static_cast<size_t>(grille.RowCount()), coefficients{});
    for (int r = 0; r < grille.RowCount(); ++r) {
        const QString nom = grille.cellule(cc_cste, r).toLower();
        // The first row wins when a short name occurs twice, so a built-in row takes precedence
        // over a later row with the same name. Names are stored in lower case, as ligne_cste looks
        // them up.
        if (!m_lignes.contains(nom))
            m_lignes.insert(nom, r);
        // Row 0 holds the headers and keeps rule 0, but its name is in the map: looking up the
        // header text itself returns row 0, not -1.
        if (r > 0)
            m_coef[static_cast<size_t>(r)] = lit_coefficients(r);
    }
    m_valide.store(true, std::memory_order_release);
}

void table_constantes::invalide() { m_valide = false; }

int table_constantes::ligne_cste(const QString& nom) const
{
    prepare();
    return m_lignes.value(nom.toLower(), -1);
}

long double table_constantes::log_K_cache(int ligne, long double T_K) const
{
    prepare();
    // Rows outside the data give log K = 0, which means K = 1, so a caller cannot tell them from a
    // constant whose log K really is 0.
    if (ligne <= 0 || ligne >= static_cast<int>(m_coef.size()))
        return 0;
    return evalue(m_coef[static_cast<size_t>(ligne)], T_K);
}

void table_constantes::reinitialise()
{
    grille.debut_lot();
    grille.fixe_dimensions(k_nb_colonnes_constantes, 2);
    for (int r = 0; r < grille.RowCount(); ++r)
        grille.vide_ligne(r);
    grille.fin_lot();
    // The grid is back to its standard width, so column positions found in an earlier file no
    // longer apply.
    col_a = cc_a, col_b = cc_b, col_c = cc_c, col_d = cc_d, col_e = cc_e;
    col_dh = cc_dh, col_log_k25 = cc_log_k25;
    fin_especes = 0;
    source.clear();
    avis.clear();
    invalide();
}

table_constantes& constantes() { return etat().partie<table_constantes>(); }

long double calcul_log_K(const table_constantes& t, int ligne, long double T_K)
{
    return t.log_K_cache(ligne, T_K);
}

namespace {
// While a grid is being filled (signals held back) the parsed rows may be stale: read the cells.
long double log_K_direct(const table_constantes& t, int ligne, long double T_K)
{
    if (ligne <= 0 || ligne >= t.grille.RowCount())
        return 0;
    return table_constantes::evalue(t.lit_coefficients(ligne), T_K);
}
} // namespace

long double calcul_log_K(int ligne, long double T_K) { return calcul_log_K(constantes(), ligne, T_K); }

QString calcul_tous_les_KT(table_constantes& t, long double T_C)
{
    // A temperature at or below absolute zero, or NaN, is replaced by 25 °C: -300 °C gives -26.85
    // K and the table is filled for 298.15 K.
    long double T_K = T_C + 273.15L;
    if (!(T_K > 0))
        T_K = 298.15L;
    QString statut;
    grille_texte& g = t.grille;
    g.debut_lot();
    for (int r = 1; r < g.RowCount(); ++r) {
        // Reading the cache inside the batch is sound here because the loop writes only the two
        // result columns, which no coefficient is read from.
        long double b = t.log_K_cache(r, T_K);
        if (std::isnan(b)) {
            // Nothing sensible to show: empty cells rather than a "nan" text.
            g.fixe_cellule(cc_kt, r, QString());
            g.fixe_cellule(cc_log_kt, r, QString());
            continue;
        }
        if (std::fabs(b) > k_limite_log_k) {
            // The text is replaced at each clamped row, so when several rows pass the limit the
            // status names the last one.
            statut = texte_message(514) + QLatin1Char(' ') + QString::number(r) + QLatin1Char(' ')
                     + texte_message(515);
            // The clamp keeps the sign: a very negative log K stays very negative.
            b = std::copysign(k_limite_log_k, b);
        }
        g.fixe_cellule(cc_kt, r, texte_K(b));
        g.fixe_cellule(cc_log_kt, r, format_nombre(QStringLiteral("0.####"), b));
    }
    // The flag is raised just around the end of the batch, where the reset is emitted; left on for
    // longer, it would hide resets that do change coefficients.
    t.m_ecriture_kt = true;
    g.fin_lot();
    t.m_ecriture_kt = false;
    return statut;
}

QString calcul_tous_les_KT(long double T_C) { return calcul_tous_les_KT(constantes(), T_C); }

long double cste(const table_constantes& t, const QString& nom, long double T_K)
{
    const int r = t.ligne_cste(nom);
    return r < 0 ? 0 : t.log_K_cache(r, T_K);
}

long double cste(const QString& nom, long double T_K) { return cste(constantes(), nom, T_K); }

QString constante_affichee(const QString& nom)
{
    const table_constantes& t = constantes();
    const int r = t.ligne_cste(nom);
    // Row 0 is refused as well as -1, so a name equal to the header text does not return a header
    // cell.
    if (r <= 0)
        return QStringLiteral("non trouvée ");
    return t.grille.cellule(t.col_log_k25, r);
}

// ---- building ----

void lignes_integrees(table_constantes& t)
{
    // Sets the grid to four rows, headers included, which removes all that an earlier build had
    // added. The database reader and the fallback rows both go after these.
    grille_texte& g = t.grille;
    g.debut_lot();
    g.fixe_dimensions(k_nb_colonnes_constantes, 4);
    pose_ligne(g, 0, lire_texte_virgule(k_entetes));
    for (int r = 1; r <= 3; ++r)
        pose_ligne(g, r, lire_texte_virgule(QString::fromUtf8(k_lignes_integrees[r - 1])));
    // Must follow the header row, which it searches, and come before the loop below, which writes
    // to the column it finds.
    t.trouve_colonnes();
    // Replaces the "x" of Log(K(25)) by the value computed from the row's own coefficients: K1
    // gives about -6.35 at 298.15 K. The other two "x" cells are filled by calcul_tous_les_KT.
    for (int r = 1; r <= 3; ++r)
        g.fixe_cellule(t.col_log_k25, r, format_nombre(QStringLiteral("0.##"), log_K_direct(t, r, 298.15L)));
    t.fin_especes = 0;
    g.fin_lot();
    t.invalide();
}

void lignes_de_secours(table_constantes& t)
{
    grille_texte& g = t.grille;
    g.debut_lot();
    const int n = static_cast<int>(std::size(k_lignes_secours));
    // Rows 0 to 3 must already hold the headers and the carbonate constants from lignes_integrees;
    // these rows start at 4.
    g.fixe_RowCount(4 + n);
    for (int k = 0; k < n; ++k)
        pose_ligne(g, 4 + k, lire_texte_virgule(QString::fromUtf8(k_lignes_secours[k])));
    g.fin_lot();
    t.invalide();
}

// Works as a line-by-line state machine: a header line adds a row, and the detail lines after it
// fill the cells of that last row. The column numbers must be set beforehand, as lignes_integrees
// does. The grid is left untouched when the section is not found.
bool lit_base_phreeqc(table_constantes& t, const QStringList& lignes)
{
    bool tabulations = false;
    for (const QString& l : lignes)
        if (l.contains(QLatin1Char('\t'))) {
            // One tab anywhere selects the tab variant for the whole file, and with it the
            // separator and the way header and detail lines are told apart.
            tabulations = true;
            break;
        }
    qsizetype i = 0;
    while (i < lignes.size() && sans_blancs(lignes.at(i)) != QLatin1String("SOLUTION_SPECIES"))
        ++i;
    if (i >= lignes.size())
        return false;
    ++i;

    grille_texte& g = t.grille;
    g.debut_lot();
    const QChar separateur = tabulations ? QLatin1Char('\t') : QLatin1Char(' ');
    const int premiere_ajoutee = g.RowCount();
    QString prefixe = QStringLiteral("i");
    QString ligne;
    while (i < lignes.size() && ligne != QLatin1String("EXCHANGE_MASTER_SPECIES")) {
        QString brute = lignes.at(i++);
        ligne = sans_blancs(brute);
        if (ligne == QLatin1String("PHASES")) {
            prefixe = QStringLiteral("p");
            // At this point the last row is the last species, since phase rows are added only
            // afterwards. A file without a "PHASES" line leaves the value as it was.
            t.fin_especes = g.RowCount() - 1;
        }
        // A commented line of data ("#" then spacing) is read as data: the file documents
        // the constants this program uses (H2CO3, CO2) only in such lines.
        if (tabulations) {
            if (ligne.startsWith(QLatin1String("#\t")))
                ligne.remove(0, 1);
        } else if (ligne.contains(QLatin1String("#  "))) {
            ligne.remove(0, 1);
            brute.remove(0, 1);
            ligne = sans_blancs(ligne);
        }
        if (ligne.isEmpty() || ligne == QLatin1String("EXCHANGE_MASTER_SPECIES"))
            continue;

        // Indentation separates the two kinds of line: a header starts at the margin, a detail
        // line with a tab or a blank. The blank variant must test the raw line because the other
        // copy has lost its leading blanks.
        const bool entete =
            tabulations ? (!ligne.startsWith(QLatin1Char('\t')) && !ligne.contains(QLatin1String("#  "))
                           && ligne != QLatin1String("#") && ligne != QLatin1String("PHASES"))
                        : (ligne != QLatin1String("PHASES") && !brute.startsWith(QLatin1Char(' '))
                           && ligne != QLatin1String("#"));
        if (entete) {
            QString h = ligne;
            if (h.startsWith(QLatin1Char('#')))
                h.remove(0, 1);
            if (tabulations)
                h.replace(QLatin1Char('\t'), QLatin1Char(' '));
            const QStringList jetons = h.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QString numero;
            if (tabulations) {
                numero = jetons.size() > 1 ? jetons.at(1) : QString();
            } else {
                const qsizetype b = h.indexOf(QLatin1Char(' '));
                numero = (b < 0 ? h : h.mid(b + 1)).trimmed();
            }
            const QString premier = jetons.isEmpty() ? QString() : jetons.at(0);
            QString nom;
            // The minerals used by the calculation are recognised by name before the number is
            // looked at, so "Calcite 12" becomes Kc and not Kp12. Other headers combine the
            // section prefix and the number: "H3SiO4- 13" among the species becomes Ki13, the name
            // constantes_du_calcul expects. Without a whole number, the first three characters of
            // the first word are used.
            if (h.contains(QLatin1String("Calcite")))
                nom = QStringLiteral("Kc");
            else if (h.contains(QLatin1String("Aragonite")))
                nom = QStringLiteral("Kr");
            else if (h.contains(QLatin1String("Dolomite")) && !h.contains(QLatin1String("(d)")))
                nom = QStringLiteral("Kd");
            else if (h.contains(QLatin1String("Gypsum")))
                nom = QStringLiteral("Kg");
            else if (h.contains(QLatin1String("Anhydrite")))
                nom = QStringLiteral("Ka");
            else if (est_entier(numero))
                nom = QStringLiteral("K") + prefixe + numero;
            else
                nom = QStringLiteral("K") + premier.left(3);
            const int r = ajoute_ligne(g);
            g.fixe_cellule(cc_numero, r, QString::number(tabulations ? g.RowCount() : g.RowCount() - 1));
            g.fixe_cellule(cc_mineral, r, premier);
            g.fixe_cellule(cc_cste, r, nom);
            continue;
        }

        // Detail lines before the first reaction header belong to no row of the file:
        // applying them would overwrite a built-in constant.
        const int r = g.RowCount() - 1;
        if (r < premiere_ajoutee)
            continue;
        if (ligne.contains(QLatin1Char('='))) {
            QString e = tabulations ? ligne.mid(1) : ligne;
            if (tabulations)
                e.replace(QLatin1Char('\t'), QLatin1Char(' '));
            g.fixe_cellule(cc_equilibre, r, e);
        } else if (ligne.contains(QLatin1String("log_k"))) {
            g.fixe_cellule(t.col_log_k25, r, champ(texte_nombres_local(ligne), 2, separateur));
        } else if (ligne.contains(QLatin1String("delta_h"))) {
            g.fixe_cellule(t.col_dh, r, enthalpie_kcal(ligne, separateur));
        } else if (ligne.contains(tabulations ? QLatin1String("analytical") : QLatin1String("analytic"))) {
            QString a = ligne;
            a.replace(QLatin1Char('\t'), QLatin1Char(' '));
            a = texte_nombres_local(a) + QStringLiteral("   ");
            const int cols[5] = {t.col_a, t.col_b, t.col_c, t.col_d, t.col_e};
            // Field 1 is the keyword, so the coefficients A to E are fields 2 to 6; those absent
            // from the line leave empty cells.
            for (int k = 0; k < 5; ++k)
                g.fixe_cellule(cols[k], r, champ(a, k + 2, QLatin1Char(' ')));
            // Computed after the coefficient cells are written, since it reads them back from the
            // grid. It replaces any Log(K(25)) that an earlier log_k line put in this row.
            g.fixe_cellule(t.col_log_k25, r,
                           format_nombre(QStringLiteral("0.##"), log_K_direct(t, r, 298.15L)));
        }
    }
    g.fin_lot();
    t.invalide();
    return true;
}

bool lit_constantes_virgule(table_constantes& t, const QString& chemin)
{
    bool ok = false;
    const QStringList lignes = lire_lignes(chemin, &ok);
    if (!ok || lignes.isEmpty())
        return false;
    // All rows are parsed before the grid is touched: an unreadable or empty file returns above
    // with the table unchanged. The widest row sets the column count, with the standard 13 as
    // minimum, and shorter rows are padded with empty cells.
    QList<QStringList> rangees;
    int colonnes = k_nb_colonnes_constantes;
    for (const QString& l : lignes) {
        rangees.append(lire_texte_virgule(l));
        colonnes = std::max(colonnes, static_cast<int>(rangees.last().size()));
    }
    grille_texte& g = t.grille;
    g.debut_lot();
    g.fixe_dimensions(colonnes, std::max(2, static_cast<int>(rangees.size())));
    for (int r = 0; r < rangees.size(); ++r)
        pose_ligne(g, r, rangees.at(r));
    // A saved table may have its columns in another order, so the coefficient columns are searched
    // again in the header row just loaded.
    t.trouve_colonnes();
    // Only the database tells where the species end.
    t.fin_especes = 0;
    g.fin_lot();
    t.invalide();
    return true;
}

bool ecrit_constantes_virgule(const table_constantes& t, const QString& chemin)
{
    QStringList lignes;
    for (int r = 0; r < t.grille.RowCount(); ++r)
        lignes.append(ecrire_texte_virgule_simple(t.grille.ligne(r)));
    return ecrire_lignes(chemin, lignes);
}

const std::vector<std::pair<QString, QString>>& constantes_du_calcul()
{
    static const std::vector<std::pair<QString, QString>> c = {
        {QStringLiteral("Calcite"), QStringLiteral("Kc")},    {QStringLiteral("Aragonite"), QStringLiteral("Kr")},
        {QStringLiteral("Dolomite"), QStringLiteral("Kd")},   {QStringLiteral("Gypsum"), QStringLiteral("Kg")},
        {QStringLiteral("Anhydrite"), QStringLiteral("Ka")},  {QStringLiteral("H3SiO4-"), QStringLiteral("Ki13")},
        {QStringLiteral("H2SiO4-2"), QStringLiteral("Ki14")},
    };
    return c;
}

// Tests the rule and not the value of log K, so a constant whose log K is really 0 is not
// reported.
QStringList constantes_manquantes(const table_constantes& t)
{
    QStringList r;
    for (const auto& [nom, court] : constantes_du_calcul()) {
        const int ligne = t.ligne_cste(court);
        // A row without log_k, delta_h nor analytic gives log K = 0: as good as missing.
        if (ligne <= 0 || t.lit_coefficients(ligne).regle == 0)
            r.append(nom + QStringLiteral(" (") + court + QLatin1Char(')'));
    }
    return r;
}

QString chemin_constantes_virgule() { return chemin_programme(QStringLiteral("wateq4f_comma.dat")); }

QString chemin_base_thermodynamique()
{
    // A bare file name (the default "wateq4f.dat") is looked up in the program folder.
    return chemin_fichier_parametre(QStringLiteral("base_thermodynamique"));
}

QString construit_table_constantes(table_constantes& t, long double T_C, const QString& chemin_virgule,
                                   const QString& chemin_base)
{
    const QString virgule = chemin_virgule.isEmpty() ? chemin_constantes_virgule() : chemin_virgule;
    const QString base = chemin_base.isEmpty() ? chemin_base_thermodynamique() : chemin_base;
    // Done before any file is read, because the database reader appends to these rows. A saved
    // table replaces them entirely.
    lignes_integrees(t);
    t.source.clear();
    t.avis.clear();
    bool lu = false;
    QString lu_de;  // the file read, for the notice
    // The saved table has priority over the database. When it exists but cannot be read or is
    // empty, the condition fails as a whole and the database is tried next.
    if (QFileInfo::exists(virgule) && lit_constantes_virgule(t, virgule)) {
        t.source = QStringLiteral("de wateq4f_comma.dat");
        lu = true;
        lu_de = virgule;
    } else if (QFileInfo::exists(base)) {
        bool ok = false;
        const QStringList lignes = lire_lignes(base, &ok);
        if (ok && lit_base_phreeqc(t, lignes)) {
            t.source = QStringLiteral("de ") + QFileInfo(base).fileName();
            lu = true;
            lu_de = base;
        } else {
            // Empty, binary, cut before its species, or unreadable: said, not passed over.
            t.avis = QStringLiteral("Base thermodynamique ") + QDir::toNativeSeparators(base)
                     + (ok ? QStringLiteral(" : aucune section SOLUTION_SPECIES (fichier vide, tronqué ou qui n'est pas une base)")
                           : QStringLiteral(" : illisible"))
                     + QStringLiteral(" ; les constantes de secours intégrées sont utilisées.");
        }
    }
    if (!lu) {
        // A file that is not a database is treated like a missing one: the table is rebuilt
        // so no half-read rows stay.
        lignes_integrees(t);
        lignes_de_secours(t);
    } else {
        // A file cut short still reads: the constants it lacks give log K = 0 in the pass.
        const QStringList manque = constantes_manquantes(t);
        if (!manque.isEmpty())
            t.avis = QStringLiteral("Base thermodynamique ") + QDir::toNativeSeparators(lu_de)
                     + QStringLiteral(" incomplète (tronquée ?) : il y manque ") + manque.join(QStringLiteral(", "))
                     + QStringLiteral(" ; ces constantes valent log K = 0 dans les calculs.");
    }
    // Last step in every case, as the results depend on the rows finally kept: it fills Log(K(T))
    // and K(T), overwriting any values stored in a saved table for another temperature.
    return calcul_tous_les_KT(t, T_C);
}

QString initialise_tables_chimie(long double T_C)
{
    initialise_table_ions();
    return construit_table_constantes(constantes(), T_C);
}
