// The file type the package installs for data files, read by Qt's own MIME database the
// way a file manager reads the installed one.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString source_type_mime()
{
    return QDir(QStringLiteral(VADROLINES_FIXTURES)).filePath(QStringLiteral("../packaging/vadrolines-mime.xml"));
}

struct cas_type {
    const char* nom;
    QByteArray debut;
    const char* attendu;
};

} // namespace

TEST(type_mime, fichier_de_donnees_reconnu_par_son_nom_et_son_contenu)
{
    // One folder of packages as the installed one holds them: the system's types, when
    // present, beside ours, so that the other type claiming *.dia takes part as it would.
    const QString systeme = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                   QStringLiteral("mime/packages/freedesktop.org.xml"));
    QTemporaryDir d;
    const QString paquets = d.filePath(QStringLiteral("donnees/mime/packages"));
    ASSERT_TRUE(QDir().mkpath(paquets));
    ASSERT_TRUE(QDir().mkpath(d.filePath(QStringLiteral("maison"))));
    ASSERT_TRUE(QFile::copy(source_type_mime(), paquets + QStringLiteral("/vadrolines.xml")));
    if (!systeme.isEmpty()) {
        ASSERT_TRUE(QFile::copy(systeme, paquets + QStringLiteral("/freedesktop.org.xml")));
    }
    const QByteArray anciens_dirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray ancienne_maison = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", d.filePath(QStringLiteral("donnees")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", d.filePath(QStringLiteral("maison")).toLocal8Bit());

    const cas_type cas[] = {
        // As the program writes it: Windows-1252, CR LF.
        {"analyses.dia", "~DONNEES\r\n51\r\nn,Nom,Libell\xe9", "application/x-vadrolines-dia"},
        // In UTF-8 behind a byte order mark, when a character does not fit Windows-1252.
        {"analyses.DIA", "\xef\xbb\xbf~DONNEES\r\n2\r\nn,Nom", "application/x-vadrolines-dia"},
        // Renamed without its extension: the first line still tells.
        {"analyses", "~DONNEES\n3\nn,Nom,Libell\xc3\xa9", "application/x-vadrolines-dia"},
        // Another program's diagram under the same extension keeps its own type.
        {"schema.dia", "<?xml version=\"1.0\"?>\n<dia:diagram xmlns:dia=\"http://www.lysator.liu.se/~alla/dia/\">",
         systeme.isEmpty() ? nullptr : "application/x-dia-diagram"},
    };
    QMimeDatabase base;
    for (const cas_type& c : cas) {
        if (!c.attendu)
            continue;  // without the system's types there is no other claimant to tell apart
        const QString chemin = d.filePath(QString::fromLatin1(c.nom));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.debut);
        f.close();
        EXPECT_EQ(base.mimeTypeForFile(chemin).name().toStdString(), c.attendu) << c.nom;
    }
    // Text editors offer to open it too.
    if (!systeme.isEmpty()) {
        EXPECT_TRUE(base.mimeTypeForName(QStringLiteral("application/x-vadrolines-dia")).inherits(QStringLiteral("text/plain")));
    }
    qputenv("XDG_DATA_DIRS", anciens_dirs);
    qputenv("XDG_DATA_HOME", ancienne_maison);
}
