// Figures of the Korjinski redraw and of the Riverside drawing of a large table.
#include "chem/ions.h"
#include "diagrams/korjinski/korjinski.h"
#include "diagrams/riverside/riverside.h"
#include "groups/groupes.h"
#include "table/grille_texte.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <random>
#include "session/document_principal.h"

namespace {
void BM_korjinski_resolution_100(benchmark::State& etat)
{
    init_table_groupes(grille_options_groupes());
    // Two columns and one row: the header row alone, with no analysis, so the time is that of the
    // diagram itself and not of sample points.
    grille_texte vide(2, 1);
    diagramme_korjinski d;
    // The diagram keeps a pointer to the table, which must therefore outlive it. That is why the
    // table is declared first.
    d.table = &vide;
    d.options.resolution = 100;
    QImage image(900, 900, QImage::Format_RGB32);
    for (auto _ : etat) {
        QPainter p(&image);
        d.traite_canvas(p, k_mode_ecran, 900, 900);
    }
    // Read after the loop, so this is the node count left by the last redraw.
    etat.counters["noeuds"] = d.noeuds;
}
BENCHMARK(BM_korjinski_resolution_100)->Unit(benchmark::kMillisecond);

// Shared body of the two Riverside benchmarks, which differ only in the label mode passed in
// sigle. Building the table stays outside the timed loop.
void riverside_10500_points(benchmark::State& etat, int sigle)
{
    initialise_table_ions();
    init_table_groupes(grille_options_groupes());
    constexpr int n = 10500;
    // One row more than the analyses, because row 0 holds the headers and data rows start at 1.
    grille_texte t(7, n + 1);
    const char* e[] = {"n", "Groupe", "c25°C", "Ca", "Mg", "Na", "K"};
    for (int c = 0; c < 7; ++c)
        t.fixe_cellule(c, 0, QString::fromUtf8(e[c]));
    // The fixed seed gives both label modes the same points, so the difference between their times
    // comes from the labels.
    std::mt19937 alea(5);
    std::uniform_real_distribution<double> u(1, 100);
    for (int r = 1; r <= n; ++r) {
        t.fixe_cellule(0, r, QString::number(r));
        // Groups run from 1 to 5 in turn: row 7 gets 1 + 7 % 5 = 3. The next column draws u
        // between 1 and 100 and multiplies it by 40, giving whole values from 40 up to about 4000.
        t.fixe_cellule(1, r, QString::number(1 + r % 5));
        t.fixe_cellule(2, r, QString::number(static_cast<int>(u(alea) * 40)));
        for (int c = 3; c < 7; ++c)
            t.fixe_cellule(c, r, QString::number(u(alea), 'f', 1));
    }
    t.nb_analyses = n;
    diagramme_riverside d;
    d.table = &t;
    choisit_disposition(d.options, disposition_riverside);
    // Set after the layout is chosen, so that nothing the call above writes into the options can
    // replace the label mode asked for.
    d.options.sigle = sigle;
    QImage image(900, 900, QImage::Format_RGB32);
    for (auto _ : etat) {
        QPainter p(&image);
        d.dessine_ecran(p, 900, 900);
    }
    etat.counters["points"] = static_cast<double>(d.points.size());
}
void BM_riverside_10500_points_numeros(benchmark::State& etat) { riverside_10500_points(etat, sigle_irrigation_numero); }
void BM_riverside_10500_points_sans_etiquette(benchmark::State& etat) { riverside_10500_points(etat, sigle_irrigation_rien); }
BENCHMARK(BM_riverside_10500_points_numeros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_riverside_10500_points_sans_etiquette)->Unit(benchmark::kMillisecond);
}  // namespace
