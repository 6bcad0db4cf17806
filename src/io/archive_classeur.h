#pragma once
// The zip container of .xlsx and .ods workbooks, read in memory: nothing is extracted to
// disk, every part is size-capped, and an XML part that declares a document type (the road
// to entity expansion) is refused.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QuaZip;

class archive_classeur {
public:
    archive_classeur();
    ~archive_classeur();
    bool ouvre(const QString& chemin, QString& erreur);
    bool contient(const QString& nom) const;
    // The whole part; false with a reason when it is missing, encrypted, corrupt or too big.
    bool lit(const QString& nom, QByteArray& contenu, QString& erreur);
    // The same for an XML part, refused when it holds a document type declaration.
    bool lit_xml(const QString& nom, QByteArray& contenu, QString& erreur);

private:
    std::unique_ptr<QuaZip> m_zip;
    QStringList m_noms;
};
