// Figures of the hierarchical classification: a whole run (read the table, normalise, build
// the tree, cut it) on 10 500 and 2 000 analyses over 10 columns, and the memory it takes
// above the table (the peak of the bytes it holds at once, counted at every allocation).
#include "chem/classification.h"
#include "base/nombre.h"
#include "table/colonnes.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

namespace {
std::atomic<bool> g_compte{false};
std::atomic<long long> g_octets{0};
std::atomic<long long> g_pic{0};

void note(long long d)
{
    const long long v = g_octets.fetch_add(d) + d;
    long long p = g_pic.load();
    while (v > p && !g_pic.compare_exchange_weak(p, v)) {
    }
}
} // namespace

// Every allocation of the benchmark program goes through here; only those made while a
// measure runs are counted.
void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    if (g_compte.load(std::memory_order_relaxed))
        note(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept
{
    if (p && g_compte.load(std::memory_order_relaxed))
        note(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

const char* const k_colonnes[] = {"Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4", "NO3", "SiO2", "pH"};

// Analyses of a few water types with their spread, ion cells decorated as the calculation
// pass leaves them (mg/L | meq/L | gamma | activity).
void remplit(grille_texte& t, int lignes)
{
    init_tableau_standard(t, {});
    t.debut_lot();
    t.fixe_RowCount(lignes + 1);
    std::mt19937 alea(2024);
    std::normal_distribution<double> bruit(0, 0.25);
    std::vector<std::vector<double>> types(8, std::vector<double>(10));
    std::uniform_real_distribution<double> u(0.2, 8);
    for (auto& ty : types)
        for (double& v : ty)
            v = u(alea);
    std::vector<int> cols;
    for (const char* c : k_colonnes)
        cols.push_back(cherche_colonne(t, QString::fromLatin1(c)));
    const int cNom = cherche_colonne(t, QStringLiteral("Nom"));
    for (int r = 1; r <= lignes; ++r) {
        t.fixe_cellule(cNom, r, QStringLiteral("E") + QString::number(r));
        const auto& ty = types[alea() % types.size()];
        for (int k = 0; k < 10; ++k) {
            const double meq = std::max(0.0, ty[static_cast<size_t>(k)] * (1 + bruit(alea)));
            if (k == 9)
                t.fixe_cellule(cols[static_cast<size_t>(k)], r, format_fixe(4, 2, 6.5 + meq / 8));
            else
                t.fixe_cellule(cols[static_cast<size_t>(k)], r,
                               format_fixe(4, 1, meq * 30) + QStringLiteral(" | ") + format_fixe(4, 4, meq)
                                   + QStringLiteral(" | 0.8 | ") + format_fixe(4, 4, meq * 0.8));
        }
    }
    t.nb_analyses = lignes;
    t.fin_lot();
}

void classe(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    grille_texte t;
    remplit(t, n);
    options_classification o;
    for (const char* c : k_colonnes)
        o.colonnes.append(QString::fromLatin1(c));
    long long pic = 0;
    int k = 0;
    for (auto _ : state) {
        resultat_classification r;
        erreur_classification e;
        g_octets = 0;
        g_pic = 0;
        g_compte = true;
        const bool ok = classification_chd(t, n, o, r, e);
        g_compte = false;
        pic = std::max(pic, g_pic.load());
        if (!ok)
            state.SkipWithError("classification refused");
        k = r.classes.k();
        benchmark::DoNotOptimize(r);
    }
    state.counters["analyses"] = n;
    state.counters["classes"] = k;
    state.counters["Mo_au_dela_du_tableau"] = static_cast<double>(pic) / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK(classe)->Arg(2000)->Arg(10500)->Unit(benchmark::kMillisecond)->Iterations(3);
