/*
 * Checks how numbered message texts are loaded from language files and looked up. Tests start from
 * a fresh program folder holding generated French, English and German files, fill the shared
 * message list with lire_fichier_langue for one file or charge_langue for the language named in
 * etat(), and read it back through texte_message. The list, the state and the numbering mode are
 * global, so the fixture resets them before each test. The last tests cover missing files and the
 * adoption of a language file from another folder.
 */
#include "app/dialogue.h"
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "commun/environnement_test.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// A built-in file of n message lines "k texte_k <lang>" with a few comments in between.
QStringList fichier_complet(const QString& langue, int n)
{
    // Comment lines take no message number, so text k stays message k: with n = 120, further
    // comments follow messages 50 and 100 without shifting 51 or 101.
    QStringList l{QStringLiteral("' fichier de test")};
    for (int k = 1; k <= n; ++k) {
        l.append(QString::number(k) + QStringLiteral(" ") + langue + QString::number(k));
        if (k % 50 == 0)
            l.append(QStringLiteral("'commentaire"));
    }
    return l;
}

// Answers dialogs in place of a user and records the title and text of each. The responder
// captures this, so the object must not be copied or moved while installed; the destructor removes
// the responder before the lists are destroyed.
struct questions_notees {
    QStringList titres;
    QStringList textes;
    // Read at each dialog through this, not copied at installation, so a test can change it after
    // construction.
    QChar reponse = QLatin1Char('E');
    questions_notees()
    {
        installe_repondeur_dialogue([this](const QString& titre, const QString&, const QString& texte,
                                           const QString&, const QString&) {
            titres.append(titre);
            textes.append(texte);
            return reponse;
        });
    }
    ~questions_notees() { installe_repondeur_dialogue(nullptr); }
};

class messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the files written below go through chemin_programme into this test's
        // folder.
        dossier = nouveau_rep_programme();
        reinitialise_etat();
        // A shared flag returned by reference: left true by another test, it would turn "en97"
        // into "97 en97".
        mode_avec_numero() = false;
        liste_messages().clear();
        ecrire_lignes(chemin_programme(k_langue_francais), fichier_complet(QStringLiteral("fr"), 120));
        ecrire_lignes(chemin_programme(k_langue_anglais), fichier_complet(QStringLiteral("en"), 120));
        ecrire_lignes(chemin_programme(k_langue_allemand), fichier_complet(QStringLiteral("de"), 120));
        // The shipped ".es." file is left out on purpose: the tests need one missing file.
        QFile::remove(chemin_programme(k_langue_espagnol));
    }
    void TearDown() override { mode_avec_numero() = false; }
    // Keeps the temporary folder alive as long as the test runs.
    std::unique_ptr<QTemporaryDir> dossier;
};
} // namespace

TEST_F(messages, absent_avant_chargement_et_au_dela_de_la_liste)
{
    // Nothing has been read yet, so the number comes back in a visible marker rather than as an
    // empty text.
    EXPECT_EQ(texte_message(5), QStringLiteral("ww(5)=?"));
    ASSERT_TRUE(lire_fichier_langue(k_langue_francais));
    // Slot 0 holds a blank, so 120 messages fill 121 entries. Numbers 0 to 120 are valid; 121 and
    // -1 give the marker.
    EXPECT_EQ(texte_message(0), QStringLiteral(" "));
    EXPECT_EQ(texte_message(120), QStringLiteral("fr120"));
    EXPECT_EQ(texte_message(121), QStringLiteral("ww(121)=?"));
    EXPECT_EQ(texte_message(-1), QStringLiteral("ww(-1)=?"));
}

TEST_F(messages, fichier_integre_position_espaces_et_commentaires)
{
    // The blank line and the commented one are skipped, leaving three messages plus slot 0, hence
    // a size of 4. Just one space separates number and text, so "2   Ouvrir" keeps two of its
    // three spaces. In the last line the outer spaces and the whole first word "7x" are dropped.
    ecrire_lignes(chemin_programme(k_langue_francais),
                  {QStringLiteral("1 Fichier"), QStringLiteral("   "), QStringLiteral("'2 ignorée"),
                   QStringLiteral("2   Ouvrir"), QStringLiteral("  7x Trois  ")});
    ASSERT_TRUE(lire_fichier_langue(k_langue_francais));
    EXPECT_EQ(liste_messages().size(), 4);
    EXPECT_EQ(texte_message(1), QStringLiteral("Fichier"));
    EXPECT_EQ(texte_message(2), QStringLiteral("  Ouvrir"));
    // In a built-in file the position, not the written number, gives the number.
    EXPECT_EQ(texte_message(3), QStringLiteral("Trois"));
}

TEST_F(messages, fichier_additionnel_ne_change_que_ses_numeros)
{
    // An additional file goes by its written numbers: "n°97" sets message 97 even with characters
    // before the digits. 5000 lies past the 121 entries and is ignored instead of growing the
    // list.
    ecrire_lignes(chemin_programme(QStringLiteral("Vadroline_lng.xx.txt")),
                  {QStringLiteral("' une seule ligne"), QStringLiteral("n°97 Analyses (xx)"),
                   QStringLiteral("5000 trop loin")});
    etat().fichier_langue = QStringLiteral("Vadroline_lng.xx.txt");
    charge_langue();
    EXPECT_EQ(texte_message(97), QStringLiteral("Analyses (xx)"));
    // The neighbours hold English texts: charge_langue puts the English file underneath an
    // additional one.
    EXPECT_EQ(texte_message(96), QStringLiteral("en96"));
    EXPECT_EQ(texte_message(98), QStringLiteral("en98"));
    EXPECT_EQ(liste_messages().size(), 121);
}

TEST_F(messages, ordre_de_chargement_selon_la_langue)
{
    struct cas {
        QString fichier;
        QString attendu;
    };
    for (const cas& c : {cas{k_langue_francais, QStringLiteral("fr10")}, cas{k_langue_anglais, QStringLiteral("en10")},
                         cas{k_langue_allemand, QStringLiteral("de10")}}) {
        // Emptied so that a text left by the previous language cannot pass for a new load.
        liste_messages().clear();
        etat().fichier_langue = c.fichier;
        charge_langue();
        EXPECT_EQ(texte_message(10), c.attendu) << c.fichier.toStdString();
    }
}

TEST_F(messages, avec_numero_pour_integre_et_additionnel)
{
    ecrire_lignes(chemin_programme(QStringLiteral("Vadroline_lng.xx.txt")), {QStringLiteral("97 Analyses (xx)")});
    mode_avec_numero() = true;
    etat().fichier_langue = k_langue_anglais;
    charge_langue();
    EXPECT_EQ(texte_message(97), QStringLiteral("97 en97"));
    etat().fichier_langue = QStringLiteral("Vadroline_lng.xx.txt");
    charge_langue();
    EXPECT_EQ(texte_message(97), QStringLiteral("97 Analyses (xx)"));
    // Message 3 is not in the additional file; it comes from the English base and carries its
    // number as well.
    EXPECT_EQ(texte_message(3), QStringLiteral("3 en3"));
}

TEST_F(messages, fichier_absent_signale_et_garde_les_textes)
{
    // Installed before the failing reads so that their dialogs get an answer. The French read
    // succeeds silently, so three reads give two titles.
    questions_notees q;
    ASSERT_TRUE(lire_fichier_langue(k_langue_francais));
    EXPECT_FALSE(lire_fichier_langue(QStringLiteral("Vadroline_lng.zz.txt")));
    EXPECT_FALSE(lire_fichier_langue(k_langue_espagnol));
    EXPECT_EQ(texte_message(4), QStringLiteral("fr4"));
    ASSERT_EQ(q.titres.size(), 2);
    const QString chemin = chemin_programme(k_langue_espagnol);
    // Index 1 is the second failure, the Spanish file. Both title and text carry the full path,
    // not the bare name that was asked for.
    EXPECT_EQ(q.titres.at(1), QStringLiteral("fichier langage <") + chemin + QStringLiteral("> introuvable"));
    EXPECT_EQ(q.textes.at(1), chemin);
}

TEST_F(messages, langue_enregistree_absente_donne_le_francais)
{
    // A saved language is kept if its file exists. Spanish was removed in SetUp and QString()
    // names no file, so both fall back to French.
    EXPECT_EQ(langue_au_demarrage(k_langue_allemand), k_langue_allemand);
    EXPECT_EQ(langue_au_demarrage(k_langue_espagnol), k_langue_francais);
    EXPECT_EQ(langue_au_demarrage(QString()), k_langue_francais);
}

TEST_F(messages, fichier_choisi_hors_du_repertoire_est_copie_puis_utilise)
{
    QTemporaryDir ailleurs;
    const QString source = QDir(ailleurs.path()).filePath(QStringLiteral("Vadroline_lng.pt.txt"));
    ecrire_lignes(source, {QStringLiteral("97 Análises")});
    // Returns the bare file name, which is the form etat().fichier_langue takes below.
    EXPECT_EQ(adopte_fichier_langue(source), QStringLiteral("Vadroline_lng.pt.txt"));
    EXPECT_EQ(lire_lignes(chemin_programme(QStringLiteral("Vadroline_lng.pt.txt"))),
              QStringList{QStringLiteral("97 Análises")});
    etat().fichier_langue = QStringLiteral("Vadroline_lng.pt.txt");
    charge_langue();
    EXPECT_EQ(texte_message(97), QStringLiteral("Análises"));
    // Chosen inside the program folder: nothing to copy.
    EXPECT_EQ(adopte_fichier_langue(chemin_programme(k_langue_allemand)), k_langue_allemand);
}

TEST_F(messages, fichier_de_meme_nom_remplace_seulement_sur_accord)
{
    QTemporaryDir ailleurs;
    const QString nom = QStringLiteral("Vadroline_lng.pt.txt");
    const QString source = QDir(ailleurs.path()).filePath(nom);
    ecrire_lignes(source, {QStringLiteral("97 nouveau")});
    ecrire_lignes(chemin_programme(nom), {QStringLiteral("97 ancien")});
    {
        questions_notees q;
        // Refusing keeps the old file, yet the name is still returned, so the language is adopted
        // with its existing content.
        q.reponse = QLatin1Char('N');
        EXPECT_EQ(adopte_fichier_langue(source), nom);
        EXPECT_EQ(q.titres.size(), 1);
        EXPECT_EQ(lire_lignes(chemin_programme(nom)), QStringList{QStringLiteral("97 ancien")});
    }
    {
        // A new recorder counts from zero, so the refused question above does not enter the total
        // below.
        questions_notees q;
        q.reponse = QLatin1Char('O');
        EXPECT_EQ(adopte_fichier_langue(source), nom);
        EXPECT_EQ(lire_lignes(chemin_programme(nom)), QStringList{QStringLiteral("97 nouveau")});
        // The same bytes again: no question.
        EXPECT_EQ(adopte_fichier_langue(source), nom);
        EXPECT_EQ(q.titres.size(), 1);
    }
}
