#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "chem/calcul.h"
#include "cli/batch.h"
#include "chem/constantes.h"
#include "commun/environnement_test.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"
#include "ui/fenetre_principale.h"
#include "session/document_principal.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class import_ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        rep = std::make_unique<rep_programme_temporaire>();
        // What the constants window does at program start: ion table and constants.
        initialise_tables_chimie();
        installe_afficheur_information([this](const QString& t) { avis << t; });
        fenetre = std::make_unique<TForm1>();
        fenetre->show();
        // As the window set wires it at start: every read ends with the calculation pass.
        installe_apres_lecture([this] {
            options_courantes().calcul_seul = false;
            fenetre->calcul_general_tableau();
        });
    }
    void TearDown() override
    {
        installe_apres_lecture({});
        fenetre.reset();
        installe_afficheur_information({});
    }

    // A text file opened as a data file goes through the window's import, as its reads hand it.
    suivi_lecture par_la_fenetre()
    {
        suivi_lecture s;
        s.texte = [this](const QString& chemin, grille_texte& cible, QString* erreur) {
            return fenetre->lit_texte_pour_dia(chemin, cible, erreur);
        };
        return s;
    }
    QString ecrit(const QString& nom, const QByteArray& octets)
    {
        QFile f(dossier.filePath(nom));
        f.open(QIODevice::WriteOnly);
        f.write(octets);
        return f.fileName();
    }
    QString cellule(const char* colonne, int ligne) const
    {
        const grille_texte& t = fenetre->table;
        return t.cellule(cherche_colonne(t, QString::fromUtf8(colonne)), ligne);
    }
    QGroupBox* groupe_unite() const { return fenetre->findChild<QGroupBox*>(QStringLiteral("unite")); }
    void traiter_en(int unite)
    {
        fenetre->findChild<QRadioButton*>(QStringLiteral("unite_%1").arg(unite))->setChecked(true);
        fenetre->findChild<QPushButton*>(QStringLiteral("bouton_traiter"))->click();
    }

    std::unique_ptr<rep_programme_temporaire> rep;
    QTemporaryDir dossier;
    std::unique_ptr<TForm1> fenetre;
    QStringList avis;
};

} // namespace

TEST_F(import_ui, unite_choisie_dans_le_panneau_puis_calcul)
{
    fenetre->importe_fichier_texte(ecrit(QStringLiteral("a.txt"), "Nom\tCa\tHCO3\tpH\nP1\t2\t2\t7\nP2\t1\t1\t8\n"));
    // No unit in the file: the panel asks and nothing is read yet.
    EXPECT_EQ(avis.size(), 1);
    ASSERT_TRUE(groupe_unite());
    EXPECT_TRUE(groupe_unite()->isVisible());
    EXPECT_EQ(fenetre->table.nb_analyses, 0);

    traiter_en(1);
    ASSERT_EQ(fenetre->table.nb_analyses, 2);
    EXPECT_DOUBLE_EQ(double(valeur_nombre(cellule("Ca", 1))), 40.08);
    EXPECT_FALSE(groupe_unite()->isVisible());
    // The calculation pass ran at the end: 2 meq/L of Ca and of HCO3 balance each other.
    EXPECT_NEAR(double(valeur_nombre(cellule("Cations[meq]", 1))), 2.0, 0.01);
    EXPECT_NEAR(double(valeur_nombre(cellule("Anions[meq]", 1))), 2.0, 0.05);
    EXPECT_TRUE(fenetre->windowTitle().contains(QStringLiteral("a.txt")));
}

TEST_F(import_ui, fichier_texte_ouvert_comme_fichier_de_donnees)
{
    // A file naming its unit is read at once, and the panel's choice follows it.
    EXPECT_TRUE(ouvre_fichier_dia(document_principal(), ecrit(QStringLiteral("b.txt"), "#unit=mmol/L\nNom\tCa\nP1\t1\n"), true, par_la_fenetre()));
    EXPECT_EQ(fenetre->table.nb_analyses, 1);
    EXPECT_DOUBLE_EQ(double(valeur_nombre(cellule("Ca", 1))), 40.08);
    EXPECT_TRUE(fenetre->findChild<QRadioButton*>(QStringLiteral("unite_2"))->isChecked());

    // Without a unit the reader refuses for now, the table stays, and "Traiter" goes on.
    avis.clear();
    EXPECT_FALSE(ouvre_fichier_dia(document_principal(), ecrit(QStringLiteral("c.csv"), "Code;Ca\nS1;3\nS2;4\n"), true, par_la_fenetre()));
    EXPECT_EQ(fenetre->table.nb_analyses, 1);
    EXPECT_EQ(avis.size(), 1);
    EXPECT_TRUE(groupe_unite()->isVisible());
    traiter_en(0);
    EXPECT_EQ(fenetre->table.nb_analyses, 2);
    EXPECT_DOUBLE_EQ(double(valeur_nombre(cellule("Ca", 2))), 4);
}

// The batch's own table (UTF-8, LF, tabs) opens as a data file does, by its name ".tsv".
TEST_F(import_ui, tsv_ouvert_comme_fichier_de_donnees)
{
    EXPECT_TRUE(ouvre_fichier_dia(document_principal(), ecrit(QStringLiteral("y.TSV"), "#unit=mg/L\nn\tNom\tLibell\xC3\xA9\tCa\n1\tP1\t\xC3\xA9t\xC3\xA9\t3\n"), true, par_la_fenetre()));
    EXPECT_EQ(fenetre->table.nb_analyses, 1);
    EXPECT_EQ(cellule("Libellé", 1), QStringLiteral("été"));
    EXPECT_DOUBLE_EQ(double(valeur_nombre(cellule("Ca", 1))), 3);

    // A published table: no key word, a column left out; the panel names the import log.
    EXPECT_TRUE(ouvre_fichier_dia(document_principal(), ecrit(QStringLiteral("publie.csv"), "#unit=mg/L\nID,X,pH,Ca,Mg\nW1,5,7.2,40,n.d.\n"), true, par_la_fenetre()));
    EXPECT_EQ(cellule("Nom", 1), QStringLiteral("W1"));
    const QLabel* fichier = fenetre->findChild<QGroupBox*>(QStringLiteral("panneau_fichier_texte"))->findChild<QLabel*>();
    ASSERT_TRUE(fichier);
    EXPECT_TRUE(fichier->text().contains(QStringLiteral("erreur_log.txt"))) << fichier->text().toStdString();
    EXPECT_TRUE(lire_texte(chemin_programme(QStringLiteral("erreur_log.txt"))).contains(QStringLiteral("X")));
}

// What the batch writes is, cell for cell, what the window shows after reading the same file.
TEST_F(import_ui, batch_identique_a_la_fenetre)
{
    const QString entree = ecrit(QStringLiteral("d.csv"),
                                 "#unit=meq/L\nCode;Calcium;Magn\xE9sium;Na+;K+;Chlorures;Sulfates;HCO3-;SiO2;pH;T\xB0" "C\n"
                                 "S1;4;1,5;1;0,1;1;1,2;3,5;0,2;7,4;12\n"
                                 "S2;2;0,5;0,3;0,05;0,4;0,3;2;;8,2;\n");
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), entree, true, par_la_fenetre()));
    ASSERT_EQ(fenetre->table.nb_analyses, 2);
    const QStringList fenetre_tsv = lignes_tsv(fenetre->table);
    EXPECT_FALSE(fenetre->table.cellule(cherche_colonne(fenetre->table, QStringLiteral("IsCalcite")), 1).trimmed().isEmpty());

    // The batch reads into a document of its own, never the window's.
    document doc;
    options_batch o;
    o.entree = entree;
    o.sortie = dossier.filePath(QStringLiteral("d.tsv"));
    ASSERT_EQ(execute_batch(doc, o), batch_reussi);
    EXPECT_EQ(lire_lignes(o.sortie), fenetre_tsv);
}
