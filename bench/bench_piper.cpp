// Figures of the Piper diagram: a redraw of 10 500 analyses on the screen image, and the batch
// command drawing a 10 500-row data file to a picture (the whole process).
#include "exemple_10500.h"
#include "app/dialogue.h"
#include "chem/ions.h"
#include "diagrams/piper/piper.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "session/document_principal.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// The bundled example's 50 analyses, 210 times over; `etiquettes` puts "CAL" in every Piper cell.
void table_piper_10500(bool etiquettes)
{
    grille_texte& t = exemple_10500();
    t.debut_lot();
    const int piper = cherche_colonne(t, QStringLiteral("Piper"));
    const int nom = cherche_colonne(t, QStringLiteral("Nom"));
    // Every sample its own name, so no label is laid out once for several samples.
    for (int r = 1; r <= 10500; ++r) {
        t.fixe_cellule(piper, r, etiquettes ? QStringLiteral("CAL") : QString());
        t.fixe_cellule(nom, r, QStringLiteral("E-%1").arg(r));
    }
    t.fin_lot();
}

void redessin(benchmark::State& state, bool etiquettes)
{
    table_piper_10500(etiquettes);
    diagramme_piper d;
    d.options.sigle = etiquettes ? sigle_nom : sigle_rien;
    QImage image(972, 972, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        d.dessine_ecran(p, 972, 972);
    }
    state.counters["analyses"] = tableau_principal().nb_analyses;
}

// Whole batch process on a 10 500-row data file.
void batch(benchmark::State& state, const char* extension)
{
    table_piper_10500(false);
    QTemporaryDir d;
    const QString entree = d.filePath(QStringLiteral("grand.dia"));
    enregistre_fichier_dia(document_principal(), entree);
    const QString sortie = d.filePath(QStringLiteral("piper.") + QLatin1String(extension));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VADROLINES_PROGRAMME),
                {QStringLiteral("--batch"), entree, QStringLiteral("--picture"), QStringLiteral("piper=") + sortie});
        p.waitForFinished(120000);
        if (p.exitCode() != 0)
            state.SkipWithError("the batch command failed");
    }
    state.counters["Ko"] = QFileInfo(sortie).size() / 1e3;
}
}  // namespace

static void piper_redessin_10500_sans_etiquettes(benchmark::State& s) { redessin(s, false); }
BENCHMARK(piper_redessin_10500_sans_etiquettes)->Unit(benchmark::kMillisecond);
static void piper_redessin_10500_avec_etiquettes(benchmark::State& s) { redessin(s, true); }
BENCHMARK(piper_redessin_10500_avec_etiquettes)->Unit(benchmark::kMillisecond);
static void batch_piper_10500_svg(benchmark::State& s) { batch(s, "svg"); }
BENCHMARK(batch_piper_10500_svg)->Unit(benchmark::kMillisecond)->Iterations(3);
static void batch_piper_10500_png(benchmark::State& s) { batch(s, "png"); }
BENCHMARK(batch_piper_10500_png)->Unit(benchmark::kMillisecond)->Iterations(3);
