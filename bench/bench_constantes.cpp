// Figures of the constants table: building it from the real database at program start,
// recomputing it at a new temperature, and the lookups the calculation pass makes per row.
#include "chem/constantes.h"
#include "base/nombre.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const QString k_base = QStringLiteral(VADROLINES_DONNEES_SOURCE "/wateq4f.dat");

void construction_depuis_wateq4f(benchmark::State& etat)
{
    QTemporaryDir d;
    const QString absent = d.filePath(QStringLiteral("absent.dat"));
    for (auto _ : etat) {
        table_constantes t;
        construit_table_constantes(t, 25, absent, k_base);
        benchmark::DoNotOptimize(t.grille.RowCount());
    }
}
BENCHMARK(construction_depuis_wateq4f)->Unit(benchmark::kMillisecond);

void toutes_les_constantes_a_une_temperature(benchmark::State& etat)
{
    QTemporaryDir d;
    table_constantes t;
    construit_table_constantes(t, 25, d.filePath(QStringLiteral("absent.dat")), k_base);
    long double T = 5;
    for (auto _ : etat) {
        calcul_tous_les_KT(t, T);
        T = T > 40 ? 5 : T + 1;
    }
    etat.counters["lignes"] = t.grille.RowCount() - 1;
}
BENCHMARK(toutes_les_constantes_a_une_temperature)->Unit(benchmark::kMillisecond);

// Ten constants by name, as one row of the pass asks for them.
void dix_constantes_par_nom(benchmark::State& etat)
{
    QTemporaryDir d;
    table_constantes t;
    construit_table_constantes(t, 25, d.filePath(QStringLiteral("absent.dat")), k_base);
    const QString noms[] = {"K0", "K1", "K2", "Kc", "Kr", "Kd", "Kg", "Ka", "Ki13", "Ki14"};
    long double T = 283.15L;
    for (auto _ : etat) {
        long double s = 0;
        for (const QString& n : noms)
            s += cste(t, n, T);
        benchmark::DoNotOptimize(s);
        T += 0.001L;
    }
}
BENCHMARK(dix_constantes_par_nom)->Unit(benchmark::kMicrosecond);
} // namespace
