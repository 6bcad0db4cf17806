#include "app/etat.h"

namespace {
etat_processus g_etat;
}

etat_processus& etat() { return g_etat; }

void reinitialise_etat()
{
    const QString rep = g_etat.rep_programme;
    g_etat = etat_processus{};
    g_etat.rep_programme = rep;
    g_etat.fichier_parametres = rep + QStringLiteral("~vadrolines.~prm");
}
