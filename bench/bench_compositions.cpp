// Figures of the Schoeller-Berkaloff, Stiff and Stabler drawings at the screen size 972 px.
#include "diagrams/eaux_essai.h"
#include "diagrams/schoeller/schoeller.h"
#include "diagrams/stabler/stabler.h"
#include "diagrams/stiff/stiff.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
grille_texte& quarante_eaux()
{
    static grille_texte t;
    // A count of zero stands for a table not yet filled, so the three drawings share one filling.
    if (t.nb_analyses == 0) {
        QList<eau_essai> eaux;
        for (int i = 1; i <= 40; ++i) {
            // The factor runs from 1.1 to 5 and multiplies each ion alike: Ca goes from 2.2 to 10
            // while the proportions between ions stay the same.
            const double f = 1 + 0.1 * i;
            // The second field is empty from water 26 on. The fourth cycles from 1 to 5: water 4
            // gives 5, water 5 gives 1.
            eaux.append({QStringLiteral("Source %1").arg(i), i <= 25 ? QString::number(i) : QString(),
                         QString::number(i), QString::number(i % 5 + 1),
                         {},
                         {{"Ca", 2 * f}, {"Mg", 0.8 * f}, {"Na", 1.1 * f}, {"K", 0.1 * f}, {"Cl", 1.2 * f},
                          {"HCO3", 2.5 * f}, {"SO4", 0.6 * f}, {"NO3", 0.2 * f}, {"CO3", 0.01 * f}}});
        }
        remplit_eaux(t, eaux);
    }
    return t;
}

void dessine(benchmark::State& etat, diagramme& d, int W, int H)
{
    QImage im(W, H, QImage::Format_RGB32);
    for (auto _ : etat) {
        QPainter p(&im);
        // The height comes before the width here, the reverse of the QImage constructor.
        d.traite_canvas(p, k_mode_ecran, H, W);
        // Painting has to be finished before the pixels are read below.
        p.end();
        benchmark::DoNotOptimize(im.constBits());
    }
}

void BM_schoeller_25_eaux_972(benchmark::State& etat)
{
    diagramme_schoeller d;
    d.table = &quarante_eaux();
    // Registered with 0 and 1, so the drawing is timed without and then with this option.
    d.options.tirets = etat.range(0) != 0;
    dessine(etat, d, 972, 972);
}
BENCHMARK(BM_schoeller_25_eaux_972)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_stiff_40_eaux_972(benchmark::State& etat)
{
    diagramme_stiff d;
    d.table = &quarante_eaux();
    d.options.compact = etat.range(0) != 0;
    // A portrait image, 687 pixels wide and 972 high.
    dessine(etat, d, 687, 972);
}
BENCHMARK(BM_stiff_40_eaux_972)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_stabler_40_eaux_972(benchmark::State& etat)
{
    diagramme_stabler d;
    d.table = &quarante_eaux();
    dessine(etat, d, 687, 972);
}
BENCHMARK(BM_stabler_40_eaux_972)->Unit(benchmark::kMillisecond);
}  // namespace
