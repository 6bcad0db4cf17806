// The workbook readers (.xls, .xlsx, .ods) under random input: whatever the bytes, the reader
// answers yes or no and never reads outside what it was given.
#include "io/classeur.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    // The readers open files by name: the input goes through one.
    static QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("entree"));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(donnees), static_cast<qint64>(taille));
    f.close();
    const format_classeur format = detecte_format_classeur(chemin);
    if (format != format_classeur::xls && format != format_classeur::xlsx && format != format_classeur::ods
        && format != format_classeur::zip)
        return 0;
    QStringList feuilles;
    QString erreur;
    if (!liste_feuilles_classeur(chemin, feuilles, erreur))
        return 0;
    for (int n = 1; n <= feuilles.size() && n <= 3; ++n) {
        feuille_classeur feuille;
        lit_classeur(chemin, n, feuille, erreur);
    }
    return 0;
}
