#include "chem/classification.h"

#include "base/nombre.h"
#include "chem/ions.h"
#include "table/colonnes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <tuple>

namespace {

constexpr double k_infini = std::numeric_limits<double>::infinity();

// A distance that cannot be compared (overflow of huge values) ranks after every other one.
double comparable(double d) { return std::isnan(d) ? k_infini : d; }

// The active clusters of the chain, packed so that the nearest-neighbour scan reads one
// contiguous block: slot s holds cluster id[s] with its size, sum of squares and centroid.
struct amas_actifs {
    int p = 0;
    std::vector<int> id;
    std::vector<double> taille;
    std::vector<double> ss;
    std::vector<double> centre;
    std::vector<int> place;  // slot of each cluster id, -1 once fused

    const double* c(int s) const { return centre.data() + static_cast<size_t>(s) * static_cast<size_t>(p); }
    double* c(int s) { return centre.data() + static_cast<size_t>(s) * static_cast<size_t>(p); }

    // D² = |Y|·SS_X + |X|·SS_Y + |X||Y|·‖c_X − c_Y‖²: written the same way for (s, u) and
    // (u, s), so the two orders give the same bits and the chain cannot cycle on rounding.
    double d2(int s, int u) const
    {
        const double* a = c(s);
        const double* b = c(u);
        double e = 0;
        for (int k = 0; k < p; ++k) {
            const double d = a[k] - b[k];
            e += d * d;
        }
        return (taille[u] * ss[s] + taille[s] * ss[u]) + taille[s] * taille[u] * e;
    }

    void retire(int s)
    {
        const int der = static_cast<int>(id.size()) - 1;
        place[id[s]] = -1;
        if (s != der) {
            id[s] = id[der];
            taille[s] = taille[der];
            ss[s] = ss[der];
            std::copy(c(der), c(der) + p, c(s));
            place[id[s]] = s;
        }
        id.pop_back();
        taille.pop_back();
        ss.pop_back();
        centre.resize(centre.size() - static_cast<size_t>(p));
    }
};

struct fusion_brute {
    int u, v;      // cluster ids of the chain's own numbering
    double dist;   // D
};

} // namespace

std::vector<int> colonnes_parametres(const grille_texte& t, const QStringList& colonnes)
{
    std::vector<int> r;
    for (const QString& nom : colonnes) {
        const int c = cherche_colonne(t, nom);
        if (c >= 0 && std::find(r.begin(), r.end(), c) == r.end())
            r.push_back(c);
    }
    std::sort(r.begin(), r.end());
    return r;
}

bool lit_matrice_chd(const grille_texte& t, int n, const std::vector<int>& colonnes,
                     unite_classification unite, matrice_chd& m, erreur_classification& erreur)
{
    m.n = n;
    m.p = static_cast<int>(colonnes.size());
    m.x.assign(static_cast<size_t>(m.n) * static_cast<size_t>(m.p), 0.0);
    const int ca = cherche_colonne(t, QStringLiteral("Ca"));
    const int si = cherche_colonne(t, QStringLiteral("SiO2"));
    for (int k = 0; k < m.p; ++k) {
        const int c = colonnes[static_cast<size_t>(k)];
        const bool ion = unite == unite_classification::meq_l && ca >= 0 && si >= 0 && c >= ca && c <= si;
        const QString& entete = t.cellule(c, 0);
        for (int i = 0; i < n; ++i) {
            const QString& cellule = t.cellule(c, i + 1);
            QString texte = ion ? champ_cellule(cellule, 2) : premier_champ(cellule);
            long double v = 0;
            if (ion && texte.isEmpty() && !premier_champ(cellule).isEmpty()) {
                // A cell the calculation pass has not decorated yet: its meq/L from the ion table.
                texte = premier_champ(cellule);
                if (lit_nombre_entier_texte(texte, v)) {
                    m.at(i, k) = static_cast<double>(valeur_meq(t, entete.trimmed(), i + 1));
                    continue;
                }
            } else if (texte.isEmpty() || lit_nombre_entier_texte(texte, v)) {
                m.at(i, k) = static_cast<double>(v);
                continue;
            } else if (lit_nombre_et_remarque(texte, v)) {
                // "7.2 terrain": its number, as the pass and the PHREEQC input read it.
                m.at(i, k) = static_cast<double>(v);
                m.remarques.append(QStringLiteral("ligne ") + QString::number(i + 1) + QStringLiteral(", ")
                                   + entete.trimmed() + QStringLiteral(" « ") + texte.trimmed()
                                   + QStringLiteral(" » lu ") + nombre_en_texte_local(v));
                continue;
            }
            erreur.issue = issue_classification::valeur_non_numerique;
            erreur.ligne = i + 1;
            erreur.colonne = entete.trimmed();
            erreur.texte = texte;
            return false;
        }
    }
    return true;
}

void centre_reduit(matrice_chd& m)
{
    if (m.n == 0)
        return;
    for (int k = 0; k < m.p; ++k) {
        double somme = 0;
        for (int i = 0; i < m.n; ++i)
            somme += m.at(i, k);
        const double mu = somme / m.n;
        double e = 0;
        for (int i = 0; i < m.n; ++i)
            e += (m.at(i, k) - mu) * (m.at(i, k) - mu);
        double sigma = std::sqrt(e / m.n);
        if (sigma == 0)
            sigma = 1;
        for (int i = 0; i < m.n; ++i)
            m.at(i, k) = (m.at(i, k) - mu) / sigma;
    }
}

bool fusions_chd(const matrice_chd& m, std::vector<fusion_chd>& fusions, const progression& suivi)
{
    fusions.clear();
    const int n = m.n;
    if (n < 2)
        return true;

    // 1. The nearest-neighbour chain: every reciprocal pair of nearest neighbours fuses.
    amas_actifs a;
    a.p = m.p;
    a.id.resize(static_cast<size_t>(n));
    a.taille.assign(static_cast<size_t>(n), 1.0);
    a.ss.assign(static_cast<size_t>(n), 0.0);
    a.centre = m.x;
    a.place.assign(static_cast<size_t>(2 * n - 1), -1);
    for (int i = 0; i < n; ++i) {
        a.id[static_cast<size_t>(i)] = i;
        a.place[static_cast<size_t>(i)] = i;
    }
    std::vector<fusion_brute> brutes;
    brutes.reserve(static_cast<size_t>(n - 1));
    std::vector<int> chaine;
    chaine.reserve(static_cast<size_t>(n));
    int prochain = n;
    while (a.id.size() > 1) {
        if (chaine.empty()) {
            // Start from the active cluster of smallest id: a fixed rule, so runs repeat.
            chaine.push_back(*std::min_element(a.id.begin(), a.id.end()));
        }
        const int x = chaine.back();
        const int precedent = chaine.size() >= 2 ? chaine[chaine.size() - 2] : -1;
        const int sx = a.place[static_cast<size_t>(x)];
        // The previous cluster of the chain wins a tie, so that a reciprocal pair is always
        // recognised; otherwise the smaller id wins.
        int meilleur = -1;
        double dm = k_infini;
        if (precedent >= 0) {
            meilleur = precedent;
            dm = comparable(a.d2(sx, a.place[static_cast<size_t>(precedent)]));
        }
        const int actifs = static_cast<int>(a.id.size());
        for (int s = 0; s < actifs; ++s) {
            if (s == sx)
                continue;
            const double d = comparable(a.d2(sx, s));
            if (d < dm || meilleur < 0
                || (d == dm && meilleur != precedent && a.id[static_cast<size_t>(s)] < meilleur)) {
                dm = d;
                meilleur = a.id[static_cast<size_t>(s)];
            }
        }
        if (meilleur != precedent) {
            chaine.push_back(meilleur);
            continue;
        }
        chaine.pop_back();
        chaine.pop_back();
        // Cluster `prochain` takes the slot of x; the slot of its partner is freed.
        int s1 = sx, s2 = a.place[static_cast<size_t>(precedent)];
        const double n1 = a.taille[static_cast<size_t>(s1)], n2 = a.taille[static_cast<size_t>(s2)];
        double* c1 = a.c(s1);
        const double* c2 = a.c(s2);
        double e = 0;
        const double f = n2 / (n1 + n2);
        for (int k = 0; k < a.p; ++k) {
            const double d = c2[k] - c1[k];
            e += d * d;
            c1[k] += d * f;  // unchanged when the two centres are equal, so duplicates stay at 0
        }
        a.ss[static_cast<size_t>(s1)] = a.ss[static_cast<size_t>(s1)] + a.ss[static_cast<size_t>(s2)] + n1 * n2 / (n1 + n2) * e;
        a.taille[static_cast<size_t>(s1)] = n1 + n2;
        a.place[static_cast<size_t>(x)] = -1;
        a.id[static_cast<size_t>(s1)] = prochain;
        a.place[static_cast<size_t>(prochain)] = s1;
        a.retire(s2);
        brutes.push_back({x, precedent, std::sqrt(dm)});
        ++prochain;
        if (!suivi.continuer(static_cast<int>(brutes.size()), n - 1))
            return false;
    }

    // 2. The same fusions in the order of the pairwise search: among the fusions whose two
    // parts exist, the smallest D first, then the smaller pair of cluster numbers, and the
    // clusters numbered as that search numbers them.
    const int total = 2 * n - 1;
    std::vector<int> parent(static_cast<size_t>(total), -1);
    for (int i = 0; i < n - 1; ++i) {
        parent[static_cast<size_t>(brutes[static_cast<size_t>(i)].u)] = n + i;
        parent[static_cast<size_t>(brutes[static_cast<size_t>(i)].v)] = n + i;
    }
    std::vector<int> numero(static_cast<size_t>(total), -1);  // chain id -> creation number
    std::vector<char> prets(static_cast<size_t>(n - 1), 0);
    using candidat = std::tuple<double, int, int, int>;       // D, a, b, fusion of the chain
    std::priority_queue<candidat, std::vector<candidat>, std::greater<candidat>> file;
    const auto propose = [&](int noeud) {
        const int q = parent[static_cast<size_t>(noeud)];
        if (q < 0)
            return;
        const int i = q - n;
        if (++prets[static_cast<size_t>(i)] < 2)
            return;
        const fusion_brute& b = brutes[static_cast<size_t>(i)];
        const int nu = numero[static_cast<size_t>(b.u)], nv = numero[static_cast<size_t>(b.v)];
        file.emplace(comparable(b.dist), std::min(nu, nv), std::max(nu, nv), i);
    };
    for (int i = 0; i < n; ++i)
        numero[static_cast<size_t>(i)] = i;
    for (int i = 0; i < n; ++i)
        propose(i);
    fusions.reserve(static_cast<size_t>(n - 1));
    while (!file.empty()) {
        const auto [d, ca, cb, i] = file.top();
        file.pop();
        const int nouveau = n + static_cast<int>(fusions.size());
        fusions.push_back({ca, cb, brutes[static_cast<size_t>(i)].dist, nouveau});
        numero[static_cast<size_t>(n + i)] = nouveau;
        propose(n + i);
    }
    return true;
}

classes_chd coupe_chd(const std::vector<fusion_chd>& fusions, int n, double seuil)
{
    classes_chd r;
    double maxi = 0;
    for (const fusion_chd& f : fusions)
        maxi = std::max(maxi, f.dist);
    r.max_dist = maxi == 0 ? 1 : maxi;
    r.best_dist = fusions.empty() ? 0 : fusions.back().dist;
    // seuil / 100 first: at 100 % the threshold is then the last distance to the bit, so the
    // last fusion is never below itself (100 × d / 100 may round one step above d).
    r.t = r.best_dist * (seuil / 100);

    // A fusion not below the threshold leaves its parts apart, even inside a later fusion
    // that is below it.
    std::vector<int> parent(static_cast<size_t>(std::max(0, 2 * n - 1)));
    for (size_t c = 0; c < parent.size(); ++c)
        parent[c] = static_cast<int>(c);
    for (const fusion_chd& f : fusions)
        if (f.dist < r.t) {
            parent[static_cast<size_t>(f.nouveau)] = f.nouveau;
            parent[static_cast<size_t>(f.a)] = f.nouveau;
            parent[static_cast<size_t>(f.b)] = f.nouveau;
        }
    std::vector<int> racine(static_cast<size_t>(n));
    for (int m = 0; m < n; ++m) {
        int x = m;
        while (parent[static_cast<size_t>(x)] != x)
            x = parent[static_cast<size_t>(x)];
        racine[static_cast<size_t>(m)] = x;
    }
    // Roots numbered in the order of their decimal texts ("12" before "3").
    std::vector<int> distinctes = racine;
    std::sort(distinctes.begin(), distinctes.end());
    distinctes.erase(std::unique(distinctes.begin(), distinctes.end()), distinctes.end());
    std::sort(distinctes.begin(), distinctes.end(), [](int x, int y) {
        return std::to_string(x) < std::to_string(y);
    });
    std::vector<int> rang(static_cast<size_t>(std::max(0, 2 * n - 1)), -1);
    for (size_t j = 0; j < distinctes.size(); ++j)
        rang[static_cast<size_t>(distinctes[j])] = static_cast<int>(j);
    r.groupe.resize(static_cast<size_t>(n));
    r.effectifs.assign(distinctes.size(), 0);
    for (int m = 0; m < n; ++m) {
        const int g = rang[static_cast<size_t>(racine[static_cast<size_t>(m)])];
        r.groupe[static_cast<size_t>(m)] = g;
        ++r.effectifs[static_cast<size_t>(g)];
    }
    return r;
}

std::vector<int> premiers_echantillons(const std::vector<fusion_chd>& fusions, int n)
{
    std::vector<int> p(static_cast<size_t>(std::max(0, 2 * n - 1)));
    for (int m = 0; m < n; ++m)
        p[static_cast<size_t>(m)] = m;
    for (const fusion_chd& f : fusions)
        p[static_cast<size_t>(f.nouveau)] = p[static_cast<size_t>(f.a)];
    return p;
}

bool classification_chd(const grille_texte& t, int n, const options_classification& o,
                        resultat_classification& r, erreur_classification& erreur, const progression& suivi)
{
    erreur = {};
    const std::vector<int> colonnes = colonnes_parametres(t, o.colonnes);
    erreur.p = static_cast<int>(colonnes.size());
    if (colonnes.size() < 2) {
        erreur.issue = issue_classification::pas_assez_de_parametres;
        return false;
    }
    if (n < 1) {
        erreur.issue = issue_classification::aucune_analyse;
        return false;
    }
    matrice_chd m;
    if (!lit_matrice_chd(t, n, colonnes, o.unite, m, erreur))
        return false;
    if (o.normalisation)
        centre_reduit(m);
    resultat_classification nouveau;
    nouveau.n = n;
    for (int c : colonnes)
        nouveau.colonnes.append(t.cellule(c, 0).trimmed());
    if (!fusions_chd(m, nouveau.fusions, suivi)) {
        erreur.issue = issue_classification::arrete;
        return false;
    }
    nouveau.classes = coupe_chd(nouveau.fusions, n, o.seuil);
    nouveau.premier = premiers_echantillons(nouveau.fusions, n);
    nouveau.remarques = std::move(m.remarques);
    r = std::move(nouveau);
    return true;
}

QString ligne_etape(int s, const fusion_chd& f)
{
    return QStringLiteral("    Étape ") + QString::number(s) + QStringLiteral(" : fusion [")
           + QString::number(f.a) + QStringLiteral("] et [") + QString::number(f.b)
           + QStringLiteral("] à distance ") + format_nombre(QStringLiteral("0.000"), f.dist);
}
