#pragma once
// The bundled example's 50 analyses, 210 times over, in the main table: the diagram
// benchmarks draw the program's own samples at full size. The file is read again each time, so
// no benchmark sees what an earlier one wrote into the table.
#include "app/dialogue.h"
#include "chem/ions.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "session/document_principal.h"

#include <algorithm>

inline grille_texte& exemple_10500()
{
    initialise_table_ions();
    installe_repondeur_dialogue([](const QString&, const QString&, const QString&, const QString&,
                                   const QString&) { return QChar(u'O'); });
    ouvre_fichier_dia(document_principal(), QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia"), true);
    grille_texte& t = tableau_principal();
    const int modele = std::min(50, t.nb_analyses);
    t.debut_lot();
    t.fixe_RowCount(10501);
    for (int r = modele + 1; r <= 10500; ++r)
        t.fixe_ligne(r, t.ligne(1 + (r - 1) % modele));
    t.nb_analyses = 10500;
    t.fin_lot();
    return t;
}
