/*
 * Composes workbooks whose formulas the user can go on editing: an ionic balance, radiocarbon ages
 * and a formatting sheet. ecrit_classeur() opens the library, lets a callback fill the sheet
 * through the small feuille helper, then saves the finished bytes. The two calculation sheets
 * write each result as a formula together with the value computed here, so the C++ arithmetic and
 * the formula text must be changed together. Missing data travel as NaN and end as empty cells.
 */
#include "io/modeles_classeurs.h"

#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "chem/ions.h"
#include "io/bibliotheque_xlsxwriter.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFile>

#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Stands for a missing value: it passes through arithmetic and makes comparisons false, so a gap
// reaches the results that depend on it without separate tests.
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// log K(T) = A + B·T + C/T + D·log10(T) + E/T², the carbonate rows of the constants table
// (T in kelvin): the sheet shows the same coefficients as editable cells.
constexpr double k_coef_k1[5] = {-356.3094, -0.06091960, 21834.37, 126.8339, -1684915.0};
// At 298.15 K the first set gives log K1 ≈ -6.35 and this one log K2 ≈ -10.33, a quick check after
// touching a coefficient.
constexpr double k_coef_k2[5] = {-107.8871, -0.03252849, 5151.79, 38.92561, -563713.9};
// ε13(HCO3− − CO2(g)) = a/T + b in ‰.
constexpr double k_epsilon_a = 9483, k_epsilon_b = -23.89;

// The result is a temporary: its constData() holds until the end of the full expression, enough
// for a library call made in it.
QByteArray u8(const QString& t) { return t.toUtf8(); }

// One number as laboratories write it ("-13", "7,2"); a "<" value or a word is no number.
double nombre_ou_nan(const QString& t)
{
    // nombre_source() can return a text that begins with "<", hence the second test: a value below
    // a detection limit must not enter a sum as if it had been measured.
    const std::optional<QString> n = nombre_source(t.trimmed());
    if (!n || n->startsWith(QLatin1Char('<')))
        return k_nan;
    return static_cast<double>(valeur_nombre(*n));
}

// A workbook made with libxlsxwriter at a path of its own, then saved whole over the target.
// The creation date is fixed, so the same content gives the same bytes (the shipped files
// are compared with what the program writes now).
bool ecrit_classeur(const QString& chemin, QString& erreur,
                    const std::function<void(const api_xlsxwriter*, lxw_workbook*)>& remplit)
{
    // The library is reached through a table of functions; without it nothing is written and the
    // target stays as it was.
    const api_xlsxwriter* x = xlsxwriter(&erreur);
    if (!x)
        return false;
    // The callback returning false, for a workbook not created or not closed properly, leaves
    // octets empty, and the target is not touched in that case.
    const auto octets = octets_ecrits_par([&](const QString& provisoire) {
        lxw_workbook* wb = x->workbook_new(QFile::encodeName(provisoire).constData());
        if (!wb)
            return false;
        lxw_doc_properties p{};
        // tm counts years from 1900 and months from 0. timegm() reads the fields as UTC, so the
        // stored date does not vary with the machine's time zone.
        std::tm date{};
        date.tm_year = 2024 - 1900;
        date.tm_mon = 0;
        date.tm_mday = 1;
        p.created = timegm(&date);
        // The properties take a non-const char*, hence a local array, which must stay alive until
        // the call below has been made.
        QByteArray auteur = "Vadrolines";
        p.author = auteur.data();
        x->workbook_set_properties(wb, &p);
        // Closing writes the file and frees the workbook, so the sheets and formats obtained in
        // remplit must not be kept after it.
        remplit(x, wb);
        return x->workbook_close(wb) == LXW_NO_ERROR;
    });
    if (!octets) {
        erreur = QStringLiteral("le classeur n'a pas pu être composé : ") + chemin;
        return false;
    }
    const resultat_ecriture r = enregistre_octets(chemin, *octets);
    if (!r)
        erreur = r.raison;
    return static_cast<bool>(r);
}

// The cells of one sheet, rows and columns from 0 as libxlsxwriter counts them.
struct feuille {
    const api_xlsxwriter* x;
    lxw_worksheet* ws;

    void texte(int l, int c, const QString& t, lxw_format* f = nullptr) const
    {
        x->worksheet_write_string(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c), u8(t).constData(), f);
    }
    void nombre(int l, int c, double v, lxw_format* f = nullptr) const
    {
        x->worksheet_write_number(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c), v, f);
    }
    // A cell the user types: a number when it reads as one, else its text, else nothing.
    void saisie(int l, int c, const QString& t, lxw_format* f = nullptr) const
    {
        // " 7,2 " is written as the number 7.2, which formulas can use; "<0.5" stays a text, which
        // ISNUMBER and COUNT pass over. For a blank text no cell is written, so the format does
        // not show either.
        const double v = nombre_ou_nan(t);
        if (std::isfinite(v))
            nombre(l, c, v, f);
        else if (!t.trimmed().isEmpty())
            texte(l, c, t.trimmed(), f);
    }
    // A formula with the value it gives; a value that does not exist is cached as an empty text.
    void formule(int l, int c, const QString& f, double valeur, lxw_format* fmt = nullptr) const
    {
        const QByteArray t = u8(f);
        // The value is stored beside the formula, for programs that show or read the file without
        // recalculating. NaN cannot be stored as a number, and the empty text is also what the
        // guarded formulas return in that case.
        if (std::isfinite(valeur))
            x->worksheet_write_formula_num(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c), t.constData(), fmt,
                                           valeur);
        else
            x->worksheet_write_formula_str(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c), t.constData(), fmt,
                                           "");
    }
    void formule_texte(int l, int c, const QString& f, const QString& valeur, lxw_format* fmt = nullptr) const
    {
        x->worksheet_write_formula_str(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c), u8(f).constData(), fmt,
                                       u8(valeur).constData());
    }
    void note(int l, int c, const QString& t) const
    {
        lxw_comment_options o{};
        o.width = 420;
        o.height = 150;
        // As with the workbook's author, the option takes a non-const char*, so the array must
        // outlive the call.
        QByteArray auteur = "Vadrolines";
        o.author = auteur.data();
        x->worksheet_write_comment_opt(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c), u8(t).constData(), &o);
    }
    void largeur(int c1, int c2, double w) const
    {
        x->worksheet_set_column(ws, static_cast<lxw_col_t>(c1), static_cast<lxw_col_t>(c2), w, nullptr);
    }
};

// "B", "AA": the letters of a column counted from 0.
QString lettres(int c)
{
    QString t;
    // Columns have no zero digit, hence the shift by one at each turn: 27 becomes 28, 27 % 26 = 1
    // gives "B", 27 / 26 = 1 gives "A", so "AB". 25 gives "Z" and stops, 25 / 26 being 0.
    for (++c; c > 0; c = (c - 1) / 26)
        t.prepend(QChar(u'A' + (c - 1) % 26));
    return t;
}

// The formats belong to the workbook that made them and cannot serve in another one.
struct formats {
    lxw_format *gras, *titre, *entete, *saisie, *parametre, *deux, *trois, *cinq, *entier, *italique;
};

// The two fills tell the user where to type: one for measured data, the other for parameters that
// have a starting value. The last number formats fix just the decimals shown, not the value
// stored.
formats cree_formats(const api_xlsxwriter* x, lxw_workbook* wb)
{
    formats f{};
    f.gras = x->workbook_add_format(wb);
    x->format_set_bold(f.gras);
    f.titre = x->workbook_add_format(wb);
    x->format_set_bold(f.titre);
    f.entete = x->workbook_add_format(wb);
    x->format_set_bold(f.entete);
    x->format_set_bg_color(f.entete, 0xDDEBF7);
    // Cells meant for typing are tinted, the rest is worked out.
    f.saisie = x->workbook_add_format(wb);
    x->format_set_bg_color(f.saisie, 0xFFF2CC);
    f.parametre = x->workbook_add_format(wb);
    x->format_set_bg_color(f.parametre, 0xE2EFDA);
    f.deux = x->workbook_add_format(wb);
    x->format_set_num_format(f.deux, "0.00");
    f.trois = x->workbook_add_format(wb);
    x->format_set_num_format(f.trois, "0.000");
    f.cinq = x->workbook_add_format(wb);
    x->format_set_num_format(f.cinq, "0.00000");
    f.entier = x->workbook_add_format(wb);
    x->format_set_num_format(f.entier, "0");
    f.italique = x->workbook_add_format(wb);
    x->format_set_italic(f.italique);
    return f;
}


double log_k(const double (&k)[5], double t)
{
    // t is in kelvin. NaN gives NaN, and a temperature of 0 or below gives NaN or an infinity,
    // which the caller's fini() turns into NaN.
    return k[0] + k[1] * t + k[2] / t + k[3] * std::log10(t) + k[4] / (t * t);
}

// A value only where the spreadsheet gives one: NaN stays NaN, infinities become NaN.
double fini(double v) { return std::isfinite(v) ? v : k_nan; }

} // namespace

// ---------------------------------------------------------------- ionic balance

QStringList ions_modele_balance()
{
    // This order is a contract: it fixes the input columns, and analyse_balance::mg is read with
    // the same index, so an ion inserted here shifts both.
    return {QStringLiteral("Ca"),   QStringLiteral("Mg"),  QStringLiteral("Na"),  QStringLiteral("K"),
            QStringLiteral("NH4"),  QStringLiteral("HCO3"), QStringLiteral("CO3"), QStringLiteral("Cl"),
            QStringLiteral("SO4"),  QStringLiteral("NO3"), QStringLiteral("F"),   QStringLiteral("SiO2")};
}

// Lays out one sheet: parameters and headers on top, then one row per analysis. Column positions
// are computed from the ion list, and formulas are built from those positions, so adding an ion
// needs no change to the formula text.
bool ecrit_modele_balance(const QString& chemin, const QList<analyse_balance>& analyses, QString& erreur)
{
    const QStringList ions = ions_modele_balance();
    const int n = static_cast<int>(ions.size());
    // Columns: A name, B.. the mg/L inputs, then one meq/L column per charged ion, then the sums.
    QList<int> charges, colonne_meq;
    QList<double> masses;
    for (const QString& i : ions) {
        // 'Q' gives the charge and 'M' the molar mass. These same values are written in the sheet
        // and used for the cached results, which keeps the two in agreement.
        charges << static_cast<int>(propriete_ion(QLatin1Char('Q'), i));
        masses << static_cast<double>(propriete_ion(QLatin1Char('M'), i));
    }
    int c = 1 + n;
    // -1 marks an ion of zero charge, which has no meq/L column and counts in the TDS alone. With
    // 12 ions the inputs fill B to M and the first meq/L column is N.
    for (int k = 0; k < n; ++k)
        colonne_meq << (charges.at(k) != 0 ? c++ : -1);
    const int c_cations = c, c_anions = c + 1, c_balance = c + 2, c_tds = c + 3, c_verdict = c + 4;
    const int l_masse = 6, l_charge = 7, l_entete = 9, l_unite = 8;  // rows from 0
    const int l0 = k_premiere_ligne_balance - 1;

    return ecrit_classeur(chemin, erreur, [&](const api_xlsxwriter* x, lxw_workbook* wb) {
        const formats f = cree_formats(x, wb);
        const feuille s{x, x->workbook_add_worksheet(wb, "Balance")};
        s.texte(0, 0, QStringLiteral("Balance ionique, TDS et contrôle des analyses (saisie en mg/L)"), f.titre);
        s.texte(1, 0, QStringLiteral("Saisir à partir de la ligne %1 : le nom puis chaque ion en mg/L (cellules jaunes) ; "
                                     "les colonnes suivantes se calculent.")
                          .arg(k_premiere_ligne_balance));
        s.texte(2, 0, QStringLiteral("meq/L = mg/L × |z| / M (M masse molaire en g/mol, z charge : table des ions de "
                                     "Vadrolines, lignes %1 et %2, modifiables).")
                          .arg(l_masse + 1)
                          .arg(l_charge + 1));
        s.texte(3, 0, QStringLiteral("Balance % = (Σ cations − Σ anions) / (Σ cations + Σ anions) × 100, en meq/L ; "
                                     "TDS = Σ des mg/L saisis ; analyse acceptée si |Balance| ≤ 5 %."));
        s.texte(4, 0, QStringLiteral("Masses molaires : poids atomiques standard (IUPAC), comme la table des ions du "
                                     "programme ; contrôle cations/anions : Standard Methods for the Examination of "
                                     "Water and Wastewater, 1030 E (APHA) ; seuil de 5 % : celui du programme."),
                f.italique);
        s.texte(l_masse, 0, QStringLiteral("M (g/mol)"), f.gras);
        s.texte(l_charge, 0, QStringLiteral("z"), f.gras);
        s.texte(l_unite, 0, QStringLiteral("unité"), f.italique);
        s.texte(l_entete, 0, QStringLiteral("Nom"), f.entete);
        for (int k = 0; k < n; ++k) {
            // Written as cells and not as constants inside the formulas, so a mass or charge
            // changed by the user carries through the sheet.
            s.nombre(l_masse, 1 + k, masses.at(k), f.parametre);
            s.nombre(l_charge, 1 + k, charges.at(k), f.parametre);
            s.texte(l_unite, 1 + k, QStringLiteral("mg/L"), f.italique);
            s.texte(l_entete, 1 + k, ions.at(k), f.entete);
            if (colonne_meq.at(k) >= 0) {
                s.texte(l_unite, colonne_meq.at(k), QStringLiteral("meq/L"), f.italique);
                s.texte(l_entete, colonne_meq.at(k), ions.at(k) + QStringLiteral(" meq"), f.entete);
                // The two-argument arg() fills %1 and %2 in one go, then the single ones fill %3
                // and %4; %2 is used twice to name both parameter cells, such as B7 and B8.
                s.note(l_entete, colonne_meq.at(k),
                       QStringLiteral("%1 en meq/L = mg/L × |z| / M, M et z lus en %2%3 et %2%4.")
                           .arg(ions.at(k), lettres(1 + k))
                           .arg(l_masse + 1)
                           .arg(l_charge + 1));
            }
        }
        const QString entetes[] = {QStringLiteral("Σ cations"), QStringLiteral("Σ anions"), QStringLiteral("Balance %"),
                                   QStringLiteral("TDS"), QStringLiteral("verdict")};
        const QString unites[] = {QStringLiteral("meq/L"), QStringLiteral("meq/L"), QStringLiteral("%"),
                                  QStringLiteral("mg/L"), QString()};
        const QString notes[] = {
            QStringLiteral("Somme des meq/L des cations (charge > 0)."),
            QStringLiteral("Somme des meq/L des anions (charge < 0)."),
            QStringLiteral("(Σ cations − Σ anions) / (Σ cations + Σ anions) × 100 : la balance ionique que Vadrolines "
                           "calcule pour chaque analyse ; vide sans aucun ion."),
            QStringLiteral("Total des solides dissous : somme des mg/L saisis (SiO2 compris)."),
            QStringLiteral("« équilibrée » si |Balance| ≤ 5 %, sinon « à vérifier » (refaire l'analyse ou chercher un "
                           "ion manquant).")};
        // The three arrays above run in the order of c_cations to c_verdict, which are five
        // consecutive columns.
        for (int k = 0; k < 5; ++k) {
            s.texte(l_entete, c_cations + k, entetes[k], f.entete);
            s.texte(l_unite, c_cations + k, unites[k], f.italique);
            s.note(l_entete, c_cations + k, notes[k]);
        }
        s.largeur(0, 0, 18);
        s.largeur(1, c_tds, 9);
        s.largeur(c_verdict, c_verdict, 12);
        // Keeps the rows above the first analysis and the name column in view while scrolling.
        x->worksheet_freeze_panes(s.ws, static_cast<lxw_row_t>(l0), 1);

        QString cations, anions;
        for (int k = 0; k < n; ++k) {
            if (colonne_meq.at(k) < 0)
                continue;
            QString& somme = charges.at(k) > 0 ? cations : anions;
            // Builds a pattern such as "N%1,O%1", where %1 is left for the row number; arg()
            // replaces all its occurrences at once, so the same pattern serves each row below.
            somme += (somme.isEmpty() ? QString() : QStringLiteral(",")) + lettres(colonne_meq.at(k)) + QStringLiteral("%1");
        }
        // Ready rows are written even without analyses, so the user finds formulas in place; a
        // longer list of analyses extends them.
        const int derniere = std::max<int>(k_lignes_balance, static_cast<int>(analyses.size()));
        for (int i = 0; i < derniere; ++i) {
            const int l = l0 + i;
            const QString r = QString::number(l + 1);
            const analyse_balance a = i < analyses.size() ? analyses.at(i) : analyse_balance{};
            s.saisie(l, 0, a.nom, f.saisie);
            double somme_cat = 0, somme_an = 0, tds = 0;
            bool un_ion = false, une_saisie = false;
            for (int k = 0; k < n; ++k) {
                // value(k) gives an empty text when the analysis holds fewer entries than there
                // are ions, as for the empty rows at the end.
                const QString v = a.mg.value(k).trimmed();
                const double mg = nombre_ou_nan(v);
                // A blank input still gets a formatted cell, as saisie() would write nothing and
                // the tint would be missing.
                if (!v.isEmpty())
                    s.saisie(l, 1 + k, v, f.saisie);
                else
                    x->worksheet_write_blank(s.ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(1 + k), f.saisie);
                // The TDS takes uncharged species too, so it is summed before they are skipped
                // below.
                if (std::isfinite(mg)) {
                    une_saisie = true;
                    tds += mg;
                }
                if (colonne_meq.at(k) < 0)
                    continue;
                const QString cm = lettres(1 + k);
                // 40 mg/L with a charge of 2 and a mass of 40 g/mol gives 40 × 2 / 40 = 2 meq/L.
                // The absolute value keeps anions positive, so both sums are positive amounts.
                const double meq = std::isfinite(mg) ? mg * std::abs(charges.at(k)) / masses.at(k) : k_nan;
                if (std::isfinite(meq)) {
                    un_ion = true;
                    (charges.at(k) > 0 ? somme_cat : somme_an) += meq;
                }
                // For column B and row 12 this gives =IF(ISNUMBER(B12),B12*ABS(B$8)/B$7,""). The
                // "$" holds the parameter rows when the user copies the formula downwards.
                s.formule(l, colonne_meq.at(k),
                          QStringLiteral("=IF(ISNUMBER(%1%2),%1%2*ABS(%1$%3)/%1$%4,\"\")")
                              .arg(cm, r)
                              .arg(l_charge + 1)
                              .arg(l_masse + 1),
                          meq, f.trois);
            }
            // SUM ignores the empty texts left by missing ions, so an empty row shows 0 here, the
            // same as the cached sums.
            s.formule(l, c_cations, QStringLiteral("=SUM(%1)").arg(cations.arg(r)), somme_cat, f.trois);
            s.formule(l, c_anions, QStringLiteral("=SUM(%1)").arg(anions.arg(r)), somme_an, f.trois);
            const QString cc = lettres(c_cations) + r, ca = lettres(c_anions) + r, cb = lettres(c_balance) + r;
            // The test on the sum avoids dividing by zero in an empty row. Cations 5 and anions
            // 4.5 give 0.5 / 9.5 × 100 ≈ 5.26 %, just past the 5 % limit.
            const double bal = un_ion && somme_cat + somme_an > 0 ? (somme_cat - somme_an) / (somme_cat + somme_an) * 100 : k_nan;
            s.formule(l, c_balance, QStringLiteral("=IF(%1+%2>0,(%1-%2)/(%1+%2)*100,\"\")").arg(cc, ca), bal, f.deux);
            // lettres(n) is the last input column, as column 0 holds the name: with 12 ions the
            // range runs from B to M. COUNT sees just numbers, so a row holding nothing but "<"
            // values shows an empty TDS.
            s.formule(l, c_tds,
                      QStringLiteral("=IF(COUNT(B%1:%2%1)>0,SUM(B%1:%2%1),\"\")").arg(r, lettres(n)),
                      une_saisie ? tds : k_nan, f.deux);
            // Follows the formula below case by case, including its limit: exactly 5 % is
            // accepted.
            const QString verdict = !std::isfinite(bal) ? QString()
                                    : std::abs(bal) <= 5 ? QStringLiteral("équilibrée")
                                                         : QStringLiteral("à vérifier");
            s.formule_texte(l, c_verdict,
                            QStringLiteral("=IF(%1=\"\",\"\",IF(ABS(%1)<=5,\"équilibrée\",\"à vérifier\"))").arg(cb),
                            verdict);
        }
    });
}

// ---------------------------------------------------------------- radiocarbon ages

QList<analyse_c14> analyses_c14(const grille_texte& t)
{
    // A column the table lacks reads as an empty text, so the analysis is still listed and the
    // results that need it stay empty.
    const auto cellule = [&t](const char* nom, int l) {
        const QString n = QString::fromUtf8(nom);
        if (!colonne_existe(t, n))
            return QString();
        return t.cellule(cherche_colonne(t, n), l).trimmed();
    };
    const QChar sep = separateur_decimal();
    // Brings the table's decimal separator to a point: with a comma as separator, "7,2" becomes
    // "7.2".
    const auto point = [sep](QString v) { return v.replace(sep, QLatin1Char('.')); };
    QList<analyse_c14> r;
    for (int l = 1; l <= t.nb_analyses; ++l) {
        analyse_c14 a;
        a.nom = cellule("Nom", l);
        a.t = point(cellule("T°C", l));
        a.ph = point(cellule("pH", l));
        a.tac = cellule("TAC", l);
        // The measured alkalinity comes first. In the fallback column the number may be followed
        // by other words, so just the first is kept: "5.2 x" gives "5.2".
        if (a.tac.isEmpty())
            a.tac = cellule("_TAC", l).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        a.tac = point(a.tac);
        a.a_c14 = point(cellule("a_C14", l));
        a.c13 = point(cellule("13C", l));
        r.append(a);
    }
    return r;
}

// Computes what the sheet shows, in the order of its dependencies: temperature, constants,
// carbonate fractions, concentrations, initial activities, ages. Each step has its twin formula in
// ecrit_modele_c14(). A missing input empties the results that use it and no others: without a13C
// value, for instance, a0_tamers still exists.
resultat_c14 calcule_c14(const analyse_c14& a)
{
    resultat_c14 r{};
    const double t = nombre_ou_nan(a.t), ph = nombre_ou_nan(a.ph), tac = nombre_ou_nan(a.tac);
    const double a14 = nombre_ou_nan(a.a_c14), d13 = nombre_ou_nan(a.c13);
    const double dg = nombre_ou_nan(a.c13_sol), ag = nombre_ou_nan(a.a_sol);
    const double dc = nombre_ou_nan(a.c13_carbonate), ac = nombre_ou_nan(a.a_carbonate);
    r.t_k = t + 273.15;
    r.epsilon13 = fini(k_epsilon_a / r.t_k + k_epsilon_b);
    r.log_k1 = fini(log_k(k_coef_k1, r.t_k));
    r.log_k2 = fini(log_k(k_coef_k2, r.t_k));
    // k1h is K1/h and k2h is K2/h, with h = 10^-pH. With log K1 = -6.35 and pH 7.35, k1h = 10: ten
    // times more HCO3- than dissolved CO2.
    const double k1h = std::pow(10.0, r.log_k1 + ph), k2h = std::pow(10.0, r.log_k2 + ph);
    // The three fractions share one sum and add up to 1. With k1h = 10 and k2h ≈ 0.001 they are
    // about 0.091, 0.908 and 0.001.
    r.alpha0 = fini(1 / (1 + k1h + k1h * k2h));
    r.alpha1 = fini(1 / (1 / k1h + 1 + k2h));
    r.alpha2 = fini(1 / (1 / (k1h * k2h) + 1 / k2h + 1));
    // Alkalinity counts HCO3- once and CO3-- twice, hence the divisor. With the fractions above, 5
    // meq/L gives 5 / 0.910 ≈ 5.49 mmol/L of carbon.
    r.c_total = fini(tac / (r.alpha1 + 2 * r.alpha2));
    r.m_co2 = fini(r.alpha0 * r.c_total);
    r.m_hco3 = fini(r.alpha1 * r.c_total);
    // Half of the HCO3- carbon is counted with the soil CO2, the other half with the carbonate.
    // For a CO2 to HCO3- ratio of 1 to 10, q = (1 + 5) / 11 ≈ 0.545.
    const double q = fini((r.m_co2 + 0.5 * r.m_hco3) / (r.m_co2 + r.m_hco3));
    r.q_tamers = q;
    // q shares the carbon between the soil's activity and the carbonate's: 0.545 with 100 and 0
    // pmc gives about 54.5 pmc.
    r.a0_tamers = fini(q * ag + (1 - q) * ac);
    // Here the measured 13C sets the shares: -13 between -21 for the soil and 0 for the carbonate
    // gives 100 × 13 / 21 ≈ 61.9 pmc. Equal end members divide by zero and fini() turns the result
    // into NaN.
    r.a0_pearson = fini(ag * (d13 - dc) / (dg - dc) + ac * (dg - d13) / (dg - dc));
    // The second term corrects the chemical mixture by its gap to the measured 13C, and is zero
    // when the two agree. With q = 0.545 the mixture stands at -11.45; a measured -13 at 25 °C
    // adds about 12.0 to 54.5, hence 66.5 pmc.
    r.a0_fontes = fini(q * ag + (1 - q) * ac
                       + (ag + 0.2 * r.epsilon13 - ac) * (d13 - q * dg - (1 - q) * dc) / (dg + r.epsilon13 - dc));
    // The order of this array and of periodes fixes the places in r.ages, 2 × m + p, and the
    // sheet's age columns use the same rule: the third activity with the second half-life is at 5.
    const double a0[4] = {100, r.a0_tamers, r.a0_pearson, r.a0_fontes};
    const double periodes[2] = {k_periode_libby, k_periode_cambridge};
    // Comparisons with NaN are false, so a missing activity gives an empty age without a test of
    // its own. An activity of half A0 gives exactly one half-life, and one above A0 gives a
    // negative age.
    for (int m = 0; m < 4; ++m)
        for (int p = 0; p < 2; ++p)
            r.ages[static_cast<size_t>(2 * m + p)] =
                a14 > 0 && a0[m] > 0 ? fini(periodes[p] / std::log(2.0) * std::log(a0[m] / a14)) : k_nan;
    return r;
}

bool ecrit_modele_c14(const QString& chemin, const QList<analyse_c14>& analyses, QString& erreur)
{
    // Column letters of the sheet; the table's cells go where the import of earlier versions
    // put them (A, D, E, F, G, I and J..M), the results follow from N.
    enum : int {
        // The prefix of each name is its column letter, and texts, notes and some formulas quote
        // these letters literally, so a column inserted here would make them point elsewhere.
        // Y_AGES opens a block of eight columns, Y to AF.
        A_NOM = 0, B_TK, C_EPS, D_T, E_PH, F_TAC, G_A14, H_Q, I_D13, J_D13SOL, K_ASOL, L_D13CARB, M_ACARB,
        N_LK1, O_LK2, P_ALPHA0, Q_ALPHA1, R_ALPHA2, S_CT, T_CO2, U_HCO3, V_A0T, W_A0P, X_A0FG, Y_AGES
    };
    return ecrit_classeur(chemin, erreur, [&](const api_xlsxwriter* x, lxw_workbook* wb) {
        const formats f = cree_formats(x, wb);
        const feuille s{x, x->workbook_add_worksheet(wb, "C14")};
        s.texte(0, 0, QStringLiteral("Âge 14C des eaux souterraines : spéciation des carbonates à T et corrections de "
                                     "l'activité initiale A0"),
                f.titre);
        s.texte(1, 0, QStringLiteral("t = (T½ / ln 2) · ln(A0 / a), a activité 14C mesurée du carbone inorganique dissous "
                                     "(pmc), A0 activité initiale selon le modèle."));
        s.texte(2, 0, QStringLiteral("Sources : Tamers (1975) ; Pearson (1965), Pearson & Hanshaw (1970) ; Fontes & Garnier "
                                     "(1979) ; ε13 : Mook, Bommerson & Staverman (1974) ; K1, K2 : Plummer & Busenberg "
                                     "(1982), comme dans WATEQ4F."),
                f.italique);
        s.texte(3, 0, QStringLiteral("Saisie à partir de la ligne 12 (jaune) : Nom, T°C, pH, TAC (alcalinité, meq/L), a14C "
                                     "(pmc), δ13C (‰ PDB) ; J à M (vert) : paramètres des modèles, modifiables."));
        s.texte(4, 0, QStringLiteral("Un âge négatif désigne une eau moderne ; une cellule vide, une donnée manquante."),
                f.italique);
        // Parameters: half-lives, the constants' coefficients and ε13.
        s.texte(5, 0, QStringLiteral("T½ 14C (ans)"), f.gras);
        s.texte(5, 1, QStringLiteral("Libby"));
        // Row 5, columns 2 and 4, are the cells C6 and E6 that the age formulas cite as $C$6 and
        // $E$6.
        s.nombre(5, 2, k_periode_libby, f.parametre);
        s.texte(5, 3, QStringLiteral("Cambridge"));
        s.nombre(5, 4, k_periode_cambridge, f.parametre);
        s.note(5, 2, QStringLiteral("Période de Libby (5 568 ans), celle des âges radiocarbone conventionnels (Stuiver & "
                                    "Polach 1977)."));
        s.note(5, 4, QStringLiteral("Période de Cambridge (5 730 ± 40 ans, Godwin 1962), la valeur physique."));
        const struct {
            int ligne;
            const char* nom;
            const double* coef;
        } constantes[] = {{6, "log K1", k_coef_k1}, {7, "log K2", k_coef_k2}};
        for (const auto& k : constantes) {
            s.texte(k.ligne, 0, QString::fromUtf8(k.nom), f.gras);
            for (int i = 0; i < 5; ++i)
                s.nombre(k.ligne, 1 + i, k.coef[i], f.parametre);
            s.texte(k.ligne, 6, QStringLiteral("= A + B·T + C/T + D·log10(T) + E/T², T en K"), f.italique);
        }
        s.note(6, 1, QStringLiteral("K1 : H2CO3* = H+ + HCO3−. Coefficients A..E de Plummer & Busenberg (1982), ceux de "
                                    "la table des constantes de Vadrolines."));
        s.note(7, 1, QStringLiteral("K2 : HCO3− = H+ + CO3−−. Coefficients A..E de Plummer & Busenberg (1982), ceux de "
                                    "la table des constantes de Vadrolines."));
        s.texte(8, 0, QStringLiteral("ε13 HCO3−CO2(g)"), f.gras);
        // B9 and C9 are read as $B$9 and $C$9 by the ε13 column, so editing them moves the whole
        // column.
        s.nombre(8, 1, k_epsilon_a, f.parametre);
        s.nombre(8, 2, k_epsilon_b, f.parametre);
        s.texte(8, 3, QStringLiteral("= a/T + b (‰), T en K"), f.italique);
        s.note(8, 1, QStringLiteral("Enrichissement en 13C de HCO3− par rapport au CO2 gazeux : ε13 = 9483/T − 23,89 ‰ "
                                    "(Mook, Bommerson & Staverman 1974), environ +9,4 ‰ à 10 °C et +7,9 ‰ à 25 °C."));

        const QString age = QStringLiteral("âge ");
        const struct {
            int colonne;
            QString entete, unite, note;
        } colonnes[] = {
            {A_NOM, QStringLiteral("Nom"), QString(), QStringLiteral("Nom de l'analyse.")},
            {B_TK, QStringLiteral("T (K)"), QStringLiteral("K"), QStringLiteral("T = T°C + 273,15.")},
            {C_EPS, QStringLiteral("ε13"), QStringLiteral("‰"),
             QStringLiteral("ε13(HCO3− − CO2 g) = $B$9 / T + $C$9 = 9483/T − 23,89 ‰ (Mook, Bommerson & Staverman 1974).")},
            {D_T, QStringLiteral("T°C"), QStringLiteral("°C"), QStringLiteral("Température de l'eau.")},
            {E_PH, QStringLiteral("pH"), QString(), QStringLiteral("pH de terrain.")},
            {F_TAC, QStringLiteral("TAC"), QStringLiteral("meq/L"),
             QStringLiteral("Alcalinité en meq/L (la colonne TAC de Vadrolines, sinon l'alcalinité qu'il en a déduite).")},
            {G_A14, QStringLiteral("a14C"), QStringLiteral("pmc"),
             QStringLiteral("Activité 14C mesurée du carbone inorganique dissous, en pour cent de carbone moderne.")},
            {H_Q, QStringLiteral("q"), QString(),
             QStringLiteral("Part du carbone venue du CO2 du sol selon la stœchiométrie (Tamers 1975) : "
                            "q = (mCO2 + ½ mHCO3) / (mCO2 + mHCO3).")},
            {I_D13, QStringLiteral("δ13C"), QStringLiteral("‰ PDB"), QStringLiteral("δ13C mesuré du carbone inorganique dissous.")},
            {J_D13SOL, QStringLiteral("δ13C sol"), QStringLiteral("‰ PDB"),
             QStringLiteral("δ13C du CO2 du sol (−21 ‰ par défaut, sols à plantes en C3).")},
            {K_ASOL, QStringLiteral("A sol"), QStringLiteral("pmc"), QStringLiteral("Activité 14C du CO2 du sol (100 pmc par défaut).")},
            {L_D13CARB, QStringLiteral("δ13C carb."), QStringLiteral("‰ PDB"),
             QStringLiteral("δ13C des carbonates de l'aquifère (0 ‰ par défaut, carbonates marins).")},
            {M_ACARB, QStringLiteral("A carb."), QStringLiteral("pmc"),
             QStringLiteral("Activité 14C des carbonates de l'aquifère (0 pmc : carbonates anciens).")},
            {N_LK1, QStringLiteral("log K1"), QString(),
             QStringLiteral("log K1 à T = A + B·T + C/T + D·log10(T) + E/T², coefficients de la ligne 7.")},
            {O_LK2, QStringLiteral("log K2"), QString(),
             QStringLiteral("log K2 à T = A + B·T + C/T + D·log10(T) + E/T², coefficients de la ligne 8.")},
            {P_ALPHA0, QStringLiteral("α0"), QString(),
             QStringLiteral("Fraction H2CO3* : α0 = 1 / (1 + K1/h + K1·K2/h²), h = 10^−pH.")},
            {Q_ALPHA1, QStringLiteral("α1"), QString(), QStringLiteral("Fraction HCO3− : α1 = 1 / (h/K1 + 1 + K2/h).")},
            {R_ALPHA2, QStringLiteral("α2"), QString(), QStringLiteral("Fraction CO3−− : α2 = 1 / (h²/(K1·K2) + h/K2 + 1).")},
            {S_CT, QStringLiteral("CT"), QStringLiteral("mmol/L"),
             QStringLiteral("Carbone inorganique total : CT = TAC / (α1 + 2·α2).")},
            {T_CO2, QStringLiteral("mCO2 aq"), QStringLiteral("mmol/L"), QStringLiteral("CO2 dissous (H2CO3*) : α0 · CT.")},
            {U_HCO3, QStringLiteral("mHCO3"), QStringLiteral("mmol/L"), QStringLiteral("HCO3− : α1 · CT.")},
            {V_A0T, QStringLiteral("A0 Tamers"), QStringLiteral("pmc"),
             QStringLiteral("Mélange chimique (Tamers 1975) : A0 = q · A sol + (1 − q) · A carb., soit "
                            "A sol · (mCO2 + ½ mHCO3) / (mCO2 + mHCO3) quand A carb. = 0.")},
            {W_A0P, QStringLiteral("A0 Pearson"), QStringLiteral("pmc"),
             QStringLiteral("Mélange isotopique du δ13C (Pearson 1965 ; Pearson & Hanshaw 1970) : A0 = A sol · (δ13C − "
                            "δ13C carb.) / (δ13C sol − δ13C carb.) + A carb. · (δ13C sol − δ13C) / (δ13C sol − δ13C carb.).")},
            {X_A0FG, QStringLiteral("A0 Fontes-Garnier"), QStringLiteral("pmc"),
             QStringLiteral("Fontes & Garnier (1979) : le mélange de Tamers, puis l'échange isotopique avec le CO2 du sol "
                            "qui mène le δ13C du mélange à celui mesuré : A0 = q·A sol + (1−q)·A carb. + (A sol + 0,2·ε13 − "
                            "A carb.) · (δ13C − q·δ13C sol − (1−q)·δ13C carb.) / (δ13C sol + ε13 − δ13C carb.). "
                            "q vient ici de la spéciation (colonne H), la feuille ne portant pas les cations.")},
        };
        // Headers are placed by their column number, not by their rank in the list, so the entries
        // above could be listed in another order without harm.
        for (const auto& c : colonnes) {
            s.texte(10, c.colonne, c.entete, f.entete);
            if (!c.unite.isEmpty())
                s.texte(9, c.colonne, c.unite, f.italique);
            s.note(10, c.colonne, c.note);
        }
        const QString modeles[4] = {QStringLiteral("non corrigé"), QStringLiteral("Tamers"), QStringLiteral("Pearson"),
                                    QStringLiteral("Fontes-Garnier")};
        const QString a0_note[4] = {QStringLiteral("A0 = 100 pmc"), QStringLiteral("A0 de Tamers (colonne V)"),
                                    QStringLiteral("A0 de Pearson (colonne W)"),
                                    QStringLiteral("A0 de Fontes & Garnier (colonne X)")};
        for (int m = 0; m < 4; ++m)
            for (int p = 0; p < 2; ++p) {
                // Same numbering as resultat_c14::ages, counted from Y: the second half-life of
                // the second model is at 24 + 2 + 1 = 27, which is column AB.
                const int c = Y_AGES + 2 * m + p;
                s.texte(9, c, QStringLiteral("ans"), f.italique);
                s.texte(10, c, age + modeles[m] + (p == 0 ? QStringLiteral(" Libby") : QStringLiteral(" Cambridge")), f.entete);
                s.note(10, c, QStringLiteral("t = (T½ / ln 2) · ln(A0 / a14C), %1, T½ %2 ans (%3). Vide sans a14C > 0 ou "
                                             "sans A0 > 0.")
                                  .arg(a0_note[m], p == 0 ? QStringLiteral("5 568") : QStringLiteral("5 730"),
                                       p == 0 ? QStringLiteral("Libby, cellule C6") : QStringLiteral("Cambridge, cellule E6")));
            }
        s.largeur(A_NOM, A_NOM, 16);
        s.largeur(B_TK, Y_AGES + 7, 10);
        x->worksheet_freeze_panes(s.ws, 11, 1);

        // Ranks start at 1 because ligne_analyse_c14() is given them that way; it returns a line
        // counted from 1, hence the - 1 for the library.
        for (int i = 1; i <= analyses.size(); ++i) {
            const analyse_c14& a = analyses.at(i - 1);
            const resultat_c14 v = calcule_c14(a);
            const int l = ligne_analyse_c14(i) - 1;
            const QString r = QString::number(l + 1);
            const auto ref = [&r](int c) { return lettres(c) + r; };
            s.saisie(l, A_NOM, a.nom, f.saisie);
            const QString* entrees[] = {&a.t, &a.ph, &a.tac, &a.a_c14};
            for (int k = 0; k < 4; ++k)
                s.saisie(l, D_T + k, *entrees[k], f.saisie);
            s.saisie(l, I_D13, a.c13, f.saisie);
            // These four come with the analysis but get the parameter tint, as they describe the
            // model and not the sample.
            s.saisie(l, J_D13SOL, a.c13_sol, f.parametre);
            s.saisie(l, K_ASOL, a.a_sol, f.parametre);
            s.saisie(l, L_D13CARB, a.c13_carbonate, f.parametre);
            s.saisie(l, M_ACARB, a.a_carbonate, f.parametre);
            const QString tk = ref(B_TK), ph = ref(E_PH), lk1 = ref(N_LK1), lk2 = ref(O_LK2), q = ref(H_Q);
            s.formule(l, B_TK, QStringLiteral("=%1+273.15").arg(ref(D_T)), v.t_k, f.deux);
            s.formule(l, C_EPS, QStringLiteral("=$B$9/%1+$C$9").arg(tk), v.epsilon13, f.deux);
            // The two constants differ just in the line of their coefficients, 7 or 8. For row 12
            // the first reads =$B$7+$C$7*B12+$D$7/B12+$E$7*LOG10(B12)+$F$7/B12^2.
            const auto lk = [&](int ligne) {
                const QString n = QString::number(ligne);
                return QStringLiteral("=$B$%1+$C$%1*%2+$D$%1/%2+$E$%1*LOG10(%2)+$F$%1/%2^2").arg(n, tk);
            };
            s.formule(l, N_LK1, lk(7), v.log_k1, f.trois);
            s.formule(l, O_LK2, lk(8), v.log_k2, f.trois);
            // K1/h written 10^(log K1 + pH), so that no power of a tiny h is taken.
            s.formule(l, P_ALPHA0, QStringLiteral("=1/(1+10^(%1+%2)+10^(%1+%3+2*%2))").arg(lk1, ph, lk2), v.alpha0, f.cinq);
            // The same fraction divided through by K1/h, which explains the negative exponents; %3
            // + %2 is log K2 + pH, that is K2/h.
            s.formule(l, Q_ALPHA1, QStringLiteral("=1/(10^(-%1-%2)+1+10^(%3+%2))").arg(lk1, ph, lk2), v.alpha1, f.cinq);
            s.formule(l, R_ALPHA2, QStringLiteral("=1/(10^(-%1-%3-2*%2)+10^(-%3-%2)+1)").arg(lk1, ph, lk2), v.alpha2, f.cinq);
            s.formule(l, S_CT, QStringLiteral("=%1/(%2+2*%3)").arg(ref(F_TAC), ref(Q_ALPHA1), ref(R_ALPHA2)), v.c_total, f.trois);
            s.formule(l, T_CO2, QStringLiteral("=%1*%2").arg(ref(P_ALPHA0), ref(S_CT)), v.m_co2, f.trois);
            s.formule(l, U_HCO3, QStringLiteral("=%1*%2").arg(ref(Q_ALPHA1), ref(S_CT)), v.m_hco3, f.trois);
            // H reads T and U, which stand further to the right; the spreadsheet sorts out the
            // order, so the writing order here does not matter.
            s.formule(l, H_Q, QStringLiteral("=(%1+0.5*%2)/(%1+%2)").arg(ref(T_CO2), ref(U_HCO3)), v.q_tamers, f.trois);
            const QString d13 = ref(I_D13), dg = ref(J_D13SOL), ag = ref(K_ASOL), dc = ref(L_D13CARB), ac = ref(M_ACARB);
            s.formule(l, V_A0T, QStringLiteral("=%1*%2+(1-%1)*%3").arg(q, ag, ac), v.a0_tamers, f.deux);
            s.formule(l, W_A0P,
                      QStringLiteral("=%1*(%2-%3)/(%4-%3)+%5*(%4-%2)/(%4-%3)").arg(ag, d13, dc, dg, ac), v.a0_pearson,
                      f.deux);
            // Same expression as a0_fontes in calcule_c14(), including the factor 0.2 on ε13; a
            // change to one has to be made in the other.
            s.formule(l, X_A0FG,
                      QStringLiteral("=%1*%2+(1-%1)*%3+(%2+0.2*%4-%3)*(%5-%1*%6-(1-%1)*%7)/(%6+%4-%7)")
                          .arg(q, ag, ac, ref(C_EPS), d13, dg, dc),
                      v.a0_fontes, f.deux);
            const QString a14 = ref(G_A14);
            // "100" is the uncorrected case, written as a constant where the other models cite
            // their column. The order matches the a0 array of calcule_c14().
            const QString a0[4] = {QStringLiteral("100"), ref(V_A0T), ref(W_A0P), ref(X_A0FG)};
            for (int m = 0; m < 4; ++m)
                for (int p = 0; p < 2; ++p) {
                    const QString periode = p == 0 ? QStringLiteral("$C$6") : QStringLiteral("$E$6");
                    // The test on both activities comes before the logarithm and the division, so
                    // a missing or zero activity shows an empty cell and not an error, like the
                    // cached value.
                    s.formule(l, Y_AGES + 2 * m + p,
                              QStringLiteral("=IF(AND(%1>0,%2>0),%3/LN(2)*LN(%2/%1),\"\")").arg(a14, a0[m], periode),
                              v.ages[static_cast<size_t>(2 * m + p)], f.entier);
                }
        }
    });
}

// Just the measured fields are filled; the model parameters keep the initial values of
// analyse_c14. Numbers are texts with a decimal point, the form analyses_c14() also gives.
QList<analyse_c14> exemples_c14()
{
    analyse_c14 a, b;
    a.nom = QStringLiteral("exemple 1");
    a.t = QStringLiteral("12");
    a.ph = QStringLiteral("7.2");
    a.tac = QStringLiteral("5.0");
    a.a_c14 = QStringLiteral("45");
    a.c13 = QStringLiteral("-13");
    b.nom = QStringLiteral("exemple 2");
    b.t = QStringLiteral("18");
    b.ph = QStringLiteral("6.8");
    b.tac = QStringLiteral("3.2");
    b.a_c14 = QStringLiteral("12.5");
    b.c13 = QStringLiteral("-15.5");
    return {a, b};
}

// ---------------------------------------------------------------- BDH+

QList<QPair<QString, QString>> altitudes_exemple_bdh()
{
    // The five families of the example, ten points each, from the causse down to the coast.
    const struct {
        const char* prefixe;
        int base, pas;
    } familles[] = {{"KAR", 480, 12}, {"ALV", 150, 2}, {"TRI", 620, 15}, {"COT", 5, 1}, {"GRA", 900, 25}};
    QList<QPair<QString, QString>> r;
    // The rank is padded to two digits and multiplies the step: the first family runs from
    // "KAR-01" at 480 + 12 = 492 to "KAR-10" at 600.
    for (const auto& f : familles)
        for (int i = 1; i <= 10; ++i)
            r.append({QStringLiteral("%1-%2").arg(QLatin1String(f.prefixe)).arg(i, 2, 10, QLatin1Char('0')),
                      QString::number(f.base + f.pas * i)});
    return r;
}

// Writes a plain text sheet cut in blocks: a marker line, the block's lines, then an empty line.
// Order and line counts inside a block carry meaning, so a line added in the wrong place changes
// what is read as a header.
bool ecrit_formatage_bdh_defaut(const QString& chemin, const QList<QPair<QString, QString>>& altitudes, QString& erreur)
{
    return ecrit_classeur(chemin, erreur, [&](const api_xlsxwriter* x, lxw_workbook* wb) {
        const formats f = cree_formats(x, wb);
        const feuille s{x, x->workbook_add_worksheet(wb, "Formatage")};
        int l = 0;
        // Writes one row and moves to the next. An empty text leaves its cell unwritten but keeps
        // its column, and an empty list makes the blank line that closes a block.
        const auto ligne = [&](const QStringList& cellules, lxw_format* fmt = nullptr) {
            for (int c = 0; c < cellules.size(); ++c)
                if (!cellules.at(c).isEmpty())
                    s.texte(l, c, cellules.at(c), fmt);
            ++l;
        };
        // The title stands above the first marker: a block ends at the first empty line.
        ligne({QStringLiteral("Formatage des données pour BDH+ : un bloc par repère, terminé par une ligne vide")}, f.titre);
        ligne({});
        ligne({QStringLiteral("#TABLEAU")}, f.gras);
        ligne({QStringLiteral("colonne Vadrolines"), QStringLiteral("paramètre"), QStringLiteral("unité"),
               QStringLiteral("méthode"), QStringLiteral("laboratoire"), QStringLiteral("fraction"),
               QStringLiteral("remarque")},
              f.entete);
        const char* const parametres[][4] = {
            {"T°C", "temperature", "°C", "field probe"},      {"pH", "pH", "-", "field probe"},
            {"c25°C", "conductivity 25°C", "µS/cm", "field probe"},
            {"Ca", "calcium", "mg/L", "ion chromatography"},   {"Mg", "magnesium", "mg/L", "ion chromatography"},
            {"Na", "sodium", "mg/L", "ion chromatography"},    {"K", "potassium", "mg/L", "ion chromatography"},
            {"HCO3", "bicarbonate", "mg/L", "titration"},      {"Cl", "chloride", "mg/L", "ion chromatography"},
            {"SO4", "sulfate", "mg/L", "ion chromatography"},  {"NO3", "nitrate", "mg/L", "ion chromatography"},
            {"SiO2", "silica", "mg/L", "colorimetry"},         {"18O", "delta 18O", "‰ VSMOW", "mass spectrometry"},
            {"2H", "delta 2H", "‰ VSMOW", "mass spectrometry"}, {"3H", "tritium", "TU", "liquid scintillation"},
        };
        for (const auto& p : parametres)
            ligne({QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromUtf8(p[3]),
                   QStringLiteral("laboratory"), QStringLiteral("dissolved"), QString()});
        ligne({});
        ligne({QStringLiteral("#MESURES")}, f.gras);
        // The whole header stands in a single cell, its fields parted by semicolons, unlike the
        // table block, which uses one cell per field.
        ligne({QStringLiteral("site_name;samplingpoint_name;sample_ID;parameter;value;unit;method;detection_limit;"
                              "laboratory;fraction;comment;source_file;")});
        ligne({});
        // The samples' header is the fifth line after its marker, the flows' the third: the
        // lines before say what the files hold.
        ligne({QStringLiteral("#ECHANTILLONS")}, f.gras);
        // These four remark lines hold the header at its fifth place; one more or one fewer would
        // put another line there.
        ligne({QStringLiteral("une ligne par analyse du tableau")}, f.italique);
        ligne({QStringLiteral("altitude : bloc #ALTITUDES, par le Nom")}, f.italique);
        ligne({QStringLiteral("date et heure : colonnes Date, Heure et Minute")}, f.italique);
        ligne({QStringLiteral("sample_ID : colonne Libellé, unique")}, f.italique);
        ligne({QStringLiteral("site_name;samplingpoint_name;altitude;samplingpoint_type;x;y;sample_ID;medium;date;time;"
                              "sampling_method;depth;operator;comment;source_file")});
        ligne({});
        ligne({QStringLiteral("#DEBITS")}, f.gras);
        // Two remark lines here, for the same reason, so that the header comes third.
        ligne({QStringLiteral("une ligne par analyse dont la colonne Débit est remplie")}, f.italique);
        ligne({QStringLiteral("débit en L/s")}, f.italique);
        ligne({QStringLiteral("site_name;samplingpoint_name;date;time;method;flow")});
        ligne({QStringLiteral("débit manuel"), QStringLiteral("manual gauging")});
        ligne({});
        ligne({QStringLiteral("#ALTITUDES")}, f.gras);
        ligne({QString(), QStringLiteral("Nom"), QStringLiteral("altitude (m)")}, f.entete);
        // Names go to column B and altitudes to C, under their headers, with column A left empty.
        // Altitudes are written as texts. A pair with both parts empty would make a blank line and
        // close the block early.
        for (const auto& [nom, altitude] : altitudes)
            ligne({QString(), nom, altitude});
        s.largeur(0, 0, 20);
        s.largeur(1, 6, 16);
    });
}
