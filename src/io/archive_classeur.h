#pragma once
// The zip container of .xlsx and .ods workbooks, read in memory through minizip: nothing is
// extracted to disk, every part is size-capped, and an XML part that declares a document type
// (the road to entity expansion) is refused.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class archive_classeur {
public:
    archive_classeur() = default;
    ~archive_classeur();
    archive_classeur(const archive_classeur&) = delete;
    archive_classeur& operator=(const archive_classeur&) = delete;

    bool ouvre(const QString& chemin, QString& erreur);
    bool contient(const QString& nom) const;
    // The whole part; false with a reason when it is missing, encrypted, corrupt or too big.
    bool lit(const QString& nom, QByteArray& contenu, QString& erreur);
    // The same for an XML part, refused when it holds a document type declaration.
    bool lit_xml(const QString& nom, QByteArray& contenu, QString& erreur);

private:
    void* m_zip = nullptr;  // unzFile
    QStringList m_noms;
};

// Writes a zip of the given parts (deflated), for the tests' hand-made workbooks.
bool ecrit_archive(const QString& chemin, const QList<QPair<QString, QByteArray>>& parties);
