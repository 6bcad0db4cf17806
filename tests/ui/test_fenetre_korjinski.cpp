#include "app/dialogue.h"
#include "app/messages.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_korjinski.h"
#include "ui/fenetre_riverside_wilcox.h"
#include "commun/environnement_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(fenetre_korjinski, fichier_tri_et_resolution)
{
    QTemporaryDir d;
    QStringList messages;
    installe_afficheur_information([&messages](const QString& t) { messages << t; });
    TForm8 f;
    ASSERT_EQ(f.table->rowCount(), 42);
    // An edit of the grid reaches the saved file; the name gets ".txt".
    f.table->item(22, col_formule)->setText(QStringLiteral("CaSO4,2H2O,x"));
    installe_choix_enregistrement([&d](const QString&, const QString&, const QString&) {
        return reponse_enregistrement{d.filePath(QStringLiteral("korjinski_a")), {}};
    });
    f.findChild<QPushButton*>(QStringLiteral("Enregistrer"))->click();
    ASSERT_TRUE(QFile::exists(d.filePath(QStringLiteral("korjinski_a.txt"))));
    const table_mineraux avant = f.korjinski.mineraux;
    // Saving again under the same typed name asks first; "Non" keeps the file.
    QStringList questions;
    installe_repondeur_dialogue([&questions](const QString&, const QString&, const QString& texte, const QString&,
                                             const QString&) {
        questions << texte;
        return QChar(u'N');
    });
    f.table->item(22, col_formule)->setText(QStringLiteral("CaSO4"));
    f.findChild<QPushButton*>(QStringLiteral("Enregistrer"))->click();
    installe_repondeur_dialogue({});
    EXPECT_EQ(questions.size(), 1);

    // Sorting twice on the name reverses the order; loading the file brings the table back.
    f.trie(col_nom);
    const QString premier = f.table->item(0, col_nom)->text();
    f.trie(col_nom);
    EXPECT_EQ(f.table->item(41, col_nom)->text(), premier);
    EXPECT_TRUE(f.charge(d.filePath(QStringLiteral("korjinski_a.txt"))));
    EXPECT_EQ(f.korjinski.mineraux.lignes, avant.lignes);
    EXPECT_EQ(f.korjinski.mineraux.couleurs, avant.couleurs);
    EXPECT_EQ(f.table->item(22, col_formule)->text(), QStringLiteral("CaSO4,2H2O,x"));

    // A resolution of 0 is drawn at 1, a huge one at 400.
    for (const auto& [texte, attendu] : {std::pair{"0", "1"}, std::pair{"100000000", "400"}}) {
        f.edit_resolution->setText(QString::fromUtf8(texte));
        f.Korjinski_graphe();
        EXPECT_EQ(f.edit_resolution->text(), QString::fromUtf8(attendu));
    }
    installe_afficheur_information(nullptr);
    installe_choix_enregistrement({});
}

TEST(fenetre_riverside, choix_de_disposition)
{
    installe_afficheur_information([](const QString&) {});
    TForm10 f;
    f.show();
    EXPECT_EQ(f.type->currentIndex(), disposition_wilcox);
    EXPECT_TRUE(f.qualificatifs->isVisible());
    f.type->setCurrentIndex(disposition_riverside);
    emit f.type->activated(disposition_riverside);
    EXPECT_EQ(f.ordonnee->currentIndex(), ordonnee_sar);
    EXPECT_FALSE(f.qualificatifs->isVisible());
    EXPECT_FALSE(f.case_zones->isVisible());
    installe_afficheur_information(nullptr);
}

TEST(fenetre_korjinski, fonte_tailles_aide_et_outil_droite)
{
    installe_afficheur_information([](const QString&) {});
    TForm8 f(nullptr, 5);
    EXPECT_EQ(f.korjinski.mineraux.couleurs[40], palette_mineraux(5)[40]);
    // The font dialog gives the face; the button shows it; the sizes and colour reach the drawing.
    f.choisit_police = [](QFont& p) {
        p.setFamily(QStringLiteral("Liberation Serif"));
        return true;
    };
    f.choisit_couleur_sigle = [](QColor& c) {
        c = QColor(200, 10, 20);
        return true;
    };
    f.fonte->click();
    f.couleur_sigle->click();
    EXPECT_EQ(f.korjinski.options.police, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(f.fonte->text(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(f.korjinski.options.couleur_sigle, QColor(200, 10, 20));
    f.taille_noms->setValue(44);
    f.taille_sigle->setValue(12);
    f.Korjinski_graphe();
    EXPECT_EQ(f.korjinski.options.taille_noms, 44);
    EXPECT_EQ(f.korjinski.options.taille_sigle, 12);

    // "Aide" shows the rule and hides it again; coming back to the window puts it away.
    f.show();
    f.bouton_aide->click();
    EXPECT_TRUE(f.texte_aide->isVisible());
    EXPECT_TRUE(f.texte_aide->text().contains(QStringLiteral("log_Q")));
    f.activateWindow();
    if (QTest::qWaitForWindowActive(&f)) {
        f.texte_aide->show();
        QEvent e(QEvent::ActivationChange);
        QApplication::sendEvent(&f, &e);
        EXPECT_FALSE(f.texte_aide->isVisible());
    }

    // Moving on the drawing: the three help lines, "M1", then "M2" while the first point
    // of the line waits for the second.
    const QPoint p1(f.image_ecran.width() / 3, f.image_ecran.height() / 2);
    const QPoint p2(f.image_ecran.width() * 2 / 3, f.image_ecran.height() / 3);
    f.deplace(p1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.lignes_aide[i]->text(), texte_message(577 + i));
    EXPECT_TRUE(f.pointeur->text().startsWith(QStringLiteral("M1 = ( ")));
    f.clic_gauche(p1);
    f.deplace(p2);
    EXPECT_TRUE(f.pointeur->text().contains(texte_message(576)));
    EXPECT_TRUE(f.pointeur->text().contains(QStringLiteral("M2 = ( ")));
    f.clic_gauche(p2);
    EXPECT_TRUE(f.pointeur->text().startsWith(QStringLiteral("Y="))) << f.pointeur->text().toStdString();
    f.deplace(p2);
    EXPECT_TRUE(f.pointeur->text().startsWith(QStringLiteral("M1")));
    installe_afficheur_information(nullptr);
}

TEST(fenetre_riverside, options_elargies_et_legende_deplacee)
{
    installe_afficheur_information([](const QString&) {});
    TForm10 f;
    f.show();
    const int largeur = f.panneau->width();
    f.options_groupes->click();
    EXPECT_GT(f.panneau->width(), largeur);
    f.options_groupes->click();
    EXPECT_EQ(f.panneau->width(), largeur);

    // Alt + click, or a click in the legend mode, puts the legend there (per mille).
    const int W = f.image_ecran.width();
    const QPoint a(W / 4, W / 2);
    f.clic(a, Qt::AltModifier);
    EXPECT_TRUE(f.irrigation.options.legende_deplacee);
    EXPECT_EQ(position_legende(f.irrigation.options), QPoint(mid(a.x(), W), mid(a.y(), W)));
    f.mode_legende->setChecked(true);
    const QPoint b(W / 2, W / 5);
    f.clic(b);
    EXPECT_EQ(position_legende(f.irrigation.options), QPoint(mid(b.x(), W), mid(b.y(), W)));
    EXPECT_FALSE(f.mode_legende->isChecked());
    installe_afficheur_information(nullptr);
}
