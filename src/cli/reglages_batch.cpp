#include "cli/reglages_batch.h"

#include "base/nombre.h"

namespace {
struct champ_nombre {
    const char* nom;
    double modele_titrage::*champ;
};
const champ_nombre k_nombres[] = {
    {"v_mini", &modele_titrage::v_mini},   {"v_maxi", &modele_titrage::v_maxi},   {"v_pas", &modele_titrage::v_pas},
    {"ph_mini", &modele_titrage::ph_mini}, {"ph_maxi", &modele_titrage::ph_maxi}, {"ph_pas", &modele_titrage::ph_pas},
    {"V0", &modele_titrage::V0},           {"C0", &modele_titrage::C0},           {"Cb", &modele_titrage::Cb},
};
const char* const k_autres_titrage[] = {"pKa1", "pKa2", "pKa3", "gammaA", "gammaB", "gammaC", "gammaD",
                                        "activite", "pH_initial", "reactif", "resolution", "courbe",
                                        "epaisseur_courbe", "especes", "epaisseur_especes", "derivee",
                                        "gran", "virage1", "virage2", "titre", "taille_titre", "gras"};
const char* const k_correlation[] = {"coef_minimum", "balance_maxi", "groupe", "type", "triangulaire", "toutes"};

bool nombre(const QString& v, double& x)
{
    if (!est_nombre(v.trimmed()))
        return false;
    x = static_cast<double>(valeur_nombre(v));
    return true;
}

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
    QStringList l;
    for (const champ_nombre& c : k_nombres)
        l << QStringLiteral("titrage.") + QLatin1String(c.nom);
    for (const char* n : k_autres_titrage)
        l << QStringLiteral("titrage.") + QLatin1String(n);
    for (const char* n : k_correlation)
        l << QStringLiteral("correlation.") + QLatin1String(n);
    return l;
}

bool lit_reglage_batch(const QString& argument, reglages_batch& r, QString& erreur)
{
    const qsizetype egal = argument.indexOf(QLatin1Char('='));
    if (egal <= 0) {
        erreur = QStringLiteral("--option takes NAME=VALUE, not ") + argument;
        return false;
    }
    const QString nom = argument.left(egal).trimmed();
    if (!noms_reglages_batch().contains(nom)) {
        erreur = QStringLiteral("unknown --option name ") + nom;
        return false;
    }
    r.insert(nom, argument.mid(egal + 1));
    return true;
}

bool options_titrage_depuis(const reglages_batch& r, options_titrage& o, QString& erreur)
{
    modele_titrage& m = o.modele;
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("titrage.")))
            continue;
        const QString n = it.key().mid(8);
        const QString& v = it.value();
        bool ok = true;
        double x = 0;
        bool b = false;
        bool trouve = false;
        for (const champ_nombre& c : k_nombres)
            if (n == QLatin1String(c.nom)) {
                trouve = true;
                ok = nombre(v, m.*c.champ);
            }
        if (trouve) {
        } else if (n.startsWith(QLatin1String("pKa"))) {
            // A value ticks the acidity, "non" unticks it.
            const size_t i = static_cast<size_t>(n.back().digitValue() - 1);
            if (v.trimmed().toLower() == QLatin1String("non"))
                m.pka_coche[i] = false;
            else if ((ok = nombre(v, x))) {
                m.pka_coche[i] = true;
                m.pka[i] = x;
            }
        } else if (n.startsWith(QLatin1String("gamma"))) {
            ok = nombre(v, m.gamma[static_cast<size_t>(n.back().unicode() - u'A')]);
        } else if (n == QLatin1String("activite")) {
            ok = oui_non(v, m.activite);
        } else if (n == QLatin1String("pH_initial")) {
            if (v.trimmed().toLower() == QLatin1String("non"))
                m.ph_initial_coche = false;
            else if ((ok = nombre(v, x))) {
                m.ph_initial_coche = true;
                m.ph_initial = x;
            }
        } else if (n == QLatin1String("reactif")) {
            ok = v == QLatin1String("acide") || v == QLatin1String("basique");
            m.reactif_basique = v == QLatin1String("basique");
        } else if (n == QLatin1String("resolution") || n == QLatin1String("epaisseur_courbe")
                   || n == QLatin1String("epaisseur_especes") || n == QLatin1String("taille_titre")) {
            const int k = v.trimmed().toInt(&ok);
            if (n == QLatin1String("resolution"))
                m.resolution = k;
            else if (n == QLatin1String("epaisseur_courbe"))
                o.epaisseur_courbe = k;
            else if (n == QLatin1String("epaisseur_especes"))
                o.epaisseur_especes = k;
            else
                o.taille_titre = k;
            ok = ok && (n == QLatin1String("resolution") || (k >= 1 && k <= 200));
        } else if (n == QLatin1String("courbe")) {
            const QStringList choix = {QStringLiteral("points"), QStringLiteral("lignes"), QStringLiteral("cercles")};
            ok = choix.contains(v);
            o.courbe = static_cast<style_courbe>(std::max<qsizetype>(0, choix.indexOf(v)));
        } else if (n == QLatin1String("especes")) {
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
            if (oui_non(v, b))
                o.titre = b;
            else
                o.texte_titre = v;
        } else if (n == QLatin1String("gras")) {
            ok = oui_non(v, o.gras);
        }
        if (!ok) {
            erreur = it.key() + QStringLiteral(": value not accepted: ") + v;
            return false;
        }
    }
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
    if (r.contains(QStringLiteral("correlation.coef_minimum")))
        o.coef_minimum = static_cast<double>(valeur_nombre(r.value(QStringLiteral("correlation.coef_minimum"))));
    if (r.contains(QStringLiteral("correlation.balance_maxi")))
        o.balance_maxi = static_cast<double>(valeur_nombre(r.value(QStringLiteral("correlation.balance_maxi"))));
    o.groupe = r.value(QStringLiteral("correlation.groupe")).trimmed();
    o.r2 = r.value(QStringLiteral("correlation.type")).trimmed().toUpper() == QLatin1String("R2")
           || r.value(QStringLiteral("correlation.type")).trimmed() == QStringLiteral("R²");
    bool t = false;
    o.triangulaire = oui_non(r.value(QStringLiteral("correlation.triangulaire")), t) && t;
    o.toutes = oui_non(r.value(QStringLiteral("correlation.toutes")), t) && t;
    return o;
}
