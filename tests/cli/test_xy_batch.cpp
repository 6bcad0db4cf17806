// The XY picture of the batch command, and the XY set-up through the data file's sections.
#include "diagrams/sections/sections_diagrammes.h"
#include "diagrams/xy/sections_xy.h"
#include "io/fichier_dia.h"
#include "table/grille_texte.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include "commun/programme_test.h"

#include <gtest/gtest.h>

namespace {
// Keeps only the exit code, which stays -1 when the program does not end in time; a caller that
// expects 0 or 2 then fails as well.
int lance(const QTemporaryDir& d, const QStringList& arguments) { return lance_programme(d, arguments).code; }
const QString k_exemple = QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia");
}  // namespace

// One run must succeed and leave a picture to inspect; the two after it must be turned down with
// exit code 2.
TEST(xy_batch, image_des_colonnes_choisies)
{
    QTemporaryDir d;
    const QString png = d.filePath(QStringLiteral("xy.png"));
    ASSERT_EQ(lance(d, {QStringLiteral("--batch"), k_exemple, QStringLiteral("--picture"), QStringLiteral("xy=") + png,
                        QStringLiteral("--xy"), QStringLiteral("18O,2H"), QStringLiteral("--size"), QStringLiteral("20")}),
              0);
    const QImage i(png);
    ASSERT_FALSE(i.isNull());
    // The size is a percentage of 1502 in whole numbers: 1502 * 20 / 100 = 300, the remainder
    // dropped.
    EXPECT_EQ(i.height(), 1502 * 20 / 100);
    int colorees = 0;  // group symbols are coloured; axes and texts are grey or navy
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x) {
            // A grey has saturation 0 and fails the first test. Pure red is left out by name, so
            // symbols drawn in exactly that red add nothing to the count.
            const QColor c = i.pixelColor(x, y);
            colorees += c.saturation() > 120 && c.value() > 120 && c != QColor(Qt::red) ? 1 : 0;
        }
    EXPECT_GT(colorees, 50);
    // A column name the table does not have, beside a valid one, is enough to refuse the run.
    EXPECT_EQ(lance(d, {QStringLiteral("--batch"), k_exemple, QStringLiteral("--picture"), QStringLiteral("xy=") + png,
                        QStringLiteral("--xy"), QStringLiteral("Inconnue,2H")}),
              2);
    // One name where two are needed, and no picture asked for either.
    EXPECT_EQ(lance(d, {QStringLiteral("--batch"), k_exemple, QStringLiteral("--xy"), QStringLiteral("18O")}), 2);
}

TEST(xy_sections, aller_retour_et_indices_verifies)
{
    grille_texte t;
    const QStringList e = {"n", "Nom", "Groupe", "T°C", "Ca", "HCO3", "18O", "2H"};
    // Eight columns and three rows: row 0 holds the headers, rows 1 and 2 the two analyses.
    t.fixe_dimensions(static_cast<int>(e.size()), 3);
    t.fixe_ligne(0, e);
    t.nb_analyses = 2;
    diagramme_xy xy;
    xy.options.colonne_x = QStringLiteral("18O");
    xy.options.colonne_y = QStringLiteral("2H");
    xy.options.titre_x = QStringLiteral("d18O% V-SMOW");
    xy.options.titre_y = QStringLiteral("d2H% V-SMOW");
    xy.options.echelles[0].axe = axe_xy{-15, 10, 5, 0, true};
    xy.options.echelles[1].modulo = 2;
    xy.options.droites[2].affiche = true;
    xy.options.droites[2].texte = QStringLiteral("mélange, deux");
    xy.options.droites[2].x2 = -2.5;
    // Must come before the labels are written to: asking for 2 gives three entries, so that index
    // 2 exists.
    xy.dimensionne_reperes(2);
    xy.reperes[2].deplace = true;
    xy.reperes[2].lx = 321;
    xy.reperes[2].ly = 654;
    donnees_dia d;
    sections_depuis_xy(xy, t, d);

    // Read into a new object, so the values set above can only come back through the sections in
    // d.
    diagramme_xy lu;
    xy_depuis_sections(d, lu, t);
    EXPECT_EQ(lu.options.colonne_x, QStringLiteral("18O"));
    EXPECT_EQ(lu.options.titre_y, QStringLiteral("d2H% V-SMOW"));
    EXPECT_DOUBLE_EQ(lu.options.echelles[0].axe.mini, -15);
    EXPECT_EQ(lu.options.echelles[1].modulo, 2);
    EXPECT_TRUE(lu.options.droites[2].affiche);
    EXPECT_EQ(lu.options.droites[2].texte, QStringLiteral("mélange, deux"));
    EXPECT_DOUBLE_EQ(lu.options.droites[2].x2, -2.5);
    // Stops the test here if the size is wrong, since the next lines index entry 2.
    ASSERT_EQ(lu.reperes.size(), 3);
    EXPECT_TRUE(lu.reperes[2].deplace);
    EXPECT_EQ(lu.reperes[2].lx, 321);

    // Indexes out of the lists name nothing: the columns stay.
    diagramme_xy hors;
    // With eight columns in the table, 99 is past the end of the list and -4 before its start.
    xy_depuis_lignes({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("99"), QStringLiteral("-4")},
                     liste_colonnes_xy(t), hors.options);
    EXPECT_EQ(hors.options.colonne_x, QStringLiteral("Ca"));
    EXPECT_EQ(hors.options.colonne_y, QStringLiteral("HCO3"));
    // Labels saved for other columns are not read.
    lu.options.colonne_x = QStringLiteral("Ca");
    // The section was saved with 18O as the x column and lu now has Ca, so the reader must return
    // false.
    EXPECT_FALSE(etiquettes_xy_depuis_lignes(lu, d.section(QStringLiteral("~& XY étiquettes xy_i"))->lignes, 2));
}
