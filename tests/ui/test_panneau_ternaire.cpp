/*
 * Drives the ternary figure of a Piper window through its panel controls and checks the drawing
 * data, the option and legend grids, the group column and the files on disk. The fixture loads the
 * example document, chooses the ternary figure once and keeps its dialogue answers in members, so
 * a test sets the reply before the action that asks. Document, grids and program state are reached
 * through global accessors, which is why SetUp loads them again before creating the window. The
 * tests then cover legend replacement, group assignment with undo, zone detection, saving, line
 * editing by mouse and a missing column.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "chem/ions.h"
#include "commun/environnement_test.h"
#include "groups/annulation_groupes.h"
#include "groups/groupes.h"
#include "io/document_dia.h"
#include "table/colonnes.h"
#include "diagrams/cadre/metafichier.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_piper.h"
#include "ui/panneau_ternaire.h"
#include "session/document_principal.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace {
// The macro has to expand to a string literal, because it is joined to the file name at compile
// time.
const QString k_exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");
const QString k_cations = QStringLiteral(VADROLINES_DONNEES_SOURCE "/facies_cations.ternaire.txt");

// Holds one window per test, with the ternary figure already chosen and the shipped file's legends
// accepted.
class panneau_ternaire_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_table_groupes(grille_options_groupes());
        initialise_table_ions();
        // The lambda reads the reply at the moment of the question, so assigning it in a test
        // changes the next answer without installing anything again. Only the third argument, the
        // question's text, is recorded.
        installe_repondeur_dialogue([this](const QString&, const QString&, const QString& texte, const QString&,
                                           const QString&) {
            questions << texte;
            return reponse;
        });
        installe_afficheur_information([this](const QString& t) { notices << t; });
        // A fatal failure here leaves the window null: gtest skips the test body but still runs
        // TearDown, where resetting a null pointer is harmless.
        ASSERT_TRUE(ouvre_fichier_dia(document_principal(), k_exemple, true));
        etat().donnees_modifiees = false;
        dessins().W = dessins().H = 600;
        f = std::make_unique<TForm3>();
        p = f->panneau_ternaire_;
        // "Non" to message 825: the shipped file's legends replace the example's.
        reponse = u'N';
        // The reply must already be "N" here, since choosing the figure can read the shipped file
        // and raise the legend question.
        f->figure->setCurrentIndex(piper_ternaire);
        f->piper_graphe();
        reponse = u'O';
        // Moves the questions asked during setup aside and leaves the list empty, so a test can
        // count its own from zero.
        questions_du_premier_choix = std::exchange(questions, {});
    }
    void TearDown() override
    {
        // The window goes first, while the handlers it may call are still installed; they capture
        // the fixture and must be removed before it is destroyed.
        f.reset();
        installe_choix_enregistrement({});
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
    }
    QString groupe(int r) const
    {
        const grille_texte& t = tableau_principal();
        return t.cellule(cherche_colonne(t, QStringLiteral("Groupe")), r);
    }
    rep_programme_temporaire rep;
    std::unique_ptr<TForm3> f;
    // Borrowed from the window, so it dangles once f is reset.
    panneau_ternaire* p = nullptr;
    QChar reponse = u'O';
    QStringList questions, notices, questions_du_premier_choix;
};
}  // namespace

TEST_F(panneau_ternaire_test, le_premier_choix_lit_le_fichier_livre_et_colore_ses_zones)
{
    EXPECT_EQ(QFileInfo(f->piper.ternaire.chemin).fileName(), QStringLiteral("facies_cations.ternaire.txt"));
    EXPECT_EQ(f->piper.ternaire.fichier.nb_lignes, 3);
    EXPECT_TRUE(f->piper.ternaire.colorer);
    EXPECT_EQ(grille_options_groupes().cellule(opt_legende, 1), QStringLiteral("faciès calcique"));
    EXPECT_EQ(p->grille_surfaces->rowCount(), 4);
}

namespace {
// Paints the diagram into a recording device and returns the strings it drew, so tests can check
// labels without comparing pixels.
QStringList textes_du_dessin(diagramme& d)
{
    metafichier m(QSize(600, 600));
    {
        // The inner scope destroys the painter, which ends the painting before the recorded traces
        // are read.
        QPainter peintre(&m);
        d.traite_canvas(peintre, k_mode_fichier, 600, 600);
    }
    QStringList l;
    for (const trace_meta& t : m.traces())
        if (t.sorte == trace_meta::texte)
            l << t.chaine;
    return l;
}
}  // namespace

TEST_F(panneau_ternaire_test, le_choix_laisse_la_colonne_piper_et_nomme_la_figure)
{
    // The example labels no point: choosing the figure writes nothing into the "Piper" column
    // (it used to put "CA" everywhere, the user's column lost without undo).
    grille_texte& t = tableau_principal();
    const int c = cherche_colonne(t, QStringLiteral("Piper")), c_nom = cherche_colonne(t, QStringLiteral("Nom"));
    for (int r = 1; r <= t.nb_analyses; ++r)
        ASSERT_TRUE(t.cellule(c, r).trimmed().isEmpty()) << r;
    // Letters the user typed stay as typed, and label the ternary points they name.
    f->piper.options.sigle = sigle_nom;
    t.fixe_cellule(c, 3, QStringLiteral("C"));
    t.fixe_cellule(c, 4, QStringLiteral("AL"));
    // Leaving and coming back is needed: setting the index a control already has sends no change
    // notice, so the choice would not run again.
    f->figure->setCurrentIndex(piper_global);
    f->figure->setCurrentIndex(piper_ternaire);
    EXPECT_EQ(t.cellule(c, 3), QStringLiteral("C"));
    EXPECT_EQ(t.cellule(c, 4), QStringLiteral("AL"));
    EXPECT_TRUE(t.cellule(c, 7).trimmed().isEmpty());
    const QStringList textes = textes_du_dessin(f->piper);
    // With names as labels, row 3 shows its name because its letter is "C". Row 4 holds "AL" and
    // row 7 is blank, so neither name may appear.
    EXPECT_TRUE(textes.contains(t.cellule(c_nom, 3).trimmed()));
    EXPECT_FALSE(textes.contains(t.cellule(c_nom, 4).trimmed()));
    EXPECT_FALSE(textes.contains(t.cellule(c_nom, 7).trimmed()));

    // A ternary file without a title is not called a Piper diagram.
    f->piper.ternaire.fichier.titre.clear();
    const QStringList sans_titre = textes_du_dessin(f->piper);
    EXPECT_FALSE(sans_titre.contains(QStringLiteral("Diagramme de Piper")));
    EXPECT_TRUE(sans_titre.contains(QStringLiteral("Diagramme ternaire")));
}

// Legends the user has are replaced only after message 825, answered "Non" (replace them).
TEST_F(panneau_ternaire_test, ouvrir_demande_avant_de_remplacer_les_legendes)
{
    EXPECT_EQ(questions_du_premier_choix.filter(texte_message(825)).size(), 1);  // over the example's
    grille_texte& options = grille_options_groupes();
    options.fixe_cellule(opt_legende, 1, QStringLiteral("Karst des calcaires jurassiques"));
    // Puts the typed legend in the second grid too, so the checks below show that both grids are
    // kept or replaced together.
    copie_options_vers_legendes(grille_options_groupes());
    reponse = u'O';  // keep
    ASSERT_TRUE(p->ouvre(k_cations));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(texte_message(825)));
    EXPECT_EQ(options.cellule(opt_legende, 1), QStringLiteral("Karst des calcaires jurassiques"));
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("Karst des calcaires jurassiques"));

    reponse = u'N';
    ASSERT_TRUE(p->ouvre(k_cations));
    EXPECT_EQ(options.cellule(opt_legende, 1), QStringLiteral("faciès calcique"));
    EXPECT_EQ(grille_legendes().cellule(1, 1), QStringLiteral("faciès calcique"));

    // No legends yet: nothing to ask.
    efface_legendes(grille_options_groupes());
    // The two openings above each had legends to ask about, so their questions must be dropped
    // before checking that none is asked.
    questions.clear();
    ASSERT_TRUE(p->ouvre(k_cations));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(options.cellule(opt_legende, 1), QStringLiteral("faciès calcique"));
}

TEST_F(panneau_ternaire_test, affectation_ecrit_les_groupes_et_s_annule)
{
    // Three sample rows, captured before anything is written, serve both the undo check and the
    // declined one.
    const QStringList avant = {groupe(1), groupe(21), groupe(45)};
    etat().donnees_modifiees = false;
    p->affecte();
    // Every analysis of the example has Ca, Na and Mg: each is in one of the four zones.
    for (int r = 1; r <= tableau_principal().nb_analyses; ++r) {
        const int g = numero_groupe(groupe(r));
        EXPECT_TRUE(g >= 1 && g <= 4) << r << " " << groupe(r).toStdString();
    }
    EXPECT_TRUE(etat().donnees_modifiees);
    // The groups were saved before being overwritten; the restore below depends on that snapshot.
    EXPECT_TRUE(instantane_des_groupes().groupes_pris);
    ASSERT_EQ(restaure_groupes(tableau_principal()), issue_annulation::faite);
    EXPECT_EQ((QStringList{groupe(1), groupe(21), groupe(45)}), avant);

    // Declined: nothing is written.
    reponse = u'N';
    p->affecte();
    // The undo has just put the old group back, so an unchanged cell proves that the declined run
    // wrote nothing.
    EXPECT_EQ(groupe(1), avant.at(0));
}

TEST_F(panneau_ternaire_test, une_seule_zone_refuse_les_trois_commandes)
{
    p->nb_zones->setValue(1);
    const QString g = groupe(1);
    p->affecte();
    p->detecte_surfaces();
    // Each of the two calls gives this exact notice once, hence 2. The empty question list below
    // shows that the refusal comes before any confirmation.
    EXPECT_EQ(notices.count(QStringLiteral("Il n'y a qu'une seule zone définie, l'affectation est inutile...")), 2);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(groupe(1), g);
}

TEST_F(panneau_ternaire_test, changer_l_propose_les_surfaces_mais_pas_en_lisant_un_fichier)
{
    // The shipped file has 3 lines, so 2 is a real change and triggers the proposal. It gives 4
    // surfaces for 2 lines, then 6 for 3, and empties the cells.
    p->nb_lignes->setValue(2);
    EXPECT_EQ(p->nb_zones->value(), 4);
    EXPECT_EQ(p->nb_surfaces->value(), 4);
    EXPECT_EQ(p->grille_lignes->rowCount(), 2);
    EXPECT_TRUE(p->grille_lignes->item(0, 2)->text().isEmpty());
    EXPECT_TRUE(p->grille_surfaces->item(0, 4)->text().isEmpty());
    p->nb_lignes->setValue(3);
    EXPECT_EQ(p->nb_surfaces->value(), 6);

    // Reading the file sets L = 3 without emptying a single cell.
    ASSERT_TRUE(p->ouvre(k_cations));
    EXPECT_EQ(p->nb_lignes->value(), 3);
    // The file's own count of 4 wins over the 6 proposed just before for the same 3 lines.
    EXPECT_EQ(p->nb_surfaces->value(), 4);
    EXPECT_EQ(p->grille_lignes->item(1, 2)->text(), QStringLiteral("500"));
    EXPECT_EQ(p->grille_surfaces->item(0, 1)->text(), QStringLiteral("+A+B-C"));
}

TEST_F(panneau_ternaire_test, detection_remplit_les_surfaces)
{
    p->detecte_surfaces();
    // The three 50 % lines leave four regions in the triangle.
    ASSERT_EQ(p->grille_surfaces->rowCount(), 4);
    // Numbering runs against the rows: the first row holds 4, while the last is labelled g1.
    EXPECT_EQ(p->grille_surfaces->item(0, 2)->text(), QStringLiteral("4"));
    EXPECT_EQ(p->grille_surfaces->item(3, 3)->text(), QStringLiteral("g1"));
    EXPECT_TRUE(notices.last().contains(QStringLiteral("nombre maximum de groupes ou zones = 4")));
}

TEST_F(panneau_ternaire_test, sauver_ajoute_l_extension_et_demande_avant_de_remplacer)
{
    QTemporaryDir d;
    const QString sans = d.filePath(QStringLiteral("zones"));
    // Stands in for the save dialogue and returns a path with no extension, "zones", which the
    // panel must turn into "zones.ternaire.txt".
    installe_choix_enregistrement([&](const QString&, const QString&, const QString&) {
        return reponse_enregistrement{sans, {}};
    });
    auto* sauver = p->findChild<QPushButton*>(QStringLiteral("Sauver_ternaire"));
    sauver->click();
    const QString avec = sans + QStringLiteral(".ternaire.txt");
    ASSERT_TRUE(QFileInfo::exists(avec));
    // Nothing existed under the completed name, so the first save has nothing to confirm.
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(f->piper.ternaire.chemin, avec);
    // Reread, it holds the panel's legends and lines.
    const auto lu = lire_ternaire(avec);
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->legendes.value(3), QStringLiteral("faciès mixte"));
    EXPECT_EQ(lu->lignes.value(2).y2, 900);

    // Replacing asks first; No leaves the file as it was.
    p->titre->setText(QStringLiteral("autre titre"));
    reponse = u'N';
    sauver->click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(lire_ternaire(avec)->titre, QStringLiteral("Faciès cationiques (meq/L)"));
    reponse = u'O';
    sauver->click();
    EXPECT_EQ(lire_ternaire(avec)->titre, QStringLiteral("autre titre"));
}

TEST_F(panneau_ternaire_test, une_virgule_est_refusee_dans_les_textes)
{
    // Setting the text notifies the panel at once, which rewrites the cell without the comma and
    // stores the same text in the file data.
    p->grille_surfaces->item(1, 3)->setText(QStringLiteral("eau, douce"));
    EXPECT_EQ(p->grille_surfaces->item(1, 3)->text(), QStringLiteral("eau douce"));
    EXPECT_EQ(f->piper.ternaire.fichier.surfaces.at(1).texte, QStringLiteral("eau douce"));
    EXPECT_FALSE(notices.isEmpty());
}

TEST_F(panneau_ternaire_test, ctrl_clic_place_la_ligne_courante_en_edition)
{
    p->edite(true);
    // The current row picks the line that the clicks move: row 1 here, read back as lignes.at(1).
    p->grille_lignes->setCurrentCell(1, 2);
    const int W = f->image_ecran.width();
    // Left click places the first end of the line and right click the second. dim converts file
    // units to pixels for this image width, and the tolerance of 2 below absorbs the rounding to
    // whole pixels.
    EXPECT_TRUE(f->clic_ternaire(QPoint(dim(400, W), dim(800, W)), Qt::LeftButton, Qt::ControlModifier));
    EXPECT_TRUE(f->clic_ternaire(QPoint(dim(600, W), dim(300, W)), Qt::RightButton, Qt::ControlModifier));
    const ligne_ternaire& l = f->piper.ternaire.fichier.lignes.at(1);
    EXPECT_NEAR(l.x1, 400, 2);
    EXPECT_NEAR(l.y1, 800, 2);
    EXPECT_NEAR(l.x2, 600, 2);
    EXPECT_NEAR(l.y2, 300, 2);
    // Out of editing the click is the window's own again.
    p->edite(false);
    EXPECT_FALSE(f->clic_ternaire(QPoint(10, 10), Qt::LeftButton, Qt::ControlModifier));
}

TEST_F(panneau_ternaire_test, une_colonne_absente_est_nommee_et_laisse_les_points_sans_dessin)
{
    QTemporaryDir d;
    fichier_ternaire absente = *lire_ternaire(k_cations);
    // Index 2 is the third quantity, which the notice counts from one as "grandeur 3".
    absente.grandeurs[2].colonne = QStringLiteral("Absente");
    const QString chemin = d.filePath(QStringLiteral("absente.ternaire.txt"));
    ASSERT_TRUE(sauve_ternaire(chemin, absente));
    notices.clear();
    ASSERT_TRUE(p->ouvre(chemin));
    EXPECT_TRUE(notices.contains(QStringLiteral("grandeur 3 non trouvée <Absente>"))) << notices.join('|').toStdString();
    // The missing column leaves its box with no selection, while the first quantity keeps "Ca".
    EXPECT_EQ(p->colonnes[2]->currentIndex(), -1);
    EXPECT_EQ(p->colonnes[0]->currentText(), QStringLiteral("Ca"));
    // No point can be picked: none was drawn.
    f->piper_graphe();
    // The limit of 2^40 is far beyond any distance in the image, so -1 can only mean that there is
    // no point, not that one was too far away.
    EXPECT_EQ(f->piper.point_le_plus_proche(f->image_ecran.width() / 2, f->image_ecran.height() / 2, 1LL << 40).analyse, -1);
    // The last file is remembered for the next start.
    EXPECT_EQ(dernier_ternaire(), chemin);
}
