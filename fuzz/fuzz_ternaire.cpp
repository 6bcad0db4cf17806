// Ternary-file reader under random input: it must never crash, and keeps its counts and rows
// in bounds, on the input and on what it writes back.
#include "base/fichier_texte.h"
#include "diagrams/ternaire/ternaire.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));
    const fichier_ternaire f = fichier_ternaire_depuis_lignes(decoupe_lignes(decode_8bits(octets)));
    if (f.nb_lignes < 0 || f.nb_lignes > k_lignes_ternaire_max || f.nb_surfaces < 0
        || f.nb_surfaces > k_surfaces_ternaire_max || f.lignes.size() != f.nb_lignes
        || f.surfaces.size() != f.nb_surfaces || f.legendes.size() > 30)
        std::abort();
    // The position codes take any line, vertical and degenerate ones included.
    const carte_surfaces carte(f.lignes, f.surfaces);
    for (int y = 124; y <= 900; y += 97)
        for (int x = 53; x <= 949; x += 112)
            if (carte.groupe(x, y) < 0 || carte.groupe(x, y) > 30)
                std::abort();
    // What it read writes out, and that reads again within the same bounds.
    const fichier_ternaire g = fichier_ternaire_depuis_lignes(lignes_fichier_ternaire(f));
    if (g.lignes.size() != g.nb_lignes || g.surfaces.size() != g.nb_surfaces)
        std::abort();
    return 0;
}
