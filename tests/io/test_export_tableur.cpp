/*
 * Turns tables into text for spreadsheets and for R, and checks the lines as such, through the
 * program's readers and, where Rscript is installed, through R itself. The bundled example is
 * opened and calculated once into the main table, which the fixture's tests share and do not
 * change. lignes_export makes the lines from a table and options, ecrit puts them in a file,
 * lu_par_r reports what R found there. Column lists, cluster files and the .xlsx copy of the same
 * table are covered too.
 */
#include "app/dialogue.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "cli/batch.h"
#include "commun/environnement_test.h"
#include "io/classeur.h"
#include "io/document_dia.h"
#include "io/ecriture_xlsx.h"
#include "io/export_tableur.h"
#include "io/import_texte.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "session/document_principal.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The bundled example, read and calculated once: decorated ion cells, the shared header of
// the four scaling indices, labels and dates.
class export_tableur_test : public ::testing::Test {
protected:
    // The decimal comma is set first, so it is in force for the reading and the calculation. The
    // handlers must be in place before the file is opened, because opening may ask or tell
    // something and no one is there to answer; they are removed once the table is ready.
    static void SetUpTestSuite()
    {
        fixe_separateur_decimal(QLatin1Char(','));
        installe_afficheur_information([](const QString&) {});
        installe_repondeur_dialogue([](auto&&...) { return QChar(u'E'); });
        ASSERT_TRUE(ouvre_fichier_dia(document_principal(), QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia"), true));
        calcule_tableau(document_principal(), options_batch());
        installe_afficheur_information({});
        installe_repondeur_dialogue({});
    }
    // Takes the comma back, so that suites run later in the same process do not inherit it.
    static void TearDownTestSuite() { fixe_separateur_decimal(QChar()); }
    // A const reference, so a test cannot alter the shared table through it; tests that need other
    // contents build their own.
    const grille_texte& t = tableau_principal();
    QTemporaryDir dossier;

    // Writes the lines and returns the path. The default name takes another route than the rest:
    // that writer is given the folder and chooses the file name itself, so the path it returns is
    // compared with the expected one.
    QString ecrit(const QStringList& lignes, const char* nom = "presse_papier.txt")
    {
        const QString c = dossier.filePath(QLatin1String(nom));
        if (c.endsWith(QLatin1String("/presse_papier.txt"))) {
            // The program's own writer, as the export panel uses it.
            QStringList messages;
            EXPECT_EQ(ecrit_presse_papier(dossier.path(), lignes, messages), c) << messages.join(QLatin1Char(' ')).toStdString();
        } else {
            EXPECT_TRUE(enregistre_lignes_export(c, lignes).ok);
        }
        return c;
    }
    // R's own reading of the file: rows, columns, the field counts of every line, one column.
    QStringList lu_par_r(const QString& fichier, const QString& colonne, bool avec_entete = true)
    {
        // Without R the result is empty; the tests that call this look for Rscript themselves
        // first and skip.
        const QString r = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
        if (r.isEmpty())
            return {};
        // The first line printed holds three numbers: rows, columns, and how many different field
        // counts the lines have. The values of the column follow, one a line. Quotes are switched
        // off so that an apostrophe in a name does not swallow the following fields, and
        // check.names=FALSE keeps headings such as "Ca[mg/L]" from being rewritten.
        const QString script =
            QStringLiteral("f <- commandArgs(TRUE)[1]; col <- commandArgs(TRUE)[2];"
                           "d <- read.delim(f, sep='\\t', dec=',', quote='', check.names=FALSE, header=%1);"
                           "n <- count.fields(f, sep='\\t', quote='', blank.lines.skip=FALSE);"
                           "cat(nrow(d), ncol(d), length(unique(n)), '\\n');"
                           "if (col %in% names(d)) cat(format(d[[col]], digits=15), sep='\\n')")
                .arg(avec_entete ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        // R in a UTF-8 locale, as on any desktop: Latin-1 bytes would stop it there.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides the other locale variables, whatever the machine has set.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(r, {QStringLiteral("-e"), script, fichier, colonne});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QStringList sortie = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // format() pads the values to a common width, and the padding would spoil comparisons of
        // text.
        for (QString& s : sortie)
            s = s.trimmed();
        return sortie;
    }
    // An ion cell holds two values divided by a bar, mg/L then meq/L; this takes the first. A cell
    // without a bar is taken whole.
    double premiere_valeur(int c, int l) const
    {
        QString v = t.cellule(c, l).split(QLatin1Char('|')).first().trimmed();
        return static_cast<double>(valeur_nombre(v));
    }
};

TEST_F(export_tableur_test, lu_par_r_dans_chaque_disposition)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Rscript")).isEmpty())
        GTEST_SKIP() << "Rscript (r-base-core) is not installed";
    ASSERT_GT(t.nb_analyses, 5);
    const int ca = cherche_colonne(t, QStringLiteral("Ca"));
    struct cas {
        choix_export choix;
        int unite;
        const char* colonne;
    };
    // Pairs layouts with units, so that the heading R looks for proves the unit. With mg and meq
    // together it is the meq column that is checked.
    const cas c[] = {{choix_export::tableau_entier, ue_mg, "Ca[mg/L]"},
                     {choix_export::tableau_entier, ue_mg_et_meq, "Ca[meq/L]"},
                     {choix_export::preselection, ue_meq, "Ca[meq/L]"},
                     {choix_export::tableau_entier, ue_mmol, "Ca[mmol/L]"},
                     {choix_export::balance_avec_entetes, ue_mg, "Ca[mg/L]"}};
    for (const cas& k : c) {
        options_export o;
        o.choix = k.choix;
        o.unite = k.unite;
        const QStringList r = lu_par_r(ecrit(lignes_export(t, o).lignes), QString::fromUtf8(k.colonne));
        // One line of counts and one value per analysis at least. The counts take place 0, so the
        // value of analysis l is at place l.
        ASSERT_GE(r.size(), 1 + t.nb_analyses) << k.colonne;
        const QStringList tete = r.at(0).split(QLatin1Char(' '));
        EXPECT_EQ(tete.at(0).toInt(), t.nb_analyses) << k.colonne;
        // A single distinct field count means that each line, the header included, has as many
        // fields as the others.
        EXPECT_EQ(tete.at(2), QStringLiteral("1")) << "field counts differ, " << k.colonne;
        for (int l = 1; l <= t.nb_analyses; ++l) {
            // The expected value is worked out from the cell: the first part for mg/L, the second
            // for meq/L, and for mmol/L the first divided by 40.078, the molar mass of calcium. So
            // 12.5 mg/L gives about 0.312 mmol/L.
            const QStringList v = t.cellule(ca, l).split(QLatin1Char('|'));
            double attendu = static_cast<double>(valeur_nombre(v.first()));
            if (k.unite == ue_meq || k.unite == ue_mg_et_meq)
                attendu = static_cast<double>(valeur_nombre(v.value(1)));
            if (k.unite == ue_mmol)
                attendu = attendu / 40.078;
            // Exported values are rounded, hence a relative tolerance; the small constant keeps it
            // above zero when the expected value is 0.
            EXPECT_NEAR(r.at(l).toDouble(), attendu, std::abs(attendu) * 1e-4 + 1e-9) << k.colonne << " row " << l;
        }
    }
    // The selection with n and Nom: the block's rows, the header line first.
    options_export o;
    o.choix = choix_export::selection_n_nom;
    // Rows 2 to 4 and three columns from Ca on: three rows and the header make the four lines
    // expected. R then returns its counts and three values, the first of them from row 2 of the
    // table.
    o.haut = 2;
    o.bas = 4;
    o.gauche = ca;
    o.droite = ca + 2;
    const QStringList lignes = lignes_export(t, o).lignes;
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_TRUE(lignes.at(0).startsWith(QStringLiteral("n\tNom\tCa[mg/L]\tMg[mg/L]")));
    const QStringList r = lu_par_r(ecrit(lignes), QStringLiteral("Ca[mg/L]"));
    ASSERT_EQ(r.size(), 4);
    EXPECT_NEAR(r.at(1).toDouble(), premiere_valeur(ca, 2), 1e-9);
}

// The file for R is UTF-8 without BOM and with LF, so that read.delim reads its accented
// headers in a UTF-8 locale; the program's own readers take it back.
TEST_F(export_tableur_test, fichier_pour_r_en_utf8_sans_cr)
{
    options_export o;
    o.choix = choix_export::tableau_entier;
    o.pour_r = true;
    const QString f = ecrit(lignes_export(t, o).lignes);
    QFile fichier(f);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    EXPECT_FALSE(octets.contains('\r'));
    EXPECT_FALSE(octets.startsWith("\xEF\xBB\xBF"));
    // The tab after the word shows that the heading ends there, with nothing added to it.
    EXPECT_TRUE(octets.contains("Libell\xC3\xA9\t")) << "Libellé in UTF-8";
    // Compares the file with a fresh export: reading it back must give the same lines, accents
    // included.
    EXPECT_EQ(lire_lignes(f), lignes_export(t, o).lignes);
    if (QStandardPaths::findExecutable(QStringLiteral("Rscript")).isEmpty())
        GTEST_SKIP() << "Rscript (r-base-core) is not installed";
    const QStringList r = lu_par_r(f, QStringLiteral("Libell\u00e9"));
    ASSERT_GE(r.size(), 1 + t.nb_analyses);
    EXPECT_EQ(r.at(0).split(QLatin1Char(' ')).at(0).toInt(), t.nb_analyses);
    const int lib = cherche_colonne(t, QStringLiteral("Libellé"));
    EXPECT_EQ(r.at(1), t.cellule(lib, 1).trimmed());
}

TEST_F(export_tableur_test, champs_numeriques_seuls_convertis_et_colonne_partagee)
{
    grille_texte g;
    init_tableau_standard(g, {});
    g.fixe_RowCount(3);
    g.nb_analyses = 2;
    const auto fixe = [&](const char* col, int l, const char* v) {
        g.fixe_cellule(cherche_colonne(g, QString::fromUtf8(col)), l, QString::fromUtf8(v));
    };
    // Name, label and date contain a point or a comma between or before digits and must come out
    // untouched; the pH has the same look but is a number, and gets the decimal comma of the
    // suite.
    fixe("Nom", 1, "F.12");
    fixe("Libellé", 1, "lot 3,5");
    fixe("Date", 1, "04.03.2021");
    // Padding and a second value, as calculated cells have them: only the 12.5 goes into the
    // conversion.
    fixe("Ca", 1, "  12.5 | 0.62");
    fixe("pH", 1, "7.25");
    fixe("Nom", 2, "B");
    options_export o;
    o.choix = choix_export::tableau_entier;
    o.unite = ue_mmol;
    const QStringList l = lignes_export(g, o).lignes;
    ASSERT_EQ(l.size(), 3);
    const QStringList entetes = l.at(0).split(QLatin1Char('\t'));
    const QStringList v1 = l.at(1).split(QLatin1Char('\t'));
    const QStringList v2 = l.at(2).split(QLatin1Char('\t'));
    // Every line has as many fields as the header, the shared header's included.
    EXPECT_EQ(v1.size(), entetes.size());
    EXPECT_EQ(v2.size(), entetes.size());
    // Looks a field up by its heading, so the checks do not depend on the order of the columns.
    const auto champ = [&](const QStringList& v, const char* h) { return v.value(entetes.indexOf(QString::fromUtf8(h))); };
    EXPECT_EQ(champ(v1, "Nom"), QStringLiteral("F.12"));
    EXPECT_EQ(champ(v1, "Libellé"), QStringLiteral("lot 3,5"));
    EXPECT_EQ(champ(v1, "Date"), QStringLiteral("04.03.2021"));
    EXPECT_EQ(champ(v1, "pH"), QStringLiteral("7,25"));
    // 12.5 / 40.078 is 0.31189; the tolerance is the largest error that rounding to four decimals
    // can make.
    EXPECT_NEAR(static_cast<double>(valeur_nombre(champ(v1, "Ca[mmol/L]"))), 12.5 / 40.078, 5e-5);
    EXPECT_EQ(champ(v2, "Ca[mmol/L]"), QString());  // empty stays empty
    // The R variant: "." and the empty-cell value.
    o.pour_r = true;
    // The headings of the first export are used again to find the pH, which therefore must have
    // the same place in both variants. NA is R's own mark for a missing value.
    const QStringList lr = lignes_export(g, o).lignes;
    EXPECT_EQ(lr.at(1).split(QLatin1Char('\t')).value(entetes.indexOf(QStringLiteral("pH"))), QStringLiteral("7.25"));
    EXPECT_EQ(lr.at(2).split(QLatin1Char('\t')).value(entetes.indexOf(QStringLiteral("pH"))), QStringLiteral("NA"));
}

TEST_F(export_tableur_test, listes_de_colonnes_par_entete)
{
    // One flag per column of the table, by position; the file has to carry headings instead, or it
    // could not be applied to another table.
    QList<bool> m(t.ColCount(), false);
    const int ph = cherche_colonne(t, QStringLiteral("pH"));
    const int cl = cherche_colonne(t, QStringLiteral("Cl"));
    m[ph] = m[cl] = true;
    const QString f = dossier.filePath(QStringLiteral("l.dls"));
    ASSERT_TRUE(ecrit_liste_colonnes(f, t, m, ue_meq));
    // Read into a table whose columns lie in another order.
    grille_texte autre;
    autre.fixe_dimensions(3, 2);
    autre.fixe_cellule(0, 0, QStringLiteral("Cl"));
    autre.fixe_cellule(1, 0, QStringLiteral("Nom"));
    autre.fixe_cellule(2, 0, QStringLiteral("pH"));
    QList<bool> lu;
    // Start values that differ from the expected ones, so the reader must really set both.
    int unite = -1, nb = 0;
    ASSERT_TRUE(lit_liste_colonnes(f, autre, lu, unite, nb));
    EXPECT_EQ(nb, 2);
    EXPECT_EQ(unite, ue_meq);
    // Cl is column 0 and pH column 2 here, so the flags follow the headings; Nom, between them,
    // stays unmarked.
    EXPECT_EQ(lu, (QList<bool>{true, false, true}));
}

TEST_F(export_tableur_test, clusters_par_index_de_ligne)
{
    options_export o;
    o.index = index_unique::n;
    // As R writes a table: quoted headings, then index and cluster. The line that starts with an
    // apostrophe and the empty one must be passed over, leaving two assignments.
    const QString f = ecrit({QStringLiteral("\"\"\t\"clust\""), QStringLiteral("3\t2"), QStringLiteral("1\t1"),
                             QStringLiteral("'commentaire"), QString()},
                            "acp_res_clusters.txt");
    affectation_clusters a;
    QString e;
    ASSERT_TRUE(lit_clusters(f, t, o, a, e)) << e.toStdString();
    ASSERT_EQ(a.lignes_groupes.size(), 2);
    EXPECT_EQ(a.lignes_groupes.at(0), qMakePair(3, 2));  // by its index, not its place in the file
    EXPECT_EQ(a.lignes_groupes.at(1), qMakePair(1, 1));
    // The index 1 exists, but a cluster number of 31 is not accepted and makes the reading fail.
    const QString trop = ecrit({QStringLiteral("x\tc"), QStringLiteral("1\t31")}, "c2.txt");
    EXPECT_FALSE(lit_clusters(trop, t, o, a, e));
}

TEST_F(export_tableur_test, xlsx_relu_egal_au_tableau)
{
    const QString f = dossier.filePath(QStringLiteral("tableau.xlsx"));
    QString e;
    ASSERT_TRUE(ecrit_tableau_xlsx(t, f, e)) << e.toStdString();
    feuille_classeur lu;
    ASSERT_TRUE(lit_classeur(f, 1, lu, e)) << e.toStdString();
    // Blank rows and rows without numbers are not dropped, so sheet and table can be compared row
    // by row.
    ASSERT_EQ(lu.nb_lignes(), t.nb_analyses + 1);
    for (int l = 0; l <= t.nb_analyses; ++l)
        for (int c = 0; c < t.ColCount(); ++c) {
            const QString& cellule = t.cellule(c, l);
            const QString& relu = lu.cellule(l + 1, c + 1);
            // Numbers are compared by value, since the sheet stores them in its own notation. The
            // header and cells starting with "<" must keep their exact text, and a cell of blanks
            // comes back empty.
            const auto nombre = nombre_source(cellule);
            if (l > 0 && nombre && !nombre->startsWith(QLatin1Char('<')))
                EXPECT_DOUBLE_EQ(static_cast<double>(valeur_nombre(relu)), static_cast<double>(valeur_nombre(cellule)))
                    << reference_cellule(l + 1, c + 1).toStdString();
            else
                EXPECT_EQ(relu, cellule.trimmed().isEmpty() ? QString() : cellule) << reference_cellule(l + 1, c + 1).toStdString();
        }
}

} // namespace

namespace {

// Uses a table of its own and not the fixture, so the example need not be loaded. The row index of
// a file for R has to be unique, and the names here are not.
TEST(export_r, index_unique_et_doublons)
{
    grille_texte g;
    init_tableau_standard(g, {});
    g.fixe_RowCount(4);
    g.nb_analyses = 3;
    // P1 stands in rows 1 and 3, on different dates: the name alone repeats, name and date
    // together do not.
    const char* noms[] = {"P1", "P2", "P1"};
    const char* dates[] = {"04/03/2021", "04/03/2021", "05/03/2021"};
    for (int l = 1; l <= 3; ++l) {
        g.fixe_cellule(cherche_colonne(g, QStringLiteral("n")), l, QString::number(l));
        g.fixe_cellule(cherche_colonne(g, QStringLiteral("Nom")), l, QString::fromLatin1(noms[l - 1]));
        g.fixe_cellule(cherche_colonne(g, QStringLiteral("Date")), l, QString::fromLatin1(dates[l - 1]));
        g.fixe_cellule(cherche_colonne(g, QStringLiteral("pH")), l, QStringLiteral("7,1"));
    }
    options_export o;
    // Exports the columns ticked in cochees, which needs one flag per column of the table. No
    // index is chosen yet, and the lines below show that the names then serve as index.
    o.choix = choix_export::cases_cochees;
    o.pour_r = true;
    o.type_r = type_fichier_r::a;
    o.cochees = QList<bool>(g.ColCount(), false);
    o.cochees[cherche_colonne(g, QStringLiteral("n"))] = true;  // unmarked for the index
    o.cochees[cherche_colonne(g, QStringLiteral("pH"))] = true;
    resultat_export r = lignes_export(g, o);
    // Nom comes first, headed by nothing; "P1" twice is reported.
    ASSERT_EQ(r.lignes.size(), 4);
    // The ticked n is missing from the header: just the index and pH are left.
    EXPECT_EQ(r.lignes.at(0), QStringLiteral("\tpH"));
    EXPECT_EQ(r.lignes.at(1), QStringLiteral("P1\t7.1"));
    // Counts the repeat and not both rows: the second P1 is the one duplicate.
    EXPECT_EQ(r.doublons, 1);
    EXPECT_EQ(r.avis.size(), 2);
    // Nom + date is unique.
    o.index = index_unique::nom_date;
    // Same options apart from the index. Row 3 becomes P1_05/03/2021, which row 1, P1_04/03/2021,
    // no longer matches.
    r = lignes_export(g, o);
    EXPECT_EQ(r.doublons, 0);
    EXPECT_EQ(r.lignes.at(3), QStringLiteral("P1_05/03/2021\t7.1"));
}

} // namespace
