/*
 * Builds a formatting workbook and a three-row analysis table, turns them into the three semicolon
 * files of the BDH export, and reads these back as text. The fixture parses the workbook into f
 * and fills t and ini. prepare_fichiers_bdh combines them into lines in memory, and
 * ecrit_fichiers_bdh writes these to the paths given by fichiers_bdh, in the order measurements,
 * samples, flows. The other tests cover dates, duplicates, incomplete formatting sheets and the
 * settings file.
 */
#include "app/dialogue.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "io/bdh.h"
#include "io/classeur.h"
#include "io/classeurs_test.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A formatting workbook as users keep them: the blocks one under the other.
bool ecrit_formatage(const QString& chemin, bool debits_complets = true)
{
    const api_xlsxwriter* x = xlsxwriter();
    lxw_workbook* wb = x->workbook_new(QFile::encodeName(chemin).constData());
    lxw_worksheet* ws = x->workbook_add_worksheet(wb, "Formatage");
    int r = 0;
    // Writes one sheet row from column A. An empty string skips its column without creating a
    // cell, so {"", "P1", "512"} puts P1 in B and 512 in C; an empty list leaves a blank row
    // between two blocks.
    const auto ligne = [&](std::initializer_list<const char*> cellules) {
        int c = 0;
        for (const char* t : cellules)
            if (*t)
                x->worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c++), t, nullptr);
            else
                ++c;
        ++r;
    };
    ligne({"#TABLEAU"});
    ligne({"colonne", "code", "unité", "méthode", "fraction", "labo", "remarque"});
    ligne({"Ca", "1374", "mg/L", "ICP", "dissous", "LAB1", ""});
    ligne({"Cl", "1337", "mg/L", "IC", "dissous", "LAB1", ""});
    ligne({"pH", "1302", "u", "sonde", "", "terrain", ""});
    // Names a column the table does not have: it still counts among the four parameters but must
    // yield no measurement.
    ligne({"Absente", "9999", "x", "", "", "", ""});
    ligne({});
    ligne({"#MESURES"});
    // The field list sits in one cell. Its final semicolon opens an empty 13th field, which the
    // data lines must have too.
    ligne({"site;point;sample_ID;param;valeur;unite;methode;vide;fraction;labo;rem;source;"});
    ligne({});
    ligne({"#ECHANTILLONS"});
    ligne({"a"});
    ligne({"b"});
    ligne({"c"});
    ligne({"d"});
    ligne({"site;point;alt;type;x;y;sample_ID;milieu;date;heure;mode;a;b;c;source"});
    ligne({});
    ligne({"#DEBITS"});
    ligne({"a"});
    ligne({"b"});
    ligne({"site;point;date;heure;mode;debit"});
    // Leaving this row out keeps the #DEBITS marker but removes the label of the manual flow,
    // which is the incomplete block the refusal test needs.
    if (debits_complets)
        ligne({"libellé", "jaugeage"});
    ligne({});
    ligne({"#ALTITUDES"});
    ligne({"", "point", "altitude"});
    // P1 alone gets an altitude, so P2 can show what a point without one gives.
    ligne({"", "P1", "512"});
    return x->workbook_close(wb) == LXW_NO_ERROR;
}

// Shared setup for the export tests: each test gets its own table, settings and parsed formatting,
// inside a temporary folder that disappears with the fixture.
class bdh_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_tableau_standard(t, {"Heure", "Minute"});
        // Row 0 holds the headings, hence four rows for three analyses.
        t.fixe_RowCount(4);
        t.nb_analyses = 3;
        // Each row carries its own edge cases: a time inside the date, a decimal comma and a
        // second value after a bar; hour and minute in their own cells; an ISO date, a blank Cl
        // and the label E-1 again.
        const char* lignes[][9] = {
            {"P1", "E-1", "05/03/2021 10:15:00", "", "", " 12,5 | 0,62", "  8", "7,2", "3,5"},
            {"P2", "E-2", "06/03/2021", "9", "5", "", "9", "7", ""},
            {"P3", "E-1", "2021-03-07T08:30:00", "", "", "20", " ", "7,1", "1"},
        };
        // Cells are placed by column name, so this order need not match the order of columns in
        // the table.
        const char* colonnes[] = {"Nom", "Libellé", "Date", "Heure", "Minute", "Ca", "Cl", "pH", "Débit"};
        for (int l = 0; l < 3; ++l)
            for (int c = 0; c < 9; ++c)
                t.fixe_cellule(cherche_colonne(t, QString::fromUtf8(colonnes[c])), l + 1, QString::fromUtf8(lignes[l][c]));
        ini.prefixe = QStringLiteral("vuz_202101");
        ini.repertoire = dossier.path();
        ini.site = QStringLiteral("Vuz");
        ini.mail_contributeurs = QStringLiteral("a@b.fr");
        ini.mail_validateurs = QStringLiteral("c@d.fr e@f.fr");
        formatage = dossier.filePath(QStringLiteral("vuzUriva_2021.xlsx"));
        ASSERT_TRUE(ecrit_formatage(formatage));
        feuille_classeur feuille;
        QString e;
        ASSERT_TRUE(lit_classeur(formatage, 1, feuille, e)) << e.toStdString();
        ASSERT_TRUE(lit_formatage_bdh(feuille, formatage, f, e)) << e.toStdString();
    }
    QTemporaryDir dossier;
    grille_texte t;
    ini_bdh ini;
    formatage_bdh f;
    QString formatage;
};

TEST_F(bdh_test, trois_fichiers_aux_champs_comptes)
{
    EXPECT_EQ(f.nb_parametres(), 4);
    EXPECT_EQ(f.libelle_debit_manuel, QStringLiteral("jaugeage"));
    ASSERT_EQ(f.altitudes.size(), 1);  // the line after the marker heads the list
    const fichiers_prets_bdh p = prepare_fichiers_bdh(t, f, ini, QStringLiteral("analyses_2021.dia"));
    EXPECT_TRUE(p.problemes.isEmpty());
    // Ca, Cl and pH for P1, Cl and pH for P2 (no Ca), Ca and pH for P3 (a blank Cl is no
    // value); the parameter whose column the table lacks gives nothing.
    EXPECT_EQ(p.lignes_mesures, 7);
    // One sample line per analysis, but P2 has an empty Débit and so gives no flow line.
    EXPECT_EQ(p.lignes_echantillons, 3);
    EXPECT_EQ(p.lignes_debits, 2);
    const QStringList chemins = fichiers_bdh(ini);
    QString e;
    ASSERT_TRUE(ecrit_fichiers_bdh(chemins, p, e)) << e.toStdString();
    // Heading lines to skip in each file, then the field count each data line must keep.
    const int tetes[] = {5, 5, 3};
    const int champs[] = {13, 15, 6};
    for (int i = 0; i < 3; ++i) {
        QFile fichier(chemins.at(i));
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        const QByteArray octets = fichier.readAll();
        // Line endings are checked on the raw bytes, because the lines from lire_lignes are
        // compared below without them.
        EXPECT_TRUE(octets.contains("\r\n"));
        const QStringList lignes = lire_lignes(chemins.at(i));
        // split keeps empty parts, so a blank field still counts and a missing separator shows up
        // as a wrong total.
        for (int l = tetes[i]; l < lignes.size(); ++l)
            EXPECT_EQ(lignes.at(l).split(QLatin1Char(';')).size(), champs[i]) << i << " " << lignes.at(l).toStdString();
    }
    const QStringList mesures = lire_lignes(chemins.at(0));
    EXPECT_EQ(mesures.at(0), QStringLiteral("a@b.fr;;;;;;;;;;;;"));
    // 1374, mg/L, ICP, dissous and LAB1 come from the Ca row of the formatting sheet; the cell "
    // 12,5 | 0,62" gives 12.5, the part before the bar with a decimal point.
    EXPECT_EQ(mesures.at(5), QStringLiteral("Vuz;P1;E-1;1374;12.5;mg/L;ICP;;dissous;LAB1;;analyses_2021.dia;"));
    const QStringList echantillons = lire_lignes(chemins.at(1));
    // The altitude 512 is looked up by point name, and the three empty fields after manual are a,
    // b and c.
    EXPECT_EQ(echantillons.at(5),
              QStringLiteral("Vuz;P1;512;ground gallery;0;0;E-1;water;05/03/2021;10:15:00;manual;;;;analyses_2021.dia"));
    EXPECT_TRUE(echantillons.at(6).contains(QStringLiteral(";P2;;")));  // no altitude for P2
    EXPECT_EQ(lire_lignes(chemins.at(2)).at(3), QStringLiteral("Vuz;P1;05/03/2021;10:15:00;jaugeage;3.5"));
}

TEST_F(bdh_test, dates_heures_periodes_doublons)
{
    EXPECT_EQ(date_heure_bdh(t, 1), qMakePair(QStringLiteral("05/03/2021"), QStringLiteral("10:15:00")));
    // The date has no time here, so the Heure and Minute cells 9 and 5 supply it, padded to two
    // digits.
    EXPECT_EQ(date_heure_bdh(t, 2), qMakePair(QStringLiteral("06/03/2021"), QStringLiteral("09:05:00")));
    // An ISO date is split at the T and keeps its year-month-day order.
    EXPECT_EQ(date_heure_bdh(t, 3), qMakePair(QStringLiteral("2021-03-07"), QStringLiteral("08:30:00")));
    EXPECT_EQ(periode_bdh(QStringLiteral("vuz_202101")), QStringLiteral("2021-01"));
    // A dash follows the first four digits and the rest stays whole: 20210106 gives 2021-0106.
    EXPECT_EQ(periode_bdh(QStringLiteral("x20210106")), QStringLiteral("2021-0106"));
    EXPECT_NE(periode_bdh(QStringLiteral("vuz_202101")), periode_bdh(QStringLiteral("analyses_2021.dia")));
    int nb = 0;
    // Rows 1 and 3 share E-1 though their names differ, P1 and P3: the label alone makes the
    // duplicate, reported on the later row.
    const QStringList d = doublons_libelle(t, nb);
    EXPECT_EQ(nb, 1);
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d.at(0), QStringLiteral("3\tE-1\t existe déjà en ligne \t1"));
}

TEST_F(bdh_test, point_virgule_dans_un_champ_refuse)
{
    // A semicolon inside a name would shift the fields after it, so the whole export is refused,
    // the message quotes the cell and none of the three files may appear.
    t.fixe_cellule(cherche_colonne(t, QStringLiteral("Nom")), 2, QStringLiteral("P2;bis"));
    const fichiers_prets_bdh p = prepare_fichiers_bdh(t, f, ini, QStringLiteral("a.dia"));
    ASSERT_FALSE(p.problemes.isEmpty());
    const QStringList chemins = fichiers_bdh(ini);
    QString e;
    EXPECT_FALSE(ecrit_fichiers_bdh(chemins, p, e));
    EXPECT_TRUE(e.contains(QStringLiteral("P2;bis")));
    for (const QString& c : chemins)
        EXPECT_FALSE(QFile::exists(c));
}

TEST_F(bdh_test, blocs_manquants_ou_incomplets)
{
    const QString incomplet = dossier.filePath(QStringLiteral("incomplet.xlsx"));
    ASSERT_TRUE(ecrit_formatage(incomplet, false));
    feuille_classeur feuille;
    QString e;
    ASSERT_TRUE(lit_classeur(incomplet, 1, feuille, e));
    formatage_bdh g;
    EXPECT_FALSE(lit_formatage_bdh(feuille, incomplet, g, e));
    EXPECT_TRUE(e.contains(QLatin1String("#DEBITS")));
    feuille_classeur vide;
    // A sheet with one cell and no marker: the error names #TABLEAU, the first block.
    vide.fixe(1, 1, QStringLiteral("rien"));
    EXPECT_FALSE(lit_formatage_bdh(vide, incomplet, g, e));
    EXPECT_TRUE(e.contains(QLatin1String("#TABLEAU")));
}

TEST(bdh_ini, six_champs_relus)
{
    QTemporaryDir d;
    ini_bdh a;
    a.fichier_description = QStringLiteral("vuzUriva_2021.xlsx");
    a.prefixe = QStringLiteral("vuz_2021");
    a.repertoire = d.path();
    a.mail_contributeurs = QStringLiteral("a@b.fr");
    a.mail_validateurs = QStringLiteral("c@d.fr e@f.fr");
    a.site = QStringLiteral("Vuz");
    const QString c = d.filePath(QStringLiteral("vuzUriva.ini"));
    ASSERT_TRUE(ecrit_ini_bdh(c, a));
    ini_bdh b;
    ASSERT_TRUE(lit_ini_bdh(c, b));
    EXPECT_EQ(b.fichier_description, a.fichier_description);
    EXPECT_EQ(b.mail_validateurs, a.mail_validateurs);
    EXPECT_EQ(b.site, a.site);
    // The path joins folder, prefix and a fixed ending, so this line also checks that prefixe and
    // repertoire were read back.
    EXPECT_EQ(fichiers_bdh(b).at(1), d.filePath(QStringLiteral("vuz_2021_sampling(15col).CSV")));
}

} // namespace
