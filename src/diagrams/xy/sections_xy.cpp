/*
 * Turns the XY options and the moved point labels into lists of text lines and reads them back.
 * Writers and readers work in pairs that must agree on the order of lines and cells, so a change
 * to one needs the same change in the other. The readers tolerate short lists, short rows and
 * out-of-range numbers by skipping, padding or clamping. Columns have to be restored before
 * labels, because etiquettes_xy_depuis_lignes compares the stored column names with those in the
 * options.
 */
#include "diagrams/xy/sections_xy.h"

#include "base/nombre.h"
#include "base/texte_virgule.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <algorithm>

// Builds the list whose positions lignes_xy stores, so the four fixed entries must stay first and
// in this order. The rest are the headings in row 0 from "T°C" onwards; blank headings are
// skipped, so a position here is not a grid column number. Without a "T°C" column only the fixed
// entries are returned.
QStringList liste_colonnes_xy(const grille_texte& t)
{
    QStringList l = {QStringLiteral("n"), QStringLiteral("TDS"), QStringLiteral("Libellé"), QStringLiteral("Groupe")};
    const int debut = cherche_colonne(t, QStringLiteral("T°C"));
    if (debut < 0)
        return l;
    for (int c = debut; c < t.ColCount(); ++c) {
        const QString e = t.cellule(c, 0).trimmed();
        if (!e.isEmpty())
            l << e;
    }
    return l;
}

namespace {
int entier(const QString& t)
{
    // Clamping comes first because converting a number too large for int is undefined; the limits
    // of ±1e9 fit in an int.
    return static_cast<int>(std::clamp<long double>(valeur_nombre(t), -1e9L, 1e9L));
}
QString nombre(double v) { return nombre_en_texte_local(static_cast<long double>(v)); }
// Every cell of a row, a short row padded with empty ones.
QStringList cellules(const QString& ligne, int n)
{
    // The padding lets the readers call c.at(k) for each expected cell without testing the length
    // of the row.
    QStringList c = cellules_depuis_virgule(ligne, n);
    while (c.size() < n)
        c << QString();
    return c;
}
}  // namespace

QStringList lignes_xy(const options_xy& o, const QStringList& liste)
{
    // A column absent from the list is written as -1, which xy_depuis_lignes rejects, leaving the
    // column already in the options.
    return {o.titre_x, o.titre_y, QString::number(liste.indexOf(o.colonne_x)), QString::number(liste.indexOf(o.colonne_y))};
}

void xy_depuis_lignes(const QStringList& l, const QStringList& liste, options_xy& o)
{
    // Both titles empty: the block a file gets before its XY window had been set up.
    if (l.size() < 4 || (l.at(0).isEmpty() && l.at(1).isEmpty()))
        return;
    // An index read from a file is only a hint: outside the list it names nothing.
    const int ix = entier(l.at(2)), iy = entier(l.at(3));
    if (ix >= 0 && ix < liste.size())
        o.colonne_x = liste.at(ix);
    if (iy >= 0 && iy < liste.size())
        o.colonne_y = liste.at(iy);
    // The columns must be settled before this point, since an empty title falls back to the column
    // name. The diagram title is not stored; it is rebuilt from the two axis titles.
    o.titre_x = l.at(0).isEmpty() ? o.colonne_x : l.at(0);
    o.titre_y = l.at(1).isEmpty() ? o.colonne_y : l.at(1);
    o.texte_titre = titre_xy(o);
}

QStringList lignes_echelles_xy(const options_xy& o)
{
    QStringList l;
    // The heading row takes index 0, so X is at index 1 and Y at index 2, which is why the reader
    // uses i + 1. The log and absolu flags have no cell here, and reading leaves them unchanged.
    l << ecrire_texte_virgule({QString(), QStringLiteral("mini"), QStringLiteral("maxi"), QStringLiteral("pas"),
                               QStringLiteral("déb pas"), QStringLiteral("minLU"), QStringLiteral("maxLU"),
                               QStringLiteral("taille"), QStringLiteral("modulo")});
    for (int i = 0; i < 2; ++i) {
        const echelle_xy& e = o.echelles[static_cast<size_t>(i)];
        l << ecrire_texte_virgule({i == 0 ? QStringLiteral("X") : QStringLiteral("Y"), nombre(e.axe.mini),
                                   nombre(e.axe.maxi), nombre(e.axe.pas), nombre(e.axe.deb_pas), nombre(e.min_lu),
                                   nombre(e.max_lu), QString::number(e.taille), QString::number(e.modulo)});
    }
    return l;
}

void echelles_xy_depuis_lignes(const QStringList& l, options_xy& o)
{
    for (int i = 0; i < 2 && i + 1 < l.size(); ++i) {
        const QStringList c = cellules(l.at(i + 1), 9);
        echelle_xy& e = o.echelles[static_cast<size_t>(i)];
        const auto d = [&c](int k) { return static_cast<double>(valeur_nombre(c.at(k))); };
        e.axe.mini = d(1);
        e.axe.maxi = d(2);
        e.axe.pas = d(3);
        e.axe.deb_pas = d(4);
        e.min_lu = d(5);
        e.max_lu = d(6);
        // An empty size cell keeps the current size, whereas the numeric cells above overwrite
        // theirs in any case.
        if (!c.at(7).trimmed().isEmpty())
            e.taille = std::clamp(entier(c.at(7)), 1, 200);
        // At least 1, because modulo is the interval between long ticks and a divisor in the tick
        // computation.
        e.modulo = std::max(1, entier(c.at(8)));
    }
}

QStringList lignes_droites_xy(const options_xy& o)
{
    QStringList l;
    l << ecrire_texte_virgule({QStringLiteral("n°"), QString(), QStringLiteral("ep"), QStringLiteral("?"),
                               QStringLiteral("texte"), QStringLiteral("at"), QStringLiteral("x1"), QStringLiteral("y1"),
                               QStringLiteral("x2"), QStringLiteral("y2"), QStringLiteral("xt"), QStringLiteral("yt")});
    for (int i = 0; i < k_nb_droites; ++i) {
        const droite_xy& d = o.droites[static_cast<size_t>(i)];
        // The cell order is the one droites_xy_depuis_lignes reads by number, from 1 for the
        // colour to 11 for yt; cell 0 is only the row number and is not read back.
        l << ecrire_texte_virgule({QString::number(i + 1), QString::number(couleur_en_entier(d.couleur)),
                                   QString::number(d.epaisseur), d.affiche ? QStringLiteral("x") : QString(), d.texte,
                                   QString::number(d.angle), nombre(d.x1), nombre(d.y1), nombre(d.x2), nombre(d.y2),
                                   QString::number(d.xt), QString::number(d.yt)});
    }
    return l;
}

void droites_xy_depuis_lignes(const QStringList& l, options_xy& o)
{
    for (int i = 0; i < k_nb_droites && i + 1 < l.size(); ++i) {
        const QStringList c = cellules(l.at(i + 1), 12);
        droite_xy& d = o.droites[static_cast<size_t>(i)];
        const auto v = [&c](int k) { return static_cast<double>(valeur_nombre(c.at(k))); };
        // An empty cell keeps the colour already set, so the starting colours survive a table that
        // has none.
        if (!c.at(1).trimmed().isEmpty())
            d.couleur = couleur_depuis_entier(static_cast<qint64>(valeur_nombre(c.at(1))));
        d.epaisseur = std::clamp(entier(c.at(2)), 0, 100);
        d.affiche = c.at(3).trimmed() == QLatin1String("x");
        // A single space stands for an empty text; other texts are taken as they are, without
        // trimming.
        d.texte = c.at(4) == QLatin1String(" ") ? QString() : c.at(4);
        d.angle = entier(c.at(5));
        d.x1 = v(6);
        d.y1 = v(7);
        d.x2 = v(8);
        d.y2 = v(9);
        // The same bound as k_position_limite, so a text position read from a file stays within
        // the range used for drawing.
        d.xt = std::clamp(entier(c.at(10)), -100000, 100000);
        d.yt = std::clamp(entier(c.at(11)), -100000, 100000);
    }
}

// Writes three leading lines (count, X column, Y column), then six lines for each moved label:
// index, x, y, lx, ly and a line holding one space. Two moved labels therefore give 15 lines. Slot
// 0 of reperes is skipped because points are numbered from 1.
QStringList lignes_etiquettes_xy(const diagramme_xy& d)
{
    QStringList donnees;
    int k = 0;
    for (qsizetype i = 1; i < d.reperes.size(); ++i) {
        const repere& p = d.reperes.at(i);
        if (!p.deplace)
            continue;
        donnees << QString::number(i) << QString::number(p.x) << QString::number(p.y) << QString::number(p.lx)
                << QString::number(p.ly) << QStringLiteral(" ");
        ++k;
    }
    return QStringList{QString::number(k), d.options.colonne_x, d.options.colonne_y} + donnees;
}

bool etiquettes_xy_depuis_lignes(diagramme_xy& d, const QStringList& l, int nb_analyses)
{
    // Sized before reading so that stored indexes have a slot to go to. The -1 removes the unused
    // slot 0 from the count, and taking the maximum avoids asking for fewer points than are
    // already held.
    d.dimensionne_reperes(std::max<int>(nb_analyses, static_cast<int>(d.reperes.size()) - 1));
    d.remet_etiquettes();
    // Moved positions only make sense for the pair of columns they were stored with. The call to
    // remet_etiquettes comes before this test, so it also takes effect when the block is refused.
    if (l.size() < 3 || l.at(1) != d.options.colonne_x || l.at(2) != d.options.colonne_y)
        return false;
    bool lu = false;
    // The loop relies on the list length and not on the count in the first line, so an incomplete
    // last group is ignored. With 15 lines, k takes the values 3 and 9.
    for (qsizetype k = 3; k + 5 < l.size(); k += 6) {
        const int i = entier(l.at(k));
        // An index with no matching point is skipped, and the following groups are still read.
        if (i < 1 || i >= d.reperes.size())
            continue;
        repere& p = d.reperes[i];
        p.x = entier(l.at(k + 1));
        p.y = entier(l.at(k + 2));
        p.lx = entier(l.at(k + 3));
        p.ly = entier(l.at(k + 4));
        p.ligne = i;
        p.deplace = true;
        lu = true;
    }
    return lu;
}
