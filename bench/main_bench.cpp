/*
 * Runs the registered benchmarks inside a QApplication, with the program's home set to a temporary
 * folder that lasts as long as the run.
 */
#include "commun/environnement_test.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // Qt picks its platform when the QApplication is built, so this comes first; a value already
    // set is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dossier;
    qputenv("VADROLINES_HOME", dossier.path().toLocal8Bit());
    initialise_rep_programme();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
