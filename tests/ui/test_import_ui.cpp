#include "app/etat.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "table/nombre.h"
#include "ui/fenetre_principale.h"
#include "ui/import_texte_ui.h"

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString ecrit(const QTemporaryDir& d, const QString& nom, const QByteArray& octets)
{
    QFile f(d.filePath(nom));
    f.open(QIODevice::WriteOnly);
    f.write(octets);
    return f.fileName();
}
} // namespace

TEST(import_ui, unite_choisie_dans_le_panneau_puis_calcul)
{
    QTemporaryDir d;
    int calculs = 0;
    installe_calcul_import([&] { ++calculs; });
    TForm1 f;
    f.show();
    f.importe_fichier_texte(ecrit(d, QStringLiteral("a.txt"), "Nom\tCa\tpH\nP1\t2\t7\nP2\t1\t8\n"));
    // No unit in the file: the panel asks and nothing is read yet.
    auto* groupe = f.findChild<QGroupBox*>(QStringLiteral("unite"));
    auto* traiter = f.findChild<QPushButton*>(QStringLiteral("bouton_traiter"));
    ASSERT_TRUE(groupe && traiter);
    EXPECT_TRUE(groupe->isVisible());
    EXPECT_EQ(f.table.nb_analyses, 0);
    EXPECT_EQ(calculs, 0);

    f.findChild<QRadioButton*>(QStringLiteral("unite_1"))->setChecked(true);
    traiter->click();
    ASSERT_EQ(f.table.nb_analyses, 2);
    EXPECT_DOUBLE_EQ(double(valeur_nombre(f.table.cellule(cherche_colonne(f.table, QStringLiteral("Ca")), 1))), 40.08);
    EXPECT_EQ(calculs, 1);
    EXPECT_FALSE(groupe->isVisible());

    // A file naming its unit is read at once, and the panel's choice follows it.
    f.importe_fichier_texte(ecrit(d, QStringLiteral("b.txt"), "#unit=mmol/L\nNom\tCa\nP1\t1\n"));
    EXPECT_EQ(f.table.nb_analyses, 1);
    EXPECT_TRUE(f.findChild<QRadioButton*>(QStringLiteral("unite_2"))->isChecked());
    EXPECT_EQ(calculs, 2);
    installe_calcul_import({});
}
