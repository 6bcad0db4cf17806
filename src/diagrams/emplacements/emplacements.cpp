/*
 * Reads and edits the table column that assigns drawing slots to analyses. lit_emplacements turns
 * the column into an array from slot to row, and the listing methods walk that array in slot
 * order. The editing functions write straight to the table, so an array read earlier does not
 * follow their changes.
 */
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
    // The range is tested before the cast, so a huge number cannot overflow the int. 3 is
    // accepted; 2.5, 0 and maxi + 1 all give 0.
    if (!std::isfinite(static_cast<double>(v)) || v != std::floor(v) || v < 1 || v > maxi)
        return 0;
    return static_cast<int>(v);
}

emplacements lit_emplacements(const grille_texte& t, const QString& colonne, int maxi)
{
    emplacements e;
    // One entry more than maxi because index 0 is a placeholder; a negative maxi leaves only that
    // entry, hence no slots.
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
    // Indexed by affichage_nom, so the order must match that enum.
    static const char* const colonnes[] = {"", "Libellé", "Nom", "n", "Date"};
    if (affichage <= affiche_rien || affichage > affiche_date)
        return {};
    const int c = cherche_colonne(t, QString::fromUtf8(colonnes[affichage]));
    return c < 0 ? QString() : t.cellule(c, ligne).trimmed();
}

bool bascule_emplacement(grille_texte& t, const QString& colonne, int ligne, int maxi, bool resserre)
{
    const int c = cherche_colonne(t, colonne);
    if (c < 0 || ligne < 1 || ligne > t.nb_analyses)
        return false;
    // Read before any write: the renumbering below relies on the rows as they stood.
    const emplacements e = lit_emplacements(t, colonne, maxi);
    const int k = numero_emplacement(t.cellule(c, ligne), maxi);
    if (k == 0) {
        const std::vector<int> pris = e.numeros_utilises();
        if (static_cast<int>(pris.size()) >= maxi)
            return false;
        int libre = 1;
        // With slots 1 and 3 in use, closing up takes 4 and the other way takes 2. When closing
        // up, a last number equal to maxi refuses the new slot even if a lower one is free.
        if (resserre)
            libre = pris.empty() ? 1 : pris.back() + 1;
        else
            while (libre <= maxi && e.ligne[static_cast<size_t>(libre)] > 0)
                ++libre;
        if (libre > maxi)
            return false;
        t.fixe_cellule(c, ligne, QString::number(libre));
        return true;
    }
    t.fixe_cellule(c, ligne, QString());
    if (resserre) {
        // The later slots move down one.
        for (int s = k + 1; s <= maxi; ++s) {
            const int r = e.ligne[static_cast<size_t>(s)];
            // Freeing 2 among 1, 2, 3, 4 turns 3 into 2 and 4 into 3. A cell is rewritten only if
            // it still holds the number read at the start.
            if (r > 0 && r != ligne && numero_emplacement(t.cellule(c, r), maxi) == s)
                t.fixe_cellule(c, r, QString::number(s - 1));
        }
    }
    return true;
}

void vide_emplacements(grille_texte& t, const QString& colonne)
{
    const int c = cherche_colonne(t, colonne);
    if (c < 0)
        return;
    for (int r = 1; r <= t.nb_analyses; ++r)
        t.fixe_cellule(c, r, QString());
}

void numerote_emplacements(grille_texte& t, const QString& colonne, int depuis, int maxi)
{
    const int c = cherche_colonne(t, colonne);
    if (c < 0)
        return;
    // Stops at maxi or at the last analysis, whichever comes first: from row 3 with maxi = 25,
    // rows 3 to 27 are numbered. Other rows keep their content.
    for (int k = 1, r = std::max(1, depuis); k <= maxi && r <= t.nb_analyses; ++k, ++r)
        t.fixe_cellule(c, r, QString::number(k));
}
