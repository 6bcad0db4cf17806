#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
int lance(const QTemporaryDir& d, const QStringList& arguments, QString& erreur)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VADROLINES_PROGRAMME), arguments);
    if (!p.waitForFinished(60000))
        return -1;
    erreur = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitCode();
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
    const struct {
        const char* fichier;
        const char* texte;
    } attendus[] = {{"r.svg", "Riverside"}, {"w.svg", "Mauvaise"}};
    for (const auto& a : attendus) {
        QFile f(d.filePath(QString::fromUtf8(a.fichier)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << a.fichier;
        EXPECT_TRUE(f.readAll().contains(a.texte)) << a.fichier;
    }
    EXPECT_GT(QFile(d.filePath(QStringLiteral("k.png"))).size(), 1000);
}
