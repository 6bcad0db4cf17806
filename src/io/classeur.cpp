/*
 * Holds what the workbook readers share: the sheet they fill, the choice of a reader, and the
 * conversion of numbers and dates to text. A path goes through detecte_format_classeur, which
 * judges by content, then lecteur_pour, which creates the matching reader, and that reader fills a
 * feuille_classeur. Rows and columns count from 1, and rows are as long as their last stored cell,
 * so they differ in length. The sheet's size is limited in fixe, the place where its rows and
 * cells are created here.
 */
#include "io/classeur.h"

#include "base/nombre.h"
#include "io/archive_classeur.h"

#include <QDate>
#include <QFileInfo>
#include <QDateTime>
#include <QFile>
#include <QHash>

#include <algorithm>

#include <cmath>

// Positions outside the stored cells give a shared empty string, which is static so that the
// returned reference stays valid. A reference to a real cell lasts only until the sheet is
// changed.
const QString& feuille_classeur::cellule(int ligne, int colonne) const
{
    static const QString vide;
    if (ligne < 1 || ligne > lignes.size())
        return vide;
    const QStringList& l = lignes.at(ligne - 1);
    if (colonne < 1 || colonne > l.size())
        return vide;
    return l.at(colonne - 1);
}

// Goes through the rows again on each call, so take the result once before a loop.
int feuille_classeur::nb_colonnes() const
{
    qsizetype n = 0;
    for (const QStringList& l : lignes)
        n = std::max(n, l.size());
    return static_cast<int>(n);
}

void feuille_classeur::fixe(int ligne, int colonne, const QString& texte)
{
    if (ligne < 1 || colonne < 1)
        return;
    if (ligne > k_max_lignes_classeur || colonne > k_max_colonnes_classeur) {
        // The first non-empty cell out of bounds sets the notice; later ones do not replace it,
        // nor do they replace the notice of a full sheet.
        if (!texte.isEmpty() && coupure.isEmpty())
            coupure = QStringLiteral("cellules au-delà de la ligne %1 ou de la colonne %2 ignorées (première : %3)")
                          .arg(k_max_lignes_classeur)
                          .arg(k_max_colonnes_classeur)
                          .arg(reference_cellule(ligne, colonne));
        return;
    }
    const bool nouvelle_ligne = ligne > lignes.size();
    // An empty text beyond the stored cells creates nothing, which keeps formatted but blank areas
    // from using up the limit; over a stored cell it goes on and erases it.
    if (texte.isEmpty() && (nouvelle_ligne || colonne > lignes.at(ligne - 1).size()))
        return;
    // What the cell would add, counted before anything is made.
    const qsizetype ajout = (nouvelle_ligne ? ligne - lignes.size() + colonne
                                            : std::max<qsizetype>(0, colonne - lignes.at(ligne - 1).size()));
    if (ajout > 0 && (m_pleine || m_cases + ajout > k_max_cases_classeur)) {
        // This reason outweighs any earlier one: most of the sheet may be missing.
        if (!m_pleine)
            coupure = QStringLiteral("feuille coupée à la cellule %1 : le fichier demande plus de cellules que le "
                                     "tableau ne peut en recevoir (%2 au plus), le reste n'est pas lu")
                          .arg(reference_cellule(ligne, colonne))
                          .arg(k_max_cases_classeur);
        // Stays set, so a later, smaller addition is refused even if it would fit, and the notice
        // keeps naming the first cell cut. Cells already stored can still be rewritten, as they
        // add nothing.
        m_pleine = true;
        return;
    }
    m_cases += ajout;
    while (lignes.size() < ligne)
        lignes.append(QStringList());
    QStringList& l = lignes[ligne - 1];
    while (l.size() < colonne)
        l.append(QString());
    l[colonne - 1] = texte;
}

// The list stops at the limit plus one closing line: once that line is in, neither test holds and
// further texts are dropped.
void feuille_classeur::note_anomalie(const QString& texte)
{
    if (anomalies.size() < k_max_anomalies_classeur)
        anomalies.append(texte);
    else if (anomalies.size() == k_max_anomalies_classeur)
        anomalies.append(QStringLiteral("(et d'autres, non listées)"));
}

namespace {
// Counts over the columns, added to on ranges and read at one column (a Fenwick tree).
class compteur_colonnes {
public:
    // Index 0 is unused and n + 1 must exist, because a range ending at column n puts its -d
    // there; hence n + 2 entries.
    explicit compteur_colonnes(int n) : m_arbre(static_cast<size_t>(n) + 2, 0) {}
    // +d on columns a..b.
    void ajoute(int a, int b, int d)
    {
        // Stores differences: +1 on columns 2..4 puts +1 at 2 and -1 at 5, so the sum up to 3 is 1
        // and the sum up to 5 is 0. `a` must be at least 1, since the loop in point would not
        // advance from index 0.
        point(a, d);
        point(b + 1, -d);
    }
    int valeur(int c) const
    {
        int s = 0;
        // i & -i is the lowest set bit: reading column 6 adds entries 6 and 4, so the cost grows
        // with the logarithm of the width.
        for (int i = c; i > 0; i -= i & -i)
            s += m_arbre[static_cast<size_t>(i)];
        return s;
    }

private:
    void point(int i, int d)
    {
        for (; i < static_cast<int>(m_arbre.size()); i += i & -i)
            m_arbre[static_cast<size_t>(i)] += d;
    }
    std::vector<int> m_arbre;
};
} // namespace

// Sweeps the rows from top to bottom, keeping the number of ranges over each column, and empties
// the covered cells other than the top-left ones. The cost follows the rows, the cells held and
// the number of ranges, not the area of the ranges.
void efface_plages_fusionnees(feuille_classeur& feuille, std::vector<plage_fusionnee> plages)
{
    const int nb_lignes = feuille.nb_lignes();
    const int largeur = std::min(feuille.nb_colonnes(), k_max_colonnes_classeur);
    if (nb_lignes == 0 || largeur == 0)
        return;
    // Only what lies over the cells held matters; a range is kept to that part. A range
    // written corner to corner the other way round is the same range.
    std::vector<plage_fusionnee> utiles;
    QHash<qint64, int> coins;  // top-left cells, which keep their value, and how many ranges start there
    for (const plage_fusionnee& p : plages) {
        const int l1 = std::min(p.l1, p.l2), l2 = std::max(p.l1, p.l2);
        const int c1 = std::min(p.c1, p.c2), c2 = std::max(p.c1, p.c2);
        // A single-cell range hides nothing and is skipped. The tests at 1 also protect the column
        // counter, which cannot take index 0.
        if (l1 < 1 || c1 < 1 || l1 > nb_lignes || c1 > largeur || (l1 == l2 && c1 == c2))
            continue;
        utiles.push_back({l1, c1, std::min(l2, nb_lignes), std::min(c2, largeur)});
        // The factor exceeds the largest column, so two different cells cannot share a key.
        ++coins[qint64(l1) * (k_max_colonnes_classeur + 1) + c1];
    }
    plages.clear();
    if (utiles.empty())
        return;
    // Two orders of the same ranges, by first row and by last row, let two indexes that just move
    // forward open and close them.
    std::vector<plage_fusionnee> fins = utiles;
    std::sort(utiles.begin(), utiles.end(), [](const auto& a, const auto& b) { return a.l1 < b.l1; });
    std::sort(fins.begin(), fins.end(), [](const auto& a, const auto& b) { return a.l2 < b.l2; });
    compteur_colonnes couverture(largeur);
    size_t entree = 0, sortie = 0;
    for (int l = 1; l <= nb_lignes; ++l) {
        for (; entree < utiles.size() && utiles[entree].l1 == l; ++entree)
            couverture.ajoute(utiles[entree].c1, utiles[entree].c2, 1);
        // A range leaves on the row after its last one, so its last row is still covered.
        for (; sortie < fins.size() && fins[sortie].l2 < l; ++sortie)
            couverture.ajoute(fins[sortie].c1, fins[sortie].c2, -1);
        QStringList& ligne = feuille.lignes[l - 1];
        for (int c = 1; c <= std::min<int>(static_cast<int>(ligne.size()), largeur); ++c) {
            if (ligne.at(c - 1).isEmpty())
                continue;
            const int n = couverture.valeur(c);
            // A top-left cell is covered by the ranges it starts; it is cleared only when
            // another range covers it as well (overlaps, which spreadsheets never write).
            if (n > coins.value(qint64(l) * (k_max_colonnes_classeur + 1) + c))
                ligne[c - 1] = QString();
        }
    }
}

format_classeur detecte_format_classeur(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return format_classeur::inconnu;
    const QByteArray debut = f.read(4096);
    f.close();
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (debut.startsWith(ole)) {
        // An encrypted Office Open workbook is an OLE2 file whose streams are named
        // "EncryptionInfo" and "EncryptedPackage" (UTF-16 in the directory).
        QFile g(chemin);
        if (g.open(QIODevice::ReadOnly)) {
            const QByteArray tout = g.read(4 * 1024 * 1024);
            // Sixteen characters of two bytes each, without the terminator; the bytes are compared
            // in the machine's own order, which must be little-endian to match the directory.
            const QByteArray nom = QByteArray::fromRawData(reinterpret_cast<const char*>(u"EncryptedPackage"), 32);
            if (tout.contains(nom))
                return format_classeur::chiffre;
        }
        return format_classeur::xls;
    }
    if (debut.startsWith("PK\x03\x04")) {
        archive_classeur a;
        QString erreur;
        // An archive that cannot be opened is reported as a plain zip, not as unknown.
        if (!a.ouvre(chemin, erreur))
            return format_classeur::zip;
        if (a.contient(QStringLiteral("xl/workbook.xml")))
            return format_classeur::xlsx;
        if (a.contient(QStringLiteral("content.xml"))) {
            QByteArray type;
            // Other OpenDocument files also hold a content.xml, so the declared type decides. A
            // part that cannot be read is tolerated, and a spreadsheet template passes as its type
            // begins the same way.
            if (a.lit(QStringLiteral("mimetype"), type, erreur)
                && !type.trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet"))
                return format_classeur::zip;
            return format_classeur::ods;
        }
        return format_classeur::zip;
    }
    // Web pages are often saved under a workbook's extension; naming them lets lecteur_pour give a
    // precise message. Blanks are trimmed before the cut at 512, so they do not use up the window.
    const QByteArray tete = debut.trimmed().left(512).toLower();
    if (tete.startsWith("<!doctype html") || tete.startsWith("<html") || tete.contains("<html")
        || tete.contains("<table"))
        return format_classeur::html;
    return format_classeur::inconnu;
}

// The reader comes back not yet opened: the caller calls ouvre next. A null result comes with the
// reason in `erreur`.
std::unique_ptr<lecteur_classeur> lecteur_pour(const QString& chemin, QString& erreur)
{
    switch (detecte_format_classeur(chemin)) {
    case format_classeur::xls:
        return cree_lecteur_xls();
    case format_classeur::xlsx:
        return cree_lecteur_xlsx();
    case format_classeur::ods:
        return cree_lecteur_ods();
    case format_classeur::chiffre:
        erreur = QStringLiteral("classeur protégé par un mot de passe");
        break;
    case format_classeur::html:
        erreur = QStringLiteral("ce fichier est une page web (HTML), pas un classeur");
        break;
    case format_classeur::zip:
        erreur = QStringLiteral("archive zip qui n'est ni un classeur .xlsx ni un classeur .ods");
        break;
    case format_classeur::inconnu:
        // An unreadable file is also classed as unknown, so existence is tested here to choose the
        // message.
        erreur = QFile::exists(chemin) ? QStringLiteral("format de classeur inconnu")
                                       : QStringLiteral("fichier introuvable");
        break;
    }
    return nullptr;
}

bool liste_feuilles_classeur(const QString& chemin, QStringList& feuilles, QString& erreur)
{
    feuilles.clear();
    auto l = lecteur_pour(chemin, erreur);
    if (!l || !l->ouvre(chemin, erreur))
        return false;
    feuilles = l->feuilles();
    return true;
}

bool lit_classeur(const QString& chemin, int n, feuille_classeur& feuille, QString& erreur)
{
    // Starts from a new sheet, because cells, notices and the count behind the size limit would
    // otherwise carry over from an earlier read.
    feuille = feuille_classeur();
    auto l = lecteur_pour(chemin, erreur);
    if (!l || !l->ouvre(chemin, erreur))
        return false;
    return l->lit_feuille(n, feuille, erreur);
}

QString texte_valeur(double x)
{
    // The quick road gives the same 15 digits; the general formatter takes the very small
    // and very large values, which it writes in its own scientific form.
    if (std::isfinite(x) && (x == 0 || (std::abs(x) >= 1e-5 && std::abs(x) < 1e15))) {
        QString t = QString::number(x, 'g', 15);
        if (!t.contains(QLatin1Char('e')))
            return t;
    }
    return nombre_en_texte(static_cast<long double>(x));
}

namespace {
// Midnight is written as the date alone. `secondes` must stay below 86400, since QTime wraps
// around at a full day.
QString texte_date_heure(const QDate& d, int secondes)
{
    QString t = d.toString(QStringLiteral("dd/MM/yyyy"));
    if (secondes > 0)
        t += QLatin1Char(' ') + QTime(0, 0).addSecs(secondes).toString(QStringLiteral("hh:mm:ss"));
    return t;
}
} // namespace

QString texte_date_serie(double serie, bool systeme_1904)
{
    // What cannot be a date in the accepted range is shown as the number itself, so the cell's
    // value is not lost.
    if (!std::isfinite(serie) || serie < 0 || serie > 2958466)
        return texte_valeur(serie);
    double jours = std::floor(serie);
    // The fraction is rounded to the nearest second: 0.5 gives 43200, while 1.999999 gives 86400,
    // which the next test turns into day 2 at 0 seconds.
    int secondes = static_cast<int>(std::nearbyint((serie - jours) * 86400.0));
    if (secondes >= 86400) {
        jours += 1;
        secondes -= 86400;
    }
    // A time alone (no day part) is shown as the time.
    if (jours == 0 && !systeme_1904)
        return QTime(0, 0).addSecs(secondes).toString(QStringLiteral("hh:mm:ss"));
    QDate d;
    if (systeme_1904) {
        d = QDate(1904, 1, 1).addDays(static_cast<qint64>(jours));
    } else {
        // The 1900 system counts a 29 February 1900 that never was: serials from 61 on
        // start from 30 December 1899, the earlier ones from 31 December.
        d = jours >= 61 ? QDate(1899, 12, 30).addDays(static_cast<qint64>(jours))
                        : QDate(1899, 12, 31).addDays(static_cast<qint64>(jours));
    }
    return texte_date_heure(d, secondes);
}

// "2021-06-01T12:30:00" gives "01/06/2021 12:30:00". Text that does not begin with a valid date
// comes back trimmed, a time is read from 19 characters on, and what follows the seconds is
// ignored.
QString texte_date_iso(const QString& iso)
{
    const QString t = iso.trimmed();
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return t;
    int secondes = 0;
    if (t.size() >= 19) {
        const QTime h = QTime::fromString(t.mid(11, 8), QStringLiteral("hh:mm:ss"));
        if (h.isValid())
            secondes = h.msecsSinceStartOfDay() / 1000;
    }
    return texte_date_heure(d, secondes);
}

// Letters have no zero, hence the c - 1: column 28 gives B, then 27 / 26 = 1 gives A, so row 5
// reads "AB5"; column 26 gives Z and stops.
QString reference_cellule(int ligne, int colonne)
{
    QString lettres;
    for (int c = colonne; c > 0; c = (c - 1) / 26)
        lettres.prepend(QChar(u'A' + (c - 1) % 26));
    return lettres + QString::number(ligne);
}

// A protected workbook counts, and so does a workbook extension whose content is something else or
// missing: the file then goes on to lecteur_pour, which can state the reason.
bool est_classeur(const QString& chemin)
{
    switch (detecte_format_classeur(chemin)) {
    case format_classeur::xls:
    case format_classeur::xlsx:
    case format_classeur::ods:
    case format_classeur::chiffre:
        return true;
    default:
        break;
    }
    const QString suffixe = QFileInfo(chemin).suffix().toLower();
    return suffixe == QLatin1String("xls") || suffixe == QLatin1String("xlsx") || suffixe == QLatin1String("xlsm")
           || suffixe == QLatin1String("ods");
}
