// Help lines of the analysis table's columns, read with the language files the program ships.
#include "chem/aide_colonnes.h"
#include "chem/constantes.h"
#include "chem/ions.h"

#include "app/messages.h"
#include "app/rep_programme.h"
#include "commun/environnement_test.h"
#include "table/colonnes.h"
#include "base/nombre.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The macro must expand to a string literal, because it is joined to the file name by literal
// concatenation.
const QString k_base = QStringLiteral(VADROLINES_DONNEES_SOURCE "/wateq4f.dat");

// The messages, the number mode, the separator and the constants are shared by the whole process.
// The fixture sets each of them before a test and puts them back or rebuilds them afterwards, so
// that the order of tests does not matter.
class aide_colonnes_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied before langue() runs, since loading a language file replaces the list.
        m_messages = liste_messages();
        m_avec_numero = mode_avec_numero();
        // The accessor returns a reference, so this assignment changes the shared setting itself;
        // the value saved just above is what TearDown restores.
        mode_avec_numero() = false;
        fixe_separateur_decimal(QLatin1Char(','));
        initialise_table_ions();
        langue(k_langue_francais);
        constantes_depuis(k_base);
    }
    void TearDown() override
    {
        // The temporary folder never holds this file, so the table is rebuilt from its fallback
        // rows. That also undoes a test that erased a constant's name.
        constantes_depuis(dossier.filePath(QStringLiteral("absent.dat")));  // no edited row stays behind
        liste_messages() = m_messages;
        mode_avec_numero() = m_avec_numero;
        fixe_separateur_decimal(QChar());
    }
    void langue(const QString& nom)
    {
        // QFile::copy refuses to overwrite, so a copy left by an earlier call has to go first. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        QFile::remove(chemin_programme(nom));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VADROLINES_DONNEES_SOURCE "/") + nom, chemin_programme(nom)));
        ASSERT_TRUE(lire_fichier_langue(nom));
    }
    // The process-wide table, as the constants window builds it, from the database or from
    // its fallback rows when the path names no file.
    void constantes_depuis(const QString& base)
    {
        // The third argument also names a file that does not exist, so only the base passed in can
        // change the rows from one call to the next.
        construit_table_constantes(constantes(), 25, dossier.filePath(QStringLiteral("absent.dat")), base);
    }
    // Both members exist before SetUp runs, which already needs the program folder for the
    // language file and the temporary folder for the missing path.
    rep_programme_temporaire programme;
    QTemporaryDir dossier;

private:
    QStringList m_messages;
    bool m_avec_numero = false;
};

// A column heading and the three help lines expected for it, as UTF-8. An empty string means that
// the line must be present and blank.
struct cas {
    const char* entete;
    const char* l1;
    const char* l2;
    const char* l3;
};

// Compares all three lines for each heading. The trace adds the heading to any failure, since
// every row shares the same assertions.
void verifie(const cas* debut, const cas* fin)
{
    for (const cas* c = debut; c != fin; ++c) {
        SCOPED_TRACE(c->entete);
        const QStringList l = aide_de_colonne(QString::fromUtf8(c->entete));
        // Returns at once on a wrong count, because at(2) below requires three lines.
        ASSERT_EQ(l.size(), 3);
        EXPECT_EQ(l.at(0).toStdString(), c->l1);
        EXPECT_EQ(l.at(1).toStdString(), c->l2);
        EXPECT_EQ(l.at(2).toStdString(), c->l3);
    }
}
} // namespace

TEST_F(aide_colonnes_test, lignes_en_francais_de_colonnes_types)
{
    // The first line tells what the column is, the second its unit or that it is calculated, the
    // third what follows from it. Constants come from the database with two decimals and the local
    // separator, as in -8,48, and -23 stays without decimals. " T°C " shows that blanks around a
    // heading do not prevent its recognition, and a heading of blanks alone gives three empty
    // lines.
    const cas table[] = {
        {"Ca", "Cation dissous Ca : charge +2, masse molaire 40,08 g/mol",
         "Unité : mg/L ; une valeur suivie de m (2m) est lue en mmol/L et convertie",
         "Après le calcul : mg/L | meq/L | coef. d'activité | activité (mmol/L)"},
        {"SO4", "Anion dissous SO4 : charge -2, masse molaire 96,0576 g/mol",
         "Unité : mg/L ; une valeur suivie de m (2m) est lue en mmol/L et convertie",
         "Après le calcul : mg/L | meq/L | coef. d'activité | activité (mmol/L)"},
        {"IsCalcite", "Indice de saturation (calcite) : log(PAI/K), puis PAI/K", "Valeur calculée, ne pas saisir",
         "log K(25) des constantes : Kc = -8,48   K2 = -10,33"},
        {"pCO2 éq.[atm]", "pCO2 en équilibre avec l'activité de HCO3 et le pH",
         "Valeur calculée, ne pas saisir ; unité : atm | log",
         "log K(25) des constantes : K0 = -1,47   K1 = -6,35"},
        {"H3SiO4", "Anion dissous H3SiO4 : charge -1, masse molaire 95,0843 g/mol",
         "Valeur calculée, ne pas saisir ; unité : mg/L",
         "log K(25) des constantes : Ki13 = -9,83   Ki14 = -23"},
        // Decimals of a formula follow the system separator; "Cond Mol." keeps its point.
        {"cCALC", "Conductivité calculée des activités, à la température Tc du calcul",
         "Valeur calculée, ne pas saisir ; unité : µS/cm",
         "Calcul : Σ |z| × a × Cond Mol. × 1,109 / (1 + 0,023 × (25 − Tc))"},
        {"Mg/Ca", "Rapport Mg/Ca des concentrations en mmol/L", "Valeur calculée, ne pas saisir", "Calcul : Mg / Ca"},
        {"Cations[meq]", "Somme des ions z > 0", "Valeur calculée, ne pas saisir ; unité : meq/L",
         "Calcul : Σ |z| × mmol/L"},
        {"Stiff", "Place de l'échantillon dans le diagramme Stiff : de 1 à 40, ou vide", "", ""},
        {"Phreeq", "« oui » : l'échantillon est pris par l'outil Phreeq ; vide : il est laissé de côté", "", ""},
        {" T°C ", "Température de l'échantillon ; vide : température par défaut du calcul", "Unité : °C", ""},
        // Not standard: the generic text; named like an ion of the table, read as that ion.
        {"Lithologie", "Colonne supplémentaire « Lithologie »",
         "Saisie ou lue d'un fichier, n'entre dans aucun calcul ; liste : colonnes_supplementaires.txt", ""},
        {"H2CO3", "Espèce dissoute H2CO3, sans charge : masse molaire 62,025 g/mol",
         "Unité : mg/L ; une valeur suivie de m (2m) est lue en mmol/L et convertie",
         "Après le calcul : mg/L | meq/L | coef. d'activité | activité (mmol/L)"},
        {"  ", "", "", ""},
    };
    verifie(std::begin(table), std::end(table));
}

TEST_F(aide_colonnes_test, constantes_de_la_table_de_secours_et_constante_absente)
{
    // Without a database the fallback rows hold their log K as written; a constant whose
    // name left the table is reported as not found.
    constantes_depuis(dossier.filePath(QStringLiteral("pas_de_base.dat")));
    const int kg = constantes().ligne_cste(QStringLiteral("Kg"));
    // Stops before the edit below, which would otherwise touch a row that does not belong to Kg.
    ASSERT_GT(kg, 0);
    // Erasing the name is enough to make the lookup fail, even though the row and its log K are
    // still in the grid.
    constantes().grille.fixe_cellule(cc_cste, kg, QString());
    // Ki13 shows -9.83 with a point although the separator is a comma: fallback text is copied,
    // whereas the database value in the previous test is formatted as -9,83.
    const cas table[] = {
        {"H4SiO4", "Espèce dissoute H4SiO4, sans charge : masse molaire 96,0843 g/mol",
         "Valeur calculée, ne pas saisir ; unité : mg/L", "log K(25) des constantes : Ki13 = -9.83   Ki14 = -23"},
        {"IsGypse", "Indice de saturation (gypse) : log(PAI/K), puis PAI/K", "Valeur calculée, ne pas saisir",
         "log K(25) des constantes : Kg = non trouvée"},
    };
    verifie(std::begin(table), std::end(table));
}

TEST_F(aide_colonnes_test, texte_de_langue_sans_marque)
{
    // A user's language file may drop the mark: the column's name still shows.
    liste_messages()[1009] = QStringLiteral("Marque d'outil");
    // XY is no known column, so its first line comes from the generic message replaced above. With
    // no mark to fill, the name is added at the end after a space.
    EXPECT_EQ(aide_de_colonne(QStringLiteral("XY")).at(0), QStringLiteral("Marque d'outil XY"));
}

TEST_F(aide_colonnes_test, chaque_colonne_standard_a_son_aide_en_francais_et_en_anglais)
{
    // Each language replaces the messages of the one before, so the reference text below has to be
    // taken again on every turn.
    for (const QString& nom : {k_langue_francais, k_langue_anglais}) {
        langue(nom);
        // Keeps the first two words of the generic help, "Colonne supplémentaire" in French. They
        // are read from the loaded language, so the same check serves English without a second
        // literal.
        const QString generique = aide_de_colonne(QStringLiteral("Lithologie")).at(0).section(QLatin1Char(' '), 0, 1);
        for (const QString& entete : colonnes_standard()) {
            SCOPED_TRACE((nom + QStringLiteral(" / ") + entete).toStdString());
            const QStringList l = aide_de_colonne(entete);
            ASSERT_EQ(l.size(), 3);
            EXPECT_FALSE(l.at(0).trimmed().isEmpty());
            // A standard column without help of its own would fall back to the generic text and
            // start with these words.
            EXPECT_FALSE(l.at(0).startsWith(generique)) << l.at(0).toStdString();
            for (const QString& ligne : l) {
                EXPECT_FALSE(ligne.contains(QStringLiteral("ww("))) << ligne.toStdString();
                // A mark still visible means that a message was shown without its argument being
                // filled in.
                EXPECT_FALSE(ligne.contains(QStringLiteral("%1")) || ligne.contains(QStringLiteral("%2")))
                    << ligne.toStdString();
            }
        }
    }
}
