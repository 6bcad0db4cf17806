/*
 * Turns rows of a text grid into PHREEQC SOLUTION blocks and compares the resulting lines, along
 * with the lists of what was left out or altered, to hand-written expectations. Most tests fill a
 * grid, pass a row range and options to prepare_entree_phreeqc, then look at the whole text or at
 * one block picked out by bloc. Two things outlive a single call and need care: the decimal
 * separator, which separateur_force sets and clears around a test, and the main document, which
 * one test saves and reopens. The expected lines include their exact padding, so a change of
 * column width in the writer breaks them.
 */
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "commun/environnement_test.h"
#include "io/document_dia.h"
#include "io/phreeqc_entree.h"
#include "phreeqc_test.h"
#include "session/document_principal.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The lines a block may hold: a keyword with a number and a name of letters and digits joined
// by single blanks, or an option or element with one number. Nothing else can reach PHREEQC.
bool ligne_sure(const QString& l)
{
    // The anchors make the whole line count, so text trailing a number fails the match. The name
    // is optional because a sample name can be cleaned down to nothing. A decimal comma is not
    // accepted, and a valence holds one or two digits with an optional sign, as in "N(-3)".
    static const QRegularExpression forme(QStringLiteral(
        R"(^(SOLUTION      \d+  ([0-9A-Za-z]+( [0-9A-Za-z]+)*)?|    redox     pe|    units     mg/l|    -water    1 # kg|)"
        R"(    (temp|pH|pe|density|Alkalinity|[A-Z][a-z]?(\([+-]?\d{1,2}\))?) +-?\d+(\.\d+)?(E[+-]?\d+)?( as (HCO3|NO2|NO3|SO4|PO4|SiO2))?)$)"));
    return forme.match(l).hasMatch();
}

// Gives the lines of the k-th block, counted from 1 by position and not by the number written
// after SOLUTION. A k beyond the last block gives an empty list, so a check that a line is absent
// should go with one that the block exists.
QStringList bloc(const entree_phreeqc& e, int k)
{
    QStringList r;
    int vu = 0;
    for (const QString& l : e.lignes()) {
        // Counted before the comparison below, so the SOLUTION line belongs to the block it opens.
        if (l.startsWith(QLatin1String("SOLUTION")))
            ++vu;
        if (vu == k)
            r.append(l);
    }
    return r;
}

// The destructor also runs when an ASSERT leaves the test early, so the separator does not leak
// into the next test. It sets a null QChar and not the previous value: with two of these nested,
// the end of the inner one would cancel the outer one's choice.
struct separateur_force {
    explicit separateur_force(QChar c) { fixe_separateur_decimal(c); }
    ~separateur_force() { fixe_separateur_decimal(QChar()); }
};

} // namespace

TEST(phreeqc_entree, noms_assainis)
{
    // The pairs cover the separate rules: accents and ligatures become plain letters ("Œ" gives
    // "OE", "ß" gives "ss"), signs such as "°" and ";" vanish, everything from the first "|" is
    // dropped, and runs of blanks shrink to one with none left at the ends. A cell made only of
    // signs gives an empty name.
    const std::pair<QString, QString> cas[] = {
        {QStringLiteral("Forêt n°3;"), QStringLiteral("Foret n3")},
        {QStringLiteral("Source Élodie"), QStringLiteral("Source Elodie")},
        {QStringLiteral("Source à Çà|12 | x"), QStringLiteral("Source a Ca")},
        // Line breaks are blanks: the rest stays on the SOLUTION line, where it is a title.
        {QStringLiteral("puits\nEND\r\nSOLUTION 9"), QStringLiteral("puits END SOLUTION 9")},
        {QStringLiteral("é è ê à â ç"), QStringLiteral("e e e a a c")},
        {QStringLiteral("  Straße Øst  Œuvre ñ "), QStringLiteral("Strasse Ost OEuvre n")},
        {QStringLiteral("#;\t"), QString()},
    };
    for (const auto& [cellule, attendu] : cas)
        EXPECT_EQ(nom_assaini(cellule), attendu) << cellule.toStdString();
}

TEST(phreeqc_entree, chaque_valeur_est_un_nombre_ecrit_en_point)
{
    // The separator is fixed so that the result does not depend on the machine's locale. "1,5" and
    // "7,40" must still be read with their comma while the point is in force.
    const separateur_force point(QLatin1Char('.'));
    grille_texte t;
    remplit_table_phreeqc(t, {{{"Nom", "Forêt n°3;"},
                               {"Phreeq", "oui"},
                               {"Ca", "12;END"},
                               {"Mg", "#"},
                               {"Na", "1\nEND"},
                               {"Mn", "0.3 labo"},
                               {"K", "1,5"},
                               {"Cl", "-3"},
                               {"HCO3", "<250 | 4.1 | 0.9"},
                               {"SO4", "n.a."},
                               {"NO3", "2*3"},
                               {"F", "1E-2"},
                               {"T°C", "12"},
                               {"pH", "7,40"}}});
    const entree_phreeqc e = prepare_entree_phreeqc(t, 1, 1, {});
    ASSERT_EQ(e.nb_blocs(), 1);
    // Run over the whole text, this catches an injected line such as the "END" typed under Na or
    // after Ca, even where no check below names it.
    for (const QString& l : e.lignes())
        EXPECT_TRUE(ligne_sure(l)) << l.toStdString();
    EXPECT_EQ(e.lignes().first(), QStringLiteral("SOLUTION      1  Foret n3"));
    // A number followed by a remark is sent as that number, and named.
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    Na        1")));
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    Mn        0.3")));
    // Joining the two column names checks both of them and their order in one comparison.
    ASSERT_EQ(e.remarques.size(), 2u);
    EXPECT_EQ(e.remarques[0].colonne + e.remarques[1].colonne, QStringLiteral("NaMn"));
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    K         1.5")));
    // From "<250 | 4.1 | 0.9" the first field is kept and its "<" dropped.
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    Alkalinity 250 as HCO3")));
    // "n.a." is written as an explicit zero, and SO4 is accordingly missing from the left-out
    // values expected at the end.
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    S(6)      0 as SO4")));
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    F         0.01")));
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    pH        7.4")));
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    temp      12")));
    EXPECT_EQ(e.lignes().last(), QStringLiteral("    -water    1 # kg"));
    // The blank after each symbol ends it, so that a longer name starting with the same letters
    // would not match. N(5) is the line for NO3: "2*3" is refused, not worked out as 6.
    for (const char* absent : {"    Ca ", "    Mg ", "    Cl ", "    N(5) "})
        EXPECT_FALSE(e.lignes().join('\n').contains(QLatin1String(absent))) << absent;

    // Each value left out is named, with its row, its sample and its column.
    QStringList noms;
    for (const valeur_ecartee& v : e.ecartees) {
        EXPECT_EQ(v.ligne, 1);
        EXPECT_EQ(v.nom, QStringLiteral("Foret n3"));
        noms.append(v.colonne + (v.negative ? QStringLiteral("<0") : QString()));
    }
    // A negative value carries its own flag, shown here as "<0", which tells Cl "-3" apart from
    // cells that are not numbers.
    EXPECT_EQ(noms, QStringList({"Ca", "Mg", "Cl<0", "NO3"}));
}

TEST(phreeqc_entree, virgule_du_systeme)
{
    const separateur_force virgule(QLatin1Char(','));
    grille_texte t;
    remplit_table_phreeqc(t, {{{"Nom", "A"}, {"Ca", "80,25"}, {"Mg", "1.5"}, {"eH", "200"}, {"T°C", ""}, {"SiO2", "8,5"}}});
    options_entree_phreeqc o;
    // The T°C cell is empty, so the temp line expected below can only come from this default.
    o.temperature_defaut = QStringLiteral("25");
    const entree_phreeqc e = prepare_entree_phreeqc(t, 1, 1, o);
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    Ca        80.25")));
    // SiO2 is given as SiO2, not read as Si.
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    Si        8.5 as SiO2")));
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    Mg        1.5")));
    EXPECT_TRUE(e.lignes().contains(QStringLiteral("    temp      25")));
    for (const QString& l : e.lignes())
        EXPECT_TRUE(ligne_sure(l)) << l.toStdString();
}

TEST(phreeqc_entree, ph_pe_temperature_et_densite)
{
    grille_texte t;
    // Each row isolates one case: a pH typed as 0, empty cells, an impossible temperature, then a
    // given density with a negative pH.
    remplit_table_phreeqc(t, {{{"Nom", "zero"}, {"Phreeq", "oui"}, {"pH", "0"}, {"eH", "200"}, {"T°C", "25"}},
                              {{"Nom", "vide"}, {"Phreeq", "oui"}, {"pH", ""}, {"densité", ""}},
                              {{"Nom", "froid"}, {"Phreeq", "oui"}, {"T°C", "-300"}, {"eH", "200"}},
                              {{"Nom", "dense"}, {"Phreeq", "oui"}, {"densité", "1.02"}, {"pH", "-1"}}});
    const entree_phreeqc e = prepare_entree_phreeqc(t, 1, 4, {});
    ASSERT_EQ(e.nb_blocs(), 4);
    // A typed 0 and an empty cell both end up as pH 7, but only the typed one is reported.
    EXPECT_EQ(e.ph_nuls, QStringList{QStringLiteral("zero")});
    EXPECT_TRUE(bloc(e, 1).contains(QStringLiteral("    pH        7")));
    EXPECT_TRUE(bloc(e, 2).contains(QStringLiteral("    pH        7")));
    EXPECT_TRUE(bloc(e, 2).contains(QStringLiteral("    pe        4")));
    EXPECT_TRUE(bloc(e, 2).contains(QStringLiteral("    density   1")));
    EXPECT_TRUE(bloc(e, 4).contains(QStringLiteral("    density   1.02")));

    // 200 mV at 25 °C is pe 3.38.
    const QString pe = bloc(e, 1).filter(QStringLiteral("    pe ")).value(0);
    // The value starts at character 14: four blanks, "pe", then eight blanks. The figure is 0.200
    // V divided by RT·ln 10/F, about 0.05916 V at 25 °C.
    EXPECT_NEAR(double(valeur_nombre(pe.mid(14))), 3.3806, 1e-3) << pe.toStdString();

    // Below absolute zero: no temperature line (PHREEQC takes 25 °C) and pe worked out at 25 °C.
    EXPECT_TRUE(bloc(e, 3).filter(QStringLiteral("    temp")).isEmpty());
    // Same 200 mV as the first row, whose temperature is 25 °C, so identical text shows that 25 °C
    // was used.
    EXPECT_EQ(bloc(e, 3).filter(QStringLiteral("    pe ")).value(0), pe);
    long double x = 0;
    // The conversion divides by the absolute temperature, so the limit itself must be refused as
    // well as what lies below it.
    EXPECT_FALSE(pe_depuis_eh(200, -273.15L, x));
    EXPECT_FALSE(pe_depuis_eh(200, -400, x));

    // A negative pH is left out of its block and named.
    EXPECT_TRUE(bloc(e, 4).filter(QStringLiteral("    pH")).isEmpty());
    // The pH of 0 in the first row is not counted here: it was replaced, not left out.
    ASSERT_EQ(e.ecartees.size(), 2u);
    EXPECT_EQ(e.ecartees[0].colonne, QStringLiteral("T°C"));
    EXPECT_EQ(e.ecartees[1].colonne, QStringLiteral("pH"));
    EXPECT_TRUE(e.ecartees[1].negative);
}

TEST(phreeqc_entree, numeros_un_a_k_et_lignes_du_tableau)
{
    grille_texte t;
    // The "n" cells are repeated or empty on purpose: block numbers must come from counting the
    // rows kept, not from this column.
    remplit_table_phreeqc(t, {{{"n", "1"}, {"Nom", "A"}, {"Phreeq", "oui"}},
                              {{"n", "1"}, {"Nom", "B"}, {"Phreeq", ""}},
                              {{"n", "1"}, {"Nom", "C"}, {"Phreeq", " oui "}},
                              {{"n", ""}, {"Nom", "D"}, {"Phreeq", "x"}}});
    const entree_phreeqc e = prepare_entree_phreeqc(t, 1, 4, {});
    EXPECT_EQ(e.lignes().filter(QRegularExpression(QStringLiteral("^SOLUTION"))),
              QStringList({"SOLUTION      1  A", "SOLUTION      2  C", "SOLUTION      3  D"}));
    // Leads from a block back to its table row: the second block, C, is row 3 because the unmarked
    // B was skipped without leaving a gap in the numbering.
    EXPECT_EQ(e.lignes_tableau, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(e.noms, QStringList({"A", "C", "D"}));
}

TEST(phreeqc_entree, une_seule_analyse_part_sans_marque)
{
    grille_texte t;
    remplit_table_phreeqc(t, {{{"Nom", "seule"}}});
    EXPECT_EQ(prepare_entree_phreeqc(t, 1, 1, {}).nb_blocs(), 1);
    // Over a range, an unmarked row stays home; an empty table sends nothing.
    remplit_table_phreeqc(t, {{{"Nom", "a"}}, {{"Nom", "b"}}});
    EXPECT_EQ(prepare_entree_phreeqc(t, 1, 2, {}).nb_blocs(), 0);
    init_tableau_standard(t, {});
    EXPECT_EQ(prepare_entree_phreeqc(t, 1, 1, {}).nb_blocs(), 0);
}

TEST(phreeqc_entree, marques_blanches_d_un_fichier_de_donnees)
{
    // The shipped example leaves "Phreeq" empty: read back, its fields hold one blank.
    const rep_programme_temporaire dossier;
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin_programme(QStringLiteral("exemple.dia")), true));
    grille_texte& t = tableau_principal();
    // Row 5 is marked below, so the example must have more rows than that for the test to mean
    // anything.
    ASSERT_GT(t.nb_analyses, 5);
    const int phreeq = cherche_colonne(t, QStringLiteral("Phreeq"));
    t.fixe_cellule(phreeq, 2, QStringLiteral("oui"));
    t.fixe_cellule(phreeq, 5, QStringLiteral("oui"));
    const QString chemin = chemin_programme(QStringLiteral("marques.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), chemin));
    // The marks have to go through the file: only the reread turns the empty cells into blanks. If
    // a blank passed for a mark, rows other than 2 and 5 would be sent.
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin, true));
    const entree_phreeqc e = prepare_entree_phreeqc(tableau_principal(), 1, tableau_principal().RowCount() - 1, {});
    EXPECT_EQ(e.lignes_tableau, (std::vector<int>{2, 5}));
}

TEST(phreeqc_entree, fer_et_arsenic)
{
    grille_texte t;
    remplit_table_phreeqc(t, {{{"Nom", "a"}, {"Phreeq", "oui"}, {"Fer", "0.3"}},
                              {{"Nom", "b"}, {"Phreeq", "oui"}, {"Fer", "0.3"}, {"Fe(II)", "0.2"}}});
    // The added column is filled for the first row only. No As(+3) column is given, and none is
    // written as zero.
    t.fixe_cellule(t.ajoute_colonne(QStringLiteral("As(+5)")), 1, QStringLiteral("0.004"));
    const entree_phreeqc e = prepare_entree_phreeqc(t, 1, 2, {});
    EXPECT_TRUE(bloc(e, 1).contains(QStringLiteral("    Fe     0.3")));
    EXPECT_TRUE(bloc(e, 1).contains(QStringLiteral("    As(+5)    0.004")));
    EXPECT_TRUE(bloc(e, 1).filter(QStringLiteral("As(+3)")).isEmpty());
    // Once Fe(II) is given, two valence lines replace the total. Fe(+3) is 0, not the difference
    // 0.3 − 0.2.
    EXPECT_TRUE(bloc(e, 2).contains(QStringLiteral("    Fe(+2) 0.2")));
    EXPECT_TRUE(bloc(e, 2).contains(QStringLiteral("    Fe(+3) 0")));
    EXPECT_TRUE(bloc(e, 2).filter(QStringLiteral("    Fe     ")).isEmpty());
}

TEST(phreeqc_entree, elements_supplementaires)
{
    grille_texte t;
    remplit_table_phreeqc(t, {{{"Nom", "a"}}});
    for (const char* nom : {"Li", "Ba", "N(-3)", "Ca", "END", "units", "Lithium_total", "Zn 5"})
        t.fixe_cellule(t.ajoute_colonne(QString::fromUtf8(nom)), 1, QStringLiteral("0.5"));
    options_entree_phreeqc o;
    // "Li" is asked for twice and must be written once. "Absent" has no column: it is passed over
    // without being listed among the refused names.
    o.elements = {"Li", "Ba", "Li", "N(-3)", "Ca", "END", "units", "Lithium_total", "Zn 5", "Absent"};
    const entree_phreeqc e = prepare_entree_phreeqc(t, 1, 1, o);
    const QStringList b = bloc(e, 1);
    EXPECT_EQ(b.filter(QRegularExpression(QStringLiteral("^    (Li|Ba|N\\(-3\\)) "))),
              QStringList({"    Li        0.5", "    Ba        0.5", "    N(-3)     0.5"}));
    // "Ca" is already written from its own column (0.5 is the extra column, the last "Ca").
    EXPECT_EQ(b.filter(QRegularExpression(QStringLiteral("^    Ca "))).size(), 1);
    EXPECT_EQ(e.elements_ecartes, QStringList({"END", "units", "Lithium_total", "Zn 5"}));
    for (const QString& l : b)
        EXPECT_TRUE(ligne_sure(l)) << l.toStdString();
    EXPECT_TRUE(est_nom_element_phreeqc(QStringLiteral("Fe(+3)")));
    EXPECT_FALSE(est_nom_element_phreeqc(QStringLiteral("Fe(+333)")));
    // "Pe" has the shape of a symbol, a capital and a small letter, so the shape alone is not
    // enough to be accepted.
    EXPECT_FALSE(est_nom_element_phreeqc(QStringLiteral("Pe")));
}

TEST(phreeqc_entree, listes_et_fichier)
{
    const rep_programme_temporaire dossier;
    const QString liste = chemin_programme(QStringLiteral("phreeqc_indices.txt"));
    // A leading apostrophe disables a line, so "'Gypsum" is skipped and only the plain "Gypsum"
    // counts. Empty lines are dropped and blanks trimmed.
    ecrire_lignes(liste, {"' commentaire", "  Calcite  ", "", "'Gypsum", "Gypsum"});
    bool existe = false;
    EXPECT_EQ(lire_liste_phreeqc(liste, &existe), QStringList({"Calcite", "Gypsum"}));
    EXPECT_TRUE(existe);
    // The flag is still true from the first call, so this also checks that a missing file resets
    // it.
    EXPECT_TRUE(lire_liste_phreeqc(chemin_programme(QStringLiteral("absente.txt")), &existe).isEmpty());
    EXPECT_FALSE(existe);

    entree_phreeqc e;
    e.texte = "SOLUTION      1  A\n    -water    1 # kg\n";
    const QString chemin = chemin_programme(QStringLiteral("in.pqi"));
    ASSERT_TRUE(ecrit_entree_phreeqc(chemin, e));
    QFile f(chemin);
    // Opened without the Text flag, so the comparison is on the raw bytes and would show any
    // converted line ending.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("SOLUTION      1  A\n    -water    1 # kg\n"));
}
