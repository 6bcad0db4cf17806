/*
 * Checks how the program starts: which file its command line names, and that a single copy runs at
 * a time. The lock is tried first inside this process, then with two real processes. Both tests
 * point TMPDIR to a fresh folder, so a copy already running on the machine does not disturb them.
 */
#include "ui/demarrage.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Arguments after the program name are joined with spaces, which repairs an unquoted path;
// surrounding quotes and spaces are removed. A path to z_exe.dia is cut down to the bare name.
TEST(demarrage, chemin_de_la_ligne_de_commande)
{
    struct cas {
        QStringList arguments;
        const char* attendu;
    };
    const cas table[] = {
        {{"vadrolines"}, ""},
        {{"vadrolines", "/d/a.dia"}, "/d/a.dia"},
        {{"vadrolines", "/d/mes", "analyses", "2021.dia"}, "/d/mes analyses 2021.dia"},
        {{"vadrolines", "\"/d/x y.dia\" "}, "/d/x y.dia"},
        {{"vadrolines", "/tmp/z_exe.dia"}, "z_exe.dia"},
    };
    for (const cas& c : table)
        EXPECT_EQ(fichier_a_ouvrir_depuis(c.arguments), QString::fromUtf8(c.attendu)) << c.attendu;
}

TEST(demarrage, verrou_d_une_seule_instance)
{
    QTemporaryDir tmp;
    const QByteArray avant = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    {
        // The returned object holds the lock until this block ends; meanwhile a second request
        // gets a null pointer.
        auto premier = verrou_instance_unique();
        ASSERT_NE(premier, nullptr);
        EXPECT_EQ(verrou_instance_unique(), nullptr);
    }
    EXPECT_NE(verrou_instance_unique(), nullptr);  // released with its owner
    qputenv("TMPDIR", avant);
}

TEST(demarrage, un_second_lancement_s_arrete_aussitot)
{
    QTemporaryDir tmp, maison;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("VADROLINES_HOME"), maison.path());
    // The offscreen platform lets both processes run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess premier, second;
    for (QProcess* p : {&premier, &second}) {
        p->setProcessEnvironment(env);
        p->setProgram(QStringLiteral(VADROLINES_PROGRAMME));
        p->setArguments({QStringLiteral("z_exe.dia")});
    }
    premier.start();
    ASSERT_TRUE(premier.waitForStarted(5000));
    // The first copy holds the lock once its lock file exists.
    const QString verrou = QDir(tmp.path()).filePath(QStringLiteral("Vadrolines.exe_32.lock"));
    // Waits at most 100 x 50 ms, about 5 seconds.
    for (int i = 0; i < 100 && !QFileInfo::exists(verrou); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(QFileInfo::exists(verrou));
    second.start();
    EXPECT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    // The first copy must still be running, or the second one's exit would prove nothing.
    EXPECT_EQ(premier.state(), QProcess::Running);
    // The first copy is still running at this point, so the test has to end it.
    premier.kill();
    premier.waitForFinished(5000);
}
