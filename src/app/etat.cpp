#include "app/etat.h"

#include <cstdio>
#include <cstdlib>

etat_programme& etat()
{
    // Never destroyed: grids of the state are models of views that may outlive static
    // destruction order, and the process ends right after.
    static etat_programme* e = new etat_programme;
    return *e;
}

std::size_t etat_programme::nouvel_indice()
{
    static std::atomic<std::size_t> suivant{0};
    const std::size_t i = suivant.fetch_add(1);
    if (i >= nb_parties_max) {
        std::fprintf(stderr, "etat_programme: more than %zu shares\n", nb_parties_max);
        std::abort();
    }
    return i;
}

void etat_programme::reinitialise()
{
    // The folders stay: they are the process's place, not its data.
    fichier_parametres = rep_programme + QStringLiteral("~vadrolines.~prm");
    fichier_langue = QStringLiteral("Vadroline_lng.fr.txt");
    fichier_a_ouvrir.clear();
    donnees_modifiees = false;
    arret_demande = false;
    fichiers_recents = QStringList(5);
    for (auto& a : m_parties)
        if (partie_base* p = a.load(std::memory_order_acquire))
            p->reinitialise();
}

void reinitialise_etat() { etat().reinitialise(); }
