#include "app/rep_programme.h"

#include "app/etat.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString rep_donnees_livrees()
{
    if (QCoreApplication::instance()) {
        const QString installe =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/vadrolines"));
        if (QFileInfo(installe).isDir())
            return QDir(installe).canonicalPath();
    }
    return QStringLiteral(VADROLINES_DONNEES_SOURCE);
}

QString initialise_rep_programme()
{
    QString rep = qEnvironmentVariable("VADROLINES_HOME");
    if (rep.isEmpty())
        rep = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (rep.isEmpty())
        rep = QDir::home().filePath(QStringLiteral(".local/share/vadrolines"));
    QDir().mkpath(rep);
    rep = QDir(rep).absolutePath();
    if (!rep.endsWith(QLatin1Char('/')))
        rep += QLatin1Char('/');

    const QDir source(rep_donnees_livrees());
    if (source.exists()) {
        QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString fichier = it.next();
            const QString relatif = source.relativeFilePath(fichier);
            const QString cible = rep + relatif;
            if (!QFileInfo::exists(cible)) {
                QDir().mkpath(QFileInfo(cible).path());
                QFile::copy(fichier, cible);
                QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                 | QFile::ReadOther);
            }
        }
    }
    etat().rep_programme = rep;
    etat().fichier_parametres = rep + QStringLiteral("~vadrolines.~prm");
    return rep;
}

QString rep_programme() { return etat().rep_programme; }

QString chemin_programme(const QString& nom) { return etat().rep_programme + nom; }
