// The corrections panel and the extraction panel of the main window, driven by their controls.
#include "app/dialogue.h"
#include "app/etat.h"
#include "app/parametres.h"
#include "app/rep_programme.h"
#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "chem/calcul.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "groups/annulation_groupes.h"
#include "groups/groupes.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_principale_panneaux.h"
#include "ui/panneau_corrections.h"
#include "ui/panneau_extraction.h"
#include "session/document_principal.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class panneaux_corrections : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixe_separateur_decimal(QLatin1Char('.'));
        initialise_table_ions();
        construit_table_constantes(constantes(), 25, QStringLiteral("/nonexistent/a"), QStringLiteral("/nonexistent/b"));
        options_courantes() = options_calcul();
        init_table_groupes(grille_options_groupes());
        f = std::make_unique<TForm1>();
        // The window reads the settings at its creation: the editor that opens nothing comes after.
        parametres().editeur_texte = QStringLiteral("true");
        installe_panneau_corrections(f.get());
        installe_panneau_extraction(f.get());
        grille_texte& t = f->table;
        t.fixe_RowCount(4);
        t.nb_analyses = 3;
        // TDS 830 (class 1), 900 (class 3), and a row without conductivity (class 6).
        for (int r = 1; r <= 3; ++r) {
            pose("Ca", r, "200");
            pose("HCO3", r, "610");
            pose("Cl", r, r == 2 ? "90" : "20");
            pose("c25°C", r, r == 3 ? "" : "1000");
            pose("Groupe", r, "12");
        }
        f->calcul->CheckBox_sans_h->click();
        installe_afficheur_information([this](const QString& s) { informations.append(s); });
        installe_repondeur_dialogue([](const QString&, const QString&, const QString&, const QString&,
                                       const QString&) { return QChar(u'O'); });
    }
    void TearDown() override
    {
        installe_afficheur_information({});
        installe_repondeur_dialogue({});
        f.reset();
        parametres().editeur_texte.clear();
        fixe_separateur_decimal(QChar());
    }
    void pose(const char* nom, int r, const char* v)
    {
        f->table.fixe_cellule(cherche_colonne(f->table, QString::fromUtf8(nom)), r, QString::fromUtf8(v));
    }
    QString cellule(const char* nom, int r) const
    {
        return f->table.cellule(cherche_colonne(f->table, QString::fromUtf8(nom)), r);
    }
    template <class T>
    T* controle(const char* nom) const
    {
        return f->findChild<T*>(QString::fromLatin1(nom));
    }
    std::unique_ptr<TForm1> f;
    QStringList informations;
};

// "Réaffecter tous les Groupes" writes the classes, says how many groups changed, and the
// undo gives the user's groups back.
TEST_F(panneaux_corrections, reaffecter_puis_annuler)
{
    auto* bca = controle<QCheckBox>("CheckBox_bca");
    auto* facteurs = controle<QCheckBox>("CheckBox_facteurs");
    ASSERT_TRUE(bca && facteurs);
    // Checked first, so that the click on the other box has something to switch off.
    facteurs->click();
    bca->click();
    EXPECT_FALSE(facteurs->isChecked());   // the four boxes are exclusive
    controle<QCheckBox>("CheckBox_reaffecter")->setChecked(true);
    f->calcul->Panel_calculer->click();
    EXPECT_EQ(cellule("Groupe", 1), QStringLiteral("1"));
    EXPECT_EQ(cellule("Groupe", 2), QStringLiteral("3"));
    EXPECT_EQ(cellule("Groupe", 3), QStringLiteral("6"));
    EXPECT_EQ(cellule("BCa_tds", 1), QStringLiteral("830"));
    ASSERT_FALSE(informations.isEmpty());
    // All three rows go from 12 to another class, hence 3.
    EXPECT_TRUE(informations.last().startsWith(QStringLiteral("3 groupe(s)")));
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("1-ca bic cter : TDS = .8 x cter => g1=OK"));
    ASSERT_EQ(restaure_groupes(f->table), issue_annulation::faite);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(cellule("Groupe", r), QStringLiteral("12")) << r;
}

// A factor typed under "Na" doubles Na in the sums at once.
TEST_F(panneaux_corrections, facteur_tape_dans_la_grille)
{
    // 23 mg of sodium is about one milliequivalent, so a factor of 2 must add about 1.0 to the
    // cation sum.
    pose("Na", 1, "23");
    f->calcul->Panel_calculer->click();
    const long double avant = valeur_nombre(cellule("Cations[meq]", 1));
    controle<QCheckBox>("CheckBox_facteurs")->click();
    auto* grille = controle<QTableWidget>("grille_facteurs");
    // The window is never shown, so `isVisible` would be false; `isVisibleTo` asks whether the
    // grid would appear with its window.
    ASSERT_TRUE(grille && grille->isVisibleTo(f.get()));
    int na = -1;
    for (int c = 0; c < grille->columnCount(); ++c)
        if (grille->item(0, c)->text() == QLatin1String("Na"))
            na = c;
    ASSERT_GE(na, 0);
    grille->item(1, na)->setText(QStringLiteral("2"));
    // Lets work queued by the edit finish before the sum is read. The calculation button is not
    // clicked again.
    QCoreApplication::processEvents();
    EXPECT_NEAR(static_cast<double>(valeur_nombre(cellule("Cations[meq]", 1)) - avant), 1.0, 0.001);
    EXPECT_TRUE(f->calcul->CheckBox_avec_h->isChecked());
}

// "Edition de certains paramètres": the file the editor saves is read again and the fields
// follow it; the program's own writes to the file leave what it holds as it is.
TEST_F(panneaux_corrections, parametres_relus_apres_edition)
{
    QAction* edition = f->findChild<QAction*>(QStringLiteral("MenuItem_edition_parametres"));
    ASSERT_TRUE(edition);
    parametres().coef_085_TDS_EC = 0.85L;
    edition->trigger();
    const QString fichier = etat().fichier_parametres;
    auto attend = [](int ms) {
        QElapsedTimer chrono;
        chrono.start();
        while (chrono.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The panel reads the file 200 ms after the watcher's notice; a timer of the same length
    // started on that notice, after the panel's, ends once the panel has had its look.
    auto* surveillance = f->findChild<QFileSystemWatcher*>();
    ASSERT_TRUE(surveillance);
    bool relu = false;
    QObject garde;
    QObject::connect(surveillance, &QFileSystemWatcher::fileChanged, &garde,
                     [&relu, &garde] { QTimer::singleShot(200, &garde, [&relu] { relu = true; }); });
    parametres().aide_flottante = true;
    ecrire_parametre(QStringLiteral("calcul_facteur_concentration"), QStringLiteral("true"));
    for (int i = 0; i < 100 && !relu; ++i)
        attend(50);
    ASSERT_TRUE(relu);
    EXPECT_TRUE(parametres().aide_flottante);

    // Another program replaces the file, as editors save.
    QStringList lignes = lire_lignes(fichier);
    for (QString& l : lignes)
        if (l.startsWith(QLatin1String("coef_085_TDS_EC")))
            l = QStringLiteral("coef_085_TDS_EC = 0.7");
    ASSERT_TRUE(ecrire_lignes(fichier, lignes));
    auto* coef = controle<QLineEdit>("Edit_bca_0");
    ASSERT_TRUE(coef);
    for (int i = 0; i < 40 && coef->text() != QLatin1String("0.7"); ++i)
        attend(100);
    EXPECT_EQ(coef->text(), QStringLiteral("0.7"));
    EXPECT_EQ(parametres().coef_085_TDS_EC, 0.7L);
    // Still watched after the file was replaced.
    for (QString& l : lignes)
        if (l.startsWith(QLatin1String("coef_085_TDS_EC")))
            l = QStringLiteral("coef_085_TDS_EC = 0.75");
    ASSERT_TRUE(ecrire_lignes(fichier, lignes));
    for (int i = 0; i < 40 && coef->text() != QLatin1String("0.75"); ++i)
        attend(100);
    EXPECT_EQ(coef->text(), QStringLiteral("0.75"));
    parametres().coef_085_TDS_EC = 0.85L;
    parametres().aide_flottante = parametres().calcul_facteur_concentration = false;
    ecrire_parametre(QStringLiteral("calcul_facteur_concentration"), QStringLiteral("false"));
    ecrire_variables_fichier_parametre();
}

// "Calcul ->" writes "extrait.txt" once, in the program folder, and the same text goes to the
// clipboard; the title names the file, never a label.
TEST_F(panneaux_corrections, extraction_dans_le_fichier_et_le_presse_papier)
{
    // Only the base name, "eaux.dia", must reach the title line.
    f->fichier_courant = QStringLiteral("/tmp/eaux.dia");
    // The extraction needs computed values, TDS among them.
    f->calcul->Panel_calculer->click();
    controle<QPushButton>("Panel_extraire")->click();
    auto* selection = controle<QTableWidget>("grille_selection_extraction");
    ASSERT_TRUE(selection);
    const int tds = cherche_colonne(f->table, QStringLiteral("TDS"));
    const int nom = cherche_colonne(f->table, QStringLiteral("Nom"));
    // The signal is emitted directly, which replaces a mouse click at a screen position.
    emit selection->cellClicked(1, nom);   // left of "TDS": no mark
    emit selection->cellClicked(1, tds);
    EXPECT_TRUE(selection->item(1, nom)->text().isEmpty());
    EXPECT_EQ(selection->item(1, tds)->text(), QStringLiteral("  x"));
    controle<QPushButton>("Button_calcul_extraction")->click();
    const QStringList lignes = lire_lignes(QDir(rep_programme()).filePath(QStringLiteral("extrait.txt")));
    // The title, a second line and a single result line, since all three analyses are in group 12.
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes.at(0), QStringLiteral("   Moyenne-écart type par Groupe     eaux.dia"));
    // The number is padded to six characters, then come the label and the count of 3 analyses.
    EXPECT_TRUE(lignes.at(2).startsWith(QStringLiteral("12    \tGroupe-12\t3\t")));
    // The clipboard text uses CRLF line ends, the last line included.
    EXPECT_EQ(QApplication::clipboard()->text(), lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(informations.last().startsWith(QStringLiteral(" Résultat dans le Presse papier")));

    // No group has a legend: "Extraire ->" says so and writes nothing.
    controle<QPushButton>("Button_extraire")->click();
    EXPECT_TRUE(informations.last().startsWith(QStringLiteral(" Aucun résultat trouvé")));
    EXPECT_FALSE(QFileInfo::exists(QDir(rep_programme()).filePath(QStringLiteral("extrait2.txt"))));
}
} // namespace
