/*
 * Reads the NAME=VALUE settings of the batch command and carries them into the option structures
 * of the calculations and diagrams. lit_reglage_batch checks only the name, against the list that
 * noms_reglages_batch builds from the tables below, and keeps the value as text in one map shared
 * by all. The options_ functions later pick their own keys from that map, convert the values and
 * check them; a setting not given generally keeps the structure's value. Apart from
 * options_correlation_depuis, which returns its structure and reports no error, they stop at the
 * first bad value with false and a reason.
 */
#include "cli/reglages_batch.h"

#include "base/nombre.h"
#include "diagrams/piper/geometrie_piper.h"
#include "table/colonnes.h"

#include <algorithm>

namespace {
// Ties a setting name to the model field it fills, through a pointer to member, so a plain number
// needs one line in k_nombres and no branch of its own.
struct champ_nombre {
    const char* nom;
    double modele_titrage::*champ;
};
const champ_nombre k_nombres[] = {
    {"v_mini", &modele_titrage::v_mini},   {"v_maxi", &modele_titrage::v_maxi},   {"v_pas", &modele_titrage::v_pas},
    {"ph_mini", &modele_titrage::ph_mini}, {"ph_maxi", &modele_titrage::ph_maxi}, {"ph_pas", &modele_titrage::ph_pas},
    {"V0", &modele_titrage::V0},           {"C0", &modele_titrage::C0},           {"Cb", &modele_titrage::Cb},
};
// Being listed here only makes a name acceptable. The value is handled by a branch of
// options_titrage_depuis, and a name added without one would be taken and then have no effect.
const char* const k_autres_titrage[] = {"pKa1", "pKa2", "pKa3", "gammaA", "gammaB", "gammaC", "gammaD",
                                        "activite", "pH_initial", "reactif", "resolution", "courbe",
                                        "epaisseur_courbe", "especes", "epaisseur_especes", "derivee",
                                        "gran", "virage1", "virage2", "titre", "taille_titre", "gras"};
const char* const k_correlation[] = {"coef_minimum", "balance_maxi", "groupe", "type", "triangulaire", "toutes"};
// Settings keys of the pass, and the choices of the panel that have no key.
const char* const k_nombres_calcul[] = {"coef_085_TDS_EC", "limite_correction_TDS", "floutage_gaussien",
                                        "balance_limite_correction", "floutage_balance", "graine_precipitation"};
const char* const k_choix_calcul[] = {"calcul_facteur_concentration", "TDS_sans_SiO2", "calcul_precipitation",
                                      "groupes_precipitation", "reaffecter_groupes", "calcul_HCO3", "calcul_Al"};
const char* const k_extraction[] = {"statistique", "portee", "largeur", "decimales", "precision",
                                    "colonnes", "colonne", "champ"};
// The prefix of an open family of names: what follows the dot is a column name, which no fixed
// list can hold.
const QLatin1String k_facteur("facteur.");
const char* const k_irrigation[] = {"conductivite", "ordonnee"};
const char* const k_korjinski[] = {"fichier", "mineraux", "x", "y", "z", "valeur_z", "temperature", "resolution",
                                   "echelle_x", "echelle_y"};
const char* const k_piper[] = {"figure"};

bool nombre(const QString& v, double& x)
{
    // x is left untouched when the text is not a number, so a caller may pass the target field
    // directly and keep its old value on failure.
    if (!est_nombre(v.trimmed()))
        return false;
    x = static_cast<double>(valeur_nombre(v));
    return true;
}

// The return value tells whether the word was understood, and b what it means; b is untouched for
// any other word. options_titrage_depuis uses this to tell a yes or no from a title text.
bool oui_non(const QString& v, bool& b)
{
    const QString t = v.trimmed().toLower();
    if (t == QLatin1String("oui") || t == QLatin1String("1") || t == QLatin1String("yes")) {
        b = true;
        return true;
    }
    if (t == QLatin1String("non") || t == QLatin1String("0") || t == QLatin1String("no")) {
        b = false;
        return true;
    }
    return false;
}
} // namespace

QStringList noms_reglages_batch()
{
    // Used both to list the names and to check them in lit_reglage_batch. The prefixes added here
    // must match those the options_ functions look for.
    QStringList l;
    for (const champ_nombre& c : k_nombres)
        l << QStringLiteral("titrage.") + QLatin1String(c.nom);
    for (const char* n : k_autres_titrage)
        l << QStringLiteral("titrage.") + QLatin1String(n);
    for (const char* n : k_correlation)
        l << QStringLiteral("correlation.") + QLatin1String(n);
    for (const char* n : k_nombres_calcul)
        l << QLatin1String(n);
    for (const char* n : k_choix_calcul)
        l << QLatin1String(n);
    // A pattern for the reader of the list: COLUMN stands for a column name. Real names of this
    // family are recognised by their prefix in lit_reglage_batch.
    l << k_facteur + QStringLiteral("COLUMN");
    for (const char* n : k_extraction)
        l << QStringLiteral("extraction.") + QLatin1String(n);
    for (const char* n : k_irrigation)
        l << QStringLiteral("irrigation.") + QLatin1String(n);
    for (const char* n : k_korjinski)
        l << QStringLiteral("korjinski.") + QLatin1String(n);
    for (const char* n : k_piper)
        l << QStringLiteral("piper.") + QLatin1String(n);
    return l;
}

bool lit_reglage_batch(const QString& argument, reglages_batch& r, QString& erreur)
{
    // The first '=' separates name and value, so a value may contain others. A missing sign gives
    // -1 and an empty name 0, both refused.
    const qsizetype egal = argument.indexOf(QLatin1Char('='));
    if (egal <= 0) {
        erreur = QStringLiteral("--option takes NAME=VALUE, not ") + argument;
        return false;
    }
    const QString nom = argument.left(egal).trimmed();
    // Something must follow the prefix: "facteur.Ca" passes here, while "facteur." alone falls
    // back to the list and is refused as unknown.
    const bool facteur = nom.startsWith(k_facteur) && nom.size() > k_facteur.size();
    if (!facteur && !noms_reglages_batch().contains(nom)) {
        erreur = QStringLiteral("unknown --option name ") + nom;
        return false;
    }
    // The value is stored as typed, spaces included, and may be empty; judging it is left to the
    // function that uses it. A name given twice keeps its last value.
    r.insert(nom, argument.mid(egal + 1));
    return true;
}

bool options_titrage_depuis(const reglages_batch& r, options_titrage& o, QString& erreur)
{
    modele_titrage& m = o.modele;
    // Goes through the whole map, which also holds settings for other parts of the program; keys
    // without the prefix are passed over and not treated as errors.
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("titrage.")))
            continue;
        // 8 is the length of "titrage.", so "titrage.pKa2" leaves "pKa2".
        const QString n = it.key().mid(8);
        const QString& v = it.value();
        bool ok = true;
        double x = 0;
        bool b = false;
        bool trouve = false;
        for (const champ_nombre& c : k_nombres)
            if (n == QLatin1String(c.nom)) {
                trouve = true;
                // Writes straight into the model field that the table gives for this name.
                ok = nombre(v, m.*c.champ);
            }
        // Left empty on purpose: a plain number was dealt with by the loop, and this branch only
        // keeps the others from being tried.
        if (trouve) {
        } else if (n.startsWith(QLatin1String("pKa"))) {
            // A value ticks the acidity, "non" unticks it.
            const size_t i = static_cast<size_t>(n.back().digitValue() - 1);
            // The last digit of the name gives the index: pKa1 is 0 and pKa3 is 2. It stays in
            // range because lit_reglage_batch accepts only the three names listed. With "non" the
            // stored pKa value is kept and only its tick removed.
            if (v.trimmed().toLower() == QLatin1String("non"))
                m.pka_coche[i] = false;
            else if ((ok = nombre(v, x))) {
                m.pka_coche[i] = true;
                m.pka[i] = x;
            }
        } else if (n.startsWith(QLatin1String("gamma"))) {
            // The letter gives the index by its distance from 'A': gammaA is 0, gammaC is 2.
            ok = nombre(v, m.gamma[static_cast<size_t>(n.back().unicode() - u'A')]);
        } else if (n == QLatin1String("activite")) {
            ok = oui_non(v, m.activite);
        } else if (n == QLatin1String("pH_initial")) {
            // As for the acidities, "non" only removes the tick, while a number sets the value and
            // ticks it.
            if (v.trimmed().toLower() == QLatin1String("non"))
                m.ph_initial_coche = false;
            else if ((ok = nombre(v, x))) {
                m.ph_initial_coche = true;
                m.ph_initial = x;
            }
        } else if (n == QLatin1String("reactif")) {
            // The word must match exactly, without spaces or capitals. The flag is written even
            // for a wrong word, but then the function returns false below.
            ok = v == QLatin1String("acide") || v == QLatin1String("basique");
            m.reactif_basique = v == QLatin1String("basique");
        } else if (n == QLatin1String("resolution") || n == QLatin1String("epaisseur_courbe")
                   || n == QLatin1String("epaisseur_especes") || n == QLatin1String("taille_titre")) {
            // Four settings share this conversion to a whole number. A failed one gives 0, stored
            // for a moment before the error return.
            const int k = v.trimmed().toInt(&ok);
            if (n == QLatin1String("resolution"))
                m.resolution = k;
            else if (n == QLatin1String("epaisseur_courbe"))
                o.epaisseur_courbe = k;
            else if (n == QLatin1String("epaisseur_especes"))
                o.epaisseur_especes = k;
            else
                o.taille_titre = k;
            // The thicknesses and the title size must lie between 1 and 200; the resolution is
            // exempt from that range at this point.
            ok = ok && (n == QLatin1String("resolution") || (k >= 1 && k <= 200));
        } else if (n == QLatin1String("courbe")) {
            // The position in this list is cast to style_courbe, so the words must stay in the
            // order of that enumeration.
            const QStringList choix = {QStringLiteral("points"), QStringLiteral("lignes"), QStringLiteral("cercles")};
            ok = choix.contains(v);
            // indexOf gives -1 for an unknown word; max turns it into 0 so that the cast receives
            // a valid position, and ok already being false ends the function.
            o.courbe = static_cast<style_courbe>(std::max<qsizetype>(0, choix.indexOf(v)));
        } else if (n == QLatin1String("especes")) {
            // Tied in the same way to the order of style_especes, whose list differs from that of
            // the curve.
            const QStringList choix = {QStringLiteral("points"), QStringLiteral("cercles"), QStringLiteral("aucune")};
            ok = choix.contains(v);
            o.especes = static_cast<style_especes>(std::max<qsizetype>(0, choix.indexOf(v)));
        } else if (n == QLatin1String("derivee")) {
            ok = oui_non(v, o.derivee_seconde);
        } else if (n == QLatin1String("gran")) {
            ok = oui_non(v, o.gran);
        } else if (n == QLatin1String("virage1")) {
            ok = nombre(v, o.ph_virage1);
        } else if (n == QLatin1String("virage2")) {
            ok = nombre(v, o.ph_virage2);
        } else if (n == QLatin1String("titre")) {
            // One name with two uses: a yes or no word shows or hides the title, anything else
            // becomes its text. "titre=1" is thus a yes and not a title reading "1", and giving a
            // text does not change whether the title is shown.
            if (oui_non(v, b))
                o.titre = b;
            else
                o.texte_titre = v;
        } else if (n == QLatin1String("gras")) {
            ok = oui_non(v, o.gras);
        }
        // Values accepted before this one have already been written, so on false the options are
        // partly changed and should not be used.
        if (!ok) {
            erreur = it.key() + QStringLiteral(": value not accepted: ") + v;
            return false;
        }
    }
    // The model is checked as a whole only after the loop, so the settings may come in any order
    // and no half-applied set of bounds is judged.
    const QString faute = verifie_modele_titrage(m);
    if (!faute.isEmpty()) {
        erreur = QStringLiteral("titration: ") + faute;
        return false;
    }
    return true;
}

options_correlation options_correlation_depuis(const reglages_batch& r)
{
    options_correlation o;
    // The test for presence keeps the structure's default when the setting is absent.
    if (r.contains(QStringLiteral("correlation.coef_minimum")))
        o.coef_minimum = static_cast<double>(valeur_nombre(r.value(QStringLiteral("correlation.coef_minimum"))));
    if (r.contains(QStringLiteral("correlation.balance_maxi")))
        o.balance_maxi = static_cast<double>(valeur_nombre(r.value(QStringLiteral("correlation.balance_maxi"))));
    // Without the setting this is an empty text.
    o.groupe = r.value(QStringLiteral("correlation.groupe")).trimmed();
    // "r2" and "R2" are both accepted thanks to the upper-casing; the form with the superscript is
    // compared as typed. Any other type, or none, leaves r2 false.
    o.r2 = r.value(QStringLiteral("correlation.type")).trimmed().toUpper() == QLatin1String("R2")
           || r.value(QStringLiteral("correlation.type")).trimmed() == QStringLiteral("R²");
    bool t = false;
    // Only an understood yes gives true; an absent setting, a no or an unknown word all give
    // false. t is read only after oui_non has succeeded and so written it, which is why the same
    // variable can serve both lines.
    o.triangulaire = oui_non(r.value(QStringLiteral("correlation.triangulaire")), t) && t;
    o.toutes = oui_non(r.value(QStringLiteral("correlation.toutes")), t) && t;
    return o;
}

bool options_corrections_depuis(const reglages_batch& r, options_calcul& o, QString& erreur)
{
    // The precipitation settings live in a structure inside the options; p is a reference to it,
    // so writing p changes o.
    options_precipitation& p = o.bca;
    for (auto it = r.begin(); it != r.end(); ++it) {
        const QString& n = it.key();
        const QString& v = it.value();
        bool ok = true;
        double x = 0;
        int k = 0;
        if (n.startsWith(k_facteur)) {
            // Each factor adds a pair of column name and multiplier and turns the correction on:
            // "facteur.Ca=1.05" adds ("Ca", 1.05). The column is not looked up here, since this
            // function has no table.
            if ((ok = nombre(v, x))) {
                o.facteurs_correctifs = true;
                o.facteurs.emplace_back(n.mid(k_facteur.size()), x);
            }
        } else if (n == QLatin1String("coef_085_TDS_EC")) {
            // x is copied into the options even when the conversion fails; it is then 0, and the
            // error return below tells the caller not to use the result.
            ok = nombre(v, x);
            p.coef = x;
        } else if (n == QLatin1String("limite_correction_TDS")) {
            ok = nombre(v, x);
            p.limite_tds = x;
            // The limit is kept both as a number and as the text typed.
            p.texte_limite = v.trimmed();
        } else if (n == QLatin1String("floutage_gaussien")) {
            // The amount of blur may be zero but not negative; the same rule holds for
            // floutage_balance.
            ok = nombre(v, x) && x >= 0;
            p.floutage_tds = x;
        } else if (n == QLatin1String("balance_limite_correction")) {
            ok = nombre(v, x);
            p.limite_balance = x;
        } else if (n == QLatin1String("floutage_balance")) {
            ok = nombre(v, x) && x >= 0;
            p.floutage_balance = x;
        } else if (n == QLatin1String("graine_precipitation")) {
            // The seed is read as an unsigned 64-bit whole number, with no detour through a double
            // that would round large values.
            const qulonglong g = v.trimmed().toULongLong(&ok);
            p.graine = g;
        } else if (n == QLatin1String("calcul_facteur_concentration")) {
            ok = oui_non(v, o.facteur_concentration);
        } else if (n == QLatin1String("TDS_sans_SiO2")) {
            ok = oui_non(v, o.tds_sans_sio2);
        } else if (n == QLatin1String("calcul_precipitation")) {
            ok = oui_non(v, o.precipitation);
        } else if (n == QLatin1String("reaffecter_groupes")) {
            ok = oui_non(v, p.reaffecter);
        } else if (n == QLatin1String("groupes_precipitation")) {
            // "groupe 2" or "groupe 2 et 3"
            ok = v.trimmed() == QLatin1String("2") || v.trimmed() == QLatin1String("3");
            // "3" means groups 2 and 3 together and "2" means group 2 alone; no other value is
            // accepted.
            p.groupes_2_et_3 = v.trimmed() == QLatin1String("3");
        } else if (n == QLatin1String("calcul_HCO3")) {
            // The number is the option itself, from 0 to 4.
            k = v.trimmed().toInt(&ok);
            ok = ok && k >= 0 && k <= 4;
            o.option_hco3 = k;
        } else if (n == QLatin1String("calcul_Al")) {
            k = v.trimmed().toInt(&ok);
            ok = ok && k >= 0 && k <= 3;
            // Giving the setting is what turns the aluminium calculation on, even with option 0;
            // the number from 0 to 3 only selects the variant.
            o.calcul_al = true;
            o.option_al = k;
        }
        // A key that matches no branch, such as one meant for a diagram, leaves ok true and is
        // passed over.
        if (!ok) {
            erreur = n + QStringLiteral(": value not accepted: ") + v;
            return false;
        }
    }
    return true;
}

bool options_extraction_depuis(const reglages_batch& r, const grille_texte& t, options_extraction& o,
                               QString& erreur)
{
    // An absent setting counts as success and leaves `cible` alone, so the caller's default
    // stands; a value outside the range is refused, not clamped.
    auto entier = [&](const char* nom, int mini, int maxi, int& cible) {
        const QString cle = QStringLiteral("extraction.") + QLatin1String(nom);
        if (!r.contains(cle))
            return true;
        bool ok = false;
        const int k = r.value(cle).trimmed().toInt(&ok);
        if (!ok || k < mini || k > maxi) {
            erreur = cle + QStringLiteral(": value not accepted: ") + r.value(cle);
            return false;
        }
        cible = k;
        return true;
    };
    // Finds a column by its trimmed header and fills in the message when there is none; col is
    // then negative.
    auto colonne = [&](const QString& nom, int& col) {
        col = cherche_colonne(t, nom.trimmed());
        if (col < 0)
            erreur = QStringLiteral("extraction: no column ") + nom.trimmed() + QStringLiteral(" in the table");
        return col >= 0;
    };
    // Missing settings fall back on means by group. The words are compared as typed apart from
    // outer spaces, so capitals are refused.
    const QString statistique = r.value(QStringLiteral("extraction.statistique"), QStringLiteral("moyenne")).trimmed();
    const QString portee = r.value(QStringLiteral("extraction.portee"), QStringLiteral("groupes")).trimmed();
    if (statistique != QLatin1String("moyenne") && statistique != QLatin1String("minmax")) {
        erreur = QStringLiteral("extraction.statistique: moyenne or minmax, not ") + statistique;
        return false;
    }
    if (portee != QLatin1String("groupes") && portee != QLatin1String("toutes")) {
        erreur = QStringLiteral("extraction.portee: groupes or toutes, not ") + portee;
        return false;
    }
    o.mini_maxi = statistique == QLatin1String("minmax");
    o.par_groupe = portee == QLatin1String("groupes");
    if (!entier("largeur", 1, 40, o.largeur) || !entier("decimales", 0, 20, o.decimales))
        return false;
    // The user counts the fields from 1 to 7 and the options from 0, so 3 is stored as 2. Starting
    // from o.champ + 1 makes an absent setting come back to its old value after the subtraction.
    int champ = o.champ + 1;
    if (!entier("champ", 1, 7, champ))
        return false;
    o.champ = champ - 1;
    if (r.contains(QStringLiteral("extraction.precision")) && !oui_non(r.value(QStringLiteral("extraction.precision")), o.precision)) {
        erreur = QStringLiteral("extraction.precision: oui or non");
        return false;
    }
    // The list given replaces the one in the options; without the setting it ends up empty.
    o.colonnes.clear();
    const QString liste = r.value(QStringLiteral("extraction.colonnes"));
    // Empty items are skipped, so a doubled or trailing comma does no harm, but one unknown header
    // refuses the whole list.
    for (const QString& nom : liste.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int col = -1;
        if (!colonne(nom, col))
            return false;
        o.colonnes.push_back(col);
    }
    // Puts the columns in table order whatever the order typed, and brings duplicates side by
    // side, which std::unique needs to remove them: columns 9, 5, 9 become 5, 9.
    std::sort(o.colonnes.begin(), o.colonnes.end());
    o.colonnes.erase(std::unique(o.colonnes.begin(), o.colonnes.end()), o.colonnes.end());
    // -1 stands for no column named, and remains so unless the setting is given and found.
    o.colonne = -1;
    if (r.contains(QStringLiteral("extraction.colonne")) && !colonne(r.value(QStringLiteral("extraction.colonne")), o.colonne))
        return false;
    return true;
}

namespace {
// The index of `v` (trimmed, lower case) among `choix`, or -1.
int choix_parmi(const QString& v, const QStringList& choix)
{
    // Only `v` is lowered, so the entries of `choix` must themselves be in lower case to be found.
    return static_cast<int>(choix.indexOf(v.trimmed().toLower()));
}

QString valeur_refusee(const QString& cle, const QString& v, const QStringList& choix = {})
{
    // The accepted words are added only when a list is passed, for example "piper.figure: value
    // not accepted: abc (global|cations|anions)".
    return cle + QStringLiteral(": value not accepted: ") + v
           + (choix.isEmpty() ? QString() : QStringLiteral(" (") + choix.join(QLatin1Char('|')) + QLatin1Char(')'));
}
}  // namespace

bool options_irrigation_depuis(const reglages_batch& r, options_riverside& o, QString& erreur)
{
    const QString c_ec = QStringLiteral("irrigation.conductivite"), c_y = QStringLiteral("irrigation.ordonnee");
    if (r.contains(c_ec)) {
        // The position is stored as the option: mesuree is 0 and calculee 1. image_irrigation
        // relies on this 0 when it suggests the calculated conductivity.
        const QStringList choix = {QStringLiteral("mesuree"), QStringLiteral("calculee")};
        const int i = choix_parmi(r.value(c_ec), choix);
        if (i < 0) {
            erreur = valeur_refusee(c_ec, r.value(c_ec), choix);
            return false;
        }
        o.conductivite = i;
    }
    if (r.contains(c_y)) {
        // The order matters, as the position goes to choisit_ordonnee as the ordinate: sar 0, na
        // 1, esp 2. The layout must already be set in the options, since the choice made there
        // depends on it.
        const QStringList choix = {QStringLiteral("sar"), QStringLiteral("na"), QStringLiteral("esp")};
        const int i = choix_parmi(r.value(c_y), choix);
        if (i < 0) {
            erreur = valeur_refusee(c_y, r.value(c_y), choix);
            return false;
        }
        // The window's rule: the linear Wilcox layout takes Na% for SAR.
        choisit_ordonnee(o, i);
    }
    return true;
}

bool options_korjinski_depuis(const reglages_batch& r, diagramme_korjinski& d, bool& z_donne, QString& erreur)
{
    options_korjinski& o = d.options;
    const auto cle = [](const char* n) { return QStringLiteral("korjinski.") + QLatin1String(n); };
    // Cleared first so that the caller's flag is right on each way out; it becomes true only when
    // a Z value was given and accepted.
    z_donne = false;
    // The file comes before the other settings because korjinski.mineraux looks its names up in
    // the table this loads.
    if (const QString f = r.value(cle("fichier")); r.contains(cle("fichier"))) {
        QString message;
        bool tronque = false;
        if (!charge_fichier_korjinski(f.trimmed(), d.mineraux, message, tronque, d.palette)) {
            // The loader's own message is used when it left one, put on a single line; otherwise a
            // general reason is given.
            erreur = cle("fichier") + QStringLiteral(": ") + f.trimmed() + QStringLiteral(": ")
                     + (message.isEmpty() ? QStringLiteral("not a mineral file") : message.simplified());
            return false;
        }
    }
    if (r.contains(cle("mineraux"))) {
        // Exactly the minerals named take part, as if their "(x)" cells alone were ticked.
        table_mineraux& t = d.mineraux;
        // All the names are resolved before any cell changes, so an unknown mineral leaves the
        // table as it was loaded.
        QList<int> lignes;
        for (const QString& nom : r.value(cle("mineraux")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int trouve = -1;
            // The search ignores capitals and stops at the first match, so of two minerals with
            // the same name only the first is taken.
            for (int m = 1; m <= t.nb_mineraux() && trouve < 0; ++m)
                if (t.cellule(col_nom, m).trimmed().compare(nom.trimmed(), Qt::CaseInsensitive) == 0)
                    trouve = m;
            if (trouve < 0) {
                erreur = cle("mineraux") + QStringLiteral(": no mineral ") + nom.trimmed() + QStringLiteral(" in the table");
                return false;
            }
            lignes.append(trouve);
        }
        // A list made only of commas names nothing; it is refused here, as it would otherwise
        // untick all the minerals.
        if (lignes.isEmpty()) {
            erreur = cle("mineraux") + QStringLiteral(": no mineral named");
            return false;
        }
        for (int m = 1; m <= t.nb_mineraux(); ++m) {
            const bool garde = lignes.contains(m);
            t.fixe_cellule(col_marque, m, garde ? QStringLiteral("x") : QStringLiteral(" "));
            // A mineral left out also loses its col_x and col_y cells, while those of the chosen
            // ones are kept.
            if (!garde) {
                t.fixe_cellule(col_x, m, QString());
                t.fixe_cellule(col_y, m, QString());
            }
        }
    }
    // The position in this list is the number stored for the axis, so the order must agree with
    // the numbering that nom_grandeur uses.
    const QStringList grandeurs = {QStringLiteral("h4sio4"), QStringLiteral("na"), QStringLiteral("k"),
                                   QStringLiteral("ca"), QStringLiteral("mg")};
    // Parallel to noms_axes, so the same index a gives the setting name and the option it fills.
    int* axes[3] = {&o.gx, &o.gy, &o.gz};
    const char* noms_axes[3] = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a) {
        if (!r.contains(cle(noms_axes[a])))
            continue;
        const int g = choix_parmi(r.value(cle(noms_axes[a])), grandeurs);
        if (g < 0) {
            erreur = valeur_refusee(cle(noms_axes[a]), r.value(cle(noms_axes[a])), grandeurs);
            return false;
        }
        *axes[a] = g;
        // As the window's lists do: the quantity chosen becomes the axis title.
        if (a == 0)
            o.titre_x = nom_grandeur(g);
        else if (a == 1)
            o.titre_y = nom_grandeur(g);
    }
    // Tested after the three axes are read, so that two quantities can be swapped. It runs without
    // any axis setting too, and naming one axis alone can be refused when its quantity is the
    // default of another.
    if (o.gx == o.gy || o.gz == o.gx || o.gz == o.gy) {
        // A quantity on two axes would count its mineral terms twice: no field would be right.
        erreur = QStringLiteral("korjinski.x, korjinski.y and korjinski.z need three different quantities");
        return false;
    }
    double x = 0;
    if (r.contains(cle("valeur_z"))) {
        if (!nombre(r.value(cle("valeur_z")), x)) {
            erreur = valeur_refusee(cle("valeur_z"), r.value(cle("valeur_z")));
            return false;
        }
        o.z = x;
        // Tells image_korjinski to keep this value and not to derive one from the marked waters.
        z_donne = true;
    }
    if (r.contains(cle("temperature"))) {
        // Only these six temperatures exist, and the option holds the position and not the
        // degrees: "100" is stored as 2.
        const QStringList choix = {QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100"),
                                   QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250")};
        const int i = choix_parmi(r.value(cle("temperature")), choix);
        if (i < 0) {
            erreur = valeur_refusee(cle("temperature"), r.value(cle("temperature")), choix);
            return false;
        }
        o.temperature = i;
    }
    if (r.contains(cle("resolution"))) {
        bool ok = false;
        const int k = r.value(cle("resolution")).trimmed().toInt(&ok);
        // The limits are named constants while the message spells out 1..400, so a change to the
        // constants calls for a change to the text.
        if (!ok || k < k_resolution_min || k > k_resolution_max) {
            erreur = valeur_refusee(cle("resolution"), r.value(cle("resolution"))) + QStringLiteral(" (1..400)");
            return false;
        }
        o.resolution = k;
    }
    echelle_axe* echelles[2] = {&o.x, &o.y};
    const char* noms_echelles[2] = {"echelle_x", "echelle_y"};
    for (int a = 0; a < 2; ++a) {
        const QString c = cle(noms_echelles[a]);
        if (!r.contains(c))
            continue;
        // The comma separates the three values, so decimals need another mark: "0,5,10,1" makes
        // four parts and is refused.
        const QStringList v = r.value(c).split(QLatin1Char(','));
        double mini = 0, maxi = 0, pas = 0;
        // Written as !(a > b) and not as a <= b so that a value that is not a number is refused as
        // well, since comparisons with it are false. The axis is assigned only once all three
        // values have passed.
        if (v.size() != 3 || !nombre(v.at(0), mini) || !nombre(v.at(1), maxi) || !nombre(v.at(2), pas) || !(maxi > mini)
            || !(pas > 0)) {
            erreur = valeur_refusee(c, r.value(c)) + QStringLiteral(" (MIN,MAX,STEP with MIN < MAX and STEP > 0)");
            return false;
        }
        *echelles[a] = {mini, maxi, pas};
    }
    return true;
}

bool options_piper_depuis(const reglages_batch& r, int& figure, QString& erreur)
{
    const QString c = QStringLiteral("piper.figure");
    // Without the setting the figure chosen by the caller stands, and this counts as success.
    if (!r.contains(c))
        return true;
    // The ternary figure is not among the choices because it is a picture of its own, drawn by
    // image_ternaire.
    const QStringList choix = {QStringLiteral("global"), QStringLiteral("cations"), QStringLiteral("anions")};
    const int i = choix_parmi(r.value(c), choix);
    if (i < 0) {
        erreur = valeur_refusee(c, r.value(c), choix);
        return false;
    }
    // Each position is mapped to its constant by name, so the values of these constants need not
    // follow the order of the list.
    figure = i == 0 ? piper_global : i == 1 ? piper_cations : piper_anions;
    return true;
}
