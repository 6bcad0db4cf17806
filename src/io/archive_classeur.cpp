#include "io/archive_classeur.h"

#include "io/classeur.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

archive_classeur::archive_classeur() = default;
archive_classeur::~archive_classeur()
{
    if (m_zip && m_zip->isOpen())
        m_zip->close();
}

bool archive_classeur::ouvre(const QString& chemin, QString& erreur)
{
    m_zip = std::make_unique<QuaZip>(chemin);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        erreur = QStringLiteral("archive zip illisible ou endommagée");
        return false;
    }
    m_noms = m_zip->getFileNameList();
    return true;
}

bool archive_classeur::contient(const QString& nom) const { return m_noms.contains(nom, Qt::CaseInsensitive); }

bool archive_classeur::lit(const QString& nom, QByteArray& contenu, QString& erreur)
{
    contenu.clear();
    if (!m_zip || !m_zip->setCurrentFile(nom, QuaZip::csInsensitive)) {
        erreur = QStringLiteral("partie absente : ") + nom;
        return false;
    }
    QuaZipFileInfo64 info;
    if (!m_zip->getCurrentFileInfo(&info)) {
        erreur = QStringLiteral("archive zip endommagée");
        return false;
    }
    if (info.flags & 1) {
        erreur = QStringLiteral("classeur protégé par un mot de passe");
        return false;
    }
    if (info.uncompressedSize > static_cast<quint64>(k_max_octets_partie)) {
        erreur = QStringLiteral("partie trop grande : ") + nom;
        return false;
    }
    QuaZipFile f(m_zip.get());
    if (!f.open(QIODevice::ReadOnly)) {
        erreur = QStringLiteral("archive zip endommagée : ") + nom;
        return false;
    }
    // The size in the directory may lie: the reading itself stops at the cap.
    contenu.reserve(static_cast<qsizetype>(info.uncompressedSize));
    char tampon[65536];
    for (;;) {
        const qint64 n = f.read(tampon, sizeof tampon);
        if (n < 0) {
            erreur = QStringLiteral("archive zip endommagée : ") + nom;
            return false;
        }
        if (n == 0)
            break;
        if (contenu.size() + n > k_max_octets_partie) {
            erreur = QStringLiteral("partie trop grande : ") + nom;
            return false;
        }
        contenu.append(tampon, static_cast<qsizetype>(n));
    }
    f.close();
    if (f.getZipError() != UNZ_OK) {
        erreur = QStringLiteral("archive zip endommagée : ") + nom;
        return false;
    }
    return true;
}

bool archive_classeur::lit_xml(const QString& nom, QByteArray& contenu, QString& erreur)
{
    if (!lit(nom, contenu, erreur))
        return false;
    if (contenu.contains("<!DOCTYPE") || contenu.contains("<!ENTITY")) {
        contenu.clear();
        erreur = QStringLiteral("déclaration d'entités refusée : ") + nom;
        return false;
    }
    return true;
}
