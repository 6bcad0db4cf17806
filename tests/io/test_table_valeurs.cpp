/*
 * Checks how table_valeurs spreads the composite cells of an analysis grid over named output
 * columns, separating numbers from text. Each test fills a grille_texte, builds the table_valeurs
 * from it, then reads a row through the helper valeurs, which pairs fields with headers.
 */
#include "io/table_valeurs.h"

#include "base/nombre.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <gtest/gtest.h>

namespace {

// The value under each output header of one row, "#" in front of a number.
QMap<QString, QString> valeurs(const table_valeurs& v, int r)
{
    std::vector<champ_valeur> champs;
    v.champs(r, champs);
    // Fields and headers are paired by index below, so both lists must have the same length.
    EXPECT_EQ(static_cast<qsizetype>(champs.size()), v.entetes().size());
    QMap<QString, QString> m;
    for (size_t j = 0; j < champs.size(); ++j) {
        QString t;
        // The number is written with a decimal point, so "7,4" becomes "#7.4", while "<0,5" is not
        // a number and keeps its comma.
        if (champs[j].nombre)
            ajoute_nombre_point(champs[j].texte, t.append(QLatin1Char('#')));
        else
            t = champs[j].texte.toString();
        // A repeated header would silently overwrite the earlier value in the map, so uniqueness
        // has to be checked on entetes() itself.
        m.insert(v.entetes().at(static_cast<qsizetype>(j)), t);
    }
    return m;
}

} // namespace

// Each decorated cell the pass writes spreads into named columns, numbers bare.
TEST(table_valeurs, champs_des_cellules_decorees)
{
    const rep_programme_temporaire rep;
    initialise_table_ions();
    // The cells below use decimal commas, so this has to be set before v is built.
    fixe_separateur_decimal(QLatin1Char(','));
    grille_texte t;
    init_tableau_standard(t, {});
    // A column outside the standard set: its second part gets a numbered header, "Piezo 2".
    const int x = t.ajoute_colonne(QStringLiteral("Piezo"));
    // Analyses sit in rows 1 and 2, hence three rows for two analyses. Row 2 is left without
    // results on purpose.
    t.fixe_RowCount(3);
    t.nb_analyses = 2;
    const struct {
        const char* colonne;
        const char* cellule;
        QList<QPair<const char*, const char*>> attendus;
    } cas[] = {
        {"Nom", "12", {{"Nom", "12"}}},
        {"pH", "7,4", {{"pH", "#7.4"}}},
        {"NO3", "<0,5", {{"NO3", "<0,5"}, {"NO3 meq/L", ""}}},
        {"Ca", "    63,76   | 3,18160  | 0,51964  | 0,82666",
         {{"Ca", "#63.76"}, {"Ca meq/L", "#3.18160"}, {"Ca gamma", "#0.51964"}, {"Ca activité", "#0.82666"}}},
        {"CO2", "  4,4 | 0,1", {{"CO2", "#4.4"}, {"CO2 mmol/L", "#0.1"}, {"CO2 gamma", ""}}},
        {"SiO2", " 12 | 0,19972 | -9,830 | -2,560",
         {{"SiO2 mmol/L", "#0.19972"}, {"SiO2 log K1", "#-9.830"}, {"SiO2 log K2", "#-2.560"}}},
        {"Balance", " -5%", {{"Balance", "#-5"}}},
        {"cC±%", "+12%", {{"cC±%", "#12"}}},
        {"TDS", "  345      |  300", {{"TDS", "#345"}, {"TDS résidu sec", "#300"}}},
        {"Bal=0% si Ca=", "   -  |  -  |  75,11",
         {{"Bal=0% si Ca= facteur balance", ""}, {"Bal=0% si Ca= facteur conductivité", ""}, {"Bal=0% si Ca=", "#75.11"}}},
        {"Ryznar\tR-tendance\tLangelier\tL-tendance", "  7,50  \tFortement corrosive  \t  0,00  \teau incrustante",
         {{"Ryznar", "#7.50"}, {"R-tendance", "Fortement corrosive"}, {"Langelier", "#0.00"}, {"L-tendance", "eau incrustante"}}},
        {"IsCalcite", " 0,25    |   1,78", {{"IsCalcite", "#0.25"}, {"IsCalcite 10^IS", "#1.78"}}},
        {"CMTD", "  3,50000000 |  3,40000000 | k0=-1,468  k1=-6,352  k2=-10,329 T=25,00",
         {{"CMTD", "#3.50000000"}, {"CMTD analysé", "#3.40000000"}, {"CMTD log K0", "#-1.468"},
          {"CMTD log K1", "#-6.352"}, {"CMTD log K2", "#-10.329"}, {"CMTD T°C", "#25.00"}}},
        {"C14calc", "  123,4 L d eau pour 3g de C ( HCO3 seul =>   45,6 L ) BaSO4 <=    1,2g BaCl2",
         {{"C14calc", "#123.4"}, {"C14calc HCO3 seul", "#45.6"}, {"C14calc BaCl2 g", "#1.2"}}},
        {"age3H", "  12,3 \t   45,6", {{"age3H", "#12.3"}, {"age3H exponentiel", "#45.6"}}},
        {"Piezo", "1 | 2", {{"Piezo", "#1"}, {"Piezo 2", "#2"}}},
    };
    // The name looked up may itself contain tabs: the Ryznar entry is one grid column that yields
    // four output columns.
    for (const auto& k : cas)
        t.fixe_cellule(k.colonne == QLatin1String("Piezo") ? x : cherche_colonne(t, QString::fromUtf8(k.colonne)), 1,
                       QString::fromUtf8(k.cellule));
    const table_valeurs v(t);
    // The separator changes after v is built and before its fields are read, so the numbers must
    // still come out right under the new setting.
    fixe_separateur_decimal(QChar());
    const QMap<QString, QString> m = valeurs(v, 1);
    for (const auto& k : cas)
        for (const auto& [entete, valeur] : k.attendus) {
            // Needed before the comparison: value() gives an empty string for a missing header,
            // which would pass wherever an empty field is expected, as for "CO2 gamma".
            ASSERT_TRUE(m.contains(QString::fromUtf8(entete))) << entete;
            EXPECT_EQ(m.value(QString::fromUtf8(entete)), QString::fromUtf8(valeur)) << entete;
        }
    // Names and tendencies are text columns; a row without results has every field empty.
    EXPECT_TRUE(v.texte(v.entetes().indexOf(QStringLiteral("Nom"))));
    EXPECT_TRUE(v.texte(v.entetes().indexOf(QStringLiteral("R-tendance"))));
    EXPECT_FALSE(v.texte(v.entetes().indexOf(QStringLiteral("Ca"))));
    for (const QString& e : valeurs(v, 2))
        EXPECT_TRUE(e.isEmpty());
    // No analysis carries a concentration factor: no column for it.
    EXPECT_FALSE(v.entetes().contains(QStringLiteral("Ca facteur de concentration")));
    // Counted in the list because the map above cannot show a duplicate.
    EXPECT_EQ(v.entetes().count(QStringLiteral("Ryznar")), 1);
}

// The concentration factor, written after the ion fields, gets its column when it is there.
TEST(table_valeurs, facteur_de_concentration)
{
    const rep_programme_temporaire rep;
    initialise_table_ions();
    grille_texte t;
    init_tableau_standard(t, {});
    t.fixe_RowCount(3);
    t.nb_analyses = 2;
    const int ca = cherche_colonne(t, QStringLiteral("Ca"));
    // The fifth part is the concentration factor, after the four parts an ion cell has in the test
    // above.
    t.fixe_cellule(ca, 1, QStringLiteral("40 | 2.0 | 0.7 | 0.7 | 1.50"));
    t.fixe_cellule(ca, 2, QStringLiteral("20 | 1.0 | 0.8 | 0.4 | 0.75"));
    const table_valeurs v(t);
    // 0.75 and not 1.50: the factor is read from the row asked for.
    EXPECT_EQ(valeurs(v, 2).value(QStringLiteral("Ca facteur de concentration")), QStringLiteral("#0.75"));
    // The extra column is decided ion by ion; the Mg cells hold no factor.
    EXPECT_FALSE(v.entetes().contains(QStringLiteral("Mg facteur de concentration")));
}
