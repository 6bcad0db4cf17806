/*
 * Reads the parts of a zip workbook into memory and writes simple archives. ouvre must succeed
 * first: it opens the handle and fills m_noms with the entry names, which contient and lit then
 * search. lit_xml adds one refusal on top of lit. Failed reads leave the output empty and put a
 * French message in erreur.
 */
#include "io/archive_classeur.h"

#include "io/classeur.h"

#include <QFile>
#include <QList>
#include <QPair>

#include <unzip.h>
#include <zip.h>

archive_classeur::~archive_classeur()
{
    // The object owns the handle, which is why copying is deleted: two copies would close it
    // twice.
    if (m_zip)
        unzClose(static_cast<unzFile>(m_zip));
}

bool archive_classeur::ouvre(const QString& chemin, QString& erreur)
{
    const QByteArray nom = QFile::encodeName(chemin);
    m_zip = unzOpen64(nom.constData());
    if (!m_zip) {
        erreur = QStringLiteral("archive zip illisible ou endommagée");
        return false;
    }
    unzFile z = static_cast<unzFile>(m_zip);
    // The table of contents, bounded: a directory that claims millions of entries is no workbook.
    for (int r = unzGoToFirstFile(z); r == UNZ_OK && m_noms.size() < 100000; r = unzGoToNextFile(z)) {
        char n[1024];
        unz_file_info64 info;
        // An unreadable entry ends the listing but not the opening: the names gathered so far are
        // kept.
        if (unzGetCurrentFileInfo64(z, &info, n, sizeof n, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        m_noms.append(QString::fromUtf8(n));
    }
    if (m_noms.isEmpty()) {
        erreur = QStringLiteral("archive zip illisible ou endommagée");
        return false;
    }
    return true;
}

bool archive_classeur::contient(const QString& nom) const { return m_noms.contains(nom, Qt::CaseInsensitive); }

bool archive_classeur::lit(const QString& nom, QByteArray& contenu, QString& erreur)
{
    contenu.clear();
    unzFile z = static_cast<unzFile>(m_zip);
    // An exact match wins over one that differs in case. The stored spelling is then used to
    // locate the entry, so asking for "XL/workbook.xml" finds "xl/workbook.xml".
    const qsizetype i = m_noms.indexOf(nom) >= 0 ? m_noms.indexOf(nom) : [&] {
        for (qsizetype k = 0; k < m_noms.size(); ++k)
            if (m_noms.at(k).compare(nom, Qt::CaseInsensitive) == 0)
                return k;
        return qsizetype(-1);
    }();
    if (!z || i < 0 || unzLocateFile(z, m_noms.at(i).toUtf8().constData(), 1) != UNZ_OK) {
        erreur = QStringLiteral("partie absente : ") + nom;
        return false;
    }
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        erreur = QStringLiteral("archive zip endommagée");
        return false;
    }
    // Bit 0 of the zip flags marks an encrypted entry.
    if (info.flag & 1) {
        erreur = QStringLiteral("classeur protégé par un mot de passe");
        return false;
    }
    // Must come before the reserve below, which allocates whatever size the directory declares.
    if (info.uncompressed_size > static_cast<ZPOS64_T>(k_max_octets_partie)) {
        erreur = QStringLiteral("partie trop grande : ") + nom;
        return false;
    }
    if (unzOpenCurrentFile(z) != UNZ_OK) {
        erreur = QStringLiteral("archive zip endommagée : ") + nom;
        return false;
    }
    // The size in the directory may lie: the reading itself stops at the cap.
    contenu.reserve(static_cast<qsizetype>(info.uncompressed_size));
    char tampon[65536];
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(z, tampon, sizeof tampon);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Checked before appending, so contenu does not grow past the cap even by one buffer.
        if (contenu.size() + n > k_max_octets_partie) {
            unzCloseCurrentFile(z);
            contenu.clear();
            erreur = QStringLiteral("partie trop grande : ") + nom;
            return false;
        }
        contenu.append(tampon, n);
    }
    // Closing checks the CRC of what was read.
    if (unzCloseCurrentFile(z) != UNZ_OK)
        ok = false;
    // Bytes already read are thrown away, so the caller does not get a truncated or altered part.
    if (!ok) {
        contenu.clear();
        erreur = QStringLiteral("archive zip endommagée : ") + nom;
        return false;
    }
    return true;
}

bool archive_classeur::lit_xml(const QString& nom, QByteArray& contenu, QString& erreur)
{
    if (!lit(nom, contenu, erreur))
        return false;
    // The whole part is searched, so the same text inside an XML comment is refused too.
    if (contenu.contains("<!DOCTYPE") || contenu.contains("<!ENTITY")) {
        contenu.clear();
        erreur = QStringLiteral("déclaration d'entités refusée : ") + nom;
        return false;
    }
    return true;
}

bool ecrit_archive(const QString& chemin, const QList<QPair<QString, QByteArray>>& parties)
{
    zipFile z = zipOpen64(QFile::encodeName(chemin).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    bool ok = true;
    for (const auto& [nom, contenu] : parties) {
        zip_fileinfo zi{};
        // Once a step fails, ok short-circuits the parts that remain.
        ok = ok
             && zipOpenNewFileInZip64(z, nom.toUtf8().constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0)
                    == ZIP_OK
             && zipWriteInFileInZip(z, contenu.constData(), static_cast<unsigned>(contenu.size())) == ZIP_OK
             && zipCloseFileInZip(z) == ZIP_OK;
    }
    // zipClose stands first so that it runs, and releases the handle, even when ok is already
    // false.
    return zipClose(z, nullptr) == ZIP_OK && ok;
}
