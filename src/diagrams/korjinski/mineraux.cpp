/*
 * Holds the mineral table and turns it into the stability calculation. Rows come from the built-in
 * list or from a tab-separated file; row 0 is the header, and the cells and colours of a mineral
 * share one index that sorting and loading must keep aligned. init_mineral reads coefficients out
 * of the formula text and constants out of the cells, and mineral_stable compares the resulting
 * linear forms at a point. The row index it returns therefore leads back to the name and colour in
 * the same table, as long as the table has not been sorted or reloaded in between.
 */
#include "diagrams/korjinski/mineraux.h"

#include "app/messages.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"

#include <algorithm>
#include <random>

// Outside the table, or past the end of a short row, the answer is an empty string, so callers
// need no bounds test and rows may have fewer cells than the header.
QString table_mineraux::cellule(int c, int r) const
{
    if (r < 0 || r >= lignes.size() || c < 0 || c >= lignes[r].size())
        return {};
    return lignes[r][c];
}

// Never creates a row: an index outside the table is ignored. An existing short row is first
// filled with empty cells so that the assignment has a place to go.
void table_mineraux::fixe_cellule(int c, int r, const QString& v)
{
    if (r < 0 || r >= lignes.size() || c < 0 || c >= k_colonnes_mineraux)
        return;
    while (lignes[r].size() < k_colonnes_mineraux)
        lignes[r].append(QString());
    lignes[r][c] = v;
}

// These texts are also the signature of the file format: lit_lignes_korjinski looks for the first
// eleven, joined by tabs, so altering one makes files saved before the change unreadable.
QStringList entetes_mineraux()
{
    return {QStringLiteral("minéral"), QStringLiteral("(x)"), QStringLiteral("formule"), QStringLiteral("lgK(25)"),
            QStringLiteral("lgK(50)"), QStringLiteral("lgK(100)"), QStringLiteral("lgK(150)"), QStringLiteral("lgK(200)"),
            QStringLiteral("lgK(250)"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("n")};
}

// An index out of range takes the nearest temperature, as mineral_stable does, so a title and its
// fields agree.
QString nom_temperature(int indice)
{
    static const char* const t[] = {"25 °C", "50 °C", "100 °C", "150 °C", "200 °C", "250 °C"};
    return QString::fromUtf8(t[std::clamp(indice, 0, k_nb_temperatures - 1)]);
}

QColor couleur_mineral_defaut(int ligne)
{
    static const int c[34][3] = {
        {255, 217, 150}, {150, 255, 217}, {255, 255, 150}, {217, 217, 250}, {255, 217, 250}, {255, 180, 217},
        {217, 255, 255}, {10, 217, 255},  {150, 255, 217}, {255, 255, 217}, {230, 217, 255}, {255, 200, 150},
        {150, 255, 200}, {255, 255, 150}, {200, 200, 250}, {255, 200, 250}, {255, 100, 150}, {150, 255, 255},
        {10, 200, 255},  {150, 255, 200}, {255, 255, 200}, {230, 200, 255}, {255, 217, 150}, {150, 255, 217},
        {255, 255, 150}, {217, 217, 250}, {255, 217, 250}, {255, 180, 217}, {217, 255, 255}, {10, 217, 255},
        {150, 255, 217}, {255, 255, 217}, {230, 217, 255}, {200, 117, 255}};
    if (ligne < 1 || ligne > 34)
        return Qt::white;
    // The list starts at table row 1, hence the shift by one; the header and rows above 34 were
    // answered in white above.
    const int* v = c[ligne - 1];
    return QColor(v[0], v[1], v[2]);
}

// Entry 0 stands for the header, so a table row indexes the palette directly. Rows 1 to 34 are the
// same for every seed and draw nothing from the generator.
QVector<QColor> palette_mineraux(std::uint32_t graine)
{
    QVector<QColor> p(k_mineraux_max + 1);
    p[0] = Qt::white;
    // The engine's own output, not a distribution, so a seed gives the same colours everywhere.
    std::mt19937 tirage(graine);
    for (int r = 1; r <= k_mineraux_max; ++r) {
        if (r <= 34) {
            p[r] = couleur_mineral_defaut(r);
            continue;
        }
        // Separate declarators are evaluated in order, which fixes red, green, blue. Calls placed
        // directly in the QColor arguments would have no set order and could differ between
        // compilers. The remainder gives 0 to 254.
        const int rouge = static_cast<int>(tirage() % 255), vert = static_cast<int>(tirage() % 255),
                  bleu = static_cast<int>(tirage() % 255);
        p[r] = QColor(rouge, vert, bleu);
    }
    return p;
}

namespace {
// A palette shorter than the table is allowed: rows beyond its end take the built-in colour, which
// is white after row 34.
QColor couleur_de_palette(const QVector<QColor>& palette, int ligne)
{
    if (ligne >= 0 && ligne < palette.size())
        return palette[ligne];
    return couleur_mineral_defaut(ligne);
}
}  // namespace

// An empty palette stands for the one of seed 0. Of the minerals listed, only those with `true`
// start marked and take part in the calculation.
table_mineraux table_mineraux_defaut(const QVector<QColor>& palette_donnee)
{
    const QVector<QColor> palette = palette_donnee.isEmpty() ? palette_mineraux(0) : palette_donnee;
    struct defaut {
        const char* nom;
        bool marque;
        const char* formule;
        const char* lgk[6];
    };
    // The silicates, silica and aluminium hydroxides take llnl.dat's constants (log_k at 25 °C,
    // its analytic expression at the other temperatures), Al+3 turned into Al(OH)4- with that
    // file's AlO2- reaction (log K −22.8833 at 25 °C) so that each reads in the diagram's basis.
    // Analcime keeps its own: the file's phase is Na.96Al.96Si2.04O6, not NaAlSi2O6.
    // Anhydrite's constants carry the sign of a dissolution constant (−4.36 at 25 °C), as
    // gypsum's and the thermodynamic base's do.
    static const defaut d[] = {
        {"diaspore", false, "AlOOH", {"-15.72", "-14.80", "-13.34", "-12.33", "-11.65", "-11.24"}},
        {"kaolinite", true, "Al2Si2O5(OH)4", {"-38.96", "-36.27", "-32.14", "-29.32", "-27.36", "-26.00"}},
        {"pyrophyllite", false, "Al2Si4O10(OH)2", {"-45.33", "-42.09", "-37.25", "-34.06", "-31.85", "-30.27"}},
        {"analcime", false, "NaAlSi2O6,H2O", {"-15.98", "-14.86", "-13.22", "-12.12", "-11.40", "-10.93"}},
        {"albite", true, "NaAlSi3O8", {"-20.12", "-18.56", "-16.28", "-14.83", "-13.84", "-13.11"}},
        {"muscovite", true, "KAl3Si3O10(OH)2", {"-55.06", "-51.25", "-45.44", "-41.55", "-38.90", "-37.12"}},
        {"microcline", true, "KAlSi3O8", {"-23.16", "-21.22", "-18.37", "-16.52", "-15.23", "-14.27"}},
        {"montmorillonite-A", false, "(HNaK)0.14Mg0.45Fe0.33Al1.47Si3.82O10(OH)2", {"-29.68", "?", "?", "?", "?", "?"}},
        {"quartz", true, "SiO2", {"-4.00", "-3.61", "-3.06", "-2.71", "-2.45", "-2.22"}},
        {"calcédoine", false, "SiO2", {"-3.73", "-3.36", "-2.84", "-2.52", "-2.28", "-2.07"}},
        {"silice amorphe", true, "SiO2", {"-2.71", "-2.49", "-2.16", "-1.97", "-1.83", "-1.71"}},
        {"gibbsite", false, "Al(OH)3", {"-15.13", "-14.11", "-12.58", "-11.58", "-10.98", "-10.68"}},
        {"phlogopite", false, "KMg3AISi3O10(OH)2", {"14.56", "12.60", "9.42", "6.71", "4.36", "2.28"}},
        {"chlorite", false, "Mg5Al2Si3OlO(OH)8", {"21.47", "17.84", "12.11", "7.40", "3.32", "-0.33"}},
        {"chrysotile", false, "Mg3Si2O5(OH)4", {"31.13", "28.06", "23.22", "19.45", "16.43", "13.95"}},
        {"talc", false, "Mg3Si4O10(OH)2", {"21.14", "18.90", "15.20", "12.11", "9.59", "7.54"}},
        {"laumontite", false, "CaAl2Si4Ol2,H20", {"-32.10", "-29.97", "-26.82", "-24.87", "-23.62", "-22.81"}},
        {"margarite", false, "CaAl4Si2O10(OH)2", {"-50.47", "-47.99", "-44.22", "-41.94", "-40.73", "-40.32"}},
        {"prehnite", false, "Ca2Al2Si3O10(OH)2", {"-12.84", "-12.39", "-11.90", "-11.99", "-12.43", "-13.09"}},
        {"wairakite", false, "CaAl2Si4Ol2,2H2O", {"-27.69", "-26.29", "-24.35", "-23.37", "-22.92", "-22.79"}},
        {"zoïsite", false, "Ca2Al3Si3Ol2(OH)", {"-25.35", "-24.48", "-23.32", "-23.02", "-23.31", "-24.01"}},
        {"anhydrite", false, "CaSO4", {"-4.36", "-4.55", "-5.32", "-6.39", "-7.61", "-8.91"}},
        {"gypse", false, "CaSO4,2H2O", {"-4.58", "-4.62", "-4.85", "-5.20", "-5.61", "-6.05"}},
        {"calcite", false, "CaCO3", {"-8.48", "-8.66", "-9.27", "-10.16", "-11.29", "-12.64"}},
        {"aragonite", false, "CaCO3", {"-8.34", "-8.54", "-9.17", "-10.08", "-11.23", "-12.59"}},
        {"dolomite", false, "CaMg(CO3)2", {"2.49", "1.63", "0.02", "-1.48", "-2.87", "-4.18"}},
        {"fluorine", false, "CaF2", {"-10.97", "-10.68", "-10.41", "-10.43", "-10.63", "-10.93"}},
        {"barytine", false, "BaSO4", {"-9.93", "-9.67", "-9.67", "-10.11", "-10.81", "-11.65"}},
        {"célestite", false, "SrSO4", {"-6.48", "-6.59", "-7.18", "-8.05", "-9.08", "-10.17"}},
        {"amorphe", false, "Fe(OH)3", {"3.28", "?", "?", "?", "?", "?"}},
        {"goethite", false, "FeOOH", {"0.59", "-0.27", "-1.65", "-2.71", "-3.54", "-4.22"}},
        {"pyrrhotite", false, "FeS", {"-3.56", "-3.48", "-3.72", "-4.15", "-4.80", "?"}},
        {"blende", false, "ZnS", {"-12.01", "-11.44", "-10.73", "-10.33", "-10.24", "?"}},
        {"illite", false, "K0.6Mg0.25Al2.3Si3.5O10(OH)2", {"-40.267", "?", "?", "?", "?", "?"}},
        {"Montmorillonite-Ca", false, "Ca0.165Al2.33Si3.67O10(OH)2", {"-45.027", "?", "?", "?", "?", "?"}},
        {"Halite", false, "NaCl", {"1.582", "?", "?", "?", "?", "?"}},
        {"Montmorillonite-BelleFourche", false, "(HNaK)0.09Mg0.29Fe0.24Al1.57Si3.93O10(OH)2",
         {"-34.913", "?", "?", "?", "?", "?"}},
        {"Montmorillonite-Aberdeen", false, "(HNaK)0.14Mg0.45Fe0.33Al1.47Si3.82O10(OH)2",
         {"-29.688", "?", "?", "?", "?", "?"}},
        {"Kmica", false, "KAl3Si3O10(OH)2", {"12.703", "?", "?", "?", "?", "?"}},
        {"Dolomite(d)", false, "CaMg(CO3)2", {"-16.54", "?", "?", "?", "?", "?"}},
        {"Dolomite", false, "CaMg(CO3)2", {"-17.09", "?", "?", "?", "?", "?"}},
        {"anorthite", false, "CaAl2Si2O8", {"24.94", "?", "?", "?", "?", "?"}},
    };
    table_mineraux t;
    t.lignes.append(entetes_mineraux());
    t.couleurs.append(Qt::white);
    int r = 1;
    for (const defaut& m : d) {
        QStringList l;
        l << QString::fromUtf8(m.nom) << (m.marque ? QStringLiteral("x") : QString())
          << QString::fromUtf8(m.formule);
        for (const char* k : m.lgk)
            l << QString::fromUtf8(k);
        // X and Y start blank, which lets the drawing place the name itself. The last cell is the
        // creation rank, by which korjinski.cpp finds quartz (9) and amorphous silica (11) after a
        // sort; inserting a mineral ahead of them in the list shifts these ranks and requires
        // changing its constants.
        l << QString() << QString() << QString::number(r);
        t.lignes.append(l);
        t.couleurs.append(couleur_de_palette(palette, r));
        ++r;
    }
    return t;
}

// Reads the number behind the first occurrence of the symbol; later occurrences are not added. An
// absent symbol gives 0 and one without a number gives 1, as K does in "KAlSi3O8".
double stoeckiometrie(const QString& formule, const QString& symbole)
{
    if (symbole.isEmpty())
        return 0;
    const qsizetype p = formule.indexOf(symbole);
    if (p < 0)
        return 0;
    qsizetype debut = p + symbole.size();
    // Meeting ")" before any "(" means the symbol stands inside a group, whose number follows the
    // bracket. In "(HNaK)0.14Mg0.45", Na gives 0.14. In "Al2Si2O5(OH)4" the scan for Al stops at
    // "(" and the number just after the symbol, 2, is kept.
    for (qsizetype i = debut; i < formule.size(); ++i) {
        if (formule[i] == QLatin1Char('(')) 
            break;
        if (formule[i] == QLatin1Char(')')) {
            debut = i + 1;
            break;
        }
    }
    qsizetype fin = debut;
    while (fin < formule.size() && (formule[fin].isDigit() || formule[fin] == QLatin1Char('.')))
        ++fin;
    if (fin == debut)
        return 1;
    return static_cast<double>(valeur_nombre(QStringView(formule).mid(debut, fin - debut)));
}

// Entry r describes table row r; entry 0 keeps its place for the header and is skipped by
// mineral_stable. Even an empty table yields that one entry.
QVector<mineral> init_mineral(const table_mineraux& t)
{
    QVector<mineral> m(std::max(1, static_cast<int>(t.lignes.size())));
    for (int r = 1; r < t.lignes.size(); ++r) {
        mineral& x = m[r];
        // Only a lower-case "x", blanks around it aside, marks a mineral.
        x.flag = t.cellule(col_marque, r).trimmed() == QLatin1String("x");
        const QString f = t.cellule(col_formule, r);
        x.n_h4sio4 = stoeckiometrie(f, QStringLiteral("Si"));
        x.n_aloh4 = stoeckiometrie(f, QStringLiteral("Al"));
        x.n_na = stoeckiometrie(f, QStringLiteral("Na"));
        x.n_k = stoeckiometrie(f, QStringLiteral("K"));
        x.n_ca = stoeckiometrie(f, QStringLiteral("Ca"));
        x.n_mg = stoeckiometrie(f, QStringLiteral("Mg"));
        // The constants are read from consecutive columns starting at col_lgk, in the order of the
        // temperature indices.
        for (int k = 0; k < k_nb_temperatures; ++k)
            x.log_KT[static_cast<size_t>(k)] = static_cast<double>(valeur_nombre(t.cellule(col_lgk + k, r)));
    }
    return m;
}

// The order of the texts must follow the g_ constants, which index both this list and the values
// in mineral_stable.
QString nom_grandeur(int g)
{
    static const char* const n[] = {"Log H4SiO4", "Log Na+/H+", "Log K+/H+", "Log Ca++/H+²", "Log Mg++/H+²"};
    return QString::fromUtf8(n[std::clamp(g, 0, nb_grandeurs - 1)]);
}

// Each marked mineral gets q, the sum of coefficients times log quantities minus log K, and the
// largest positive q wins. Equal values keep the earlier row, and 0 comes back when no q is
// positive.
int mineral_stable(const QVector<mineral>& m, int temperature, int gx, double x, int gy, double y, int gz, double z)
{
    std::array<double, nb_grandeurs> v;
    // Quantities not given on an axis or as Z weigh practically nothing in the sum. If two of gx,
    // gy and gz name the same quantity, the later call overwrites the earlier one.
    v.fill(1e-20);
    const auto donne = [&v](int g, double valeur) {
        if (g >= 0 && g < nb_grandeurs)
            v[static_cast<size_t>(g)] = valeur;
    };
    donne(gx, x);
    donne(gy, y);
    donne(gz, z);
    const size_t T = static_cast<size_t>(std::clamp(temperature, 0, k_nb_temperatures - 1));
    double q_max = 1e-20;
    int meilleur = 0;
    for (int r = 1; r < m.size(); ++r) {
        const mineral& n = m[r];
        if (!n.flag)
            continue;
        double q = n.n_h4sio4 * v[g_h4sio4] + n.n_na * v[g_na] + n.n_k * v[g_k] + n.n_ca * v[g_ca] + n.n_mg * v[g_mg]
                   - n.log_KT[T];
        // Minerals with aluminium are compared per Al atom. At 25 °C with log H4SiO4 = -3.5 and
        // log Na+/H+ = 4, kaolinite has (-7 + 38.96) / 2 = 15.98 and albite -10.5 + 4 + 20.12 =
        // 13.62, so kaolinite ranks higher; at 8 albite reaches 17.62 and passes it. Undivided,
        // large formulas would win by their size.
        if (n.n_aloh4 != 0)
            q /= n.n_aloh4;
        if (q > q_max) {
            q_max = q;
            meilleur = r;
        }
    }
    return meilleur;
}

// Sorts in place by exchanges over a shrinking gap: 42 minerals use 21, 10, 5, 2 and 1. The last
// gap compares neighbours until no exchange is left, which guarantees the order. Rows with equal
// keys may still change places during the wider gaps.
void trier(table_mineraux& t, int colonne, bool croissant)
{
    const int n = t.nb_mineraux();
    if (n < 2 || colonne < 0 || colonne >= k_colonnes_mineraux)
        return;
    // The columns up to the formula compare as text without regard to case, the others as numbers.
    const bool texte = colonne <= col_formule;
    const auto avant = [&](int a, int b) {
        // True when row a must come after row b in the chosen direction.
        if (texte) {
            const int c = QString::compare(t.cellule(colonne, a).toUpper(), t.cellule(colonne, b).toUpper());
            return croissant ? c > 0 : c < 0;
        }
        const long double va = valeur_nombre(t.cellule(colonne, a)), vb = valeur_nombre(t.cellule(colonne, b));
        return croissant ? va > vb : va < vb;
    };
    for (int ecart = n / 2; ecart >= 1; ecart /= 2) {
        bool echange = true;
        // The loop ends because avant is strict: equal rows are never exchanged. A comparison that
        // accepted equality would swap them forever.
        while (echange) {
            echange = false;
            for (int k = 1; k + ecart <= n; ++k)
                if (avant(k, k + ecart)) {
                    // Cells and colour move together, otherwise a field would be painted in
                    // another mineral's colour. This needs one colour per row.
                    std::swap(t.lignes[k], t.lignes[k + ecart]);
                    std::swap(t.couleurs[k], t.couleurs[k + ecart]);
                    echange = true;
                }
        }
    }
}

namespace {
// Numbers are padded with blanks to three places, so 10, 217, 255 becomes "# 10#217#255#". Cut at
// "#", it yields five parts with the colours in the middle three, which is what the reader
// expects.
QString couleur_texte_kor(const QColor& c)
{
    return QStringLiteral("#%1#%2#%3#").arg(c.red(), 3).arg(c.green(), 3).arg(c.blue(), 3);
}
}  // namespace

// Short rows are written with their missing cells empty, so the colour always lands in the field
// after the last column, where the reader looks for it. The header line gets a white colour too.
QStringList lignes_fichier_korjinski(const table_mineraux& t)
{
    QStringList l;
    for (int r = 0; r < t.lignes.size(); ++r) {
        QStringList c;
        for (int k = 0; k < k_colonnes_mineraux; ++k)
            c << t.cellule(k, r);
        const QColor couleur = r == 0 || r >= t.couleurs.size() ? QColor(Qt::white) : t.couleurs[r];
        l << c.join(QLatin1Char('\t')) + QLatin1Char('\t') + couleur_texte_kor(couleur);
    }
    return l;
}

bool enregistre_fichier_korjinski(const QString& chemin, const table_mineraux& t)
{
    return ecrire_lignes(chemin, lignes_fichier_korjinski(t));
}

// Builds the new table aside and assigns it to t only at the end, so a refused file leaves the
// current table as it was. The message is written only on refusal; a file with too many minerals
// is still accepted, with tronque set.
bool lit_lignes_korjinski(const QStringList& lignes, const QString& nom_fichier, table_mineraux& t, QString& message,
                          bool& tronque, const QVector<QColor>& palette)
{
    tronque = false;
    const QStringList e = entetes_mineraux();
    const QString attendu = QStringList(e.mid(0, 11)).join(QLatin1Char('\t'));
    const QString premiere = lignes.isEmpty() ? QString() : lignes.first();
    // Searching within the line rather than comparing it whole allows for the "n" heading and the
    // colour that follow the eleven expected titles.
    if (!premiere.contains(attendu)) {
        message = texte_message(1090) + nom_fichier + texte_message(1091) + QLatin1Char('\n') + texte_message(1092)
                  + QStringLiteral("\n\n") + premiere;
        return false;
    }
    table_mineraux n;
    n.lignes.append(e);
    n.couleurs.append(Qt::white);
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        const QString& ligne = lignes[i];
        if (ligne.trimmed() == QLatin1String("~"))
            break;
        // Tested before a row is added, so tronque is set only if a further line exists beyond the
        // limit; an end mark "~" at that place is seen first and does not count.
        if (n.nb_mineraux() >= k_mineraux_max) {
            tronque = true;
            break;
        }
        const QStringList champs = ligne.split(QLatin1Char('\t'));
        QStringList cellules;
        for (int k = 0; k < k_colonnes_mineraux; ++k) {
            QString c = k < champs.size() ? champs[k].trimmed() : QString();
            // Only the number columns take "," for "."; a formula such as "CaSO4,2H2O" keeps it.
            if (k >= col_lgk && k <= col_y)
                c.replace(QLatin1Char(','), QLatin1Char('.'));
            cellules << c;
        }
        // The palette colour of the row about to be added, so it must be read before the append.
        // It remains when the file's colour is missing, incomplete or out of range.
        QColor couleur = couleur_de_palette(palette, n.nb_mineraux() + 1);
        if (champs.size() > k_colonnes_mineraux) {
            const QStringList rgb = champs[k_colonnes_mineraux].split(QLatin1Char('#'));
            if (rgb.size() >= 5) {
                long double v[3];
                bool bon = true;
                // The conditions run in this order so that v[k] is compared only after it has been
                // read, and one bad component rejects the whole colour.
                for (int k = 0; k < 3; ++k)
                    bon = bon && lit_nombre_entier_texte(rgb[k + 1].trimmed(), v[k]) && v[k] >= 0 && v[k] <= 255;
                if (bon)
                    couleur = QColor(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
            }
        }
        n.lignes.append(cellules);
        n.couleurs.append(couleur);
    }
    t = n;
    return true;
}

// A file that cannot be read leaves t unchanged and clears tronque, so the caller never sees a
// value from an earlier load.
bool charge_fichier_korjinski(const QString& chemin, table_mineraux& t, QString& message, bool& tronque,
                              const QVector<QColor>& palette)
{
    bool ok = false;
    const QStringList l = lire_lignes(chemin, &ok);
    if (!ok) {
        message = texte_message(1090) + chemin + texte_message(1091);
        tronque = false;
        return false;
    }
    return lit_lignes_korjinski(l, chemin, t, message, tronque, palette);
}
