// Data-file reader under random input: it must never crash, and whatever it accepts must
// write back to lines that read again to the same table and sections.
#include "base/fichier_texte.h"
#include "io/fichier_dia.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));
    const QStringList lignes = decoupe_lignes(decode_8bits(octets));
    // Appending reads the same lines against a small table.
    grille_texte petite(4, 2);
    petite.fixe_cellule(1, 0, QStringLiteral("Nom"));
    petite.fixe_cellule(3, 0, QStringLiteral("Ca"));
    QList<QStringList> ajout;
    if (analyse_ajout_dia(lignes, petite, ajout, nullptr))
        for (const QStringList& l : ajout)
            if (l.size() != petite.ColCount())
                std::abort();

    grille_texte table(3, 2);
    donnees_dia sections;
    if (!analyse_lignes_dia(lignes, table, sections, nullptr))
        return 0;
    const QStringList ecrites = lignes_fichier_dia(table, sections);
    grille_texte relue(3, 2);
    donnees_dia sections_relues;
    if (!analyse_lignes_dia(ecrites, relue, sections_relues, nullptr))
        std::abort();
    if (lignes_fichier_dia(relue, sections_relues) != ecrites)
        std::abort();
    return 0;
}
