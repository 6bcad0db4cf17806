/*
 * Turns an analysis table and the sheet of a formatting workbook into three semicolon-separated
 * texts, then writes them to disk. lit_formatage_bdh reads the sheet into parameters, header lines
 * and altitudes; prepare_fichiers_bdh joins these with the settings and the table's rows, in
 * memory, and collects unusable fields in `problemes`. ecrit_fichiers_bdh writes nothing while
 * that list holds an entry. The order measures, samples, flows is shared by fichiers_bdh, the
 * preparation and the writing, and has to change in all three together.
 */
#include "io/bdh.h"

#include "app/parametres.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "io/classeur.h"
#include "io/import_texte.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// Entry i is the key of field i in the pointer arrays of lit_ini_bdh and ecrit_ini_bdh: a key
// added or moved here must be added or moved there too, along with the loop bound 6.
const char* const k_cles[] = {"fichier de description", "nom du fichier de sortie CSV", "repertoire de sortie",
                              "mail contributeur(s)",   "mail validateur(s)",           "site NAME"};

// Cells holding just spaces count as empty, and so does a row without cells; such a row ends a
// block in bloc.
bool ligne_vide(const QStringList& l)
{
    for (const QString& c : l)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

QString premiere_non_vide(const QStringList& l)
{
    for (const QString& c : l)
        if (!c.trimmed().isEmpty())
            return c.trimmed();
    return {};
}

// The lines of a block: after its marker line, up to the first empty line (or the end).
bool bloc(const QList<QStringList>& lignes, const QString& marqueur, QList<QStringList>& contenu)
{
    int debut = -1, fin = static_cast<int>(lignes.size());
    for (int i = 0; i < lignes.size(); ++i) {
        // The marker may stand in any column, as the first non-blank cell is compared. Met again
        // before an empty line, it restarts the block from there.
        if (premiere_non_vide(lignes.at(i)) == marqueur) {
            debut = i;
        } else if (debut >= 0 && ligne_vide(lignes.at(i))) {
            fin = i;
            break;
        }
    }
    // Cleared before the test, so that a missing marker does not leave the previous block in a
    // list the caller reuses.
    contenu.clear();
    if (debut < 0)
        return false;
    for (int i = debut + 1; i < fin; ++i)
        contenu.append(lignes.at(i));
    return true;
}

QString manque(const QString& marqueur, int n, const QString& chemin)
{
    return QStringLiteral(" le repère <") + marqueur + QStringLiteral("> n'a pas les ") + QString::number(n)
           + QStringLiteral(" lignes attendues dans le fichier \n\n") + chemin + QStringLiteral("\n\n  Veuillez corriger...");
}

// The column is found by its header on each call; the name is read as UTF-8 because some, such as
// "Libellé", carry an accent.
QString cellule(const grille_texte& t, const char* colonne, int ligne)
{
    return t.cellule(cherche_colonne(t, QString::fromUtf8(colonne)), ligne);
}

// An empty cell gives "00", "7" gives "07" and "12" stays "12"; longer text passes unchanged.
QString deux_chiffres(const QString& t)
{
    const QString v = t.trimmed();
    if (v.isEmpty())
        return QStringLiteral("00");
    return v.size() == 1 ? QLatin1Char('0') + v : v;
}

// Number of ";" of a header line: the head lines of a file are padded with as many.
QString separateurs(const QString& entete) { return QString(entete.count(QLatin1Char(';')), QLatin1Char(';')); }

// Adds one entry per offending field and leaves the field itself alone. `ligne` is the number
// shown to the user, so the caller passes the position the line will have in its file.
void verifie(fichiers_prets_bdh& p, const QString& fichier, int ligne, const QStringList& champs)
{
    for (const QString& c : champs)
        if (c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('\n')) || c.contains(QLatin1Char('\r')))
            p.problemes.append(fichier + QStringLiteral(", ligne ") + QString::number(ligne)
                               + QStringLiteral(" : « ; » ou saut de ligne dans <") + QString(c).replace(QLatin1Char('\n'), QLatin1Char(' '))
                               + QLatin1Char('>'));
}

} // namespace

ini_bdh ini_bdh_defaut()
{
    ini_bdh i;
    i.fichier_description = QStringLiteral("vuzUriva_formatage.xlsx");
    i.prefixe = QStringLiteral("BDH_exemple");
    i.repertoire = QStringLiteral("sorties_BDH");
    i.mail_contributeurs = QStringLiteral("contributeur@exemple.org");
    i.mail_validateurs = QStringLiteral("validateur@exemple.org");
    i.site = QStringLiteral("Exemple Vadrolines");
    return i;
}

bool lit_ini_bdh(const QString& chemin, ini_bdh& ini)
{
    // Returns before touching `ini`, so the caller's values survive a missing file.
    if (!QFileInfo(chemin).isFile())
        return false;
    QString* champs[] = {&ini.fichier_description, &ini.prefixe, &ini.repertoire,
                         &ini.mail_contributeurs, &ini.mail_validateurs, &ini.site};
    for (int i = 0; i < 6; ++i)
        *champs[i] = valeur_cle(chemin, QString::fromLatin1(k_cles[i])).trimmed();
    return true;
}

bool ecrit_ini_bdh(const QString& chemin, const ini_bdh& ini)
{
    const QString* champs[] = {&ini.fichier_description, &ini.prefixe, &ini.repertoire,
                               &ini.mail_contributeurs, &ini.mail_validateurs, &ini.site};
    QStringList lignes;
    for (int i = 0; i < 6; ++i)
        lignes.append(QString::fromLatin1(k_cles[i]) + QStringLiteral(" = ") + *champs[i]);
    return ecrire_lignes(chemin, lignes);
}

// completeBaseName drops a folder and the last extension alone: "suivi.2021.csv" gives
// "suivi.2021". The positions 0, 1, 2 of the result are used by prepare_fichiers_bdh for its
// messages and by ecrit_fichiers_bdh to pair paths with contents.
QStringList fichiers_bdh(const ini_bdh& ini)
{
    const QString base = QDir(ini.repertoire).filePath(QFileInfo(ini.prefixe).completeBaseName());
    return {base + QStringLiteral("_chemical_analysis(13col).CSV"), base + QStringLiteral("_sampling(15col).CSV"),
            base + QStringLiteral("_debits(6col).CSV")};
}

bool lit_formatage_bdh(const feuille_classeur& feuille, const QString& chemin, formatage_bdh& f, QString& erreur)
{
    // Starts from the defaults, so nothing of an earlier workbook remains; after a false return
    // the blocks read so far are still filled in.
    f = formatage_bdh();
    const QList<QStringList>& lignes = feuille.lignes;
    QList<QStringList> b;
    if (!bloc(lignes, QStringLiteral("#TABLEAU"), b) || b.isEmpty()) {
        erreur = QStringLiteral(" le repère <#TABLEAU> n'a pas éte trouvé dans le fichier \n\n") + chemin
                 + QStringLiteral("\n\n  Veuillez corriger...");
        return false;
    }
    // Every line 9 cells wide at least, so cells 0..6 always exist. Not padded to the widest
    // line: one wide line at the end would widen a million others.
    const qsizetype largeur = 9;
    for (QStringList l : b) {
        while (l.size() < largeur)
            l.append(QString());
        f.table.append(l);
    }
    // This block and the ones below are optional: without its marker the header stays empty, while
    // a marker followed by too few lines is an error.
    if (bloc(lignes, QStringLiteral("#MESURES"), b)) {
        if (b.size() < 1) {
            erreur = manque(QStringLiteral("#MESURES"), 1, chemin);
            return false;
        }
        f.entete_mesures = b.at(0).value(0).trimmed();
    }
    if (bloc(lignes, QStringLiteral("#ECHANTILLONS"), b)) {
        if (b.size() < 5) {
            erreur = manque(QStringLiteral("#ECHANTILLONS"), 5, chemin);
            return false;
        }
        // The header is the fifth line of this block, hence the minimum of five lines; in
        // "#DEBITS" it is the third, and the fourth gives the flow label from its second cell.
        f.entete_echantillons = b.at(4).value(0).trimmed();
    }
    if (bloc(lignes, QStringLiteral("#DEBITS"), b)) {
        if (b.size() < 4) {
            erreur = manque(QStringLiteral("#DEBITS"), 4, chemin);
            return false;
        }
        f.entete_debits = b.at(2).value(0).trimmed();
        f.libelle_debit_manuel = b.at(3).value(1).trimmed();
    }
    // The first line holds titles and is skipped; value() yields an empty text for a short row, so
    // a point without an altitude is kept with an empty one.
    if (bloc(lignes, QStringLiteral("#ALTITUDES"), b))
        for (int i = 1; i < b.size(); ++i)
            if (!b.at(i).value(1).trimmed().isEmpty())
                f.altitudes.append({b.at(i).value(1).trimmed(), b.at(i).value(2).trimmed()});
    return true;
}

// Three sources of the time, in order of strength: an ISO date with "T", a time inside the date
// cell, then the "Heure" and "Minute" columns.
QPair<QString, QString> date_heure_bdh(const grille_texte& t, int l)
{
    QString date = cellule(t, "Date", l).trimmed();
    QString heure;
    // "2021-06-01T12:30:00" has its "T" at index 10, which gives the time "12:30:00" and the date
    // "2021-06-01".
    if (date.indexOf(QLatin1Char('T'), 10) >= 10) {
        heure = date.mid(11, 8);
        date = date.left(10);
    } else {
        heure = deux_chiffres(cellule(t, "Heure", l)) + QLatin1Char(':') + deux_chiffres(cellule(t, "Minute", l))
                + QStringLiteral(":00");
        // Two colons mean that the date cell carries its own time, which replaces the one from the
        // columns: in "01/06/2021 12:30:00" the first colon is at 13, so eight characters are
        // taken from 11. The max keeps the start at 0 for a cell such as "9:05:00".
        if (date.count(QLatin1Char(':')) == 2) {
            const qsizetype p = date.indexOf(QLatin1Char(':'));
            heure = date.mid(std::max<qsizetype>(0, p - 2), 8);
            date = date.left(10);
        }
    }
    // A cell holding just "00:00:00" arrives here as its own date and leaves with an empty one.
    const qsizetype minuit = date.indexOf(QLatin1String("00:00:00"));
    if (minuit >= 0)
        date = date.left(minuit).trimmed();
    return {date, heure};
}

// Eight digits "20210106" give "2021-0106" and six digits "202106" give "2021-06"; another count
// comes back as bare digits.
QString periode_bdh(const QString& texte)
{
    const QString c = chiffres_seuls(texte);
    if (c.size() == 8)
        return c.left(4) + QLatin1Char('-') + c.right(4);
    if (c.size() == 6)
        return c.left(4) + QLatin1Char('-') + c.right(2);
    return c;
}

// The hash keeps the first row of a label, so a third occurrence also points to the first one, not
// to the second. Empty labels are compared like the others: from the second on, they are reported.
QStringList doublons_libelle(const grille_texte& t, int& nb)
{
    nb = 0;
    QStringList r;
    QHash<QString, int> vus;
    for (int l = 1; l <= t.nb_analyses; ++l) {
        const QString lib = cellule(t, "Libellé", l).trimmed();
        if (vus.contains(lib)) {
            ++nb;
            r.append(QString::number(l) + QLatin1Char('\t') + lib + QStringLiteral("\t existe déjà en ligne \t")
                     + QString::number(vus.value(lib)));
        } else {
            vus.insert(lib, l);
        }
    }
    return r;
}

fichiers_prets_bdh prepare_fichiers_bdh(const grille_texte& t, const formatage_bdh& f, const ini_bdh& ini,
                                        const QString& source)
{
    fichiers_prets_bdh p;
    const QStringList noms = fichiers_bdh(ini);
    const QString sm = separateurs(f.entete_mesures);
    p.mesures = {ini.mail_contributeurs + sm, sm, ini.mail_validateurs + sm, sm, f.entete_mesures};
    const QString se = separateurs(f.entete_echantillons);
    p.echantillons = {ini.mail_contributeurs + se, se, ini.mail_validateurs + se, se, f.entete_echantillons};
    const QString sd = separateurs(f.entete_debits);
    p.debits = {ini.mail_contributeurs + sd, sd, f.entete_debits};
    QHash<QString, QString> altitudes;
    // A sampling point listed twice keeps its last altitude.
    for (const auto& [nom, alt] : f.altitudes)
        altitudes.insert(nom, alt);
    // The table's column of each parameter, looked up without creating any.
    QList<int> colonnes;
    for (int i = 1; i < f.table.size(); ++i)
        colonnes.append(colonne_existe(t, f.table.at(i).at(0).trimmed()) ? cherche_colonne(t, f.table.at(i).at(0).trimmed()) : -1);
    // Cells 1 to 6 are the ones copied into the measure lines; checking them here reports a bad
    // one even when no analysis uses that parameter.
    for (int i = 1; i < f.table.size(); ++i)
        verifie(p, QStringLiteral("formatage"), i, f.table.at(i).mid(1, 6));
    for (int l = 1; l <= t.nb_analyses; ++l) {
        const QString nom = cellule(t, "Nom", l).trimmed();
        const QString libelle = cellule(t, "Libellé", l).trimmed();
        const auto [date, heure] = date_heure_bdh(t, l);
        for (int i = 1; i < f.table.size(); ++i) {
            const int c = colonnes.at(i - 1);
            if (c < 0)
                continue;
            // What precedes the first "|" is the value, and its decimal comma becomes a point:
            // "12,5|0,1" gives "12.5".
            QString v = t.cellule(c, l).split(QLatin1Char('|')).first().trimmed();
            v.replace(QLatin1Char(','), QLatin1Char('.'));
            // A parameter gives a line only when its cell holds a number.
            if (v.isEmpty() || !nombre_source(v))
                continue;
            const QStringList& fm = f.table.at(i);
            const QStringList champs = {ini.site, nom, libelle, fm.at(1), v, fm.at(2), fm.at(3), QString(),
                                        fm.at(4), fm.at(5), fm.at(6), source};
            verifie(p, noms.at(0), static_cast<int>(p.mesures.size()) + 1, champs);
            // Twelve fields and a closing ";" make thirteen columns, the last one empty.
            p.mesures.append(champs.join(QLatin1Char(';')) + QLatin1Char(';'));
            ++p.lignes_mesures;
        }
        // An analysis gets its sample line even when none of its parameters gave a measure; a
        // point without a known altitude leaves that field empty.
        const QStringList e = {ini.site, nom, altitudes.value(nom), QStringLiteral("ground gallery"), QStringLiteral("0"),
                               QStringLiteral("0"), libelle, QStringLiteral("water"), date, heure,
                               QStringLiteral("manual"), QString(), QString(), QString(), source};
        verifie(p, noms.at(1), static_cast<int>(p.echantillons.size()) + 1, e);
        p.echantillons.append(e.join(QLatin1Char(';')));
        ++p.lignes_echantillons;
        QString debit = cellule(t, "Débit", l).trimmed();
        debit.replace(QLatin1Char(','), QLatin1Char('.'));
        // No flow, no line: the flow file can hold fewer lines than there are analyses.
        if (!debit.isEmpty()) {
            const QStringList d = {ini.site, nom, date, heure, f.libelle_debit_manuel, debit};
            verifie(p, noms.at(2), static_cast<int>(p.debits.size()) + 1, d);
            p.debits.append(d.join(QLatin1Char(';')));
            ++p.lignes_debits;
        }
    }
    return p;
}

bool ecrit_fichiers_bdh(const QStringList& chemins, const fichiers_prets_bdh& p, QString& erreur)
{
    if (!p.problemes.isEmpty()) {
        erreur = p.problemes.join(QLatin1Char('\n'));
        return false;
    }
    // Each target checked before any is replaced.
    for (const QString& c : chemins) {
        const QFileInfo i(c);
        // The folder is tested as well as the file, because a file that does not exist yet depends
        // on it; a missing folder counts as not writable and is refused here.
        if ((i.exists() && !i.isWritable()) || !QFileInfo(i.absolutePath()).isWritable()) {
            erreur = QStringLiteral("impossible d'écrire ") + c;
            return false;
        }
    }
    // Same order as the paths from fichiers_bdh; a shorter list of paths writes just the first
    // contents.
    const QStringList* contenus[] = {&p.mesures, &p.echantillons, &p.debits};
    for (int i = 0; i < 3 && i < chemins.size(); ++i)
        if (!ecrire_lignes(chemins.at(i), *contenus[i])) {
            erreur = QStringLiteral("impossible d'écrire ") + chemins.at(i);
            return false;
        }
    return true;
}
