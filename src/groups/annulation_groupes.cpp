#include "groups/annulation_groupes.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "groups/groupes.h"
#include "table/colonnes.h"

namespace {
constexpr int k_colonne_legende = 1;
}

instantane_groupes& instantane_des_groupes() { return etat().partie<instantane_groupes>(); }

void retient_groupes(const grille_texte& table)
{
    instantane_groupes& s = instantane_des_groupes();
    s.groupes.clear();
    const int c = cherche_colonne(table, QStringLiteral("Groupe"));
    s.groupes.reserve(table.nb_analyses);
    for (int r = 1; r <= table.nb_analyses; ++r)
        s.groupes.append(table.cellule(c, r));
    s.groupes_pris = true;
}

void retient_legendes()
{
    instantane_groupes& s = instantane_des_groupes();
    const grille_texte& l = grille_legendes();
    s.legendes.clear();
    for (int r = 0; r <= k_nb_groupes; ++r)
        s.legendes.append(l.cellule(k_colonne_legende, r));
    s.legendes_pris = true;
}

bool annulation_possible()
{
    const instantane_groupes& s = instantane_des_groupes();
    return s.groupes_pris && s.legendes_pris;
}

bool restaure_groupes(grille_texte& table)
{
    if (!annulation_possible())
        return false;
    const instantane_groupes& s = instantane_des_groupes();
    const int c = cherche_colonne(table, QStringLiteral("Groupe"));
    if (c >= 0) {
        table.debut_lot();
        const int n = std::min<int>(table.nb_analyses, static_cast<int>(s.groupes.size()));
        for (int r = 1; r <= n; ++r)
            table.fixe_cellule(c, r, s.groupes.at(r - 1));
        table.fin_lot();
    }
    grille_texte& l = grille_legendes();
    for (int r = 1; r <= k_nb_groupes; ++r)
        l.fixe_cellule(k_colonne_legende, r, QString());
    for (int r = 1; r <= k_nb_groupes && r < s.legendes.size(); ++r)
        l.fixe_cellule(k_colonne_legende, r, s.legendes.at(r));
    etat().donnees_modifiees = true;
    return true;
}

bool annule_derniere_modification(grille_texte& table)
{
    if (!annulation_possible()) {
        affiche_message(1134);
        return false;
    }
    if (dialogue_message(texte_message(1135), QStringLiteral("NO"), texte_message(1135), {}, texte_message(286))
        != QLatin1Char('O'))
        return false;
    return restaure_groupes(table);
}
