/*
 * Edits, sorts, searches and copies the rows of a text grid whose row 0 holds the headers and
 * whose data starts at row 1. Two counts matter throughout: the last row of the grid, and
 * nb_analyses, the rows that count as analyses; insertions and deletions adjust both together. The
 * sort reads its keys once, orders row numbers, then moves the rows in a single call. The forced
 * date format and the molar mass function sit in the process state; until they are set, the
 * system's format and a mass of 0 serve instead.
 */
#include "table/operations_tableau.h"

#include "app/etat.h"
#include "base/nombre.h"
#include "table/colonnes.h"

#include <QDate>
#include <QLocale>
#include <vector>

namespace {
// The table operations' share of the process state: the system's short date format as the
// window gives it, and the molar mass the chemistry layer lends to "2m" entries.
struct etat_operations {
    // Empty means not forced: jours_depuis_1900 then asks the system locale at each call.
    QString format_date;
    std::function<long double(const QString&)> masse_molaire;
};
etat_operations& operations() { return etat().partie<etat_operations>(); }

// Row 0 is the header, so this is also the number of data rows.
int derniere_ligne(const grille_texte& t) { return t.RowCount() - 1; }
} // namespace

int inserer_analyse(grille_texte& t, int courante, bool avant)
{
    // The grid's empty row is put to use here, so nothing is inserted and only the count changes.
    if (t.nb_analyses <= 0) {
        t.nb_analyses = 1;
        return 1;
    }
    // The limit counts every data row of the grid, including those beyond nb_analyses.
    if (derniere_ligne(t) >= k_lignes_max)
        return -1;
    // std::clamp needs a low bound no higher than the high one, so the grid must have a data row
    // at this point.
    courante = std::clamp(courante, 1, derniere_ligne(t));
    // With courante = 4, "before" makes the new row 4 and the old one becomes 5; "after" makes the
    // new row 5.
    const int nouvelle = avant ? courante : courante + 1;
    t.insere_ligne(nouvelle);
    ++t.nb_analyses;
    return nouvelle;
}

void supprime_analyse(grille_texte& t, int ligne)
{
    if (ligne < 1 || ligne > derniere_ligne(t))
        return;
    t.supprime_ligne(ligne);
    // A row below the last analysis is not counted, so removing it leaves the count alone.
    if (ligne <= t.nb_analyses)
        --t.nb_analyses;
    t.nb_analyses = std::min(t.nb_analyses, derniere_ligne(t));
}

void supprime_vers_le_bas(grille_texte& t, int ligne)
{
    if (ligne < 1 || ligne > derniere_ligne(t))
        return;
    // Both ends are included: with 10 data rows and ligne = 8, 3 rows go and at most 7 analyses
    // remain.
    t.supprime_lignes(ligne, derniere_ligne(t) - ligne + 1);
    t.nb_analyses = std::min(t.nb_analyses, ligne - 1);
}

void supprime_vers_le_haut(grille_texte& t, int ligne)
{
    if (ligne < 1 || ligne > derniere_ligne(t))
        return;
    t.supprime_lignes(1, ligne);
    // The rows removed may outnumber the analyses: 5 analyses and ligne = 7 would give -2, hence
    // the floor at 0.
    t.nb_analyses = std::max(0, t.nb_analyses - ligne);
}

void fixe_format_date(const QString& format) { operations().format_date = format; }

long double jours_depuis_1900(const QString& texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return 0;
    QString court = operations().format_date.isEmpty() ? QLocale::system().dateFormat(QLocale::ShortFormat) : operations().format_date;
    // Formats are tried in order and the first valid reading wins. With MM/dd/yyyy as short
    // format, 03/04/2021 is 4 March; the fixed formats added last serve only texts that the
    // earlier ones cannot read, such as 25/04/2021.
    QStringList formats{court};
    // Short formats often write two-digit years; files from other machines hold four.
    if (court.contains(QLatin1String("yy")) && !court.contains(QLatin1String("yyyy")))
        formats.append(QString(court).replace(QLatin1String("yy"), QLatin1String("yyyy")));
    formats << QStringLiteral("dd/MM/yyyy") << QStringLiteral("yyyy-MM-dd");
    for (const QString& f : formats) {
        const QDate d = QDate::fromString(t, f);
        // 2 January 1900 gives 1 and earlier years give negative numbers; 1 January 1900 gives 0,
        // the same value as an unreadable text.
        if (d.isValid())
            return static_cast<long double>(d.toJulianDay() - QDate(1900, 1, 1).toJulianDay());
    }
    return 0;
}

int trier(grille_texte& t, QChar mode, int col, const progression& p)
{
    // All data rows take part, even those beyond nb_analyses; fewer than two leave nothing to
    // sort.
    const int n = derniere_ligne(t);
    if (col < 0 || col >= t.ColCount() || n < 2)
        return 0;
    // A mode other than 'A', 'a' and 'N' ends up as numbers descending.
    const bool texte = mode == QLatin1Char('A') || mode == QLatin1Char('a');
    const bool croissant = mode == QLatin1Char('A') || mode == QLatin1Char('N');
    const bool date = !texte && t.cellule(col, 0).trimmed() == QLatin1String("Date");

    // Keys are read once; the exchange sort then moves row numbers, and the rows
    // themselves are moved once at the end.
    std::vector<QString> textes;
    // Only one of the two key vectors is filled. Index 0 stays unused so that row r has its key at
    // index r.
    std::vector<long double> nombres;
    if (texte)
        textes.resize(static_cast<size_t>(n) + 1);
    else
        nombres.resize(static_cast<size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) {
        const QString& c = t.cellule(col, r);
        if (texte)
            textes[static_cast<size_t>(r)] = c;
        else
            nombres[static_cast<size_t>(r)] = date ? jours_depuis_1900(c) : valeur_nombre(c);
    }
    // ordre[r] is the original row that now stands at position r; keys are reached through it and
    // never move.
    std::vector<int> ordre(static_cast<size_t>(n) + 1);
    for (int r = 0; r <= n; ++r)
        ordre[static_cast<size_t>(r)] = r;
    // The comparison must stay strict: if equal keys counted as out of order, they would be
    // exchanged on each pass and the inner loop would never end.
    auto desordre = [&](int a, int b) {
        const size_t x = static_cast<size_t>(ordre[static_cast<size_t>(a)]);
        const size_t y = static_cast<size_t>(ordre[static_cast<size_t>(b)]);
        if (texte) {
            const int c = QString::compare(textes[x], textes[y], Qt::CaseSensitive);
            return croissant ? c > 0 : c < 0;
        }
        return croissant ? nombres[x] > nombres[y] : nombres[x] < nombres[y];
    };

    int echanges = 0;
    int ecart = n;
    // The gap halves each time (n = 10 gives 5, 2, 1), and each gap is repeated until a pass makes
    // no exchange. The last gap, 1, compares neighbours, so its final pass proves the order.
    do {
        ecart /= 2;
        if (ecart == 0)
            break;
        bool echange = false;
        do {
            echange = false;
            for (int r = 1; r <= n - ecart; ++r)
                if (desordre(r, r + ecart)) {
                    std::swap(ordre[static_cast<size_t>(r)], ordre[static_cast<size_t>(r + ecart)]);
                    echange = true;
                    ++echanges;
                }
        } while (echange);
        // A stop is looked at only between gaps. The order is then partial but still holds each
        // row once, so the move below loses none.
        if (!p.continuer(n - ecart, n))
            break;
    } while (ecart > 1);

    // Entry 0, the header, is left out. Without any exchange the grid is not touched.
    if (echanges > 0)
        t.reordonne_lignes(std::vector<int>(ordre.begin() + 1, ordre.end()));
    return echanges;
}

namespace {
// Upper-cases the letters a-z only, as the search has always done ("é" stays as it is).
QString majuscules_az(QStringView s)
{
    QString r = s.toString();
    for (QChar& c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return r;
}

// Folds the letters of the cell while comparing, so `cle` must already be upper-cased by
// majuscules_az. An empty key would match every cell; cherche refuses it beforehand.
bool contient_az(QStringView cellule, QStringView cle)
{
    const qsizetype n = cellule.size(), m = cle.size();
    for (qsizetype i = 0; i + m <= n; ++i) {
        qsizetype j = 0;
        for (; j < m; ++j) {
            char16_t c = cellule[i + j].unicode();
            if (c >= 'a' && c <= 'z')
                c = static_cast<char16_t>(c - 32);
            if (c != cle[j].unicode())
                break;
        }
        if (j == m)
            return true;
    }
    return false;
}

int cherche(const grille_texte& t, const QString& texte, int courante, int pas)
{
    const QString cle = majuscules_az(texte).trimmed();
    if (cle.isEmpty())
        return -1;
    // Row 1 is looked at even when no analysis is counted.
    const int derniere = std::max(1, t.nb_analyses);
    // The current row itself is skipped, so repeating a search moves on; there is no wrap-around
    // at either end.
    for (int r = courante + pas; r >= 1 && r <= derniere; r += pas)
        if (contient_az(t.cellule(1, r), cle) || contient_az(t.cellule(2, r), cle))
            return r;
    return -1;
}
} // namespace

int cherche_suivant(const grille_texte& t, const QString& texte, int courante)
{
    return cherche(t, texte, courante, 1);
}

int cherche_precedent(const grille_texte& t, const QString& texte, int courante)
{
    return cherche(t, texte, courante, -1);
}

void recopie_vers_le_bas(grille_texte& t, int col, int ligne)
{
    if (col < 0 || col >= t.ColCount() || ligne < 1)
        return;
    const QString texte = t.cellule(col, ligne);
    t.debut_lot();
    // Goes down to the last row of the grid, not to the last analysis.
    for (int r = ligne + 1; r <= derniere_ligne(t); ++r)
        t.fixe_cellule(col, r, texte);
    t.fin_lot();
}

QString texte_de_colonne(const grille_texte& t, int col)
{
    QStringList lignes;
    for (int r = 0; r <= derniere_ligne(t); ++r)
        lignes.append(t.cellule(col, r).trimmed());
    return lignes.join(QLatin1Char('\n'));
}

QString bascule_piper(const QString& cellule, QChar code_touche)
{
    QString c = cellule;
    // Key 'A' on "CL" gives "CLA", which the loop below puts in order as "CAL"; the same key again
    // gives back "CL".
    if (c.contains(code_touche))
        c.remove(code_touche);
    else
        c.append(code_touche);
    QString r;
    for (QChar lettre : {QLatin1Char('C'), QLatin1Char('A'), QLatin1Char('L')})
        if (c.contains(lettre, Qt::CaseInsensitive))
            r += lettre;
    return r;
}

QStringList lignes_mots_reserves(const grille_texte& t, const QString& titre)
{
    QStringList lignes{titre, QString()};
    for (int c = 0; c < t.ColCount(); ++c) {
        QString l = QString::number(c + 1) + QStringLiteral("  \t") + t.cellule(c, 0);
        if (t.cellule(c, 0).trimmed() == QLatin1String("Nom"))
            l += QStringLiteral(" , Sample  ou  Code");
        lignes.append(l);
    }
    return lignes;
}

void installe_masse_molaire(std::function<long double(const QString&)> f) { operations().masse_molaire = std::move(f); }

QString traite_formule(const grille_texte& t, const QString& texte, int col, int ligne)
{
    Q_UNUSED(ligne);
    // The trimmed header decides the mass; the overload taking a text and a mass does the rest.
    const long double masse = operations().masse_molaire ? operations().masse_molaire(t.cellule(col, 0).trimmed()) : 0;
    return traite_formule(texte, masse);
}

bool marque_toutes(grille_texte& t, const QString& nom, const QString& texte)
{
    const int c = cherche_colonne(t, nom);
    if (c < 0)
        return false;
    // The count is bounded by the rows present. With no analysis nothing is written, yet the
    // result is still true, since the column exists.
    const int n = std::min(t.nb_analyses, t.RowCount() - 1);
    for (int r = 1; r <= n; ++r)
        t.fixe_cellule(c, r, texte);
    return true;
}
