/*
 * Sends synthetic mouse, key and focus events to the group grids and checks the cells, colours and
 * pixels that result. The option grid, the legend grid and the group table are global and outlive
 * each test, so the tests that rely on them begin with init_table_groupes. Edits travel between
 * the two grids when a view loses focus, which the tests trigger by hand. The last tests open the
 * example file in the main window and record the questions asked through an installed dialogue
 * handler.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "diagrams/cadre/cadre.h"
#include "io/document_dia.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "ui/fenetre_principale.h"
#include "ui/grille_groupes.h"
#include "session/document_principal.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {
// Answers 'O' to every question for as long as the object lives. The destructor puts back an empty
// handler, so the automatic yes does not leak into later tests.
struct oui_a_tout {
    oui_a_tout() { installe_repondeur_dialogue([](auto&&...) { return QChar('O'); }); }
    ~oui_a_tout() { installe_repondeur_dialogue({}); }
};
// Takes a model row, which is one less than the grid row since grid row 0 holds the headers: model
// row 0 is group 1. The point is in viewport coordinates, so events using it must go to the
// viewport.
QPoint centre(QTableView& v, int ligne_modele, int col) { return v.visualRect(v.model()->index(ligne_modele, col)).center(); }
void double_clic(QWidget* w, QPoint p)
{
    // Sent synchronously and without a preceding press, so the caller can check the cell on the
    // next line.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void touche(QWidget* w, int cle)
{
    QKeyEvent e(QEvent::KeyPress, cle, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

TEST(grille_groupes, options_bascule_copie_et_transmet_les_legendes)
{
    init_table_groupes(grille_options_groupes());
    vue_options_groupes vue(grille_options_groupes());
    vue.resize(600, 600);
    vue.show();
    grille_texte& o = grille_options_groupes();
    double_clic(vue.viewport(), centre(vue, 0, opt_affiche));
    EXPECT_EQ(o.cellule(opt_affiche, 1), "");
    double_clic(vue.viewport(), centre(vue, 0, opt_affiche));
    EXPECT_EQ(o.cellule(opt_affiche, 1), "x");

    o.fixe_cellule(opt_taille, 3, "12");
    // Model row 2 is group 3. F9 copies its "12" down to the last row, 30, while row 2 above it
    // keeps "9".
    vue.setCurrentIndex(o.index(2, opt_taille));
    vue.selectionModel()->select(o.index(2, opt_taille), QItemSelectionModel::ClearAndSelect);
    oui_a_tout oui;
    touche(&vue, Qt::Key_F9);
    EXPECT_EQ(o.cellule(opt_taille, 30), "12");
    EXPECT_EQ(o.cellule(opt_taille, 2), "9");

    // Colours copied down from column 0.
    table_groupes()[5].couleur_fond = QColor(1, 2, 3);
    // Model row 4 is group 5, whose colour was just changed; the copy reaches entry 30 and leaves
    // entry 4 alone.
    vue.setCurrentIndex(o.index(4, opt_groupe));
    vue.selectionModel()->select(o.index(4, opt_groupe), QItemSelectionModel::ClearAndSelect);
    touche(&vue, Qt::Key_F9);
    EXPECT_EQ(table_groupes()[30].couleur_fond, QColor(1, 2, 3));
    EXPECT_NE(table_groupes()[4].couleur_fond, QColor(1, 2, 3));

    o.fixe_cellule(opt_legende, 7, "Karst");
    // The event is sent directly, so the transfer of legends is tested without depending on which
    // window really has the focus.
    QFocusEvent sortie(QEvent::FocusOut);
    QApplication::sendEvent(&vue, &sortie);
    EXPECT_EQ(grille_legendes().cellule(1, 7), "Karst");
}

TEST(grille_groupes, legendes_f9_et_copie_vers_les_options)
{
    init_table_groupes(grille_options_groupes());
    vue_legendes vue;
    vue.resize(400, 600);
    vue.show();
    grille_legendes().fixe_cellule(1, 28, "Fin");
    // Model row 27 is grid row 28, the one just filled; rows 29 and 30 receive the copy and row 27
    // stays empty.
    vue.setCurrentIndex(grille_legendes().index(27, 1));
    oui_a_tout oui;
    touche(&vue, Qt::Key_F9);
    EXPECT_EQ(grille_legendes().cellule(1, 30), "Fin");
    EXPECT_EQ(grille_legendes().cellule(1, 27), "");
    QFocusEvent sortie(QEvent::FocusOut);
    QApplication::sendEvent(&vue, &sortie);
    EXPECT_EQ(grille_options_groupes().cellule(opt_legende, 29), "Fin");
}

// The legend column's header is written after 14 blanks; the others start at their edge.
TEST(grille_groupes, entete_des_legendes_apres_quatorze_blancs)
{
    init_table_groupes(grille_options_groupes());
    vue_legendes vue;
    vue.resize(400, 300);
    vue.show();
    QHeaderView* h = vue.horizontalHeader();
    const QImage image = h->grab().toImage();
    // First column of dark (text) pixels inside a section.
    auto debut_texte = [&](int section) {
        // The scan skips the section's outer pixels so that a border line is not taken for text.
        // The result is an offset from the section's left edge.
        const int x0 = h->sectionViewportPosition(section);
        for (int x = x0 + 1; x < x0 + h->sectionSize(section) - 1; ++x)
            for (int y = 2; y < image.height() - 2; ++y)
                if (image.pixelColor(x, y).lightness() < 90)
                    return x - x0;
        // No dark pixel found; the ASSERT_GT on section 0 turns this into a failure instead of
        // letting -1 pass as "less than 10".
        return -1;
    };
    // Measured with the header's own font, so the limit follows whatever font the platform
    // supplies.
    const int espaces = QFontMetrics(h->font()).horizontalAdvance(QString(14, ' '));
    ASSERT_GT(debut_texte(0), 0);
    EXPECT_LT(debut_texte(0), 10);
    EXPECT_GE(debut_texte(1), espaces);
}

TEST(grille_groupes, tableau_peint_dans_la_couleur_du_groupe)
{
    init_table_groupes(grille_options_groupes());
    grille_texte& t = tableau_principal();
    init_tableau_standard(t, {});
    // One header row and three analyses.
    t.fixe_RowCount(4);
    const int g = cherche_colonne(t, "Groupe");
    t.fixe_cellule(g, 1, "4");
    // 31 lies just past the last group, 30, so this row must be painted with entry 0.
    t.fixe_cellule(g, 2, "31");
    t.fixe_cellule(g, 3, "4");
    t.nb_analyses = 3;
    QTableView vue;
    vue.setModel(&t);
    // The view does not take ownership of a delegate through setItemDelegate; the parent given
    // here is what deletes it.
    vue.setItemDelegate(new delegue_groupes_tableau(&vue, t));
    vue.resize(900, 200);
    vue.show();
    // Makes analysis 3 current. It has group 4 like analysis 1, so the two rows differ in column 0
    // only by being current.
    vue.setCurrentIndex(t.index(2, 1));
    const QImage image = vue.viewport()->grab().toImage();
    auto pixel = [&](int ligne, int col) {
        const QRect r = vue.visualRect(t.index(ligne, col));
        // Two pixels in from the corner reads the cell's background, away from the grid lines and
        // the text.
        return image.pixelColor(r.left() + 2, r.top() + 2);
    };
    EXPECT_EQ(pixel(0, g), table_groupes()[4].couleur_fond);
    EXPECT_EQ(pixel(0, 0), table_groupes()[4].couleur_fond);  // `n` of a row that is not current
    EXPECT_EQ(pixel(1, g), table_groupes()[0].couleur_fond);  // no group: entry 0
    EXPECT_EQ(pixel(2, g), table_groupes()[4].couleur_fond);
    EXPECT_NE(pixel(2, 0), table_groupes()[4].couleur_fond);  // the current row keeps its own look
}

// Text needs a GUI application: the fonts live there.
TEST(grille_groupes, texte_incline)
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    texte_incline(p, 10, 90, mode_plume::copie, Qt::NoBrush, Qt::white, Qt::black, 0, QString());
    EXPECT_EQ(img, [] { QImage b(100, 100, QImage::Format_RGB32); b.fill(Qt::white); return b; }());  // empty text: nothing
    // 900 is the angle in tenths of a degree, a quarter turn.
    texte_incline(p, 50, 95, mode_plume::copie, Qt::NoBrush, Qt::white, Qt::black, 900, "MMMMMM");
    p.end();
    // Turned by 90 degrees counter-clockwise, the text runs upwards from its reference point.
    QRect encadre;
    // Grows a bounding box around every pixel that is not pure white, smoothed edges included. It
    // starts as a null rectangle, which a union ignores.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                encadre |= QRect(x, y, 1, 1);
    // Six wide letters make a long line, so a box more than twice as high as wide shows that the
    // text was really turned.
    EXPECT_GT(encadre.height(), 2 * encadre.width());
    EXPECT_LE(encadre.bottom(), 95);
}

// With VADROLINES_CAPTURE set, the main window with the example file is saved there.
TEST(grille_groupes, fenetre_principale_avec_l_exemple)
{
    TForm1 f;
    f.StringGrid1->setItemDelegate(new delegue_groupes_tableau(f.StringGrid1, f.table));
    f.resize(1600, 900);
    f.show();
    ASSERT_TRUE(f.ouvre_fichier_ligne_commande(QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia")));
    EXPECT_EQ(f.table.nb_analyses, 50);
    EXPECT_TRUE(f.windowTitle().endsWith("exemple.dia"));
    EXPECT_FALSE(grille_legendes().cellule(1, 3).trimmed().isEmpty());
    QApplication::processEvents();
    const QString capture = qEnvironmentVariable("VADROLINES_CAPTURE");
    // An unset variable reads as an empty string, so a normal run writes no file.
    if (!capture.isEmpty())
        f.grab().save(capture);
}

// Reopening with analyses in the table asks first. The file label's question names the file;
// a recent text file can only replace the table (Yes or Cancel), a data file can be appended.
TEST(grille_groupes, rouvrir_pose_la_question_du_fichier)
{
    TForm1 f;
    const QString exemple = QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia");
    ASSERT_TRUE(f.ouvre_fichier_ligne_commande(exemple));
    QStringList modes, textes;
    // Records the mode and text of each question, then answers 'E', which cancels. It refers to
    // local lists, so it is removed before the test ends.
    installe_repondeur_dialogue([&](const QString&, const QString& mode, const QString& texte, const QString&,
                                    const QString&) {
        modes << mode;
        textes << texte;
        return QChar('E');
    });
    f.rouvre_fichier_affiche();
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.last(), "NOE");
    EXPECT_TRUE(textes.last().startsWith("exemple.dia\r\r")) << textes.last().toStdString();

    QTemporaryDir d;
    const QString texte = d.filePath("a.txt");
    QFile fichier(texte);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("Nom\tCa\nA\t10\n");
    // Closing flushes the text to disk before the window is asked to open it.
    fichier.close();
    // Slot 0 is the text file and slot 1 the data file, so the two calls below should give "OE"
    // and then "NOE".
    etat().fichiers_recents = QStringList({texte, exemple, {}, {}, {}});
    f.rouvre_fichier_recent(0);
    ASSERT_EQ(modes.size(), 2);
    EXPECT_EQ(modes.last(), "OE");
    f.rouvre_fichier_recent(1);
    ASSERT_EQ(modes.size(), 3);
    EXPECT_EQ(modes.last(), "NOE");
    installe_repondeur_dialogue({});
    EXPECT_EQ(f.table.nb_analyses, 50);  // Cancel every time: the table is as it was
}
