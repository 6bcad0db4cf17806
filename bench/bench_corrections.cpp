// The options of the pass and the extraction by group over a full table of 10 500 analyses.
#include "analyses_bench.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/corrections.h"
#include "chem/ions.h"
#include "groups/extraction_groupes.h"
#include "groups/groupes.h"

#include <benchmark/benchmark.h>

namespace {
struct constantes_bench {
    table_constantes k;
    constantes_bench()
    {
        initialise_table_ions();
        lignes_integrees(k);
        lignes_de_secours(k);
        calcul_tous_les_KT(k, 25);
    }
};

// Every option at once: factors under each ion, HCO3 from CO2, Al from H+, the precipitation
// model reassigning the groups, the concentration factor, TDS without SiO2.
options_calcul toutes_les_options(const grille_texte& t)
{
    options_calcul o;
    o.facteurs_correctifs = true;
    const int debut = cherche_colonne(t, QStringLiteral("Ca")), fin = cherche_colonne(t, QStringLiteral("SiO2"));
    for (int c = debut; c <= fin; ++c)
        o.facteurs.emplace_back(t.cellule(c, 0), 1.01L);
    o.option_hco3 = 1;
    o.calcul_al = true;
    o.option_al = 0;
    o.precipitation = true;
    o.bca.reaffecter = true;
    o.bca.groupes_2_et_3 = true;
    o.facteur_concentration = true;
    o.tds_sans_sio2 = true;
    return o;
}

// 0: no option, 1: every option, 2: the concentration factor alone, 3: the precipitation
// model alone, 4: the factors and the HCO3 and Al rules.
void passe(benchmark::State& state, int options)
{
    constantes_bench d;
    grille_texte t;
    remplit_analyses(t);
    options_calcul o = options == 1 ? toutes_les_options(t) : options_calcul();
    if (options == 2)
        o.facteur_concentration = true;
    if (options == 3) {
        o.precipitation = true;
        o.bca.reaffecter = true;
    }
    if (options == 4) {
        o = toutes_les_options(t);
        o.precipitation = o.facteur_concentration = false;
    }
    o.constantes = &d.k;
    for (auto _ : state) {
        state.PauseTiming();
        remplit_analyses(t);
        state.ResumeTiming();
        const bilan_calcul b = calcul_general(t, o);
        benchmark::DoNotOptimize(b.lignes);
    }
}
} // namespace

static void passe_10500_analyses_sans_option(benchmark::State& state) { passe(state, 0); }
BENCHMARK(passe_10500_analyses_sans_option)->Unit(benchmark::kMillisecond);
static void passe_10500_analyses_toutes_options(benchmark::State& state) { passe(state, 1); }
BENCHMARK(passe_10500_analyses_toutes_options)->Unit(benchmark::kMillisecond);
// Each option's share of the difference.
static void passe_10500_analyses_une_option(benchmark::State& state) { passe(state, static_cast<int>(state.range(0))); }
BENCHMARK(passe_10500_analyses_une_option)->ArgName("option")->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// 40 marked columns, 30 groups, 10 500 calculated analyses: "Calcul ->" by group.
static void extraction_40_colonnes_30_groupes_10500_analyses(benchmark::State& state)
{
    constantes_bench d;
    grille_texte t;
    remplit_analyses(t);
    options_calcul oc;
    oc.constantes = &d.k;
    calcul_general(t, oc);
    const int groupe = cherche_colonne(t, QStringLiteral("Groupe"));
    for (int r = 1; r <= t.nb_analyses; ++r)
        t.fixe_cellule(groupe, r, QString::number(r % 30 + 1));
    grille_texte legendes(2, 31);
    options_extraction o;
    for (int c = cherche_colonne(t, QStringLiteral("TDS")); static_cast<int>(o.colonnes.size()) < 40; ++c)
        o.colonnes.push_back(c);
    for (auto _ : state) {
        const QStringList l = extraction_calcul(t, legendes, o);
        benchmark::DoNotOptimize(l.size());
    }
}
BENCHMARK(extraction_40_colonnes_30_groupes_10500_analyses)->Unit(benchmark::kMillisecond);

// The concentration factor alone, on a calculated table (the end-of-pass step).
static void facteur_concentration_10500_analyses(benchmark::State& state)
{
    constantes_bench d;
    grille_texte t;
    remplit_analyses(t);
    options_calcul o;
    o.constantes = &d.k;
    calcul_general(t, o);
    for (auto _ : state) {
        const bool fini = facteur_concentration(t);
        benchmark::DoNotOptimize(fini);
    }
}
BENCHMARK(facteur_concentration_10500_analyses)->Unit(benchmark::kMillisecond);
