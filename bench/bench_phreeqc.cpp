// Figures of the PHREEQC coupling on 10 500 analyses: writing "in.pqi" from the table, and
// reading back an output of 10 500 solutions laid out as PHREEQC 3 writes it (composition,
// description, species, saturation indices) into resume.pq, the index table and indices.txt.
#include "app/rep_programme.h"
#include "io/phreeqc_execution.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Shared by the table, the range of rows prepared and the generated output, so the three stay the
// same size.
constexpr int k_analyses = 10500;

// A program folder of its own, so out.pqo and the other files never land in the user's.
void dossier_bench()
{
    static QTemporaryDir dossier;
    // The static initialiser makes the set-up run once, however many benchmarks call this
    // function. The variable is set before initialise_rep_programme runs, and the folder is
    // declared first so that it exists by then. The bool serves only to trigger the lambda.
    static const bool pret = [] {
        qputenv("VADROLINES_HOME", dossier.path().toLocal8Bit());
        initialise_rep_programme();
        return true;
    }();
    Q_UNUSED(pret);
}

// Calculated cells as the pass leaves them ("value | meq/L | coef. | activity | factor").
void remplit_table(grille_texte& t)
{
    // The standard columns come first because the look-ups below find each column by its header,
    // not by a fixed position.
    init_tableau_standard(t, {});
    t.fixe_RowCount(k_analyses + 1);
    auto c = [&t](const char* nom) { return cherche_colonne(t, QString::fromUtf8(nom)); };
    const int nom = c("Nom"), phreeq = c("Phreeq"), temp = c("T°C"), ph = c("pH"), eh = c("eH");
    const int ions[] = {c("Ca"), c("Mg"), c("Na"), c("K"), c("HCO3"), c("Cl"), c("SO4"), c("NO3"), c("SiO2"), c("F")};
    // For row 21: temperature 8 + 21 % 15 = 14, pH 6.5 + 1 / 10 = "6.60" and, as 21 is divisible
    // by 3, eH = 121.
    for (int r = 1; r <= k_analyses; ++r) {
        t.fixe_cellule(nom, r, QStringLiteral("Forage n°") + QString::number(r));
        t.fixe_cellule(phreeq, r, QStringLiteral("oui"));
        t.fixe_cellule(temp, r, QString::number(8 + r % 15));
        t.fixe_cellule(ph, r, QString::number(6.5 + (r % 20) / 10.0, 'f', 2));
        // One row in three has an eH and the others leave the cell empty, so both cases are
        // exercised.
        if (r % 3 == 0)
            t.fixe_cellule(eh, r, QString::number(100 + r % 300));
        // The bound must match the ten entries of ions[]. Only the first field of the cell varies:
        // row 100 with k = 2 (Na) gives 5 + 7.4 + 0.3, so "12.70 | 1.234 | 0.871 | 0.456 | 1".
        for (int k = 0; k < 10; ++k)
            t.fixe_cellule(ions[k], r,
                           QString::number(5 + k * 3.7 + (r % 97) / 10.0, 'f', 2)
                               + QStringLiteral(" | 1.234 | 0.871 | 0.456 | 1"));
    }
    t.nb_analyses = k_analyses;
}

void ecriture_entree_10500(benchmark::State& state)
{
    // Must come before chemin_programme, so that the paths point into the temporary folder.
    dossier_bench();
    grille_texte t;
    remplit_table(t);
    const QString chemin = chemin_programme(QStringLiteral("in.pqi"));
    for (auto _ : state) {
        // Preparing the input and writing it are both timed. The rows are given as a range from 1,
        // since row 0 holds the headers.
        const entree_phreeqc e = prepare_entree_phreeqc(t, 1, k_analyses, {});
        // Keeps the compiler from treating the result of the write as unused.
        benchmark::DoNotOptimize(ecrit_entree_phreeqc(chemin, e));
        state.counters["blocs"] = e.nb_blocs();
    }
}
BENCHMARK(ecriture_entree_10500)->Unit(benchmark::kMillisecond);

// An output of 10 500 solutions: about 95 lines each, as with the WATEQ4F database.
void ecrit_sortie(const QString& chemin)
{
    // The whole output is built in memory and written at the end, so its full size is held at
    // once.
    QByteArray o = "   Input file: in.pqi\n  Output file: out.pqo\nDatabase file: wateq4f.dat\n\n";
    o += "-------------------------------------------\nBeginning of initial solution calculations.\n"
         "-------------------------------------------\n\n";
    const char* const phases[] = {"Anhydrite", "Aragonite", "Calcite", "CO2(g)", "Dolomite", "Fluorite", "Gypsum",
                                  "Halite", "Chalcedony", "Chrysotile", "Quartz", "Sepiolite(d)", "Sepiolite",
                                  "SiO2(a)", "Talc", "Mirabilite", "Magnesite", "Huntite", "Thenardite", "Sylvite"};
    // Solutions are numbered from 1 to 10 500, one for each analysis row of the table.
    for (int n = 1; n <= k_analyses; ++n) {
        o += "Initial solution " + QByteArray::number(n) + ".\tForagen" + QByteArray::number(n) + "\n\n";
        o += "-----------------------------Solution composition------------------------------\n\n"
             "\tElements           Molality       Moles\n\n";
        for (const char* e : {"Alkalinity", "Ca", "Cl", "F", "K", "Mg", "N(5)", "Na", "S(6)", "Si"})
            o += QByteArray("\t") + e + "          2.000e-03   2.000e-03\n";
        o += "\n----------------------------Description of solution----------------------------\n\n";
        // The description and species blocks repeat one line, 14 and 40 times. They give each
        // solution a realistic length to read through, not varied content.
        for (int k = 0; k < 14; ++k)
            o += "                                       pH  =   7.300    \n";
        o += "\n----------------------------Distribution of species----------------------------\n\n";
        for (int k = 0; k < 40; ++k)
            o += "\tCaHCO3+           4.567e-05   4.123e-05    -4.340    -4.385    -0.045     (0)  \n";
        o += "\n------------------------------Saturation indices-------------------------------\n\n"
             "  Phase               SI** log IAP   log K(285 K,   1 atm)\n\n";
        // The index goes from -1.00 to 0.99 with the solution number and is the same for all its
        // phases: solution 250 gives -1.0 + 50 / 100 = "-0.50". Names are padded to 16 characters
        // to keep the columns aligned.
        for (const char* p : phases)
            o += QByteArray("  ") + QByteArray(p).leftJustified(16) + QByteArray::number(-1.0 + (n % 200) / 100.0, 'f', 2)
                 + "     -8.33   -8.48  CaCO3\n";
        o += "\n**For a gas, SI = log10(fugacity). Fugacity = pressure * phi / 1 atm.\n"
             "  For ideal gases, phi = 1.\n\n";
    }
    o += "------------------\nEnd of simulation.\n------------------\n";
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(o);
}

void relecture_sortie_10500(benchmark::State& state)
{
    dossier_bench();
    grille_texte t;
    remplit_table(t);
    // The prepared input is passed to the reader along with the output, so it is built once here,
    // outside the timing.
    const entree_phreeqc e = prepare_entree_phreeqc(t, 1, k_analyses, {});
    ecrit_sortie(chemin_programme(QStringLiteral("out.pqo")));
    // Declared outside the loop: each reading receives the index table as the one before left it.
    grille_texte indices;
    for (auto _ : state) {
        // Reset for each reading, so a flag raised by one iteration cannot carry over to the next.
        bool sans_sortie = false;
        const sortie_phreeqc s = relit_sortie_phreeqc(chemin_programme(QStringLiteral("out.pqo")),
                                                      chemin_programme(QStringLiteral("wateq4f.dat")), e, indices,
                                                      sans_sortie);
        state.counters["solutions"] = static_cast<double>(s.solutions.size());
    }
    // The size of the output file in millions of bytes, to relate the reading time to the amount
    // of text.
    state.counters["Mo"] = static_cast<double>(QFile(chemin_programme(QStringLiteral("out.pqo"))).size()) / 1e6;
}
BENCHMARK(relecture_sortie_10500)->Unit(benchmark::kMillisecond);

} // namespace
