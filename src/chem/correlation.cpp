#include "chem/correlation.h"

#include "base/nombre.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const double k_absent = std::numeric_limits<double>::quiet_NaN();

// A cell holds a value when its first field reads as a number: an empty cell or a text such
// as "n.d." is no value (reading it as 0 would pull every coefficient towards it).
bool lit_cellule(const QString& cellule, long double& x)
{
    QStringView t = QStringView(cellule).trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    if (t[i] == u'<')
        ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    if (i < t.size() && (t[i] == u'.' || t[i] == u','))
        ++i;
    if (i >= t.size() || t[i] < u'0' || t[i] > u'9')
        return false;
    x = valeur_nombre(t);
    return true;
}

double valeur_cellule(const QString& cellule)
{
    long double x = 0;
    return lit_cellule(cellule, x) ? static_cast<double>(x) : k_absent;
}

// Zero within rounding: the spread is nothing beside the values themselves.
bool variance_nulle(double v, double echelle)
{
    const double seuil = 1e-10 * echelle;
    return !(v > seuil * seuil);
}
} // namespace

QStringList matrice_correlation::ligne(int r) const
{
    QStringList l;
    for (int c = 0; c < taille; ++c)
        l << cellule(c, r);
    return l;
}

namespace {
// A column ready for the pair loops: values (0 where missing), a weight of 1 or 0 for each row,
// and the largest magnitude, for the variance test.
struct colonne_nombres {
    std::vector<double> v, poids;
    double echelle = 0;
    long double somme = 0;     // of the values present
    double nombre = 0;         // values present
    std::vector<size_t> absents;
};

colonne_nombres colonne_depuis(const std::vector<double>& x)
{
    colonne_nombres c;
    c.v.resize(x.size());
    c.poids.resize(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const bool present = !std::isnan(x[i]);
        c.v[i] = present ? x[i] : 0;
        c.poids[i] = present ? 1 : 0;
        if (present) {
            c.echelle = std::max(c.echelle, std::abs(x[i]));
            c.somme += x[i];
            c.nombre += 1;
        } else {
            c.absents.push_back(i);
        }
    }
    return c;
}

// Centred sums around the pair's own means: one-pass sums cancel (a constant 0.1 got a
// variance). The loop has no branch and four running sums, so the 5 000 pairs of a hundred
// columns over 10 500 analyses take a fraction of a second.
double statistique(const colonne_nombres& x, const colonne_nombres& y, bool r2, int* n_utilise)
{
    const size_t taille = std::min(x.v.size(), y.v.size());
    const double *xv = x.v.data(), *yv = y.v.data(), *xp = x.poids.data(), *yp = y.poids.data();
    // The pair's rows are those of x less the ones y lacks (and the other way round): the
    // sums of the first pass come from the columns' own, corrected over the few gaps.
    double n = x.nombre;
    long double sx = x.somme, sy = y.somme;
    for (size_t i : y.absents)
        if (i < taille) {
            n -= xp[i];
            sx -= xv[i];
        }
    for (size_t i : x.absents)
        if (i < taille)
            sy -= yv[i];
    if (n_utilise)
        *n_utilise = static_cast<int>(n);
    if (n == 0)
        return 0;
    const double mx = static_cast<double>(sx / n);
    const double my = static_cast<double>(sy / n);
    double cxy4[4] = {}, cxx4[4] = {}, cyy4[4] = {};
    size_t i = 0;
    for (; i + 4 <= taille; i += 4)
        for (size_t k = 0; k < 4; ++k) {
            const double w = xp[i + k] * yp[i + k];
            const double dx = (xv[i + k] - mx) * w, dy = (yv[i + k] - my) * w;
            cxy4[k] += dx * dy;
            cxx4[k] += dx * dx;
            cyy4[k] += dy * dy;
        }
    for (; i < taille; ++i) {
        const double w = xp[i] * yp[i];
        const double dx = (xv[i] - mx) * w, dy = (yv[i] - my) * w;
        cxy4[0] += dx * dy;
        cxx4[0] += dx * dx;
        cyy4[0] += dy * dy;
    }
    const double vx = ((cxx4[0] + cxx4[1]) + (cxx4[2] + cxx4[3])) / n;
    const double vy = ((cyy4[0] + cyy4[1]) + (cyy4[2] + cyy4[3])) / n;
    if (variance_nulle(vx, x.echelle) || variance_nulle(vy, y.echelle))
        return 0;
    const double cov = ((cxy4[0] + cxy4[1]) + (cxy4[2] + cxy4[3])) / n;
    const double r = std::clamp(cov / std::sqrt(vx * vy), -1.0, 1.0);
    return r2 ? r * r : r;
}
} // namespace

double statistique_paire(const std::vector<double>& x, const std::vector<double>& y, bool r2, int* n_utilise)
{
    return statistique(colonne_depuis(x), colonne_depuis(y), r2, n_utilise);
}

matrice_correlation calcule_correlation(const grille_texte& t, const options_correlation& o,
                                        const rappel_progression& progres)
{
    matrice_correlation m;
    const int col_tds = cherche_colonne(t, QStringLiteral("TDS"));
    if (col_tds < 0)
        return m;
    const int nb = t.ColCount() - col_tds;  // table columns from "TDS" to the last
    m.taille = nb + 1;
    m.cellules.assign(static_cast<size_t>(m.taille * m.taille), QString());
    for (int j = 1; j <= nb; ++j) {
        m.cellule(j, 0) = t.cellule(col_tds + j - 1, 0);
        m.cellule(0, j) = t.cellule(col_tds + j - 1, 0);
    }
    auto indice_grille = [&](const char* entete) {
        const int c = cherche_colonne(t, QString::fromUtf8(entete));
        return c < col_tds ? -1 : c - col_tds + 1;
    };
    const int g_cations = indice_grille("Cations[meq]"), g_anions = indice_grille("Anions[meq]");
    const int g_ca = indice_grille("Ca"), g_hco3 = indice_grille("HCO3"), g_br = indice_grille("Br");

    // The rows in use, each cell read once into a number.
    const int col_stat = cherche_colonne(t, QStringLiteral("Stat"));
    const int col_groupe = cherche_colonne(t, QStringLiteral("Groupe"));
    const int col_balance = cherche_colonne(t, QStringLiteral("Balance"));
    const QString groupe = o.groupe.trimmed();
    std::vector<int> lignes;
    // Rows past the analyses hold none, whatever their cells say.
    const int derniere = std::min(t.nb_analyses, t.RowCount() - 1);
    for (int r = 1; r <= derniere; ++r) {
        if (t.cellule(col_stat, r).trimmed().isEmpty()) {
            if (!o.toutes)
                continue;
        } else {
            ++m.lignes_stat;
        }
        if (std::abs(static_cast<double>(valeur_nombre(t.cellule(col_balance, r)))) > o.balance_maxi)
            continue;
        if (!groupe.isEmpty() && t.cellule(col_groupe, r).trimmed() != groupe)
            continue;
        lignes.push_back(r);
    }
    m.analyses_retenues = static_cast<int>(lignes.size());
    if (lignes.empty())
        return m;
    // Each column is kept as its values less its first one, read in full precision: the
    // statistics do not change with an offset, and large values (10^9 + a little) keep
    // their small differences in a double.
    std::vector<std::vector<double>> valeurs(static_cast<size_t>(nb + 1));
    std::vector<colonne_nombres> colonnes(static_cast<size_t>(nb + 1));
    std::vector<long double> references(static_cast<size_t>(nb + 1), 0);
    for (int j = 1; j <= nb; ++j) {
        std::vector<double>& v = valeurs[static_cast<size_t>(j)];
        long double& reference = references[static_cast<size_t>(j)];
        bool premiere_valeur = true;
        v.reserve(lignes.size());
        for (int r : lignes) {
            long double x = 0;
            if (!lit_cellule(t.cellule(col_tds + j - 1, r), x)) {
                v.push_back(k_absent);
                continue;
            }
            if (premiere_valeur) {
                reference = x;
                premiere_valeur = false;
            }
            v.push_back(static_cast<double>(x - reference));
        }
        colonnes[static_cast<size_t>(j)] = colonne_depuis(v);
    }

    auto moyenne = [&](int j) {
        long double s = 0;
        int n = 0;
        for (double x : valeurs[static_cast<size_t>(j)])
            if (!std::isnan(x)) {
                s += x;
                ++n;
            }
        return n > 0 ? static_cast<double>(s / n + references[static_cast<size_t>(j)]) : 0.0;
    };
    const bool bloc_ions = g_cations > 0 && g_br > 0;
    const double moyenne_cations = bloc_ions ? moyenne(g_cations) : 0;
    const double moyenne_anions = g_anions > 0 && bloc_ions ? moyenne(g_anions) : 0;
    // Mean of an ion column in meq/L.
    auto moyenne_meq = [&](int j) {
        const int ion = indice_ion(m.cellule(j, 0));
        const TIon& i = table_ions()[static_cast<size_t>(ion)];
        // A neutral species (or no ion) has no equivalent weight.
        if (ion == 0 || i.charge == 0 || i.masse_molaire == 0)
            return 0.0;
        return moyenne(j) / static_cast<double>(i.masse_molaire / std::abs(i.charge));
    };
    auto pourcent = [](double part, double total) {
        return total == 0 ? QStringLiteral("%") : format_fixe(3, 1, part / total * 100) + QStringLiteral("%");
    };

    bool premiere = true;
    for (int q = 1; q <= nb; ++q) {
        for (int e = q; e <= nb; ++e) {
            if (e != q) {
                int n = 0;
                const double f = statistique(colonnes[static_cast<size_t>(q)], colonnes[static_cast<size_t>(e)], o.r2, &n);
                if (premiere) {
                    m.analyses_premiere_paire = n;
                    premiere = false;
                }
                QString texte;
                if (std::abs(f) < o.coef_minimum)
                    texte = QStringLiteral("_");
                else if (f != 0)
                    texte = format_fixe(4, 2, f);
                else
                    texte = QStringLiteral("  0");
                m.cellule(q, e) = texte;
                if (!o.triangulaire)
                    m.cellule(e, q) = texte;
                continue;
            }
            QString& d = m.cellule(q, q);
            if (!bloc_ions || q < g_cations || q > g_br)
                d = QStringLiteral("   1");
            else if (g_ca > 0 && q < g_ca)
                d = format_fixe(4, 2, moyenne(q));
            else if (g_hco3 > 0 && q < g_hco3)
                d = pourcent(moyenne_meq(q), moyenne_cations);
            else
                d = pourcent(moyenne_meq(q), moyenne_anions);
        }
        if (progres && !progres(q, nb)) {
            m.interrompu = true;
            break;
        }
    }
    return m;
}

void masque_sous_minimum(matrice_correlation& m, double minimum, bool triangulaire)
{
    for (int q = 1; q < m.taille; ++q)
        for (int e = q + 1; e < m.taille; ++e) {
            const QString& c = m.cellule(q, e);
            const double v = valeur_cellule(c);
            if (std::isnan(v) || std::abs(v) >= minimum)
                continue;
            m.cellule(q, e) = QStringLiteral("_");
            if (!triangulaire)
                m.cellule(e, q) = QStringLiteral("_");
        }
}

namespace {
// A header that spreads over several columns (the four scaling indices joined by tabs) labels
// its row and column by its first part, the value the statistic reads from the cell: one
// label per column, so the header line has as many fields as every row.
QString etiquette(const matrice_correlation& m, int c, int r)
{
    const QString& t = m.cellule(c, r);
    return (c == 0 || r == 0) && t.contains(QLatin1Char('\t')) ? t.section(QLatin1Char('\t'), 0, 0) : t;
}
} // namespace

QString texte_export_correlation(const matrice_correlation& m)
{
    std::vector<int> marques;
    for (int q = 1; q < m.taille; ++q)
        if (m.cellule(q, 1) == QLatin1String("  x"))
            marques.push_back(q);
    QString texte;
    if (marques.empty()) {
        for (int r = 0; r < m.taille; ++r) {
            for (int c = 0; c < m.taille; ++c) {
                if (r == 1 && c >= 1)
                    texte += c == 1 ? QStringLiteral("1") : QString();
                else
                    texte += etiquette(m, c, r);
                texte += QLatin1Char('\t');
            }
            texte += QStringLiteral("\r\n");
        }
        return texte;
    }
    texte += QLatin1Char('\t');
    for (int q : marques)
        texte += etiquette(m, q, 0) + QLatin1Char('\t');
    texte += QStringLiteral("\r\n");
    for (int e : marques) {
        texte += etiquette(m, 0, e) + QLatin1Char('\t');
        for (int q : marques)
            texte += m.cellule(q, e).trimmed() + QLatin1Char('\t');
        texte += QStringLiteral("\r\n");
    }
    return texte;
}

QString texte_tsv_correlation(const matrice_correlation& m)
{
    QString texte;
    for (int r = 0; r < m.taille; ++r) {
        QStringList l;
        for (int c = 0; c < m.taille; ++c)
            l << etiquette(m, c, r).trimmed();
        texte += l.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return texte;
}
