// Writes the model workbooks and the BDH+ settings shipped in data/ with the program's own
// writers, so the shipped files are what the program itself would write (a test compares
// them). scripts/genere_modeles builds and runs it.
#include "chem/ions.h"
#include "io/bdh.h"
#include "io/modeles_classeurs.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <dossier data>\n", argv[0]);
        return 2;
    }
    initialise_table_ions();
    const QDir data(QString::fromLocal8Bit(argv[1]));
    QString erreur;
    bool ok = ecrit_modele_balance(data.filePath(QStringLiteral("Balance.xl0")), {}, erreur)
              && ecrit_modele_c14(data.filePath(QStringLiteral("C14 FH RS 2f.xl0")), exemples_c14(), erreur)
              && ecrit_formatage_bdh_defaut(data.filePath(QStringLiteral("vuzUriva_formatage.xlsx")),
                                            altitudes_exemple_bdh(), erreur)
              && ecrit_ini_bdh(data.filePath(QStringLiteral("vuzUriva.ini")), ini_bdh_defaut());
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(erreur.isEmpty() ? QStringLiteral("vuzUriva.ini") : erreur));
    return ok ? 0 : 1;
}
