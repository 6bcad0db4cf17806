/*
 * Turns the analysis grid into tab-separated text lines, either statistics or one column split by
 * group, ready to be written to a file. Both paths start from a vector of group numbers indexed by
 * grid row, where row 0 is the header and 0 means no group. For statistics, the needed fields are
 * first copied out of the grid on the calling thread, then each column is parsed and summed from
 * its copy alone. The split by group reads the grid directly and joins equally tall columns line
 * by line. Grid, copies and group numbers must describe the same rows throughout.
 */
#include "groups/extraction_groupes.h"

#include "app/parametres.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "base/parallele.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Field k (1-based) of a cell, trimmed; empty when the cell has fewer fields.
QStringView champ(QStringView cellule, int k)
{
    // Each turn drops one leading field with its bar: for "12|mg|x" and k = 2, one turn leaves
    // "mg|x" and the cut below returns "mg". The result is a view into the caller's text, so it
    // must not outlive it.
    for (int i = 1; i < k; ++i) {
        const qsizetype barre = cellule.indexOf(u'|');
        if (barre < 0)
            return {};
        cellule = cellule.mid(barre + 1);
    }
    const qsizetype barre = cellule.indexOf(u'|');
    return (barre < 0 ? cellule : cellule.left(barre)).trimmed();
}

// Per group (0 = every analysis), the statistics of one column.
using par_groupe = std::array<statistiques_extraction, k_nb_groupes + 1>;

// The first fields of one column, copied on the calling thread, so that the threads that
// read the numbers never touch the table.
struct champs_colonne {
    // The fields stand end to end without separators; `fins` alone tells them apart. Fields "7.2",
    // "" and "15" in rows 1 to 3 give "7.215" and the ends 0, 3, 3, 5.
    std::vector<char16_t> textes;
    std::vector<qsizetype> fins;   // per row 0..nb: end of its field in `textes`
    QStringView champ(size_t r) const
    {
        const qsizetype debut = r == 0 ? 0 : fins[r - 1];
        return QStringView(textes.data() + debut, fins[r] - debut);
    }
};

// Row by row: the cells of a row lie side by side in memory, those of a column do not.
std::vector<champs_colonne> copie_champs(const grille_texte& t, const std::vector<int>& colonnes)
{
    std::vector<champs_colonne> champs(colonnes.size());
    const int nb = t.nb_analyses;
    for (champs_colonne& c : champs) {
        // Row 0, the header, keeps the end 0, so row 1 starts at the beginning of the text.
        c.fins.assign(static_cast<size_t>(nb) + 1, 0);
        // Eight characters per row is only a starting capacity; longer fields make the vector
        // grow.
        c.textes.reserve(static_cast<size_t>(nb) * 8);
    }
    for (int r = 1; r <= nb; ++r) {
        const QStringList& ligne = t.ligne(r);
        for (size_t k = 0; k < colonnes.size(); ++k) {
            champs_colonne& c = champs[k];
            const int col = colonnes[k];
            // A column number outside the row adds no text, which leaves an empty field that the
            // statistics skip.
            if (col >= 0 && col < ligne.size()) {
                const QStringView f = premier_champ_vue(ligne.at(col));
                c.textes.insert(c.textes.end(), f.utf16(), f.utf16() + f.size());
            }
            // Set even when nothing was added: the next row starts at this end, and an end left at
            // 0 would give a negative length after earlier text.
            c.fins[static_cast<size_t>(r)] = static_cast<qsizetype>(c.textes.size());
        }
    }
    return champs;
}

// Works in two passes, because the deviations need the final means: the first parses the fields
// and accumulates count, sum and extremes, the second sums the squared deviations. `groupes` must
// hold at least its row 0 entry, and its values must stay within 0..30, since they index the
// result directly.
par_groupe statistiques_par_groupe(const champs_colonne& champs, const std::vector<int>& groupes)
{
    par_groupe s{};
    collecte_notices_nombre notices;   // a field that is no number is skipped, not reported
    const size_t nb = groupes.size() - 1;
    // Parsed values are kept so that the second pass need not read the text again; `lue` tells a
    // real 0 from a skipped row.
    std::vector<long double> valeurs(nb + 1);
    std::vector<char> lue(nb + 1, 0);
    auto compte = [](statistiques_extraction& e, long double v) {
        // The extremes start from the first value: a column of negative values (isotopes,
        // saturation indices) has a negative maximum.
        if (e.n == 0)
            e.mini = e.maxi = v;
        e.mini = std::min(e.mini, v);
        e.maxi = std::max(e.maxi, v);
        e.somme += v;
        ++e.n;
    };
    for (size_t r = 1; r <= nb; ++r) {
        const QStringView f = champs.champ(r);
        if (f.isEmpty() || !commence_par_nombre(f))
            continue;
        const long double v = valeur_nombre(f);
        valeurs[r] = v;
        lue[r] = 1;
        // Entry 0 takes the value whatever the group; a grouped analysis is then counted once more
        // under its own group.
        compte(s[0], v);
        if (const int g = groupes[r]; g > 0)
            compte(s[static_cast<size_t>(g)], v);
    }
    std::array<long double, k_nb_groupes + 1> carres{};
    for (statistiques_extraction& e : s)
        e.moyenne = e.n > 0 ? e.somme / e.n : 0;
    for (size_t r = 1; r <= nb; ++r) {
        if (!lue[r])
            continue;
        const long double v = valeurs[r];
        carres[0] += (v - s[0].moyenne) * (v - s[0].moyenne);
        if (const int g = groupes[r]; g > 0)
            carres[static_cast<size_t>(g)] += (v - s[static_cast<size_t>(g)].moyenne) * (v - s[static_cast<size_t>(g)].moyenne);
    }
    // Divides by n, not n - 1, so a single value has deviation 0. Values 2, 4 and 6 have mean 4
    // and squares summing to 8, hence sqrt(8 / 3), about 1.63.
    for (size_t g = 0; g < s.size(); ++g)
        s[g].ecart_type = s[g].n > 0 ? std::sqrt(carres[g] / s[g].n) : 0;
    return s;
}

// The statistics of every marked column: the fields copied here, the numbers read and summed
// on a few threads.
std::vector<par_groupe> statistiques_colonnes(const grille_texte& t, const std::vector<int>& colonnes,
                                              const std::vector<int>& groupes)
{
    const std::vector<champs_colonne> champs = copie_champs(t, colonnes);
    std::vector<par_groupe> stats(colonnes.size());
    // The result vector has its full size beforehand and each column index writes its own element,
    // so the tasks share no output and need no lock.
    en_parallele(champs.size(), [&](size_t c) { stats[c] = statistiques_par_groupe(champs[c], groupes); });
    return stats;
}

// A group without a legend still gets a name in the summary, for instance "Groupe-7".
QString legende_du_groupe(const grille_texte& legendes, int g)
{
    const QString l = legendes.cellule(1, g).trimmed();
    return l.isEmpty() ? QStringLiteral("Groupe-") + QString::number(g) : l;
}
} // namespace

// The result has at least one entry, even for an empty table, which the statistics rely on when
// they subtract 1 from its size. Without a "Groupe" column, all analyses stay in group 0.
std::vector<int> groupes_des_analyses(const grille_texte& t)
{
    std::vector<int> g(static_cast<size_t>(std::max(0, t.nb_analyses)) + 1, 0);
    const int col = cherche_colonne(t, QStringLiteral("Groupe"));
    if (col < 0)
        return g;
    for (int r = 1; r <= t.nb_analyses; ++r)
        g[static_cast<size_t>(r)] = numero_groupe(t.cellule(col, r));
    return g;
}

QStringList extraction_calcul(const grille_texte& t, const grille_texte& legendes, const options_extraction& o)
{
    QStringList lignes;
    const std::vector<int> groupes = groupes_des_analyses(t);
    const std::vector<par_groupe> stats = statistiques_colonnes(t, o.colonnes, groupes);
    auto F = [&o](long double x) { return format_fixe(o.largeur, o.decimales, x); };
    QString entetes;
    // A statistic fills three tab cells (value, dash, value), so headings after the first are
    // three tabs apart to stand over their first value.
    for (size_t i = 0; i < o.colonnes.size(); ++i)
        entetes += (i == 0 ? QStringLiteral("\t") : QStringLiteral("\t\t\t")) + t.cellule(o.colonnes[i], 0);

    if (o.par_groupe) {
        lignes << (o.mini_maxi ? QStringLiteral("   MIN-MAX type par Groupe     ")
                               : QStringLiteral("   Moyenne-écart type par Groupe     "))
                      + o.nom_fichier;
        lignes << QStringLiteral("   n°\t") + legendes.cellule(0, 0).leftJustified(13) + QStringLiteral("\tnb") + entetes;
        if (o.colonnes.empty())
            return lignes;
        // Counts the analyses of each group, whether or not their cells hold numbers; a column's
        // own count can therefore be smaller than the "nb" shown. Entry 0 collects the ungrouped
        // analyses and is not printed.
        std::array<int, k_nb_groupes + 1> k{};
        for (size_t r = 1; r < groupes.size(); ++r)
            ++k[static_cast<size_t>(groupes[r])];
        for (int g = 1; g <= k_nb_groupes; ++g) {
            const int n = k[static_cast<size_t>(g)];
            if (n == 0)
                continue;
            QString l = QString::number(g).leftJustified(6) + QLatin1Char('\t') + legende_du_groupe(legendes, g)
                        + QLatin1Char('\t') + QString::number(n) + QLatin1Char('\t');
            for (const par_groupe& s : stats) {
                const statistiques_extraction& e = s[static_cast<size_t>(g)];
                if (e.n == 0 || e.moyenne == 0)
                    l += QStringLiteral("_\t-\t_ \t");
                else if (o.mini_maxi)
                    l += F(e.mini) + QStringLiteral("\t-\t") + F(e.maxi) + QStringLiteral(" \t");
                else
                    l += F(e.moyenne) + QStringLiteral("\t-\t") + F(e.ecart_type) + QStringLiteral(" \t");
            }
            // Removes the tab after the last column. The early return for an empty column list
            // guarantees that this tab belongs to a statistic and not to the count.
            l.chop(1);
            lignes << l;
        }
        return lignes;
    }

    // Here `precision` chooses between the fixed format and the number's ordinary local text; the
    // table by group uses the fixed format regardless.
    auto G = [&o, &F](long double x) { return o.precision ? F(x) : nombre_en_texte_local(x); };
    lignes << (o.mini_maxi ? QStringLiteral("   MIN-MAX pour l'ensemble des échantillons de ")
                           : QStringLiteral("   Moyenne-écart type pour l'ensemble des échantillons de  "))
                  + o.nom_fichier;
    lignes << QString();
    lignes << QString::number(t.nb_analyses) + QStringLiteral("\téchantillons");
    lignes << entetes;
    QString l;
    for (const par_groupe& s : stats) {
        const statistiques_extraction& e = s[0];
        if (e.n == 0 || e.moyenne == 0)
            l += QStringLiteral("\t_\t-\t_");
        else if (o.mini_maxi)
            l += QLatin1Char('\t') + G(e.mini) + QStringLiteral("\t-\t") + G(e.maxi);
        else
            l += QLatin1Char('\t') + G(e.moyenne) + QStringLiteral("\t-\t") + G(e.ecart_type);
    }
    lignes << l;
    return lignes;
}

// Builds each legended group's column as a list of lines, then appends it to the lines already
// there. Groups without a legend are left out even if they hold analyses, while a legended group
// without analyses keeps its heading.
QStringList extraction_par_groupe(const grille_texte& t, const grille_texte& legendes, const options_extraction& o)
{
    QStringList table;
    if (o.colonne < 0 || o.colonne >= t.ColCount())
        return table;
    const std::vector<int> groupes = groupes_des_analyses(t);
    // The option counts fields from 0, `champ` from 1.
    const int k = o.champ + 1;
    const int nb = t.nb_analyses;
    int compte_dernier = 0;
    bool premier = true;
    for (int g = 1; g <= k_nb_groupes; ++g) {
        const QString legende = legendes.cellule(1, g).trimmed();
        if (legende.isEmpty())
            continue;
        QStringList colonne;
        colonne << QString::number(g).leftJustified(6) << legende;
        int compte = 0;
        for (int r = 1; r <= nb; ++r) {
            if (groupes[static_cast<size_t>(r)] != g)
                continue;
            ++compte;
            const QStringView f = champ(t.cellule(o.colonne, r), k);
            long double x = 0;
            // Without `precision` the field is copied as text, numeric or not. With it, a field
            // refused as a number becomes a blank, so that the values below keep their row.
            if (!o.precision)
                colonne << f.toString();
            else if (lit_nombre_entier_texte(f, x))
                colonne << format_fixe(o.largeur, o.decimales, x);
            else
                colonne << QStringLiteral(" ");
        }
        // Pads the column to nb + 3 lines whatever the group's size: with 10 analyses, 4 of them
        // in the group, 2 headings + 4 values + 7 blanks make 13. Equal heights let the join below
        // work index by index.
        for (int i = 0; i < nb - compte + 1; ++i)
            colonne << QString();
        compte_dernier = compte;
        if (premier) {
            table = colonne;
            premier = false;
        } else {
            for (qsizetype i = 0; i < table.size() && i < colonne.size(); ++i)
                table[i] += QStringLiteral(" \t") + colonne.at(i);
        }
    }
    // Past the rows of the last group (and a margin), lines of blanks and tabs only are dropped.
    QStringList resultat;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QString& l = table.at(i);
        const bool blanc = std::all_of(l.begin(), l.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
        if (i < compte_dernier + 5 || !blanc)
            resultat << l;
    }
    return resultat;
}

// The setting is used only if it names an existing folder; a relative path is resolved against the
// current directory.
QString dossier_extraction()
{
    QString d = parametres().rep_dia.trimmed();
    if (!d.isEmpty()) {
        d = QDir::cleanPath(QFileInfo(d).absoluteFilePath());
        if (QFileInfo(d).isDir())
            return d;
    }
    QString p = rep_programme();
    // Drops the trailing slash but leaves a lone "/" whole, as removing it would give an empty
    // path.
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// Passes on success or failure only; other details of the write result are dropped here.
bool ecrit_extraction(const QString& chemin, const QStringList& lignes)
{
    return enregistre_lignes_export(chemin, lignes).ok;
}
