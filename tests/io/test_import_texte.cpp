#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/rep_programme.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "io/import_texte.h"
#include "base/nombre.h"
#include "io/reconnaissance_colonnes.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class import_texte_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        rep = std::make_unique<rep_programme_temporaire>();
        fixe_separateur_decimal(QLatin1Char(','));
        // The ion table the unit conversion reads, as at program start.
        initialise_table_ions();
        QFile::remove(chemin_programme(QStringLiteral("Vadrolines_correspondance.txt")));
        recharge_correspondance();
        init_tableau_standard(table, {});
        // A table already holding one analysis: a failed import must leave it as it is.
        table.fixe_cellule(cherche_colonne(table, QStringLiteral("Nom")), 1, QStringLiteral("ancienne"));
        table.nb_analyses = 1;
    }
    void TearDown() override { fixe_separateur_decimal(QChar()); }

    QString fichier(const QString& nom, const QByteArray& octets)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(octets);
        return chemin;
    }
    resultat_import_texte importe(const QString& chemin, unite_import unite = unite_import::mg_l)
    {
        options_import_texte o;
        o.unite = unite;
        o.avis_unite = false;
        o.avis_echec = false;
        return importe_texte(table, chemin, o);
    }
    QString cellule(const char* colonne, int ligne) const
    {
        return table.cellule(cherche_colonne(table, QString::fromUtf8(colonne)), ligne);
    }
    long double valeur(const char* colonne, int ligne) const { return valeur_nombre(cellule(colonne, ligne)); }
    bool inchangee() const { return table.nb_analyses == 1 && cellule("Nom", 1) == QLatin1String("ancienne"); }

    std::unique_ptr<rep_programme_temporaire> rep;
    QTemporaryDir dossier;
    grille_texte table;
};

} // namespace

TEST_F(import_texte_test, entetes_libres_tabulation)
{
    const QByteArray texte =
        "Nom\tCalcium (mg/L)\tMagn\xC3\xA9sium\tNa+\tK+\tChlorures\tSO4--\tHCO3-\tpH\tT\xC2\xB0" "C\tLi+\tMn\tLibell\xC3\xA9\tDate\n"
        "P1\t12.5\t3,2\t8\t1\t10\t20\t150\t7.2\t12\t0.1\t0.05\tSt. Jean, aval\t12.03.2020\n"
        "Lac CODE-2\t-0.5\t1e-3\t\t\t\t\t\t\t\t\t\t\t\n"
        "\n"
        "\t99\t99\n"
        "12.03\tn.d.\t<0.01\n";
    const resultat_import_texte r = importe(fichier(QStringLiteral("a.txt"), texte));
    ASSERT_EQ(r.issue, issue_import::reussi);
    ASSERT_EQ(table.nb_analyses, 3);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("P1"));
    EXPECT_EQ(cellule("Ca", 1), QStringLiteral("    12,5"));
    EXPECT_DOUBLE_EQ(double(valeur("Mg", 1)), 3.2);
    EXPECT_DOUBLE_EQ(double(valeur("Na", 1)), 8);
    EXPECT_DOUBLE_EQ(double(valeur("K", 1)), 1);
    EXPECT_DOUBLE_EQ(double(valeur("Cl", 1)), 10);
    EXPECT_DOUBLE_EQ(double(valeur("SO4", 1)), 20);
    EXPECT_DOUBLE_EQ(double(valeur("HCO3", 1)), 150);
    EXPECT_DOUBLE_EQ(double(valeur("pH", 1)), 7.2);
    EXPECT_DOUBLE_EQ(double(valeur("T°C", 1)), 12);
    EXPECT_DOUBLE_EQ(double(valeur("Li+", 1)), 0.1);
    // Mn keeps its values: "n" is not a word at the end of "MN".
    EXPECT_DOUBLE_EQ(double(valeur("Mn", 1)), 0.05);
    EXPECT_EQ(cellule("n", 3), format_fixe(4, 0, 3));
    EXPECT_EQ(cellule("Groupe", 2), QStringLiteral("1"));
    EXPECT_EQ(cellule("Stat", 3), QStringLiteral("oui"));
    // Labels, dates and names are not numbers: their points and commas stay.
    EXPECT_EQ(cellule("Libellé", 1), QStringLiteral("St. Jean, aval"));
    EXPECT_EQ(cellule("Date", 1), QStringLiteral("12.03.2020"));
    EXPECT_EQ(cellule("Nom", 3), QStringLiteral("12.03"));
    // A data line holding a key word is data: its name and its minus sign stay.
    EXPECT_EQ(cellule("Nom", 2), QStringLiteral("Lac CODE-2"));
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 2)), -0.5);
    EXPECT_DOUBLE_EQ(double(valeur("Mg", 2)), 0.001);
    EXPECT_TRUE(cellule("Na", 2).isEmpty());
    // Values below detection keep their limit; a value not determined is no value, never 0.
    EXPECT_TRUE(cellule("Ca", 3).isEmpty());
    EXPECT_DOUBLE_EQ(double(valeur("Mg", 3)), 0.01);
    EXPECT_EQ(r.lieu, QStringLiteral("Lieu :"));
    EXPECT_TRUE(QFileInfo::exists(r.copie_source));
    EXPECT_EQ(lire_lignes(r.copie_normalisee).value(1), QStringLiteral("P1\t12,5\t3,2\t8\t1\t10\t20\t150\t7,2\t12\t0,1\t0,05\tSt. Jean, aval\t12.03.2020"));
}

TEST_F(import_texte_test, accents_dans_tous_les_codages)
{
    const QByteArray utf8 = "Nom\tMagn\xC3\xA9sium\tD\xC3\xA9" "bit\nP1\t4\t2\n";
    const QByteArray cp1252 = "Nom\tMagn\xE9sium\tD\xE9" "bit\nP1\t4\t2\n";
    const QByteArray bom = "\xEF\xBB\xBF" + utf8;
    // UTF-8 bytes in a file that also holds a Windows-1252 byte: the header is repaired.
    const QByteArray melange = "Nom\tMagn\xC3\xA9sium\tD\xC3\xA9" "bit\nP\xE9\t4\t2\n";
    for (const QByteArray& octets : {utf8, cp1252, bom, melange}) {
        ASSERT_EQ(importe(fichier(QStringLiteral("b.txt"), octets)).issue, issue_import::reussi);
        EXPECT_DOUBLE_EQ(double(valeur("Mg", 1)), 4) << octets.toStdString();
        EXPECT_DOUBLE_EQ(double(valeur("Débit", 1)), 2) << octets.toStdString();
    }
}

TEST_F(import_texte_test, csv_point_virgule_et_virgule)
{
    struct cas_t {
        QByteArray octets;
        const char* nom2;
    };
    const cas_t cas[] = {
        {"Code;Ca;Mg;Na;K;Cl\r\nS1;12,5;3,5;8;1;10\r\nS2;1;2;3;4;5\r\n", "S2"},
        // Commas as separators, points as decimal marks.
        {"Code,Ca,Mg,Na,K,Cl\nS1,12.5,3.5,8,1,10\nS2,1,2,3,4,5\n", "S2"},
        // A short comma table, quoted names holding commas and quotes.
        {"Sample,Ca,Mg,Na\n\"S1\",12.5,3.5,8\n\"Well 3, north \"\"B\"\"\",1,2,3\n", "Well 3, north \"B\""},
        // Spreadsheets in a decimal-comma locale quote the numbers.
        {"Sample,Ca,Mg,Na\nS1,\"12,5\",\"3,5\",8\n\"Well 3, north \"\"B\"\"\",1,2,3\n", "Well 3, north \"B\""},
    };
    for (const cas_t& c : cas) {
        ASSERT_EQ(importe(fichier(QStringLiteral("c.csv"), c.octets)).issue, issue_import::reussi) << c.octets.toStdString();
        ASSERT_EQ(table.nb_analyses, 2);
        EXPECT_DOUBLE_EQ(double(valeur("Ca", 1)), 12.5);
        EXPECT_DOUBLE_EQ(double(valeur("Mg", 1)), 3.5);
        EXPECT_EQ(cellule("Nom", 2), QString::fromUtf8(c.nom2));
        EXPECT_DOUBLE_EQ(double(valeur("Mg", 2)), 2);
        EXPECT_DOUBLE_EQ(double(valeur("Na", 2)), 3);
    }
}

TEST_F(import_texte_test, cellule_entre_guillemets_sur_deux_lignes)
{
    const QByteArray texte = "Nom;Ca;Libell\xE9\n\"Puits\nnord\";5;\"a;b\"\n\"P2;7;x\nP3;8;y\n";
    ASSERT_EQ(importe(fichier(QStringLiteral("d.csv"), texte)).issue, issue_import::reussi);
    ASSERT_EQ(table.nb_analyses, 3);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("Puits nord"));
    EXPECT_EQ(cellule("Libellé", 1), QStringLiteral("a;b"));
    // A quote that never closes is an ordinary character: the line keeps its columns.
    EXPECT_EQ(cellule("Nom", 2), QStringLiteral("\"P2"));
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 2)), 7);
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 3)), 8);
}

TEST_F(import_texte_test, unites)
{
    const QByteArray meq = "#unit=\tmeq/L\t\t\nNom\tCa\tSO4\tSiO2\tpH\tTAC\nP1\t2\t1\t1\t7\t3\nP2\tn.d.\t\t\t\t\n";
    resultat_import_texte r = importe(fichier(QStringLiteral("e.txt"), meq), unite_import::mmol_l);
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_TRUE(r.unite_du_fichier);
    EXPECT_EQ(r.unite, unite_import::meq_l);
    EXPECT_EQ(cellule("Ca", 1), QStringLiteral("40,080"));
    // Four significant digits, three decimals.
    EXPECT_NEAR(double(valeur("SO4", 1)), 96.0576 / 2, 0.01);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *\\d+,\\d{3}$")).match(cellule("SO4", 1)).hasMatch()) << cellule("SO4", 1).toStdString();
    EXPECT_NEAR(double(valeur("SiO2", 1)), 60.0843, 0.01);  // charge 0: no division
    EXPECT_EQ(cellule("pH", 1).trimmed(), QStringLiteral("7"));
    EXPECT_EQ(cellule("TAC", 1), QStringLiteral("  3"));
    EXPECT_TRUE(cellule("Ca", 2).isEmpty());

    const QByteArray sans = "Nom\tCa\tpH\nP1\t1\t7\n";
    r = importe(fichier(QStringLiteral("f.txt"), sans), unite_import::mmol_l);
    EXPECT_FALSE(r.unite_du_fichier);
    EXPECT_EQ(cellule("Ca", 1), QStringLiteral("40,080"));

    init_tableau_standard(table, {});
    EXPECT_EQ(convertit_unite(QStringLiteral("2"), QStringLiteral("Ca"), unite_import::meq_l, table), QStringLiteral("40,080"));
    EXPECT_EQ(convertit_unite(QStringLiteral("2"), QStringLiteral("H4SiO4"), unite_import::meq_l, table), QStringLiteral("2"));
    EXPECT_EQ(convertit_unite(QStringLiteral("2"), QStringLiteral("Ca"), unite_import::mg_l, table), QStringLiteral("2"));
}

TEST_F(import_texte_test, sans_unite_le_panneau_demande)
{
    options_import_texte o;
    o.avis_unite = false;
    o.avis_echec = false;
    const resultat_import_texte r = importe_texte(table, fichier(QStringLiteral("g.txt"), "Nom\tCa\nP1\t1\n"), o);
    EXPECT_EQ(r.issue, issue_import::unite_a_choisir);
    EXPECT_TRUE(inchangee());
}

TEST_F(import_texte_test, fichier_de_correspondance_et_doublons)
{
    ecrire_lignes(chemin_programme(QStringLiteral("Vadrolines_correspondance.txt")), {QStringLiteral("SO4,SULPHATE,SULPHATES")});
    const QByteArray texte = "Sample ID\tSulphate\tCa\tCa\tXYZ\tTotal Na\nP1\t20\t1\t2\t3\t4\nP2\t21\n";
    ASSERT_EQ(importe(fichier(QStringLiteral("h.txt"), texte)).issue, issue_import::reussi);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("P1"));
    EXPECT_DOUBLE_EQ(double(valeur("SO4", 1)), 20);
    EXPECT_DOUBLE_EQ(double(valeur("Ca", 1)), 1);  // the first of two equal headers
    EXPECT_DOUBLE_EQ(double(valeur("Na", 1)), 4);  // a field ending with a name, as a word
    // A short line leaves the missing cells empty.
    EXPECT_DOUBLE_EQ(double(valeur("SO4", 2)), 21);
    EXPECT_TRUE(cellule("Ca", 2).isEmpty());
    EXPECT_TRUE(cellule("Na", 2).isEmpty());
}

TEST_F(import_texte_test, lieu_et_colonne_n)
{
    const QByteArray texte = "Lieu\tVallée du Rhône\n\tNom\tCa\n7\tP1\t1\n\tP2\t2\n";
    const resultat_import_texte r = importe(fichier(QStringLiteral("i.txt"), texte));
    ASSERT_EQ(r.issue, issue_import::reussi);
    EXPECT_EQ(r.lieu, QStringLiteral("Vallée du Rhône"));
    EXPECT_EQ(cellule("n", 1).trimmed(), QStringLiteral("7"));
    EXPECT_EQ(cellule("n", 2), format_fixe(4, 0, 2));  // empty in the file: numbered
}

TEST_F(import_texte_test, mauvaises_entrees_laissent_le_tableau)
{
    QByteArray trop = "Nom\tCa\n";
    for (int i = 0; i < 10501; ++i)
        trop += "P" + QByteArray::number(i) + "\t1\n";
    const std::pair<QByteArray, issue_import> cas[] = {
        {QByteArray(), issue_import::sans_entete},
        {"12\t3\n4\t5\n", issue_import::sans_entete},
        {"Nom des points\n", issue_import::entete_sans_separateur},
        {"Nom\tCa\n\n\t5\n", issue_import::aucune_analyse},
        {trop, issue_import::trop_d_analyses},
    };
    for (const auto& [octets, issue] : cas) {
        EXPECT_EQ(importe(fichier(QStringLiteral("j.txt"), octets)).issue, issue) << octets.left(40).toStdString();
        EXPECT_TRUE(inchangee());
    }
    EXPECT_EQ(importe(dossier.filePath(QStringLiteral("absent.txt"))).issue, issue_import::fichier_illisible);
    EXPECT_TRUE(inchangee());
}

TEST_F(import_texte_test, arret_et_calcul)
{
    const QString chemin = fichier(QStringLiteral("k.txt"), "Nom\tCa\nP1\t1\n");
    int calculs = 0;
    options_import_texte o;
    o.unite = unite_import::mg_l;
    o.avis_unite = false;
    o.avis_echec = false;
    o.calcul = [&] { ++calculs; };
    int appels = 0;
    o.progression = [&](int fait, int total) {
        EXPECT_EQ(total, static_cast<int>(liste_import_texte().size()));
        return ++appels < 5 && fait > 0;
    };
    EXPECT_EQ(importe_texte(table, chemin, o).issue, issue_import::arrete);
    EXPECT_TRUE(inchangee());
    EXPECT_EQ(calculs, 0);
    o.progression = {};
    EXPECT_EQ(importe_texte(table, chemin, o).issue, issue_import::reussi);
    EXPECT_EQ(calculs, 1);
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("P1"));
}

TEST(nombre_source, nombres_et_textes)
{
    fixe_separateur_decimal(QLatin1Char(','));
    const std::pair<const char*, const char*> cas[] = {
        {"12.5", "12,5"}, {" -0,3 ", "-0,3"}, {"<0.01", "<0,01"}, {"< 5", "<5"}, {"1e-3", "1E-3"},
        {"+4", "+4"},     {".5", ",5"},       {"n.d.", nullptr},  {"ND", nullptr}, {"-", nullptr},
        {"", nullptr},    {"12.03.2020", nullptr}, {"1,234.5", nullptr}, {"7 mg/L", nullptr}, {"1E", nullptr},
    };
    for (const auto& [entree, attendu] : cas) {
        const auto r = nombre_source(QString::fromUtf8(entree));
        if (attendu)
            EXPECT_EQ(r.value_or(QStringLiteral("?")), QString::fromUtf8(attendu)) << entree;
        else
            EXPECT_FALSE(r.has_value()) << entree;
    }
    fixe_separateur_decimal(QChar());
}
