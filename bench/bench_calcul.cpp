// Figures of the calculation pass over a full table of 10 500 realistic analyses.
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/nombre.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {
constexpr int k_lignes = 10500;

// Fresh analyses: every major ion, pH, temperature and conductivity; tritium, carbon 13 and
// redox on one row out of five, as in a regional survey.
void remplit_analyses(grille_texte& t)
{
    init_tableau_standard(t, {});
    t.debut_lot();
    t.fixe_RowCount(k_lignes + 1);
    std::mt19937 alea(4242);
    std::uniform_real_distribution<double> u(0, 1);
    auto col = [&t](const char* nom) { return cherche_colonne(t, QString::fromUtf8(nom)); };
    const int cT = col("T°C"), cpH = col("pH"), cc = col("c25°C"), cCa = col("Ca"), cMg = col("Mg"),
              cNa = col("Na"), cK = col("K"), cHCO3 = col("HCO3"), cCl = col("Cl"), cSO4 = col("SO4"),
              cNO3 = col("NO3"), cSiO2 = col("SiO2"), c3H = col("3H"), c13C = col("13C"), ceH = col("eH"),
              cn = col("n"), cNom = col("Nom");
    auto v = [&](double a, double b, int d) { return format_fixe(4, d, a + (b - a) * u(alea)); };
    for (int r = 1; r <= k_lignes; ++r) {
        t.fixe_cellule(cn, r, format_fixe(4, 0, r));
        t.fixe_cellule(cNom, r, QStringLiteral("F") + QString::number(r));
        t.fixe_cellule(cT, r, v(6, 22, 1));
        t.fixe_cellule(cpH, r, v(6.2, 8.4, 2));
        t.fixe_cellule(cCa, r, v(5, 180, 1));
        t.fixe_cellule(cMg, r, v(1, 60, 1));
        t.fixe_cellule(cNa, r, v(2, 120, 1));
        t.fixe_cellule(cK, r, v(0.3, 12, 2));
        t.fixe_cellule(cHCO3, r, v(20, 500, 1));
        t.fixe_cellule(cCl, r, v(3, 200, 1));
        t.fixe_cellule(cSO4, r, v(2, 250, 1));
        t.fixe_cellule(cNO3, r, v(0, 70, 1));
        t.fixe_cellule(cSiO2, r, v(3, 40, 1));
        t.fixe_cellule(cc, r, v(80, 1500, 0));
        if (r % 5 == 0) {
            t.fixe_cellule(c3H, r, v(0.5, 9, 1));
            t.fixe_cellule(c13C, r, v(-16, -8, 2));
            t.fixe_cellule(ceH, r, v(-100, 400, 0));
        }
    }
    t.nb_analyses = k_lignes;
    t.fin_lot();
}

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

static void passe_calcul_10500_analyses(benchmark::State& state)
{
    donnees_bench d;
    grille_texte t;
    options_calcul o;
    o.constantes = &d.k;
    for (auto _ : state) {
        state.PauseTiming();
        remplit_analyses(t);
        state.ResumeTiming();
        const bilan_calcul b = calcul_general(t, o);
        benchmark::DoNotOptimize(b.lignes);
    }
}
BENCHMARK(passe_calcul_10500_analyses)->Unit(benchmark::kMillisecond);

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
