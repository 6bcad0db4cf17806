// Figures of the workbooks: reading a 10 500-row × 40-column .xlsx, writing the table as
// .xlsx, and the export text of 10 500 rows.
#include "base/nombre.h"
#include "io/classeur.h"
#include "io/ecriture_xlsx.h"
#include "io/export_tableur.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A table of 10 500 analyses over 40 columns: names, labels, dates and numbers.
grille_texte& tableau_10500()
{
    // Filled on the first call and kept until the program ends, so the later benchmarks reuse it.
    // They call this before their timed loop, which keeps the filling out of the figures.
    static grille_texte t;
    static bool pret = false;
    if (!pret) {
        init_tableau_standard(t, {});
        // Row 0 holds the headings, hence one row more than the analyses.
        t.fixe_RowCount(10501);
        t.nb_analyses = 10500;
        for (int l = 1; l <= 10500; ++l)
            for (int c = 0; c < 40 && c < t.ColCount(); ++c) {
                QString v;
                // Column 0 falls through to the last branch and gets a number too: row 100 gives
                // 3.00 there and 3.50 in column 5, since 100 % 97 is 3.
                if (c == 1)
                    v = QStringLiteral("F-%1").arg(l);
                else if (c == 2)
                    v = QStringLiteral("lot %1").arg(l % 40);
                else if (c == 3)
                    v = QStringLiteral("12/03/2020");
                else
                    v = QString::number(l % 97 + c / 10.0, 'f', 2);
                t.fixe_cellule(c, l, v);
            }
        pret = true;
    }
    return t;
}

const QString& classeur_10500()
{
    // Static like the path below: a local folder would be deleted on return, and the workbook with
    // it.
    static QTemporaryDir d;
    static const QString c = [] {
        const QString chemin = d.filePath(QStringLiteral("t.xlsx"));
        QString e;
        ecrit_tableau_xlsx(tableau_10500(), chemin, e);
        return chemin;
    }();
    return c;
}

void lecture_xlsx_10500x40(benchmark::State& state)
{
    const QString c = classeur_10500();
    for (auto _ : state) {
        // A new sheet for each read, so no rows are carried over from the previous iteration.
        feuille_classeur f;
        QString e;
        lit_classeur(c, 1, f, e);
        benchmark::DoNotOptimize(f.lignes.size());
    }
}
BENCHMARK(lecture_xlsx_10500x40)->Unit(benchmark::kMillisecond);

void ecriture_xlsx_10500x40(benchmark::State& state)
{
    QTemporaryDir d;
    const grille_texte& t = tableau_10500();
    for (auto _ : state) {
        QString e;
        // The path stays the same, so from the second iteration on the file already exists when
        // the write starts.
        benchmark::DoNotOptimize(ecrit_tableau_xlsx(t, d.filePath(QStringLiteral("e.xlsx")), e));
    }
}
BENCHMARK(ecriture_xlsx_10500x40)->Unit(benchmark::kMillisecond);

void texte_export_10500(benchmark::State& state)
{
    const grille_texte& t = tableau_10500();
    for (auto _ : state) {
        options_export o;
        o.choix = choix_export::tableau_entier;
        benchmark::DoNotOptimize(lignes_export(t, o).lignes.size());
    }
}
BENCHMARK(texte_export_10500)->Unit(benchmark::kMillisecond);

} // namespace
