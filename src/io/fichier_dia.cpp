/*
 * Converts between text lines and an analysis table plus a list of named sections, and reads and
 * writes the files that hold them. Loading goes from lire_fichier_dia, which screens the path,
 * size and header, to analyse_lignes, which checks the layout before remplit_table fills the grid;
 * the sections are handed over last. Saving runs the other way: lignes_fichier_dia builds the
 * lines, and etendue_section and section_par_defaut must agree on section lengths for a saved file
 * to load again. The append functions return rows without touching the table, and the tick-list
 * functions use a small format of their own.
 */
#include "io/fichier_dia.h"

#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "table/colonnes.h"
#include "base/nombre.h"
#include "table/grille_virgule.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString k_donnees = QStringLiteral("~DONNEES");
const QString k_fin = QStringLiteral("~END");
// This is a prefix of the older header below, so a test against it accepts the first line of an
// older file as well as the third line of a current one.
const QString k_entete = QStringLiteral("n,Nom,Libellé");
const QString k_entete_ancien = QStringLiteral("n,Nom,Libellé,Date");
// 256 shifted left by 20 is 268,435,456 bytes. The qint64 type matches QFileInfo::size().
constexpr qint64 k_max_octets = qint64(256) << 20;


// Lines of data after the count line, for a count n: most sections hold n lines, a few hold
// pairs or fixed tails (the Schoeller and Stiff lists, the label records).
qint64 etendue_section(const QString& nom, qint64 n)
{
    // The result leaves out the count line itself. The reader limits n to k_max_analyses + 1
    // before calling, so even 6 * n stays small.
    if (nom == QLatin1String("~COULEURS DES GROUPES"))
        return 2 * n;
    if (nom == QLatin1String("~SCHOELLER_tableau"))
        return n + 51;
    // With n = 40 this gives 81 lines: forty pairs and one closing line, the same shape
    // section_par_defaut writes.
    if (nom == QLatin1String("~STIFF_tableau"))
        return 2 * n + 1;
    if (nom.startsWith(QLatin1String("~& piper")))
        return 6 * n;
    if (nom == QStringLiteral("~& XY étiquettes xy_i"))
        return 2 + 6 * n;
    return n;
}

// The block written for a section no window has filled yet: what an untouched window holds.
QStringList section_par_defaut(const QString& nom)
{
    // Each default starts with its count line, and the lines after it must number exactly what
    // etendue_section returns for that count. Otherwise the reader would look for the next section
    // name at the wrong place.
    QStringList l;
    auto repete = [&l](int fois, const QStringList& motif) {
        for (int i = 0; i < fois; ++i)
            l += motif;
    };
    if (nom == QLatin1String("~PIPER")) {
        l << QStringLiteral("4");
        repete(4, {QString()});
    } else if (nom == QLatin1String("~COULEURS DES GROUPES")) {
        l << QStringLiteral("0");
    } else if (nom == QLatin1String("~SCHOELLER")) {
        l << QStringLiteral("1") << QString();
    } else if (nom == QLatin1String("~SCHOELLER_tableau")) {
        // The count is 0, yet 51 lines must follow because etendue_section adds 51 to it: 25 pairs
        // make 50, and the last "0" is the 51st.
        l << QStringLiteral("0");
        repete(25, {QString(), QStringLiteral("0")});
        l << QStringLiteral("0");
    } else if (nom == QLatin1String("~STIFF")) {
        // Count 5 is followed by five lines: one empty, then four colour values.
        l << QStringLiteral("5") << QString();
        repete(4, {QStringLiteral("16777215")});
    } else if (nom == QLatin1String("~STIFF_tableau")) {
        l << QStringLiteral("40");
        repete(40, {QString(), QStringLiteral("0")});
        l << QStringLiteral("0");
    } else if (nom == QLatin1String("~XY")) {
        l << QStringLiteral("4") << QString() << QString() << QStringLiteral("0") << QStringLiteral("0");
    } else if (nom == QStringLiteral("~& XY étiquettes xy_i")) {
        // A count of 0 still calls for two lines here, since this section's length is 2 + 6 * n.
        l << QStringLiteral("0") << QString() << QString();
    } else if (nom != k_fin) {
        l << QStringLiteral("0");
    }
    return l;
}

bool compte_valide(const QString& ligne, qint64& n, int chiffres = 7)
{
    // Surrounding blanks are accepted; a sign, a decimal point or an empty line is not. The
    // default of seven digits caps the value at 9,999,999, so later sums and casts to int cannot
    // overflow. On refusal n keeps its earlier value.
    const QString t = ligne.trimmed();
    if (t.isEmpty() || t.size() > chiffres)
        return false;
    // QChar::isDigit also accepts the decimal digits of other scripts, which lie above '9' in
    // Unicode; the second test leaves only 0 to 9.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > u'9')
            return false;
    n = t.toLongLong();
    return true;
}

bool echec(QString* erreur, const QString& texte)
{
    // The constant false lets callers report and fail in one return statement. A null erreur just
    // drops the text.
    if (erreur)
        *erreur = texte;
    return false;
}

QString numero_ligne(int i) { return QStringLiteral(" (") + texte_message(1074) + QLatin1Char(' ') + QString::number(i + 1) + QLatin1Char(')'); }

// NUL bytes are no text of a data file (a damaged file, or one saved as UTF-16): refused with
// the text import's words rather than carried into every output. Dropping them would change
// the user's cells without a word; a refused file leaves the table as it was.
bool refuse_nul(const QStringList& lignes, QString* erreur)
{
    // True means refused, the opposite of the other checks here, hence the negated echec. The
    // first line holding a NUL is the one named in the message.
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).contains(QChar(0)))
            return !echec(erreur, texte_message(998) + numero_ligne(static_cast<int>(i)));
    return false;
}

int indice_connu(const QString& ligne)
{
    // Gives the rank of the section in the fixed order, or -1 when the trimmed line is not a known
    // section name.
    return static_cast<int>(noms_sections_dia().indexOf(ligne.trimmed()));
}

// Fills `cible` with the comma-text rows lignes[debut .. debut + n - 1]. Every check comes
// before the first write, so a refused file leaves `cible` as it was.
// Every ten rows the progression hears how many were read; false is the user's stop.
bool suit(const progression& suivi, qsizetype fait, qsizetype total, QString* erreur)
{
    // The remainder is tested first, so continuer is called only when fait is a multiple of
    // k_pas_progression: at 10, 20, 30 and so on.
    if (fait % k_pas_progression != 0 || suivi.continuer(static_cast<int>(fait), static_cast<int>(total)))
        return true;
    // An empty message is how callers tell a stop by the user from a real failure;
    // lire_fichier_dia relies on it.
    if (erreur)
        erreur->clear();
    return false;
}

// The lines of the table are released as they are parsed: a large file is then never held
// twice, once as lines and once as cells.
bool remplit_table(QStringList& lignes, qsizetype debut, qsizetype n, grille_texte& cible,
                   QString* erreur, int colonnes_min, const progression& suivi)
{
    QList<QStringList> champs;
    champs.reserve(n);
    // A negative colonnes_min keeps the present width of cible as the minimum; otherwise the given
    // minimum applies, raised to at least 1. The loop then widens this to the longest row.
    qsizetype largeur = colonnes_min >= 0 ? std::max(1, colonnes_min) : cible.ColCount();
    for (qsizetype i = 0; i < n; ++i) {
        champs.append(lire_texte_virgule(lignes.at(debut + i)));
        lignes[debut + i] = QString();
        largeur = std::max(largeur, champs.back().size());
        if (!suit(suivi, i + 1, n, erreur))
            return false;
    }
    // This is the last check that can fail. Nothing has been written to cible yet, and from here
    // on the function succeeds.
    if (largeur > k_max_colonnes)
        return echec(erreur, texte_message(1077));
    const QString blanc = QStringLiteral(" ");
    // Only cells present in the file but empty become a space; cells missing at the end of a short
    // row are not filled in here.
    for (QStringList& f : champs)
        for (qsizetype c = 0; c < f.size(); ++c)
            if (f.at(c).isEmpty())
                f[c] = blanc;
    // The grid gets at least a header row and one row below it, even when the file held the header
    // alone.
    while (champs.size() < 2)
        champs.append(QStringList());
    cible.debut_lot();
    cible.remplace_lignes(std::move(champs), static_cast<int>(largeur));
    // The header is one of the n rows, so n = 13 gives 12 analyses.
    int analyses = static_cast<int>(std::max<qsizetype>(0, n - 1));
    // lignes_fichier_dia writes at least two rows, so a table without analyses comes back with n =
    // 2 and a blank second row. That row must not count as an analysis. One non-blank cell in any
    // column, the first included, is enough to make it count.
    if (n == 2) {
        bool blanche = true;
        for (int c = 0; c < cible.ColCount() && blanche; ++c)
            blanche = cible.cellule(c, 1).trimmed().isEmpty();
        if (blanche)
            analyses = 0;  // the one empty row of an empty table
    }
    cible.nb_analyses = analyses;
    cible.fin_lot();
    return true;
}

}  // namespace

namespace {
// The reader proper; the lines of the table are released as they are parsed.
bool analyse_lignes(QStringList& lignes, grille_texte& cible, donnees_dia& sections, QString* erreur,
                    int colonnes_min, const progression& suivi)
{
    // Sections collect here and are moved to the caller's object only after remplit_table has
    // succeeded, so a failure at any point leaves the caller's sections alone.
    donnees_dia lues;
    if (lignes.isEmpty())
        return echec(erreur, texte_message(1076));
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).size() > k_max_longueur_ligne)
            return echec(erreur, texte_message(1075) + numero_ligne(static_cast<int>(i)));
    if (refuse_nul(lignes, erreur))
        return false;

    // Older layout: the header row, the table rows, a line "~".
    if (lignes.at(0).startsWith(k_entete_ancien)) {
        // n counts the header too, which is why it is compared with k_max_analyses + 1. Without a
        // "~" line the table runs to the end of the file.
        qsizetype n = 0;
        while (n < lignes.size() && lignes.at(n).trimmed() != QLatin1String("~"))
            ++n;
        if (n > k_max_analyses + 1)
            return echec(erreur, texte_message(1077));
        if (!remplit_table(lignes, 0, n, cible, erreur, colonnes_min, suivi))
            return false;
        lues.ancien_format = true;
        sections = std::move(lues);
        return true;
    }

    if (lignes.at(0).trimmed() != k_donnees)
        return echec(erreur, texte_message(1072) + QStringLiteral(" <") + k_donnees + QLatin1Char('>'));
    qint64 n = 0;
    if (lignes.size() < 2 || !compte_valide(lignes.at(1), n) || n < 1)
        return echec(erreur, texte_message(1073) + numero_ligne(1));
    if (n > k_max_analyses + 1)
        return echec(erreur, texte_message(1077));
    if (2 + n > lignes.size())
        return echec(erreur, texte_message(1071));
    for (qint64 i = 0; i < n; ++i)
        if (indice_connu(lignes.at(2 + i)) >= 0 || lignes.at(2 + i).trimmed() == k_fin)
            return echec(erreur, texte_message(1073) + numero_ligne(static_cast<int>(2 + i)));

    // Sections in the fixed order, each one found by its exact name, so that a missing one
    // can never be taken for a later one whose name begins the same way.
    const QStringList& noms = noms_sections_dia();
    // pos is the index of the line where a section name is expected, and attendue is the rank of
    // the next known section. Both only move forward, so the loop ends at the closing mark or on
    // an error.
    qsizetype pos = 2 + n;
    int attendue = 0;
    bool fin = false;
    while (!fin) {
        if (pos >= lignes.size())
            return echec(erreur, texte_message(1071));
        const QString nom = lignes.at(pos).trimmed();
        if (nom == k_fin) {
            // A whole file that stops before the last sections was written by a version that
            // knew fewer of them: the missing ones keep what the windows hold.
            fin = true;
            break;
        }
        const int rang = static_cast<int>(noms.indexOf(nom));
        if (rang < 0) {
            if (!nom.startsWith(QLatin1Char('~')))
                return echec(erreur, texte_message(1073) + numero_ligne(static_cast<int>(pos)));
            // A section of a later version: kept as it is, up to the next known section.
            qsizetype suite = pos + 1;
            // An unknown section has no known length, so its block runs to the next known name or
            // the closing mark. Two unknown sections in a row are therefore kept as one block
            // under the first name, and are written back in the same order.
            while (suite < lignes.size() && indice_connu(lignes.at(suite)) < 0 && lignes.at(suite).trimmed() != k_fin)
                ++suite;
            lues.sections.append(section_dia{nom, lignes.mid(pos + 1, suite - pos - 1)});
            pos = suite;
            continue;
        }
        // A lower rank is a section repeated or out of order; a higher one means some were
        // skipped. With attendue = 3, meeting rank 2 gives the first message, while rank 5 gives
        // the second, naming section 3 as the missing one.
        if (rang < attendue)
            return echec(erreur, texte_message(1078) + QStringLiteral(" <") + nom + QLatin1Char('>'));
        if (rang > attendue)
            return echec(erreur, texte_message(1072) + QStringLiteral(" <") + noms.at(attendue) + QLatin1Char('>'));
        qint64 compte = 0;
        if (pos + 1 >= lignes.size())
            return echec(erreur, texte_message(1071));
        if (!compte_valide(lignes.at(pos + 1), compte) || compte > k_max_analyses + 1)
            return echec(erreur, texte_message(1073) + numero_ligne(static_cast<int>(pos + 1)));
        const qint64 etendue = etendue_section(nom, compte);
        if (pos + 2 + etendue > lignes.size())
            return echec(erreur, texte_message(1071));
        // Same guard as for the table rows: a name within the announced length shows that the
        // count does not fit the section.
        for (qint64 i = 0; i < etendue; ++i)
            if (indice_connu(lignes.at(pos + 2 + i)) >= 0 || lignes.at(pos + 2 + i).trimmed() == k_fin)
                return echec(erreur, texte_message(1073) + numero_ligne(static_cast<int>(pos + 2 + i)));
        if (nom == QLatin1String("~COULEURS DES GROUPES"))
            for (qint64 i = 0; i < etendue; ++i) {
                qint64 c = 0;
                // Eight digits are allowed because 0xFFFFFF is 16777215, one digit more than the
                // default limit. The upper bound then refuses values such as 16777216.
                if (!compte_valide(lignes.at(pos + 2 + i), c, 8) || c > 0xFFFFFF)
                    return echec(erreur, texte_message(1080) + numero_ligne(static_cast<int>(pos + 2 + i)));
            }
        // The stored lines begin with the count line, as the defaults do, so the writer can put
        // them straight after the name.
        lues.sections.append(section_dia{nom, lignes.mid(pos + 1, 1 + etendue)});
        pos += 2 + etendue;
        ++attendue;
    }

    // The table is filled last because this step empties the lines it reads and writes into cible;
    // by now each section has been checked and copied.
    if (!remplit_table(lignes, 2, n, cible, erreur, colonnes_min, suivi))
        return false;
    sections = std::move(lues);
    return true;
}
}  // namespace

bool analyse_lignes_dia(const QStringList& lignes, grille_texte& cible, donnees_dia& sections,
                        QString* erreur, int colonnes_min, const progression& suivi)
{
    // The parser blanks lines as it goes, so it works on a copy and the caller's list stays
    // intact. Qt shares the text of the strings until they are changed, so the copy does not
    // duplicate it.
    QStringList copie = lignes;
    return analyse_lignes(copie, cible, sections, erreur, colonnes_min, suivi);
}

bool lire_fichier_dia(const QString& chemin_donne, grille_texte& cible, donnees_dia& sections,
                      QString* erreur, int colonnes_min, const progression& suivi,
                      const lecteur_texte& lecteur)
{
    QString chemin = chemin_donne;
    // One quote is removed at each end, independently, so a path quoted on one side only is also
    // accepted.
    if (chemin.startsWith(QLatin1Char('"')))
        chemin.remove(0, 1);
    if (chemin.endsWith(QLatin1Char('"')))
        chemin.chop(1);
    const QFileInfo info(chemin);
    if (!info.isFile())
        return echec(erreur, QStringLiteral("Le fichier <") + chemin + QStringLiteral("> \n n'existe pas ( problème de plusieurs caractères espace consécutifs ? )\n  ->  Tentez l'ouverture par le menu ou les boutons"));
    if (est_fichier_texte(chemin)) {
        if (lecteur)
            return lecteur(chemin, cible, erreur);
        return echec(erreur, texte_message(1079) + QStringLiteral(" <") + chemin + QLatin1Char('>'));
    }
    // The size is tested before reading so that an oversized file is never loaded into memory.
    if (info.size() > k_max_octets)
        return echec(erreur, texte_message(1077));
    bool ok = false;
    QStringList lignes = lire_lignes(chemin, &ok);
    if (!ok)
        return echec(erreur, texte_message(1079) + QStringLiteral(" <") + chemin + QLatin1Char('>'));
    const bool entete = (!lignes.isEmpty() && lignes.at(0).startsWith(k_entete))
        || (lignes.size() > 2 && lignes.at(2).startsWith(k_entete));
    if (!entete)
        return echec(erreur, QStringLiteral("Le fichier ") + chemin + QStringLiteral(" semble ne pas avoir été créé avec Vadrolines \n\ren première ligne, il n'y pas <n,Nom,Libellé...(2)"));
    // The parser reports into this local string so that the path can be put in front of its
    // message, and so that an empty text can be recognised as a stop.
    QString detail;
    // A stopped read has nothing to tell: its message stays empty.
    if (!analyse_lignes(lignes, cible, sections, &detail, colonnes_min, suivi))
        return echec(erreur, detail.isEmpty() ? QString() : QStringLiteral("<") + chemin + QStringLiteral(">\n") + detail);
    return true;
}

QStringList lignes_fichier_dia(const grille_texte& table, const donnees_dia& sections)
{
    // The header adds one row: 5 analyses give n = 6, and none gives 2. The upper bound is itself
    // raised to at least 2 because std::clamp needs its bounds in order.
    const int n = std::clamp(table.nb_analyses + 1, 2, std::max(2, table.RowCount()));
    QStringList l;
    l.reserve(n + 400);
    l << k_donnees << QString::number(n);
    for (int r = 0; r < n; ++r)
        l << ligne_en_texte_virgule(table, r);

    // Sections of a later version stay after the known section they followed.
    auto ecrit_inconnues_apres = [&](const QString& precedente) {
        // Stays empty until the first known section is met, so the call with an empty name writes
        // the unknown sections that come before any known one. For a stored order A, X, B with X
        // unknown, X is written by the call for A.
        QString derniere_connue;
        for (const section_dia& s : sections.sections) {
            if (indice_connu(s.nom) >= 0) {
                derniere_connue = s.nom;
                continue;
            }
            if (derniere_connue == precedente) {
                l << s.nom;
                l += s.lignes;
            }
        }
    };
    ecrit_inconnues_apres(QString());
    for (const QString& nom : noms_sections_dia()) {
        l << nom;
        const section_dia* s = sections.section(nom);
        l += s ? s->lignes : section_par_defaut(nom);
        ecrit_inconnues_apres(nom);
    }
    l << k_fin;
    return l;
}

bool ecrire_fichier_dia(const QString& chemin, const grille_texte& table,
                        const donnees_dia& sections, QString* erreur)
{
    const resultat_ecriture r = enregistre_lignes(chemin, lignes_fichier_dia(table, sections));
    if (!r)
        return echec(erreur, texte_message(1081) + QStringLiteral(" <") + chemin + QStringLiteral("> (") + r.cause
                                 + QLatin1Char(')'));
    return true;
}

bool analyse_ajout_dia(const QStringList& lignes_fichier, const grille_texte& table,
                       QList<QStringList>& lignes, QString* erreur, const progression& suivi)
{
    lignes.clear();
    if (lignes_fichier.isEmpty() || !lignes_fichier.at(0).contains(k_entete))
        return echec(erreur, texte_message(1076));
    const QStringList entetes = lire_texte_virgule(lignes_fichier.at(0));
    // Maps each table column to a field index in the file; -1 marks a column the file lacks, whose
    // cells stay null. Column 0 is left out because the rows are numbered afresh.
    QList<int> source(table.ColCount(), -1);
    for (int c = 1; c < table.ColCount(); ++c) {
        const QString h = table.cellule(c, 0).trimmed();
        if (h.isEmpty())
            continue;
        // The search runs from the end, so when a header appears twice in the file the last one
        // supplies the cells.
        for (qsizetype j = entetes.size() - 1; j >= 0; --j)
            if (entetes.at(j).trimmed() == h) {
                source[c] = static_cast<int>(j);
                break;
            }
    }
    int numero = table.nb_analyses;
    for (qsizetype i = 1; i < lignes_fichier.size(); ++i) {
        const QString& texte = lignes_fichier.at(i);
        if (texte.trimmed() == QLatin1String("~"))
            break;
        if (texte.trimmed().isEmpty())
            continue;
        if (texte.size() > k_max_longueur_ligne)
            return echec(erreur, texte_message(1075) + numero_ligne(static_cast<int>(i)));
        // Tested before numero is incremented, so the existing and added rows together can reach
        // k_max_analyses but not pass it: with 10,499 analyses present, one row is accepted and a
        // second refused.
        if (numero >= k_max_analyses)
            return echec(erreur, texte_message(1077));
        const QStringList champs = lire_texte_virgule(texte);
        QStringList cellules(table.ColCount());
        cellules[0] = format_entier(4, ++numero);
        // Every column to the last one: the file's last column is data like any other.
        for (int c = 1; c < table.ColCount(); ++c) {
            const int j = source.at(c);
            // A row may hold fewer fields than the header; columns beyond its end stay null, while
            // a field that is present but empty becomes a space, as in remplit_table.
            if (j >= 0 && j < champs.size())
                cellules[c] = champs.at(j).isEmpty() ? QStringLiteral(" ") : champs.at(j);
        }
        lignes.append(cellules);
        if (!suit(suivi, lignes.size(), lignes_fichier.size() - 1, erreur)) {
            lignes.clear();
            return false;
        }
    }
    return true;
}

bool lire_ajout_dia(const QString& chemin, const grille_texte& table, QList<QStringList>& lignes,
                    QString* premiere_ligne, QString* erreur, const progression& suivi,
                    const std::function<void(const QString&)>& sur_entete)
{
    bool ok = false;
    // ok stays false when the path is no file, so a missing file and an unreadable one give the
    // same message.
    QStringList l = QFileInfo(chemin).isFile() ? lire_lignes(chemin, &ok) : QStringList();
    if (!ok)
        return echec(erreur, QStringLiteral("Le fichier <") + chemin + QStringLiteral("> \n n'existe pas ( problème de plusieurs caractères espace consécutifs ? )\n  ->  Tentez l'ouverture par le menu ou les boutons"));
    if (!l.isEmpty() && !l.at(0).contains(k_entete) && l.size() > 2 && l.at(2).startsWith(k_entete)) {
        // A file the program writes today: its data section (the count of rows, then the header
        // and the rows) is appended; the sections after it belong to the table already shown.
        bool nombre_lu = false;
        const int n = l.at(1).trimmed().toInt(&nombre_lu);
        // Index 2 is the header, so the search for the line that ends the data section starts at
        // 3.
        qsizetype fin = 3;
        while (fin < l.size() && !l.at(fin).startsWith(QLatin1Char('~')))
            ++fin;
        // The smaller of the announced count and the rows really there is taken. If the next
        // section name is at index 8, fin - 2 is 6 rows with the header; a count of 20 is then cut
        // to 6, and an unreadable count also gives 6.
        const qsizetype rangs = nombre_lu && n >= 1 ? std::min<qsizetype>(n, fin - 2) : fin - 2;
        l = l.mid(2, rangs);
    }
    // Done after the cut above, so a NUL in the sections that are not appended does not refuse the
    // file.
    if (refuse_nul(l, erreur)) {
        if (erreur)
            *erreur = QStringLiteral("<") + chemin + QStringLiteral(">\n") + *erreur;
        return false;
    }
    // Filled before the header test, so the caller receives the first line even when it is
    // refused; value(0) gives an empty string for an empty list.
    if (premiere_ligne)
        *premiere_ligne = l.value(0);
    if (l.isEmpty() || !l.at(0).contains(k_entete))
        return echec(erreur, QStringLiteral("Le fichier ") + chemin + QStringLiteral(" semble ne pas avoir été créé avec Vadrolines \n\ren première ligne, il n'y pas <n,Nom,Libellé,Groupe...(1)"));
    if (sur_entete)
        sur_entete(l.at(0));
    return analyse_ajout_dia(l, table, lignes, erreur, suivi);
}

bool ecrire_liste_cochee(const QString& chemin, int nombre, const grille_texte& g)
{
    QStringList l;
    l << QString::number(nombre) << QString::number(g.ColCount()) << QString::number(g.RowCount());
    for (int r = 0; r < g.RowCount(); ++r)
        l << ligne_en_texte_virgule(g, r);
    return ecrire_lignes(chemin, l);
}

int lire_liste_cochee(const QString& chemin, grille_texte& g)
{
    bool ok = false;
    const QStringList l = lire_lignes(chemin, &ok);
    qint64 nombre = 0, colonnes = 0, rangs = 0;
    if (!ok || l.size() < 3)
        return -1;
    const QString premier = l.at(0).trimmed();
    // compte_valide refuses signs, so a leading minus is taken off here and put back on the
    // returned number.
    const bool negatif = premier.startsWith(QLatin1Char('-'));
    // All three numbers are checked against the limits and the number of lines before g is
    // resized, so a refused file leaves g as it was. A grid of 4 rows needs at least 7 lines.
    if (!compte_valide(negatif ? premier.mid(1) : premier, nombre) || !compte_valide(l.at(1), colonnes)
        || !compte_valide(l.at(2), rangs) || colonnes < 1 || colonnes > k_max_colonnes
        || rangs < 1 || rangs > k_max_analyses + 1 || 3 + rangs > l.size())
        return -1;
    g.debut_lot();
    g.fixe_dimensions(static_cast<int>(colonnes), static_cast<int>(rangs));
    for (int r = 0; r < rangs; ++r)
        remplit_ligne_virgule(g, r, l.at(3 + r));
    g.fin_lot();
    return static_cast<int>(negatif ? -nombre : nombre);
}

int coche_depuis_liste(const grille_texte& liste, grille_texte& appelant)
{
    // Row 0 holds the headers and row 1 the ticks, so both grids need two rows.
    if (liste.RowCount() < 2 || appelant.RowCount() < 2)
        return 0;
    int cochees = 0;
    for (int c = 0; c < liste.ColCount(); ++c) {
        if (liste.cellule(c, 1).trimmed() != QLatin1String("x"))
            continue;
        const int j = cherche_colonne(appelant, liste.cellule(c, 0));
        if (j < 0)
            continue;
        // Ticks are only added: a column already ticked in appelant stays so even if the list does
        // not tick it.
        appelant.fixe_cellule(j, 1, QStringLiteral("x"));
        ++cochees;
    }
    return cochees;
}
