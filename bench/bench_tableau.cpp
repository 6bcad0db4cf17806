// Figures of the analysis table: filling, sorting and searching 10 500 rows, the memory of
// a full table, and how many cells the view asks for while scrolling.
#include "table/colonnes.h"
#include "base/nombre.h"
#include "table/operations_tableau.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {
constexpr int k_lignes = 10500;

// Texts of a whole table as a reader holds them before filling the grid.
const std::vector<QStringList>& textes_source()
{
    // Built on the first call and kept, so callers that ask for it before their loop leave the
    // making of the texts out of their figures.
    static std::vector<QStringList> lignes = [] {
        std::vector<QStringList> l;
        QRandomGenerator g(42);
        const int nc = static_cast<int>(colonnes_standard().size());
        for (int r = 1; r <= k_lignes; ++r) {
            QStringList textes;
            textes.reserve(nc);
            // Column 1 gets a distinct text, "Source 12" for row 12; the others get a number from
            // 0.00 to 999.99, a draw of 12345 giving 123.45. The fixed seed makes the table the
            // same on each run.
            for (int c = 0; c < nc; ++c)
                textes.append(c == 1 ? QStringLiteral("Source %1").arg(r)
                                     : format_fixe(4, 3, g.bounded(100000) / 100.0L));
            l.push_back(textes);
        }
        return l;
    }();
    return lignes;
}

// Brings a grid to the same full state whatever it held before, which lets the sort benchmark call
// it again to undo a sort. The texts are shared with the source, not copied, since QString copies
// on write.
void remplit(grille_texte& t)
{
    const auto& source = textes_source();
    init_tableau_standard(t, {});
    // The writes are bracketed by debut_lot and fin_lot as one batch; the two calls must stay
    // paired.
    t.debut_lot();
    t.fixe_RowCount(k_lignes + 1);
    for (int r = 1; r <= k_lignes; ++r) {
        const QStringList& l = source[static_cast<size_t>(r - 1)];
        // Grid row r takes source entry r - 1, because row 0 holds the headers. The source was
        // sized on colonnes_standard(), so the grid must not have more columns than that.
        for (int c = 0; c < t.ColCount(); ++c)
            t.fixe_cellule(c, r, l.at(c));
    }
    t.nb_analyses = k_lignes;
    t.fin_lot();
}

// The second field of statm is the number of resident pages, taken here as 4 KB each: 25000 pages
// give 100000 KB. Where the file cannot be opened the result is 0.
long memoire_residente_ko()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> champs = f.readAll().split(' ');
    return champs.size() > 1 ? champs[1].toLong() * 4 : 0;
}

// Counts the cells a view asks for.
class modele_compteur : public QIdentityProxyModel {
public:
    // Mutable because data() is const in the Qt model interface.
    mutable long demandes = 0;
    QVariant data(const QModelIndex& i, int role) const override
    {
        // A view asks for several roles per cell (font, alignment, colours); counting the text
        // role alone avoids counting a cell several times for one painting.
        if (role == Qt::DisplayRole)
            ++demandes;
        return QIdentityProxyModel::data(i, role);
    }
};
} // namespace

static void remplissage_10500_lignes(benchmark::State& state)
{
    textes_source();
    grille_texte t;
    for (auto _ : state)
        remplit(t);
    state.counters["cellules"] = static_cast<double>(t.ColCount()) * k_lignes;
}
BENCHMARK(remplissage_10500_lignes)->Unit(benchmark::kMillisecond);

static void tri_numerique_10500_lignes(benchmark::State& state)
{
    grille_texte t;
    remplit(t);
    const int ca = cherche_colonne(t, QStringLiteral("Ca"));
    for (auto _ : state) {
        state.PauseTiming();
        // Sorting leaves the rows in order, so without this refill later passes would sort a
        // sorted table. The timer is paused to keep the refill out of the figure.
        remplit(t);
        state.ResumeTiming();
        trier(t, QLatin1Char('N'), ca);
    }
}
BENCHMARK(tri_numerique_10500_lignes)->Unit(benchmark::kMillisecond);

static void recherche_toutes_lignes(benchmark::State& state)
{
    grille_texte t;
    remplit(t);
    // The text searched for is in no cell, so the search cannot stop early on a match.
    for (auto _ : state)
        benchmark::DoNotOptimize(cherche_suivant(t, QStringLiteral("absent partout"), 0));
}
BENCHMARK(recherche_toutes_lignes)->Unit(benchmark::kMillisecond);

static void memoire_tableau_plein(benchmark::State& state)
{
    // Makes the source texts exist before the first memory reading, so they are not charged to the
    // grid.
    textes_source();
    long avant = 0, apres = 0;
    for (auto _ : state) {
        auto t = std::make_unique<grille_texte>();
        avant = memoire_residente_ko();
        remplit(*t);
        // Cells of their own, as after a read from a file (not shared with the source).
        t->debut_lot();
        // The constructor from a pointer and a length makes a deep copy. Without it the cells
        // would share the source's buffers and the measured memory would be too small.
        for (int r = 1; r <= k_lignes; ++r)
            for (int c = 0; c < t->ColCount(); ++c)
                t->fixe_cellule(c, r, QString(t->cellule(c, r).data(), t->cellule(c, r).size()));
        t->fin_lot();
        apres = memoire_residente_ko();
    }
    state.counters["Mo_tableau"] = static_cast<double>(apres - avant) / 1024.0;
}
// A single pass: later ones could reuse heap memory freed by the first, and the resident size
// would hardly grow.
BENCHMARK(memoire_tableau_plein)->Unit(benchmark::kMillisecond)->Iterations(1);

static void defilement_vue(benchmark::State& state)
{
    grille_texte t;
    remplit(t);
    modele_compteur compteur;
    compteur.setSourceModel(&t);
    QTableView vue;
    vue.setModel(&compteur);
    vue.verticalHeader()->setDefaultSectionSize(18);
    vue.resize(1600, 900);
    vue.show();
    QApplication::processEvents();
    long pages = 0;
    // Cleared after the window is shown and its events run, so the first painting is not counted
    // as scrolling.
    compteur.demandes = 0;
    for (auto _ : state) {
        QScrollBar* b = vue.verticalScrollBar();
        // Moves down one page and wraps at the end; max(1, ...) avoids a modulo by zero when there
        // is nothing to scroll.
        b->setValue((b->value() + b->pageStep()) % std::max(1, b->maximum()));
        // grab() paints at once, without waiting for the event loop, so the cell requests fall
        // within the pass.
        vue.viewport()->grab();
        ++pages;
    }
    state.counters["cellules_par_page"] = static_cast<double>(compteur.demandes) / std::max(1L, pages);
    state.counters["cellules_du_tableau"] = static_cast<double>(t.ColCount()) * k_lignes;
}
BENCHMARK(defilement_vue)->Unit(benchmark::kMillisecond);

// The calculation pass reads about a million cells and writes back as many results.
static void lecture_un_million_de_cellules(benchmark::State& state)
{
    const auto& source = textes_source();
    for (auto _ : state) {
        long double somme = 0;
        // Columns 2 to 101, past the text of column 1, so the table needs at least 102 columns. As
        // 100 divides 10500, a row is read at the same column on each round: i = 250 and i = 10750
        // both read entry 250, column 52.
        for (int i = 0; i < 1000000; ++i)
            somme += valeur_nombre(source[static_cast<size_t>(i % k_lignes)].at(i % 100 + 2));
        benchmark::DoNotOptimize(somme);
    }
}
BENCHMARK(lecture_un_million_de_cellules)->Unit(benchmark::kMillisecond);

static void ecriture_un_million_de_resultats(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < 1000000; ++i)
            benchmark::DoNotOptimize(format_fixe(4, 3, i * 0.013L));
}
BENCHMARK(ecriture_un_million_de_resultats)->Unit(benchmark::kMillisecond);
