/*
 * Turns the analysis grid into tab-separated lines for a spreadsheet or R, saves them, and reads
 * back column lists and cluster numbers. lignes_export settles the separator and the marks in the
 * caller's options, then hands the grid to one of three layouts, which build each line field by
 * field and collect the lines in a resultat_export. The layouts read the separator without
 * checking it, so they rely on that first step. Ion columns follow the chosen unit, while the
 * other columns go through champs_multiples or champ_propre. index_de ties the two directions
 * together: the key written for R is rebuilt by lit_clusters to find the row again.
 */
#include "io/export_tableur.h"

#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "base/texte_virgule.h"
#include "chem/ions.h"
#include "groups/groupes.h"
#include "io/import_texte.h"
#include "io/liste_colonnes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Written beside the header of a ticked column in a saved column list; an unticked column gets an
// empty string instead.
const QString k_marque = QStringLiteral("  x");

// Value i (from 1) of a "|"-separated cell, trimmed; empty when the cell has fewer.
QString valeur_n(const QString& cellule, int i)
{
    // Steps over i - 1 bars. For "12|0.6|0.9" and i = 2 the first bar is at 2, so debut becomes 3,
    // fin is 6 and the result is "0.6". A cell ending in a bar gives an empty last value, since
    // debut then equals the size and the slice has length 0.
    qsizetype debut = 0;
    for (int k = 1; k < i; ++k) {
        debut = cellule.indexOf(QLatin1Char('|'), debut);
        if (debut < 0)
            return {};
        ++debut;
    }
    qsizetype fin = cellule.indexOf(QLatin1Char('|'), debut);
    // The last value has no bar after it and runs to the end of the cell.
    if (fin < 0)
        fin = cellule.size();
    if (debut == 0 && fin == cellule.size())
        return cellule.trimmed();
    return QStringView(cellule).sliced(debut, fin - debut).trimmed().toString();
}

// A field that holds one number takes the export's separator; names, dates and labels keep
// theirs ("F.12" stays "F.12").
QString champ_propre(const QString& champ, const options_export& o, bool entete = false)
{
    // In the R variant an empty field must go on, because it becomes valeur_vide further down.
    if (champ.isEmpty() && !o.pour_r)
        return {};
    QString t = champ;
    // Headers leave before the number and R steps, so an empty header stays empty in the R variant
    // rather than turning into valeur_vide.
    if (entete) {
        t.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    if (const auto n = nombre_source(champ)) {
        t = *n;
        // The mark to replace is the opposite of the wanted one: with ',' as separator "12.5"
        // becomes "12,5", and with '.' a "12,5" becomes "12.5". This touches only text that
        // nombre_source accepted as a number.
        const QChar autre = o.separateur == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        if (t.contains(autre))
            t.replace(autre, o.separateur);
    }
    if (o.pour_r) {
        t.replace(QLatin1Char('\''), QLatin1Char(' ')).replace(QLatin1Char('<'), QLatin1Char(' '));
        t.replace(QLatin1Char('>'), QLatin1Char(' '));
        // Tested after the replacements, so a field holding nothing but "<" or quotes also counts
        // as empty. The comparison ignores case: with "NA" as valeur_vide, a cell "na" is written
        // "NA".
        if (t.trimmed().isEmpty() || t.trimmed().toUpper() == o.valeur_vide.toUpper())
            t = o.valeur_vide;
    }
    // A tab or a line break inside a field would add fields or lines.
    for (QChar ch : std::as_const(t))
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            t.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            t.replace(QLatin1Char('\r'), QLatin1Char(' '));
            // The first hit has already cleaned the whole field. The loop must stop here because
            // replace may reallocate t, which would leave the loop's iterators dangling.
            break;
        }
    return t;
}

// Builds names such as "Ca[mg/L]". For R the spaces inside the column name become underscores; the
// label is added afterwards and is left as it is.
QString entete_ion(const QString& entete, const QString& etiquette, const options_export& o)
{
    QString e = entete.trimmed();
    if (o.pour_r)
        e.replace(QLatin1Char(' '), QLatin1Char('_'));
    return e + QLatin1Char('[') + etiquette + QLatin1Char(']');
}

// The ion value of a data cell in the unit; mmol/L from mg/L by the molar mass of the ion
// the header names. An empty cell, or an ion without mass, stays empty.
QString valeur_ion(const QString& cellule, const QString& entete, int unite)
{
    switch (unite) {
    case ue_mg_et_meq:
        // This unit needs its own case: the general rule below would take value ue_mg_et_meq + 1,
        // that is the sixth. The meq/L half is added by the caller.
        return valeur_n(cellule, 1);
    case ue_mmol: {
        const QString v = valeur_n(cellule, 1);
        if (v.isEmpty() || !est_nombre(v))
            return {};
        // The mass is looked up by the column header, so the header must be the ion's name. Zero
        // means no mass is known and would otherwise be a divisor. With a mass of 40, a cell whose
        // first value is 80 gives 2.
        const long double m = propriete_ion(u'M', entete.trimmed());
        if (m == 0)
            return {};
        return format_fixe(5, 5, valeur_nombre(v) / m).trimmed();
    }
    default:
        // The first units follow the order of the values in a cell: ue_mg (0) reads value 1,
        // ue_meq (1) value 2, up to ue_fc (4) and value 5. Reordering the enum would silently
        // export the wrong quantity.
        return valeur_n(cellule, unite + 1);
    }
}

// The fields of an ion column: its value, and with mg/L + meq/L a second one.
void champs_ion(QStringList& champs, const grille_texte& t, int c, int r, bool entete, const options_export& o)
{
    const QString& h = t.cellule(c, 0);
    if (entete) {
        champs.append(entete_ion(h, etiquette_unite(o.unite, h), o));
        // The header must add its second field under the same condition as the data rows below, or
        // the later columns would no longer line up.
        if (o.unite == ue_mg_et_meq)
            champs.append(entete_ion(h, QStringLiteral("meq/L"), o));
        return;
    }
    const QString& cellule = t.cellule(c, r);
    champs.append(champ_propre(valeur_ion(cellule, h, o.unite), o));
    if (o.unite == ue_mg_et_meq)
        champs.append(champ_propre(valeur_n(cellule, 2), o));
}

// A column whose header holds tabs (several results sharing one cell) writes as many fields
// in every row, whatever its cell holds, so that no later column shifts.
void champs_multiples(QStringList& champs, const QString& entete, const QString& valeur, const options_export& o,
                      bool ligne_entete = false)
{
    if (!entete.contains(QLatin1Char('\t'))) {
        champs.append(champ_propre(valeur, o, ligne_entete));
        return;
    }
    // The header alone fixes the count. Under a header with two tabs, a cell "1\t2" gives "1", "2"
    // and an empty field (valeur_vide in the R variant), and a fourth part in a cell would be
    // dropped.
    const qsizetype n = entete.count(QLatin1Char('\t')) + 1;
    const QStringList parties = valeur.split(QLatin1Char('\t'));
    for (qsizetype k = 0; k < n; ++k)
        champs.append(champ_propre(k < parties.size() ? parties.at(k) : QString(), o, ligne_entete));
}

// Joins the chosen columns of row r with o.lien: Nom "P1" and n "7" with "_" give "P1_7" for nom_n
// and "7_P1" for n_nom. Reading clusters back by this key needs the same index and lien as the
// export used.
QString index_de(const grille_texte& t, int r, const options_export& o)
{
    const auto cell = [&](const char* nom) { return t.cellule(cherche_colonne(t, QString::fromUtf8(nom)), r).trimmed(); };
    QStringList parties;
    switch (o.index) {
    case index_unique::nom: parties = {cell("Nom")}; break;
    case index_unique::nom_date: parties = {cell("Nom"), cell("Date")}; break;
    case index_unique::nom_libelle: parties = {cell("Nom"), cell("Libellé")}; break;
    case index_unique::nom_n: parties = {cell("Nom"), cell("n")}; break;
    case index_unique::n_nom: parties = {cell("n"), cell("Nom")}; break;
    case index_unique::n: parties = {cell("n")}; break;
    case index_unique::libelle: parties = {cell("Libellé")}; break;
    }
    return parties.join(o.lien);
}

// Layout B: every row from the header, the columns taken.
void disposition_b(const grille_texte& t, options_export& o, resultat_export& r)
{
    const bloc_ions bloc = bloc_ions_de(t);
    // The whole table starts with every column taken; the other choices start with none and copy
    // the caller's marks. A mark list shorter than the table leaves the remaining columns out.
    QList<bool> prises(t.ColCount(), o.choix == choix_export::tableau_entier);
    if (o.choix != choix_export::tableau_entier)
        for (int c = 0; c < t.ColCount() && c < o.cochees.size(); ++c)
            prises[c] = o.cochees.at(c);
    const int c_n = cherche_colonne(t, QStringLiteral("n"));
    const int c_nom = cherche_colonne(t, QStringLiteral("Nom"));
    const int c_lib = cherche_colonne(t, QStringLiteral("Libellé"));
    const int c_date = cherche_colonne(t, QStringLiteral("Date"));
    const int c_groupe = cherche_colonne(t, QStringLiteral("Groupe"));
    if (o.pour_r && o.type_r == type_fichier_r::a) {
        // The first column must be the unique index: n, Libellé and Date out, Nom in.
        const bool deja = (c_n < 0 || !prises[c_n]) && (c_lib < 0 || !prises[c_lib]) && (c_date < 0 || !prises[c_date])
                          && (c_nom >= 0 && prises[c_nom]);
        if (!deja)
            r.avis.append(QStringLiteral("Pour l'ACP, il faut décocher n, Libellé, Date et cocher Nom \n de façon à "
                                         "choisir l'index UNIQUE "));
        // The marks are corrected whether or not the notice was raised, then stored in the options
        // so that the caller can show the columns really exported.
        for (int c : {c_n, c_lib, c_date})
            if (c >= 0)
                prises[c] = false;
        if (c_nom >= 0)
            prises[c_nom] = true;
        o.cochees = prises;
    }
    int premiere = -1;
    for (int c = 0; c < t.ColCount() && premiere < 0; ++c)
        if (prises[c])
            premiere = c;
    // Position of the unit's value in a cell outside the ion block, used only when the cell has
    // that many values. With ue_fc it is 5: a cell with four bars gives its fifth value, while a
    // plain "7.2" still gives "7.2".
    const int i_valeur = o.unite == ue_mg_et_meq ? 1 : o.unite + 1;
    QHash<QString, int> vus;
    // Row 0 holds the headers, so the analyses are rows 1 to nb_analyses; the second bound keeps
    // the loop inside the grid.
    const int fin = std::min(t.nb_analyses, t.RowCount() - 1);
    for (int l = 0; l <= fin; ++l) {
        if (l == 0 && o.sans_intitule)
            continue;
        QStringList champs;
        champs.reserve(t.ColCount() + 8);
        for (int c = 0; c < t.ColCount(); ++c) {
            if (!prises[c])
                continue;
            if (bloc.contient(c)) {
                champs_ion(champs, t, c, l, l == 0, o);
                continue;
            }
            const QString& h = t.cellule(c, 0);
            if (l == 0) {
                // R type a: no header over the index column, which must come first.
                const bool index_sans_entete = o.pour_r && o.type_r == type_fichier_r::a && c == premiere
                                               && (c == c_n || c == c_nom || c == c_lib);
                // The blanked header still yields a field, so the header line keeps as many tabs
                // as the data lines.
                champs_multiples(champs, h, index_sans_entete ? QString() : h, o, true);
                continue;
            }
            const QString& cellule = t.cellule(c, l);
            QString v;
            if (o.pour_r && o.type_r == type_fichier_r::a && c == c_nom) {
                v = index_de(t, l, o);
                // Counts each repeat after the first: three rows with the index "P1" give 2. The
                // rows are still exported; the count only leads to the notice at the end.
                if (vus.contains(v))
                    ++r.doublons;
                vus.insert(v, l);
            } else if (o.pour_r && o.type_r == type_fichier_r::c && c == c_groupe) {
                const int g = numero_groupe(cellule);
                // For distribution curves the group's legend replaces the cell. A cell without a
                // group number, or a group with an empty legend, keeps its own text.
                v = g > 0 ? table_groupes()[g].legende.trimmed() : QString();
                if (v.isEmpty())
                    v = cellule.trimmed();
            } else {
                v = cellule.count(QLatin1Char('|')) >= i_valeur - 1 ? valeur_n(cellule, i_valeur) : valeur_n(cellule, 1);
            }
            champs_multiples(champs, h, v, o);
        }
        r.lignes.append(champs.join(QLatin1Char('\t')));
    }
    if (r.doublons > 0)
        r.avis.append(QStringLiteral(" pca et hcpc.FactomineR ne supportent pas les doublons dans la première colonne, ")
                      + QString::number(r.doublons) + QStringLiteral(" doublon(s) détecté , choisir un index unique"));
}

// Layout A: the selected block (choice 1 adds n and Nom, and the header line).
void disposition_a(const grille_texte& t, const options_export& o, resultat_export& r)
{
    const bloc_ions bloc = bloc_ions_de(t);
    const bool avec_n_nom = o.choix == choix_export::selection_n_nom;
    const int bas = std::min(o.bas, t.RowCount() - 1);
    const int droite = std::min(o.droite, t.ColCount() - 1);
    for (int l = 0; l <= bas; ++l) {
        // The loop starts at row 0 so that the header line can come first. With haut = 3 and bas =
        // 4, selection_n_nom writes rows 0, 3 and 4, and selection writes rows 3 and 4. A block
        // starting at row 0 still writes it once.
        const bool ecrite = (l >= o.haut) || (l == 0 && avec_n_nom);
        if (!ecrite)
            continue;
        QStringList champs;
        for (int c = 0; c <= droite; ++c) {
            // The first two columns depend on the choice alone and not on gauche, so a block that
            // covers them does not write them twice.
            if (c <= 1) {
                if (avec_n_nom)
                    champs_multiples(champs, t.cellule(c, 0), t.cellule(c, l).trimmed(), o, l == 0);
                continue;
            }
            if (c < o.gauche)
                continue;
            if (bloc.contient(c)) {
                champs_ion(champs, t, c, l, l == 0 && avec_n_nom, o);
                continue;
            }
            // Outside the ion block this layout takes the first value of a cell whatever the unit,
            // unlike layout B. The header is passed whole, so that its tabs split into one name
            // per field.
            champs_multiples(champs, t.cellule(c, 0), l == 0 ? t.cellule(c, 0) : valeur_n(t.cellule(c, l), 1), o, l == 0);
        }
        r.lignes.append(champs.join(QLatin1Char('\t')));
    }
}

// Layout C: the balance workbook's fixed columns.
void disposition_c(const grille_texte& t, const options_export& o, resultat_export& r)
{
    QStringList ions;
    for (QString n : QStringLiteral("HCO3-\tF-\tCl-\tNO2-\tBr-\tNO3-\tPO4--\tSO4--\tNa+\tNH4+\tK+\tMg++\tCa++\tTOC\tSiO2")
                         .split(QLatin1Char('\t'))) {
        // The charges are stripped to get the column names to search for: "SO4--" becomes "SO4"
        // and "Ca++" becomes "Ca".
        n.remove(QLatin1Char('+')).remove(QLatin1Char('-')).remove(QLatin1Char('"'));
        ions.append(n.trimmed());
    }
    static const char* const tete[] = {"Nom", "Libellé", "Date", "T°C", "pH", "c25°C", "O2", "c25Lab"};
    const int debut = o.choix == choix_export::balance_avec_entetes ? 0 : 1;
    const int fin = std::min(t.nb_analyses, t.RowCount() - 1);
    for (int l = debut; l <= fin; ++l) {
        QStringList champs;
        for (const char* n : tete) {
            const int c = cherche_colonne(t, QString::fromUtf8(n));
            // A missing column still writes an empty field. The consumer relies on position, so
            // each line must keep its 8 leading fields and 15 ion fields.
            champs.append(c < 0 ? QString() : champ_propre(l == 0 ? t.cellule(c, 0) : t.cellule(c, l).trimmed(), o, l == 0));
        }
        for (const QString& ion : ions) {
            const int c = cherche_colonne(t, ion);
            if (c < 0) {
                // A missing ion is named in its own field on every line, which keeps the following
                // ions in place and makes the gap visible.
                champs.append(QStringLiteral("problème <") + ion + QLatin1Char('>'));
                continue;
            }
            if (l == 0) {
                // mg/L + meq/L fills these fields with mg/L, as the other layouts do.
                const int u = o.unite == ue_mg_et_meq ? ue_mg : o.unite;
                champs.append(entete_ion(t.cellule(c, 0), etiquette_unite(u, t.cellule(c, 0)), o));
            } else {
                champs.append(champ_propre(valeur_ion(t.cellule(c, l), t.cellule(c, 0), o.unite), o));
            }
        }
        r.lignes.append(champs.join(QLatin1Char('\t')));
    }
}

} // namespace

bloc_ions bloc_ions_de(const grille_texte& table)
{
    bloc_ions b;
    b.debut = cherche_colonne(table, QStringLiteral("Ca"));
    b.fin = cherche_colonne(table, QStringLiteral("SiO2"));
    // One test covers all the bad cases: "Ca" absent, "SiO2" absent (its -1 is below any valid
    // start) or the two in reverse order. The block goes back to -1, so contient refuses every
    // column and all are exported as ordinary ones.
    if (b.debut < 0 || b.fin < b.debut)
        b = bloc_ions();
    return b;
}

QList<bool> marques_preselection(const grille_texte& t)
{
    QList<bool> m(t.ColCount(), false);
    for (int c = 0; c <= 2 && c < t.ColCount(); ++c)
        m[c] = true;
    const int tds = cherche_colonne(t, QStringLiteral("TDS"));
    const int debit = cherche_colonne(t, QStringLiteral("Débit"));
    // Marks the whole run from TDS to Débit, bounds included. If either is missing the loop does
    // not run: the condition tests tds, and a debit of -1 is below any start.
    for (int c = tds; tds >= 0 && c <= debit; ++c)
        m[c] = true;
    for (const char* n : {"IsCalcite", "IsAragonite", "IsDolomite", "IsGypse", "pCO2 éq.[atm]"}) {
        const int c = cherche_colonne(t, QString::fromUtf8(n));
        if (c >= 0)
            m[c] = true;
    }
    return m;
}

QString etiquette_unite(int unite, const QString& entete)
{
    switch (unite) {
    case ue_meq:
        return entete.trimmed() == QLatin1String("SiO2") ? QStringLiteral("mmol/L") : QStringLiteral("meq/L");
    case ue_coef_activite:
        return QStringLiteral("coef activité");
    case ue_activite:
        return QStringLiteral("activité (mmol/L)");
    case ue_fc:
        return QStringLiteral("F.C.");
    case ue_mmol:
        return QStringLiteral("mmol/L");
    // Also serves ue_mg_et_meq, whose first field is in mg/L; champs_ion adds the other label
    // itself.
    default:
        return QStringLiteral("mg/L");
    }
}

resultat_export lignes_export(const grille_texte& table, options_export& o)
{
    resultat_export r;
    // A separator given by the caller is kept and a null one is filled from the system. The R rule
    // comes second so that it wins over both. The result stays in the caller's options, so an
    // object reused later no longer has a null separator.
    if (o.separateur.isNull())
        o.separateur = separateur_decimal();
    if (o.pour_r)
        o.separateur = QLatin1Char('.');
    // The preset is used only when no marks came in, so marks the user has changed are respected.
    if (o.choix == choix_export::preselection && o.cochees.isEmpty())
        o.cochees = marques_preselection(table);
    switch (o.choix) {
    case choix_export::selection:
    case choix_export::selection_n_nom:
        disposition_a(table, o, r);
        break;
    case choix_export::preselection:
    case choix_export::tableau_entier:
    case choix_export::cases_cochees:
        disposition_b(table, o, r);
        break;
    case choix_export::balance_avec_entetes:
    case choix_export::balance_sans_entetes:
        disposition_c(table, o, r);
        break;
    }
    return r;
}

// Tries the given folder, then the program folder. The messages of a failed first try remain even
// if the second succeeds, so success is told by the returned path and not by an empty message
// list.
QString ecrit_presse_papier(const QString& dossier, const QStringList& lignes, QStringList& messages)
{
    QString d = QDir(dossier).absolutePath();
    const QString premier = QDir(d).filePath(QStringLiteral("presse_papier.txt"));
    if (QDir(d).exists() && enregistre_lignes_export(premier, lignes).ok)
        return premier;
    // The code reported is 5 when the folder exists but the file could not be saved, and 3 when
    // the folder itself is missing.
    messages.append(QStringLiteral("impossible d'ouvrir <") + premier + QStringLiteral(">\nerr=")
                    + QString::number(QFileInfo::exists(d) ? 5 : 3));
    const QString second = chemin_programme(QStringLiteral("presse_papier.txt"));
    messages.append(QStringLiteral("tentative avec ") + second);
    if (enregistre_lignes_export(second, lignes).ok)
        return second;
    messages.append(QStringLiteral("impossible d'ouvrir <") + second + QStringLiteral(">\nerr=5"));
    return {};
}

bool ecrit_liste_colonnes(const QString& chemin, const grille_texte& t, const QList<bool>& cochees, int unite)
{
    liste_colonnes l;
    l.unite = unite;
    for (int c = 0; c < t.ColCount(); ++c) {
        l.entetes.append(t.cellule(c, 0));
        // One mark per header, even for columns beyond the end of cochees, so that both lists keep
        // the same length and order.
        l.marques.append(c < cochees.size() && cochees.at(c) ? k_marque : QString());
    }
    return ecrit_liste_colonnes(chemin, l);
}

bool lit_liste_colonnes(const QString& chemin, const grille_texte& t, QList<bool>& cochees, int& unite, int& nb)
{
    // nb is cleared before the read, but cochees and unite keep their old values when the file
    // cannot be read.
    nb = 0;
    liste_colonnes l;
    if (!lit_liste_colonnes(chemin, l))
        return false;
    cochees = QList<bool>(t.ColCount(), false);
    // By header, not by position: a list survives a change of column order.
    for (const QString& entete : colonnes_cochees(l, t)) {
        const int c = cherche_colonne(t, entete);
        // Headers the table does not have are skipped, and a column listed twice counts once, so
        // nb can be lower than the number of marks in the file.
        if (c >= 0 && !cochees[c]) {
            cochees[c] = true;
            ++nb;
        }
    }
    // A unit outside the list falls back to mg/L, since the value later serves to choose a
    // position inside the cells.
    unite = l.unite >= 0 && l.unite < nb_unites_export ? l.unite : ue_mg;
    return true;
}

bool lit_clusters(const QString& chemin, const grille_texte& t, const options_export& o,
                  affectation_clusters& resultat, QString& erreur)
{
    // The result is cleared first and then filled line by line. A failure further on leaves it
    // partly filled, so it may be used only when the function returns true.
    resultat = affectation_clusters();
    bool ok = false;
    const QStringList lignes = lire_lignes(chemin, &ok);
    if (!ok) {
        erreur = QStringLiteral("fichier illisible : ") + chemin;
        return false;
    }
    QHash<QString, int> par_index;
    // Rows with the same key overwrite one another and the last one wins, so a reliable match
    // needs unique indices.
    for (int l = 1; l <= t.nb_analyses; ++l)
        par_index.insert(index_de(t, l, o), l);
    bool entete = true;
    for (const QString& brute : lignes) {
        // Blank lines and lines starting with an apostrophe are skipped before the header test, so
        // the first line that remains is taken as the header.
        if (brute.trimmed().isEmpty() || brute.startsWith(QLatin1Char('\'')))
            continue;
        if (entete) {
            entete = false;
            continue;
        }
        QStringList champs = brute.split(QLatin1Char('\t'));
        if (champs.size() < 2) {
            erreur = QStringLiteral("ligne sans numéro de cluster : ") + brute;
            return false;
        }
        QString index = champs.at(0).trimmed();
        // Removes one pair of enclosing quotes, so "P1" in quotes matches the key P1. The size
        // test keeps a lone quote from counting as both ends.
        if (index.size() >= 2 && index.startsWith(QLatin1Char('"')) && index.endsWith(QLatin1Char('"')))
            index = index.mid(1, index.size() - 2);
        QString numero = champs.at(1).trimmed();
        numero.remove(QLatin1Char('"'));
        bool n_ok = false;
        const int cluster = numero.toInt(&n_ok);
        if (!n_ok || cluster < 1) {
            erreur = QStringLiteral("numéro de cluster illisible : ") + brute;
            return false;
        }
        // Zero stands for not found, which works because row 0 is the header and is never stored
        // in par_index.
        int ligne = par_index.value(index, 0);
        bool i_ok = false;
        const int rang = index.toInt(&i_ok);
        // The key comes before the row number: if an analysis is named "12", the index 12 means
        // that analysis and not row 12. The number fits the table because layout B writes the
        // analyses in order from row 1.
        if (ligne == 0 && i_ok && rang >= 1 && rang <= t.nb_analyses)
            ligne = rang;
        if (ligne == 0) {
            erreur = QStringLiteral("analyse introuvable dans le tableau : ") + index;
            return false;
        }
        resultat.lignes_groupes.append({ligne, cluster});
        // Keeps the highest number and not the count of distinct ones: clusters 1 and 4 alone give
        // 4. The limit below must hold for the highest number, as each cluster is meant to become
        // the group of that number.
        resultat.nb_clusters = std::max(resultat.nb_clusters, cluster);
    }
    if (resultat.nb_clusters > k_nb_groupes) {
        erreur = QString::number(resultat.nb_clusters) + QStringLiteral(" clusters : au plus ")
                 + QString::number(k_nb_groupes) + QStringLiteral(" groupes");
        return false;
    }
    if (resultat.lignes_groupes.isEmpty()) {
        erreur = QStringLiteral("aucun cluster dans ") + chemin;
        return false;
    }
    return true;
}
