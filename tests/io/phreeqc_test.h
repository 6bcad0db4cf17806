#pragma once
// Small analysis tables and the PHREEQC stand-in for the coupling tests.
#include "app/rep_programme.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFile>
#include <QString>

#include <initializer_list>
#include <utility>

// One analysis: (column, cell) pairs.
using cellules_test = std::initializer_list<std::pair<const char*, QString>>;

// Fills `t` with the standard vocabulary and one row per analysis.
inline void remplit_table_phreeqc(grille_texte& t, std::initializer_list<cellules_test> analyses)
{
    init_tableau_standard(t, {});
    t.fixe_RowCount(static_cast<int>(analyses.size()) + 1);
    int ligne = 1;
    for (const cellules_test& a : analyses) {
        for (const auto& [colonne, texte] : a)
            t.fixe_cellule(cherche_colonne(t, QString::fromUtf8(colonne)), ligne, texte);
        ++ligne;
    }
    t.nb_analyses = static_cast<int>(analyses.size());
}

// The stand-in as "phreeqc" of the program folder, where the program looks first.
inline QString installe_phreeqc_factice()
{
    const QString cible = chemin_programme(QStringLiteral("phreeqc"));
    QFile::remove(cible);
    QFile::copy(QStringLiteral(VADROLINES_PHREEQC_FACTICE), cible);
    QFile::setPermissions(cible, QFile::permissions(cible) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    return cible;
}
