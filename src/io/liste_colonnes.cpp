/*
 * Reads and writes column lists and turns them into column names for a table and back. A list
 * passes through comma text lines; colonnes_cochees() then keeps the ticked headers the table has,
 * and liste_depuis_colonnes() builds a list from a table's header row. prepare_liste_chd() creates
 * one such list from its reference copy when it is missing.
 */
#include "io/liste_colonnes.h"

#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "base/texte_virgule.h"
#include "io/fichier_dia.h"
#include "table/colonnes.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// l is left untouched when false is returned, since it is reset after the checks. The third line,
// the row count, is not read.
bool lit_liste_colonnes(const QString& chemin, liste_colonnes& l)
{
    bool ok = false;
    const QStringList lignes = lire_lignes(chemin, &ok);
    if (!ok || lignes.size() < 4)
        return false;
    l = {};
    // Numbers as the file writes them, kept to what an int holds before they are cast.
    const auto entier = [](const QString& texte, long double plus_grand) {
        const long double x = valeur_nombre(texte);
        // Clamped before the cast, as converting a value too large for an int is undefined; -1
        // stands for what is no finite number.
        return std::isfinite(x) ? static_cast<int>(std::clamp<long double>(x, -1, plus_grand)) : -1;
    };
    l.unite = entier(lignes.at(0), 1000);
    // The counts say how wide the rows are; a row shorter than announced is padded. A count
    // wider than any table is not believed (it would only pad): the header row says.
    int colonnes = entier(lignes.at(1), k_max_colonnes + 1);
    const QStringList entetes = lire_texte_virgule(lignes.at(3));
    if (colonnes <= 0 || colonnes > k_max_colonnes)
        colonnes = static_cast<int>(std::min<qsizetype>(entetes.size(), k_max_colonnes));
    l.entetes = cellules_depuis_virgule(lignes.at(3), colonnes);
    // Without a fifth line the columns get a blank mark, hence none is ticked.
    l.marques = lignes.size() > 4 ? cellules_depuis_virgule(lignes.at(4), colonnes)
                                  : QStringList(colonnes, QStringLiteral(" "));
    return true;
}

bool ecrit_liste_colonnes(const QString& chemin, const liste_colonnes& l)
{
    QStringList marques = l.marques;
    // Padded, then cut, so that both written rows have the announced width.
    while (marques.size() < l.entetes.size())
        marques.append(QString());
    marques = marques.mid(0, l.entetes.size());
    return ecrire_lignes(chemin,
                         {QString::number(l.unite), QString::number(l.entetes.size()), QStringLiteral("2"),
                          ecrire_texte_virgule(l.entetes), ecrire_texte_virgule(marques)});
}

QStringList colonnes_cochees(const liste_colonnes& l, const grille_texte& t)
{
    QStringList r;
    for (qsizetype c = 0; c < l.entetes.size() && c < l.marques.size(); ++c) {
        const QString entete = l.entetes.at(c).trimmed();
        if (l.marques.at(c).trimmed() == QLatin1String("x") && !entete.isEmpty() && colonne_existe(t, entete)
            && !r.contains(entete))
            r.append(entete);
    }
    return r;
}

liste_colonnes liste_depuis_colonnes(const grille_texte& t, const QStringList& cochees, int unite)
{
    liste_colonnes l;
    l.unite = unite;
    for (int c = 0; c < t.ColCount(); ++c) {
        const QString entete = t.cellule(c, 0);
        l.entetes.append(entete);
        l.marques.append(cochees.contains(entete.trimmed()) ? QStringLiteral("x") : QString());
    }
    return l;
}

QString chemin_liste_chd() { return chemin_programme(QStringLiteral("liste-cochée-CHD.dls")); }
QString chemin_reference_chd() { return chemin_liste_chd() + QLatin1Char('0'); }

// An existing list is left as it is, so the user's ticks survive.
bool prepare_liste_chd()
{
    if (QFileInfo::exists(chemin_liste_chd()))
        return true;
    if (!QFileInfo::exists(chemin_reference_chd()))
        return false;
    QFile reference(chemin_reference_chd());
    if (!reference.open(QIODevice::ReadOnly))
        return false;
    return ecrire_octets(chemin_liste_chd(), reference.readAll());
}
