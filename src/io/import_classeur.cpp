#include "io/import_classeur.h"

#include "app/dialogue.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "groups/groupes.h"
#include "io/reconnaissance_colonnes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFileInfo>

namespace {

// Columns the header row and the analyses are looked for in.
constexpr int k_colonnes_cherchees = 254;

// An analysis whose cell is blank or not a number in one of these columns can lose its group. A
// column whose header is absent from the sheet does not count against it.
const QStringList k_ions_majeurs = {QStringLiteral("HCO3"), QStringLiteral("Cl"), QStringLiteral("SO4"),
                                    QStringLiteral("Ca"),   QStringLiteral("Mg"), QStringLiteral("Na"),
                                    QStringLiteral("K")};

// The whole trimmed text must be an integer; on failure `n` is overwritten with 0, so the caller
// must test the result before using it.
bool lit_entier(const QString& texte, int& n)
{
    bool ok = false;
    n = texte.trimmed().toInt(&ok);
    return ok;
}

// One line per row of the sheet, its cells up to the row's last one separated by tabs; a
// cell holding a tab, a line break, a quote, a semicolon or a comma is quoted as a
// spreadsheet would write it, so that it stays one field.
QStringList lignes_de_feuille(const feuille_classeur& feuille)
{
    QStringList lignes;
    lignes.reserve(feuille.nb_lignes());
    for (const QStringList& cellules : feuille.lignes) {
        qsizetype fin = cellules.size();
        while (fin > 0 && cellules.at(fin - 1).trimmed().isEmpty())
            --fin;
        QString ligne;
        for (qsizetype c = 0; c < fin; ++c) {
            if (c > 0)
                ligne += QLatin1Char('\t');
            QString v = cellules.at(c);
            v.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
            v.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (v.contains(QLatin1Char('"')) || v.contains(QLatin1Char(';')) || v.contains(QLatin1Char(',')))
                v = QLatin1Char('"') + v.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            ligne += v;
        }
        lignes.append(ligne);
    }
    return lignes;
}

// The name must already be in upper case. "AB" keeps the names that start with AB, "-AB" keeps
// those that do not, and an empty filter or a lone "-" keeps them all.
bool passe_filtre(const QString& majuscules, const QString& filtre)
{
    const QString f = filtre.trimmed().toUpper();
    if (f.isEmpty())
        return true;
    if (f.startsWith(QLatin1Char('-')))
        return f.size() == 1 || !majuscules.startsWith(f.mid(1));
    return majuscules.startsWith(f);
}

// `n` is the first count that is refused, the limit plus one, not the number of analyses in the
// sheet: the scan stops before that is known.
QString message_trop(int n)
{
    return texte_message(974) + QString::number(n) + QLatin1Char('\n') + texte_message(975);
}

} // namespace

// Groups run from 1 to k_nb_groupes and then start again: file k_nb_groupes + 1 gets group 1. Zero
// or a negative number also gives 1.
int groupe_du_fichier(int k) { return (std::max(k, 1) - 1) % k_nb_groupes + 1; }

int groupe_apres(const grille_texte& table)
{
    // The last analysis alone decides, not the highest group in the table: after group 3 comes 4,
    // after the last group comes 1. An empty or unreadable group gives 1. Note the argument order:
    // the table's cellule takes column then row, the sheet's takes row then column.
    const int c = cherche_colonne(table, QStringLiteral("Groupe"));
    if (table.nb_analyses <= 0 || c < 0)
        return 1;
    bool ok = false;
    const int g = table.cellule(c, table.nb_analyses).trimmed().toInt(&ok);
    return ok ? groupe_du_fichier(std::max(g, 0) + 1) : 1;
}

resultat_import_classeur importe_feuille(grille_texte& table, const feuille_classeur& feuille,
                                         const options_import_classeur& o)
{
    resultat_import_classeur r;
    // A sheet the reader had to cut says so first, whatever becomes of the import.
    if (!feuille.coupure.isEmpty())
        r.journal.append(QStringLiteral("Classeur incomplet : ") + feuille.coupure);

    // "du n°" and "au n°": 1 <= du <= au when given.
    int du = 1, au = 0;
    const bool a_du = !o.du.trimmed().isEmpty(), a_au = !o.au.trimmed().isEmpty();
    if ((a_du && (!lit_entier(o.du, du) || du < 1)) || (a_au && (!lit_entier(o.au, au) || au < du))) {
        r.issue = issue_classeur::bornes_invalides;
        r.detail = QStringLiteral("« du n° » et « au n° » : il faut 1 ≤ du n° ≤ au n° (du n° = ") + o.du.trimmed()
                   + QStringLiteral(", au n° = ") + o.au.trimmed() + QLatin1Char(')');
        affiche_information(r.detail);
        return r;
    }
    const int f = du - 1;

    // The sheet is read by the text import's own rules, so that a table gives the same
    // analyses whether it comes as CSV or as a workbook: the header and the name column
    // (key words, or "ID", "Well"... with known columns), units and charges in headers,
    // alkalinity, decorated cells of this program's tables, the columns left out.
    options_import_texte ot;
    ot.unite = o.unite;
    ot.progression = o.progression;
    ot.avis_echec = false;
    ot.ecrit_journal = false;
    grille_texte g;
    const resultat_import_texte t = importe_lignes(g, lignes_de_feuille(feuille), o.nom_fichier, ot);
    switch (t.issue) {
    case issue_import::reussi:
        break;
    case issue_import::arrete:
        r.issue = issue_classeur::arrete;
        r.detail = texte_message(987);
        return r;
    case issue_import::trop_d_analyses:
        r.issue = issue_classeur::trop_d_analyses;
        r.detail = message_trop(k_max_analyses_feuille + 1);
        affiche_information(r.detail);
        return r;
    case issue_import::sans_entete:
        r.issue = issue_classeur::sans_nom;
        r.detail = texte_message(673);
        affiche_information(texte_message(673) + QLatin1Char('\n') + texte_message(976) + QLatin1Char(' ')
                            + QString::number(o.feuille));
        return r;
    default:
        r.issue = issue_classeur::aucune_analyse;
        // A header of one cell holds no column to read: no analysis, as for an empty sheet.
        r.detail = t.detail.isEmpty() || t.issue == issue_import::entete_sans_separateur
                       ? texte_message(986) + QStringLiteral(" <") + o.nom_fichier + QLatin1Char('>')
                                      : t.detail;
        affiche_information(r.detail);
        return r;
    }
    const int h = t.ligne_entete + 1;
    const int colonne_noms = t.champ_noms + 1;

    // A header that says NAME but not NOM and lacks the major ions may be some other table.
    {
        const QString u = feuille.cellule(h, colonne_noms).toUpper();
        if (u.contains(QLatin1String("NAME")) && !u.contains(QLatin1String("NOM"))) {
            QStringList textes;
            for (int c = 1; c <= colonne_noms + 10; ++c)
                textes.append(feuille.cellule(h, c));
            const QString joints = textes.join(QStringLiteral(" - "));
            const QString ju = joints.toUpper();
            bool tous = true;
            for (const char* ion : {"CA", "NA", "MG", "K", "CL", "SO4"})
                tous = tous && ju.contains(QLatin1String(ion));
            if (!tous) {
                const QString texte = texte_message(1147) + QLatin1Char('\n') + texte_message(1148) + QLatin1Char(' ')
                                      + o.nom_fichier + QLatin1Char('\n') + texte_message(1149) + QLatin1Char(' ')
                                      + QString::number(h) + QStringLiteral("\n\n") + joints
                                      + QStringLiteral("\n\n") + texte_message(1150) + QLatin1Char('\n')
                                      + texte_message(1151);
                if (dialogue_message(QString(), QStringLiteral("NO"), texte) != u'O') {
                    r.issue = issue_classeur::refuse;
                    return r;
                }
            }
        }
    }

    // The analyses asked for: from the "du n°"-th row after the header, at most up to the
    // "au n°"-th, with the names the filter lets through.
    const int col_nom_g = cherche_colonne(g, QStringLiteral("Nom"));
    const int limite = a_au ? au - f : k_max_analyses_feuille + 1;
    QList<int> retenues;  // rows of g
    QList<int>& lignes = r.lignes_source;
    for (int a = 1; a <= t.nb_analyses && static_cast<int>(retenues.size()) < limite; ++a) {
        const int l = t.lignes_analyses.at(a - 1) + 1;
        if (l < h + f + 1 || !passe_filtre(g.cellule(col_nom_g, a).trimmed().toUpper(), o.filtre))
            continue;
        retenues.append(a);
        lignes.append(l);
    }
    const int nb = static_cast<int>(retenues.size());
    const int place = o.ajout ? k_max_analyses_tableau - table.nb_analyses : k_max_analyses_tableau;
    if (nb > k_max_analyses_feuille || nb > place) {
        r.issue = issue_classeur::trop_d_analyses;
        r.detail = message_trop((nb > k_max_analyses_feuille ? k_max_analyses_feuille : place) + 1);
        r.lignes_source.clear();
        affiche_information(r.detail);
        return r;
    }
    if (nb == 0) {
        r.issue = issue_classeur::aucune_analyse;
        r.detail = texte_message(986) + QStringLiteral(" <") + o.nom_fichier + QLatin1Char('>');
        affiche_information(r.detail);
        return r;
    }

    bool vider = !o.ne_pas_vider_groupe;
    if (!o.ajout && nb > 50 && vider) {
        const QChar rep = dialogue_message(texte_message(949), QStringLiteral("NO"),
                                           texte_message(947) + QStringLiteral("\r\r") + texte_message(948));
        if (rep == u'N') {
            vider = false;
            r.ne_pas_vider_groupe = true;
        }
    }
    // Appended rows always lose the group of an analysis without a major ion.
    if (o.ajout)
        vider = true;

    // The new rows, built aside: the table changes only once everything is read. Appended
    // rows take the table's columns (an appended sheet never adds any), matched by header.
    grille_texte n;
    QList<int> source;  // for each column of n, its column in g, -1 when g lacks it
    if (o.ajout) {
        n.fixe_dimensions(table.ColCount(), nb + 1);
        for (int c = 0; c < table.ColCount(); ++c) {
            n.fixe_cellule(c, 0, table.cellule(c, 0));
            int s = -1;
            for (int c2 = 0; c2 < g.ColCount() && s < 0; ++c2)
                if (g.cellule(c2, 0) == table.cellule(c, 0))
                    s = c2;
            source.append(s);
        }
    } else {
        n.fixe_dimensions(g.ColCount(), nb + 1);
        for (int c = 0; c < g.ColCount(); ++c) {
            n.fixe_cellule(c, 0, g.cellule(c, 0));
            source.append(c);
        }
    }
    for (int a = 1; a <= nb; ++a)
        for (int c = 0; c < n.ColCount(); ++c)
            if (source.at(c) >= 0)
                n.fixe_cellule(c, a, g.cellule(source.at(c), retenues.at(a - 1)));

    // The analysis numbers stay the sheet's own unless rows were left out or added after others.
    const bool renumerote = o.ajout || nb != t.nb_analyses;
    const int premier_n = o.ajout ? table.nb_analyses : 0;
    const int col_n = cherche_colonne(n, QStringLiteral("n"));
    const int col_groupe = cherche_colonne(n, QStringLiteral("Groupe"));
    const bool groupe_lu = t.champs_lus.contains(QStringLiteral("Groupe"));
    const QString oui = QStringLiteral("oui");
    for (int a = 1; a <= nb; ++a) {
        if (renumerote && col_n >= 0)
            n.fixe_cellule(col_n, a, format_entier(4, premier_n + a));
        n.fixe_cellule(cherche_colonne(n, QStringLiteral("XY")), a, oui);
        if (!o.ajout) {
            n.fixe_cellule(cherche_colonne(n, QStringLiteral("Stat")), a, oui);
            n.fixe_cellule(cherche_colonne(n, QStringLiteral("Korjinski")), a, oui);
        }
        if (col_groupe >= 0)
            n.fixe_cellule(col_groupe, a,
                           groupe_lu ? chiffres_seuls(n.cellule(col_groupe, a))
                                     : (o.ajout ? QString::number(o.groupe) : QStringLiteral("1")));
    }
    // A major ion read but empty: the analysis leaves its group, and the log says where.
    for (const QString& ion : k_ions_majeurs) {
        const int c = cherche_colonne(n, ion);
        if (c < 0 || !t.champs_lus.contains(ion))
            continue;
        for (int a = 1; a <= nb; ++a)
            if (n.cellule(c, a).trimmed().isEmpty() && vider) {
                if (col_groupe >= 0)
                    n.fixe_cellule(col_groupe, a, QString());
                r.journal.append(texte_message(841) + QLatin1Char(' ') + QString::number(lignes.at(a - 1))
                                 + QStringLiteral(" : ") + ion + QStringLiteral(" = ") + texte_message(842));
            }
    }
    // The group legends below the last analysis, in the group column.
    if (groupe_lu && !a_du) {
        const int c = t.champs_lus.value(QStringLiteral("Groupe")) + 1;
        for (int l = lignes.last() + 1; l <= lignes.last() + 39 && r.legendes.size() < k_nb_groupes; ++l) {
            const QString v = feuille.cellule(l, c).trimmed();
            if (!v.isEmpty())
                r.legendes.append(v);
        }
    }
    // What the text import logged: columns left out, cells emptied, rows not read (its first
    // line names the source; the workbook log has its own heading).
    r.journal += t.journal.mid(1);
    for (const QString& a : feuille.anomalies)
        r.journal.append(QStringLiteral("Cellule en erreur, laissée vide : ") + a);
    QString loin_nom;
    int loin_col = 0;
    for (const QString& nom_col : liste_import_texte()) {
        const int c = t.champs_lus.value(nom_col, -1) + 1;
        if (c > o.n_col_lointaine) {
            loin_nom = nom_col;
            loin_col = c;
            break;
        }
    }

    // The place, from the first four rows of the first five columns.
    const lecteur_feuille lit = [&feuille](int l, int c) { return feuille.cellule(l, c); };
    const int largeur = std::min(k_colonnes_cherchees, std::max(feuille.nb_colonnes(), 1));
    const position_feuille lieu = cherche_nom(lit, largeur, QStringLiteral("LIEU"));
    if (lieu.ligne >= 1) {
        QString texte = feuille.cellule(lieu.ligne, lieu.colonne).mid(6);
        while (!texte.isEmpty() && texte.front().isSpace())
            texte.remove(0, 1);
        r.lieu = texte;
    }

    // Into the table, in one go.
    table.debut_lot();
    if (o.ajout) {
        const int depart = table.nb_analyses;
        table.fixe_RowCount(depart + nb + 1);
        for (int a = 1; a <= nb; ++a)
            table.fixe_ligne(depart + a, n.ligne(a));
        table.nb_analyses = depart + nb;
    } else {
        table.vide();
        table.fixe_dimensions(n.ColCount(), nb + 1);
        for (int l = 0; l <= nb; ++l)
            table.fixe_ligne(l, n.ligne(l));
        table.nb_analyses = nb;
    }
    table.fin_lot();
    if (!o.ajout)
        complement_initialisation(table, lire_colonnes_supplementaires());

    r.issue = issue_classeur::reussi;
    r.nb_analyses = nb;
    if (!loin_nom.isEmpty())
        affiche_information(texte_message(891) + loin_nom + texte_message(892) + QLatin1Char(' ')
                            + QString::number(loin_col) + QLatin1Char(' ') + texte_message(893));
    if (o.calcul)
        o.calcul();
    return r;
}

void journal_import::commence()
{
    lignes.clear();
}

QString journal_import::chemin() const { return chemin_programme(QStringLiteral("erreur_log.txt")); }

bool journal_import::ecrit() const
{
    QStringList tout = {texte_message(840), QString()};
    tout += lignes;
    return enregistre_lignes_export(chemin(), tout).ok;
}

// `k` is the rank of this file, from 1, and `n` the number of files in the batch. `arret` becomes
// true when the user cancels at the first file or stops the progress; other failures leave it
// false, so the caller can go on to the next file.
resultat_import_classeur importe_classeur(grille_texte& table, const QString& chemin_donne, int k, int n,
                                          const options_lot_classeurs& options, journal_import& journal, bool& arret)
{
    arret = false;
    QString chemin = chemin_donne;
    if (chemin.startsWith(QLatin1Char('"')))
        chemin.remove(0, 1);
    if (chemin.endsWith(QLatin1Char('"')))
        chemin.chop(1);
    // Cleared for the first file only: the entries of the later ones add up in the same journal.
    if (k == 1)
        journal.commence();

    resultat_import_classeur r;
    feuille_classeur feuille;
    QString erreur;
    // Read afresh from the file every time: an edited workbook is seen as it now is.
    if (!lit_classeur(chemin, n > 1 ? 1 : options.feuille, feuille, erreur)) {
        r.issue = issue_classeur::illisible;
        r.detail = texte_message(1117) + QStringLiteral(" <") + chemin + QLatin1Char('>') + texte_message(1118)
                   + QString::number(n > 1 ? 1 : options.feuille) + QStringLiteral(" \n\n") + erreur
                   + QStringLiteral(" ...\n");
        affiche_information(r.detail);
        return r;
    }
    options_import_classeur o = options.import;
    o.nom_fichier = QFileInfo(chemin).fileName();
    // With several files, sheet 1 of each workbook is used and the chosen sheet number is ignored;
    // this must match the number passed to lit_classeur above.
    o.feuille = n > 1 ? 1 : options.feuille;
    // An empty table is filled without a question, whatever the file's rank. Otherwise the user
    // decides at the first file, and the later ones are appended so that they do not wipe out what
    // the batch has brought in.
    if (table.nb_analyses <= 0) {
        o.ajout = false;
    } else if (k == 1) {
        const QChar rep = dialogue_message(texte_message(103) + o.nom_fichier + QLatin1Char('>'), QStringLiteral("NOE"),
                                           texte_message(104) + QStringLiteral("\r\r\r") + texte_message(105)
                                               + QStringLiteral("\r\r\r"),
                                           texte_message(107), texte_message(106));
        if (rep == u'O') {
            o.ajout = false;
        } else if (rep == u'N') {
            o.ajout = true;
            o.groupe = groupe_apres(table);
        } else {
            arret = true;
            r.issue = issue_classeur::refuse;
            return r;
        }
    } else {
        // The group follows the file's rank, file 3 going to group 3. It is used for the rows only
        // when the sheet has no group column of its own.
        o.ajout = true;
        o.groupe = groupe_du_fichier(k);
    }
    // Several files: each one's group is named after it, unless the user named it already.
    if (n > 1) {
        grille_texte& legendes = grille_legendes();
        const int g = groupe_du_fichier(k);
        if (legendes.cellule(1, g).trimmed().isEmpty())
            legendes.fixe_cellule(1, g, o.nom_fichier);
    }
    r = importe_feuille(table, feuille, o);
    // Added whatever the outcome, so what was noted before a stop is kept too.
    journal.lignes += r.journal;
    if (r.issue == issue_classeur::arrete)
        arret = true;
    return r;
}
