// The waters the batch pictures draw (--analyses, --groupes), the notices of pictures that
// cannot show them, and the window layouts reached through --option and picture names.
#include "cli/batch.h"
#include "cli/images_batch.h"
#include "cli/reglages_batch.h"
#include "commun/programme_test.h"
#include "diagrams/emplacements/emplacements.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// VADROLINES_DONNEES_SOURCE has to be a quoted string literal given by the build, since the
// compiler joins it with "/exemple.dia" before QStringLiteral sees it.
const QString k_exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// isEmpty() before they look for words in the text.
QString contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Six analyses numbered n = 11..16 (not their rows), in groups 2, 1, 2, 3, 1, 2; row 5 was
// numbered 4 for Schoeller and Stiff by the user.
void remplit(grille_texte& t)
{
    const QStringList entetes = {QStringLiteral("n"), QStringLiteral("Nom"), QStringLiteral("Groupe"),
                                 QStringLiteral("Schoeller"), QStringLiteral("Stiff")};
    // Columns come first, then rows: 5 columns and 7 rows, row 0 for the headers and rows 1 to 6
    // for the analyses.
    t.fixe_dimensions(static_cast<int>(entetes.size()), 7);
    for (int c = 0; c < entetes.size(); ++c)
        t.fixe_cellule(c, 0, entetes.at(c));
    // By row, group 1 is rows 2 and 5, group 2 is rows 1, 3 and 6, and group 3 is row 4. The
    // expected lists of the group checks follow from this.
    const char* groupes[] = {"2", "1", "2", "3", "1", "2"};
    for (int r = 1; r <= 6; ++r) {
        // The number differs from the row in each analysis (row 3 has n = 13), so code that took
        // one for the other would fail the checks.
        t.fixe_cellule(0, r, QString::number(10 + r));
        t.fixe_cellule(1, r, QStringLiteral("E%1").arg(r));
        t.fixe_cellule(2, r, QString::fromLatin1(groupes[r - 1]));
    }
    // These old numbers are there to be wiped: were they to survive numerote_eaux, row 5 would
    // show up among the rows read back for Schoeller and Stiff.
    t.fixe_cellule(3, 5, QStringLiteral("4"));
    t.fixe_cellule(4, 5, QStringLiteral("4"));
    // The count leaves out the header row and is set by hand to match the rows filled above.
    t.nb_analyses = 6;
}
}  // namespace

// One table drives accepted and refused lists. Numbers keep the order asked and a repeated one
// counts once: in "5,1-3,2" the range adds 1, 2 and 3 after 5, and the last 2 is already there,
// which gives 5, 1, 2, 3.
TEST(choix_eaux_batch, liste_numeros)
{
    const struct {
        const char* texte;
        QList<int> attendus;  // empty: refused
    } cas[] = {
        {"1-3,5", {1, 2, 3, 5}}, {"30", {30}},       {"5,1-3,2", {5, 1, 2, 3}}, {" 2 - 4 ", {2, 3, 4}},
        {"", {}},                {"0", {}},          {"3-1", {}},               {"1-", {}},
        {"-2", {}},              {"1,,2", {}},       {"a", {}},                 {"1-200000", {}},
    };
    for (const auto& c : cas) {
        QList<int> numeros;
        QString erreur;
        const bool lu = lit_liste_numeros(QStringLiteral("--analyses"), QString::fromUtf8(c.texte), numeros, erreur);
        // An empty expected list stands for refusal, so the returned flag must be the opposite of
        // isEmpty(). The numbers are compared only after a success; after a refusal the message
        // must name the option that was passed in.
        EXPECT_EQ(lu, !c.attendus.isEmpty()) << c.texte;
        if (lu)
            EXPECT_EQ(numeros, c.attendus) << c.texte;
        else
            EXPECT_TRUE(erreur.contains(QStringLiteral("--analyses"))) << c.texte;
    }
}

// The "n" numbers (not the rows) or the groups choose the rows, in the order asked; the slot
// columns then number exactly those, the user's own numbers emptied.
TEST(choix_eaux_batch, numerote_les_eaux_choisies)
{
    grille_texte t;
    remplit(t);
    QStringList avis;
    // With false the list holds "n" numbers: 13 is found in row 3 and 11 in row 1. No row has 99,
    // which costs one notice but does not spoil the rest of the choice.
    const QList<int> lignes = lignes_choisies(t, {13, 11, 99}, false, avis);
    EXPECT_EQ(lignes, (QList<int>{3, 1}));
    ASSERT_EQ(avis.size(), 1);
    EXPECT_TRUE(avis.first().contains(QStringLiteral("99")));
    // This writes the choice into the table itself; the checks below read it back through
    // lit_emplacements, as table rows in the order of their places.
    numerote_eaux(t, lignes);
    const emplacements s = lit_emplacements(t, QStringLiteral("Schoeller"), 25);
    EXPECT_EQ(s.lignes_utilisees(), (std::vector<int>{3, 1}));
    EXPECT_EQ(lit_emplacements(t, QStringLiteral("Stiff"), 40).lignes_utilisees(), (std::vector<int>{3, 1}));
    // The headers set by remplit have no Korjinski column, so finding one here shows that
    // numerote_eaux added it.
    const int k = cherche_colonne(t, QStringLiteral("Korjinski"));
    ASSERT_GE(k, 0);  // made when missing
    // Both sides are booleans: for rows 1 and 3 the right side is false, so their cell must be
    // filled, and for the other four it is true, so their cell must be empty.
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(t.cellule(k, r).isEmpty(), r != 1 && r != 3) << r;

    // Emptied so that the notice about 99 is not counted in the group checks. With true the list
    // holds groups: group 3 gives row 4, then group 1 gives rows 2 and 5 in table order.
    avis.clear();
    EXPECT_EQ(lignes_choisies(t, {3, 1}, true, avis), (QList<int>{4, 2, 5}));
    EXPECT_TRUE(avis.isEmpty());
    // A group that no row has gives an empty choice and one notice.
    EXPECT_TRUE(lignes_choisies(t, {7}, true, avis).isEmpty());
    EXPECT_EQ(avis.size(), 1);
}

// More waters than places: the first 25 take Schoeller's places, all 30 Stiff's.
TEST(choix_eaux_batch, places_bornees)
{
    // Two columns and 31 rows, without any slot column; the Groupe column keeps its header only,
    // as this choice goes by number.
    grille_texte t(2, 31);
    t.fixe_cellule(0, 0, QStringLiteral("n"));
    t.fixe_cellule(1, 0, QStringLiteral("Groupe"));
    for (int r = 1; r <= 30; ++r)
        t.fixe_cellule(0, r, QString::number(r));
    t.nb_analyses = 30;
    QStringList avis;
    QList<int> numeros;
    // Asked from 30 down to 1, the reverse of the table, so the checks can tell the order asked
    // from the order of the rows.
    for (int v = 30; v >= 1; --v)
        numeros.append(v);
    // The rows are chosen in full before numerote_eaux starts to change the table, as an argument
    // is evaluated before the call.
    numerote_eaux(t, lignes_choisies(t, numeros, false, avis));
    const emplacements s = lit_emplacements(t, QStringLiteral("Schoeller"), 25);
    // Places 1 to 25 go to the first 25 numbers asked, 30 down to 30 - 24 = 6, and since n equals
    // the row here these are also the rows. Numbers 5 to 1 get no Schoeller place.
    EXPECT_EQ(s.nombre(), 25);
    EXPECT_EQ(s.lignes_utilisees().front(), 30);
    EXPECT_EQ(s.lignes_utilisees().back(), 6);
    EXPECT_EQ(lit_emplacements(t, QStringLiteral("Stiff"), 40).nombre(), 30);
}

// Only the parsing of the command line is tested. The accepted lines pass without the test
// creating a.dia, so the input need not exist at this stage, while the values given to --option
// are already checked.
TEST(choix_eaux_batch, options_refusees)
{
    // Names of minerals may be written with capitals, as in "Kaolinite,quartz", and an option can
    // be repeated with another key on one line.
    const QStringList bonnes[] = {
        {"--analyses", "1-3,5"},
        {"--groupes", "1,3"},
        {"--option", "irrigation.conductivite=calculee", "--option", "irrigation.ordonnee=esp"},
        {"--option", "korjinski.temperature=250", "--option", "korjinski.y=ca", "--option", "korjinski.valeur_z=-3.5"},
        {"--option", "korjinski.echelle_x=-5,0,0.5", "--option", "korjinski.mineraux=Kaolinite,quartz"},
        {"--option", "piper.figure=anions"},
    };
    // Each line breaks one rule. Choosing by number and by group at once is refused, and so is a
    // scale whose first number exceeds its second (5,1,1 against the accepted -5,0,0.5). A mineral
    // file that does not exist fails here too, before anything is drawn.
    const QStringList mauvaises[] = {
        {"--analyses", "0"},
        {"--analyses", "1", "--groupes", "2"},
        {"--groupes"},
        {"--option", "irrigation.conductivite=oui"},
        {"--option", "irrigation.ordonnee=ph"},
        {"--option", "korjinski.temperature=30"},
        {"--option", "korjinski.x=si"},
        {"--option", "korjinski.x=na"},  // Y is log Na+/H+ already
        {"--option", "korjinski.valeur_z=bas"},
        {"--option", "korjinski.resolution=0"},
        {"--option", "korjinski.echelle_y=5,1,1"},
        {"--option", "korjinski.mineraux=zzz"},
        {"--option", "korjinski.fichier=/absent/kor.txt"},
        {"--option", "piper.figure=losange"},
    };
    // The program name comes first, as in argv, so each case needs to add only the options under
    // test.
    const QStringList debut = {QStringLiteral("vadrolines"), QStringLiteral("--batch"), QStringLiteral("a.dia")};
    for (const QStringList& b : bonnes) {
        options_batch o;
        QString erreur;
        EXPECT_TRUE(lit_options_batch(debut + b, o, erreur)) << b.join(' ').toStdString() << ": " << erreur.toStdString();
    }
    for (const QStringList& m : mauvaises) {
        // New options and a new message for each line, so that the message checked below can only
        // come from this call.
        options_batch o;
        QString erreur;
        EXPECT_FALSE(lit_options_batch(debut + m, o, erreur)) << m.join(' ').toStdString();
        EXPECT_FALSE(erreur.isEmpty()) << m.join(' ').toStdString();
    }
}

// Each picture of the bundled example with the words it must and must not hold, and the
// notices of standard error.
TEST(choix_eaux_batch, images_du_programme)
{
    QTemporaryDir d;
    // A choice that finds nothing, or more waters than places, is a notice and not a failure:
    // these cases must also end with code 0. The expected words are the names of the waters or
    // labels of the diagram, searched in the SVG as plain text.
    const struct {
        QStringList arguments;  // "@" stands for the picture's path
        QStringList presents, absents;  // in the SVG
        QStringList avis, sans_avis;    // on standard error
    } cas[] = {
        {{"--analyses", "1-3,5", "--picture", "schoeller=@"}, {"KAR-01", "KAR-02", "KAR-03", "KAR-05"}, {"KAR-04", "ALV-01"}, {}, {"no water"}},
        {{"--analyses", "31,1", "--picture", "stiff=@"}, {"COT-01", "KAR-01"}, {"KAR-02", "ALV-01"}, {}, {"no water"}},
        {{"--groupes", "4", "--picture", "stabler=@"}, {"COT-01", "COT-09"}, {"KAR-01", "GRA-03"}, {}, {}},
        {{"--groupes", "29", "--picture", "schoeller=@"}, {}, {"KAR-01"}, {"no analysis in group 29", "no water drawn"}, {}},
        {{"--analyses", "1-30", "--picture", "schoeller=@"}, {"KAR-01"}, {}, {"30 waters chosen", "25 places"}, {}},
        {{"--analyses", "99", "--picture", "korjinski=@"}, {}, {}, {"no analysis n = 99", "none is marked in the Korjinski"}, {}},
        {{"--picture", "chadha=@"}, {"7 Na-Cl", "Ca+Mg-Na-K", "-100"}, {}, {}, {"no column"}},
        {{"--picture", "wilcox_log=@"}, {"Wilcox log", "C4", "S4"}, {"Excellente"}, {}, {}},
        {{"--picture", "wilcox=@", "--option", "irrigation.ordonnee=sar"}, {"% Na"}, {}, {"no SAR"}, {}},
        {{"--picture", "korjinski=@", "--option", "korjinski.temperature=25", "--option", "korjinski.y=k", "--option",
          "korjinski.z=na", "--option", "korjinski.valeur_z=3.5"},
         {"à 25 °C", "Log K+/H+", "Log Na+/H+=3.5"}, {"à 100 °C"}, {}, {}},
        {{"--picture", "korjinski=@", "--option", "korjinski.mineraux=kaolinite,microcline,quartz"},
         {"kaolinite", "microcline"}, {"albite", "muscovite"}, {}, {}},
        {{"--picture", "piper=@", "--option", "piper.figure=cations"}, {"Cations", "Na+K"}, {"Cl+NO3", "Diagramme de Piper"}, {}, {}},
    };
    int k = 0;
    for (const auto& c : cas) {
        // Each case has its own file (image1.svg, image2.svg and so on), so a picture left by an
        // earlier case cannot stand in for one that was not written.
        const QString chemin = d.filePath(QStringLiteral("image%1.svg").arg(++k));
        QStringList arguments = {QStringLiteral("--batch"), k_exemple};
        // replace() changes the string it is called on, hence the copy of the constant argument.
        for (const QString& a : c.arguments)
            arguments.append(QString(a).replace(QLatin1Char('@'), chemin));
        const sortie_programme s = lance_programme(d, arguments);
        const std::string nom = c.arguments.join(' ').toStdString();
        ASSERT_EQ(s.code, 0) << nom << ": " << s.erreur.toStdString();
        const QString svg = contenu(chemin);
        // Must come before the word checks: an empty text would pass all those for absent words.
        ASSERT_FALSE(svg.isEmpty()) << nom;
        for (const QString& p : c.presents)
            EXPECT_TRUE(svg.contains(p)) << nom << " lacks " << p.toStdString();
        for (const QString& a : c.absents)
            EXPECT_FALSE(svg.contains(a)) << nom << " holds " << a.toStdString();
        for (const QString& a : c.avis)
            EXPECT_TRUE(s.erreur.contains(a)) << nom << ": " << s.erreur.toStdString();
        for (const QString& a : c.sans_avis)
            EXPECT_FALSE(s.erreur.contains(a)) << nom << ": " << s.erreur.toStdString();
    }
}

// A table without measured conductivity: the irrigation picture says why it has no point and
// how to draw the calculated one, which then places every water.
TEST(choix_eaux_batch, irrigation_conductivite_calculee)
{
    QTemporaryDir d;
    const QString table = d.filePath(QStringLiteral("eaux.tsv"));
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Nom\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\n"
            "P1\t80\t12\t20\t2\t250\t30\t40\n"
            "P2\t30\t8\t150\t6\t300\t120\t60\n");
    // The file has to be closed before the program starts, or the rows could still sit in the
    // buffer of this process.
    f.close();
    const QString mesuree = d.filePath(QStringLiteral("m.svg")), calculee = d.filePath(QStringLiteral("c.svg"));
    const sortie_programme m = lance_programme(d, {QStringLiteral("--batch"), table, QStringLiteral("--picture"),
                                                   QStringLiteral("riverside=") + mesuree});
    ASSERT_EQ(m.code, 0) << m.erreur.toStdString();
    // Having no point to draw leaves the exit code at 0. The notice carries the name of the
    // picture, which is why the two runs write to different names.
    EXPECT_TRUE(m.erreur.contains(QStringLiteral("m.svg: "))) << m.erreur.toStdString();
    EXPECT_TRUE(m.erreur.contains(QStringLiteral("irrigation.conductivite=calculee"))) << m.erreur.toStdString();
    const sortie_programme c = lance_programme(d, {QStringLiteral("--batch"), table, QStringLiteral("--picture"),
                                                   QStringLiteral("riverside=") + calculee, QStringLiteral("--option"),
                                                   QStringLiteral("irrigation.conductivite=calculee")});
    ASSERT_EQ(c.code, 0) << c.erreur.toStdString();
    EXPECT_FALSE(c.erreur.contains(QStringLiteral("c.svg"))) << c.erreur.toStdString();
    const QString a = contenu(mesuree), b = contenu(calculee);
    // Without this check a first picture that was missing would count as size 0, and the
    // comparison below would pass for the wrong reason.
    ASSERT_FALSE(a.isEmpty());
    // The two points and their labels are drawn only with the calculated conductivity.
    EXPECT_GT(b.size(), a.size());
}

// The mineral set: a file the window saved replaces the default table, and "mineraux" then
// names the minerals of that file that take part.
TEST(choix_eaux_batch, korjinski_fichier_et_mineraux)
{
    QTemporaryDir d;
    table_mineraux t = table_mineraux_defaut();
    // Renamed so that the saved file differs from the default table: the new name can be found
    // only if the file was really read.
    t.fixe_cellule(col_nom, 2, QStringLiteral("kaolinite-bis"));
    const QString chemin = d.filePath(QStringLiteral("kor_essai.txt"));
    ASSERT_TRUE(enregistre_fichier_korjinski(chemin, t));
    reglages_batch r;
    r.insert(QStringLiteral("korjinski.fichier"), chemin);
    r.insert(QStringLiteral("korjinski.mineraux"), QStringLiteral("KAOLINITE-bis,albite"));
    diagramme_korjinski k;
    // Starts as true so that the check after the call shows it was set to false; neither of the
    // two settings gives a value for z.
    bool z_donne = true;
    QString erreur;
    ASSERT_TRUE(options_korjinski_depuis(r, k, z_donne, erreur)) << erreur.toStdString();
    EXPECT_FALSE(z_donne);
    // A mineral takes part when its mark column holds "x". Names are matched without regard to
    // case, since KAOLINITE-bis marks the row that is still spelled kaolinite-bis.
    QStringList marques;
    for (int m = 1; m <= k.mineraux.nb_mineraux(); ++m)
        if (k.mineraux.cellule(col_marque, m).trimmed() == QLatin1String("x"))
            marques.append(k.mineraux.cellule(col_nom, m));
    EXPECT_EQ(marques, (QStringList{QStringLiteral("kaolinite-bis"), QStringLiteral("albite")}));
    // The file setting is still in force, so the name is looked up in the saved table. The default
    // table does have kaolinite, as the accepted options above show, so a success here would mean
    // the file was ignored.
    r.insert(QStringLiteral("korjinski.mineraux"), QStringLiteral("kaolinite"));  // not in that file
    diagramme_korjinski autre;
    EXPECT_FALSE(options_korjinski_depuis(r, autre, z_donne, erreur));
}
