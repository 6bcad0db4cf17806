// Fuzz target of the text import: any bytes, read as a TXT or a CSV file, must give a result
// (a table or one of the import's failures), never a crash, a hang or an out-of-range access.
#include "app/dialogue.h"
#include "app/rep_programme.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "io/reconnaissance_colonnes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
QTemporaryDir* g_dossier = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    g_dossier = new QTemporaryDir;
    qputenv("VADROLINES_HOME", g_dossier->filePath(QStringLiteral("home")).toLocal8Bit());
    initialise_rep_programme();
    // Notices (an unreadable number) would only slow the runs down.
    installe_afficheur_information([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));
    // The first byte chooses the extension, so both the TXT and the CSV names are exercised.
    const QString chemin = g_dossier->filePath(taille > 0 && (donnees[0] & 1) ? QStringLiteral("entree.csv")
                                                                              : QStringLiteral("entree.txt"));
    {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(octets);
    }
    grille_texte table;
    options_import_texte o;
    o.unite = taille > 1 ? static_cast<unite_import>(donnees[1] % 3) : unite_import::mg_l;
    o.avis_unite = false;
    o.avis_echec = false;
    const resultat_import_texte r = importe_texte(table, chemin, o);
    if (r.issue == issue_import::reussi && (table.nb_analyses < 1 || table.nb_analyses >= table.RowCount()))
        __builtin_trap();

    // The pieces on their own, on the same bytes as one line of text.
    const QString ligne = QString::fromUtf8(octets.left(4096));
    for (QChar sep : {QChar(u'\t'), QChar(u';'), QChar(u',')})
        decoupe_champs(ligne, sep);
    nombre_source(ligne);
    traduit_entete(ligne.toUpper());
    traduit_entete_source(ligne);
    est_colonne_des_noms(ligne);
    reconnait_entete(ligne, QStringLiteral("Ca"));
    repare_utf8(ligne);
    return 0;
}
