/*
 * Follows one Durov window from the menu to a saved picture, back to the table and open again from
 * the XY window. The windows are created together and draw from one shared table, which the test
 * fills before triggering the menu. The handlers for questions, notices and file choice are
 * installed before the step that needs them and cleared at the end.
 */
#include "app/dialogue.h"
#include "commun/environnement_test.h"
#include "diagrams/piper_essai.h"
#include "table/colonnes.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_durov.h"
#include "ui/fenetre_export_image.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_xy.h"
#include "ui/fenetres.h"
#include "session/document_principal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Compares the whole displayed caption and returns the first match, or null when there is none, so
// callers check the result before clicking.
QPushButton* bouton_texte(QWidget* w, const QString& texte)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == texte)
            return b;
    return nullptr;
}
}  // namespace

// From the "Calcul" menu on a table of four waters with a group (one without anions) and one
// without: the three complete ones are placed, and "Enregistrer l'image" writes a square picture.
TEST(fenetre_durov, ouverte_du_menu_place_les_eaux_et_enregistre_l_image)
{
    const rep_programme_temporaire rep;
    installe_repondeur_dialogue([](const QString&, const QString&, const QString&, const QString&, const QString&) {
        return QChar(u'O');
    });
    installe_afficheur_information([](const QString&) {});
    fenetres_application& w = cree_fenetres();
    remplit_table_piper(tableau_principal(),
                        {{"mer", "1", "", {{"Na", 480}, {"Mg", 110}, {"Ca", 20}, {"Cl", 560}, {"SO4", 58}}},
                         {"gypse", "2", "", {{"Ca", 28}, {"Mg", 4}, {"SO4", 30}, {"HCO3", 3}}},
                         {"karst", "3", "", {{"Ca", 4.5}, {"Mg", 0.6}, {"HCO3", 4.8}, {"CO3", 0.1}}},
                         {"sans anions", "1", "", {{"Ca", 1}}},
                         {"sans groupe", "", "", {{"Ca", 1}, {"HCO3", 1}}}});
    // The count is set by hand and must agree with the five rows just written.
    tableau_principal().nb_analyses = 5;

    auto* menu = w.Form1->findChild<QAction*>(QStringLiteral("MenuItem_durov"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), QStringLiteral("Diagramme de Durov"));
    menu->trigger();
    TForm_durov* f = w.Form_durov;
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(w.Form1->isEnabled());
    EXPECT_EQ(f->image_ecran.width(), f->image_ecran.height());
    // Of five waters, three are placed and one lacks anions. The one without a group is in neither
    // count, hence 3 + 1 = 4.
    EXPECT_EQ(f->durov.places, 3);
    EXPECT_EQ(f->durov.sans_position, 1);
    EXPECT_EQ(f->compte->text(), QStringLiteral("3 analyses placées, 1 sans cations ou sans anions"));

    // An option of the panel reaches the next drawing.
    f->case_titre->setChecked(false);
    EXPECT_FALSE(f->durov.options.titre);

    QTemporaryDir d;
    installe_choix_enregistrement([&d](const QString&, const QString&, const QString&) {
        // The path has no suffix: "durov" becomes "durov.png" through the format picked in the
        // list below.
        return reponse_enregistrement{d.filePath(QStringLiteral("durov")), {}};
    });
    QPushButton* enregistre = bouton_texte(f, QStringLiteral("Enregistrer l'image"));
    ASSERT_NE(enregistre, nullptr);
    enregistre->click();
    // The click only opens the export window; the picture is written when that window is
    // validated.
    EXPECT_TRUE(w.Form6->isVisible());
    w.Form6->extension->setCurrentText(QStringLiteral("*.png"));
    ASSERT_TRUE(w.Form6->valide());
    const QImage image(d.filePath(QStringLiteral("durov.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    installe_choix_enregistrement({});
    w.Form6->hide();

    // "Tableau" gives the table back; the XY window's "Durov étendu" opens the window again.
    f->findChild<QPushButton*>(QStringLiteral("Tableau"))->click();
    EXPECT_TRUE(w.Form1->isEnabled());
    // Hidden first, so that being visible later proves the other button opened it.
    f->hide();
    auto* etendu = w.Form2->findChild<QPushButton*>(QStringLiteral("Durov_etendu"));
    ASSERT_NE(etendu, nullptr);
    EXPECT_EQ(etendu->text(), QStringLiteral("Durov étendu"));
    // Cleared so that the 3 found below can only come from a new drawing.
    f->durov.places = 0;
    etendu->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->durov.places, 3);

    // The windows are destroyed while the handlers they may call are still installed.
    detruit_fenetres();
    installe_afficheur_information({});
    installe_repondeur_dialogue({});
}
