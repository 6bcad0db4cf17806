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
double valeur_cellule(const QString& cellule)
{
    QStringView t = QStringView(cellule).trimmed();
    if (t.isEmpty())
        return k_absent;
    qsizetype i = 0;
    if (t[i] == u'<')
        ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    if (i < t.size() && (t[i] == u'.' || t[i] == u','))
        ++i;
    if (i >= t.size() || t[i] < u'0' || t[i] > u'9')
        return k_absent;
    return static_cast<double>(valeur_nombre(t));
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

double statistique_paire(const std::vector<double>& x, const std::vector<double>& y, bool r2, int* n_utilise)
{
    // Two passes over centred values: one-pass sums cancel (a constant 0.1 got a variance).
    long double sx = 0, sy = 0;
    int n = 0;
    const size_t taille = std::min(x.size(), y.size());
    for (size_t i = 0; i < taille; ++i)
        if (!std::isnan(x[i]) && !std::isnan(y[i])) {
            sx += x[i];
            sy += y[i];
            ++n;
        }
    if (n_utilise)
        *n_utilise = n;
    if (n == 0)
        return 0;
    const long double mx = sx / n, my = sy / n;
    long double cxy = 0, cxx = 0, cyy = 0, ax = 0, ay = 0;
    for (size_t i = 0; i < taille; ++i)
        if (!std::isnan(x[i]) && !std::isnan(y[i])) {
            const long double dx = x[i] - mx, dy = y[i] - my;
            cxy += dx * dy;
            cxx += dx * dx;
            cyy += dy * dy;
            ax = std::max(ax, std::abs(static_cast<long double>(x[i])));
            ay = std::max(ay, std::abs(static_cast<long double>(y[i])));
        }
    const double vx = static_cast<double>(cxx / n), vy = static_cast<double>(cyy / n);
    if (variance_nulle(vx, static_cast<double>(ax)) || variance_nulle(vy, static_cast<double>(ay)))
        return 0;
    const double cov = static_cast<double>(cxy / n);
    const double r = std::clamp(cov / std::sqrt(vx * vy), -1.0, 1.0);
    return r2 ? r * r : r;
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
    for (int r = 1; r < t.RowCount(); ++r) {
        if (t.cellule(col_stat, r).trimmed().isEmpty())
            continue;
        ++m.lignes_stat;
        if (std::abs(static_cast<double>(valeur_nombre(t.cellule(col_balance, r)))) > o.balance_maxi)
            continue;
        if (!groupe.isEmpty() && t.cellule(col_groupe, r).trimmed() != groupe)
            continue;
        lignes.push_back(r);
    }
    std::vector<std::vector<double>> valeurs(static_cast<size_t>(nb + 1));
    for (int j = 1; j <= nb; ++j) {
        std::vector<double>& v = valeurs[static_cast<size_t>(j)];
        v.reserve(lignes.size());
        for (int r : lignes)
            v.push_back(valeur_cellule(t.cellule(col_tds + j - 1, r)));
    }

    auto moyenne = [&](int j) {
        long double s = 0;
        int n = 0;
        for (double x : valeurs[static_cast<size_t>(j)])
            if (!std::isnan(x)) {
                s += x;
                ++n;
            }
        return n > 0 ? static_cast<double>(s / n) : 0.0;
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
                const double f = statistique_paire(valeurs[static_cast<size_t>(q)], valeurs[static_cast<size_t>(e)], o.r2, &n);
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
                    texte += m.cellule(c, r);
                texte += QLatin1Char('\t');
            }
            texte += QStringLiteral("\r\n");
        }
        return texte;
    }
    texte += QLatin1Char('\t');
    for (int q : marques)
        texte += m.cellule(q, 0) + QLatin1Char('\t');
    texte += QStringLiteral("\r\n");
    for (int e : marques) {
        texte += m.cellule(0, e) + QLatin1Char('\t');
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
            l << m.cellule(c, r).trimmed();
        texte += l.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return texte;
}
