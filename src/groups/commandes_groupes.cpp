/*
 * Runs the group commands of the user interface. Those that ask a question return before touching
 * anything when the answer is not accepted; the toggle and the assignments of given analyses go
 * straight to work. Each then builds an etape_annulation, calls the function that writes, and
 * tells fin whether anything was written. fin either notes the step and marks the file modified,
 * or puts the previous undo step back.
 */
#include "groups/commandes_groupes.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "base/nombre.h"
#include "groups/annulation_groupes.h"
#include "groups/groupes.h"

#include <cmath>

namespace {
const QString k_deux_lignes = QStringLiteral("\n\n");

// An undo step: opened before a command writes; when the command wrote nothing, the step of
// the command before stays the one an undo takes back.
class etape_annulation {
public:
    // The earlier step is copied in the initialiser list, before the body wipes the shared
    // snapshots. No destructor closes the step, so every path after construction has to reach fin;
    // otherwise the new step would stay in place without its after state.
    etape_annulation(const grille_texte& table, bool groupes, bool legendes)
        : m_table(table), m_precedente(instantane_des_groupes())
    {
        prend_instantanes(table, groupes, legendes);
    }
    // What changed is noted for the undo, and the file marked modified.
    bool fin(bool ecrit)
    {
        if (!ecrit) {
            // Without this, a command that changed nothing would leave a step with nothing to undo
            // and lose the useful one before it.
            instantane_des_groupes() = m_precedente;
            return false;
        }
        note_modifications(m_table);
        etat().donnees_modifiees = true;
        return true;
    }

private:
    const grille_texte& m_table;
    instantane_groupes m_precedente;
};

QString texte_m(int n) { return texte_message(n); }

// A whole number typed in a field; false when the field holds anything else.
bool entier_du_champ(const QString& champ, int& v)
{
    long double x = 0;
    // 2.5 fails the floor test, and the limit of one million keeps the cast to int in range. On
    // failure v is left untouched, so callers keep their defaults.
    if (!lit_nombre_entier_texte(champ.trimmed(), x) || !std::isfinite(static_cast<double>(x)) || x != std::floor(x)
        || std::fabs(x) > 1e6)
        return false;
    v = static_cast<int>(x);
    return true;
}
}  // namespace

bool commande_traiter(grille_texte& table, const grille_texte& legendes, const options_regroupement& o)
{
    const QChar r = dialogue_message(texte_m(1119), QStringLiteral("NOE"),
                                     texte_m(1119) + k_deux_lignes + texte_m(1120) + k_deux_lignes + texte_m(1121));
    if (r != u'O' && r != u'N')
        return false;
    etape_annulation e(table, true, false);
    const bilan_regroupement b = traite_regroupement(table, legendes, o, r == u'O');
    // The result of fin is not needed here: the summary is shown even when no analysis changed
    // group.
    e.fin(b.modifications > 0);
    affiche_information(texte_bilan_regroupement(b));
    return b.modifications > 0;
}

bool commande_desaffecter(grille_texte& table)
{
    if (dialogue_message(texte_m(1136), QStringLiteral("NO"), texte_m(1137) + QStringLiteral("\n\n continuer ?"), {},
                         texte_m(286))
        != u'O')
        return false;
    etape_annulation e(table, true, false);
    return e.fin(desaffecte_tout(table) > 0);
}

bool commande_noms_vers_legendes(grille_texte& table, grille_texte& legendes, QString& colonne)
{
    const QString titre = texte_m(170) + QStringLiteral(" 30 ") + texte_m(171);
    const QString texte = texte_m(172) + k_deux_lignes + texte_m(173) + QStringLiteral(" 30 ") + texte_m(174);
    const QChar r = dialogue_message(titre, QStringLiteral("NOE"), texte, QStringLiteral("Noms"), QStringLiteral("Libellés"));
    if (r != u'O' && r != u'N')
        return false;
    // N is the Noms button and O the Libellés button here, not no and yes. The column is handed
    // back even if no legend ends up written.
    colonne = r == u'N' ? QStringLiteral("Nom") : QStringLiteral("Libellé");
    // Both the table and the legends are passed as writable to the call below, so both are
    // snapshotted.
    etape_annulation e(table, true, true);
    return e.fin(noms_vers_legendes(table, legendes, colonne) > 0);
}

bool commande_echantillons_vers_legendes(const grille_texte& table, grille_texte& legendes, int courante,
                                         QString& colonne, int& comparaison)
{
    QString minimum_texte = QStringLiteral("2"), prefixe_texte;
    const QChar r = dialogue_message_nombres(QString(), QStringLiteral("NOE"), texte_m(172) + k_deux_lignes + texte_m(867),
                                             minimum_texte, &prefixe_texte,
                                             {QStringLiteral("Noms"), QStringLiteral("Libellés"), texte_m(937)});
    if (r != u'O' && r != u'N')
        return false;
    int minimum = 2, prefixe = 0;
    // An empty prefix field is accepted and leaves 0, meaning whole names are compared; a filled
    // one must hold a whole number of 0 or more. The check comes before the undo step, so a bad
    // entry costs nothing.
    if (!entier_du_champ(minimum_texte, minimum) || minimum < 1
        || (!prefixe_texte.trimmed().isEmpty() && (!entier_du_champ(prefixe_texte, prefixe) || prefixe < 0))) {
        affiche_information(QStringLiteral("Nombre minimum d'analyses ou nombre de caractères illisible : rien n'est généré."));
        return false;
    }
    colonne = r == u'N' ? QStringLiteral("Nom") : QStringLiteral("Libellé");
    etape_annulation e(table, false, true);
    const int n = echantillons_vers_legendes(table, legendes, colonne, minimum, prefixe, courante);
    // A prefix of 5 makes the grouping panel compare beginnings; 0 or an empty field makes it
    // compare the complete text.
    comparaison = prefixe > 0 ? egalite_debut : egalite_complete;
    // Closed as written whatever n is, so even a run that makes no legend becomes the current undo
    // step and marks the file modified.
    e.fin(true);
    affiche_information(texte_bilan_generation(n, minimum));
    return true;
}

bool commande_modulo(grille_texte& table, const grille_texte& legendes, int courante)
{
    const int j = nb_legendes_non_vides(legendes);
    // The number of filled legends is only the proposed value; what the user leaves in the field
    // is what gets used.
    QString m_texte = QString::number(j);
    const QChar r = dialogue_message_nombres(texte_m(170), QStringLiteral("NO"),
                                             texte_m(688) + k_deux_lignes + texte_m(689) + QLatin1Char(' ')
                                                 + QString::number(j) + QStringLiteral(" ?"),
                                             m_texte, nullptr, {texte_m(134), texte_m(139), texte_m(721)});
    if (r != u'O')
        return false;
    int m = 0;
    if (!entier_du_champ(m_texte, m) || m < 1) {
        // Numbering modulo 0 (no legend) has no meaning: nothing is written.
        affiche_information(QStringLiteral("Le modulo doit être un nombre entier de 1 à 30 : rien n'est numéroté."));
        return false;
    }
    etape_annulation e(table, true, false);
    return e.fin(numerote_modulo(table, courante, m) > 0);
}

bool commande_coller(grille_texte& legendes, const QString& texte, int courante)
{
    const QString question = QStringLiteral(" DEBUT DU COLLAGE à PARTIR DU GROUPE COURANT.") + k_deux_lignes
        + QStringLiteral(" Vérifier la cohérence...");
    if (dialogue_message(QStringLiteral(" Récupérer la liste des groupes du presse-papier"), QStringLiteral("NO"), question,
                         {}, texte_m(286))
        != u'O')
        return false;
    // The legends grid is passed where the table is expected. That works because the column flag
    // is false, so neither the snapshot nor the later note reads this argument. The legend
    // snapshots come from grille_legendes(), so the undo covers this command only when `legendes`
    // is that same grid.
    etape_annulation e(legendes, false, true);
    return e.fin(colle_legendes(legendes, texte, courante) > 0);
}

bool commande_trier(grille_texte& legendes, int courante)
{
    if (dialogue_message(QString(), QStringLiteral("NO"), texte_m(936) + QStringLiteral(" ?")) != u'O')
        return false;
    etape_annulation e(legendes, false, true);
    trie_legendes(legendes, courante);
    // A sort reports no count, so it is taken as a change even if the legends were already in
    // order.
    return e.fin(true);
}

bool commande_effacer(grille_texte& legendes, int courante)
{
    if (dialogue_message(texte_m(170), QStringLiteral("NO"), texte_m(813), texte_m(134), texte_m(292)) != u'O')
        return false;
    etape_annulation e(legendes, false, true);
    efface_legendes(legendes, courante);
    return e.fin(true);
}

bool commande_bascule_groupe(grille_texte& table, int ligne, int groupe)
{
    // Checked before the step is opened, so a click outside the analyses leaves the undo alone.
    if (ligne < 1 || ligne > table.nb_analyses)
        return false;
    etape_annulation e(table, true, false);
    return e.fin(bascule_groupe_analyse(table, ligne, groupe));
}

bool commande_entete_groupe(grille_texte& table, const grille_texte& legendes, int groupe)
{
    // The number is used both as a legend row and as the group written, so it is brought into
    // range first: 0 becomes 1 and 35 becomes 30.
    groupe = std::clamp(groupe, 1, k_nb_groupes);
    const QString texte = texte_m(136) + QLatin1Char('\n') + texte_m(137) + QStringLiteral("  ") + QString::number(groupe)
        + QStringLiteral("  (") + legendes.cellule(1, groupe) + QStringLiteral(")") + k_deux_lignes + texte_m(138);
    const QChar r = dialogue_message(texte_m(135), QStringLiteral("NOE"), texte, texte_m(140), texte_m(139));
    if (r != u'O' && r != u'N')
        return false;
    etape_annulation e(table, true, false);
    // O writes the group number into every analysis; N writes an empty text, which takes them all
    // out of their groups.
    return e.fin(fixe_tous_les_groupes(table, r == u'O' ? QString::number(groupe) : QString()) > 0);
}

bool commande_affecte_analyse(grille_texte& table, int ligne, const QString& groupe)
{
    etape_annulation e(table, true, false);
    return e.fin(affecte_groupe_analyse(table, ligne, groupe));
}

bool commande_affecte_lot(grille_texte& table, const grille_texte& options,
                          const std::vector<analyse_marquee>& marquees, const QString& groupe)
{
    // One step covers the whole batch, so a single undo takes back every analysis assigned here.
    etape_annulation e(table, true, false);
    return e.fin(affecte_lot_groupe(table, options, marquees, groupe) > 0);
}
