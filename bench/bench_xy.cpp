// Figures of the XY diagram: a full redraw of 10 500 points on linear axes and on log axes
// with every label, the regression over them, and their frequency classes counted as the
// window counts them (pending events run after each analysis).
#include "chem/ions.h"
#include "diagrams/xy/xy.h"
#include "groups/groupes.h"
#include "table/grille_texte.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <random>
#include "session/document_principal.h"

namespace {
constexpr int k_analyses = 10500;

// Gives the XY benchmarks one shared table, built on the first call. They all hold the same
// object, so a change made by one would be seen by the next.
grille_texte& table_xy()
{
    static grille_texte t;
    // The count is set only after the last row is filled, so a match means the table is complete.
    // On the first call it differs and the table is built.
    if (t.nb_analyses == k_analyses)
        return t;
    initialise_table_ions();
    init_table_groupes(grille_options_groupes());
    const QStringList e = {"n", "Nom", "Libellé", "Groupe", "XY", "T°C", "Ca", "HCO3", "SiO2"};
    t.fixe_dimensions(static_cast<int>(e.size()), k_analyses + 1);
    t.fixe_ligne(0, e);
    // A fixed seed, so the values are the same from one run to the next with the same standard
    // library.
    std::mt19937 alea(5);
    // Values are positive, as log axes need, and widely spread: the median is e^3, about 20, with
    // a long tail upwards.
    std::lognormal_distribution<double> d(3, 1);
    for (int r = 1; r <= k_analyses; ++r) {
        // Kept in a variable because HCO3 is derived from it: with ca = 20 and a second draw of
        // 10, HCO3 is 20 * 2.5 + 10 = "60.000". The two columns are thus correlated, which gives
        // the regression a trend to find.
        const double ca = d(alea);
        t.fixe_ligne(r, {QString::number(r), QStringLiteral("E%1").arg(r), QString(), QString::number(1 + r % 5),
                         QStringLiteral("oui"), QStringLiteral("12"), QString::number(ca, 'f', 3),
                         QString::number(ca * 2.5 + d(alea), 'f', 3), QString()});
    }
    t.nb_analyses = k_analyses;
    return t;
}

// The one flag changes two things together, log axes and name labels, so the two redraw times
// differ by both effects.
void redessine(benchmark::State& etat, bool log)
{
    diagramme_xy xy;
    xy.table = &table_xy();
    xy.options.mode_unites = unites_mg;
    xy.options.sigle = log ? sigle_xy_nom : sigle_xy_rien;
    // Called before the axes are adjusted, so the fixed log bounds below have the last word.
    xy.zoom_tout();
    for (echelle_xy& e : xy.options.echelles) {
        e.axe.log = log;
        if (log) {
            // A log axis cannot start at zero, so both bounds are set explicitly: 0.1 to 10000
            // covers five decades.
            e.axe.mini = 0.1;
            e.axe.maxi = 10000;
        }
    }
    QImage ecran(972, 972, QImage::Format_RGB32);
    for (auto _ : etat) {
        // Clearing is part of the timed redraw. Without it, each frame would be drawn over the
        // previous one.
        ecran.fill(Qt::white);
        QPainter p(&ecran);
        xy.dessine_ecran(p, 972, 972);
    }
    etat.counters["points"] = xy.nb_dessines;
}

void BM_xy_10500_points_lineaire(benchmark::State& etat) { redessine(etat, false); }
BENCHMARK(BM_xy_10500_points_lineaire)->Unit(benchmark::kMillisecond);

void BM_xy_10500_points_log_etiquettes(benchmark::State& etat) { redessine(etat, true); }
BENCHMARK(BM_xy_10500_points_log_etiquettes)->Unit(benchmark::kMillisecond);

void BM_xy_regression_10500_points(benchmark::State& etat)
{
    diagramme_xy xy;
    xy.table = &table_xy();
    xy.options.mode_unites = unites_mg;
    for (auto _ : etat) {
        const regression_xy r = xy.calcule_regression(true, false, QString());
        // Uses one field of the result so that the compiler cannot drop the calculation.
        benchmark::DoNotOptimize(r.a);
    }
}
BENCHMARK(BM_xy_regression_10500_points)->Unit(benchmark::kMillisecond);

void BM_xy_frequences_10500_points_evenements(benchmark::State& etat)
{
    diagramme_xy xy;
    xy.table = &table_xy();
    xy.options.mode_unites = unites_mg;
    // Only the upper bound of the first scale is set here. The lower one keeps its default.
    xy.options.echelles[0].axe.maxi = 100;
    xy.options.nb_classes = 20;
    progression p;
    // Ignores the progress figures, runs the pending events and returns true every time, so the
    // counting is never asked to stop. The cost of the event loop is thus part of the time
    // measured.
    p.avance = [](int, int) {
        QCoreApplication::processEvents();
        return true;
    };
    QString erreur;
    for (auto _ : etat) {
        const bool ok = xy.calcule_classes(true, false, QString(), erreur, p);
        benchmark::DoNotOptimize(ok);
    }
    // Read after the loop, so it is the total of the last count and not a sum over the iterations.
    etat.counters["valeurs"] = xy.classes.total;
}
BENCHMARK(BM_xy_frequences_10500_points_evenements)->Unit(benchmark::kMillisecond);
}  // namespace
