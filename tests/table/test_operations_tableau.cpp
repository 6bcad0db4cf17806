/*
 * Checks the row, sort, search, copy and column operations on a small grid by running them and
 * reading the result back. The usual course is remplit, then an operation, then a look at the
 * cells, the returned row and nb_analyses. Row 0 holds the headers and analyses start at row 1, so
 * a table without analyses still has two rows, with nb_analyses at 0. The decimal separator, date
 * format, molar-mass function and dialogue hooks outlive a test, so a test that sets one gives it
 * back at its end.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/rep_programme.h"
#include "table/colonnes.h"
#include "base/nombre.h"
#include "table/operations_tableau.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// A small table: n, Nom, Libellé, Date, Ca; one row per given name.
void remplit(grille_texte& t, const QStringList& noms)
{
    // Columns come before rows, here as in cellule(column, row): five headers, two rows.
    t.fixe_dimensions(5, 2);
    t.fixe_ligne(0, {"n", "Nom", "Libellé", "Date", "Ca"});
    // An empty list still gets its blank row: max(2, 0 + 1) = 2. Three names give 4 rows.
    t.fixe_RowCount(std::max(2, static_cast<int>(noms.size()) + 1));
    // Date and Ca are given no text here; a test that needs them fills them itself.
    for (int r = 1; r <= noms.size(); ++r)
        t.fixe_ligne(r, {QString::number(r), noms[r - 1], QStringLiteral("lib ") + noms[r - 1]});
    // The count is kept apart from RowCount, so it is set by hand; with no names it is 0 although
    // a blank row 1 exists.
    t.nb_analyses = static_cast<int>(noms.size());
}

QStringList colonne_noms(const grille_texte& t)
{
    // Reads down to RowCount, not to nb_analyses, so a blank row left behind shows up as an empty
    // string in the comparison.
    QStringList r;
    for (int l = 1; l < t.RowCount(); ++l)
        r.append(t.cellule(1, l));
    return r;
}
} // namespace

TEST(operations_tableau, insertion_avant_apres_et_tableau_vide)
{
    grille_texte t;
    remplit(t, {});
    EXPECT_EQ(inserer_analyse(t, 1, false), 1);  // the one empty row is used
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.nb_analyses, 1);

    remplit(t, {"a", "b", "c"});
    // True inserts before the given row and false after it, and the new row's number is returned:
    // before 2 gives 2, after 4 gives 5.
    EXPECT_EQ(inserer_analyse(t, 2, true), 2);
    EXPECT_EQ(colonne_noms(t), (QStringList{"a", "", "b", "c"}));
    EXPECT_EQ(inserer_analyse(t, 4, false), 5);
    EXPECT_EQ(colonne_noms(t), (QStringList{"a", "", "b", "c", ""}));
    EXPECT_EQ(t.nb_analyses, 5);
}

TEST(operations_tableau, insertion_refusee_au_dela_de_la_capacite)
{
    // The table is filled to its limit, k_lignes_max analyses plus the header. A refused insertion
    // returns -1 and adds no row.
    grille_texte t(2, 2);
    t.fixe_RowCount(k_lignes_max + 1);
    t.nb_analyses = k_lignes_max;
    EXPECT_EQ(inserer_analyse(t, 5, true), -1);
    EXPECT_EQ(t.RowCount(), k_lignes_max + 1);
}

TEST(operations_tableau, suppressions)
{
    grille_texte t;
    remplit(t, {"a", "b", "c", "d"});
    supprime_analyse(t, 2);
    EXPECT_EQ(colonne_noms(t), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(t.nb_analyses, 3);
    // The given row goes too: from row 2 of a, c, d only "a" is left.
    supprime_vers_le_bas(t, 2);
    EXPECT_EQ(colonne_noms(t), (QStringList{"a"}));
    EXPECT_EQ(t.nb_analyses, 1);

    remplit(t, {"a", "b", "c", "d"});
    // Rows 1 and 2 go, and "c" and "d" move up to take their place under the header.
    supprime_vers_le_haut(t, 2);
    EXPECT_EQ(colonne_noms(t), (QStringList{"c", "d"}));
    EXPECT_EQ(t.nb_analyses, 2);
    // Everything above and including the last row: one empty row, no analysis.
    supprime_vers_le_haut(t, 2);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.nb_analyses, 0);
    EXPECT_EQ(t.cellule(1, 1), QString());
}

TEST(operations_tableau, supprimer_vers_le_bas_depuis_la_ligne_1_laisse_une_ligne_vide)
{
    grille_texte t;
    remplit(t, {"a", "b"});
    supprime_vers_le_bas(t, 1);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.nb_analyses, 0);
    EXPECT_EQ(t.cellule(1, 1), QString());
    // The header row must survive even when the last analysis is deleted, since columns are found
    // by its names.
    EXPECT_EQ(t.cellule(1, 0), QStringLiteral("Nom"));
    // The table stays usable.
    EXPECT_EQ(inserer_analyse(t, 1, true), 1);
    EXPECT_EQ(t.nb_analyses, 1);
}

TEST(operations_tableau, tri_texte_nombre_et_date)
{
    // With the comma as separator "  12,5" is read as a number further down.
    fixe_separateur_decimal(QLatin1Char(','));
    grille_texte t;
    remplit(t, {"b", "a", "C", "c", "B"});
    // A sorts a column as text and N by value; the capital gives rising order and the small letter
    // falling order. The result is above 0 when rows were exchanged.
    EXPECT_GT(trier(t, QLatin1Char('A'), 1), 0);
    EXPECT_EQ(colonne_noms(t), (QStringList{"B", "C", "a", "b", "c"}));  // character codes
    EXPECT_EQ(trier(t, QLatin1Char('A'), 1), 0);  // already sorted: no exchange
    trier(t, QLatin1Char('a'), 1);
    EXPECT_EQ(colonne_noms(t), (QStringList{"c", "b", "a", "C", "B"}));
    // Whole rows move together.
    for (int r = 1; r < t.RowCount(); ++r)
        EXPECT_EQ(t.cellule(2, r), QStringLiteral("lib ") + t.cellule(1, r));

    const char* ca[] = {"  12,5", "3", "<0.5", "100", ""};
    for (int r = 1; r <= 5; ++r)
        t.fixe_cellule(4, r, QString::fromUtf8(ca[r - 1]));
    // By value, 3 comes before 100, where a text sort would put "100" first. The leading spaces of
    // "  12,5" do not count, and the empty cell comes first.
    trier(t, QLatin1Char('N'), 4);
    QStringList valeurs;
    for (int r = 1; r <= 5; ++r)
        valeurs.append(t.cellule(4, r));
    EXPECT_EQ(valeurs, (QStringList{"", "<0.5", "3", "  12,5", "100"}));
    trier(t, QLatin1Char('n'), 4);
    EXPECT_EQ(t.cellule(4, 1), QStringLiteral("100"));

    // The format must be set before the sort, which needs it to read the dates. As text,
    // "01/12/2019" would come before "15/03/1999".
    fixe_format_date(QStringLiteral("dd/MM/yyyy"));
    const char* dates[] = {"02/01/2020", "15/03/1999", "01/12/2019", "31/01/2020", "01/01/1900"};
    for (int r = 1; r <= 5; ++r)
        t.fixe_cellule(3, r, QString::fromUtf8(dates[r - 1]));
    trier(t, QLatin1Char('N'), 3);  // by date, not by text
    QStringList ordre;
    for (int r = 1; r <= 5; ++r)
        ordre.append(t.cellule(3, r));
    EXPECT_EQ(ordre, (QStringList{"01/01/1900", "15/03/1999", "01/12/2019", "02/01/2020", "31/01/2020"}));
    // Days are counted from 0 on 01/01/1900. Text that is no date gives 0 as well, so a result of
    // 0 does not tell the two apart.
    EXPECT_EQ(jours_depuis_1900(QStringLiteral("01/01/1900")), 0);
    EXPECT_EQ(jours_depuis_1900(QStringLiteral("02/01/1900")), 1);
    EXPECT_EQ(jours_depuis_1900(QStringLiteral("pas une date")), 0);
    fixe_format_date({});
    fixe_separateur_decimal(QChar());
}

TEST(operations_tableau, recherche_suivant_precedent)
{
    grille_texte t;
    remplit(t, {"Source Vals", "puits", "SOURCE nord", "Forage"});
    t.fixe_cellule(2, 4, QStringLiteral("près de la source"));
    // The search starts after the given row, so 0 begins at the first analysis. Spaces around the
    // wanted text are dropped.
    EXPECT_EQ(cherche_suivant(t, QStringLiteral(" source "), 0), 1);
    EXPECT_EQ(cherche_suivant(t, QStringLiteral("source"), 1), 3);
    EXPECT_EQ(cherche_suivant(t, QStringLiteral("source"), 3), 4);  // found in Libellé
    // The search does not wrap round: after row 4 nothing is left, although row 1 matches.
    EXPECT_EQ(cherche_suivant(t, QStringLiteral("source"), 4), -1);
    EXPECT_EQ(cherche_precedent(t, QStringLiteral("SOURCE"), 4), 3);
    EXPECT_EQ(cherche_precedent(t, QStringLiteral("source"), 1), -1);
    EXPECT_EQ(cherche_suivant(t, QStringLiteral("PRÈS"), 0), -1);  // only a-z change case
    // A blank search text finds nothing, rather than matching the first row.
    EXPECT_EQ(cherche_suivant(t, QStringLiteral("   "), 0), -1);
}

TEST(operations_tableau, copies_et_cellules_speciales)
{
    grille_texte t;
    remplit(t, {"a", "b", "c"});
    t.fixe_cellule(4, 2, QStringLiteral(" 4,5 "));
    // Column 4 is filled from row 2 downwards: row 1 stays empty and row 3 gets the text with its
    // spaces. texte_de_colonne trims them, and keeps the empty row as an empty line.
    recopie_vers_le_bas(t, 4, 2);
    EXPECT_EQ(t.cellule(4, 1), QString());
    EXPECT_EQ(t.cellule(4, 3), QStringLiteral(" 4,5 "));
    EXPECT_EQ(texte_de_colonne(t, 4), QStringLiteral("Ca\n\n4,5\n4,5"));

    struct cas {
        const char* avant;
        char touche;
        const char* apres;
    };
    // A key adds its letter when absent and removes it when present. The letters stay in the order
    // C, A, L whatever the order of the keys: "CL" with a gives "CAL". Another key changes
    // nothing.
    const cas piper[] = {{"", 'A', "A"}, {"A", 'C', "CA"}, {"CA", 'A', "C"}, {"CL", 'a', "CAL"},
                         {"AL", 'X', "AL"}, {"L", 'L', ""}};
    for (const cas& c : piper)
        EXPECT_EQ(bascule_piper(QString::fromUtf8(c.avant), QLatin1Char(c.touche)), QString::fromUtf8(c.apres));
}

TEST(operations_tableau, mots_reserves)
{
    grille_texte t;
    remplit(t, {"a"});
    const QStringList l = lignes_mots_reserves(t, QStringLiteral("Mots réservés"));
    // Title, empty line, then one numbered line for each of the five columns: 2 + 5 = 7.
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0], QStringLiteral("Mots réservés"));
    EXPECT_EQ(l[1], QString());
    EXPECT_EQ(l[2], QStringLiteral("1  \tn"));
    EXPECT_EQ(l[3], QStringLiteral("2  \tNom , Sample  ou  Code"));
}

TEST(operations_tableau, formule_et_masse_molaire)
{
    fixe_separateur_decimal(QLatin1Char('.'));
    grille_texte t;
    remplit(t, {"a"});
    // Only Ca has a mass here. In column 4, headed Ca, "2m" gives 2 x 40.08 = 80.16; under
    // Libellé, where the mass is 0, the factor is left out and the result is 2, not 0.
    installe_masse_molaire([](const QString& h) { return h == QLatin1String("Ca") ? 40.08L : 0.0L; });
    EXPECT_EQ(traite_formule(t, QStringLiteral("2m"), 4, 1), QStringLiteral("80.16"));
    EXPECT_EQ(traite_formule(t, QStringLiteral("2m"), 2, 1), QStringLiteral("2"));
    EXPECT_EQ(traite_formule(t, QStringLiteral("2*3+1"), 4, 1), QStringLiteral("7"));
    installe_masse_molaire({});
    fixe_separateur_decimal(QChar());
}

TEST(colonnes, recherche_par_entete)
{
    grille_texte t;
    remplit(t, {"a"});
    t.fixe_cellule(3, 0, QStringLiteral(" Ca "));  // two columns named Ca: the later wins
    EXPECT_EQ(cherche_colonne(t, QStringLiteral("Ca")), 4);
    t.fixe_cellule(4, 0, QStringLiteral("Mg"));
    // Spaces are ignored on both sides: " Ca" finds the header " Ca " in column 3, once column 4
    // has another name.
    EXPECT_EQ(cherche_colonne(t, QStringLiteral(" Ca")), 3);
    EXPECT_TRUE(colonne_existe(t, QStringLiteral("Mg")));
    EXPECT_FALSE(colonne_existe(t, QStringLiteral("mg")));  // case-sensitive
    EXPECT_EQ(colonne(t, QStringLiteral("  ")), -1);
}

TEST(colonnes, colonne_manquante)
{
    grille_texte t;
    remplit(t, {"a"});
    QStringList questions;
    // The responder holds this by reference, so a new value changes the next answer without
    // installing it again.
    QChar reponse = QLatin1Char('O');
    installe_repondeur_dialogue([&](const QString&, const QString&, const QString& texte, const QString&,
                                    const QString&) {
        questions.append(texte);
        return reponse;
    });
    // Static, so the lambda below can count without a capture.
    static int arrets = 0;
    installe_arret_immediat([] { ++arrets; });

    // A reader's lookup makes an unknown column in the first empty header, then a new one.
    t.fixe_cellule(2, 0, QString());
    EXPECT_EQ(colonne_ou_cree(t, QStringLiteral("Sr")), 2);
    // No empty header is left, so the column is added at the end: index 5, six columns.
    EXPECT_EQ(colonne_ou_cree(t, QStringLiteral("Ba")), 5);
    EXPECT_EQ(t.ColCount(), 6);

    // Otherwise the question; Yes gives -1, and -1 writes nothing anywhere.
    EXPECT_EQ(colonne(t, QStringLiteral("Zn")), -1);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("0- indice_grid  6/13\nLa colonne <Zn> n'existe pas \n")));
    t.fixe_cellule(-1, 1, QStringLiteral("x"));
    EXPECT_EQ(t.cellule(-1, 1), QString());
    EXPECT_EQ(arrets, 0);
    // No calls the stop hook, which here only counts and returns, so the test can go on.
    reponse = QLatin1Char('N');
    colonne(t, QStringLiteral("Zn"));
    EXPECT_EQ(arrets, 1);

    // The responder refers to local variables of this test and must not outlive them.
    installe_repondeur_dialogue({});
    installe_arret_immediat(nullptr);
}

TEST(colonnes, vocabulaire_standard_et_colonnes_supplementaires)
{
    const QString liste = chemin_programme(QStringLiteral("colonnes_supplementaires.txt"));
    // The list lies in the program folder that other tests may read, so its lines are kept and
    // written back.
    const QStringList avant = lire_lignes(liste);
    ASSERT_TRUE(ecrire_lignes(liste, {"' commentaire", "  Ba  ", "", "'Sr", "Zn"}));
    // Lines that begin with an apostrophe and empty lines are skipped, and names are trimmed.
    EXPECT_EQ(lire_colonnes_supplementaires(), (QStringList{"Ba", "Zn"}));
    ecrire_lignes(liste, avant);

    const QStringList& s = colonnes_standard();
    ASSERT_EQ(s.size(), 113);
    EXPECT_EQ(s[0], QStringLiteral("n"));
    EXPECT_EQ(s[28], QStringLiteral("Ca"));
    EXPECT_EQ(s[40], QStringLiteral("H3O+"));
    // One entry may hold several names joined by tabs; it still counts as one column, as the width
    // of 115 below shows.
    EXPECT_EQ(s[72], QStringLiteral("Ryznar\tR-tendance\tLangelier\tL-tendance"));
    EXPECT_EQ(s[112], QStringLiteral("FI"));
    grille_texte t;
    init_tableau_standard(t, {QStringLiteral("Ba"), QStringLiteral("Zn")});
    // The extra names follow the standard ones: 113 + 2 = 115, so Zn has the last index, 114.
    EXPECT_EQ(t.ColCount(), 115);
    EXPECT_EQ(cherche_colonne(t, QStringLiteral("Zn")), 114);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.nb_analyses, 0);

    // Run on the wide table on purpose: the width must shrink to the base columns.
    init_stringGrid1_n_analyse(t);
    EXPECT_EQ(t.ColCount(), k_nb_colonnes_base);
    EXPECT_EQ(t.cellule(12, 0), QStringLiteral("TDS"));
}
