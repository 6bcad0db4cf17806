/*
 * Lays out the headings in row 0 and analysis i of the list in row i + 1. Columns are found by
 * heading name, so the keys of the meq map must match entetes_piper_essai exactly; indexOf gives
 * -1 for any other.
 */
#pragma once
// A small analysis table for the Piper tests: values typed in meq/L, written as mg/L cells.
#include "chem/ions.h"
#include "table/grille_texte.h"

#include <QStringList>

#include <map>

inline const QStringList& entetes_piper_essai()
{
    static const QStringList e = {"n", "Nom", "Libellé", "Date", "Groupe", "Piper", "TDS", "Ca", "Mg", "Na",
                                  "K", "Cl", "NO3", "SO4", "HCO3", "CO3"};
    return e;
}

struct analyse_essai {
    QString nom, groupe, piper;
    std::map<QString, double> meq;
};

inline void remplit_table_piper(grille_texte& t, const QList<analyse_essai>& analyses)
{
    initialise_table_ions();
    const QStringList& e = entetes_piper_essai();
    t.fixe_dimensions(static_cast<int>(e.size()), static_cast<int>(analyses.size()) + 1);
    for (int c = 0; c < e.size(); ++c)
        t.fixe_cellule(c, 0, e.at(c));
    for (int i = 0; i < analyses.size(); ++i) {
        const analyse_essai& a = analyses.at(i);
        const int r = i + 1;
        t.fixe_cellule(0, r, QString::number(r));
        t.fixe_cellule(1, r, a.nom);
        t.fixe_cellule(4, r, a.groupe);
        t.fixe_cellule(5, r, a.piper);
        // Every row gets the same TDS, whatever its ions add up to.
        t.fixe_cellule(6, r, QStringLiteral("500"));
        // Twelve significant digits keep the rounding negligible when the cells are turned back
        // into meq/L. Ions absent from the map leave their cells unwritten.
        for (const auto& [ion, v] : a.meq)
            t.fixe_cellule(static_cast<int>(e.indexOf(ion)), r,
                           QString::number(static_cast<double>(mg_depuis_meq(ion, v)), 'g', 12));
    }
    t.nb_analyses = static_cast<int>(analyses.size());
}
