/*
 * Draws three diagrams of the example in a single run of the batch command and checks that each
 * file has content. The two SVG files are searched for a word they must show, while the PNG is
 * judged by its size alone.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "commun/programme_test.h"

#include <gtest/gtest.h>

namespace {
// Returns the exit code and replaces erreur with the error output of this run.
int lance(const QTemporaryDir& d, const QStringList& arguments, QString& erreur)
{
    const sortie_programme s = lance_programme(d, arguments);
    erreur = s.erreur;
    return s.code;
}
}  // namespace

// The batch writes the Riverside, Wilcox and Korjinski pictures of the bundled example.
TEST(images_batch, riverside_wilcox_korjinski)
{
    QTemporaryDir d;
    const QString exemple = QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia");
    QString erreur;
    ASSERT_EQ(lance(d, {QStringLiteral("--batch"), exemple, QStringLiteral("--picture"),
                        QStringLiteral("riverside=") + d.filePath(QStringLiteral("r.svg")), QStringLiteral("--picture"),
                        QStringLiteral("wilcox=") + d.filePath(QStringLiteral("w.svg")), QStringLiteral("--picture"),
                        QStringLiteral("korjinski=") + d.filePath(QStringLiteral("k.png"))},
                    erreur),
              0)
        << erreur.toStdString();
    // The SVG files keep their labels as readable text, so a plain search of the bytes is enough.
    const struct {
        const char* fichier;
        const char* texte;
    } attendus[] = {{"r.svg", "Riverside"}, {"w.svg", "Mauvaise"}};
    for (const auto& a : attendus) {
        QFile f(d.filePath(QString::fromUtf8(a.fichier)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << a.fichier;
        EXPECT_TRUE(f.readAll().contains(a.texte)) << a.fichier;
    }
    // A file that was not written has size 0 and fails here too.
    EXPECT_GT(QFile(d.filePath(QStringLiteral("k.png"))).size(), 1000);
}
