/*
 * Follows a ternary figure from its lines to its colours. Each place in the triangle gets a code
 * of signs from the lines, the distinct codes become numbered surfaces with a group, and a
 * carte_surfaces built from lines and surfaces gives the group at an x, y. That answer is the
 * expected value both for the groups written into an analysis table and for the pixels of the
 * drawn figure. Other tests save and reread the text file holding lines and surfaces, or give the
 * reader damaged rows. Several tests share one pair of crossing lines.
 */
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "diagrams/piper/piper.h"
#include "diagrams/piper_essai.h"
#include "diagrams/ternaire/dessin_ternaire.h"
#include "diagrams/ternaire/ternaire.h"
#include "groups/groupes.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "session/document_principal.h"

namespace {
// Two lines crossing at (500, 600) inside the triangle: A horizontal, B rising to the right.
QList<ligne_ternaire> deux_droites() { return {{100, 600, 900, 600, QStringLiteral("A")}, {300, 300, 700, 900, {}}}; }

// The surfaces are derived from the lines and the counts from the surfaces, so lignes has to be
// filled first. These lines give four surfaces, so both counts are 4; a test that empties the
// surfaces resets nb_surfaces itself.
fichier_ternaire fichier_deux_droites()
{
    fichier_ternaire f;
    f.grandeurs = {{{QStringLiteral("Ca"), QStringLiteral("Ca"), 2, 1, 1},
                    {QStringLiteral("Na"), QStringLiteral("Na"), 2, 1, 1},
                    {QStringLiteral("Mg"), QStringLiteral("Mg"), 2, 1, 1}}};
    f.lignes = deux_droites();
    f.nb_lignes = 2;
    f.surfaces = surfaces_detectees(codes_du_triangle(f.lignes));
    f.nb_surfaces = f.nb_zones = static_cast<int>(f.surfaces.size());
    return f;
}

// The file is read without text translation and turned into hex, so a changed line ending or
// encoding shows up as a difference. A file that cannot be opened gives an empty string, which is
// why the callers first assert that the save or the read succeeded.
QString octets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}
}  // namespace

TEST(ternaire, deux_droites_croisees_donnent_quatre_surfaces)
{
    // y grows downwards, and a plus means on or below the line at the same x. At (60, 890) line A
    // is at 600 and B at 300 + 1.5 × (60 − 300) = −60, hence +A+B. At (500, 130) both lines are at
    // 600, hence -A-B.
    const QStringList codes = codes_du_triangle(deux_droites());
    EXPECT_EQ(codes, (QStringList{"+A+B", "+A-B", "-A+B", "-A-B"}));
    const QList<surface_ternaire> s = surfaces_detectees(codes);
    ASSERT_EQ(s.size(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(s.at(r).n, r + 1);
        // Numbers run up while groups run down: with four surfaces, the first code gets group 4
        // and the last gets group 1.
        EXPECT_EQ(s.at(r).groupe, QString::number(4 - r));
        EXPECT_EQ(s.at(r).texte, QStringLiteral("g%1").arg(4 - r));
    }
}

TEST(ternaire, point_sur_une_droite_compte_plus)
{
    // C has the slope 1/3, which no binary number holds exactly, and is tested at its own end
    // point (3, 1). The point must still count as plus there, so the comparison may not be upset
    // by rounding.
    const lignes_position p({{100, 500, 900, 500, {}}, {200, 200, 200, 800, {}}, {0, 0, 3, 1, {}}});
    EXPECT_EQ(p.code(300, 500).left(2), QStringLiteral("+A"));
    EXPECT_EQ(p.code(300, 499.9).left(2), QStringLiteral("-A"));
    // X2 = X1: the slope is Y2 − Y1 (600), so the point (200, 200) itself lies on it.
    EXPECT_EQ(p.code(200, 200).mid(2, 2), QStringLiteral("+B"));
    EXPECT_EQ(p.code(3, 1).right(2), QStringLiteral("+C"));
    // A plus sets the line's bit and a minus leaves it clear. The code must name all three lines
    // in their order; a code that is too short or has B and C swapped gives no mask instead of a
    // wrong one.
    EXPECT_EQ(p.masque_de_code(QStringLiteral("+A-B+C")), std::optional<quint32>(0b101));
    EXPECT_FALSE(p.masque_de_code(QStringLiteral("+A-B")));
    EXPECT_FALSE(p.masque_de_code(QStringLiteral("+A-C+B")));
}

TEST(ternaire, surfaces_proposees_selon_le_nombre_de_droites)
{
    // The expected values follow (l / 2 + 1) × ((l + 1) / 2 + 1) in whole numbers: 3 lines give 2
    // × 3 = 6 and 4 give 3 × 3 = 9. A negative count is treated as 0, and 99 gives the 14 × 14
    // that the formula reaches at 26 lines.
    const std::pair<int, int> cas[] = {{0, 1}, {1, 2}, {2, 4}, {3, 6}, {4, 9}, {-5, 1}, {99, 14 * 14}};
    for (const auto& [l, z] : cas)
        EXPECT_EQ(surfaces_proposees(l), z) << l;
}

TEST(ternaire, plus_de_trente_surfaces_ne_donnent_que_des_groupes_existants)
{
    QStringList codes;
    for (int i = 0; i < 32; ++i)
        codes << QStringLiteral("c%1").arg(i);
    // The group is the number of surfaces minus the index, kept only up to 30: index 0 would be 32
    // and index 1 would be 31, so both stay empty, and index 2 is the first to get a group.
    const QList<surface_ternaire> s = surfaces_detectees(codes);
    ASSERT_EQ(s.size(), 32);
    EXPECT_TRUE(s.at(0).groupe.isEmpty());
    EXPECT_TRUE(s.at(1).groupe.isEmpty());
    EXPECT_EQ(s.at(2).groupe, QStringLiteral("30"));
    EXPECT_EQ(s.at(31).groupe, QStringLiteral("1"));
}

TEST(ternaire, sauver_ouvrir_sauver_donne_les_memes_octets)
{
    QTemporaryDir d;
    fichier_ternaire f = fichier_deux_droites();
    f.titre = QStringLiteral("Faciès d'essai");
    f.auteurs = QStringLiteral("Équipe");
    f.publication = {QStringLiteral("ligne 1"), QStringLiteral("ligne 2")};
    f.grandeurs[1].facteur = 0.5;
    f.lignes[0].texte = QStringLiteral("limite, 50 %");
    f.surfaces[1].texte = QStringLiteral("eau, douce");
    f.surfaces[1].x = 310;
    f.surfaces[1].y = 420;
    f.surfaces[2].groupe.clear();
    // The empty legend in the middle holds the place of "trois" and must survive. The empty one at
    // the end carries nothing and is gone after reading, so three of the four come back.
    f.legendes = {QStringLiteral("un"), QString(), QStringLiteral("trois"), QString()};
    f.inverse = true;
    f.legende_x = QStringLiteral("50");
    f.legende_y = QStringLiteral("85");
    f.taille_legende = QStringLiteral("25");
    const QString a = d.filePath(QStringLiteral("a.ternaire.txt")), b = d.filePath(QStringLiteral("b.ternaire.txt"));
    ASSERT_TRUE(sauve_ternaire(a, f));
    const auto lu = lire_ternaire(a);
    ASSERT_TRUE(lu);
    ASSERT_TRUE(sauve_ternaire(b, *lu));
    // Equal bytes alone would not notice a field that is lost before both saves, so the values
    // read back are also compared one by one below.
    EXPECT_EQ(octets(a), octets(b));
    // Texts with commas and legends come back in place.
    EXPECT_EQ(lu->lignes.at(0).texte, QStringLiteral("limite, 50 %"));
    EXPECT_EQ(lu->surfaces.at(1).texte, QStringLiteral("eau, douce"));
    EXPECT_EQ(lu->surfaces.at(1).x, 310);
    EXPECT_EQ(lu->surfaces.at(1).y, 420);
    EXPECT_EQ(lu->legendes, (QStringList{"un", "", "trois"}));
    EXPECT_EQ(lu->grandeurs[1].facteur, 0.5);
    EXPECT_TRUE(lu->inverse);
    EXPECT_EQ(lu->publication, f.publication);
}

TEST(ternaire, les_fichiers_livres_se_relisent_a_l_identique)
{
    const QDir donnees(QStringLiteral(VADROLINES_DONNEES_SOURCE));
    const QStringList livres = donnees.entryList({QStringLiteral("*.ternaire.txt")}, QDir::Files);
    // Without this minimum, a wrong data folder would give an empty list and the loop would pass
    // without checking a file.
    ASSERT_GE(livres.size(), 2);
    QTemporaryDir d;
    for (const QString& nom : livres) {
        const auto f = lire_ternaire(donnees.filePath(nom));
        ASSERT_TRUE(f) << nom.toStdString();
        EXPECT_GT(f->nb_lignes, 0) << nom.toStdString();
        EXPECT_GT(f->nb_surfaces, 1) << nom.toStdString();
        // Every region of the triangle is named in the file and has a group.
        const carte_surfaces carte(f->lignes, f->surfaces);
        // ASSERT_GT returns from the lambda only, so a failure does not end the test here and the
        // checks after the sweep still run.
        balaye_triangle([&](int x, int y) { ASSERT_GT(carte.groupe(x, y), 0) << nom.toStdString() << " " << x << "," << y; });
        const QString a = d.filePath(QStringLiteral("a.txt")), b = d.filePath(QStringLiteral("b.txt"));
        ASSERT_TRUE(sauve_ternaire(a, *f));
        ASSERT_TRUE(sauve_ternaire(b, *lire_ternaire(a)));
        EXPECT_EQ(octets(a), octets(b)) << nom.toStdString();
        // The writer must reproduce the delivered files exactly, so a change to its layout means
        // saving those files again in the new form.
        EXPECT_EQ(octets(a), octets(donnees.filePath(nom))) << nom.toStdString() << " is not in the program's own layout";
    }
}

TEST(ternaire, les_nombres_sont_bornes_et_les_rangees_s_arretent_a_la_cle_suivante)
{
    // The three rows under "& nombre" are the lines, the zones and the surfaces. Five lines are
    // announced but only two rows of points follow, and 9999 surfaces exceed the limit.
    const QStringList l = {"& nombre", "5", "2", "9999", "", "& points", "10,20,30,40,a", "50,60,70,80,b", "",
                           "'------- commentaire", "& surfaces", "1,+A,3,t,100,200", "& groupes", "x", "#"};
    const fichier_ternaire f = fichier_ternaire_depuis_lignes(l);
    EXPECT_EQ(f.nb_lignes, 5);
    EXPECT_EQ(f.nb_surfaces, k_surfaces_ternaire_max);
    ASSERT_EQ(f.lignes.size(), 5);
    EXPECT_EQ(f.lignes.at(1).x2, 70);
    EXPECT_EQ(f.lignes.at(1).texte, QStringLiteral("b"));
    // Rows missing in the file are empty, not the comment or the next section.
    EXPECT_EQ(f.lignes.at(2).x1, 0);
    EXPECT_TRUE(f.lignes.at(2).texte.isEmpty());
    EXPECT_EQ(f.surfaces.at(0).code, QStringLiteral("+A"));
    EXPECT_TRUE(f.surfaces.at(1).code.isEmpty());
    EXPECT_EQ(f.legendes, QStringList{"x"});

    // A negative number and a word both become 0, while 1E12 is cut to the maximum rather than
    // overflowing an int.
    const fichier_ternaire g = fichier_ternaire_depuis_lignes({"& nombre", "-3", "abc", "1E12"});
    EXPECT_EQ(g.nb_lignes, 0);
    EXPECT_EQ(g.nb_zones, 0);
    EXPECT_EQ(g.nb_surfaces, k_surfaces_ternaire_max);
    const fichier_ternaire h = fichier_ternaire_depuis_lignes({"& nombre", "40", "1", "1"});
    EXPECT_EQ(h.nb_lignes, k_lignes_ternaire_max);
    // A publication or a legend list without its "#" ends at the next key.
    const fichier_ternaire sans_diese =
        fichier_ternaire_depuis_lignes({"& publication", "p1", "& grandeurs", "Ca", "& groupes", "un", "& inverse", "TRUE"});
    EXPECT_EQ(sans_diese.publication, QStringList{"p1"});
    EXPECT_EQ(sans_diese.grandeurs[0].colonne, QStringLiteral("Ca"));
    EXPECT_EQ(sans_diese.legendes, QStringList{"un"});
    EXPECT_TRUE(sans_diese.inverse);
}

TEST(ternaire, fichier_absent_extension_et_dernier_fichier)
{
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("zones.ternaire.txt"));
    // The path is kept in two files, one for the name and one for the folder. The ternary file
    // itself is never created here, so remembering it does not depend on its existence.
    retient_dernier_ternaire(chemin);
    EXPECT_EQ(dernier_ternaire(), chemin);
    EXPECT_EQ(lire_lignes(chemin_programme(QStringLiteral("~vadrolines.~ter"))), QStringList{"zones.ternaire.txt"});
    EXPECT_EQ(lire_lignes(chemin_programme(QStringLiteral("~vadrolines.~t"))), QStringList{d.path()});

    EXPECT_FALSE(lire_ternaire(QStringLiteral("/nulle/part/x.ternaire.txt")));
    EXPECT_EQ(nom_avec_extension_ternaire(QStringLiteral("/d/zones")), QStringLiteral("/d/zones.ternaire.txt"));
    EXPECT_EQ(nom_avec_extension_ternaire(QStringLiteral("/d/zones.TERNAIRE.txt")), QStringLiteral("/d/zones.TERNAIRE.txt"));
    // A comma separates the fields of a row, so this check refuses it, although the round trip
    // above shows that the reader can bring such a text back.
    EXPECT_TRUE(texte_ternaire_valide(QStringLiteral("g 1")));
    EXPECT_FALSE(texte_ternaire_valide(QStringLiteral("g,1")));
}

TEST(ternaire, valeurs_sans_point_pour_un_total_nul_une_valeur_non_finie_ou_une_colonne_absente)
{
    grille_texte t;
    remplit_table_piper(t, {{"a", "1", "", {{"Ca", 1}, {"Na", 1}, {"Mg", 2}}}, {"nul", "1", "", {}},
                            {"nan", "1", "", {{"Ca", 1}}}});
    t.fixe_cellule(static_cast<int>(entetes_piper_essai().indexOf("Na")), 3, QStringLiteral("1E400"));  // finite as long double, not as double
    fichier_ternaire f = fichier_deux_droites();
    const grandeurs_lues c = colonnes_grandeurs(t, f);
    // The values are amounts, not shares of the total: Ca 1, Na 1 and Mg 2 come back as 1 and 2,
    // not 0.25 and 0.5. Row 0 holds the headers, so analyses start at 1.
    const auto v = valeurs_ternaires(t, f, c, 1);
    ASSERT_TRUE(v);
    EXPECT_NEAR((*v)[0], 1, 1e-9);
    EXPECT_NEAR((*v)[2], 2, 1e-9);
    EXPECT_FALSE(valeurs_ternaires(t, f, c, 2));
    EXPECT_FALSE(valeurs_ternaires(t, f, c, 3));
    // One missing column is enough to leave even the good first analysis without values. Its index
    // becomes -1 and its name is listed.
    f.grandeurs[2].colonne = QStringLiteral("Absente");
    const grandeurs_lues sans = colonnes_grandeurs(t, f);
    EXPECT_EQ(sans.colonnes[2], -1);
    EXPECT_EQ(sans.manquantes, QStringList{"Absente"});
    EXPECT_FALSE(valeurs_ternaires(t, f, sans, 1));
}

TEST(ternaire, affectation_calcule_chaque_point_en_millièmes)
{
    // Pure Ca sits on the origin corner (below A, left of B), pure Mg at the top, pure Na at
    // the right corner; the point of the last analysis has no total and keeps its group.
    grille_texte t;
    remplit_table_piper(t, {{"ca", "7", "", {{"Ca", 2}}}, {"mg", "7", "", {{"Mg", 2}}}, {"na", "7", "", {{"Na", 2}}},
                            {"rien", "7", "", {}}});
    fichier_ternaire f = fichier_deux_droites();
    const carte_surfaces carte(f.lignes, f.surfaces);
    // The expected groups are looked up just inside each corner, independently of the table: Ca
    // falls in +A+B, group 4, Mg in -A-B, group 1, and Na in +A-B, group 3.
    const int g_ca = carte.groupe(60, 890), g_mg = carte.groupe(500, 130), g_na = carte.groupe(940, 890);
    ASSERT_GT(g_ca, 0);
    const bilan_affectation b = affecte_groupes_ternaires(t, f);
    EXPECT_EQ(b.affectees, 3);
    EXPECT_EQ(b.sans_point, 1);
    const int c = static_cast<int>(entetes_piper_essai().indexOf("Groupe"));
    EXPECT_EQ(t.cellule(c, 1), QString::number(g_ca));
    EXPECT_EQ(t.cellule(c, 2), QString::number(g_mg));
    EXPECT_EQ(t.cellule(c, 3), QString::number(g_na));
    EXPECT_EQ(t.cellule(c, 4), QStringLiteral("7"));

    // Mirrored: Ca and Na change corners, and the point is mirrored back onto the lines.
    f.inverse = true;
    affecte_groupes_ternaires(t, f);
    EXPECT_EQ(t.cellule(c, 1), QString::number(g_ca));
    EXPECT_EQ(t.cellule(c, 3), QString::number(g_na));

    // A region whose code is not named anywhere gives group 30.
    f.surfaces.removeFirst();
    f.surfaces.removeFirst();
    f.surfaces.removeFirst();
    f.surfaces.removeFirst();
    f.nb_surfaces = 0;
    affecte_groupes_ternaires(t, f);
    EXPECT_EQ(t.cellule(c, 2), QStringLiteral("30"));
}

TEST(ternaire, tirets_impairs_meme_quand_le_pas_arrondit_a_zero)
{
    for (int pas : {0, 1, 7, 12, 500}) {
        const QList<QLineF> t = tirets_ligne({10, 10}, {110, 10}, pas);
        ASSERT_FALSE(t.isEmpty()) << pas;
        EXPECT_EQ(t.first().p1(), QPointF(10, 10)) << pas;
        EXPECT_NEAR(t.last().p2().x(), 110, 1e-9) << pas;
    }
    // Drawn and empty intervals alternate, so only an odd number of them puts a dash at both ends.
    // Here 120 / 12 = 10 is even and becomes 11.
    EXPECT_EQ(tirets_ligne({0, 0}, {120, 0}, 12).size(), 6);  // 11 intervals, 6 drawn
    EXPECT_EQ(tirets_ligne({0, 0}, {0, 0}, 0).size(), 1);
}

TEST(ternaire, la_figure_colore_chaque_surface_de_la_couleur_de_son_groupe)
{
    init_table_groupes(grille_options_groupes());
    grille_texte t;
    remplit_table_piper(t, {{"a", "1", "", {{"Ca", 1}, {"Na", 1}, {"Mg", 1}}}});
    diagramme_piper d;
    d.table = &t;
    d.options.figure = piper_ternaire;
    d.ternaire.fichier = fichier_deux_droites();
    d.ternaire.colorer = true;
    d.ternaire.fichier.sans_echelle = true;  // no dotted grid line over the pixels looked at
    const int W = 600;
    QImage image(W, W, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before any pixel is read.
        QPainter p(&image);
        d.traite_canvas(p, k_mode_fichier, W, W);
    }
    const carte_surfaces carte(d.ternaire.fichier.lignes, d.ternaire.fichier.surfaces);
    // One point for each of the four regions. (352, 420) is the closest call: line B is at 300 +
    // 1.5 × 52 = 378 there, so the point lies just below B and above A, in -A+B.
    for (const QPoint pm : {QPoint(120, 880), QPoint(500, 200), QPoint(880, 880), QPoint(352, 420)}) {
        const int g = carte.groupe(pm.x(), pm.y());
        ASSERT_GT(g, 0);
        EXPECT_EQ(image.pixelColor(dim(pm.x(), W), dim(pm.y(), W)), teinte_de_surface(couleur_fond_groupe(g))) << pm.x() << "," << pm.y();
    }
    // Outside the triangle nothing is coloured.
    EXPECT_EQ(image.pixelColor(dim(100, W), dim(300, W)), QColor(Qt::white));
}
