/*
 * Checks how column headers are turned into the program's own names, be they plain text, workbook
 * cells or headers from other programs, and how a header is located in a sheet. The user's
 * correspondence rules are shared state behind these lookups: ecrit_correspondance swaps the
 * program folder and reloads them, and the fixture's TearDown undoes both. A test whose result
 * depends on the rules, or on there being none, therefore calls ecrit_correspondance before its
 * first lookup.
 */
#include "base/fichier_texte.h"
#include "app/rep_programme.h"
#include "commun/environnement_test.h"
#include "io/reconnaissance_colonnes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Keeps the temporary folder alive after ecrit_correspondance returns, until the next call or
// TearDown; null outside that span.
std::unique_ptr<rep_programme_temporaire> g_rep;

// Writes the correspondence file of a fresh program folder (an empty list writes none).
void ecrit_correspondance(const QStringList& lignes)
{
    // The old folder is destroyed before the new one is built. With the assignment alone, the new
    // object would be constructed first and the old one's destructor would run after it.
    g_rep.reset();
    g_rep = std::make_unique<rep_programme_temporaire>();
    // The path is asked for only now, with the new folder in place.
    const QString chemin = chemin_programme(QStringLiteral("Vadrolines_correspondance.txt"));
    QFile::remove(chemin);
    if (!lignes.isEmpty())
        ecrire_lignes(chemin, lignes);
    // Must come last: lookups use the rules of the latest reload, not the file itself.
    recharge_correspondance();
}

// Every test leaves the program folder it found.
class reconnaissance_colonnes : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The folder goes first, so that the reload no longer finds this test's rules. Resetting a
        // null pointer does nothing, which suits tests that wrote no correspondence.
        g_rep.reset();
        recharge_correspondance();
    }
};
} // namespace

TEST_F(reconnaissance_colonnes, traduit_entete_noms_longs_et_unites)
{
    ecrit_correspondance({});
    // The comparison is exact, case included. Accents are optional (MAGNÉSIUM and MAGNESIUM both
    // give Mg), a unit may stand in round or square brackets, and S04 with a zero is read as SO4.
    // A header without a translation, such as DURETE, comes back as it is.
    const std::pair<const char*, const char*> cas[] = {
        {"CALCIUM (MG/L)", "CA"},      {"CHLORURES", "Cl"},         {"MAGNÉSIUM", "Mg"},
        {"MAGNESIUM [MEQ/L]", "Mg"},   {"HYDROGÉNOCARBONATES", "HCO3"}, {"MANGANÈSE", "Mn"},
        {"ALUMINIUM", "Al"},           {"POTENTIEL REDOX (MV)", "eH"}, {"DURETE", "DURETE"},
        {"CONDUCTIVITÉ (µS/CM)", "c25°C"}, {"COND. LABO", "c25Lab"},  {"BICARBONATES", "HCO3"},
        {"TEMPÉRATURE (°C)", "T°C"},   {"DATE DE PRÉLÈVEMENT", "Date"}, {"DÉBIT", "Débit"},
        {"S04", "SO4"},                {"HARDNESS", "HARDNESS"},
    };
    for (const auto& [entree, attendu] : cas)
        EXPECT_EQ(traduit_entete(QString::fromUtf8(entree)), QString::fromUtf8(attendu)) << entree;
}

TEST_F(reconnaissance_colonnes, fichier_de_correspondance)
{
    // The first field of a line is the name to give back and the others are read as it, with the
    // blanks around them ignored. SULFAT is listed under both SO4 and SiO2 to test precedence; the
    // quoted and empty lines must not disturb the rules after them.
    ecrit_correspondance({QStringLiteral("' commentaire"), QString(), QStringLiteral("SO4, SULFAT , SULPHATES"),
                          QStringLiteral("Cl,CHLORIDE"), QStringLiteral("SiO2,SILICA,SULFAT")});
    EXPECT_EQ(traduit_entete(QStringLiteral("SULFAT")), QStringLiteral("SO4"));  // first rule wins
    // Case is ignored for the main name too, and a name that no rule holds is returned unchanged.
    EXPECT_EQ(correspondance(QStringLiteral("so4")), QStringLiteral("SO4"));
    EXPECT_EQ(correspondance(QStringLiteral("Nitrate")), QStringLiteral("Nitrate"));
    // The cell is trimmed and compared without regard to case, so this one meets SULPHATES.
    EXPECT_TRUE(est_alias(QStringLiteral("SO4"), QStringLiteral(" sulphates\t")));
    EXPECT_FALSE(est_alias(QStringLiteral("SO4"), QStringLiteral("SO4")));  // only the other names
    EXPECT_FALSE(est_alias(QStringLiteral("NO3"), QStringLiteral("SULFAT")));  // no rule for NO3
    // Chloride is listed for Cl, yet a workbook cell is recognised as Cl only by its own rule.
    EXPECT_NE(reconnait_entete(QStringLiteral("Chloride"), QStringLiteral("Cl")), QStringLiteral("Cl"));
    EXPECT_EQ(reconnait_entete(QStringLiteral("Sulphates"), QStringLiteral("SO4")), QStringLiteral("SO4"));
    // A reload replaces the rules instead of adding to them: SULFAT is no longer translated.
    ecrit_correspondance({});
    EXPECT_EQ(traduit_entete(QStringLiteral("SULFAT")), QStringLiteral("SULFAT"));
}

TEST_F(reconnaissance_colonnes, reconnait_entete_de_classeur)
{
    ecrit_correspondance({});
    // One question per row: must cellule be taken for nom? The same cell may be asked about
    // several names.
    struct cas_t {
        const char* cellule;
        const char* nom;
        bool reconnu;
    };
    // The false rows guard against matching by prefix: Cations is not Ca, Kr is not K, and CO3H-
    // is HCO3 although it begins with CO3. An empty cell matches nothing here.
    const cas_t cas[] = {
        {"Calcium", "Ca", true},          {"Ca2+ (mg/L)", "Ca", true},     {"Cations", "Ca", false},
        {"CO3H-", "CO3", false},          {"CO3H-", "HCO3", true},         {"CO3--", "CO3", true},
        {"Bicarbonates", "HCO3", true},   {"Chlorures", "Cl", true},       {"Cl-", "Cl", true},
        {"Clore", "Cl", false},           {"Aluminium", "Al", true},       {"Alcalinité", "Al", false},
        {"T°C terrain", "T°C", true},     {"Magnésium", "Mg", true},       {"Mg++", "Mg", true},
        {"K+", "K", true},                {"Kr", "K", false},              {"Na+", "Na", true},
        {"Nitrates", "NO3", true},        {"Débit (L/s)", "Débit", true},  {"Debit", "Débit", true},
        {"S04", "SO4", true},             {"Libellé du point", "Libellé", true},
        {"Date prélèvement", "Date", true}, {"Li+", "Li+", true},          {"Groupes", "Groupe", true},
        {"Potentiel en Hydrogène (pH)", "pH", true}, {"PH", "pH", true},   {"", "Ca", false},
    };
    for (const cas_t& c : cas) {
        const QString r = reconnait_entete(QString::fromUtf8(c.cellule), QString::fromUtf8(c.nom));
        // A match returns the name asked for. For a refusal only a different result is required,
        // whatever its text.
        EXPECT_EQ(r == QString::fromUtf8(c.nom), c.reconnu) << c.cellule << " / " << c.nom;
    }
}

TEST_F(reconnaissance_colonnes, conductivite_et_libelle)
{
    bool ms = false;
    // The last argument receives whether the cell gives its unit as mS/cm.
    EXPECT_EQ(reconnait_entete(QStringLiteral("Cond. (mS/cm)"), QStringLiteral("c25°C"), false, &ms), QStringLiteral("c25°C"));
    EXPECT_TRUE(ms);
    // ms is still true from the call above, so this also proves that the function writes false and
    // does not merely set true.
    EXPECT_EQ(reconnait_entete(QStringLiteral("C.E. µS/cm"), QStringLiteral("c25°C"), false, &ms), QStringLiteral("c25°C"));
    EXPECT_FALSE(ms);
    // The flag may be left out, and the header needs no unit to be recognised.
    EXPECT_EQ(reconnait_entete(QStringLiteral("Conductivité à 25°C"), QStringLiteral("c25°C")), QStringLiteral("c25°C"));
    // SampleSiteName stands for the label only when the row has no label column of its own.
    EXPECT_EQ(reconnait_entete(QStringLiteral("SampleSiteName"), QStringLiteral("Libellé"), false), QStringLiteral("Libellé"));
    EXPECT_NE(reconnait_entete(QStringLiteral("SampleSiteName"), QStringLiteral("Libellé"), true), QStringLiteral("Libellé"));
}

TEST_F(reconnaissance_colonnes, cherche_entete_et_cherche_nom)
{
    // Row 1: a title; row 2: headers with two pH columns, the first one empty below.
    const QList<QStringList> feuille = {
        {QStringLiteral("Lieu :"), QStringLiteral("Vallée"), {}, {}, {}},
        {QStringLiteral("Code"), QStringLiteral("PH"), QStringLiteral("Calcium"), QStringLiteral("pH"), QStringLiteral("CO3H")},
        {QStringLiteral("P1"), {}, QStringLiteral("12"), QStringLiteral("7.1"), QStringLiteral("150")},
    };
    // Rows and columns count from 1 here, while the lists count from 0. The lambda refers to
    // feuille, which must outlive it.
    const lecteur_feuille lit = [&](int l, int c) -> QString {
        // The row is tested before at(l - 1) is used for the width. Positions outside the sheet
        // read as empty cells.
        if (l < 1 || l > feuille.size() || c < 1 || c > feuille.at(l - 1).size())
            return {};
        // For example, lit(2, 3) reads feuille[1][2], "Calcium", which is why Ca is expected at
        // row 2, column 3.
        return feuille.at(l - 1).at(c - 1);
    };
    const position_feuille ca = cherche_entete(lit, 5, QStringLiteral("Ca"), 1, 5, false);
    EXPECT_EQ(ca.ligne, 2);
    EXPECT_EQ(ca.colonne, 3);
    // With true as last argument, a header with nothing below it is passed over: column 2 is empty
    // in row 3, column 4 holds 7.1. With false the first match, column 2, is kept.
    const position_feuille ph = cherche_entete(lit, 5, QStringLiteral("pH"), 1, 5, true);
    EXPECT_EQ(ph.colonne, 4);
    EXPECT_EQ(cherche_entete(lit, 5, QStringLiteral("pH"), 1, 5, false).colonne, 2);
    // CO3H is the only near candidate and stands for HCO3, so nothing is found, which
    // cherche_entete reports as 0, 0.
    const position_feuille co3 = cherche_entete(lit, 5, QStringLiteral("CO3"), 1, 5, false);
    EXPECT_EQ(co3.ligne, 0);
    EXPECT_EQ(co3.colonne, 0);
    // No cell reads NOM; "Code" in row 2 is accepted for it.
    const position_feuille nom = cherche_nom(lit, 5, QStringLiteral("NOM"));
    EXPECT_EQ(nom.ligne, 2);
    EXPECT_EQ(nom.colonne, 1);
    EXPECT_EQ(cherche_nom(lit, 5, QStringLiteral("LIEU")).ligne, 1);
    // Not found is row -1 here but 0 for cherche_entete, so a caller cannot use the same equality
    // test for both.
    EXPECT_EQ(cherche_nom(lit, 5, QStringLiteral("NAME")).ligne, -1);
}

TEST_F(reconnaissance_colonnes, repare_utf8)
{
    // The bytes C3 A9 read as Latin-1 give two characters, which the repair joins into one é.
    EXPECT_EQ(repare_utf8(QString::fromLatin1("Magn\xC3\xA9sium")), QStringLiteral("Magnésium"));
    // The C is written \x43 because a hex escape takes every hex digit that follows: \xB0C would
    // be a single escape.
    EXPECT_EQ(repare_utf8(QString::fromLatin1("T\xC2\xB0\x43")), QStringLiteral("T°C"));
    // A stray Windows-1252 "é" makes the file read as single bytes; É is C3 89, whose
    // second byte then reads as "‰".
    const QString lu = decode_8bits(QByteArray("\xC3\x89tat \xC3\xA7\xC3\xA0 \xE9"));
    // Confirms the single-byte reading. Had the bytes been decoded as UTF-8, there would be
    // nothing left to repair.
    ASSERT_TRUE(lu.startsWith(QChar(0xC3)));
    // The pairs are joined while the lone E9, already a correct é, stays.
    EXPECT_EQ(repare_utf8(lu), QStringLiteral("État çà é"));
    // Ã followed by a blank cannot be a UTF-8 pair, so it is kept.
    EXPECT_EQ(repare_utf8(QStringLiteral("Ã seul")), QStringLiteral("Ã seul"));
}

// Headers of tables written by other programs: charges, units after a blank, English names.
TEST_F(reconnaissance_colonnes, entetes_d_autres_programmes)
{
    ecrit_correspondance({});
    // Charges are dropped except for iron, where they choose the name: Fe2+ gives Fe(II), Fe3+
    // gives Fe(III), bare Fe gives Fer. In SO42- the 2 belongs to the charge. T needs its unit to
    // become T°C, and headers left untranslated come back in capitals, as Na/K does.
    const std::pair<const char*, const char*> cas[] = {
        {"Ca2+", "Ca"},         {"Ca++", "Ca"},          {"Mg 2+", "Mg"},        {"SO4 2-", "SO4"},
        {"SO42-", "SO4"},       {"CO32-", "CO3"},        {"PO43-", "PO4"},       {"PO4 3- (mg/L)", "PO4"},
        {"NO2-", "NO2"},        {"NH4+", "NH4"},         {"Br-", "Br"},          {"Sr2+", "Sr"},
        {"Mn2+", "Mn"},         {"Al3+", "Al"},          {"Fe", "Fer"},          {"Fe2+", "Fe(II)"},
        {"Fe++", "Fe(II)"},     {"Fe3+", "Fe(III)"},     {"Fe (III)", "Fe(III)"}, {"Fe (mg/L)", "Fer"},
        {"Li", "Li+"},          {"Sr", "Sr"},            {"Ca mg/L", "CA"},      {"SiO2 mg/L", "SIO2"},
        {"Label", "Libellé"},   {"Temp", "T°C"},         {"Temperature", "T°C"}, {"T (°C)", "T°C"},
        {"Water temperature", "T°C"}, {"EC", "c25°C"},   {"Cond", "c25°C"},      {"Conductivity", "c25°C"},
        {"SpC", "c25°C"},       {"Sampling date", "Date"}, {"Alk", "TAC"},       {"Alkalinity (mg/L as CaCO3)", "TAC"},
        {"Chloride", "Cl"},     {"Sulphate", "SO4"},     {"T", "T"},             {"Fe ug/L", "FE UG/L"},
        // Sodium and potassium together; a ratio or a single ion is not.
        {"Na+K", "Na+K"},       {"K+Na", "Na+K"},        {"KNa", "Na+K"},        {"Na + K", "Na+K"},
        {"Na+K (mg/L)", "Na+K"}, {"Na+ + K+", "Na+K"},   {"Na+K mg/L", "Na+K"},  {"Na/K", "NA/K"},
        {"Na", "NA"},           {"K+", "K"},
    };
    for (const auto& [entree, attendu] : cas)
        EXPECT_EQ(traduit_entete_source(QString::fromUtf8(entree)).nom, QString::fromUtf8(attendu)) << entree;
    EXPECT_TRUE(traduit_entete_source(QStringLiteral("EC (mS/cm)")).en_ms);
    EXPECT_FALSE(traduit_entete_source(QStringLiteral("EC (µS/cm)")).en_ms);
    EXPECT_FALSE(traduit_entete_source(QStringLiteral("EC uS/cm")).en_ms);
    // For alkalinity the result also carries the basis named in the header; non_dite records that
    // none was given instead of assuming one.
    const entete_source alk = traduit_entete_source(QStringLiteral("Alk (mg/L as HCO3)"));
    EXPECT_TRUE(alk.alcalinite);
    EXPECT_EQ(alk.base, base_alcalinite::hco3);
    EXPECT_EQ(traduit_entete_source(QStringLiteral("Alkalinity as CaCO3")).base, base_alcalinite::caco3);
    EXPECT_EQ(traduit_entete_source(QStringLiteral("Alk")).base, base_alcalinite::non_dite);
    // The user's rules come first.
    ecrit_correspondance({QStringLiteral("Na,EC")});
    // Without a rule EC gives c25°C, as in the table above.
    EXPECT_EQ(traduit_entete_source(QStringLiteral("EC")).nom, QStringLiteral("Na"));
    for (const char* nom : {"ID", "Well", "station", "Sample ID", "sample_id", "Échantillon", "Probe", "Muestra", "Punto"})
        EXPECT_TRUE(est_colonne_des_noms(QString::fromUtf8(nom))) << nom;
    // The whole header must match: ShortID only ends in ID, and Wells only begins with Well.
    for (const char* nom : {"ShortID", "Wells", "Ca", ""})
        EXPECT_FALSE(est_colonne_des_noms(QString::fromUtf8(nom))) << nom;
}
