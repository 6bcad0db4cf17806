/*
 * Builds the three help lines for a column header of the analysis table. A table made once maps
 * each known header to a recipe of message numbers, units, formulas and constant names, without
 * any finished text. On each request aide_de_colonne picks the recipe, and lignes turns it into
 * text through the message list, the ion table and the constants. Headers missing from the table
 * are tried as ion names, then described as extra columns.
 */
#include "chem/aide_colonnes.h"

#include "app/messages.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "base/nombre.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// Message numbers of the help texts. Similar columns share one text and compose their own
// name, unit or formula into it.
enum message_aide : int {
    // lines 2 and 3 shared by many columns
    m_unite = 434,            // "Unité : %1"
    m_calculee_unite = 435,   // calculated, with its unit
    m_calculee = 436,         // calculated, no unit
    m_saisie_ion = 437,       // mg/L, "2m" typed as mmol/L
    m_cellule_ion = 438,      // the fields of a decorated ion cell
    m_calcul = 439,           // "Calcul : %1"
    m_constantes = 440,       // "log K(25) des constantes : %1"
    m_ligne_libre = 441,      // extra column, line 2
    // meanings
    m_force_ionique = 442,
    m_supplementaire = 443,
    m_cation = 444, m_anion = 445, m_neutre = 446,
    m_numero = 1002, m_nom = 1003, m_libelle = 1004, m_date = 1005, m_groupe = 1006,
    m_piper = 1007, m_position = 1008, m_marque_oui = 1009,
    m_tds = 1010, m_temperature = 1011, m_ph = 1012, m_c25_terrain = 1013, m_c25_labo = 1014,
    m_ccalc = 1015, m_ecart_conductivite = 1016, m_precipitation = 1017,
    m_bal_hco3 = 1018, m_bal_ca = 1019, m_balance = 1020, m_refaire = 1021, m_somme = 1022,
    m_toc = 1023, m_isotope_stable = 1024, m_c14 = 1025,
    m_tritium = 628, m_age_tritium = 629, m_redox = 630, m_densite = 631, m_oxygene = 632,
    m_debit = 633, m_tac = 634, m_durete = 635, m_ieb = 636, m_ryznar = 637,
    m_rapport = 787, m_alcalinite_residuelle = 788, m_ecart_ions = 789, m_durov = 790,
    m_saturation = 791, m_phs = 792, m_equilibre = 793, m_cmtd = 794, m_repartition = 795,
    m_volume_c14 = 796, m_volume_c13 = 797, m_c13 = 798,
};

enum class ligne2 { rien, unite, calculee, calculee_unite, saisie_ion };
enum class ligne3 { rien, formule, constantes, cellule_ion };

// Recipe for one column, holding numbers and names instead of composed text. unite is read for
// ligne2::unite and ligne2::calculee_unite, detail for ligne3::formule and ligne3::constantes;
// elsewhere they have no effect.
struct aide {
    int sens = 0;          // 0: the meaning comes from the ion table
    QStringList parties;   // composed into the meaning (%1, %2)
    ligne2 l2 = ligne2::rien;
    QString unite;
    ligne3 l3 = ligne3::rien;
    QString detail;        // formula, or constant names separated by blanks
};

aide sens(int n, QStringList parties = {})
{
    aide a;
    a.sens = n;
    a.parties = std::move(parties);
    return a;
}
aide saisie(aide a, const QString& unite)
{
    a.l2 = ligne2::unite;
    a.unite = unite;
    return a;
}
aide calculee(aide a, const QString& unite = {})
{
    a.l2 = unite.isEmpty() ? ligne2::calculee : ligne2::calculee_unite;
    a.unite = unite;
    return a;
}
aide formule(aide a, const QString& f)
{
    a.l3 = ligne3::formule;
    a.detail = f;
    return a;
}
// Shares l3 and detail with formule: a column shows either a formula or its constants, and the
// later call replaces the earlier one.
aide constantes_de(aide a, const QString& noms)
{
    a.l3 = ligne3::constantes;
    a.detail = noms;
    return a;
}
// A measured ion: typed in mg/L, decorated by the pass.
aide ion_mesure()
{
    aide a;
    a.l2 = ligne2::saisie_ion;
    a.l3 = ligne3::cellule_ion;
    return a;
}

// Keys must match the trimmed header exactly, accents and case included, and inserting a key twice
// would replace the first recipe. Formulas here are only displayed; a change in the calculation
// has to be carried over by hand.
QHash<QString, aide> construit_table()
{
    QHash<QString, aide> t;
    // The literals hold accents, Greek letters and signs such as ‰, so they are decoded as UTF-8;
    // a Latin-1 conversion would garble them.
    auto L = [](const char* s) { return QString::fromUtf8(s); };
    const QString mg = L("mg/L"), meq = L("meq/L"), mmol = L("mmol/L");

    t.insert(L("n"), sens(m_numero));
    t.insert(L("Nom"), sens(m_nom));
    t.insert(L("Libellé"), sens(m_libelle));
    t.insert(L("Date"), sens(m_date));
    t.insert(L("Groupe"), sens(m_groupe));
    t.insert(L("Piper"), sens(m_piper));
    t.insert(L("Schoeller"), sens(m_position, {L("Schoeller"), L("25")}));
    t.insert(L("Stiff"), sens(m_position, {L("Stiff"), L("40")}));
    for (const char* outil : {"XY", "Korjinski", "Phreeq", "Stat"})
        t.insert(L(outil), sens(m_marque_oui, {L(outil)}));

    // The bar separates the two values that ecrit_balance writes in the cell. With TDS 500 and
    // HCO3 5 meq/L the second is 500 − 31 × 5 = 345.
    t.insert(L("TDS"), formule(calculee(sens(m_tds), mg), L("Σ mg/L (Ca … SiO2) | TDS − 31 × HCO3 [meq/L]")));
    t.insert(L("T°C"), saisie(sens(m_temperature), L("°C")));
    t.insert(L("pH"), sens(m_ph));
    t.insert(L("c25°C"), saisie(sens(m_c25_terrain), L("µS/cm")));
    t.insert(L("c25Lab"), saisie(sens(m_c25_labo), L("µS/cm")));
    // The divisor is the temperature term of ecrit_conductivite: at Tc = 15 it is 1 + 0.023 × 10 =
    // 1.23.
    t.insert(L("cCALC"), formule(calculee(sens(m_ccalc), L("µS/cm")),
                                 L("Σ |z| × a × Cond Mol. × 1.109 / (1 + 0.023 × (25 − Tc))")));
    t.insert(L("cC±%"), formule(calculee(sens(m_ecart_conductivite), L("%")),
                                L("(cCALC − c25°C) × 100 / (cCALC + c25°C)")));
    // x: the calcium bicarbonate that TDS holds beyond what the conductivity explains
    const QString exces = L(" ; x = TDS − coef_085_TDS_EC × c25°C");
    // 162.1142 is 40.08 + 2 × 61.0171, one calcium with two bicarbonates. An excess x of 100 mg/L
    // thus takes about 24.7 mg/L from Ca and 75.3 mg/L from HCO3.
    t.insert(L("BCa_ca"), formule(calculee(sens(m_precipitation, {L("Ca")}), mg),
                                  L("Ca − x × 40.08 / 162.1142") + exces));
    t.insert(L("BCa_bic"), formule(calculee(sens(m_precipitation, {L("HCO3")}), mg),
                                   L("HCO3 − x × 2 × 61.0171 / 162.1142") + exces));
    t.insert(L("BCa_tds"), formule(calculee(sens(m_precipitation, {L("TDS")}), mg), L("coef_085_TDS_EC × c25°C")));
    // With HCO3 at 4, cations at 10 and anions at 9 meq/L, the balance closes at 5 meq/L, about
    // 305 mg/L.
    t.insert(L("Bal=0% si HCO3="), formule(calculee(sens(m_bal_hco3), mg),
                                           L("(HCO3 + Cations[meq] − Anions[meq]) [meq/L] × M(HCO3)")));
    // Halving turns meq into mmol for the double charge of calcium. No unit is given because
    // ecrit_fermeture_balance puts two factors before the amount in the same cell.
    t.insert(L("Bal=0% si Ca="), formule(calculee(sens(m_bal_ca)),
                                         L("(Ca + Anions[meq] − Cations[meq]) [meq/L] × M(Ca) / 2")));
    t.insert(L("Balance"), formule(calculee(sens(m_balance), L("%")),
                                   L("(Cations[meq] − Anions[meq]) / (Cations[meq] + Anions[meq]) × 100")));
    t.insert(L("refaire"), calculee(sens(m_refaire)));
    t.insert(L("Cations[meq]"), formule(calculee(sens(m_somme, {L("z > 0")}), meq), L("Σ |z| × mmol/L")));
    t.insert(L("Anions[meq]"), formule(calculee(sens(m_somme, {L("z < 0")}), meq), L("Σ |z| × mmol/L")));

    // Ions: the meaning line comes from the ion table (charge, molar mass).
    for (const char* ion : {"Ca", "Mg", "Na", "K", "Fer", "Fe(II)", "Fe(III)", "Mn", "Sr", "Li+", "Al", "NH4",
                            "HCO3", "CO3", "Cl", "SO4", "PO4", "NO3", "NO2", "HS-", "S2-", "F", "Br", "CO2"})
        t.insert(L(ion), ion_mesure());
    t.insert(L("H3O+"), formule(calculee(aide{}, mg), L("[H3O+] = 10^(−pH) / γ(H3O+)")));
    t.insert(L("OH-"), formule(calculee(aide{}, mg), L("[OH−] = 10^(pH − 14) / γ(OH−)")));
    for (const char* silice : {"H2SiO4", "H3SiO4", "H4SiO4"})
        t.insert(L(silice), constantes_de(calculee(aide{}, mg), L("Ki13 Ki14")));
    aide sio2 = ion_mesure();
    t.insert(L("SiO2"), constantes_de(sio2, L("Ki13 Ki14")));
    t.insert(L("TOC"), saisie(sens(m_toc), mg));

    t.insert(L("18O"), saisie(sens(m_isotope_stable, {L("18O")}), L("‰ V-SMOW")));
    t.insert(L("2H"), saisie(sens(m_isotope_stable, {L("2H")}), L("‰ V-SMOW")));
    t.insert(L("13C"), saisie(sens(m_isotope_stable, {L("13C")}), L("‰ V-PDB")));
    t.insert(L("a_C14"), sens(m_c14));
    t.insert(L("3H"), sens(m_tritium));
    // Two age models side by side: plain decay, then a well-mixed reservoir. When 3H is half of C0
    // the first gives one half-life and the second about 1.44.
    t.insert(L("age3H"), formule(calculee(sens(m_age_tritium)),
                                 L("T1/2 / ln 2 × ln(C0 / 3H) | T1/2 / ln 2 × (C0 − 3H) / 3H")));
    // The division by 1000 takes Eh from mV to volts; at 25 °C, 500 mV gives a pe of about 8.45.
    t.insert(L("eH"), formule(saisie(sens(m_redox), L("mV | pe")), L("pe = Eh / 1000 × F / (ln 10 × R × T)")));
    t.insert(L("densité"), sens(m_densite));
    t.insert(L("O2"), saisie(sens(m_oxygene), mg));
    t.insert(L("Débit"), sens(m_debit));
    t.insert(L("TAC"), saisie(sens(m_tac), meq));
    t.insert(L("dureté[°THf]"), formule(calculee(sens(m_durete), L("°f")), L("10 × (Ca + Mg) [mmol/L]")));
    t.insert(L("IEB"), formule(calculee(sens(m_ieb)), L("1 − (Na + K) / Cl [meq/L]")));
    // One key for four adjoining columns: the tabs belong to the header, and trimming in
    // aide_de_colonne removes them at the ends only.
    t.insert(L("Ryznar\tR-tendance\tLangelier\tL-tendance"),
             formule(calculee(sens(m_ryznar)), L("RI = 2 × pHs − pH ; LI = pH − pHs (pHs calcite)")));

    struct rapport {
        const char* entete;
        // Refers to the unit strings declared above, so these entries must not outlive this
        // function.
        const QString& unite;
        const char* formule;
    };
    const rapport rapports[] = {
        {"Na+K/Na+K+Ca", meq, "(Na + K) / (Ca + Na + K)"}, {"Cl/Cl+HCO3", meq, "Cl / (HCO3 + Cl)"},
        {"Mg/Ca", mmol, "Mg / Ca"}, {"Sr/Ca", mmol, "Sr / Ca × 1000"}, {"Ca/Mg", mmol, "Ca / Mg"},
        {"Na/K", mmol, "Na / K"}, {"Cl/Na", mmol, "Cl / Na"}, {"Br/Cl", mg, "Br / Cl"},
    };
    for (const rapport& r : rapports)
        t.insert(L(r.entete), formule(calculee(sens(m_rapport, {L(r.entete), r.unite})), L(r.formule)));
    t.insert(L("Ca+Mg"), calculee(sens(m_somme, {L("Ca + Mg")}), meq));
    t.insert(L("Na+K"), calculee(sens(m_somme, {L("Na + K")}), meq));
    t.insert(L("Act.Rés.Ca"), formule(calculee(sens(m_alcalinite_residuelle), meq), L("HCO3 + CO3 − Ca")));
    t.insert(L("Act.Rés.Ca+Mg"), formule(calculee(sens(m_alcalinite_residuelle), meq), L("HCO3 + CO3 − Ca − Mg")));
    t.insert(L("Ca+Mg-Na-K"), formule(calculee(sens(m_ecart_ions, {L("Ca+Mg-Na-K")})),
                                      L("(Ca + Mg − Na − K) / (Ca + Mg + Na + K) × 100 [meq/L]")));
    t.insert(L("HCO3+CO3-Cl-SO4"), formule(calculee(sens(m_ecart_ions, {L("HCO3+CO3-Cl-SO4")})),
                                           L("(HCO3 + CO3 − Cl − SO4) / (HCO3 + CO3 + Cl + SO4) × 100 [meq/L]")));
    // The half weight places the pure waters along the axis: HCO3 alone gives 100, Cl alone 50,
    // SO4 alone 0. The Y formula does the same with Ca, Mg and Na + K.
    t.insert(L("Durov_X_SO4_HCO3"), formule(calculee(sens(m_durov, {L("X")}), L("%")),
                                            L("(1 − (0.5 × Cl + SO4) / (HCO3 + CO3 + Cl + SO4)) × 100 [meq/L]")));
    t.insert(L("Durov_Y_NaK_Ca"), formule(calculee(sens(m_durov, {L("Y")}), L("%")),
                                          L("(1 − (0.5 × Mg + Na + K) / (Ca + Mg + Na + K)) × 100 [meq/L]")));

    // Saturation: every index goes through the CO3 activity (K2) except the sulphates.
    struct mineral {
        const char* nom;
        const char* constantes;
        // True when the mineral also has a saturation pH column, which gets a second entry below.
        bool phs;
    };
    const mineral mineraux[] = {
        {"Calcite", "Kc K2", true}, {"Aragonite", "Kr K2", true}, {"Dolomite", "Kd K2", true},
        {"Gypse", "Kg", false},     {"Anhydrite", "Ka", false},
    };
    for (const mineral& m : mineraux) {
        // Lower case serves the meaning text and the pHs key, while the index key keeps the
        // capital: IsCalcite but pHs calcite.
        const QString nom = L(m.nom).toLower();
        t.insert(L("Is") + L(m.nom), constantes_de(calculee(sens(m_saturation, {nom})), L(m.constantes)));
        if (m.phs)
            t.insert(L("pHs ") + nom, constantes_de(calculee(sens(m_phs, {nom}), L("pH")), L(m.constantes)));
    }
    t.insert(L("pCO2 éq.[atm]"), constantes_de(calculee(sens(m_equilibre, {L("pCO2")}), L("atm | log")), L("K0 K1")));
    t.insert(L("H2CO3 éq.[mmol/L]"), constantes_de(calculee(sens(m_equilibre, {L("H2CO3")}), L("mmol/L | mg/L")), L("K1")));
    t.insert(L("CO3calc"), constantes_de(calculee(sens(m_equilibre, {L("CO3")}), L("mmol/L | mg/L")), L("K2")));
    t.insert(L("CMTD"), constantes_de(calculee(sens(m_cmtd), mmol), L("K0 K1 K2")));
    t.insert(L("_TAC"), calculee(sens(m_repartition, {L("TAC")}), L("meq/L | mmol/L")));
    t.insert(L("_H2CO3"), constantes_de(calculee(sens(m_repartition, {L("H2CO3")}), L("mmol/L | α0")), L("K1 K2")));
    t.insert(L("_HCO3"), constantes_de(calculee(sens(m_repartition, {L("HCO3")}), L("mmol/L | α1")), L("K1 K2")));
    t.insert(L("_CO3"), constantes_de(calculee(sens(m_repartition, {L("CO3")}), L("mmol/L | α2")), L("K1 K2")));
    t.insert(L("_pCO2"), constantes_de(calculee(sens(m_repartition, {L("pCO2")}), L("atm | log")), L("K0 K1 K2")));

    t.insert(L("C14calc"), constantes_de(calculee(sens(m_volume_c14), L("L | L | g")), L("K1 K2")));
    t.insert(L("C13calc"), constantes_de(calculee(sens(m_volume_c13), L("mL | mL")), L("K1 K2")));
    for (const char* c13 : {"C13Ouvert", "C13Fermé", "C13gazOuvert", "C13gazFermé"})
        t.insert(L(c13), constantes_de(calculee(sens(m_c13), L("‰")), L("K1 K2")));
    // Both halves follow ecrit_force_ionique: the ionic strength in mmol/L, then an estimate from
    // the conductivity, about 16.2 for 1000 µS/cm.
    t.insert(L("FI"), formule(calculee(sens(m_force_ionique), mmol), L("½ Σ mmol/L × z² | cCALC × 0.01623")));
    return t;
}

// Built at the first request and kept. This does not freeze the language or the constants, since
// the recipes hold just numbers and names that lignes resolves at each call.
const QHash<QString, aide>& table_aides()
{
    static const QHash<QString, aide> t = construit_table();
    return t;
}

// A message with its parts in place of %1, %2, read in one pass so that a part holding "%2"
// stays as it is. A language file whose text lacks a mark still shows the part, after it.
QString compose(int n, const QStringList& parties = {})
{
    const QString texte = texte_message(n);
    QString r;
    QList<bool> placee(parties.size(), false);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        // -1 stands for no digit, also at the last character, so a lone % at the end is copied as
        // it is.
        const int k = i + 1 < texte.size() ? texte.at(i + 1).digitValue() : -1;
        // A mark is one digit within the number of parts: with two parts, %3 stays in the text,
        // and %10 reads as %1 followed by 0.
        if (texte.at(i) == QLatin1Char('%') && k >= 1 && k <= parties.size()) {
            r += parties.at(k - 1);
            placee[k - 1] = true;
            ++i;
        } else {
            r += texte.at(i);
        }
    }
    // With the part mg/L, a text "Unité : %1" gives "Unité : mg/L", and a text "Unité" gives
    // "Unité mg/L".
    for (qsizetype k = 0; k < parties.size(); ++k)
        if (!placee.at(k))
            r += QLatin1Char(' ') + parties.at(k);
    return r;
}

// Formulas are written with "."; the table shows numbers with the system separator.
QString decimales_locales(QString f)
{
    // A digit is required on both sides, so 1.109 is changed while the full stop in "Cond Mol. ×"
    // stays.
    static const QRegularExpression point(QStringLiteral("(\\d)\\.(\\d)"));
    return f.replace(point, QStringLiteral("\\1") + separateur_decimal() + QStringLiteral("\\2"));
}

// Takes names separated by blanks, as stored in detail: "Kc K2" gives two "name = value" pieces,
// looked up at each call and set three blanks apart.
QString ligne_constantes(const QString& noms)
{
    QStringList morceaux;
    for (const QString& nom : noms.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        morceaux.append(nom + QStringLiteral(" = ") + constante_affichee(nom).trimmed());
    return compose(m_constantes, {morceaux.join(QStringLiteral("   "))});
}

// "Cation dissous Ca : charge +2, masse molaire 40,08 g/mol" from the ion table as it is now.
QString sens_ion(const QString& nom)
{
    const int i = indice_ion(nom);
    const TIon vide;
    // Index 0 counts as not found, like a negative one; the default ion then stands in, so the
    // table is not read out of range.
    const TIon& ion = i > 0 ? table_ions()[static_cast<size_t>(i)] : vide;
    const QString masse = nombre_en_texte_local(ion.masse_molaire);
    if (ion.charge == 0)
        return compose(m_neutre, {nom, masse});
    // A negative number brings its own sign, so just the plus has to be added: 2 becomes +2, -1
    // stays -1.
    const QString charge = (ion.charge > 0 ? QStringLiteral("+") : QString()) + QString::number(ion.charge);
    return compose(ion.charge > 0 ? m_cation : m_anion, {nom, charge, masse});
}

// The result has three entries whatever the recipe; those with nothing to say stay empty, so a
// caller can index them directly.
QStringList lignes(const QString& nom, const aide& a)
{
    QStringList l(3);
    l[0] = a.sens ? compose(a.sens, a.parties) : sens_ion(nom);
    switch (a.l2) {
    case ligne2::rien: break;
    case ligne2::unite: l[1] = compose(m_unite, {a.unite}); break;
    case ligne2::calculee: l[1] = compose(m_calculee); break;
    case ligne2::calculee_unite: l[1] = compose(m_calculee_unite, {a.unite}); break;
    case ligne2::saisie_ion: l[1] = compose(m_saisie_ion); break;
    }
    switch (a.l3) {
    case ligne3::rien: break;
    case ligne3::formule: l[2] = compose(m_calcul, {decimales_locales(a.detail)}); break;
    case ligne3::constantes: l[2] = ligne_constantes(a.detail); break;
    case ligne3::cellule_ion: l[2] = compose(m_cellule_ion); break;
    }
    return l;
}
} // namespace

QStringList aide_de_colonne(const QString& entete)
{
    const QString nom = entete.trimmed();
    if (nom.isEmpty())
        return QStringList(3);
    // The table goes before the ion test because some ions have a recipe of their own: SiO2 must
    // show its constants, not the generic ion lines.
    const auto it = table_aides().constFind(nom);
    if (it != table_aides().constEnd())
        return lignes(nom, *it);
    // An extra column named like an ion of the table (say H2CO3) is read and converted as one.
    if (indice_ion(nom) > 0)
        return lignes(nom, ion_mesure());
    return {compose(m_supplementaire, {nom}), compose(m_ligne_libre), QString()};
}
