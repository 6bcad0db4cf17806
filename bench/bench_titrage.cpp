// Figures of the titration curve and of the correlation matrix.
#include "chem/correlation.h"
#include "chem/titrage.h"
#include "table/grille_texte.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {
// Times the calculation of the curve alone, with no drawing. The model is set once and does not
// change, so the passes do the same work.
void BM_courbe_titrage_10000_points(benchmark::State& etat)
{
    modele_titrage m;
    m.resolution = 10000;
    m.reactif_basique = true;
    m.ph_initial_coche = false;
    m.pka_coche = {true, true, true};
    // Three values in step with the three flags above, all of them on.
    m.pka = {2.15, 7.2, 12.35};
    m.Cb = 4;  // three equivalences inside the 50 mL window
    size_t points = 0;
    for (auto _ : etat) {
        const courbe_titrage c = calcule_courbe_titrage(m);
        points = c.points.size();
        // Keeps the compiler from dropping a curve whose points are otherwise unused.
        benchmark::DoNotOptimize(c.points.data());
    }
    etat.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_courbe_titrage_10000_points)->Unit(benchmark::kMillisecond);

void BM_correlation_100_colonnes_10500_analyses(benchmark::State& etat)
{
    constexpr int k_lignes = 10500, k_colonnes = 100;
    // 102 columns: Stat, Balance, then 100 of values, which are TDS in column 2 and X3 to X101.
    // Row 0 is for the headers.
    grille_texte t(k_colonnes + 2, k_lignes + 1);
    t.fixe_cellule(0, 0, QStringLiteral("Stat"));
    t.fixe_cellule(1, 0, QStringLiteral("Balance"));
    t.fixe_cellule(2, 0, QStringLiteral("TDS"));
    for (int c = 3; c < k_colonnes + 2; ++c)
        t.fixe_cellule(c, 0, QStringLiteral("X%1").arg(c));
    std::mt19937 alea(11);
    std::normal_distribution<double> d(10, 3);
    for (int r = 1; r <= k_lignes; ++r) {
        // Stat is filled in all the rows, while Balance stays empty below its header.
        t.fixe_cellule(0, r, QStringLiteral("x"));
        for (int c = 2; c < k_colonnes + 2; ++c)
            if ((r + c) % 17 != 0)  // a few missing cells, so pairs have their own counts
                t.fixe_cellule(c, r, QString::number(d(alea), 'f', 3));
    }
    t.nb_analyses = k_lignes;
    for (auto _ : etat) {
        // Recomputed in full on each pass from an unchanged table.
        const matrice_correlation m = calcule_correlation(t, {});
        benchmark::DoNotOptimize(m.cellules.data());
    }
}
BENCHMARK(BM_correlation_100_colonnes_10500_analyses)->Unit(benchmark::kMillisecond);
} // namespace
