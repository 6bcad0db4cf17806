#include "app/rep_programme.h"

#include "app/etat.h"
#include "base/fichier_texte.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

QString rep_donnees_livrees()
{
    // Looked up from the binary's own folder, not from the install prefix the build was
    // configured with: a prefix moved elsewhere, or a staging folder, keeps working.
    if (QCoreApplication::instance()) {
        const QString installe =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VADROLINES_DONNEES_DEPUIS_BIN));
        if (QFileInfo(installe).isDir())
            return QDir(installe).canonicalPath();
    }
    // Run from the build tree.
    return QStringLiteral(VADROLINES_DONNEES_SOURCE);
}

namespace {
QByteArray empreinte(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
}

// Copies the shipped files into the program folder. The fingerprint of each copy is kept in
// "~vadrolines.~livres", so a later version of the program replaces a copy the user never
// touched, while a file the user changed is never overwritten.
void copie_fichiers_livres(const QString& rep)
{
    const QDir source(rep_donnees_livrees());
    if (!source.exists())
        return;
    const QString chemin_manifeste = rep + QStringLiteral("~vadrolines.~livres");
    QHash<QString, QByteArray> copies;
    for (const QString& ligne : lire_lignes(chemin_manifeste)) {
        const qsizetype tab = ligne.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            copies.insert(ligne.mid(tab + 1), ligne.left(tab).toLatin1());
    }
    bool change = false;
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString fichier = it.next();
        const QString relatif = source.relativeFilePath(fichier);
        // The text tables the language files are made from are not the program's files.
        if (relatif.startsWith(QLatin1String("textes/")))
            continue;
        const QString cible = rep + relatif;
        const QByteArray livre = empreinte(fichier);
        if (QFileInfo::exists(cible)) {
            const QByteArray present = empreinte(cible);
            if (present == livre) {
                if (copies.value(relatif) != livre) {
                    copies.insert(relatif, livre);
                    change = true;
                }
                continue;
            }
            // Changed since it was copied (or never copied by us): it belongs to the user.
            if (!copies.contains(relatif) || copies.value(relatif) != present)
                continue;
            QFile::remove(cible);
        }
        QDir().mkpath(QFileInfo(cible).path());
        if (QFile::copy(fichier, cible)) {
            QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            copies.insert(relatif, livre);
            change = true;
        }
    }
    if (!change)
        return;
    QStringList lignes;
    for (auto i = copies.cbegin(); i != copies.cend(); ++i)
        lignes.append(QString::fromLatin1(i.value()) + QLatin1Char('\t') + i.key());
    lignes.sort();
    ecrire_lignes(chemin_manifeste, lignes);
}
} // namespace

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

    copie_fichiers_livres(rep);
    etat().rep_programme = rep;
    etat().fichier_parametres = rep + QStringLiteral("~vadrolines.~prm");
    return rep;
}

QString rep_programme() { return etat().rep_programme; }

QString chemin_programme(const QString& nom) { return etat().rep_programme + nom; }
