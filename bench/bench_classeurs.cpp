// Figures of the workbooks: reading a 10 500-row × 40-column .xlsx and .xls, writing the table
// as .xlsx, and the export text of 10 500 rows.
#include "base/nombre.h"
#include "io/classeur.h"
#include "io/ecriture_xlsx.h"
#include "io/export_tableur.h"
#include "io/xls_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A table of 10 500 analyses over 40 columns: names, labels, dates and numbers.
grille_texte& tableau_10500()
{
    // Built on the first call and shared by the .xlsx writing, .xlsx reading and export
    // benchmarks; later calls return the same object, so a change made by one would reach the
    // others.
    static grille_texte t;
    static bool pret = false;
    if (!pret) {
        init_tableau_standard(t, {});
        // One row more than the analyses: row 0 is the header, so the analyses occupy rows 1 to
        // 10500.
        t.fixe_RowCount(10501);
        t.nb_analyses = 10500;
        for (int l = 1; l <= 10500; ++l)
            for (int c = 0; c < 40 && c < t.ColCount(); ++c) {
                // Columns 1 to 3 hold text; column 0 and those from 4 on hold numbers. Row 100,
                // column 5 gives 100 % 97 + 0.5, written "3.50".
                QString v;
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
    // Static so that the folder outlives the call: its destructor deletes the workbook, which must
    // remain until the last read.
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
    // Fetched before the loop, so building the table and writing the workbook stay out of the
    // timing.
    const QString c = classeur_10500();
    for (auto _ : state) {
        feuille_classeur f;
        QString e;
        lit_classeur(c, 1, f, e);
        benchmark::DoNotOptimize(f.lignes.size());
    }
}
BENCHMARK(lecture_xlsx_10500x40)->Unit(benchmark::kMillisecond);

// The same shape as an .xls: names from the shared strings (split over CONTINUE records as
// the format wants), a text label, a date and 37 packed numbers per row.
const QString& classeur_xls_10500()
{
    using namespace xls_test;
    static QTemporaryDir d;
    static const QString c = [] {
        QList<QByteArray> chaines;
        for (int l = 1; l <= 10500; ++l)
            chaines << QStringLiteral("F-%1").arg(l).toLatin1();
        QByteArray sst, tete_sst;
        // The shared strings open with two counts, all references and distinct strings; they are
        // equal because each name is used by exactly one row.
        ajoute_u32(tete_sst, static_cast<quint32>(chaines.size()));
        ajoute_u32(tete_sst, static_cast<quint32>(chaines.size()));
        QByteArray morceau = tete_sst;
        // The first piece carries the shared strings type; every later one becomes a CONTINUE
        // record.
        quint16 type = 0x00FC;
        for (const QByteArray& t : chaines) {
            QByteArray x;
            // A 16-bit length, a zero flag byte for one-byte characters, then the text: "F-1"
            // takes 2 + 1 + 3 = 6 bytes.
            ajoute_u16(x, static_cast<quint16>(t.size()));
            x += QByteArray(1, '\0') + t;
            // A record holds at most 8224 bytes of data. Testing before appending moves a whole
            // string to the next record, so none is cut in two, which would need its flag byte
            // repeated after the cut.
            if (morceau.size() + x.size() > 8224) {
                sst += enregistrement(type, morceau);
                morceau.clear();
                type = 0x003C;
            }
            morceau += x;
        }
        // The loop only flushes full pieces; the last one is still pending here.
        sst += enregistrement(type, morceau);
        QByteArray globaux, page, dimensions;
        ajoute_u16(page, 1200);
        globaux += enregistrement(0x0042, page);
        // Two cell formats in this order: index 0 is general, index 1 the date format that the
        // date cells refer to.
        for (int fmt : {0, 14}) {
            QByteArray xf;
            ajoute_u16(xf, 0);
            ajoute_u16(xf, static_cast<quint16>(fmt));
            globaux += enregistrement(0x00E0, xf + QByteArray(16, '\0'));
        }
        globaux += sst;
        // The bounds are first row, last row plus one, first column, last column plus one. Cells
        // start at row 1, leaving row 0 empty.
        ajoute_u32(dimensions, 1);
        ajoute_u32(dimensions, 10501);
        ajoute_u16(dimensions, 0);
        ajoute_u16(dimensions, 40);
        ajoute_u16(dimensions, 0);
        QByteArray cellules = enregistrement(0x0200, dimensions);
        for (int l = 1; l <= 10500; ++l) {
            cellules += labelsst(l, 0, static_cast<quint32>(l - 1));
            cellules += enregistrement(0x0204, tete(l, 1) + chaine16(QStringLiteral("lot %1").arg(l % 40)));
            cellules += nombre(l, 2, 43902, 1);
            QByteArray m;
            ajoute_u16(m, static_cast<quint16>(l));
            ajoute_u16(m, 3);
            for (int col = 3; col < 40; ++col) {
                ajoute_u16(m, 0);
                // Packed number: the low bits 3 mean an integer to be divided by 100. Row 100,
                // column 5 stores 3 * 100 + 50 = 350, read back as 3.50.
                ajoute_u32(m, (static_cast<quint32>((l % 97) * 100 + col * 10) << 2) | 3);
            }
            // The record ends with its last column, which must match the 37 numbers from column 3
            // to 39.
            ajoute_u16(m, 39);
            cellules += enregistrement(0x00BD, m);
        }
        const QString chemin = d.filePath(QStringLiteral("t.xls"));
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly))
            f.write(ole2(flux(globaux, {{QStringLiteral("Analyses"), cellules}})));
        return chemin;
    }();
    return c;
}

void lecture_xls_10500x40(benchmark::State& state)
{
    const QString c = classeur_xls_10500();
    for (auto _ : state) {
        feuille_classeur f;
        QString e;
        // 10501 rows are expected, since the empty row 0 counts with the 10500 written ones.
        if (!lit_classeur(c, 1, f, e) || f.nb_lignes() != 10501)
            state.SkipWithError("classeur .xls non lu");
        benchmark::DoNotOptimize(f.lignes.size());
    }
}
BENCHMARK(lecture_xls_10500x40)->Unit(benchmark::kMillisecond);

void ecriture_xlsx_10500x40(benchmark::State& state)
{
    QTemporaryDir d;
    const grille_texte& t = tableau_10500();
    for (auto _ : state) {
        // Each iteration writes over the same file.
        QString e;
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
