/*
 * Holds a single undo step for the group column and the legends, kept in the application state. A
 * command calls prend_instantanes before it writes and note_modifications afterwards;
 * restaure_groupes then compares the before, after and current cells to decide which ones go back.
 * annule_derniere_modification wraps that in the question and the messages. Opening a step or
 * restoring one discards what was held, so there is no deeper history.
 */
#include "groups/annulation_groupes.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "groups/groupes.h"
#include "table/colonnes.h"

#include <QHashFunctions>

namespace {
constexpr int k_colonne_legende = 1;

int colonne_groupe(const grille_texte& t) { return cherche_colonne(t, QStringLiteral("Groupe")); }

QStringList colonne_des_groupes(const grille_texte& table)
{
    QStringList g;
    const int c = colonne_groupe(table);
    g.reserve(table.nb_analyses);
    // Row r lands at index r - 1, hence the i + 1 when the column is restored; the legend list
    // starts at the header, so there index and row agree.
    for (int r = 1; r <= table.nb_analyses; ++r)
        g.append(table.cellule(c, r));
    return g;
}

QStringList cellules_legendes()
{
    QStringList l;
    const grille_texte& g = grille_legendes();
    for (int r = 0; r <= k_nb_groupes; ++r)
        l.append(g.cellule(k_colonne_legende, r));
    return l;
}

// Cell i goes back to `avant` when the command changed it (`apres` empty: every cell) and it
// still holds what the command wrote.
template <class F, class G>
bool remet(const QStringList& avant, const QStringList& apres, int n, F actuel, G fixe)
{
    bool change = false;
    for (int i = 0; i < n && i < avant.size(); ++i) {
        // With before "2" and after "5", a cell still holding "5" returns to "2", while one since
        // retyped as "7" is left alone. A cell whose before and after agree is skipped too.
        if (!apres.isEmpty()) {
            if (i >= apres.size() || apres.at(i) == avant.at(i) || actuel(i) != apres.at(i))
                continue;
        } else if (actuel(i) == avant.at(i))
            continue;
        fixe(i, avant.at(i));
        change = true;
    }
    return change;
}
}  // namespace

instantane_groupes& instantane_des_groupes() { return etat().partie<instantane_groupes>(); }

std::size_t signature_lignes(const grille_texte& table)
{
    // The Groupe column takes no part, so a command that only writes groups leaves the signature
    // unchanged. A column the table lacks is skipped in the loop.
    const int cols[] = {cherche_colonne(table, QStringLiteral("n")), cherche_colonne(table, QStringLiteral("Nom")),
                        cherche_colonne(table, QStringLiteral("Libellé")), cherche_colonne(table, QStringLiteral("Date"))};
    std::size_t h = qHash(table.nb_analyses);
    for (int r = 1; r <= table.nb_analyses; ++r)
        for (int c : cols)
            if (c >= 0)
                h = qHashMulti(h, table.cellule(c, r));
    return h;
}

void retient_groupes(const grille_texte& table)
{
    instantane_groupes& s = instantane_des_groupes();
    s.groupes = colonne_des_groupes(table);
    // An empty list tells remet that the command was not noted as done, and it then compares
    // against the current cells alone.
    s.groupes_apres.clear();
    s.signature = signature_lignes(table);
    s.groupes_pris = true;
}

void retient_legendes()
{
    instantane_groupes& s = instantane_des_groupes();
    s.legendes = cellules_legendes();
    s.legendes_apres.clear();
    s.legendes_pris = true;
}

void prend_instantanes(const grille_texte& table, bool groupes, bool legendes)
{
    // Both halves are reset even when only one is asked for; otherwise an undo could bring back
    // legends from an older command.
    instantane_des_groupes() = instantane_groupes{};
    if (groupes)
        retient_groupes(table);
    if (legendes)
        retient_legendes();
}

void note_modifications(const grille_texte& table)
{
    instantane_groupes& s = instantane_des_groupes();
    if (s.groupes_pris)
        s.groupes_apres = colonne_des_groupes(table);
    if (s.legendes_pris)
        s.legendes_apres = cellules_legendes();
}

bool annulation_possible()
{
    const instantane_groupes& s = instantane_des_groupes();
    return s.groupes_pris || s.legendes_pris;
}

QString texte_lignes_changees()
{
    return QStringLiteral("Des analyses ont été insérées, supprimées ou triées depuis la dernière modification "
                          "des groupes : la colonne Groupe ne peut plus être rétablie.");
}

issue_annulation restaure_groupes(grille_texte& table)
{
    if (!annulation_possible())
        return issue_annulation::rien;
    // The step is copied and forgotten before anything is restored, so it is used up even when the
    // rows no longer match, and a second undo finds nothing.
    const instantane_groupes s = instantane_des_groupes();
    instantane_des_groupes() = instantane_groupes{};
    bool change = false;
    bool lignes_changees = false;
    if (s.groupes_pris) {
        const int c = colonne_groupe(table);
        if (c < 0 || s.groupes.size() != table.nb_analyses || s.signature != signature_lignes(table))
            lignes_changees = true;
        else {
            table.debut_lot();
            change = remet(s.groupes, s.groupes_apres, table.nb_analyses,
                           [&](int i) { return table.cellule(c, i + 1); },
                           [&](int i, const QString& v) { table.fixe_cellule(c, i + 1, v); });
            table.fin_lot();
        }
    }
    if (s.legendes_pris) {
        grille_texte& l = grille_legendes();
        // For index 0 the current value is given as the snapshot's own, which makes either branch
        // of remet skip it: the header is never written.
        l.debut_lot();
        // Row 0 is the header: rows 1..30 only.
        change |= remet(s.legendes, s.legendes_apres, k_nb_groupes + 1,
                        [&](int i) { return i == 0 ? s.legendes.at(0) : l.cellule(k_colonne_legende, i); },
                        [&](int i, const QString& v) { l.fixe_cellule(k_colonne_legende, i, v); });
        l.fin_lot();
    }
    if (change)
        etat().donnees_modifiees = true;
    // Changed rows take precedence in the result, even when legends were put back.
    return lignes_changees ? issue_annulation::lignes_changees : change ? issue_annulation::faite : issue_annulation::rien;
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
    // Read before the restore, which clears the snapshots and this flag with them.
    const bool legendes = instantane_des_groupes().legendes_pris;
    const issue_annulation r = restaure_groupes(table);
    if (r == issue_annulation::lignes_changees) {
        affiche_information(texte_lignes_changees());
        return legendes;
    }
    return r == issue_annulation::faite;
}
