// Figures of the analysis table: filling 10 500 rows of text.
#include "table/colonnes.h"

#include <benchmark/benchmark.h>

static void remplissage_10500_lignes(benchmark::State& state)
{
    grille_texte t;
    for (auto _ : state) {
        init_tableau_standard(t, {});
        t.debut_lot();
        t.fixe_RowCount(10501);
        for (int r = 1; r <= 10500; ++r)
            for (int c = 0; c < t.ColCount(); ++c)
                t.fixe_cellule(c, r, QString::number(r * 0.5 + c));
        t.nb_analyses = 10500;
        t.fin_lot();
    }
}
BENCHMARK(remplissage_10500_lignes)->Unit(benchmark::kMillisecond);
