#include "diagrams/emplacements/emplacements.h"

#include "base/nombre.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <cmath>

int emplacements::nombre() const
{
    int n = 0;
    for (size_t k = 1; k < ligne.size(); ++k)
        n += ligne[k] > 0;
    return n;
}

std::vector<int> emplacements::lignes_utilisees() const
{
    std::vector<int> l;
    for (size_t k = 1; k < ligne.size(); ++k)
        if (ligne[k] > 0)
            l.push_back(ligne[k]);
    return l;
}

std::vector<int> emplacements::numeros_utilises() const
{
    std::vector<int> l;
    for (size_t k = 1; k < ligne.size(); ++k)
        if (ligne[k] > 0)
            l.push_back(static_cast<int>(k));
    return l;
}

int numero_emplacement(const QString& cellule, int maxi)
{
    const QString t = cellule.trimmed();
    if (t.isEmpty() || !est_nombre(t))
        return 0;
    const long double v = valeur_nombre(t);
    if (!std::isfinite(static_cast<double>(v)) || v != std::floor(v) || v < 1 || v > maxi)
        return 0;
    return static_cast<int>(v);
}

emplacements lit_emplacements(const grille_texte& t, const QString& colonne, int maxi)
{
    emplacements e;
    e.ligne.assign(static_cast<size_t>(std::max(0, maxi)) + 1, 0);
    const int c = cherche_colonne(t, colonne);
    if (c < 0)
        return e;
    for (int r = 1; r <= t.nb_analyses; ++r) {
        const int k = numero_emplacement(t.cellule(c, r), maxi);
        if (k > 0)
            e.ligne[static_cast<size_t>(k)] = r;
    }
    return e;
}

QString nom_affiche(const grille_texte& t, int ligne, int affichage)
{
    static const char* const colonnes[] = {"", "Libellé", "Nom", "n", "Date"};
    if (affichage <= affiche_rien || affichage > affiche_date)
        return {};
    const int c = cherche_colonne(t, QString::fromUtf8(colonnes[affichage]));
    return c < 0 ? QString() : t.cellule(c, ligne).trimmed();
}
