/*
 * Scans sizes downwards in each free rectangle, stopping at the best size already found, so a
 * later rectangle wins only with a strictly larger one.
 */
#include "diagrams/cadre/place_legende.h"

#include <algorithm>

place_legende choisit_place_legende(const QList<QRect>& libres, int nb_lignes, int taille_voulue, int taille_mini,
                                    const std::function<int(int)>& largeur)
{
    const int haut = std::max(1, taille_voulue);
    // clamp requires ordered bounds; a minimum above haut comes down to haut.
    const int bas = std::clamp(taille_mini, 1, haut);
    place_legende choix{libres.isEmpty() ? QPoint() : libres.first().topLeft(), bas};
    int meilleure = 0;
    for (const QRect& r : libres)
        for (int s = haut; s >= bas && s > meilleure; --s)
            if (nb_lignes * s <= r.height() && largeur(s) <= r.width()) {
                choix = {r.topLeft(), s};
                meilleure = s;
                break;
            }
    return choix;
}
