// Figures of the ternary zone diagrams: "affectation" of 10 500 analyses on a diagram of eight
// lines, and a screen redraw of the coloured zones with those analyses.
#include "exemple_10500.h"
#include "chem/ions.h"
#include "diagrams/piper/piper.h"
#include "diagrams/ternaire/ternaire.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "session/document_principal.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
// Eight lines across the triangle (the 25, 50 and 75 % lines of two quantities, two more),
// and every region they cut out named with its group.
fichier_ternaire huit_droites()
{
    fichier_ternaire f;
    f.grandeurs = {{{QStringLiteral("Ca"), QStringLiteral("Ca"), 2, 1, 1},
                    {QStringLiteral("Na"), QStringLiteral("Na"), 2, 1, 1},
                    {QStringLiteral("Mg"), QStringLiteral("Mg"), 2, 1, 1}}};
    f.lignes = {{163, 705, 838, 705, {}}, {275, 510, 725, 510, {}}, {388, 315, 613, 315, {}},
                {275, 900, 613, 315, {}}, {500, 900, 725, 510, {}}, {725, 900, 838, 705, {}},
                {50, 900, 725, 510, {}},  {950, 900, 275, 510, {}}};
    f.nb_lignes = static_cast<int>(f.lignes.size());
    const QStringList codes = codes_du_triangle(f.lignes);
    f.surfaces = surfaces_detectees(codes);
    for (int i = 0; i < f.surfaces.size(); ++i)
        f.surfaces[i].groupe = QString::number(1 + i % 30);
    f.nb_surfaces = f.nb_zones = static_cast<int>(f.surfaces.size());
    return f;
}
}  // namespace

static void ternaire_affectation_10500_8_droites(benchmark::State& state)
{
    exemple_10500();
    const fichier_ternaire f = huit_droites();
    for (auto _ : state)
        affecte_groupes_ternaires(tableau_principal(), f);
    state.counters["surfaces"] = f.nb_surfaces;
}
BENCHMARK(ternaire_affectation_10500_8_droites)->Unit(benchmark::kMillisecond);

static void ternaire_redessin_colore_10500(benchmark::State& state)
{
    exemple_10500();
    diagramme_piper d;
    d.options.figure = piper_ternaire;
    d.options.sigle = sigle_rien;
    d.ternaire.fichier = huit_droites();
    d.ternaire.colorer = true;
    QImage image(972, 972, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        d.dessine_ecran(p, 972, 972);
    }
}
BENCHMARK(ternaire_redessin_colore_10500)->Unit(benchmark::kMillisecond);
