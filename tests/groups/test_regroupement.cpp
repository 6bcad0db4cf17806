/*
 * Drives the automatic grouping of analyses: matching names against legends, numbering by modulo,
 * generating legends from names, batch assignment through a painted zone, and the undo of such
 * writes. Tests of the plain functions mostly work on the fixture's own table and legends, while
 * the command and undo tests also use the global legend grid, because the undo restores that one.
 * The fixture answers dialogs through installed lambdas and resets the application state before
 * and after a test. A test normally calls noms first, which sizes the table and empties the group
 * column.
 */
#include "groups/annulation_groupes.h"
#include "groups/commandes_groupes.h"
#include "groups/groupes.h"
#include "groups/lot_groupes.h"
#include "groups/regroupement.h"

#include "app/dialogue.h"
#include "app/etat.h"

#include <gtest/gtest.h>

namespace {
// A table of analyses "n", "Nom", "Libellé", "Groupe", "Piper", "XY" and the legend grid.
class regroupement : public ::testing::Test {
protected:
    grille_texte table{6, 2};
    grille_texte legendes{4, 31};
    QStringList notices;
    QChar reponse = QLatin1Char('O');

    void SetUp() override
    {
        reinitialise_etat();
        const char* entetes[] = {"n", "Nom", "Libellé", "Groupe", "Piper", "XY"};
        for (int c = 0; c < 6; ++c)
            table.fixe_cellule(c, 0, QString::fromUtf8(entetes[c]));
        init_grille_legendes(legendes);
        installe_afficheur_information([this](const QString& t) { notices.append(t); });
        // The lambda reads reponse at the time of each question, so a test can switch to N without
        // installing it again.
        installe_repondeur_dialogue(
            [this](const QString&, const QString&, const QString&, const QString&, const QString&) { return reponse; });
    }
    void TearDown() override
    {
        installe_afficheur_information({});
        installe_repondeur_dialogue({});
        installe_repondeur_nombres({});
        reinitialise_etat();
    }
    // Starts a test from a known table: one row per name under the header, with the group column
    // emptied. Labels may be fewer than names, since value() returns an empty string past the end
    // of the list.
    void noms(const QStringList& n, const QStringList& libelles = {})
    {
        table.fixe_RowCount(static_cast<int>(n.size()) + 1);
        for (int r = 1; r <= n.size(); ++r) {
            table.fixe_cellule(0, r, QString::number(r));
            table.fixe_cellule(1, r, n.at(r - 1));
            table.fixe_cellule(2, r, libelles.value(r - 1));
            table.fixe_cellule(3, r, QString());
        }
        table.nb_analyses = static_cast<int>(n.size());
    }
    QStringList groupes() const
    {
        QStringList g;
        for (int r = 1; r <= table.nb_analyses; ++r)
            g.append(table.cellule(3, r));
        return g;
    }
    void fixe_groupes(const QStringList& g)
    {
        for (int r = 1; r <= g.size(); ++r)
            table.fixe_cellule(3, r, g.at(r - 1));
    }
    // Writes one legend in row k and runs the matching over the whole grid, so legends set earlier
    // in the same test still take part. The final false keeps the groups already present.
    bilan_regroupement traite(const QString& legende, int comparaison, bool plier = true, int k = 1)
    {
        legendes.fixe_cellule(1, k, legende);
        options_regroupement o;
        o.comparaison = comparaison;
        o.plier = plier;
        return traite_regroupement(table, legendes, o, false);
    }
};
}  // namespace

TEST_F(regroupement, legende_multiple_egalite_complete)
{
    noms({"D", "B", "A", "AB", " D ", "DA", "b"});
    // A comma separates alternative names, and blanks around a field or a name do not count: " D "
    // matches, while "AB" and "DA" merely contain a field and are left out.
    const bilan_regroupement b = traite(QStringLiteral("D, B,A"), egalite_complete);
    EXPECT_EQ(groupes(), (QStringList{"1", "1", "1", "", "1", "", "1"}));
    EXPECT_EQ(b.correspondances, 5);
    EXPECT_EQ(b.modifications, 5);
    EXPECT_EQ(texte_bilan_regroupement(b), QStringLiteral("5  correspondances  trouvées et 5 modifications effectuées"));
    // Without folding the lower-case "b" is another name.
    fixe_groupes({"", "", "", "", "", "", ""});
    traite(QStringLiteral("D, B,A"), egalite_complete, false);
    EXPECT_EQ(groupes().at(6), QString());
}

TEST_F(regroupement, pliage_des_accents_minuscules_seulement)
{
    EXPECT_EQ(cle_comparaison(u"èéêë àâä ùü xyz", true), QStringLiteral("EEEE AAA UU XYZ"));
    // Folding raises the text to capitals and drops accents from lower-case letters, but a capital
    // É keeps its accent; that is why "étang" matches "Etang" and "Étang" does not.
    EXPECT_EQ(cle_comparaison(u"Étang", true), QStringLiteral("ÉTANG"));
    noms({"Étang", "étang", "ETANG", "Etang nord"});
    traite(QStringLiteral("Etang"), egalite_complete);
    EXPECT_EQ(groupes(), (QStringList{"", "1", "1", ""}));
}

TEST_F(regroupement, les_trois_comparaisons)
{
    // The legend "pui" equals none of the names, begins the first two once folded, and is
    // contained in the first three; "Pu" is shorter than the legend and cannot match.
    const QStringList n{"PUITS 1", "puits2", "Le puits", "Pu"};
    const struct {
        int comparaison;
        QStringList attendu;
    } cas[] = {{egalite_complete, {"", "", "", ""}},
               {egalite_debut, {"1", "1", "", ""}},
               {legende_incluse, {"1", "1", "1", ""}}};
    for (const auto& c : cas) {
        noms(n);
        traite(QStringLiteral("pui"), c.comparaison);
        EXPECT_EQ(groupes(), c.attendu) << c.comparaison;
    }
}

TEST_F(regroupement, champ_vide_ignore)
{
    // An empty field would match any name, since every string starts with and contains the empty
    // string; "X" is there to show that it gets no group.
    for (const char* l : {"D,B,", "D, ,B", ",,"}) {
        EXPECT_FALSE(champs_legende(QString::fromUtf8(l)).contains(QString())) << l;
        for (int comparaison : {egalite_debut, legende_incluse}) {
            noms({"X", "D", "B"});
            traite(QString::fromUtf8(l), comparaison);
            EXPECT_EQ(groupes().at(0), QString()) << l << " " << comparaison;
        }
    }
}

TEST_F(regroupement, groupe_suivant_l_emporte_et_cible_non_affectes)
{
    noms({"AB1", "AB2", "C"});
    legendes.fixe_cellule(1, 1, QStringLiteral("AB"));
    legendes.fixe_cellule(1, 2, QStringLiteral("AB2"));
    options_regroupement o;
    o.comparaison = egalite_debut;
    traite_regroupement(table, legendes, o, false);
    EXPECT_EQ(groupes(), (QStringList{"1", "2", ""}));
    // Only the analyses without a group are candidates; after emptying, all of them.
    fixe_groupes({"7", "", ""});
    o.cible = cible_non_affectes;
    // Row 2 was empty before the run, so legend 2 still wins over legend 1 there, while the 7 in
    // row 1 is kept.
    traite_regroupement(table, legendes, o, false);
    EXPECT_EQ(groupes(), (QStringList{"7", "2", ""}));
    traite_regroupement(table, legendes, o, true);
    EXPECT_EQ(groupes(), (QStringList{"1", "2", ""}));
}

TEST_F(regroupement, modulo)
{
    noms({"a", "b", "c", "d", "e", "f", "g"});
    EXPECT_EQ(numerote_modulo(table, 1, 3), 7);
    EXPECT_EQ(groupes(), (QStringList{"1", "2", "3", "1", "2", "3", "1"}));
    // From the current analysis on; m = 0 refused; m above 30 capped.
    EXPECT_EQ(numerote_modulo(table, 5, 2), 3);
    // Counting restarts at 1 on the starting analysis: rows 5, 6 and 7 receive 1, 2, 1 and rows 1
    // to 4 are untouched.
    EXPECT_EQ(groupes(), (QStringList{"1", "2", "3", "1", "1", "2", "1"}));
    EXPECT_EQ(numerote_modulo(table, 1, 0), -1);
    EXPECT_EQ(groupes().at(0), QStringLiteral("1"));
    noms(QStringList(40, QStringLiteral("x")));
    numerote_modulo(table, 1, 45);
    EXPECT_EQ(groupes().at(29), QStringLiteral("30"));
    EXPECT_EQ(groupes().at(30), QStringLiteral("1"));
}

TEST_F(regroupement, echantillons_vers_legendes)
{
    // 35 names seen once, then a common name first met at the end, then a prefix family.
    QStringList n;
    // These 35 single names outnumber the 30 legend rows, so the scan must go past them to find
    // "commun".
    for (int k = 0; k < 35; ++k)
        n.append(QStringLiteral("seul") + QString::number(k));
    n << "commun" << "commun" << "F-1" << "F-2";
    noms(n);
    for (int r = 1; r <= 30; ++r)
        legendes.fixe_cellule(1, r, QStringLiteral("ancienne"));
    // The minimum size is 2 and the prefix length 0, meaning whole names: "commun" qualifies,
    // while "F-1" and "F-2" count as different names.
    EXPECT_EQ(echantillons_vers_legendes(table, legendes, QStringLiteral("Nom"), 2, 0, 3), 1);
    // Rows before the start row are kept; the writing starts at the start row.
    EXPECT_EQ(legendes.cellule(1, 2), QStringLiteral("ancienne"));
    EXPECT_EQ(legendes.cellule(1, 3), QStringLiteral("commun"));
    EXPECT_EQ(legendes.cellule(1, 4), QString());
    // With a prefix of two characters "seul0" to "seul34" become "se", and the three families are
    // listed in order of first appearance.
    EXPECT_EQ(echantillons_vers_legendes(table, legendes, QStringLiteral("Nom"), 2, 2, 1), 3);
    EXPECT_EQ(legendes.cellule(1, 1), QStringLiteral("se"));
    EXPECT_EQ(legendes.cellule(1, 2), QStringLiteral("co"));
    EXPECT_EQ(legendes.cellule(1, 3), QStringLiteral("F-"));
    EXPECT_EQ(texte_bilan_generation(2, 2), QStringLiteral("2 groupes générés, composés au minimum de 2 échantillons"));
}

TEST_F(regroupement, noms_vers_legendes_et_entete)
{
    QStringList n;
    for (int k = 1; k <= 40; ++k)
        n.append(QStringLiteral("e") + QString::number(k));
    noms(n);
    EXPECT_EQ(noms_vers_legendes(table, legendes, QStringLiteral("Nom")), 30);
    EXPECT_EQ(legendes.cellule(1, 30), QStringLiteral("e30"));
    EXPECT_EQ(groupes().at(29), QStringLiteral("30"));
    EXPECT_EQ(groupes().at(30), QString());
    // The set-all takes every analysis, past an empty name too.
    table.fixe_cellule(1, 5, QString());
    EXPECT_EQ(fixe_tous_les_groupes(table, QStringLiteral("4")), 39);  // row 4 held it already
    EXPECT_EQ(groupes().last(), QStringLiteral("4"));
    // Toggling with the number already in the cell empties it; with another number it writes that
    // number. Row 41 is past the last analysis and is refused.
    EXPECT_TRUE(bascule_groupe_analyse(table, 40, 4));
    EXPECT_EQ(groupes().last(), QString());
    EXPECT_TRUE(bascule_groupe_analyse(table, 40, 2));
    EXPECT_EQ(groupes().last(), QStringLiteral("2"));
    EXPECT_FALSE(bascule_groupe_analyse(table, 41, 2));
}

TEST_F(regroupement, liste_des_legendes)
{
    for (int r = 1; r <= 30; ++r)
        legendes.fixe_cellule(1, r, QStringLiteral("L") + QString::number(r));
    EXPECT_EQ(legendes_a_copier(legendes).split(QLatin1Char('\n')).size(), 30);
    legendes.fixe_cellule(1, 3, QString());
    legendes.fixe_cellule(1, 5, QString());
    legendes.fixe_cellule(1, 6, QString());
    // A single blank legend is kept as an empty line, but two in a row, here 5 and 6, end the
    // list, so L7 to L30 are not copied.
    EXPECT_EQ(legendes_a_copier(legendes), QStringLiteral("L1\nL2\n\nL4"));

    // Row 30 is the last, so of three lines pasted from row 29 the third is dropped and 2 is
    // returned; the carriage returns are not stored.
    EXPECT_EQ(colle_legendes(legendes, QStringLiteral("x\r\ny\r\nz\r\n"), 29), 2);
    EXPECT_EQ(legendes.cellule(1, 29), QStringLiteral("x"));
    EXPECT_EQ(legendes.cellule(1, 30), QStringLiteral("y"));

    efface_legendes(legendes, 1);
    legendes.fixe_cellule(1, 1, QStringLiteral("zèbre"));
    legendes.fixe_cellule(1, 2, QStringLiteral("b"));
    legendes.fixe_cellule(1, 4, QStringLiteral("A"));
    legendes.fixe_cellule(1, 6, QStringLiteral("c"));
    // Sorting begins at row 2, so "zèbre" keeps the first place, and the blank rows move behind
    // the texts.
    trie_legendes(legendes, 2);
    const QStringList attendu{"zèbre", "A", "b", "c", ""};
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(legendes.cellule(1, r), attendu.at(r - 1)) << r;
}

TEST_F(regroupement, annulation_de_desaffecter_seul)
{
    noms({"a", "b", "c"});
    fixe_groupes({"1", "2", "3"});
    ASSERT_TRUE(commande_desaffecter(table));
    EXPECT_EQ(groupes(), (QStringList{"", "", ""}));
    EXPECT_TRUE(etat().donnees_modifiees);
    EXPECT_EQ(restaure_groupes(table), issue_annulation::faite);
    EXPECT_EQ(groupes(), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(annulation_possible());
}

TEST_F(regroupement, annulation_de_ce_que_la_commande_a_change)
{
    noms({"a", "b", "c"});
    for (int r = 1; r <= 30; ++r)
        grille_legendes().fixe_cellule(1, r, QStringLiteral("L") + QString::number(r));
    // The command changes row 2 alone, and the undo puts back what the command changed rather than
    // the whole column: row 2 returns to blank and the later 9 in row 3 survives.
    ASSERT_TRUE(commande_affecte_analyse(table, 2, QStringLiteral("5")));
    // A group typed afterwards in another cell stays; the legends were not the command's.
    table.fixe_cellule(3, 3, QStringLiteral("9"));
    grille_legendes().fixe_cellule(1, 1, QStringLiteral("nouvelle"));
    EXPECT_EQ(restaure_groupes(table), issue_annulation::faite);
    EXPECT_EQ(groupes(), (QStringList{"", "", "9"}));
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("nouvelle"));
}

TEST_F(regroupement, annulation_lignes_changees)
{
    noms({"a", "b", "c"});
    fixe_groupes({"1", "2", "3"});
    legendes.fixe_cellule(1, 1, QStringLiteral("a"));
    QString colonne;
    ASSERT_TRUE(commande_noms_vers_legendes(table, grille_legendes(), colonne));
    // A row inserted since: the column snapshot is dropped with a message; the legends return.
    table.insere_ligne(1);
    // The row count no longer matches the snapshot; writing the old column back would put group
    // numbers beside the wrong analyses.
    table.nb_analyses = 4;
    // The call still returns true because the legend half of the undo succeeds.
    EXPECT_TRUE(annule_derniere_modification(table));
    EXPECT_EQ(notices, QStringList{texte_lignes_changees()});
    EXPECT_EQ(groupes(), (QStringList{"", "1", "2", "3"}));
    EXPECT_EQ(grille_legendes().cellule(1, 1), QString());
    EXPECT_FALSE(annulation_possible());
}

TEST_F(regroupement, chaque_ecriture_marque_le_fichier)
{
    noms({"a", "b", "c", "d"});
    grille_texte& l = grille_legendes();
    l.fixe_cellule(1, 1, QStringLiteral("a"));
    installe_repondeur_nombres([](const QString&, const QString&, const QString&, QString& premier, QString*,
                                  const libelles_nombres&) {
        premier = QStringLiteral("2");
        return QLatin1Char('N');
    });
    QString colonne;
    int comparaison = 0;
    const struct {
        const char* nom;
        std::function<bool()> commande;
    } cas[] = {
        {"traiter", [&] { return commande_traiter(table, l, options_regroupement{}); }},
        {"desaffecter", [&] { return commande_desaffecter(table); }},
        {"noms", [&] { return commande_noms_vers_legendes(table, l, colonne); }},
        {"echantillons", [&] { return commande_echantillons_vers_legendes(table, l, 1, colonne, comparaison); }},
        {"coller", [&] { return commande_coller(l, QStringLiteral("x\ny"), 3); }},
        {"trier", [&] { return commande_trier(l, 1); }},
        {"effacer", [&] { return commande_effacer(l, 2); }},
        {"bascule", [&] { return commande_bascule_groupe(table, 1, 3); }},
        {"entete", [&] { return commande_entete_groupe(table, l, 2); }},
        {"analyse", [&] { return commande_affecte_analyse(table, 2, QStringLiteral("6")); }},
    };
    for (const auto& c : cas) {
        // Groups and the flag are put back before each command, so the group commands have
        // something to change and a raised flag comes from the command just run. The legends carry
        // over from one command to the next.
        fixe_groupes({"1", "5", "", ""});
        etat().donnees_modifiees = false;
        EXPECT_TRUE(c.commande()) << c.nom;
        EXPECT_TRUE(etat().donnees_modifiees) << c.nom;
        EXPECT_TRUE(annulation_possible()) << c.nom;
    }
    // "=> 1..30" confirmed with m = 0: refused, nothing written, nothing marked.
    installe_repondeur_nombres([](const QString&, const QString&, const QString&, QString& premier, QString*,
                                  const libelles_nombres&) {
        premier = QStringLiteral("0");
        return QLatin1Char('O');
    });
    etat().donnees_modifiees = false;
    EXPECT_FALSE(commande_modulo(table, l, 1));
    EXPECT_FALSE(etat().donnees_modifiees);
    // A question answered No writes nothing.
    reponse = QLatin1Char('N');
    EXPECT_FALSE(commande_desaffecter(table));
    EXPECT_FALSE(etat().donnees_modifiees);
}

TEST_F(regroupement, zone_sur_le_seul_point_anion)
{
    noms({"a", "b", "c", "d"});
    fixe_groupes({"1", "1", "", "2"});
    grille_texte options{nb_colonnes_options, 31};
    init_grille_options(options);
    options.fixe_cellule(opt_affiche, 2, QString());  // group 2 hidden
    masque_lot m;
    m.dimensionne(200, 200);
    m.peint_point({20, 20}, 10);
    m.peint_trait({100, 100}, {150, 100}, 6);
    std::vector<points_analyse> points(5);
    points[1].ajoute({21, 22}, 'A');   // anion point in the zone,
    points[1].ajoute({180, 180}, 'L');  // diamond and cation points outside
    points[1].ajoute({5, 190}, 'C');
    points[2].ajoute({125, 101}, 'X');  // on the stroke between two dots
    points[3].ajoute({20, 20}, 'A');    // no group: left alone
    points[4].ajoute({140, 100}, 'A');  // hidden group: left alone
    const std::vector<analyse_marquee> z = analyses_dans_zone(m, points);
    // The zone reports marked analyses without regard to their group, so rows 3 and 4 appear here;
    // affecte_lot_groupe then leaves them out and changes 2.
    ASSERT_EQ(z.size(), 4u);
    EXPECT_EQ(z[0].lettres, QStringLiteral("A"));
    EXPECT_EQ(affecte_lot_groupe(table, options, z, QStringLiteral("7")), 2);
    EXPECT_EQ(groupes(), (QStringList{"7", "7", "", "2"}));
    // Outside the mask nothing is ever marked.
    EXPECT_FALSE(m.marque(-1, 20));
    // The mask is 200 px wide and high, so 199 is the last valid coordinate and 200 is already
    // outside.
    EXPECT_FALSE(m.marque(20, 200));
    // A dot centred outside the mask still marks the part that falls within it: (0, 0) is about
    // 4.2 px from (-3, -3).
    m.peint_point({-3, -3}, 10);
    EXPECT_TRUE(m.marque(0, 0));
    m.vide();
    EXPECT_TRUE(analyses_dans_zone(m, points).empty());
}

TEST_F(regroupement, sigles)
{
    // Letters are merged or removed as a set and rewritten in the order C, A, L: "ac" plus L gives
    // "CAL", removing "AC" from "CL" leaves "L", and adding a C already present changes nothing.
    const struct {
        const char* cellule;
        const char* lettres;
        bool afficher;
        const char* attendu;
    } cas[] = {{"", "A", true, "A"},      {"L", "C", true, "CL"},  {"CAL", "A", false, "CL"},
               {"ac", "L", true, "CAL"},  {"CL", "AC", false, "L"}, {"C", "C", true, "C"}};
    for (const auto& c : cas)
        EXPECT_EQ(lettres_piper(QString::fromUtf8(c.cellule), QString::fromUtf8(c.lettres), c.afficher),
                  QString::fromUtf8(c.attendu))
            << c.cellule << " " << c.lettres;
    noms({"a", "b"});
    // The XY column takes "oui" instead of letters, so the letter argument is left empty.
    EXPECT_TRUE(fixe_sigle(table, origine_groupes::xy, 2, QString(), true));
    EXPECT_EQ(table.cellule(5, 2), QStringLiteral("oui"));
    EXPECT_EQ(affecte_lot_sigle(table, origine_groupes::piper, {{1, "A"}, {2, "CL"}}, true), 2);
    EXPECT_EQ(table.cellule(4, 2), QStringLiteral("CL"));
    EXPECT_EQ(tous_les_sigles(table, origine_groupes::piper, true), 2);
    EXPECT_EQ(table.cellule(4, 1), QStringLiteral("CAL"));
    // The table has no column for this origin, and -1 separates that case from 0 changes.
    EXPECT_EQ(tous_les_sigles(table, origine_groupes::riverside, true), -1);
}
