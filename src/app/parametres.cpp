/*
 * Reads and rewrites "key = value" text files and moves the program's settings between such a file
 * and the fields behind parametres(). A read takes the lines from disk, finds the key with
 * cherche_cle and cuts the value out with valeur_de_ligne; a write changes the line list with
 * pose_valeur and saves it whole. Reading through lire_parametre can also write, since a missing
 * key is appended with its default, so the reads at start complete the file. The forms without a
 * file name need etat().fichier_parametres to be set first. The last written bytes are remembered
 * for each absolute path.
 */
#include "app/parametres.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "base/nombre.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>

namespace {
const QString k_entete =
    QStringLiteral("'les lignes commençant par une appostophe sont ignorées (commentaires)");

// The key part of a line: text before its first "=", tabs and semicolons read as spaces.
// A comment line has no key.
QString cle_de_ligne(const QString& ligne)
{
    // The line is trimmed first, so an indented apostrophe also makes a comment. Blank lines end
    // up with an empty key too.
    if (ligne.trimmed().startsWith(QLatin1Char('\'')))
        return {};
    // A line without "=" counts as a key in full: "tableur" alone matches the key tableur and has
    // an empty value. With ";;unit; = mg", the part before "=" becomes "unit" once the semicolons
    // are read as spaces and trimmed.
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    QString cle = egal < 0 ? ligne : ligne.left(egal);
    cle.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    return cle.trimmed();
}

// The bytes of each settings file as this process last wrote it, so that a watch on the file
// can tell another program's edit from the process's own writes.
QHash<QString, QByteArray>& contenus_ecrits()
{
    // Built on first use and kept until the process ends. Entries are stored under absolute paths,
    // so a relative and an absolute spelling of one file share an entry.
    static QHash<QString, QByteArray> contenus;
    return contenus;
}

// The bytes are read back from disk rather than rebuilt from the lines, because ecrire_lignes
// chooses the encoding and the line ends itself. All settings writes here must pass through this
// function, or a watch would take them for another program's edit.
bool ecrit_fichier_parametres(const QString& fichier, const QStringList& lignes)
{
    const bool ok = ecrire_lignes(fichier, lignes);
    QFile f(fichier);
    if (f.open(QIODevice::ReadOnly))
        contenus_ecrits().insert(QFileInfo(fichier).absoluteFilePath(), f.readAll());
    return ok;
}

// Callers may name a key with its "=" (as in "#unit="); the match is on the key alone.
QString cle_demandee(const QString& cle)
{
    // Trimmed before and after the "=" signs go: "#unit = " becomes "#unit =", then "#unit ", then
    // "#unit", the form that cle_de_ligne produces.
    QString c = cle.trimmed();
    while (c.endsWith(QLatin1Char('=')))
        c.chop(1);
    return c.trimmed();
}

// The value of a line of the key. A path keeps everything after the first "=" (a Linux
// folder may hold "=" or ";"); any other value stops at the next "=" and reads tabs and
// semicolons as spaces, so separators left by a spreadsheet fall away.
QString valeur_de_ligne(const QString& ligne, bool chemin)
{
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    if (egal < 0)
        return {};
    // Decided by the caller from est_cle_chemin: "rep_xls = /data/a=b;c" must give "/data/a=b;c",
    // where the rule below would stop at "/data/a".
    if (chemin)
        return ligne.mid(egal + 1).trimmed();
    const qsizetype suivant = ligne.indexOf(QLatin1Char('='), egal + 1);
    // A length of -1 takes the rest of the line. For "#unit=meq/L;;;=x" the text between the two
    // signs is "meq/L;;;", which reads "meq/L" after the replacements and the trim.
    QString v = ligne.mid(egal + 1, suivant < 0 ? -1 : suivant - egal - 1);
    v.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    return v.trimmed();
}

// Index of the first line of the key, -1 when none.
qsizetype cherche_cle(const QStringList& lignes, const QString& cle)
{
    // The match is exact, upper and lower case included. When a key stands on several lines the
    // first one is read; pose_valeur rewrites them all, so they agree after a write.
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (cle_de_ligne(lignes.at(i)) == cle)
            return i;
    return -1;
}

QString ligne_de_parametre(const QString& cle, const QString& valeur)
{
    return cle + QStringLiteral(" = ") + valeur;
}

// The file's lines without its empty ones; a new file starts with the comment line.
QStringList lignes_non_vides(const QString& fichier)
{
    QStringList lignes;
    // A missing file and a file of blank lines both give an empty list here, and both then start
    // with the comment line.
    for (const QString& l : lire_lignes(fichier))
        if (!l.trimmed().isEmpty())
            lignes.append(l);
    if (lignes.isEmpty())
        lignes.append(k_entete);
    return lignes;
}

// Every line of the key becomes "key = value", keeping its own spelling of the key part;
// the line is appended when the key is missing.
void pose_valeur(QStringList& lignes, const QString& cle, const QString& valeur)
{
    bool trouve = false;
    for (QString& l : lignes) {
        if (cle_de_ligne(l) == cle) {
            // The text before "=" is kept as typed, so "tableur; = x" becomes "tableur; = y" and
            // still matches the key next time. Everything after the first "=" is replaced, a
            // remark behind the old value included.
            const qsizetype egal = l.indexOf(QLatin1Char('='));
            l = ligne_de_parametre((egal < 0 ? l : l.left(egal)).trimmed(), valeur);
            trouve = true;
        }
    }
    if (!trouve)
        lignes.append(ligne_de_parametre(cle, valeur));
}

// The default passed on is the table's, so the text appended for a missing key and the text
// returned are the same.
QString texte_parametre(const QString& cle) { return lire_parametre(cle, defaut_parametre(cle)); }

bool booleen_parametre(const QString& cle) { return booleen_texte(texte_parametre(cle)); }

// A value that is not a number reads as 0; an empty one keeps the default.
long double nombre_parametre(const QString& cle, long double defaut_nombre)
{
    // Empty means that the line exists with nothing after its "="; a missing key has already
    // received the table's default at this point.
    const QString texte = texte_parametre(cle);
    return texte.isEmpty() ? defaut_nombre : valeur_nombre(texte);
}
} // namespace

QString entete_fichier_parametres() { return k_entete; }

// Goes through the raw lines, unlike ecrire_parametre, so blank lines survive when a key is
// appended. A key that is present causes no write, even when its value is empty: the empty text is
// returned, not the default.
QString lire_parametre(const QString& fichier, const QString& cle, const QString& defaut)
{
    const QString c = cle_demandee(cle);
    QStringList lignes = lire_lignes(fichier);
    const qsizetype i = cherche_cle(lignes, c);
    if (i >= 0)
        return valeur_de_ligne(lignes.at(i), est_cle_chemin(c));
    if (lignes.isEmpty())
        lignes.append(k_entete);
    lignes.append(ligne_de_parametre(c, defaut));
    // The result of the write is not passed on: the caller gets the default even when the folder
    // cannot be written.
    ecrit_fichier_parametres(fichier, lignes);
    return defaut;
}

bool ecrire_parametre(const QString& fichier, const QString& cle, const QString& valeur)
{
    // The file is read again just before the change, so lines edited by hand since the start are
    // carried over instead of being replaced by older values.
    QStringList lignes = lignes_non_vides(fichier);
    pose_valeur(lignes, cle_demandee(cle), valeur);
    return ecrit_fichier_parametres(fichier, lignes);
}

QString valeur_cle(const QString& fichier, const QString& cle)
{
    // Tells a file that cannot be opened from one that is merely empty; both give an empty list,
    // but only the first is reported.
    bool ok = false;
    const QStringList lignes = lire_lignes(fichier, &ok);
    if (!ok) {
        affiche_information(fichier + QStringLiteral(" introuvable (L371)") + QStringLiteral("\n\n")
                            + QStringLiteral("dans ") + etat().rep_tmp + QStringLiteral("\n\n")
                            + QStringLiteral(" (") + cle + QStringLiteral(")"));
        return {};
    }
    const QString c = cle_demandee(cle);
    const qsizetype i = cherche_cle(lignes, c);
    // A key that is absent from a readable file gives an empty text without any message, the same
    // result as a key with an empty value.
    return i < 0 ? QString() : valeur_de_ligne(lignes.at(i), est_cle_chemin(c));
}

QString lire_parametre(const QString& cle, const QString& defaut)
{
    return lire_parametre(etat().fichier_parametres, cle, defaut);
}

bool ecrire_parametre(const QString& cle, const QString& valeur)
{
    return ecrire_parametre(etat().fichier_parametres, cle, valeur);
}

QByteArray contenu_ecrit_parametres(const QString& fichier)
{
    // The path is made absolute exactly as when the entry was stored; otherwise the lookup would
    // miss it.
    return contenus_ecrits().value(QFileInfo(fichier).absoluteFilePath());
}

QString texte_booleen(bool drapeau) { return drapeau ? QStringLiteral("true") : QStringLiteral("false"); }

// The comparison is exact: "True", "1" or an empty text read as false. Blanks and trailing
// semicolons are already gone when the text comes from valeur_de_ligne.
bool booleen_texte(const QString& texte) { return texte == QLatin1String("true"); }

QDate lire_date(const QString& texte)
{
    const QString t = texte.trimmed();
    // One "-" anywhere selects the year-first order, and the text is then split on "-" alone.
    const bool iso = t.contains(QLatin1Char('-'));
    const QStringList parties = t.split(iso ? QLatin1Char('-') : QLatin1Char('/'));
    if (parties.size() != 3)
        return {};
    int n[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parties.at(i).trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    // "1/12/1960" gives n = {1, 12, 1960} and "1960-12-01" gives {1960, 12, 1}; both make 1
    // December 1960. Three numbers that form no real date, such as 31/2/2020, give an invalid
    // QDate, so callers test isValid().
    return iso ? QDate(n[0], n[1], n[2]) : QDate(n[2], n[1], n[0]);
}

// The two flags after the default are dossier_programme and chemin. These defaults serve missing
// keys; lire_variable_fichier_parametre repeats the numbers for lines left empty, so a changed
// default has to be changed in both places, and in the initial values of parametres_programme.
const std::vector<parametre_connu>& parametres_connus()
{
    // In the order a first start reads them, which is the order of a new file.
    static const std::vector<parametre_connu> table = {
        {QStringLiteral("langage"), QStringLiteral("Vadroline_lng.fr.txt"), false, true},
        {QStringLiteral("options_minimum"), QStringLiteral("false"), false},
        {QStringLiteral("tableur"), QStringLiteral("OpenLibreOffice"), false},
        {QStringLiteral("librairie"), QStringLiteral("librairie OpenLibreOffice"), false},
        {QStringLiteral("coef_085_TDS_EC"), QStringLiteral("0.85"), false},
        {QStringLiteral("limite_correction_TDS"), QStringLiteral("20"), false},
        {QStringLiteral("balance_limite_correction"), QStringLiteral("5"), false},
        {QStringLiteral("floutage_gaussien"), QStringLiteral("20"), false},
        {QStringLiteral("floutage_balance"), QStringLiteral("5"), false},
        {QStringLiteral("CO"), QStringLiteral("8.1"), false},
        {QStringLiteral("d3H"), QStringLiteral("1/12/1960"), false},
        {QStringLiteral("T1/2"), QStringLiteral("12.32"), false},
        {QStringLiteral("n_col_lointaine"), QStringLiteral("50"), false},
        {QStringLiteral("Feuille1-Only"), QStringLiteral("false"), false},
        {QStringLiteral("quit_direct"), QStringLiteral("false"), false},
        {QStringLiteral("aide_flottante"), QStringLiteral("false"), false},
        {QStringLiteral("ne_pas_vider_groupe"), QStringLiteral("false"), false},
        {QStringLiteral("calcul_facteur_concentration"), QStringLiteral("false"), false},
        {QStringLiteral("TDS_sans_SiO2"), QStringLiteral("false"), false},
        {QStringLiteral("f_mul"), QStringLiteral("1"), false},
        {QStringLiteral("f_div"), QStringLiteral("1"), false},
        {QStringLiteral("rep_dia"), {}, true, true},
        {QStringLiteral("rep_xls"), {}, true, true},
        {QStringLiteral("repertoire_presse_papier"), {}, true, true},
        {QStringLiteral("rep_image"), {}, true, true},
        {QStringLiteral("editeur_texte"), {}, false, true},
        {QStringLiteral("base_thermodynamique"), QStringLiteral("wateq4f.dat"), false, true},
        {QStringLiteral("programme_phreeqc"), {}, false, true},
        {QStringLiteral("base_phreeqc"), {}, false, true},
    };
    return table;
}

QString defaut_parametre(const QString& cle)
{
    // The program folder is asked for at each call and not stored in the table, which is built
    // once and could otherwise hold the folder as it was before initialise_rep_programme() ran.
    for (const parametre_connu& p : parametres_connus())
        if (p.cle == cle)
            return p.dossier_programme ? rep_programme() : p.defaut;
    return {};
}

bool est_cle_chemin(const QString& cle)
{
    for (const parametre_connu& p : parametres_connus())
        if (p.cle == cle)
            return p.chemin;
    // Unknown keys, such as "#unit" in a file saved by a spreadsheet, follow the ordinary rule
    // that drops separators.
    return false;
}

QString chemin_fichier_parametre(const QString& cle)
{
    // Like any lire_parametre call, this appends the key to the settings file when it is missing.
    QString v = lire_parametre(cle, defaut_parametre(cle));
    // A line left empty names the default file.
    if (v.isEmpty())
        v = defaut_parametre(cle);
    // Keys without a default, such as programme_phreeqc, can still be empty here. Joining an empty
    // name to the program folder would return the folder itself as if it were the file.
    if (v.isEmpty())
        return {};
    // "wateq4f.dat" becomes the program folder followed by "wateq4f.dat"; an absolute path is
    // returned unchanged.
    return QFileInfo(v).isAbsolute() ? v : chemin_programme(v);
}

parametres_programme& parametres() { return etat().partie<parametres_programme>(); }

// Each missing key is appended at the moment it is read, so the order of these statements is the
// order of the lines in a new file. A key added here should go to the matching place in
// parametres_connus().
void lire_variable_fichier_parametre()
{
    parametres_programme& p = parametres();
    p.options_minimum = booleen_parametre(QStringLiteral("options_minimum"));
    p.tableur = texte_parametre(QStringLiteral("tableur"));
    // With "Texte" the key is neither read nor appended, and the field keeps the value it already
    // had.
    if (p.tableur != QLatin1String("Texte"))
        p.librairie = texte_parametre(QStringLiteral("librairie"));
    // The second argument applies to a line left empty, "coef_085_TDS_EC =" for instance.
    p.coef_085_TDS_EC = nombre_parametre(QStringLiteral("coef_085_TDS_EC"), 0.85L);
    p.limite_correction_TDS = nombre_parametre(QStringLiteral("limite_correction_TDS"), 20);
    p.balance_limite_correction = nombre_parametre(QStringLiteral("balance_limite_correction"), 5);
    p.floutage_gaussien = nombre_parametre(QStringLiteral("floutage_gaussien"), 20);
    p.floutage_balance = nombre_parametre(QStringLiteral("floutage_balance"), 5);
    p.CO = nombre_parametre(QStringLiteral("CO"), 8.1L);
    const QDate d = lire_date(texte_parametre(QStringLiteral("d3H")));
    // An empty or unreadable date falls back to the same day as the table's "1/12/1960", so d3H is
    // always valid after this call.
    p.d3H = d.isValid() ? d : QDate(1960, 12, 1);
    p.T_demi_vie = nombre_parametre(QStringLiteral("T1/2"), 12.32L);
    // The cast drops any fraction: 50.9 gives 50.
    p.n_col_lointaine = static_cast<int>(nombre_parametre(QStringLiteral("n_col_lointaine"), 50));
    p.feuille1_only = booleen_parametre(QStringLiteral("Feuille1-Only"));
    p.quit_direct = booleen_parametre(QStringLiteral("quit_direct"));
    p.aide_flottante = booleen_parametre(QStringLiteral("aide_flottante"));
    p.ne_pas_vider_groupe = booleen_parametre(QStringLiteral("ne_pas_vider_groupe"));
    p.calcul_facteur_concentration = booleen_parametre(QStringLiteral("calcul_facteur_concentration"));
    p.TDS_sans_SiO2 = booleen_parametre(QStringLiteral("TDS_sans_SiO2"));
    p.f_mul = texte_parametre(QStringLiteral("f_mul"));
    p.f_div = texte_parametre(QStringLiteral("f_div"));
    p.rep_dia = texte_parametre(QStringLiteral("rep_dia"));
    p.rep_xls = texte_parametre(QStringLiteral("rep_xls"));
    p.repertoire_presse_papier = texte_parametre(QStringLiteral("repertoire_presse_papier"));
    // Only the field changes. The exit procedure does not write this key, so the file keeps the
    // user's folder, which is used again once it is back.
    if (!QFileInfo(p.repertoire_presse_papier).isDir())
        p.repertoire_presse_papier = rep_programme();
    p.rep_image = texte_parametre(QStringLiteral("rep_image"));
    p.editeur_texte = texte_parametre(QStringLiteral("editeur_texte"));
    // Read where PHREEQC runs; read here too, so that a first start lists them in the file.
    texte_parametre(QStringLiteral("programme_phreeqc"));
    texte_parametre(QStringLiteral("base_phreeqc"));
}

// Keys that are not in this list, among them CO, d3H, T1/2 and the folders, keep their lines in
// the file as they are. A setting that windows may change must be added here to last beyond the
// session.
void ecrire_variables_fichier_parametre()
{
    const parametres_programme& p = parametres();
    // One read and one atomic write for the whole set, in the order of the exit procedure.
    const QList<QPair<QString, QString>> valeurs = {
        {QStringLiteral("langage"), etat().fichier_langue},
        {QStringLiteral("options_minimum"), texte_booleen(p.options_minimum)},
        {QStringLiteral("aide_flottante"), texte_booleen(p.aide_flottante)},
        {QStringLiteral("ne_pas_vider_groupe"), texte_booleen(p.ne_pas_vider_groupe)},
        {QStringLiteral("librairie"), p.librairie},
        {QStringLiteral("tableur"), p.tableur},
        {QStringLiteral("Feuille1-Only"), texte_booleen(p.feuille1_only)},
        {QStringLiteral("quit_direct"), texte_booleen(p.quit_direct)},
        {QStringLiteral("TDS_sans_SiO2"), texte_booleen(p.TDS_sans_SiO2)},
        {QStringLiteral("f_mul"), p.f_mul},
        {QStringLiteral("f_div"), p.f_div},
        {QStringLiteral("coef_085_TDS_EC"), nombre_en_texte(p.coef_085_TDS_EC)},
        {QStringLiteral("limite_correction_TDS"), nombre_en_texte(p.limite_correction_TDS)},
        {QStringLiteral("floutage_gaussien"), nombre_en_texte(p.floutage_gaussien)},
        {QStringLiteral("balance_limite_correction"), nombre_en_texte(p.balance_limite_correction)},
        {QStringLiteral("floutage_balance"), nombre_en_texte(p.floutage_balance)},
    };
    const QString fichier = etat().fichier_parametres;
    // Read again at exit, so that other lines and comments changed while the program ran are kept;
    // the listed keys take the values in memory.
    QStringList lignes = lignes_non_vides(fichier);
    for (const auto& [cle, valeur] : valeurs)
        pose_valeur(lignes, cle, valeur);
    ecrit_fichier_parametres(fichier, lignes);
}

bool ecrit_ligne_unique(const QString& nom, const QString& texte)
{
    if (texte.contains(QLatin1String("a:")) || texte.contains(QLatin1String("A:")))
        return false;
    // The name is joined to the program folder as it stands. A writing error beeps, whereas the
    // refusal above is silent.
    if (!ecrire_lignes(chemin_programme(nom), {texte})) {
        bip();
        return false;
    }
    return true;
}

QString lit_premiere_ligne(const QString& nom)
{
    const QStringList lignes = lire_lignes(chemin_programme(nom));
    // A file that exists but holds nothing gives the same empty text as a missing one.
    return lignes.isEmpty() ? QString() : lignes.first();
}
