/*
 * Exercises the Piper diagram window on an example data file loaded into the main document, at a
 * fixed drawing size of 700 by 700. The tests set widgets or call the mouse handlers directly,
 * then look at the diagram's options, its markers in reperes and the screen image. Saving and
 * reloading goes through the same document, which carries the window's sections. The last two
 * tests cover picture export, first the question before replacing a file, then the equality of a
 * picture from the window and one from the program run in batch mode.
 */
#include "app/dialogue.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "diagrams/cadre/export_image.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_export_image.h"
#include "ui/fenetre_piper.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "session/document_principal.h"

namespace {
// The folder comes from the build as a string literal and is joined to the file name at compile
// time.
const QString k_exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");

class fenetre_piper : public ::testing::Test {
protected:
    // The group and ion tables are filled before the file is opened, and the window is built last,
    // once the document and the drawing size it draws from are in place.
    void SetUp() override
    {
        init_table_groupes(grille_options_groupes());
        initialise_table_ions();
        // Says yes to everything by default; a test that needs another answer installs its own
        // lambda.
        installe_repondeur_dialogue([](const QString&, const QString&, const QString&, const QString&,
                                       const QString&) { return QChar(u'O'); });
        installe_afficheur_information([this](const QString& t) { notices << t; });
        ASSERT_TRUE(ouvre_fichier_dia(document_principal(), k_exemple, true));
        // Several expected numbers below depend on this size, among them the zoomed width of 840
        // and the legend position.
        dessins().W = dessins().H = 700;
        f = std::make_unique<TForm3>();
        f->piper_graphe();
    }
    void TearDown() override
    {
        // The window goes first, while the lambdas it might still call are installed.
        f.reset();
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
    }
    rep_programme_temporaire rep;
    std::unique_ptr<TForm3> f;
    QStringList notices;
};
}  // namespace

// Checks both directions: lit_controles copies the widgets into the options, montre_options copies
// the options into the widgets.
TEST_F(fenetre_piper, controles_et_options)
{
    f->sans_no3->setChecked(true);
    // The ids of the button group are the values of the colour mode, so the enumerator finds its
    // button.
    f->mode_couleur->button(mode_gris)->click();
    f->sigle->setCurrentIndex(sigle_date);
    f->taille_legende->setValue(31);
    f->lit_controles();
    EXPECT_TRUE(f->piper.options.sans_no3);
    EXPECT_EQ(f->piper.options.mode_couleur, mode_gris);
    EXPECT_EQ(f->piper.options.sigle, sigle_date);
    EXPECT_EQ(f->piper.options.taille_legende, 31);
    // Replacing the options does not touch the widgets; they follow only with the call below.
    f->piper.options = options_piper{};
    f->montre_options();
    EXPECT_FALSE(f->sans_no3->isChecked());
    EXPECT_EQ(f->sigle->currentIndex(), sigle_nom);

    // A triangle option marks the title once; 0 / 0 takes the mark away.
    const QString titre = f->texte_titre->text();
    // Two options are changed but the title must get its mark a single time.
    f->triangle_cations->button(1)->click();
    f->triangle_anions->button(2)->click();
    EXPECT_EQ(f->texte_titre->text(), titre + QStringLiteral(" (modifié)"));
    // The anion choice is still 2 after this click, so the original title is expected only once
    // both are back to 0.
    f->triangle_cations->button(0)->click();
    f->triangle_anions->button(0)->click();
    EXPECT_EQ(f->texte_titre->text(), titre);
}

// A right click picks the nearest analysis, announces its row, hands the letter of the figure to
// the group window and opens the information panel.
TEST_F(fenetre_piper, clic_droit_choisit_l_analyse)
{
    int ligne = 0;
    char lettre = 0;
    QObject::connect(f.get(), &fenetre_outil::ligne_choisie, [&](int l) { ligne = l; });
    f->ouvre_fenetre_groupes = [&](int, char l, bool) { lettre = l; };
    const repere& r = f->piper.reperes[2][12];  // diamond point of analysis 12
    // Keeps the pixels from before the click: QImage shares its data until one copy is drawn on,
    // and then they part.
    const QImage avant = f->image_ecran;
    f->clic_droit(QPoint(r.x, r.y));
    // Compared with the diagram's own search and not with 12, since another analysis may lie on
    // the same point.
    EXPECT_EQ(ligne, f->piper.point_le_plus_proche(r.x, r.y).analyse);
    EXPECT_EQ(lettre, 'L');
    // isHidden looks at the panel's own flag, so the check does not need the window to be on
    // screen.
    EXPECT_FALSE(f->panneau_info->isHidden());
    // The XOR triangle marks the screen image, never a picture.
    EXPECT_NE(f->image_ecran, avant);
    EXPECT_EQ(image_de(f->piper, avant.size(), k_mode_ecran), avant);
}

TEST_F(fenetre_piper, etiquette_deplacee_et_legende)
{
    f->mode_souris = souris_etiquettes;
    // A copy, not a reference: the drag may change the marker, and the expected positions are
    // worked out from where it was.
    const repere r = f->piper.reperes[0][5];
    f->presse_gauche(QPoint(r.x, r.y), Qt::NoModifier);
    f->relache_gauche(QPoint(r.x + 70, r.y - 35));
    // Looks for the label at the place of the drop, which shows that it moved there whichever
    // analysis the press had caught.
    const diagramme_piper::choix c = f->piper.etiquette_la_plus_proche(r.x + 70, r.y - 35, f->image_ecran.width());
    ASSERT_GT(c.analyse, 0);
    const repere& e = f->piper.reperes[static_cast<size_t>(indice_figure(c.lettre))][c.analyse];
    EXPECT_TRUE(e.deplace);
    // The label is stored through mid with the drawing width, not as the raw pixel of the mouse.
    EXPECT_EQ(e.lx, mid(r.x + 70, 700));

    f->mode_souris = souris_legende;
    // Positions are kept in thousandths of the drawing: 350 of 700 pixels gives 500, and 70 of 700
    // gives 100.
    f->relache_gauche(QPoint(350, 70));
    EXPECT_EQ(f->piper.options.legende_x, 500);
    EXPECT_EQ(f->piper.options.legende_y, 100);
    f->relache_gauche(QPoint(800, 70));  // outside the drawing: unchanged
    EXPECT_EQ(f->piper.options.legende_x, 500);
}

TEST_F(fenetre_piper, zoom_et_sections_du_fichier)
{
    // One step is a factor of 1.2: 700 becomes 840, and the step back gives 700 again.
    ASSERT_TRUE(f->agrandit());
    EXPECT_EQ(f->image_ecran.width(), 840);
    ASSERT_TRUE(f->reduit());
    EXPECT_EQ(f->image_ecran.width(), 700);

    f->texte_titre->setText(QStringLiteral("Karst et socle"));
    f->mode_couleur->button(mode_gris)->click();
    f->piper.reperes[1][3].deplace = true;
    f->piper.reperes[1][3].lx = 640;
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("piper.dia"));
    ASSERT_TRUE(enregistre_fichier_dia(document_principal(), chemin));
    // The title, the colour mode and the labels are changed after saving, so the values checked at
    // the end can only come from the file.
    f->piper.remet_etiquettes();
    f->texte_titre->setText(QString());
    f->mode_couleur->button(mode_couleurs)->click();
    // The window stays open throughout: loading the document must refresh it without a new call to
    // piper_graphe.
    ASSERT_TRUE(ouvre_fichier_dia(document_principal(), chemin, true));
    EXPECT_EQ(f->texte_titre->text(), QStringLiteral("Karst et socle"));
    EXPECT_EQ(f->mode_couleur->checkedId(), mode_gris);
    EXPECT_TRUE(f->piper.reperes[1][3].deplace);
    EXPECT_EQ(f->piper.reperes[1][3].lx, 640);
}

// Typing "image" when "image.png" exists (PNG chosen in the window): asked first; "Non"
// leaves the picture there as it was.
TEST_F(fenetre_piper, export_demande_avant_de_remplacer_une_image)
{
    QTemporaryDir d;
    const QString cible = d.filePath(QStringLiteral("image.png"));
    {
        // The inner block closes the file, so its bytes are on disk before the export looks at it.
        QFile autre(cible);
        ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
        autre.write("autre");
    }
    QStringList questions;
    // Read by reference in the lambda below: the first export is refused and the second accepted
    // without installing it again.
    QChar reponse = u'N';
    installe_repondeur_dialogue([&](const QString&, const QString&, const QString& texte, const QString&,
                                    const QString&) {
        questions << texte;
        return reponse;
    });
    // Returns the name without an extension, so the window has to add ".png" before it looks for
    // an existing file.
    installe_choix_enregistrement([&](const QString&, const QString&, const QString&) {
        return reponse_enregistrement{d.filePath(QStringLiteral("image")), {}};
    });
    TForm6 e;
    e.exporter_image(&f->piper, k_mode_fichier);
    e.extension->setCurrentText(QStringLiteral("*.png"));
    EXPECT_FALSE(e.valide());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(QStringLiteral("image.png")));
    QFile lu(cible);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lu.readAll(), QByteArray("autre"));
    // Closed before the second export replaces the file.
    lu.close();

    reponse = u'O';
    EXPECT_TRUE(e.valide());
    // The five bytes of text could not be decoded as a picture, so a valid image proves the
    // replacement.
    EXPECT_FALSE(QImage(cible).isNull());
    // The lambda refers to locals of this test and must not outlive them.
    installe_choix_enregistrement({});
}

TEST_F(fenetre_piper, export_de_la_fenetre_egal_au_batch)
{
    QTemporaryDir d;
    TForm6 e;
    // The path the chooser returns, changed between the exports; left empty, it means cancelled.
    QString demande;
    installe_choix_enregistrement([&](const QString&, const QString&, const QString&) {
        return reponse_enregistrement{demande, {}};
    });
    e.exporter_image(&f->piper, k_mode_fichier);
    EXPECT_TRUE(e.extension->isVisible());
    EXPECT_EQ(e.extension->currentText(), QStringLiteral("*.emf"));
    e.extension->setCurrentText(QStringLiteral("*.png"));
    e.taille->setValue(40);
    demande = d.filePath(QStringLiteral("fenetre.emf"));  // the chosen type replaces the extension
    ASSERT_TRUE(e.valide());
    const QString fenetre = d.filePath(QStringLiteral("fenetre.png"));
    ASSERT_TRUE(QFileInfo::exists(fenetre));
    // A size of 40 gives 600 by 600 pixels; the batch run below asks for the same 40.
    EXPECT_EQ(QImage(fenetre).size(), QSize(600, 600));
    demande.clear();
    EXPECT_FALSE(e.valide());  // cancelled: nothing written
    installe_choix_enregistrement({});

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Gives the child process a home of its own inside the temporary folder.
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    p.setProcessEnvironment(env);
    const QString batch = d.filePath(QStringLiteral("batch.png"));
    // The arguments go as a list without a shell, so paths with spaces stay whole.
    p.start(QStringLiteral(VADROLINES_PROGRAMME), {QStringLiteral("--batch"), k_exemple, QStringLiteral("--picture"),
                                                   QStringLiteral("piper=") + batch, QStringLiteral("--size"),
                                                   QStringLiteral("40")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Images of different pixel formats compare as unequal, so both are brought to RGB32 first.
    // The window's picture was found to have a size above, so two unreadable files cannot pass as
    // equal.
    EXPECT_EQ(QImage(batch).convertToFormat(QImage::Format_RGB32), QImage(fenetre).convertToFormat(QImage::Format_RGB32));
}
