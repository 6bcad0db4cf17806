#pragma once
// The program itself run by a test: its settings in the test's own folder, no display.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

struct sortie_programme {
    int code = -1;   // -1 when it did not end within a minute
    QString sortie, erreur;
};

inline sortie_programme lance_programme(const QTemporaryDir& d, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VADROLINES_PROGRAMME), arguments);
    sortie_programme s;
    if (!p.waitForFinished(60000)) {
        s.erreur = QStringLiteral("time-out");
        return s;
    }
    s.code = p.exitCode();
    s.sortie = QString::fromUtf8(p.readAllStandardOutput());
    s.erreur = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}
