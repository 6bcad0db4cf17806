/*
 * Converts one grid row to comma text and back; a row outside the grid reads as all-empty fields
 * and is ignored on writing.
 */
#include "table/grille_virgule.h"

QString ligne_en_texte_virgule(const grille_texte& g, int ligne)
{
    if (ligne < 0 || ligne >= g.RowCount())
        return ecrire_texte_virgule(QStringList(g.ColCount()));
    return ecrire_texte_virgule(g.ligne(ligne));
}

void remplit_ligne_virgule(grille_texte& g, int ligne, QStringView texte)
{
    if (ligne < 0 || ligne >= g.RowCount())
        return;
    // The loop reads one entry per column, so the split must return at least ColCount() of them.
    const QStringList cellules = cellules_depuis_virgule(texte, g.ColCount());
    for (int c = 0; c < g.ColCount(); ++c)
        g.fixe_cellule(c, ligne, cellules.at(c));
}
