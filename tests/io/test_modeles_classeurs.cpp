#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "commun/environnement_test.h"
#include "io/archive_classeur.h"
#include "io/bdh.h"
#include "io/classeur.h"
#include "io/fichier_dia.h"
#include "io/modeles_classeurs.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

const QString k_donnees = QStringLiteral(VADROLINES_DONNEES_SOURCE);

feuille_classeur lit(const QString& chemin)
{
    feuille_classeur f;
    QString e;
    EXPECT_TRUE(lit_classeur(chemin, 1, f, e)) << e.toStdString();
    return f;
}

double nombre(const QString& t)
{
    long double v = 0;
    EXPECT_TRUE(lit_nombre_simple(t, v)) << "<" << t.toStdString() << ">";
    return static_cast<double>(v);
}

// The sheet as LibreOffice computes it from the formulas alone: its profile told to
// recalculate every formula on load (it would otherwise show the cached values).
std::optional<QList<QStringList>> recalcule(const QString& xlsx, const QTemporaryDir& d)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return std::nullopt;
    const QString profil = d.filePath(QStringLiteral("profil"));
    QDir().mkpath(profil + QStringLiteral("/user"));
    ecrire_lignes(profil + QStringLiteral("/user/registrymodifications.xcu"),
                  {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                   QStringLiteral("<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">"),
                   QStringLiteral("<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop "
                                  "oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>"),
                   QStringLiteral("</oor:items>")});
    const QString copie = d.filePath(QStringLiteral("calcul.xlsx"));
    QFile::remove(copie);
    QFile::copy(xlsx, copie);
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profil, QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false"),
                      QStringLiteral("--outdir"), d.path(), copie});
    EXPECT_TRUE(p.waitForFinished(180000));
    QList<QStringList> lignes;
    for (const QString& l : lire_lignes(d.filePath(QStringLiteral("calcul.csv"))))
        lignes.append(l.split(QLatin1Char(',')));
    EXPECT_FALSE(lignes.isEmpty());
    return lignes;
}

// Cell (row, column from 1) of a recalculated sheet.
QString case_csv(const QList<QStringList>& l, int ligne, int colonne)
{
    return l.value(ligne - 1).value(colonne - 1);
}

// ---------------------------------------------------------------- balance

struct cas_balance {
    analyse_balance analyse;
    double cations, anions, balance, tds;  // worked out by hand from the ion table's masses
    const char* verdict;
};

// Ca 40.08, Mg 24.305, Na 22.98977, K 39.0983, HCO3 61.0171, Cl 35.453, SO4 96.0576,
// NO3 62.0049 g/mol. First: 2·77.3/40.08 + 2·12.3/24.305 + 7.3/22.98977 + 1.2/39.0983 =
// 5.21765 meq/L against 239.5/61.0171 + 23.1/35.453 + 2·15.7/96.0576 + 12.7/62.0049 = 5.10841.
const cas_balance k_balance[] = {
    {{QStringLiteral("KAR-01"),
      {QStringLiteral("77.3"), QStringLiteral("12.3"), QStringLiteral("7.3"), QStringLiteral("1.2"), QString(),
       QStringLiteral("239.5"), QString(), QStringLiteral("23.1"), QStringLiteral("15.7"), QStringLiteral("12.7"),
       QString(), QStringLiteral("8.5")}},
     5.217647, 5.108406, 1.057921, 397.6, "équilibrée"},
    // Sodium typed ten times too high: 2·60/40.08 + 2·10/24.305 + 230/22.98977 = 13.82134
    // against 150/61.0171 + 35/35.453 + "<0.5" (not a number, left out) = 3.44555.
    {{QStringLiteral("faute"),
      {QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("230"), QString(), QString(),
       QStringLiteral("150"), QString(), QStringLiteral("35"), QStringLiteral("<0.5")}},
     13.821338, 3.445550, 60.09067, 485, "à vérifier"},
};

class modeles_balance : public ::testing::Test {
protected:
    void SetUp() override
    {
        initialise_tables_chimie();
        chemin = d.filePath(QStringLiteral("balance.xlsx"));
        QString e;
        ASSERT_TRUE(ecrit_modele_balance(chemin, {k_balance[0].analyse, k_balance[1].analyse}, e)) << e.toStdString();
    }
    QTemporaryDir d;
    QString chemin;
    // Columns: A name, B..M the 12 inputs, N..X the 11 meq columns, then the sums.
    static constexpr int c_cations = 25, c_anions = 26, c_balance = 27, c_tds = 28, c_verdict = 29;
};

TEST_F(modeles_balance, valeurs_des_formules_pour_deux_analyses)
{
    const feuille_classeur f = lit(chemin);
    EXPECT_EQ(f.cellule(10, 1), QStringLiteral("Nom"));
    EXPECT_EQ(f.cellule(10, c_balance), QStringLiteral("Balance %"));
    const auto controle = [](const auto& cellule) {
        for (int i = 0; i < 2; ++i) {
            const int l = k_premiere_ligne_balance + i;
            const cas_balance& c = k_balance[i];
            EXPECT_NEAR(nombre(cellule(l, c_cations)), c.cations, 1e-5) << l;
            EXPECT_NEAR(nombre(cellule(l, c_anions)), c.anions, 1e-5) << l;
            EXPECT_NEAR(nombre(cellule(l, c_balance)), c.balance, 1e-4) << l;
            EXPECT_NEAR(nombre(cellule(l, c_tds)), c.tds, 1e-9) << l;
            EXPECT_EQ(cellule(l, c_verdict), QString::fromUtf8(c.verdict)) << l;
        }
        // A row left empty gives no balance, no TDS and no verdict.
        EXPECT_TRUE(cellule(k_premiere_ligne_balance + 2, c_balance).isEmpty());
        EXPECT_TRUE(cellule(k_premiere_ligne_balance + 2, c_verdict).isEmpty());
    };
    // The values cached with the formulas, as a reader that does not calculate sees them.
    controle([&f](int l, int c) { return f.cellule(l, c); });
    // The formulas themselves, computed by LibreOffice.
    const auto calcul = recalcule(chemin, d);
    if (!calcul)
        GTEST_SKIP() << "soffice absent: formulas checked through their cached values only";
    controle([&calcul](int l, int c) { return case_csv(*calcul, l, c); });
}

// ---------------------------------------------------------------- radiocarbon

// Worked out by hand for the two examples of the shipped model. Example 1: T = 285.15 K,
// log K1 = −6.44455, log K2 = −10.46328; at pH 7.2, α0 = 0.149308, α1 = 0.850228; CT =
// 5 / (α1 + 2α2) = 5.87437 mmol/L, so mCO2 = 0.877092 and mHCO3 = 4.994552; Tamers A0 =
// 100·(0.877092 + 2.497276)/5.871644 = 57.4689 pmc; Pearson A0 = 100·(−13)/(−21) = 61.9048;
// ages = T½/ln 2 · ln(A0/45).
struct cas_c14 {
    double m_co2, m_hco3, a0_tamers, a0_pearson;
    double ages[8];  // uncorrected, Tamers, Pearson, Fontes & Garnier; Libby then Cambridge
};
const cas_c14 k_c14[] = {
    {0.877092, 4.994552, 57.46888, 61.90476,
     {6414.353, 6600.978, 1964.702, 2021.865, 2561.978, 2636.518, 3030.899, 3119.083}},
    // Example 2, 18 °C, pH 6.8, TAC 3.2, 12.5 pmc: ln(100/12.5) = 3 ln 2, so the uncorrected
    // ages are exactly three half-lives.
    {1.260930, 3.198378, 64.13818, 73.80952,
     {16704, 17190, 13136.334, 13518.533, 14264.542, 14679.566, 15002.440, 15438.934}},
};
constexpr int c_co2 = 20, c_hco3 = 21, c_a0_tamers = 22, c_a0_pearson = 23, c_ages = 25;

TEST(modeles_c14, valeurs_des_formules_pour_deux_analyses)
{
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("c14.xlsx"));
    QString e;
    ASSERT_TRUE(ecrit_modele_c14(chemin, exemples_c14(), e)) << e.toStdString();
    const feuille_classeur f = lit(chemin);
    EXPECT_EQ(f.cellule(11, c_ages + 2), QStringLiteral("âge Tamers Libby"));
    const auto controle = [](const auto& cellule) {
        for (int i = 0; i < 2; ++i) {
            const int l = ligne_analyse_c14(i + 1);
            const cas_c14& c = k_c14[i];
            EXPECT_NEAR(nombre(cellule(l, c_co2)), c.m_co2, 1e-5) << l;
            EXPECT_NEAR(nombre(cellule(l, c_hco3)), c.m_hco3, 1e-5) << l;
            EXPECT_NEAR(nombre(cellule(l, c_a0_tamers)), c.a0_tamers, 1e-4) << l;
            EXPECT_NEAR(nombre(cellule(l, c_a0_pearson)), c.a0_pearson, 1e-4) << l;
            for (int k = 0; k < 8; ++k)
                EXPECT_NEAR(nombre(cellule(l, c_ages + k)), c.ages[k], 2e-3) << l << " " << k;
            // The fixed parameters of the models, where the user edits them.
            EXPECT_EQ(cellule(l, 10), QStringLiteral("-21"));
            EXPECT_EQ(cellule(l, 11), QStringLiteral("100"));
        }
    };
    controle([&f](int l, int c) { return f.cellule(l, c); });
    const auto calcul = recalcule(chemin, d);
    if (!calcul)
        GTEST_SKIP() << "soffice absent: formulas checked through their cached values only";
    controle([&calcul](int l, int c) { return case_csv(*calcul, l, c); });
}

TEST(modeles_c14, sans_activite_les_ages_restent_vides)
{
    analyse_c14 a = exemples_c14().at(0);
    a.a_c14.clear();
    const resultat_c14 r = calcule_c14(a);
    EXPECT_NEAR(r.a0_tamers, k_c14[0].a0_tamers, 1e-4);
    for (double age : r.ages)
        EXPECT_TRUE(std::isnan(age));
    // A carbonate with activity raises A0 in proportion to its share (1 − q).
    a.a_carbonate = QStringLiteral("10");
    EXPECT_NEAR(calcule_c14(a).a0_tamers, 57.46888 + 10 * (1 - 0.5746888), 1e-4);
}

TEST(modeles_c14, cellules_prises_du_tableau)
{
    fixe_separateur_decimal(QLatin1Char(','));
    grille_texte t;
    init_tableau_standard(t, {});
    t.fixe_RowCount(3);
    t.nb_analyses = 2;
    const auto met = [&t](const char* col, int l, const char* v) {
        t.fixe_cellule(cherche_colonne(t, QString::fromUtf8(col)), l, QString::fromUtf8(v));
    };
    met("Nom", 1, " F1 ");
    met("T°C", 1, "12,5");
    met("pH", 1, "7,20");
    met("TAC", 1, "4,5");
    met("a_C14", 1, "45");
    met("13C", 1, "-13,1");
    met("Nom", 2, "F2");
    // No TAC typed: the alkalinity the pass wrote first in "_TAC".
    met("_TAC", 2, "3,20000000 | 3,10000000");
    const QList<analyse_c14> a = analyses_c14(t);
    fixe_separateur_decimal(QChar());
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a.at(0).nom, QStringLiteral("F1"));
    EXPECT_EQ(a.at(0).t, QStringLiteral("12.5"));
    EXPECT_EQ(a.at(0).ph, QStringLiteral("7.20"));
    EXPECT_EQ(a.at(0).c13, QStringLiteral("-13.1"));
    EXPECT_EQ(a.at(1).tac, QStringLiteral("3.20000000"));
    EXPECT_EQ(a.at(1).c13_sol, QStringLiteral("-21"));
}

// ---------------------------------------------------------------- shipped files

// The files of data/ are what the program writes today: a change of a model is shipped by
// scripts/genere_modeles, never left behind.
TEST(modeles_livres, identiques_a_ce_que_le_programme_ecrit)
{
    initialise_tables_chimie();
    QTemporaryDir d;
    QString e;
    ASSERT_TRUE(ecrit_modele_balance(d.filePath(QStringLiteral("Balance.xl0")), {}, e));
    ASSERT_TRUE(ecrit_modele_c14(d.filePath(QStringLiteral("C14 FH RS 2f.xl0")), exemples_c14(), e));
    ASSERT_TRUE(ecrit_formatage_bdh_defaut(d.filePath(QStringLiteral("vuzUriva_formatage.xlsx")), altitudes_exemple_bdh(), e));
    ASSERT_TRUE(ecrit_ini_bdh(d.filePath(QStringLiteral("vuzUriva.ini")), ini_bdh_defaut()));
    for (const char* nom : {"Balance.xl0", "C14 FH RS 2f.xl0", "vuzUriva_formatage.xlsx", "vuzUriva.ini"}) {
        QFile a(k_donnees + QLatin1Char('/') + QString::fromUtf8(nom)), b(d.filePath(QString::fromUtf8(nom)));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << nom;
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << nom << " differs: run scripts/genere_modeles";
    }
}

TEST(modeles_livres, formules_du_modele_balance)
{
    // The template has no values to cache: its formulas are checked as text.
    archive_classeur z;
    QString e;
    ASSERT_TRUE(z.ouvre(k_donnees + QStringLiteral("/Balance.xl0"), e)) << e.toStdString();
    QByteArray xml;
    ASSERT_TRUE(z.lit_xml(QStringLiteral("xl/worksheets/sheet1.xml"), xml, e));
    const QString s = QString::fromUtf8(xml);
    EXPECT_TRUE(s.contains(QStringLiteral("<f>IF(ISNUMBER(B11),B11*ABS(B$8)/B$7,\"\")</f>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<f>SUM(N11,O11,P11,Q11,R11)</f>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<f>IF(Y11+Z11&gt;0,(Y11-Z11)/(Y11+Z11)*100,\"\")</f>")));
    EXPECT_TRUE(s.contains(QStringLiteral("<f>IF(AA210=\"\",\"\",IF(ABS(AA210)&lt;=5,")));
    const feuille_classeur f = lit(k_donnees + QStringLiteral("/Balance.xl0"));
    // The masses and charges come from the ion table.
    EXPECT_EQ(f.cellule(7, 2), QStringLiteral("40.08"));
    EXPECT_EQ(f.cellule(8, 9), QStringLiteral("-1"));
}

// ---------------------------------------------------------------- BDH+

TEST(bdh_par_defaut, trois_fichiers_de_l_exemple_livre)
{
    initialise_tables_chimie();
    const QString formatage = k_donnees + QStringLiteral("/vuzUriva_formatage.xlsx");
    formatage_bdh f;
    QString e;
    ASSERT_TRUE(lit_formatage_bdh(lit(formatage), formatage, f, e)) << e.toStdString();
    EXPECT_EQ(f.nb_parametres(), 15);
    EXPECT_EQ(f.entete_mesures.count(QLatin1Char(';')) + 1, 13);
    EXPECT_EQ(f.entete_echantillons.count(QLatin1Char(';')) + 1, 15);
    EXPECT_EQ(f.entete_debits.count(QLatin1Char(';')) + 1, 6);
    EXPECT_EQ(f.libelle_debit_manuel, QStringLiteral("manual gauging"));
    ini_bdh ini;
    ASSERT_TRUE(lit_ini_bdh(k_donnees + QStringLiteral("/vuzUriva.ini"), ini));
    EXPECT_EQ(ini.fichier_description, QStringLiteral("vuzUriva_formatage.xlsx"));
    grille_texte t;
    donnees_dia sections;
    ASSERT_TRUE(lire_fichier_dia(k_donnees + QStringLiteral("/exemple.dia"), t, sections, &e)) << e.toStdString();
    const fichiers_prets_bdh p = prepare_fichiers_bdh(t, f, ini, QStringLiteral("exemple.dia"));
    EXPECT_TRUE(p.problemes.isEmpty()) << p.problemes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.lignes_echantillons, t.nb_analyses);
    // Each analysis has its field values, ions and water isotopes; tritium one time in two.
    EXPECT_GT(p.lignes_mesures, 13 * t.nb_analyses);
    for (int l = 5; l < p.mesures.size(); ++l)
        ASSERT_EQ(p.mesures.at(l).split(QLatin1Char(';')).size(), 13) << p.mesures.at(l).toStdString();
    // Every sampling point of the example has its altitude.
    for (int l = 5; l < p.echantillons.size(); ++l)
        EXPECT_FALSE(p.echantillons.at(l).split(QLatin1Char(';')).at(2).isEmpty()) << p.echantillons.at(l).toStdString();
    EXPECT_TRUE(p.echantillons.at(5).startsWith(QStringLiteral("Exemple Vadrolines;KAR-01;492;ground gallery;")));
}

} // namespace
