// Figures of the data file: saving and loading a 10 500-row table.
#include "io/document_dia.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "base/nombre.h"
#include "session/document_principal.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void table_10500(grille_texte& t)
{
    init_tableau_standard(t, {});
    t.debut_lot();
    t.fixe_RowCount(10501);
    // Row 0 is left to the headers set by the standard layout.
    for (int r = 1; r <= 10500; ++r) {
        t.fixe_cellule(0, r, format_fixe(4, 0, r));
        t.fixe_cellule(1, r, QStringLiteral("Echantillon %1").arg(r));
        // Cycles through 1 to 30: row 29 gives 30, row 30 gives 1.
        t.fixe_cellule(4, r, QString::number(1 + r % 30));
        // Columns not filled here keep what the initialisation left. Row 100, column 12 gives 37 +
        // 12, written "49.000".
        for (int c = 12; c < t.ColCount(); ++c)
            t.fixe_cellule(c, r, QString::number(r * 0.37 + c, 'f', 3));
    }
    t.nb_analyses = 10500;
    t.fin_lot();
}
}  // namespace

static void enregistrement_10500_lignes(benchmark::State& state)
{
    QTemporaryDir d;
    // Both benchmarks work on the one main table, so each refills it before its loop and does not
    // depend on which ran first.
    table_10500(tableau_principal());
    const QString chemin = d.filePath("grand.dia");
    for (auto _ : state)
        enregistre_fichier_dia(document_principal(), chemin);
    // Read after the loop, once the file exists; in millions of bytes, not multiples of 1024.
    state.counters["Mo"] = QFile(chemin).size() / 1e6;
}
BENCHMARK(enregistrement_10500_lignes)->Unit(benchmark::kMillisecond);

static void lecture_10500_lignes(benchmark::State& state)
{
    QTemporaryDir d;
    table_10500(tableau_principal());
    const QString chemin = d.filePath("grand.dia");
    // Saved once outside the timing; each iteration then loads this file back into the document it
    // came from.
    enregistre_fichier_dia(document_principal(), chemin);
    for (auto _ : state)
        ouvre_fichier_dia(document_principal(), chemin, true);
    state.counters["analyses"] = tableau_principal().nb_analyses;
}
BENCHMARK(lecture_10500_lignes)->Unit(benchmark::kMillisecond);
