/*
 * Moves information between two grids: the analyses, whose "Groupe" cell holds a group number as
 * text, and the legends, where column 1 of row r describes group r. traite_regroupement goes from
 * legends to groups by comparing folded keys; noms_vers_legendes and echantillons_vers_legendes
 * make legends out of a column of the analyses. The remaining functions number, toggle, copy,
 * paste, sort or erase within one grid. Loops of writes sit between debut_lot and fin_lot, and a
 * starting row below 1 is raised to 1 so that row 0 is left alone.
 */
#include "groups/regroupement.h"

#include "groups/groupes.h"
#include "table/colonnes.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
constexpr int k_colonne_legende = 1;

int colonne_groupe(const grille_texte& t) { return cherche_colonne(t, QStringLiteral("Groupe")); }

// Legend row r of the main legend table.
const QString& legende(const grille_texte& l, int r) { return l.cellule(k_colonne_legende, r); }
}  // namespace

QString cle_comparaison(QStringView texte, bool plier)
{
    QString r = texte.toString();
    if (!plier)
        return r;
    // Letters without a case here, such as ç or ô, pass through unchanged. "évian" becomes "EVIAN"
    // but "Évian" becomes "ÉVIAN", so those two do not match.
    for (QChar& c : r) {
        switch (c.unicode()) {
        case u'è': case u'é': case u'ê': case u'ë': c = u'E'; break;
        case u'à': case u'â': case u'ä': c = u'A'; break;
        case u'ù': case u'ü': c = u'U'; break;
        default:
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return r;
}

QStringList champs_legende(const QString& legende)
{
    QStringList r;
    for (const QStringView f : QStringView(legende).split(u',')) {
        const QStringView t = f.trimmed();
        if (!t.isEmpty())
            r.append(t.toString());
    }
    return r;
}

bilan_regroupement traite_regroupement(grille_texte& table, const grille_texte& legendes,
                                       const options_regroupement& o, bool vider_avant)
{
    bilan_regroupement b;
    const int cg = colonne_groupe(table);
    if (cg < 0)
        return b;
    const int cv = cherche_colonne(table, o.colonne);
    const int n = table.nb_analyses;
    QStringList avant, apres;
    avant.reserve(n);
    for (int r = 1; r <= n; ++r)
        avant.append(table.cellule(cg, r));
    // The run works on this copy and touches the table only at the end. A cell holding "3" that is
    // emptied and then matched to 3 again counts as a match but not as a modification.
    apres = avant;
    if (vider_avant)
        for (QString& g : apres)
            g.clear();
    // The keys and the target are settled once: 10 500 names against 90 fields.
    QStringList cles;
    cles.reserve(n);
    std::vector<char> cible(static_cast<size_t>(n), 1);
    for (int r = 1; r <= n; ++r) {
        cles.append(cle_comparaison(table.cellule(cv, r).trimmed(), o.plier));
        // Tested on apres, after the emptying, and not updated during the run. An analysis that
        // legend 2 has just matched therefore stays a candidate for legend 5, which may override
        // it.
        if (o.cible == cible_non_affectes && numero_groupe(apres.at(r - 1)) > 0)
            cible[static_cast<size_t>(r - 1)] = 0;
    }
    for (int k = 1; k <= k_nb_groupes; ++k) {
        const QStringList champs = champs_legende(legende(legendes, k));
        if (champs.isEmpty())
            continue;
        // Column 0 of the legend row gives the text to write; the row index serves only when that
        // cell is blank.
        const QString numero = legendes.cellule(0, k).trimmed().isEmpty() ? QString::number(k) : legendes.cellule(0, k).trimmed();
        for (const QString& champ : champs) {
            const QString f = cle_comparaison(champ, o.plier);
            for (int i = 0; i < n; ++i) {
                if (!cible[static_cast<size_t>(i)])
                    continue;
                const QString& v = cles.at(i);
                bool egal = false;
                // With the field "D": full equality takes only the name "D", egalite_debut also
                // takes "D1", and legende_incluse takes "AD1" as well. A value outside the enum
                // falls back to full equality.
                switch (o.comparaison) {
                case egalite_debut: egal = v.startsWith(f); break;
                case legende_incluse: egal = v.contains(f); break;
                default: egal = v == f; break;
                }
                if (egal) {
                    apres[i] = numero;
                    // Counts hits, not analyses: with egalite_debut, the legend "D,D1" hits the
                    // name "D1" twice.
                    ++b.correspondances;
                }
            }
        }
    }
    table.debut_lot();
    for (int r = 1; r <= n; ++r) {
        if (apres.at(r - 1) != avant.at(r - 1)) {
            ++b.modifications;
            table.fixe_cellule(cg, r, apres.at(r - 1));
        }
    }
    table.fin_lot();
    return b;
}

QString texte_bilan_regroupement(const bilan_regroupement& b)
{
    return QString::number(b.correspondances) + QStringLiteral("  correspondances  trouvées et ")
        + QString::number(b.modifications) + QStringLiteral(" modifications effectuées");
}

int fixe_tous_les_groupes(grille_texte& table, const QString& numero)
{
    const int cg = colonne_groupe(table);
    if (cg < 0)
        return 0;
    int k = 0;
    table.debut_lot();
    // The comparison is exact, without trimming, so " 3" is rewritten when numero is "3", and a
    // cell of spaces counts as changed when emptying.
    for (int r = 1; r <= table.nb_analyses; ++r)
        if (table.cellule(cg, r) != numero) {
            table.fixe_cellule(cg, r, numero);
            ++k;
        }
    table.fin_lot();
    return k;
}

int desaffecte_tout(grille_texte& table) { return fixe_tous_les_groupes(table, QString()); }

bool bascule_groupe_analyse(grille_texte& table, int ligne, int groupe)
{
    const int cg = colonne_groupe(table);
    if (cg < 0 || ligne < 1 || ligne > table.nb_analyses || groupe < 1 || groupe > k_nb_groupes)
        return false;
    const QString numero = QString::number(groupe);
    // The cell is trimmed before the test, so " 4 " already counts as group 4 and is emptied by
    // the toggle.
    table.fixe_cellule(cg, ligne, table.cellule(cg, ligne).trimmed() == numero ? QString() : numero);
    return true;
}

int noms_vers_legendes(grille_texte& table, grille_texte& legendes, const QString& colonne)
{
    const int cg = colonne_groupe(table);
    const int cv = cherche_colonne(table, colonne);
    // Bounded by both the number of groups and the number of analyses; legends and groups beyond
    // row n keep their contents.
    const int n = std::min(k_nb_groupes, table.nb_analyses);
    legendes.debut_lot();
    table.debut_lot();
    for (int r = 1; r <= n; ++r) {
        legendes.fixe_cellule(k_colonne_legende, r, table.cellule(cv, r));
        table.fixe_cellule(cg, r, QString::number(r));
    }
    table.fin_lot();
    legendes.fin_lot();
    return n;
}

int echantillons_vers_legendes(const grille_texte& table, grille_texte& legendes, const QString& colonne,
                               int minimum, int prefixe, int debut)
{
    debut = std::max(1, debut);
    const int cv = cherche_colonne(table, colonne);
    // Every key is counted, the common one first seen at row 9 000 as well: a hash, in the
    // order keys first appear.
    QHash<QString, int> compte;
    QStringList ordre;
    for (int r = 1; r <= table.nb_analyses; ++r) {
        QString cle = table.cellule(cv, r).trimmed();
        // Cut before counting, so with prefixe 2 the names "AB1" and "AB2" both count towards the
        // key "AB".
        if (prefixe > 0)
            cle.truncate(prefixe);
        if (cle.isEmpty())
            continue;
        auto it = compte.find(cle);
        if (it == compte.end()) {
            compte.insert(cle, 1);
            ordre.append(cle);
        } else
            ++*it;
    }
    legendes.debut_lot();
    // Old legends are cleared first because fewer keys than rows may qualify. Rows before debut
    // are kept.
    for (int r = debut; r <= k_nb_groupes; ++r)
        legendes.fixe_cellule(k_colonne_legende, r, QString());
    int ecrites = 0;
    int r = debut;
    for (const QString& cle : std::as_const(ordre)) {
        if (r > k_nb_groupes)
            break;
        // A rare key is skipped without using up a row. With minimum 2, debut 5 and the counts A
        // 1, B 3, C 2, row 5 gets B, row 6 gets C, and 2 is returned.
        if (compte.value(cle) < minimum)
            continue;
        legendes.fixe_cellule(k_colonne_legende, r++, cle);
        ++ecrites;
    }
    legendes.fin_lot();
    return ecrites;
}

QString texte_bilan_generation(int groupes, int minimum)
{
    return QString::number(groupes) + QStringLiteral(" groupes générés, composés au minimum de ")
        + QString::number(minimum) + QStringLiteral(" échantillons");
}

int nb_legendes_non_vides(const grille_texte& legendes)
{
    int j = 0;
    for (int r = 1; r <= k_nb_groupes; ++r)
        if (!legende(legendes, r).trimmed().isEmpty())
            ++j;
    return j;
}

int numerote_modulo(grille_texte& table, int debut, int m)
{
    const int cg = colonne_groupe(table);
    // Refusing m below 1 here also keeps the k % m further down from dividing by zero.
    if (m < 1 || cg < 0)
        return -1;
    m = std::min(m, k_nb_groupes);
    int k = 0;
    table.debut_lot();
    // k is both the position in the cycle and the count returned. With debut 4 and m 3, rows 4, 5,
    // 6, 7 get 1, 2, 3, 1; a debut past the last analysis writes nothing and returns 0.
    for (int r = std::max(1, debut); r <= table.nb_analyses; ++r, ++k)
        table.fixe_cellule(cg, r, QString::number(k % m + 1));
    table.fin_lot();
    return k;
}

QString legendes_a_copier(const grille_texte& legendes)
{
    QStringList lignes;
    for (int r = 1; r <= k_nb_groupes; ++r) {
        const QString& l = legende(legendes, r);
        // A lone blank row is kept as an empty line so that the legends after it keep their
        // relative rows when pasted: "A", "", "B", "", "" gives three lines. Testing for the last
        // row first avoids reading the row after it.
        if (l.trimmed().isEmpty() && (r == k_nb_groupes || legende(legendes, r + 1).trimmed().isEmpty()))
            break;
        lignes.append(l);
    }
    return lignes.join(QLatin1Char('\n'));
}

int colle_legendes(grille_texte& legendes, const QString& texte, int courante)
{
    QStringList lignes = texte.split(QLatin1Char('\n'));
    // Text with CR LF line ends would otherwise leave a carriage return at the end of each legend.
    for (QString& l : lignes)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The line end after the last legend is not one more (empty) legend.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    courante = std::max(1, courante);
    int k = 0;
    legendes.debut_lot();
    // An empty line inside the text does erase the legend of its row. Four lines pasted at row 29
    // fill rows 29 and 30 and return 2.
    for (int i = 0; i < lignes.size() && courante + i <= k_nb_groupes; ++i, ++k)
        legendes.fixe_cellule(k_colonne_legende, courante + i, lignes.at(i));
    legendes.fin_lot();
    return k;
}

void trie_legendes(grille_texte& legendes, int courante)
{
    courante = std::max(1, courante);
    QStringList l;
    // The legends are copied out before anything is rewritten, since the sorted list goes back
    // over the same rows.
    for (int r = courante; r <= k_nb_groupes; ++r)
        if (!legende(legendes, r).trimmed().isEmpty())
            l.append(legende(legendes, r));
    // Stable, so legends that differ only in case keep their relative order. Only legends move:
    // the group numbers in the analyses are not renumbered to follow them.
    std::stable_sort(l.begin(), l.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    legendes.debut_lot();
    // From courante 3, the rows "b", "", "A" become "A", "b", "".
    for (int r = courante; r <= k_nb_groupes; ++r)
        legendes.fixe_cellule(k_colonne_legende, r, r - courante < l.size() ? l.at(r - courante) : QString());
    legendes.fin_lot();
}

void efface_legendes(grille_texte& legendes, int courante)
{
    legendes.debut_lot();
    for (int r = std::max(1, courante); r <= k_nb_groupes; ++r)
        legendes.fixe_cellule(k_colonne_legende, r, QString());
    legendes.fin_lot();
}
