// Any text handed to the database reader must give a table that evaluates without a crash,
// and any saved-table line must read back as it was written.
#include "app/fichier_texte.h"
#include "chem/constantes.h"
#include "chem/texte_virgule_constantes.h"

#include <cstdint>
#include <cstdlib>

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
        const QStringList cellules = decoupe_texte_virgule(l);
        if (cellules.size() == 1 && cellules.at(0).isEmpty())
            continue;  // one empty cell writes as an empty line
        if (decoupe_texte_virgule(joint_texte_virgule(cellules)) != cellules)
            std::abort();
    }
    return 0;
}
