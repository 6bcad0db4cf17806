// A stand-in for the command-line PHREEQC, built for the tests. It takes exactly (input,
// output, database), records them with its working folder in "factice_arguments.txt" and a
// copy of its input in "factice_entree.pqi" (both beside its own program file, since it runs
// in a private folder that is gone after the run), and writes an output laid out as PHREEQC 3
// writes it: per solution "Initial solution N.", the dash-framed composition, description,
// species and saturation sections, then "End of simulation.".
//
// The saturation index of Calcite is pH - 7 and that of Gypsum -1 - N/100, so a test can tell
// which block each row came from; a "Mg-Calcite" line (9.99) and an index line before the
// first solution (5.55) catch loose phase matching. Its process number goes to
// "factice_pid.txt". A SOLUTION number given twice keeps its last definition, as PHREEQC does.
// A water of pH below 3 does not converge: in PHREEQC's own words, with the indices it prints
// before giving up, then it stops (exit status 1), as PHREEQC does on such a water.
//
// VADROLINES_FACTICE_MODE: "phase_manquante" (no Gypsum line), "description_vide", "erreur"
// (ERROR lines, exit status 1), "sans_sortie" (output untouched), "bloque" (never ends),
// "tronquee" (the first half of the output, exit status 0), "vide" (an empty output), "binaire"
// (bytes of no text). VADROLINES_FACTICE_ATTENTE: milliseconds to wait before writing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string sans_blancs(const std::string& s)
{
    const auto debut = s.find_first_not_of(" \t\r\n");
    if (debut == std::string::npos)
        return {};
    const auto fin = s.find_last_not_of(" \t\r\n");
    return s.substr(debut, fin - debut + 1);
}

struct solution {
    std::string description;
    double ph = 7;
    double temp = 25;
};

std::string tirets(const std::string& titre, size_t largeur = 79)
{
    const size_t reste = largeur > titre.size() ? largeur - titre.size() : 0;
    return std::string(reste / 2, '-') + titre + std::string(reste - reste / 2, '-');
}

std::string fixe(double x)
{
    char t[64];
    std::snprintf(t, sizeof t, "%.2f", x);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "ERROR: the stand-in takes exactly input, output and database (" << argc - 1 << " given)\n";
        return 2;
    }
    const std::string mode = std::getenv("VADROLINES_FACTICE_MODE") ? std::getenv("VADROLINES_FACTICE_MODE") : "";
    // Its notes go beside its program file.
    std::string notes;
    {
        char chemin[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", chemin, sizeof chemin - 1);
        notes = n > 0 ? std::string(chemin, static_cast<size_t>(n)) : std::string(argv[0]);
        const auto barre = notes.rfind('/');
        notes = barre == std::string::npos ? std::string() : notes.substr(0, barre + 1);
    }
    {
        char dossier[4096] = {};
        if (getcwd(dossier, sizeof dossier) == nullptr)
            dossier[0] = '\0';
        std::ofstream a(notes + "factice_arguments.txt", std::ios::binary);
        a << dossier << '\n' << argv[1] << '\n' << argv[2] << '\n' << argv[3] << '\n';
        std::ofstream(notes + "factice_pid.txt", std::ios::binary) << getpid() << '\n';
    }
    std::ifstream entree(argv[1], std::ios::binary);
    if (!entree) {
        std::cerr << "ERROR: input file not found\n";
        return 1;
    }
    std::stringstream tout;
    tout << entree.rdbuf();
    {
        std::ofstream copie(notes + "factice_entree.pqi", std::ios::binary);
        copie << tout.str();
    }
    if (!std::ifstream(argv[3])) {
        std::cerr << "ERROR: database file not found\n";
        return 1;
    }
    if (mode == "bloque")
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    if (mode == "sans_sortie")
        return 0;
    if (const char* attente = std::getenv("VADROLINES_FACTICE_ATTENTE"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(attente)));
    if (mode == "vide") {
        std::ofstream(argv[2], std::ios::binary | std::ios::trunc);
        return 0;
    }
    if (mode == "binaire") {
        std::ofstream b(argv[2], std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 3000; ++i)
            b.put(static_cast<char>((i * 151 + 7) % 256));
        return 0;
    }

    std::map<int, solution> solutions;
    std::vector<std::string> echo;
    solution* courante = nullptr;
    std::string ligne;
    std::istringstream lignes(tout.str());
    while (std::getline(lignes, ligne)) {
        echo.push_back(ligne);
        const std::string t = sans_blancs(ligne);
        std::istringstream mots(t);
        std::string mot;
        mots >> mot;
        if (mot == "SOLUTION") {
            int n = 0;
            mots >> n;
            std::string reste;
            std::getline(mots, reste);
            solutions[n] = solution{sans_blancs(reste)};
            courante = &solutions[n];
        } else if (courante && mot == "pH") {
            mots >> courante->ph;
        } else if (courante && mot == "temp") {
            mots >> courante->temp;
        }
    }

    std::ostringstream o;
    o << "   Input file: " << argv[1] << "\n  Output file: " << argv[2] << "\nDatabase file: " << argv[3] << "\n\n";
    o << "------------------\nReading data base.\n------------------\n\n";
    o << "\tPHASES\n  Calcite           5.55     -8.48   -8.48  CaCO3\n\n";
    o << "------------------------------------\nReading input data for simulation 1.\n"
         "------------------------------------\n\n";
    for (const std::string& e : echo)
        o << '\t' << e << '\n';
    o << "-------------------------------------------\nBeginning of initial solution calculations.\n"
         "-------------------------------------------\n\n";
    const auto ecrit = [&](int code) {
        std::string texte = o.str();
        if (mode == "tronquee")
            texte.resize(texte.size() / 2);
        std::ofstream(argv[2], std::ios::binary | std::ios::trunc) << texte;
        return code;
    };
    if (mode == "erreur") {
        o << "ERROR: Unknown input in SOLUTION keyword.\nERROR: Calculations terminated due to input errors.\n";
        std::cerr << "ERROR: Calculations terminated due to input errors.\n";
        return ecrit(1);
    }
    for (const auto& [n, s] : solutions) {
        const bool diverge = s.ph < 3;
        o << "Initial solution " << n << '.';
        if (mode != "description_vide")
            o << '\t' << s.description;
        o << "\n\n";
        if (diverge)
            o << "WARNING: Maximum iterations exceeded, 100\n\n"
                 "WARNING: The program has failed to converge to a numerical solution.\n\n"
                 "The following equations were not satisfied:\n"
                 "ERROR:           Alkalinity has not converged. Total: 4.754646e-03\tCalculated: -3.446844e-03\t"
                 "Residual: 8.201490e-03\n\n"
                 "ERROR: Is non-carbonate alkalinity greater than total alkalinity?\n\n";
        o << tirets("Solution composition") << "\n\n";
        o << "\tElements           Molality       Moles\n\n\tCa                 1.000e-03   1.000e-03\n\n";
        o << tirets("Description of solution") << "\n\n";
        o << "                                       pH  =   " << fixe(s.ph) << "\n";
        o << "                       Temperature (°C)  =   " << fixe(s.temp) << "\n\n";
        o << tirets("Distribution of species") << "\n\n";
        o << "\tSpecies          Molality    Activity\n\tCalcite         8.88    1.0\n\n";
        o << tirets("Saturation indices") << "\n\n";
        o << "  Phase               SI** log IAP   log K(298 K,   1 atm)\n\n";
        o << "  Mg-Calcite        9.99     -8.00   -8.00  CaMgCO3\n";
        o << "  Calcite         " << fixe(s.ph - 7) << "     -8.33   -8.48  CaCO3\n";
        if (mode != "phase_manquante")
            o << "  Gypsum          " << fixe(-1 - n / 100.0) << "     -6.00   -4.58  CaSO4:2H2O\n";
        o << "\n**For a gas, SI = log10(fugacity). Fugacity = pressure * phi / 1 atm.\n"
             "  For ideal gases, phi = 1.\n\n";
        if (diverge) {
            o << "ERROR: Model failed to converge for initial solution  " << n << ".\nStopping.\n";
            std::cerr << "ERROR: Model failed to converge for initial solution  " << n << ".\nStopping.\n";
            return ecrit(1);
        }
    }
    o << "------------------\nEnd of simulation.\n------------------\n\n";
    o << "------------------------------------\nReading input data for simulation 2.\n"
         "------------------------------------\n\n";
    o << "------------------------------\nEnd of Run after 0.01 Seconds.\n------------------------------\n\n";
    return ecrit(0);
}
