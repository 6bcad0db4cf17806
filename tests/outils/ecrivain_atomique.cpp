// Saves a file again and again, in turn all 'a' and all 'b', until it is killed: the kill
// tests stop it at random moments and look at what is left.
#include "base/fichier_texte.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString cible = QString::fromLocal8Bit(argv[1]);
    const qsizetype taille = std::atoll(argv[2]);
    const QByteArray a(taille, 'a'), b(taille, 'b');
    for (unsigned n = 0;; ++n) {
        if (const resultat_ecriture r = enregistre_octets(cible, n % 2 ? b : a); !r) {
            std::fprintf(stderr, "%s\n", r.raison.toLocal8Bit().constData());
            return 3;
        }
        if (n == 0) {
            // Tells the test that the first whole file is there.
            std::fputs("pret\n", stdout);
            std::fflush(stdout);
        }
    }
}
