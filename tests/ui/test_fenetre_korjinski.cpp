#include "app/dialogue.h"
#include "ui/fenetre_korjinski.h"
#include "ui/fenetre_riverside_wilcox.h"
#include "commun/environnement_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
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
    f.choisit_fichier_enregistrement = [&d](const QString&) { return d.filePath(QStringLiteral("korjinski_a")); };
    f.findChild<QPushButton*>(QStringLiteral("Enregistrer"))->click();
    ASSERT_TRUE(QFile::exists(d.filePath(QStringLiteral("korjinski_a.txt"))));
    const table_mineraux avant = f.korjinski.mineraux;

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
