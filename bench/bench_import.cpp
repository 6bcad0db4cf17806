// Figures of the text import: a 10 500-row tab file with free headers, read and calculated
// in-process, and the batch command on the same file as a whole process.
#include "cli/batch.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "document/document.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A laboratory file: written-out names, charges and units in the headers, decimal points and
// commas, a few missing values.
const QString& fichier_10500()
{
    // The folder is a static declared before the path, so it exists when the path's initialiser
    // runs and is removed only at program exit. The file is therefore written once, on the first
    // call, and the returned reference stays valid for each benchmark that uses it.
    static QTemporaryDir dossier;
    static const QString chemin = [] {
        const QString c = dossier.filePath(QStringLiteral("analyses_10500.txt"));
        QFile f(c);
        f.open(QIODevice::WriteOnly);
        // The literals are cut after some \x escapes on purpose: a hex escape takes every hex
        // digit that follows, so "\xB0" "C" written in one piece would swallow the C of "°C". The
        // header has 24 fields, as has each row below.
        f.write("Code\tLibell\xC3\xA9\tDate\tT\xC2\xB0" "C\tpH\tConductivit\xC3\xA9 \xC3\xA0 25\xC2\xB0" "C (\xC2\xB5S/cm)\t"
                "Calcium (mg/L)\tMagn\xC3\xA9sium (mg/L)\tNa+\tK+\tChlorures\tSulfates\tHCO3-\tCO3--\tNitrates\t"
                "Nitrites\tFer\tMn\tSr\tSiO2\tF\tBr\tTAC\tD\xC3\xA9" "bit\n");
        QByteArray lignes;
        for (int i = 1; i <= 10500; ++i) {
            // x runs through 97 values, from 0.0 to 9.6. For row 100, 100 % 97 = 3 gives x = 0.3,
            // so calcium is written "40.30" and magnesium "10,3", with its point replaced by a
            // comma.
            const double x = (i % 97) / 10.0;
            lignes += "F-" + QByteArray::number(i) + "\tForage " + QByteArray::number(i % 40) + ", aval\t12/03/2020\t"
                      + QByteArray::number(8 + (i % 15)) + "\t" + QByteArray::number(6.5 + (i % 20) / 10.0, 'f', 2)
                      + "\t" + QByteArray::number(300 + i % 700) + "\t" + QByteArray::number(40 + x, 'f', 2) + "\t"
                      + QByteArray::number(10 + x, 'f', 1).replace('.', ',') + "\t" + QByteArray::number(15 + x) + "\t2,1\t"
                      + QByteArray::number(20 + x) + "\t" + QByteArray::number(35 + x) + "\t" + QByteArray::number(180 + x)
                      + "\t\t" + QByteArray::number(5 + x) + "\t<0.01\t0.05\tn.d.\t0.2\t12.5\t0.3\t0.05\t"
                      + QByteArray::number(15 + x) + "\t" + QByteArray::number(i % 50) + "\n";
        }
        f.write(lignes);
        // Returning destroys f, which flushes and closes the file, so the text is on disk before
        // the path is handed out.
        return c;
    }();
    return chemin;
}

void import_10500_lignes_avec_calcul(benchmark::State& state)
{
    const QString chemin = fichier_10500();
    // The calculation pass works on the document's table, as in the batch.
    document doc;
    // A reference, not a copy: the import fills the same table that the calculation callback
    // reaches through doc.
    grille_texte& table = doc.table;
    const options_batch defaut;
    options_import_texte o;
    o.unite = unite_import::mg_l;
    o.avis_unite = false;
    o.avis_echec = false;
    // The lambda holds doc and defaut by reference, so both must outlive the loop.
    o.calcul = [&] { calcule_tableau(doc, defaut); };
    for (auto _ : state) {
        const resultat_import_texte r = importe_texte(table, chemin, o);
        if (r.issue != issue_import::reussi || table.nb_analyses != 10500)
            state.SkipWithError("import failed");
    }
}
BENCHMARK(import_10500_lignes_avec_calcul)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading alone, to tell its share from the calculation pass's.
void import_10500_lignes_sans_calcul(benchmark::State& state)
{
    const QString chemin = fichier_10500();
    // A bare table is enough here, as o.calcul is left unset and nothing needs a document around
    // the table.
    grille_texte table;
    options_import_texte o;
    o.unite = unite_import::mg_l;
    o.avis_unite = false;
    o.avis_echec = false;
    for (auto _ : state)
        if (importe_texte(table, chemin, o).issue != issue_import::reussi)
            state.SkipWithError("import failed");
}
BENCHMARK(import_10500_lignes_sans_calcul)->Unit(benchmark::kMillisecond)->UseRealTime();

void batch_10500_lignes_vers_tsv(benchmark::State& state)
{
    // The program is looked for beside the benchmark's own executable, not in the current folder
    // or the PATH.
    const QString programme = QCoreApplication::applicationDirPath() + QStringLiteral("/vadrolines");
    // isExecutable() is also false when the file does not exist, so a partial build skips this
    // benchmark.
    if (!QFileInfo(programme).isExecutable()) {
        state.SkipWithError("vadrolines not built");
        // SkipWithError only records the message, so the return is what keeps the loop from
        // starting a program that is not there.
        return;
    }
    const QString chemin = fichier_10500();
    QTemporaryDir sortie;
    for (auto _ : state) {
        // A new process object for each iteration, so process start-up is part of the time
        // measured.
        QProcess p;
        p.start(programme, {QStringLiteral("--batch"), chemin, QStringLiteral("--out"),
                            sortie.filePath(QStringLiteral("r.tsv"))});
        // The wait is tested first because the exit code means something only once the process has
        // ended. The wait gives false after 60 seconds or if the program could not start.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            state.SkipWithError("batch failed");
    }
}
// Real time is needed here: the work happens in a child process, whose CPU time is not counted as
// this process's own.
BENCHMARK(batch_10500_lignes_vers_tsv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
