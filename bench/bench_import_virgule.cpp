// The import of a published comma table: 10 500 rows of 20 columns, a header without key
// word ("ID", "Alk", "EC"...), "n.d." cells, read and calculated in-process.
#include "cli/batch.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "document/document.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString& fichier_virgule_10500()
{
    // Must stay above the path, whose initialiser writes into this folder. Being static, the
    // folder and its file last until the program exits.
    static QTemporaryDir dossier;
    static const QString chemin = [] {
        // The file has its own folder, so it is independent of any other benchmark's data.
        const QString c = dossier.filePath(QStringLiteral("publie_10500.csv"));
        QFile f(c);
        f.open(QIODevice::WriteOnly);
        // 20 columns, three of them (X, Y, Hardness) not recognised.
        QByteArray texte = "ID,X,Y,Sampling date,Temp,pH,EC,Alk,Hardness,Ca,Mg,K,Na,Cl,SO4,HCO3,NO3,F,Fe,SiO2\n";
        for (int i = 1; i <= 10500; ++i) {
            // For row 110, 110 % 97 = 13 gives x = 1.3: Ca is "41.30", the date "2019-05-27" and,
            // as 110 is a multiple of 10, NO3 is "n.d.". Numbers use the decimal point only, since
            // a comma would open a new field and shift the rest of the 20 columns.
            const double x = (i % 97) / 10.0;
            texte += "W-" + QByteArray::number(i) + "," + QByteArray::number(500 + x, 'f', 1) + ","
                     + QByteArray::number(4300 + x, 'f', 1) + ",2019-05-" + QByteArray::number(1 + i % 28) + ","
                     + QByteArray::number(8 + (i % 15)) + "," + QByteArray::number(6.5 + (i % 20) / 10.0, 'f', 2) + ","
                     + QByteArray::number(300 + i % 700) + "," + QByteArray::number(150 + x, 'f', 1) + ",200,"
                     + QByteArray::number(40 + x, 'f', 2) + "," + QByteArray::number(10 + x, 'f', 1) + ",2.1,"
                     + QByteArray::number(15 + x) + "," + QByteArray::number(20 + x) + "," + QByteArray::number(35 + x)
                     + "," + QByteArray::number(180 + x) + "," + (i % 10 == 0 ? QByteArray("n.d.") : QByteArray::number(5 + x))
                     + ",0.3,<0.01," + QByteArray::number(12.5 + x) + "\n";
        }
        // The rows are gathered in memory and written in one go. The file is closed when f goes
        // out of scope at the return.
        f.write(texte);
        return c;
    }();
    return chemin;
}

void import_virgule_10500_lignes_20_colonnes_avec_calcul(benchmark::State& state)
{
    // The file is fetched before the loop, so generating it is never counted in the import time.
    const QString chemin = fichier_virgule_10500();
    document doc;
    // Import and calculation must share one table, so this is a reference into doc.
    grille_texte& table = doc.table;
    const options_batch defaut;
    options_import_texte o;
    o.unite = unite_import::mg_l;
    o.avis_unite = false;
    o.avis_echec = false;
    // Called back by the import with no arguments. What it works on comes through the captured
    // references, which stay valid for the whole loop.
    o.calcul = [&] { calcule_tableau(doc, defaut); };
    for (auto _ : state) {
        const resultat_import_texte r = importe_texte(table, chemin, o);
        // The same table is imported into at each iteration, so the count also shows rows that
        // would pile up from one import to the next.
        if (r.issue != issue_import::reussi || table.nb_analyses != 10500)
            state.SkipWithError("import failed");
    }
}
BENCHMARK(import_virgule_10500_lignes_20_colonnes_avec_calcul)->Unit(benchmark::kMillisecond)->UseRealTime();

void import_virgule_10500_lignes_20_colonnes_sans_calcul(benchmark::State& state)
{
    const QString chemin = fichier_virgule_10500();
    // No callback is set in this variant, so the table needs no document. The gap between its time
    // and that of the variant above is the share of the calculation.
    grille_texte table;
    options_import_texte o;
    o.unite = unite_import::mg_l;
    o.avis_unite = false;
    o.avis_echec = false;
    for (auto _ : state)
        if (importe_texte(table, chemin, o).issue != issue_import::reussi || table.nb_analyses != 10500)
            state.SkipWithError("import failed");
}
BENCHMARK(import_virgule_10500_lignes_20_colonnes_sans_calcul)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
