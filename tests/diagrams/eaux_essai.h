/*
 * Fills a grille_texte from a list of waters: the headings in row 0, then water i in row i + 1.
 * The ion table is initialised before any conversion, and amounts are stored as text with up to 12
 * significant digits.
 */
#pragma once
// A small analysis table for the Schoeller, Stiff and Stabler tests: mg/L cells and the two
// slot columns.
#include "chem/ions.h"
#include "table/grille_texte.h"

#include <QStringList>

#include <map>

struct eau_essai {
    // Fields a test leaves out stay empty, and so do their cells.
    QString nom = {}, schoeller = {}, stiff = {}, groupe = {};
    std::map<QString, double> mg = {};   // cells in mg/L
    std::map<QString, double> meq = {};  // or in meq/L, written as mg/L
};

inline void remplit_eaux(grille_texte& t, const QList<eau_essai>& eaux)
{
    initialise_table_ions();
    static const QStringList e = {"n", "Nom", "Libellé", "Date", "Groupe", "Schoeller", "Stiff", "Ca", "Mg", "Na",
                                  "K", "Cl", "NO3", "SO4", "HCO3", "CO3", "H3O+", "OH-"};
    t.fixe_dimensions(static_cast<int>(e.size()), static_cast<int>(eaux.size()) + 1);
    for (int c = 0; c < e.size(); ++c)
        t.fixe_cellule(c, 0, e.at(c));
    for (int i = 0; i < eaux.size(); ++i) {
        const eau_essai& a = eaux.at(i);
        const int r = i + 1;
        t.fixe_cellule(0, r, QString::number(r));
        t.fixe_cellule(1, r, a.nom);
        t.fixe_cellule(4, r, a.groupe);
        t.fixe_cellule(5, r, a.schoeller);
        t.fixe_cellule(6, r, a.stiff);
        // Ion names must be spelled as in the headings, since indexOf gives -1 for any other.
        for (const auto& [ion, v] : a.mg)
            t.fixe_cellule(static_cast<int>(e.indexOf(ion)), r, QString::number(v, 'g', 12));
        // Runs after the mg/L loop, so an ion present in both maps ends with its meq/L value,
        // converted.
        for (const auto& [ion, v] : a.meq)
            t.fixe_cellule(static_cast<int>(e.indexOf(ion)), r,
                           QString::number(static_cast<double>(mg_depuis_meq(ion, v)), 'g', 12));
    }
    t.nb_analyses = static_cast<int>(eaux.size());
}
