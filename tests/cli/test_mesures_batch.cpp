// What a published table measures reaches the calculation whole: sodium and potassium given
// together, and a measured TDS kept beside the calculated one.
#include "app/messages.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "document/document.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Ca 1 meq/L, Na 3 meq/L, K 0.1 meq/L against Cl, SO4 and HCO3 of 1, 1 and 2.1 meq/L: the
// balance closes with Na, and falls to about -60 % without it. A gives Na and K together
// only, B all three, C K and the sum; D gives a sum below its K, which says nothing of Na.
const QByteArray k_sodium_potassium =
    "Nom;Ca;Na;K;Na + K (mg/L);Cl;SO4;HCO3;pH;TDS\n"
    "A;20.04;;;72.91;35.45;48.03;128.14;7;250\n"
    "B;20.04;69;3.91;72.91;35.45;48.03;128.14;7;\n"
    "C;20.04;;3.91;72.91;35.45;48.03;128.14;7;260 | 240\n"
    "D;20.04;;80;72.91;35.45;48.03;128.14;7;\n";

class mesures_batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString entree = d.filePath(QStringLiteral("publie.csv"));
        QFile f(entree);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k_sodium_potassium);
        f.close();
        options_batch o;
        o.entree = entree;
        o.sortie = d.filePath(QStringLiteral("resultat.tsv"));
        ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    }
    QString cellule(const char* colonne, int ligne) const
    {
        const grille_texte& t = doc.table;
        const int c = cherche_colonne(t, QString::fromUtf8(colonne));
        return c < 0 ? QStringLiteral("<absent>") : t.cellule(c, ligne);
    }
    double valeur(const char* colonne, int ligne) const
    {
        return static_cast<double>(valeur_nombre(cellule(colonne, ligne).section(QLatin1Char('|'), 0, 0)));
    }
    const rep_programme_temporaire rep;
    QTemporaryDir d;
    document doc;
};

TEST_F(mesures_batch, sodium_et_potassium_ensemble_dans_na)
{
    ASSERT_EQ(doc.table.nb_analyses, 4);
    // Na: the sum where Na is missing, less K where K is measured; B keeps its own.
    EXPECT_NEAR(valeur("Na", 1), 72.91, 1e-9);
    EXPECT_NEAR(valeur("Na", 2), 69, 1e-9);
    EXPECT_NEAR(valeur("Na", 3), 69, 1e-6);
    EXPECT_TRUE(cellule("Na", 4).section(QLatin1Char('|'), 0, 0).trimmed().isEmpty()) << cellule("Na", 4).toStdString();
    EXPECT_NEAR(valeur("K", 3), 3.91, 1e-9);
    for (int l = 1; l <= 3; ++l)
        EXPECT_LT(std::abs(valeur("Balance", l)), 2) << "row " << l << " " << cellule("Balance", l).toStdString();
    EXPECT_LT(valeur("Balance", 4), 0);

    const QString journal = lire_lignes(chemin_programme(QStringLiteral("erreur_log.txt"))).join(QLatin1Char('\n'));
    EXPECT_TRUE(journal.contains(texte_message(961) + QStringLiteral(" <Na + K (mg/L)> : 2"))) << journal.toStdString();
}

TEST_F(mesures_batch, tds_mesure_garde_a_cote_du_calcule)
{
    // The measured value in a column of its own; "TDS" is the sum the pass finds (about 305
    // mg/L here). A decorated cell is a TDS this program calculated, not a measure.
    EXPECT_EQ(cellule("TDS mesuré", 1).trimmed(), QStringLiteral("250"));
    EXPECT_TRUE(cellule("TDS mesuré", 2).trimmed().isEmpty());
    EXPECT_TRUE(cellule("TDS mesuré", 3).trimmed().isEmpty());
    for (int l = 1; l <= 3; ++l)
        EXPECT_NEAR(valeur("TDS", l), 305, 2) << "row " << l;

    // The output table carries both, and reads back with the measured one in its place.
    const QStringList lignes = lire_lignes(d.filePath(QStringLiteral("resultat.tsv")));
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_TRUE(lignes.at(0).split(QLatin1Char('\t')).contains(QStringLiteral("TDS mesuré")));
    options_batch o;
    o.entree = d.filePath(QStringLiteral("resultat.tsv"));
    o.sortie = d.filePath(QStringLiteral("relu.tsv"));
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    EXPECT_EQ(cellule("TDS mesuré", 1).trimmed(), QStringLiteral("250"));
    EXPECT_TRUE(cellule("TDS mesuré", 2).trimmed().isEmpty());
    EXPECT_NEAR(valeur("TDS", 2), 305, 2);
}

} // namespace
