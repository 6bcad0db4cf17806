// Every message number the sources use literally must have a text in the French and English
// files the program ships.
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "commun/environnement_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
QString racine_sources() { return QDir(QStringLiteral(VADROLINES_DONNEES_SOURCE "/..")).absolutePath(); }

// Number -> first place it is used, for a readable failure.
std::map<int, QString> numeros_utilises()
{
    static const QRegularExpression appels[] = {
        QRegularExpression(QStringLiteral(R"(\b(?:texte_message|affiche_message)\s*\(\s*(\d+)\s*\))")),
        QRegularExpression(QStringLiteral(R"(\benregistre_texte\s*\([^;]*?,\s*(\d+)\s*[,)])")),
    };
    std::map<int, QString> numeros;
    QDirIterator it(racine_sources() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString fichier = it.next();
        const QString texte = lire_texte(fichier);
        for (const QRegularExpression& re : appels) {
            auto m = re.globalMatch(texte);
            while (m.hasNext()) {
                const auto r = m.next();
                numeros.emplace(r.captured(1).toInt(), QFileInfo(fichier).fileName());
            }
        }
    }
    return numeros;
}
} // namespace

TEST(numeros_messages, la_recherche_trouve_les_appels)
{
    const auto n = numeros_utilises();
    // The message window always uses its default captions and its own button text.
    EXPECT_TRUE(n.count(286) && n.count(287) && n.count(399)) << n.size();
}

TEST(numeros_messages, chaque_numero_utilise_a_un_texte_en_francais_et_en_anglais)
{
    const QString donnees = QStringLiteral(VADROLINES_DONNEES_SOURCE);
    for (const QString& nom : {k_langue_francais, k_langue_anglais})
        if (!QFileInfo::exists(QDir(donnees).filePath(nom)))
            GTEST_SKIP() << "language file " << nom.toStdString() << " not shipped in data/ yet";

    rep_programme_temporaire dossier;
    const auto numeros = numeros_utilises();
    for (const QString& nom : {k_langue_francais, k_langue_anglais}) {
        // The shipped file itself, whatever a test left in the program folder.
        ASSERT_TRUE(QFile::remove(chemin_programme(nom)) || !QFileInfo::exists(chemin_programme(nom)));
        ASSERT_TRUE(QFile::copy(QDir(donnees).filePath(nom), chemin_programme(nom)));
        const bool avec = mode_avec_numero();
        mode_avec_numero() = false;
        ASSERT_TRUE(lire_fichier_langue(nom));
        mode_avec_numero() = avec;
        EXPECT_EQ(liste_messages().size(), 1157) << nom.toStdString();
        for (const auto& [n, ou] : numeros) {
            const QString t = texte_message(n);
            EXPECT_TRUE(!t.trimmed().isEmpty() && !t.startsWith(QStringLiteral("ww(")))
                << nom.toStdString() << ": message " << n << " (used in " << ou.toStdString() << ") has no text";
        }
    }
}
