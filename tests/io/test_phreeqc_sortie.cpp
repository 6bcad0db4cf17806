#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "io/phreeqc_entree.h"
#include "io/phreeqc_sortie.h"
#include "table/grille_texte.h"

#include <gtest/gtest.h>

namespace {

// Two solutions given in the reverse order, the second one without a description, a phase
// missing from the first, decoys before the first solution and in a species section.
const char* const k_sortie = R"(------------------
Reading data base.
------------------
  Calcite           5.55     -8.48   -8.48  CaCO3
-------------------------------------------
Beginning of initial solution calculations.
-------------------------------------------

Initial solution 2.	Puits

-----------------------------Solution composition------------------------------

	Ca                 1.000e-03   1.000e-03

----------------------------Description of solution----------------------------

                                       pH  =   7.300

----------------------------Distribution of species----------------------------

	Calcite         8.88    1.0

------------------------------Saturation indices-------------------------------

  Phase               SI** log IAP   log K(298 K,   1 atm)

  Mg-Calcite        9.99     -8.00   -8.00  CaMgCO3
  Calcite           0.15     -8.33   -8.48  CaCO3
  CO2(g)           -2.10    -3.56   -1.46  CO2

Initial solution 1.

-----------------------------Solution composition------------------------------

----------------------------Distribution of species----------------------------

------------------------------Saturation indices-------------------------------

  Calcite          -0.42     -8.90   -8.48  CaCO3
  Gypsum           -1.75     -6.33   -4.58  CaSO4:2H2O

Initial solution 7.	Horsliste

------------------------------Saturation indices-------------------------------

  Calcite           3.00     -8.90   -8.48  CaCO3

------------------
End of simulation.
------------------
)";

} // namespace

TEST(phreeqc_sortie, phases_exactes_et_solutions_par_numero)
{
    fixe_separateur_decimal(QLatin1Char(','));
    const QStringList phases{"Calcite", "Gypsum", "CO2(g)"};
    const sortie_phreeqc s = lit_sortie_phreeqc(decoupe_lignes(QString::fromUtf8(k_sortie)), phases);
    fixe_separateur_decimal(QChar());
    ASSERT_EQ(s.solutions.size(), 3u);
    EXPECT_EQ(s.solutions[0].numero, 2);
    EXPECT_EQ(s.solutions[0].description, QStringLiteral("Puits"));
    EXPECT_EQ(s.solutions[0].indices, QStringList({"0,15", "", "-2,10"}));
    EXPECT_EQ(s.solutions[1].numero, 1);
    EXPECT_EQ(s.solutions[1].description, QString());
    EXPECT_EQ(s.solutions[1].indices, QStringList({"-0,42", "-1,75", ""}));
    EXPECT_TRUE(s.erreurs.isEmpty());

    // Back in table order: block k takes the indices of solution k, a block PHREEQC left out
    // keeps its name, and a solution number no block has is dropped.
    entree_phreeqc e;
    e.lignes_tableau = {4, 9, 11};
    e.noms = {"A", "B", "C"};
    e.numeros_n = {"4", "12", ""};
    grille_texte g;
    remplit_grille_indices(g, QStringLiteral("nom"), phases, e, s);
    ASSERT_EQ(g.RowCount(), 4);
    // The analysis number beside the name, then the phases.
    EXPECT_EQ(g.ligne(0), QStringList({"nom", "n", "Calcite", "Gypsum", "CO2(g)"}));
    EXPECT_EQ(g.ligne(1), QStringList({"A", "4", "-0,42", "-1,75", ""}));
    EXPECT_EQ(g.ligne(2), QStringList({"B", "12", "0,15", "", "-2,10"}));
    EXPECT_EQ(g.ligne(3), QStringList({"C", "", "", "", ""}));
    EXPECT_EQ(lignes_indices(g).value(2), QStringLiteral("B\t12\t0,15\t\t-2,10\t"));
}

TEST(phreeqc_sortie, resume)
{
    const sortie_phreeqc s = lit_sortie_phreeqc(decoupe_lignes(QString::fromUtf8(k_sortie)), phases_par_defaut());
    const QStringList r = s.lignes_resume();
    // Nothing before the first solution, no species, each solution behind its separator, the
    // dash lines labelled with their solution.
    EXPECT_EQ(r.value(0), QString(90, QLatin1Char('_')));
    EXPECT_EQ(r.value(2), QStringLiteral("Initial solution 2.\tPuits"));
    EXPECT_FALSE(r.join('\n').contains(QLatin1String("5.55")));
    EXPECT_FALSE(r.join('\n').contains(QLatin1String("8.88")));
    // The label is the solution's header without the words "Initial solution", set directly in
    // front of the dash line.
    EXPECT_TRUE(r.contains(QStringLiteral(" 2.\tPuits------------------------------Saturation indices-------------------------------")));
    // Three solutions give only two of these rules, since the first one is opened by the
    // underscore line.
    EXPECT_EQ(r.filter(QString(90, QLatin1Char('='))).size(), 2);
    EXPECT_TRUE(r.contains(QStringLiteral("  Calcite           0.15     -8.33   -8.48  CaCO3")));
}

TEST(phreeqc_sortie, solutions_au_dela_du_tableau_non_lues)
{
    // An output that claims more solutions than any input of ours sends: read up to the
    // table's size, and said.
    QByteArray contenu;
    for (int n = 1; n <= 30000; ++n)
        contenu += "Initial solution " + QByteArray::number(n) + ".\tA\n";
    const sortie_phreeqc s = lit_sortie_phreeqc(QByteArrayView(contenu), phases_par_defaut());
    EXPECT_EQ(s.solutions.size(), 10500u);
    EXPECT_EQ(s.solutions.back().numero, 10500);
    ASSERT_EQ(s.erreurs.size(), 1);
    EXPECT_TRUE(s.erreurs.at(0).contains(QStringLiteral("10500"))) << s.erreurs.at(0).toStdString();
}

TEST(phreeqc_sortie, erreurs_et_reaction)
{
    const QStringList lignes{"Initial solution 1.\tA", "------------------------------Saturation indices---",
                             "  Calcite  0.10  x", "ERROR: Unknown input in SOLUTION keyword.",
                             "Beginning of batch-reaction calculations.", "Initial solution 2.\tB",
                             "  ERROR: Calculations terminated."};
    const sortie_phreeqc s = lit_sortie_phreeqc(lignes, {"Calcite"});
    EXPECT_EQ(s.erreurs, QStringList({"ERROR: Unknown input in SOLUTION keyword.", "ERROR: Calculations terminated."}));
    // The error inside the block is that solution's: what it printed is no result.
    ASSERT_EQ(s.solutions.size(), 1u);
    EXPECT_TRUE(s.solutions[0].en_erreur);
    EXPECT_EQ(s.solutions[0].indices, QStringList{QString()});
    EXPECT_EQ(s.erreurs_generales, QStringList{"ERROR: Calculations terminated."});

    // The default phases, and the header alone for a list of comments only.
    EXPECT_EQ(phases_par_defaut().size(), 16);
    EXPECT_EQ(phases_par_defaut().value(3), QStringLiteral("CO2(g)"));
    grille_texte g;
    remplit_grille_indices(g, QStringLiteral("nom[phreeqc.dat]"), {}, entree_phreeqc{}, s);
    EXPECT_EQ(lignes_indices(g), QStringList{"nom[phreeqc.dat]\tn\t"});
}

// What PHREEQC 3 writes when it cannot solve a water (pH 2.5 with 290 mg/L HCO3): errors
// inside the block, the indices all the same, then the solution named and the stop.
TEST(phreeqc_sortie, blocs_entiers_et_solution_echouee)
{
    const QStringList tete{"Reading data base.", "Beginning of initial solution calculations.",
                           "Initial solution 1.\tBon", "------Saturation indices------",
                           "  Calcite          -0.09     -8.51   -8.42  CaCO3"};
    const QStringList echec{"Initial solution 2.\tAcide", "WARNING: Maximum iterations exceeded, 100",
                            "ERROR:           Alkalinity has not converged. Total: 4.754646e-03",
                            "------Saturation indices------", "  Calcite         -11.94    -20.36   -8.42  CaCO3",
                            "ERROR: Model failed to converge for initial solution  2.", "Stopping."};
    sortie_phreeqc s = lit_sortie_phreeqc(tete + echec, {"Calcite"});
    ASSERT_EQ(s.solutions.size(), 2u);
    EXPECT_TRUE(s.reconnue);
    EXPECT_FALSE(s.fin_simulation);
    EXPECT_TRUE(s.solutions[0].lue());
    EXPECT_EQ(s.solutions[0].indices, QStringList{"-0.09"});
    EXPECT_TRUE(s.solutions[1].en_erreur);
    EXPECT_EQ(s.solutions[1].indices, QStringList{QString()});
    EXPECT_EQ(s.solutions[1].erreurs.size(), 2);
    EXPECT_TRUE(s.erreurs_generales.isEmpty());

    // Cut short: the last block is not whole, so it gives nothing.
    s = lit_sortie_phreeqc(tete, {"Calcite"});
    ASSERT_EQ(s.solutions.size(), 1u);
    EXPECT_FALSE(s.solutions[0].lue());
    EXPECT_EQ(s.solutions[0].indices, QStringList{QString()});
    s = lit_sortie_phreeqc(tete + QStringList{"------------------", "End of simulation."}, {"Calcite"});
    EXPECT_TRUE(s.fin_simulation);
    EXPECT_TRUE(s.solutions[0].lue());

    // A solution named before its block was read is failed all the same.
    s = lit_sortie_phreeqc(QStringList{"Reading data base.", "ERROR: Model failed to converge for initial solution  4."},
                           {"Calcite"});
    ASSERT_EQ(s.solutions.size(), 1u);
    EXPECT_EQ(s.solutions[0].numero, 4);
    EXPECT_TRUE(s.solutions[0].en_erreur);

    // Empty, binary or another program's text: none of PHREEQC's markers.
    EXPECT_FALSE(lit_sortie_phreeqc(QByteArrayView(), {"Calcite"}).reconnue);
    const QByteArray binaire("\x7f" "ELF\x02\x01\x00\x00\xff\xfe  Calcite 1.0\n", 22);
    EXPECT_FALSE(lit_sortie_phreeqc(QByteArrayView(binaire), {"Calcite"}).reconnue);
}
