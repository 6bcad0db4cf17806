#include "diagrams/cadre/styles_groupes.h"

#include "table/grille_texte.h"

#include <algorithm>

styles_groupes::styles_groupes(const grille_texte& grille, int mode_couleur) : m_grille(grille), m_mode(mode_couleur)
{
    // From the bottom up, so that the first row of a name is the one kept.
    for (int r = grille.RowCount() - 1; r >= 1; --r) {
        const QString cle = grille.cellule(opt_groupe, r).trimmed();
        if (!cle.isEmpty())
            m_lignes.insert(cle, r);
    }
}

style_groupe& styles_groupes::style(int r)
{
    style_groupe& g = m_styles[static_cast<size_t>(std::clamp(r, 0, k_nb_groupes))];
    if (!g.valide) {
        g.options = options_du_groupe(m_grille, r);
        couleurs_du_groupe(m_mode, g.options.numero, g.stylo, g.pinceau);
        g.valide = true;
    }
    return g;
}
