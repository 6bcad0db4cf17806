// The four language files shipped in data/: complete, in order, loadable, and in step with
// the text tables of data/textes/ from which scripts/fusionne_textes makes them.
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

const QString k_donnees = QStringLiteral(VADROLINES_DONNEES_SOURCE);
const char* const k_langues[] = {"fr", "en", "de", "es"};

QString nom_fichier(const char* langue)
{
    return QStringLiteral("Vadroline_lng.%1.txt").arg(QLatin1String(langue));
}

// A file that cannot be opened gives an empty array, which the caller's ASSERT reports with the
// path.
QByteArray octets(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the merge script on a tree; empty result when python3 is not installed.
std::optional<int> lance_fusion(const QString& racine, const QStringList& options)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(python, QStringList{k_donnees + QStringLiteral("/../scripts/fusionne_textes"),
                                QStringLiteral("--racine"), racine} + options);
    // A script that does not start or runs past 60 seconds gives -1, which fails the test, whereas
    // a missing python3 gives nullopt and skips it.
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitCode();
}

} // namespace

class fichier_langue : public ::testing::TestWithParam<const char*> {};

TEST_P(fichier_langue, messages_1_a_1158_dans_l_ordre)
{
    const QString chemin = k_donnees + QLatin1Char('/') + nom_fichier(GetParam());
    const QByteArray brut = octets(chemin);
    ASSERT_FALSE(brut.isEmpty()) << chemin.toStdString();
    // Each CR LF holds one LF, so equal counts mean that no line ends with a bare LF.
    EXPECT_EQ(brut.count('\n'), brut.count("\r\n")) << "lines must end with CR LF";

    int k = 0;
    for (const QString& brute : lire_lignes(chemin)) {
        // Empty lines and those starting with an apostrophe do not count as messages, so k is the
        // rank among the remaining lines.
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('\'')))
            continue;
        ++k;
        // After trimming, a line holding only its number has no space left; indexOf then gives -1
        // and the check stops the test.
        const qsizetype espace = ligne.indexOf(QLatin1Char(' '));
        ASSERT_GT(espace, 0) << "message " << k << " has no text";
        // The number written must equal the rank: the third message line has to start with "3 ". A
        // gap, a duplicate or a swap shows up here at the first line out of step.
        EXPECT_EQ(ligne.left(espace), QString::number(k)) << "line of message " << k;
        EXPECT_FALSE(ligne.mid(espace + 1).trimmed().isEmpty()) << "message " << k;
    }
    EXPECT_EQ(k, 1158);
}

// What the program itself relies on once the file is loaded.
TEST_P(fichier_langue, se_charge_et_respecte_les_messages_du_dialogue)
{
    const QString nom = nom_fichier(GetParam());
    // The message list and the number mode are shared by the whole process, so both are kept here
    // and put back at the end for the tests that follow.
    const QStringList avant = liste_messages();
    const bool avec_numero = mode_avec_numero();
    mode_avec_numero() = false;
    // QFile::copy refuses to overwrite, so a copy left by an earlier run must go first.
    QFile::remove(chemin_programme(nom));
    ASSERT_TRUE(QFile::copy(k_donnees + QLatin1Char('/') + nom, chemin_programme(nom)));
    ASSERT_TRUE(lire_fichier_langue(nom));

    // The loaded list has one entry more than the 1158 messages of the file.
    EXPECT_EQ(liste_messages().size(), 1159);
    // The dialog answers Yes to the key standing just before the first "&" of message 9,
    // and recognises the quit question by message 9 without its "&".
    const QString quitter = texte_message(9);
    // Above 0 excludes both a missing "&" (-1) and one in first place (0), which would have no
    // character before it.
    EXPECT_GT(quitter.indexOf(QLatin1Char('&')), 0) << quitter.toStdString();
    EXPECT_TRUE(texte_message(101).contains(QString(quitter).remove(QLatin1Char('&'))));
    EXPECT_NE(texte_message(286), texte_message(287));

    liste_messages() = avant;
    mode_avec_numero() = avec_numero;
}

// Runs both parameterised tests once per language code.
INSTANTIATE_TEST_SUITE_P(quatre_langues, fichier_langue, ::testing::ValuesIn(k_langues));

// Any exit code other than 0 counts as files out of step with the tables.
TEST(fichiers_langue, identiques_a_ce_que_donnent_les_tables)
{
    const auto rc = lance_fusion(k_donnees + QStringLiteral("/.."), {QStringLiteral("--verifier")});
    if (!rc)
        GTEST_SKIP() << "python3 not found";
    EXPECT_EQ(*rc, 0) << "data/Vadroline_lng.*.txt are older than data/textes/*.tsv: "
                         "run scripts/fusionne_textes and commit the four files";
}

TEST(fichiers_langue, une_ligne_de_fragment_remplace_ce_message_seul)
{
    // The merge writes into a temporary tree, so the shipped files stay as they are and serve as
    // the reference.
    QTemporaryDir arbre;
    ASSERT_TRUE(QDir().mkpath(arbre.filePath(QStringLiteral("data/textes"))));
    const QDir tables(k_donnees + QStringLiteral("/textes"));
    for (const QString& table : tables.entryList({QStringLiteral("*.tsv")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(tables.filePath(table), arbre.filePath(QStringLiteral("data/textes/") + table)));
    // Sorted after every branch's table, so its line is the one that counts.
    QFile fragment(arbre.filePath(QStringLiteral("data/textes/zz_essai.tsv")));
    ASSERT_TRUE(fragment.open(QIODevice::WriteOnly));
    // The columns after the number follow the order of k_langues: fr, en, de, es.
    fragment.write("24\tEssai de fragment\tFragment test\tFragmenttest\tPrueba de fragmento\n");
    // Closing flushes the line to disk before the script, a separate process, reads it.
    fragment.close();

    const auto rc = lance_fusion(arbre.path(), {});
    if (!rc)
        GTEST_SKIP() << "python3 not found";
    ASSERT_EQ(*rc, 0);
    for (const char* langue : k_langues) {
        const QStringList livre = lire_lignes(k_donnees + QLatin1Char('/') + nom_fichier(langue));
        const QStringList produit = lire_lignes(arbre.filePath(QStringLiteral("data/") + nom_fichier(langue)));
        // The loop below indexes both lists with the same i, so equal sizes are required first.
        ASSERT_EQ(livre.size(), produit.size()) << langue;
        QStringList changees;
        for (qsizetype i = 0; i < livre.size(); ++i)
            if (livre[i] != produit[i])
                changees << produit[i];
        // Exactly one line may differ per language: none would mean the fragment was ignored, more
        // that it disturbed other messages.
        ASSERT_EQ(changees.size(), 1) << langue;
        // The space after 24 keeps a line such as "240 ..." from passing.
        EXPECT_TRUE(changees[0].startsWith(QStringLiteral("24 "))) << changees[0].toStdString();
    }
    // Comparing the full German line shows that the text came from the right column, which the
    // number alone would not.
    EXPECT_TRUE(lire_lignes(arbre.filePath(QStringLiteral("data/Vadroline_lng.de.txt")))
                    .contains(QStringLiteral("24 Fragmenttest")));
}
