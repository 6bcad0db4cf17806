/*
 * Sorts a path by its extension without opening the file; both tests rest on nature_de_fichier.
 */
#include "io/nature_fichier.h"

#include <QFileInfo>

nature_fichier nature_de_fichier(const QString& chemin)
{
    // Only the part after the last dot counts: "a.dia.TXT" is text, a name without a dot a
    // workbook.
    const QString extension = QFileInfo(chemin).suffix().toLower();
    if (extension == QLatin1String("dia"))
        return nature_fichier::donnees;
    if (extension == QLatin1String("txt") || extension == QLatin1String("tsv") || extension == QLatin1String("csv"))
        return nature_fichier::texte;
    return nature_fichier::classeur;
}

bool est_fichier_dia(const QString& chemin) { return nature_de_fichier(chemin) == nature_fichier::donnees; }

bool est_fichier_texte(const QString& chemin) { return nature_de_fichier(chemin) == nature_fichier::texte; }
