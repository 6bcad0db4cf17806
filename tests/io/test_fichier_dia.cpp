/*
 * Checks reading, writing and appending of .dia data files, in the layout made of "~" sections and
 * in the older plain table. Most tests take a small valid file as a list of lines, alter it, parse
 * it and compare cells, sections or the lines written back. Others go through a temporary
 * directory, to cover real bytes, line ends and file errors. Tests of a refused or stopped read
 * first put known content in the target, so that a parser which wrote to it before accepting the
 * whole file would be caught.
 */
#include "app/messages.h"
#include "base/fichier_texte.h"
#include "io/fichier_dia.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Headers go in row 0 and three analyses below. The cells are picked to strain a comma-separated
// format: a comma inside a label, a line break inside a cell, literal quotes, a lone blank and
// empty cells.
void petite_table(grille_texte& t)
{
    t.fixe_dimensions(5, 4);
    const QStringList entetes = {"n", "Nom", "Libellé", "Date", "Ca"};
    for (int c = 0; c < 5; ++c)
        t.fixe_cellule(c, 0, entetes[c]);
    const QStringList r1 = {"   1", "S1", "source, haute", "01/02/2023", "12,5"};
    const QStringList r2 = {"   2", "S2", "deux\nlignes", " ", "\"7\""};
    const QStringList r3 = {"   3", "S3", "", "", "x"};
    for (int c = 0; c < 5; ++c) {
        t.fixe_cellule(c, 1, r1[c]);
        t.fixe_cellule(c, 2, r2[c]);
        t.fixe_cellule(c, 3, r3[c]);
    }
    // The header row is not counted, so this is one less than the 4 rows of the grid.
    t.nb_analyses = 3;
}

// Only "~PIPER" is set here, yet the lines returned hold further sections such as "~SCHOELLER",
// which the writer supplies. A caller that passes d gets the section object the lines were made
// from.
QStringList fichier_valide(donnees_dia* d = nullptr)
{
    donnees_dia s;
    s.fixe_section_simple("~PIPER", {"Titre", "second", "cations", "anions"});
    if (d)
        *d = s;
    grille_texte t;
    petite_table(t);
    return lignes_fichier_dia(t, s);
}

// The table a failed read must leave as it was.
void table_temoin(grille_texte& t)
{
    // The two marked cells lie in different rows and columns, so damage limited to the header or
    // to the data row still shows.
    t.fixe_dimensions(2, 2);
    t.fixe_cellule(0, 0, "témoin");
    t.fixe_cellule(1, 1, "garde");
    t.nb_analyses = 1;
}

}  // namespace

// Goes from lines to table to lines, then from file to file, and wants identity both times. An
// unknown section is added first, since losing or moving it would damage a file on the next save.
TEST(fichier_dia, ecriture_lecture_ecriture_identique)
{
    donnees_dia s;
    const QStringList lignes = fichier_valide(&s);
    // A section of a later version, kept as it was read.
    QStringList avec_inconnue = lignes;
    // indexOf on a string list compares whole elements. Inserting at this index puts the new block
    // just before "~PIPER_tableau", so the comparison further down also checks that its place is
    // kept.
    const qsizetype apres_piper = avec_inconnue.indexOf("~PIPER_tableau");
    avec_inconnue.insert(apres_piper, "~NOUVEAU");
    // A section is its name, a count and that many lines: "2" covers "a,b" and "c".
    avec_inconnue.insert(apres_piper + 1, "2");
    avec_inconnue.insert(apres_piper + 2, "a,b");
    avec_inconnue.insert(apres_piper + 3, "c");

    // The grid starts smaller than the file's 5 x 4 table, so the reader has to resize it for the
    // cell checks below to hold.
    grille_texte t(1, 2);
    donnees_dia lues;
    QString erreur;
    ASSERT_TRUE(analyse_lignes_dia(avec_inconnue, t, lues, &erreur)) << erreur.toStdString();
    EXPECT_EQ(t.nb_analyses, 3);
    // The arguments are column, then row: (2, 1) is the third column of the first analysis.
    EXPECT_EQ(t.cellule(2, 1), "source, haute");
    EXPECT_EQ(t.cellule(2, 2), "deux\nlignes");
    EXPECT_EQ(t.cellule(4, 2), "\"7\"");
    EXPECT_EQ(t.cellule(2, 3), " ");  // an empty cell comes back as one blank
    EXPECT_EQ(lues.donnees_section("~PIPER"), QStringList({"Titre", "second", "cations", "anions"}));
    ASSERT_NE(lues.section("~NOUVEAU"), nullptr);
    EXPECT_EQ(lignes_fichier_dia(t, lues), avec_inconnue);

    // The same data now goes through the disk. File b is written from what was read in a, so equal
    // bytes mean that reading and writing lose nothing between them.
    QTemporaryDir d;
    const QString a = d.filePath("a.dia"), b = d.filePath("b.dia");
    ASSERT_TRUE(ecrire_fichier_dia(a, t, lues, nullptr));
    grille_texte t2;
    donnees_dia l2;
    ASSERT_TRUE(lire_fichier_dia(a, t2, l2, &erreur)) << erreur.toStdString();
    ASSERT_TRUE(ecrire_fichier_dia(b, t2, l2, nullptr));
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    const QByteArray octets = fa.readAll();
    EXPECT_EQ(octets, fb.readAll());
    EXPECT_TRUE(octets.contains("\r\n~END"));
}

// Each case breaks one thing in a valid file. The read must return false, give a message and leave
// both the table and the sections as they were.
TEST(fichier_dia, entree_abimee_laisse_la_table_intacte)
{
    const QStringList bon = fichier_valide();
    // Removes a whole section, not just its name, so that the rest stays well formed and the
    // absence is the sole defect. For "~PIPER" the count is 4, so 2 + 4 = 6 lines go.
    auto sans = [&](const QString& nom) {
        QStringList l = bon;
        const qsizetype i = l.indexOf(nom);
        const int n = l.at(i + 1).toInt();
        l.remove(i, 2 + n);
        return l;
    };
    auto remplace = [&](qsizetype i, const QString& texte) {
        QStringList l = bon;
        l[i] = texte;
        return l;
    };
    // "~PIPER" (name, count, 4 lines) moved after the colours.
    QStringList desordre = bon;
    {
        const qsizetype i = desordre.indexOf("~PIPER");
        const QStringList piper = desordre.mid(i, 6);
        desordre.remove(i, 6);
        // Looked up after the removal, because taking six lines out shifts the index of what
        // follows them.
        const qsizetype j = desordre.indexOf("~SCHOELLER");
        for (qsizetype k = 0; k < piper.size(); ++k)
            desordre.insert(j + k, piper.at(k));
    }
    const struct { const char* quoi; QStringList lignes; } cas[] = {
        {"vide", {}},
        {"tronque", bon.mid(0, bon.size() / 2)},
        {"sans fin", bon.mid(0, bon.size() - 1)},
        // "~PIPER" missing must not be taken for "~PIPER_tableau".
        {"section manquante", sans("~PIPER")},
        {"sections dans le desordre", desordre},
        {"compte trop grand", remplace(1, "9")},
        {"compte trop petit", remplace(1, "2")},
        {"compte non numerique", remplace(1, "x4")},
        {"ligne demesuree", remplace(3, QString(k_max_longueur_ligne + 1, 'a'))},
        {"octet nul dans une cellule", remplace(3, QStringLiteral("   1,P") + QChar(0) + QStringLiteral("1,x"))},
        {"binaire", decoupe_lignes(decode_8bits(QByteArray("\x00\xff\xfe~DONNEES\x01\x02", 14)))},
        {"couleur non valide", [&] { QStringList l = bon; l.insert(l.indexOf("~SCHOELLER"), "x"); return l; }()},
    };
    // Table and sections are made anew for each case, so one that leaves traces cannot hide or
    // cause a failure in the next.
    for (const auto& c : cas) {
        grille_texte t;
        table_temoin(t);
        donnees_dia s;
        s.fixe_section_simple("~XY", {"garde"});
        QString erreur;
        EXPECT_FALSE(analyse_lignes_dia(c.lignes, t, s, &erreur)) << c.quoi;
        EXPECT_FALSE(erreur.isEmpty()) << c.quoi;
        EXPECT_EQ(t.cellule(0, 0), "témoin") << c.quoi;
        EXPECT_EQ(t.cellule(1, 1), "garde") << c.quoi;
        EXPECT_EQ(t.nb_analyses, 1) << c.quoi;
        EXPECT_EQ(s.donnees_section("~XY"), QStringList({"garde"})) << c.quoi;
    }
}

// A file that does not exist and one with no bytes fail with different messages. The same table
// serves both reads, so its final check covers the two failures together.
TEST(fichier_dia, messages_du_lecteur_de_fichier)
{
    QTemporaryDir d;
    grille_texte t;
    table_temoin(t);
    donnees_dia s;
    QString erreur;
    EXPECT_FALSE(lire_fichier_dia(d.filePath("absent.dia"), t, s, &erreur));
    EXPECT_TRUE(erreur.contains("n'existe pas"));
    const QString vide = d.filePath("vide.dia");
    ASSERT_TRUE(ecrire_octets(vide, {}));
    EXPECT_FALSE(lire_fichier_dia(vide, t, s, &erreur));
    EXPECT_TRUE(erreur.contains("(2)"));
    EXPECT_EQ(t.cellule(0, 0), "témoin");
}

// The older layout has no section names: the first line is the header and a lone "~" ends the
// data. What follows that mark is not read, so "ignoré" adds no row.
TEST(fichier_dia, ancienne_disposition)
{
    const QStringList l = {"n,Nom,Libellé,Date,Ca", "   1,A,,,10", "   2,B,x,,20", "~", "ignoré"};
    grille_texte t(3, 2);
    donnees_dia s;
    ASSERT_TRUE(analyse_lignes_dia(l, t, s, nullptr));
    EXPECT_TRUE(s.ancien_format);
    EXPECT_EQ(t.nb_analyses, 2);
    EXPECT_EQ(t.ColCount(), 5);  // widened to the file's columns: nothing dropped
    EXPECT_EQ(t.cellule(4, 2), "20");
    // One header and two analyses; the row count follows the file, as the column count does.
    EXPECT_EQ(t.RowCount(), 3);
}

// Appended rows are matched to the table by header, not by position. With the table's order Nom,
// Groupe, Ca, SO4, the file row "1,A,l,40,10,3" becomes A, 3, 10, 40, and Libellé is dropped
// because the table has no such column.
TEST(fichier_dia, ajout_garde_la_derniere_colonne)
{
    grille_texte t(5, 2);
    const QStringList entetes = {"n", "Nom", "Groupe", "Ca", "SO4"};
    for (int c = 0; c < 5; ++c)
        t.fixe_cellule(c, 0, entetes[c]);
    t.fixe_cellule(1, 1, "existant");
    t.nb_analyses = 1;
    // The blank line is skipped and "3,C" comes after the end mark, so two rows are expected out
    // of the six lines.
    const QStringList fichier = {"n,Nom,Libellé,SO4,Ca,Groupe", "1,A,l,40,10,3", "", "2,B,l,41,11,", "~", "3,C"};
    QList<QStringList> lignes;
    ASSERT_TRUE(analyse_ajout_dia(fichier, t, lignes, nullptr));
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0].mid(1), QStringList({"A", "3", "10", "40"}));
    // The file's own number, 1, is replaced: the table already holds one analysis, so the first
    // appended row becomes number 2.
    EXPECT_EQ(lignes[0][0].trimmed(), "2");
    EXPECT_EQ(lignes[1][4], "41");  // the last column
    EXPECT_EQ(lignes[1][2], "");    // a trailing comma adds no field

    // A file in the current layout gives its data rows, not its sections; a file that is
    // neither is refused with the "(1)" message.
    QTemporaryDir d;
    const QString chemin = d.filePath("actuel.dia");
    ASSERT_TRUE(ecrire_lignes(chemin, fichier_valide()));
    QString erreur;
    ASSERT_TRUE(lire_ajout_dia(chemin, t, lignes, nullptr, &erreur)) << erreur.toStdString();
    grille_texte lu;
    donnees_dia sections;
    ASSERT_TRUE(lire_fichier_dia(chemin, lu, sections, nullptr));
    // The list still held two rows from the call above. Getting exactly the file's three shows
    // that its content is replaced, not extended.
    EXPECT_EQ(lignes.size(), lu.nb_analyses);
    for (const QStringList& l : lignes)
        EXPECT_FALSE(l.join(QString()).contains(QLatin1Char('~')));
    // With semicolons the first line cannot be split into known headers, so neither layout fits.
    ASSERT_TRUE(ecrire_lignes(chemin, {"Nom;Ca", "A;10"}));
    EXPECT_FALSE(lire_ajout_dia(chemin, t, lignes, nullptr, &erreur));
    EXPECT_TRUE(erreur.contains("(1)"));
}

// The number given when writing, 7, is what reading returns, and the grid takes the saved size
// even if it starts as 1 x 1. The header "Mg Na" checks that a blank inside a name does not split
// it.
TEST(fichier_dia, liste_cochee)
{
    QTemporaryDir d;
    grille_texte g(3, 2);
    g.fixe_cellule(0, 0, "Ca");
    g.fixe_cellule(1, 0, "Mg Na");
    g.fixe_cellule(1, 1, "x");
    ASSERT_TRUE(ecrire_liste_cochee(d.filePath("l.dls"), 7, g));
    grille_texte lu(1, 1);
    EXPECT_EQ(lire_liste_cochee(d.filePath("l.dls"), lu), 7);
    EXPECT_EQ(lu.ColCount(), 3);
    EXPECT_EQ(lu.cellule(1, 0), "Mg Na");
    EXPECT_EQ(lu.cellule(1, 1), "x");

    // The ticks go under the same headers of the caller's grid, whatever their order.
    lu.fixe_cellule(0, 1, " x ");
    // This ticked header has no match in the caller's grid, so it must not be counted: three ticks
    // in the list give a result of 2. The tick written " x " arrives as a plain "x".
    lu.fixe_cellule(2, 0, "absente");
    lu.fixe_cellule(2, 1, "x");
    grille_texte appelant(3, 2);
    appelant.fixe_cellule(0, 0, "Mg Na");
    appelant.fixe_cellule(2, 0, "Ca");
    EXPECT_EQ(coche_depuis_liste(lu, appelant), 2);
    EXPECT_EQ(appelant.cellule(0, 1), "x");
    EXPECT_EQ(appelant.cellule(2, 1), "x");
    EXPECT_EQ(appelant.cellule(1, 1), "");
}

// The first write may differ from the input text, since odd rows are put into a regular form. That
// form has to be stable: reading it back and writing again gives the same lines and the same
// number of columns.
TEST(fichier_dia, relire_ce_qui_a_ete_ecrit_donne_les_memes_lignes)
{
    // Rows narrower or wider than the header, empty last cells, a one-column table.
    const QList<QStringList> fichiers = {
        {"n,Nom,Libellé,Date,Ca", "0,A,,,1,,", "~"},
        {"n,Nom,Libellé,Date", "1,A,\"\"", "2", "~"},
        {"n,Nom,Libellé,Date,x,", "~"},
    };
    for (const QStringList& f : fichiers) {
        grille_texte t(1, 2), t2(1, 2);
        donnees_dia s, s2;
        ASSERT_TRUE(analyse_lignes_dia(f, t, s, nullptr)) << f.join('|').toStdString();
        const QStringList ecrites = lignes_fichier_dia(t, s);
        ASSERT_TRUE(analyse_lignes_dia(ecrites, t2, s2, nullptr));
        EXPECT_EQ(t2.ColCount(), t.ColCount());
        EXPECT_EQ(lignes_fichier_dia(t2, s2), ecrites) << f.join('|').toStdString();
    }
}

// The count of this section is the number of moved labels, not of lines. With 0 there are still
// two lines for the names; with 1 there are 2 + 6 = 8.
TEST(fichier_dia, etiquettes_xy_avec_les_noms_des_variables)
{
    const QStringList bon = fichier_valide();
    const qsizetype i = bon.indexOf("~& XY étiquettes xy_i");
    // indexOf gives -1 when the section is absent, and the slices below would then start from the
    // wrong place, so the test stops here.
    ASSERT_GE(i, 0);
    // With no label moved, the two variable names are still written before the end mark.
    EXPECT_EQ(bon.mid(i + 1), QStringList({"0", "", "", "~END"}));

    // One moved label: the count, the X and Y names, then six lines.
    QStringList un = bon.mid(0, i + 1);
    un << "1" << "pH" << "Ca" << "12" << "400" << "500" << "420" << "480" << "A" << "~END";
    grille_texte t;
    donnees_dia s;
    QString erreur;
    ASSERT_TRUE(analyse_lignes_dia(un, t, s, &erreur)) << erreur.toStdString();
    // The stored section starts at the variable names: the count is left out and has to be worked
    // out again when writing.
    EXPECT_EQ(s.donnees_section("~& XY étiquettes xy_i").mid(0, 3), QStringList({"pH", "Ca", "12"}));
    EXPECT_EQ(lignes_fichier_dia(t, s), un);
}

// Unlike a missing "~PIPER", which is refused, missing sections at the end are accepted provided
// "~END" is there.
TEST(fichier_dia, fichier_complet_sans_les_dernieres_sections)
{
    // A file whose writer stopped at the XY grids, with its end mark: it opens, and the
    // sections it lacks are written with what an untouched window holds.
    const QStringList bon = fichier_valide();
    QStringList court = bon.mid(0, bon.indexOf("~& piper étiquettes xy_i_A"));
    court << "~END";
    grille_texte t;
    donnees_dia s;
    QString erreur;
    ASSERT_TRUE(analyse_lignes_dia(court, t, s, &erreur)) << erreur.toStdString();
    EXPECT_EQ(t.nb_analyses, 3);
    // The reader does not invent the section. It stays absent in memory, and the writer fills the
    // gap, which is why the output equals the complete file.
    EXPECT_EQ(s.section("~& piper étiquettes xy_i_A"), nullptr);
    EXPECT_EQ(lignes_fichier_dia(t, s), bon);
}

// The reader counts every ten rows; a stop leaves the table as it was and tells nothing, in
// both layouts and when appending.
TEST(fichier_dia, progression_et_arret)
{
    // No closing "~" follows the 24 rows: in the older layout the end of the lines also ends the
    // table.
    QStringList ancien = {"n,Nom,Libellé,Date,Ca"};
    for (int i = 1; i <= 24; ++i)
        ancien << QString::number(i) + ",S" + QString::number(i) + ",,,1";
    grille_texte t;
    donnees_dia s;
    QList<int> vus;
    progression compte;
    compte.avance = [&vus](int fait, int) {
        vus << fait;
        return true;
    };
    ASSERT_TRUE(analyse_lignes_dia(ancien, t, s, nullptr, -1, compte));
    EXPECT_EQ(vus, QList<int>({10, 20}));  // 25 rows with the header

    // Refuses at the first call. Since calls come every ten rows, the tables below need at least
    // ten rows for the stop to happen at all.
    progression arret;
    arret.avance = [](int, int) { return false; };
    struct cas {
        const char* quoi;
        QStringList lignes;
    };
    const cas cas_[] = {{"ancienne disposition", ancien}, {"disposition actuelle", lignes_fichier_dia(t, s)}};
    for (const cas& c : cas_) {
        grille_texte temoin;
        table_temoin(temoin);
        donnees_dia sections;
        sections.fixe_section_simple("~PIPER", {"garde"});
        // Filled beforehand so that the check proves the text is cleared. False with an empty
        // message is how a caller tells a stop from a failure.
        QString erreur = "avant";
        EXPECT_FALSE(analyse_lignes_dia(c.lignes, temoin, sections, &erreur, -1, arret)) << c.quoi;
        EXPECT_TRUE(erreur.isEmpty()) << c.quoi;
        EXPECT_EQ(temoin.cellule(1, 1), "garde") << c.quoi;
        EXPECT_EQ(temoin.nb_analyses, 1) << c.quoi;
        EXPECT_EQ(sections.donnees_section("~PIPER"), QStringList({"garde"})) << c.quoi;
    }

    QList<QStringList> ajout;
    EXPECT_FALSE(analyse_ajout_dia(ancien, t, ajout, nullptr, arret));
    EXPECT_TRUE(ajout.isEmpty());
}

// Appending hands its first line over once it is accepted, before any row.
TEST(fichier_dia, ajout_annonce_sa_premiere_ligne)
{
    QTemporaryDir d;
    const QString chemin = d.filePath("ancien.dia");
    ASSERT_TRUE(ecrire_lignes(chemin, {"n,Nom,Libellé,Groupe,Ca", "1,A,,2,10", "~"}));
    grille_texte t(3, 2);
    t.fixe_cellule(1, 0, "Nom");
    QList<QStringList> lignes;
    QStringList annonces;
    ASSERT_TRUE(lire_ajout_dia(chemin, t, lignes, nullptr, nullptr, {},
                               [&](const QString& l) { annonces << l; }));
    EXPECT_EQ(annonces, QStringList({"n,Nom,Libellé,Groupe,Ca"}));
    ASSERT_TRUE(ecrire_lignes(chemin, {"Nom;Ca", "A;10"}));
    EXPECT_FALSE(lire_ajout_dia(chemin, t, lignes, nullptr, nullptr, {}, [&](const QString& l) { annonces << l; }));
    EXPECT_EQ(annonces.size(), 1);  // a refused file is never shown
}

// A NUL byte in a data file is refused, as the text import refuses it, by opening and by
// appending, with the line that holds it: it never reaches a cell and so never an output.
TEST(fichier_dia, octet_nul_refuse_avec_sa_ligne)
{
    QTemporaryDir d;
    const QString chemin = d.filePath("nul.dia");
    // The NUL goes in after encoding, at byte level, so the test covers the whole path from disk
    // to parser.
    QByteArray octets = encode_8bits(fichier_valide().join("\r\n") + "\r\n");
    const qsizetype quatrieme = octets.indexOf("\r\n", octets.indexOf("\r\n", octets.indexOf("\r\n") + 2) + 2) + 2;
    octets.insert(quatrieme + 5, '\0');
    ASSERT_TRUE(ecrire_octets(chemin, octets));
    grille_texte t;
    table_temoin(t);
    donnees_dia s;
    QString erreur;
    EXPECT_FALSE(lire_fichier_dia(chemin, t, s, &erreur));
    EXPECT_TRUE(erreur.contains(texte_message(998))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains("4)")) << erreur.toStdString();
    EXPECT_EQ(t.cellule(0, 0), "témoin");
    QList<QStringList> lignes;
    // Cleared so that the message left by the first read cannot satisfy the check on the second.
    erreur.clear();
    EXPECT_FALSE(lire_ajout_dia(chemin, t, lignes, nullptr, &erreur));
    EXPECT_TRUE(erreur.contains(texte_message(998))) << erreur.toStdString();
    EXPECT_TRUE(lignes.isEmpty());
}
