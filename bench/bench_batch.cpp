// Figures of the batch command as a whole process: time and the child's peak resident memory
// for 10 500 analyses, from a tab file and from the data file the program writes of them.
#include "base/nombre.h"
#include "cli/batch.h"
#include "exemple_10500.h"
#include "io/ecriture_xlsx.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The folder of the runs: the analyses, the data file written from them, and the program
// folder the child works in (filled by the first run, so the timed ones copy nothing).
struct fichiers_batch {
    QTemporaryDir dossier;
    QString texte, dia, programme = QStringLiteral(VADROLINES_PROGRAMME);
    bool prets = false;
};

// Runs the program with these arguments, standard output thrown away; false on failure.
bool lance(const fichiers_batch& f, const QStringList& arguments, double& secondes, long& pointe_ko)
{
    const QByteArray programme = f.programme.toLocal8Bit();
    std::vector<QByteArray> args{programme};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray home = "VADROLINES_HOME=" + f.dossier.filePath(QStringLiteral("home")).toLocal8Bit();
    std::vector<QByteArray> env{home};
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("VADROLINES_HOME="))
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int erreur = posix_spawn(&pid, programme.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (erreur != 0)
        return false;
    int statut = 0;
    rusage usage{};
    if (wait4(pid, &statut, 0, &usage) != pid)
        return false;
    secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    pointe_ko = usage.ru_maxrss;
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

QByteArray nombre(double v, int decimales)
{
    long double p = 1;
    for (int i = 0; i < decimales; ++i)
        p *= 10;
    return nombre_en_texte(arrondi_pair(static_cast<long double>(v) * p) / p).toLatin1();
}

// Fresh analyses as a regional survey holds them: every major ion, pH, temperature and
// conductivity; tritium, carbon 13 and redox on one row in five.
const fichiers_batch& fichiers()
{
    static fichiers_batch f;
    if (f.prets)
        return f;
    f.prets = true;
    QDir(f.dossier.path()).mkpath(QStringLiteral("home"));
    f.texte = f.dossier.filePath(QStringLiteral("analyses_10500.txt"));
    f.dia = f.dossier.filePath(QStringLiteral("analyses_10500.dia"));
    struct mesure {
        const char* nom;
        double mini, maxi;
        int decimales;
    };
    const mesure mesures[] = {
        {"T\xC2\xB0" "C", 6, 22, 1}, {"pH", 6.2, 8.4, 2}, {"Ca", 5, 180, 1},   {"Mg", 1, 60, 1},
        {"Na", 2, 120, 1},           {"K", 0.3, 12, 2},   {"HCO3", 20, 500, 1}, {"Cl", 3, 200, 1},
        {"SO4", 2, 250, 1},          {"NO3", 0, 70, 1},   {"SiO2", 3, 40, 1},  {"c25\xC2\xB0" "C", 80, 1500, 0},
        {"3H", 0.5, 9, 1},           {"13C", -16, -8, 2}, {"eH", -100, 400, 0},
    };
    constexpr int k_isotopes = 3;
    QByteArray texte = "Nom";
    for (const mesure& m : mesures)
        texte += QByteArray("\t") + m.nom;
    texte += '\n';
    std::mt19937 alea(4242);
    std::uniform_real_distribution<double> u(0, 1);
    const int nb = static_cast<int>(std::size(mesures));
    for (int r = 1; r <= 10500; ++r) {
        texte += "F" + QByteArray::number(r);
        for (int i = 0; i < nb; ++i) {
            texte += '\t';
            if (r % 5 == 0 || i < nb - k_isotopes)
                texte += nombre(mesures[i].mini + (mesures[i].maxi - mesures[i].mini) * u(alea), mesures[i].decimales);
        }
        texte += '\n';
    }
    QFile fichier(f.texte);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(texte) != texte.size())
        return f;
    fichier.close();
    double s = 0;
    long ko = 0;
    // Every result column, as the program writes them.
    lance(f, {QStringLiteral("--batch"), f.texte, QStringLiteral("--out"), f.dia}, s, ko);
    return f;
}

void batch_vers_tsv(benchmark::State& state, bool depuis_dia)
{
    const fichiers_batch& f = fichiers();
    if (!QFileInfo(f.dia).isFile()) {
        state.SkipWithError("the data file could not be written");
        return;
    }
    long pointe = 0;
    for (auto _ : state) {
        double s = 0;
        long ko = 0;
        if (!lance(f, {QStringLiteral("--batch"), depuis_dia ? f.dia : f.texte}, s, ko)) {
            state.SkipWithError("batch failed");
            return;
        }
        state.SetIterationTime(s);
        pointe = std::max(pointe, ko);
    }
    state.counters["pointe_Mo"] = static_cast<double>(pointe) / 1024;
    state.counters["fichier_Mo"] = static_cast<double>(QFileInfo(depuis_dia ? f.dia : f.texte).size()) / 1e6;
}

// From the data file to a file of this extension: the table's cells as they are (.tsv), or
// one value per column (.csv, .xlsx).
void batch_vers_fichier(benchmark::State& state, const char* extension)
{
    const fichiers_batch& f = fichiers();
    if (!QFileInfo(f.dia).isFile()) {
        state.SkipWithError("the data file could not be written");
        return;
    }
    const QString sortie = f.dossier.filePath(QStringLiteral("sortie.") + QLatin1String(extension));
    long pointe = 0;
    for (auto _ : state) {
        double s = 0;
        long ko = 0;
        if (!lance(f, {QStringLiteral("--batch"), f.dia, QStringLiteral("--out"), sortie}, s, ko)) {
            state.SkipWithError("batch failed");
            return;
        }
        state.SetIterationTime(s);
        pointe = std::max(pointe, ko);
    }
    state.counters["pointe_Mo"] = static_cast<double>(pointe) / 1024;
    state.counters["sortie_Mo"] = static_cast<double>(QFileInfo(sortie).size()) / 1e6;
}

} // namespace

// The same three outputs side by side: TSV as the table holds it, CSV and .xlsx split.
static void batch_dia_10500_analyses_vers_fichier_tsv(benchmark::State& state) { batch_vers_fichier(state, "tsv"); }
BENCHMARK(batch_dia_10500_analyses_vers_fichier_tsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
static void batch_dia_10500_analyses_vers_fichier_csv(benchmark::State& state) { batch_vers_fichier(state, "csv"); }
BENCHMARK(batch_dia_10500_analyses_vers_fichier_csv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
static void batch_dia_10500_analyses_vers_fichier_xlsx(benchmark::State& state) { batch_vers_fichier(state, "xlsx"); }
BENCHMARK(batch_dia_10500_analyses_vers_fichier_xlsx)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The whole process: start, read, calculation pass, TSV on standard output.
static void batch_dia_10500_analyses_vers_tsv(benchmark::State& state) { batch_vers_tsv(state, true); }
BENCHMARK(batch_dia_10500_analyses_vers_tsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

static void batch_texte_10500_analyses_vers_tsv(benchmark::State& state) { batch_vers_tsv(state, false); }
BENCHMARK(batch_texte_10500_analyses_vers_tsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The writers alone on the example's 10 500 analyses: today's TSV against the split CSV and
// .xlsx (and the .xlsx of the cells as they are).
static void ecriture_10500_analyses_tsv(benchmark::State& state)
{
    const grille_texte& t = exemple_10500();
    for (auto _ : state)
        benchmark::DoNotOptimize(octets_table_texte(lignes_tsv(t)));
}
BENCHMARK(ecriture_10500_analyses_tsv)->Unit(benchmark::kMillisecond);

static void ecriture_10500_analyses_csv_valeurs(benchmark::State& state)
{
    const grille_texte& t = exemple_10500();
    for (auto _ : state)
        benchmark::DoNotOptimize(octets_table_texte(lignes_csv(t, forme_cellules::valeurs)));
}
BENCHMARK(ecriture_10500_analyses_csv_valeurs)->Unit(benchmark::kMillisecond);

static void ecriture_xlsx(benchmark::State& state, forme_cellules forme)
{
    const grille_texte& t = exemple_10500();
    QTemporaryDir d;
    QString e;
    for (auto _ : state)
        benchmark::DoNotOptimize(ecrit_tableau_xlsx(t, d.filePath(QStringLiteral("e.xlsx")), e, forme));
}
static void ecriture_10500_analyses_xlsx_valeurs(benchmark::State& state) { ecriture_xlsx(state, forme_cellules::valeurs); }
BENCHMARK(ecriture_10500_analyses_xlsx_valeurs)->Unit(benchmark::kMillisecond);
static void ecriture_10500_analyses_xlsx_brutes(benchmark::State& state) { ecriture_xlsx(state, forme_cellules::brutes); }
BENCHMARK(ecriture_10500_analyses_xlsx_brutes)->Unit(benchmark::kMillisecond);
