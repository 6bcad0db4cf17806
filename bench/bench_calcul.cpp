// Figures of the calculation pass over a full table of 10 500 realistic analyses.
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "base/nombre.h"
#include "ui/fenetre_principale.h"
#include "analyses_bench.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <random>
#include <vector>

namespace {
struct donnees_bench {
    table_constantes k;
    donnees_bench()
    {
        initialise_table_ions();
        lignes_integrees(k);
        lignes_de_secours(k);
        calcul_tous_les_KT(k, 25);
    }
};
} // namespace

namespace {
// Fresh analyses calculated on at most `fils` threads (0: one per core).
void passe_fraiche(benchmark::State& state, int fils)
{
    donnees_bench d;
    grille_texte t;
    options_calcul o;
    o.constantes = &d.k;
    o.fils_max = fils;
    for (auto _ : state) {
        state.PauseTiming();
        remplit_analyses(t);
        state.ResumeTiming();
        const bilan_calcul b = calcul_general(t, o);
        benchmark::DoNotOptimize(b.lignes);
    }
}
} // namespace

static void passe_calcul_10500_analyses(benchmark::State& state) { passe_fraiche(state, 0); }
BENCHMARK(passe_calcul_10500_analyses)->Unit(benchmark::kMillisecond);

// The same pass held to a few threads: what a small machine gets.
static void passe_calcul_10500_analyses_fils(benchmark::State& state)
{
    passe_fraiche(state, static_cast<int>(state.range(0)));
}
BENCHMARK(passe_calcul_10500_analyses_fils)->ArgName("fils")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The second pass reads cells that the first one decorated.
static void passe_calcul_10500_analyses_decorees(benchmark::State& state)
{
    donnees_bench d;
    grille_texte t;
    options_calcul o;
    o.constantes = &d.k;
    remplit_analyses(t);
    calcul_general(t, o);
    for (auto _ : state) {
        const bilan_calcul b = calcul_general(t, o);
        benchmark::DoNotOptimize(b.lignes);
    }
}
BENCHMARK(passe_calcul_10500_analyses_decorees)->Unit(benchmark::kMillisecond);

// The same pass started from the main window, with its progress display and the events let
// through after every row.
static void passe_calcul_10500_analyses_fenetre(benchmark::State& state)
{
    initialise_table_ions();
    construit_table_constantes(constantes(), 25, QStringLiteral("/nonexistent/a"), QStringLiteral("/nonexistent/b"));
    TForm1 f;
    f.show();
    for (auto _ : state) {
        state.PauseTiming();
        remplit_analyses(f.table);
        state.ResumeTiming();
        const bilan_calcul b = f.recalcule_tableau();
        benchmark::DoNotOptimize(b.lignes);
    }
}
BENCHMARK(passe_calcul_10500_analyses_fenetre)->Unit(benchmark::kMillisecond);

// One measured cell edited in a full, calculated table: its row alone is worked out again,
// with the view's refresh; what the user waits for after Enter.
static void ligne_modifiee_dans_10500_analyses_fenetre(benchmark::State& state)
{
    initialise_table_ions();
    construit_table_constantes(constantes(), 25, QStringLiteral("/nonexistent/a"), QStringLiteral("/nonexistent/b"));
    TForm1 f;
    f.show();
    remplit_analyses(f.table);
    f.recalcule_tableau();
    const int ph = cherche_colonne(f.table, QStringLiteral("pH"));
    int ligne = 1;
    for (auto _ : state) {
        f.table.fixe_cellule(ph, ligne, QStringLiteral("7.5"));
        f.recalcule_ligne(ligne);
        ligne = (ligne + 96) % k_lignes + 1;
    }
}
BENCHMARK(ligne_modifiee_dans_10500_analyses_fenetre)->Unit(benchmark::kMillisecond);

// What the text of the results alone costs on one thread: about 180 numbers per analysis.
static void textes_des_resultats_10500_analyses(benchmark::State& state)
{
    long double x = 0.123456789L;
    for (auto _ : state) {
        qsizetype n = 0;
        for (int i = 0; i < 180 * k_lignes; ++i)
            n += format_fixe(5, 5, x + i * 1e-7L).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(textes_des_resultats_10500_analyses)->Unit(benchmark::kMillisecond);
