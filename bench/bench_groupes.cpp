// Figures of the group assignment: "Traiter " over 10 500 analyses against 30 legends of three
// fields, one mouse move of a batch stroke on a Piper drawing of 10 500 analyses, and the
// batch "Ok" that tests its 31 500 points against the zone.
#include "exemple_10500.h"
#include "app/dialogue.h"
#include "chem/ions.h"
#include "diagrams/piper/piper.h"
#include "diagrams/points_lot/points_lot.h"
#include "groups/groupes.h"
#include "groups/lot_groupes.h"
#include "groups/regroupement.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "ui/affectation_diagrammes.h"
#include "session/document_principal.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {
// 10 500 analyses named "ABC-123" from 60 families, and 30 legends of three fields each.
void table_noms(grille_texte& t, grille_texte& legendes)
{
    t.fixe_dimensions(5, 10501);
    const char* entetes[] = {"n", "Nom", "Libellé", "Date", "Groupe"};
    for (int c = 0; c < 5; ++c)
        t.fixe_cellule(c, 0, QString::fromUtf8(entetes[c]));
    const auto famille = [](int k) {
        return QString(QChar(u'A' + k % 26)) + QChar(u'a' + (k * 7) % 26) + QChar(u'é') + QString::number(k);
    };
    for (int r = 1; r <= 10500; ++r) {
        t.fixe_cellule(0, r, QString::number(r));
        t.fixe_cellule(1, r, famille(r % 60) + QStringLiteral("-") + QString::number(r));
    }
    t.nb_analyses = 10500;
    init_grille_legendes(legendes);
    for (int k = 1; k <= 30; ++k)
        legendes.fixe_cellule(1, k, famille(2 * k - 2) + QStringLiteral(", ") + famille(2 * k - 1)
                                        + QStringLiteral(" , ZZ") + QString::number(k));
}

void traiter(benchmark::State& state)
{
    grille_texte t, legendes;
    table_noms(t, legendes);
    options_regroupement o;
    o.comparaison = egalite_debut;
    int modifications = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 1; r <= t.nb_analyses; ++r)
            t.fixe_cellule(4, r, QString());
        state.ResumeTiming();
        modifications = traite_regroupement(t, legendes, o, false).modifications;
    }
    state.counters["analyses"] = t.nb_analyses;
    state.counters["modifications"] = modifications;
}
BENCHMARK(traiter)->Unit(benchmark::kMillisecond);

// The Piper drawing of the bundled example's 50 analyses 210 times over, on a 972-pixel image.
void piper_10500(diagramme_piper& d, QImage& image)
{
    exemple_10500();
    image = QImage(972, 972, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    d.dessine_ecran(p, 972, 972);
}

// One mouse move of a stroke: the dot joined to the last one, in the mask and on the screen.
void trait_de_lot(benchmark::State& state)
{
    diagramme_piper d;
    QImage image;
    piper_10500(d, image);
    zone_lot z;
    int k = 0;
    z.peint(image, QPoint(100, 100), true);
    for (auto _ : state) {
        // A circle of 8-pixel steps across the diamond, as a hand moves.
        const double a = 0.02 * k++;
        z.peint(image, QPoint(486 + static_cast<int>(200 * std::cos(a)), 486 + static_cast<int>(200 * std::sin(a))), false);
    }
    state.counters["points"] = 3 * tableau_principal().nb_analyses;
}
BENCHMARK(trait_de_lot)->Unit(benchmark::kMicrosecond);

// The batch "Ok": every drawn point tested against the zone, the groups written.
void ok_du_lot(benchmark::State& state)
{
    diagramme_piper d;
    QImage image;
    piper_10500(d, image);
    zone_lot z;
    for (int x = 300; x < 700; x += 10)
        z.peint(image, QPoint(x, 400 + (x % 50)), x == 300);
    size_t marquees = 0;
    grille_texte& t = tableau_principal();
    for (auto _ : state) {
        const std::vector<analyse_marquee> m = analyses_dans_zone(z.masque, points_lot(d));
        marquees = m.size();
        affecte_lot_groupe(t, grille_options_groupes(), m, QStringLiteral("1"));
    }
    state.counters["marquees"] = static_cast<double>(marquees);
}
BENCHMARK(ok_du_lot)->Unit(benchmark::kMillisecond);
}  // namespace
