// The round trip with a real PHREEQC, when VADROLINES_PHREEQC names its command-line program.
// The shipped WATEQ4F database is always tried; the other three are taken from the folder
// VADROLINES_PHREEQC_BASES when it holds them. Without the program the test is skipped.
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "commun/environnement_test.h"
#include "io/phreeqc_execution.h"
#include "phreeqc_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

// Phase -> index as PHREEQC's own lines give them, for solution `numero`.
std::map<QString, QString> indices_de_phreeqc(const QStringList& sortie, int numero)
{
    std::map<QString, QString> r;
    // The anchor and the escaped dot make the number match whole: for solution 1, "Initial
    // solution 1." matches but "Initial solution 12." does not.
    const QRegularExpression tete(QStringLiteral("^Initial solution %1\\.").arg(numero));
    bool dans_solution = false, dans_indices = false;
    for (const QString& l : sortie) {
        // Any solution header, wanted or not, closes the block before it, so a phase printed for
        // one solution cannot be taken for another's.
        if (l.contains(QLatin1String("Initial solution"))) {
            dans_solution = tete.match(l).hasMatch();
            dans_indices = false;
            continue;
        }
        if (!dans_solution)
            continue;
        // This title line starts with dashes itself. It has to be caught before the test for a
        // closing dashed line, which would otherwise end the search at once.
        if (l.contains(QLatin1String("Saturation indices"))) {
            dans_indices = true;
            continue;
        }
        if (dans_indices && l.startsWith(QLatin1String("---")))
            break;
        // Runs of spaces collapse first, so "  Calcite   0.15   -8.33" splits into "Calcite",
        // "0.15", "-8.33", and the first two words are the phase and its index. A blank line gives
        // a single empty word and is passed over.
        const QStringList mots = l.simplified().split(QLatin1Char(' '));
        if (dans_indices && mots.size() >= 2)
            r[mots.at(0)] = mots.at(1);
    }
    return r;
}

} // namespace

TEST(phreeqc_reel, trois_eaux_sur_chaque_base)
{
    const QString programme = qEnvironmentVariable("VADROLINES_PHREEQC");
    if (programme.isEmpty())
        GTEST_SKIP() << "VADROLINES_PHREEQC does not name a PHREEQC program";
    ASSERT_TRUE(QFileInfo(programme).isExecutable()) << programme.toStdString();
    // The indices are compared as text with what PHREEQC prints, so the program must write them
    // with a decimal point too.
    fixe_separateur_decimal(QLatin1Char('.'));
    const rep_programme_temporaire dossier;
    const QDir bases(qEnvironmentVariable("VADROLINES_PHREEQC_BASES"));

    grille_texte t;
    // A calcium bicarbonate spring, a gypsum water and a sodium chloride well, all marked.
    remplit_table_phreeqc(t, {{{"Nom", "Source du causse"}, {"Phreeq", "oui"}, {"T°C", "11.4"}, {"pH", "7.10"},
                               {"Ca", "77.3"}, {"Mg", "12.3"}, {"Na", "7.3"}, {"K", "1.2"}, {"HCO3", "239.5"},
                               {"Cl", "23.1"}, {"SO4", "15.7"}, {"NO3", "12.7"}, {"SiO2", "8.5"}},
                              {{"Nom", "Forêt n°3;"}, {"Phreeq", "oui"}, {"T°C", "14"}, {"pH", "7.45"}, {"eH", "250"},
                               {"Ca", "480"}, {"Mg", "95"}, {"Na", "30"}, {"K", "4"}, {"HCO3", "210"},
                               {"Cl", "40"}, {"SO4", "1450"}, {"SiO2", "12"}, {"F", "1.1"}},
                              {{"Nom", "Forage | salé"}, {"Phreeq", "oui"}, {"T°C", "22"}, {"pH", "7.9"},
                               {"Ca", "60"}, {"Mg", "40"}, {"Na", "1900"}, {"K", "60"}, {"HCO3", "350"},
                               {"Cl", "3000"}, {"SO4", "400"}, {"Br", "9"}, {"Sr", "3"}}});
    int bases_essayees = 0;
    for (int choix = 0; choix < bases_phreeqc().size(); ++choix) {
        const QString nom = bases_phreeqc().at(choix);
        // QFile::copy does not overwrite, hence the removal first. A database that cannot be
        // copied is passed over, not counted as a failure; item 0 needs no copy.
        if (choix > 0) {
            QFile::remove(chemin_programme(nom));
            if (!QFile::copy(bases.filePath(nom), chemin_programme(nom)))
                continue;
        }
        ++bases_essayees;
        options_phreeqc o;
        o.programme = programme;
        o.base = choix;
        // A new grid for each database, so no cell of the run before can pass for a result of this
        // one.
        grille_texte indices;
        const bilan_phreeqc b = traite_phreeqc(t, 1, 3, o, indices);
        ASSERT_EQ(b.issue, issue_phreeqc::reussi) << nom.toStdString() << ": " << b.erreur_standard.toStdString();
        const QStringList sortie = lire_lignes(chemin_programme(QStringLiteral("out.pqo")));
        EXPECT_EQ(sortie.filter(QRegularExpression(QStringLiteral("^Initial solution \\d+\\."))).size(), 3)
            << nom.toStdString();
        EXPECT_TRUE(sortie.filter(QRegularExpression(QStringLiteral("^\\s*ERROR"))).isEmpty()) << nom.toStdString();
        EXPECT_EQ(b.nb_lues, 3) << nom.toStdString();
        // The header row and one row for each of the three waters; the loops below read rows 1 to
        // 3.
        ASSERT_EQ(indices.RowCount(), 4);
        for (int k = 1; k <= 3; ++k) {
            const auto propres = indices_de_phreeqc(sortie, k);
            EXPECT_FALSE(propres.empty()) << nom.toStdString() << " solution " << k;
            // Column 1 is the analysis number; the phases follow.
            for (int c = 2; c < indices.ColCount(); ++c) {
                const auto trouve = propres.find(indices.cellule(c, 0));
                // A phase that PHREEQC did not print for this solution must leave an empty cell,
                // not a zero. Where it was printed, the text must agree to the last digit: "0.5"
                // would not pass for "0.50".
                const QString attendu = trouve == propres.end() ? QString() : trouve->second;
                EXPECT_EQ(indices.cellule(c, k), attendu)
                    << nom.toStdString() << " solution " << k << " " << indices.cellule(c, 0).toStdString();
            }
        }
        // Row 2 is the second water, "Forêt n°3;", its name without the accent, the degree sign
        // and the semicolon.
        EXPECT_EQ(indices.cellule(0, 2), QStringLiteral("Foret n3"));
    }
    fixe_separateur_decimal(QChar());
    EXPECT_GE(bases_essayees, 1);
}
