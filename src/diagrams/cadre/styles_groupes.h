#pragma once
// What one drawing needs of the group rows: each row's options and its pen and brush in the
// drawing's colour mode, read from the group grid the first time a point of that group is
// drawn, and the grid row of each group name. The Piper, XY and irrigation diagrams share it.
#include "groups/groupes.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include <array>

class grille_texte;

struct style_groupe {
    TGroupe options;
    QColor stylo, pinceau;
    bool valide = false;
    // On a raster picture a diagram may paint the symbol once, then copy it to every point.
    QImage vignette;
    int decalage = 0;
    bool masque = false;
};

class styles_groupes {
public:
    styles_groupes(const grille_texte& grille, int mode_couleur);
    // The grid row of a group name (the first one when named twice), -1 when not there.
    int ligne(const QString& groupe) const { return m_lignes.value(groupe, -1); }
    // Row r's style; a row outside 0..k_nb_groupes reads the nearest of them.
    style_groupe& style(int r);

private:
    const grille_texte& m_grille;
    int m_mode;
    std::array<style_groupe, k_nb_groupes + 1> m_styles{};
    QHash<QString, int> m_lignes;
};
