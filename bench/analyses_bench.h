#pragma once
// A full table of 10 500 realistic analyses, the same for every benchmark of the pass.
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"

#include <iterator>
#include <random>
#include <vector>

inline constexpr int k_lignes = 10500;

// Fresh analyses: every major ion, pH, temperature and conductivity; tritium, carbon 13 and
// redox on one row out of five, as in a regional survey.
inline void remplit_analyses(grille_texte& t)
{
    init_tableau_standard(t, {});
    t.debut_lot();
    t.fixe_RowCount(k_lignes + 1);
    std::mt19937 alea(4242);
    std::uniform_real_distribution<double> u(0, 1);
    // Column, range and decimals of each measured value; the last three on one row in five.
    struct mesure {
        const char* nom;
        double mini, maxi;
        int decimales;
    };
    const mesure mesures[] = {
        {"T°C", 6, 22, 1},   {"pH", 6.2, 8.4, 2}, {"Ca", 5, 180, 1},   {"Mg", 1, 60, 1},
        {"Na", 2, 120, 1},   {"K", 0.3, 12, 2},   {"HCO3", 20, 500, 1}, {"Cl", 3, 200, 1},
        {"SO4", 2, 250, 1},  {"NO3", 0, 70, 1},   {"SiO2", 3, 40, 1},  {"c25°C", 80, 1500, 0},
        {"3H", 0.5, 9, 1},   {"13C", -16, -8, 2}, {"eH", -100, 400, 0},
    };
    constexpr int k_isotopes = 3;
    std::vector<int> colonnes;
    for (const mesure& m : mesures)
        colonnes.push_back(cherche_colonne(t, QString::fromUtf8(m.nom)));
    const int cn = cherche_colonne(t, QStringLiteral("n")), cNom = cherche_colonne(t, QStringLiteral("Nom"));
    const int nb_mesures = static_cast<int>(std::size(mesures));
    for (int r = 1; r <= k_lignes; ++r) {
        t.fixe_cellule(cn, r, format_fixe(4, 0, r));
        t.fixe_cellule(cNom, r, QStringLiteral("F") + QString::number(r));
        const int fin = r % 5 == 0 ? nb_mesures : nb_mesures - k_isotopes;
        for (int i = 0; i < fin; ++i) {
            const mesure& m = mesures[i];
            t.fixe_cellule(colonnes[static_cast<size_t>(i)], r,
                           format_fixe(4, m.decimales, m.mini + (m.maxi - m.mini) * u(alea)));
        }
    }
    t.nb_analyses = k_lignes;
    t.fin_lot();
}

