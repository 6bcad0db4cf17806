// Any text handed to the database reader must give a table that evaluates without a crash,
// and any saved-table line, once in a row of the table's width, must read back as written.
#include "base/fichier_texte.h"
#include "chem/constantes.h"
#include "base/texte_virgule.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
// A grid row: the fields from the left, the rest of the row empty.
QStringList rangee(QStringList cellules, qsizetype largeur)
{
    while (cellules.size() < largeur)
        cellules.append(QString());
    return cellules;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const QString texte = decode_8bits(QByteArray(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille)));
    const QStringList lignes = decoupe_lignes(texte);

    static table_constantes* t = new table_constantes;
    lignes_integrees(*t);
    lit_base_phreeqc(*t, lignes);
    calcul_tous_les_KT(*t, 10);
    cste(*t, QStringLiteral("Kc"), 283.15L);

    for (const QString& l : lignes) {
        const QStringList lus = lire_texte_virgule(l);
        const qsizetype largeur = std::max<qsizetype>(k_nb_colonnes_constantes, lus.size());
        const QStringList cellules = rangee(lus, largeur);
        const QString ecrit = ecrire_texte_virgule_simple(cellules);
        const QStringList relus = rangee(lire_texte_virgule(ecrit), largeur);
        if (relus != cellules || ecrire_texte_virgule_simple(relus) != ecrit)
            std::abort();
    }
    return 0;
}
