// Writes the example data file shipped in data/ with the program's own writer: realistic
// analyses in five named, coloured groups, drawn from a fixed seed so the file is the same
// at every run. scripts/genere_exemple builds and runs it.
#include "app/rep_programme.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "base/nombre.h"

#include <QColor>
#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Milligrams per milliequivalent.
constexpr double k_ca = 20.039, k_mg = 12.1525, k_na = 22.98977, k_k = 39.0983;
// A divalent ion counts half its molar mass: sulfate, about 96.06 g/mol, gives 48.031.
constexpr double k_hco3 = 61.0168, k_cl = 35.453, k_so4 = 48.031, k_no3 = 62.0049;

// Mean water of one group. The ions are converted to mg/L when written; sio2 goes out without a
// factor, so it is already in the table's unit.
struct famille {
    const char* legende;
    const char* prefixe;
    const char* lieu;
    double ca, mg, na, k, hco3, so4, cl, no3;  // meq/L
    double t, ph, sio2, o18;
    QColor fond, bord;
};

// The order matters: entry g becomes group g + 1, and main picks the anion that closes the balance
// from g.
const famille k_familles[] = {
    {"Karst des calcaires jurassiques (Ca-HCO3)", "KAR", "Source du causse", 4.5, 0.8, 0.3, 0.03, 4.6, 0.4, 0.4, 0.2,
     12.0, 7.35, 7.5, -8.4, QColor(70, 130, 230), QColor(15, 40, 120)},
    {"Nappe alluviale de la plaine (mixte)", "ALV", "Puits de la plaine", 3.5, 1.5, 1.5, 0.08, 3.8, 1.5, 1.1, 0.4,
     14.0, 7.2, 11.0, -7.8, QColor(51, 231, 101), QColor(15, 78, 30)},
    {"Sources des gypses du Trias (Ca-SO4)", "TRI", "Source salée du Trias", 22.0, 5.0, 1.0, 0.1, 3.5, 24.0, 0.6, 0.1,
     14.0, 7.1, 12.0, -8.2, QColor(255, 229, 61), QColor(130, 115, 13)},
    {"Forages côtiers, intrusion saline (Na-Cl)", "COT", "Forage littoral", 5.0, 6.0, 25.0, 0.6, 4.0, 3.5, 32.0, 0.1,
     16.5, 7.5, 14.0, -5.6, QColor(254, 60, 40), QColor(120, 10, 20)},
    {"Sources du socle granitique (peu minéralisées)", "GRA", "Source du socle", 0.35, 0.12, 0.4, 0.05, 0.55, 0.12,
     0.2, 0.05, 9.0, 6.5, 19.0, -9.4, QColor(248, 121, 250), QColor(146, 0, 151)},
};

// Builds the pattern from the count of decimals, 2 giving "0.00", and turns a comma into a point
// so the cells don't follow the system's separator.
QString nombre(double x, int decimales) { return format_nombre(decimales == 0 ? "0" : "0." + QString(decimales, '0'), x).replace(',', '.'); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.dia\n", argv[0]);
        return 2;
    }
    initialise_rep_programme();
    init_table_groupes();
    grille_texte& t = tableau_principal();
    init_tableau_standard(t, {});
    // One generator feeds the draws in turn, so adding, removing or moving one changes the values
    // after it. The standard leaves the distributions' algorithms open, so another standard
    // library may give other figures.
    std::mt19937 alea(20231);
    // Scales x by a factor around 1: 4.5 with a draw of 0.9 gives 4.05. The floor of 0.3 keeps a
    // concentration above zero.
    auto varie = [&](double x, double relatif) {
        std::normal_distribution<double> d(1.0, relatif);
        return x * std::max(0.3, d(alea));
    };
    std::uniform_real_distribution<double> ecart(-0.025, 0.025);
    const int par_famille = 10;
    // Row 0 holds the headings, hence 51 rows for 50 analyses.
    t.fixe_RowCount(1 + 5 * par_famille);
    auto met = [&](const char* col, int r, const QString& v) { t.fixe_cellule(cherche_colonne(t, col), r, v); };
    int r = 0;
    for (int g = 0; g < 5; ++g) {
        const famille& f = k_familles[g];
        grille_legendes().fixe_cellule(1, g + 1, f.legende);
        table_groupes()[g + 1].couleur_fond = f.fond;
        table_groupes()[g + 1].couleur_bord = f.bord;
        for (int i = 1; i <= par_famille; ++i) {
            ++r;
            const double ca = varie(f.ca, 0.15), mg = varie(f.mg, 0.2), na = varie(f.na, 0.2), k = varie(f.k, 0.3);
            const double so4 = varie(f.so4, 0.15), cl = varie(f.cl, 0.2), no3 = varie(f.no3, 0.4);
            const double cations = ca + mg + na + k;
            // The main anion closes the balance, leaving a small error of either sign.
            const double cible = cations * (1 - ecart(alea)) / (1 + 0);
            double hco3 = varie(f.hco3, 0.1);
            double cl_fin = cl, so4_fin = so4;
            // What the anions lack to reach the target, negative when they exceed it. With the
            // first group's means, cations are 5.63 and anions 5.6; a deviation of 0.02 sets the
            // target at 5.5174, so reste is -0.0826 and HCO3 drops from 4.6 to 4.5174.
            const double reste = cible - (hco3 + so4 + cl + no3);
            // Sulfate takes the correction in the gypsum waters, chloride in the saline ones.
            // Where the floor of 0.1 applies, the target is not met.
            if (g == 2)
                so4_fin = std::max(0.1, so4 + reste);
            else if (g == 3)
                cl_fin = std::max(0.1, cl + reste);
            else
                hco3 = std::max(0.1, hco3 + reste);
            const double temperature = f.t + std::normal_distribution<double>(0, 0.8)(alea);
            const double ph = f.ph + std::normal_distribution<double>(0, 0.12)(alea);
            // About 100 µS/cm per meq/L of cations, less in salty water: 5.63 gives 563 and 36.6
            // gives 3111, before the 3 % spread.
            const double ec = 100 * cations * (cations > 20 ? 0.85 : 1.0) * varie(1, 0.03);
            const double o18 = f.o18 + std::normal_distribution<double>(0, 0.25)(alea);
            met("n", r, format_fixe(4, 0, r));
            met("Nom", r, QString("%1-%2").arg(f.prefixe).arg(i, 2, 10, QChar('0')));
            met("Libellé", r, QString("%1 n° %2").arg(f.lieu).arg(i));
            // Days fall on 1, 8, 15 or 22, valid in any month: r = 1 gives 08/06/2023.
            met("Date", r, QString("%1/%2/%3").arg(1 + (r * 7) % 28, 2, 10, QChar('0')).arg(1 + (r * 5) % 12, 2, 10, QChar('0')).arg(2022 + r % 2));
            met("Groupe", r, QString::number(g + 1));
            met("T°C", r, nombre(temperature, 1));
            met("pH", r, nombre(ph, 2));
            met("c25°C", r, nombre(ec, 0));
            met("Ca", r, nombre(ca * k_ca, 1));
            met("Mg", r, nombre(mg * k_mg, 1));
            met("Na", r, nombre(na * k_na, 1));
            met("K", r, nombre(k * k_k, 2));
            met("HCO3", r, nombre(hco3 * k_hco3, 1));
            met("Cl", r, nombre(cl_fin * k_cl, 1));
            met("SO4", r, nombre(so4_fin * k_so4, 1));
            met("NO3", r, nombre(no3 * k_no3, 1));
            met("SiO2", r, nombre(varie(f.sio2, 0.15), 1));
            met("18O", r, nombre(o18, 2));
            // Follows the global meteoric water line, 2H = 8 × 18O + 10: -8.4 gives -57.2 before
            // the noise.
            met("2H", r, nombre(8 * o18 + 10 + std::normal_distribution<double>(0, 1.2)(alea), 1));
            if (i % 2 == 1)
                met("3H", r, nombre(g == 2 ? varie(1.2, 0.3) : varie(5.5, 0.2), 1));
            // Two waters of each group in the Schoeller and Stiff slots, four marked for
            // Korjinski, so that every window opens on something.
            if (i <= 2) {
                // Slots 1 to 10 without a repeat: g = 0 takes 1 and 2, g = 4 takes 9 and 10.
                met("Schoeller", r, QString::number(2 * g + i));
                met("Stiff", r, QString::number(2 * g + i));
            }
            if (i <= 4)
                met("Korjinski", r, QStringLiteral("oui"));
        }
    }
    // Set before saving; the count leaves out the heading row.
    t.nb_analyses = r;
    copie_legendes_vers_options();
    return enregistre_fichier_dia(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
