// The save dialogs: the name gets its extension before the program looks for an existing file,
// and replacing one is asked first; "Non" leaves it as it was.
#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "commun/environnement_test.h"
#include "ui/dialogue_enregistrement.h"
#include "ui/fenetre_principale.h"
#include "ui/panneau_export.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString k_exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");

// Gives an empty array when the file cannot be opened. Comparisons stay meaningful because the
// reference is read from a file that `autre` has just filled.
QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the three kinds of dialog by functions, so no test waits for a user. A test sets `tape`
// and `reponses`, triggers a save, then reads `questions` and the file on disk.
class dialogue_enregistrement_ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        rep = nouveau_rep_programme();
        reinitialise_etat();
        installe_repondeur_dialogue([this](const QString&, const QString&, const QString& texte, const QString&,
                                           const QString&) {
            questions << texte;
            // Replies are used up in order. Once none is left the answer is 'E', which cancels, so
            // an unexpected question cannot replace a file.
            return reponses.isEmpty() ? QChar('E') : reponses.takeFirst();
        });
        installe_afficheur_information([this](const QString& t) { informations << t; });
        installe_choix_enregistrement([this](const QString&, const QString&, const QString&) {
            // Reads the members at the moment of the call, so a test can change the typed name
            // between two saves with the same window.
            return reponse_enregistrement{tape, filtre};
        });
        f = std::make_unique<TForm1>();
        ASSERT_TRUE(f->ouvre_fichier_ligne_commande(k_exemple));
    }
    void TearDown() override
    {
        // The window goes first, while the functions it may call are still in place. These capture
        // the fixture and must then be removed before it is destroyed.
        f.reset();
        installe_choix_enregistrement({});
        installe_repondeur_dialogue({});
        installe_afficheur_information({});
    }
    // Another file already under the final name, with contents of its own.
    QString autre(const QString& nom)
    {
        const QString chemin = d.filePath(nom);
        EXPECT_TRUE(ecrire_lignes(chemin, {QStringLiteral("~DONNEES"), QStringLiteral("1"), QStringLiteral("autre")}));
        return chemin;
    }

    std::unique_ptr<QTemporaryDir> rep;
    QTemporaryDir d;
    std::unique_ptr<TForm1> f;
    QString tape, filtre;
    QList<QChar> reponses;
    QStringList questions, informations;
};
}  // namespace

TEST(dialogue_enregistrement, extension_du_filtre_ajoutee_au_nom_sans_extension)
{
    // The order counts: the first filter supplies ".bmp" whenever the chosen one gives no
    // extension.
    const QString filtres = QStringLiteral("Bitmaps (*.bmp);;PNG (*.png);;Tous (*)");
    const struct {
        const char *chemin, *filtre, *attendu;
    } cas[] = {
        {"/d/image", "PNG (*.png)", "/d/image.png"},
        {"/d/image", "Tous (*)", "/d/image.bmp"},  // a filter without extension: the first one's
        {"/d/image", "", "/d/image.bmp"},
        {"/d/image.jpg", "PNG (*.png)", "/d/image.jpg"},  // an extension typed is kept
        {"/d.x/image", "PNG (*.png)", "/d.x/image.png"},  // only the file name counts
    };
    for (const auto& c : cas)
        EXPECT_EQ(nom_avec_extension_du_filtre(QString::fromUtf8(c.chemin), QString::fromUtf8(c.filtre), filtres),
                  QString::fromUtf8(c.attendu))
            << c.chemin << " " << c.filtre;
    // The extension is what follows the star: ".txt" after "kor*", both parts of ".ternaire.txt",
    // and nothing for a lone star.
    EXPECT_EQ(extension_du_filtre(QStringLiteral("Fichier korjinski (kor*.txt)")), QStringLiteral(".txt"));
    EXPECT_EQ(extension_du_filtre(QStringLiteral("Fichiers (*.ternaire.txt)")), QStringLiteral(".ternaire.txt"));
    EXPECT_TRUE(extension_du_filtre(QStringLiteral("Tous (*)")).isEmpty());
}

// Typing "other" when "other.dia" exists: the question comes; "Non" keeps the other file whole.
TEST_F(dialogue_enregistrement_ui, enregistrer_le_tableau_demande_avant_de_remplacer)
{
    const QString cible = autre(QStringLiteral("other.dia"));
    const QByteArray avant = contenu(cible);
    // Typed without extension, so the clash with "other.dia" appears only once ".dia" has been
    // added. A check on the typed name would find no such file and ask nothing.
    tape = d.filePath(QStringLiteral("other"));
    // One reply for one question; it is removed from the list when used.
    reponses = {QChar('N')};
    EXPECT_FALSE(f->enregistre_tableau());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(QStringLiteral("other.dia")));
    EXPECT_EQ(contenu(cible), avant);

    reponses = {QChar('O')};
    EXPECT_TRUE(f->enregistre_tableau());
    EXPECT_EQ(questions.size(), 2);
    // The second line of the file holds the number of rows, 1 + 50 = 51. The replaced file had "1"
    // there, so this also proves that the new table was written.
    EXPECT_EQ(lire_lignes(cible).value(1).trimmed(), QStringLiteral("51"));  // header row and 50 analyses

    // A new name is written without a question; a typed ".txt" still gets ".dia".
    questions.clear();
    // Here "neuf.txt" becomes "neuf.txt.dia", unlike the filter rule tested above, which keeps an
    // extension already typed.
    for (const char* nom : {"neuf", "neuf.txt"}) {
        tape = d.filePath(QString::fromUtf8(nom));
        EXPECT_TRUE(f->enregistre_tableau());
        EXPECT_TRUE(QFileInfo::exists(tape + QStringLiteral(".dia"))) << nom;
    }
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(dialogue_enregistrement_ui, enregistrer_une_liste_de_colonnes_demande_avant_de_remplacer)
{
    installe_panneau_export(f.get());
    // The panel is looked up only after this action, by object name; the asserts stop the test
    // before a null pointer is used.
    f->findChild<QAction*>(QStringLiteral("action_presse_papier"))->trigger();
    auto* panneau = f->findChild<QDialog*>(QStringLiteral("panneau_export"));
    ASSERT_TRUE(panneau);
    auto* enregistrer = panneau->findChild<QPushButton*>(QStringLiteral("enregistrer_sous"));
    ASSERT_TRUE(enregistrer);
    const QString cible = autre(QStringLiteral("liste.dls"));
    const QByteArray avant = contenu(cible);
    tape = d.filePath(QStringLiteral("liste"));
    reponses = {QChar('N')};
    // The click runs the whole save before returning, question included, so the results can be
    // read at once.
    enregistrer->click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(QStringLiteral("liste.dls")));
    EXPECT_EQ(contenu(cible), avant);

    reponses = {QChar('O')};
    enregistrer->click();
    // Only a change is required, so the test does not depend on the layout of a column list.
    EXPECT_NE(contenu(cible), avant);
}
