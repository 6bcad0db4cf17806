#include "base/fichier_texte.h"
#include "app/rep_programme.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(fichier_texte, windows1252_aller_retour)
{
    const QString texte = QStringLiteral("Magnésium € “x” œ");
    const QByteArray octets = encode_8bits(texte);
    EXPECT_FALSE(octets.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(octets.at(4), '\xE9');
    EXPECT_EQ(decode_8bits(octets), texte);
}

TEST(fichier_texte, utf8_avec_bom_quand_hors_windows1252)
{
    const QString texte = QStringLiteral("α β");
    const QByteArray octets = encode_8bits(texte);
    EXPECT_TRUE(octets.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(decode_8bits(octets), texte);
    // Valid UTF-8 without a BOM reads as UTF-8.
    EXPECT_EQ(decode_8bits(QByteArray("Magn\xC3\xA9sium")), QStringLiteral("Magnésium"));
}

TEST(fichier_texte, fins_de_ligne)
{
    EXPECT_EQ(decoupe_lignes(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(decoupe_lignes(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    const QString chemin = chemin_programme(QStringLiteral("essai.txt"));
    ASSERT_TRUE(ecrire_lignes(chemin, {QStringLiteral("un"), QStringLiteral("deux")}));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("un\r\ndeux\r\n"));
}

// Tables written by other programs: UTF-16 with its BOM reads like UTF-8; NUL bytes without a
// BOM are not guessed at.
TEST(fichier_texte, source_utf16)
{
    const QString texte = QStringLiteral("Nom\tT°C\nété\n");
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2), sans;
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        le += char(u & 0xFF), le += char(u >> 8);
        be += char(u >> 8), be += char(u & 0xFF);
        sans += char(u & 0xFF), sans += char(u >> 8);
    }
    lecture_source etat = lecture_source::illisible;
    EXPECT_EQ(decode_source(le, &etat), texte);
    EXPECT_EQ(etat, lecture_source::lu);
    EXPECT_EQ(decode_source(be, &etat), texte);
    EXPECT_EQ(decode_source(QByteArray("T\xB0" "C"), &etat), QStringLiteral("T°C"));
    EXPECT_EQ(etat, lecture_source::lu);
    EXPECT_TRUE(decode_source(sans, &etat).isEmpty());
    EXPECT_EQ(etat, lecture_source::utf16_sans_bom);
    lire_lignes_source(chemin_programme(QStringLiteral("absent.txt")), &etat);
    EXPECT_EQ(etat, lecture_source::illisible);
}

TEST(fichier_texte, remplacer_garde_le_mode_du_fichier)
{
    const QString chemin = chemin_programme(QStringLiteral("mode.txt"));
    QFile::remove(chemin);
    // A new file takes the default mode.
    ASSERT_TRUE(ecrire_lignes(chemin, {QStringLiteral("un")}));
    const auto lecture_seule = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto partage = lecture_seule | QFileDevice::WriteOwner | QFileDevice::WriteGroup;
    const auto mode = [&] {
        return QFile::permissions(chemin) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    ASSERT_TRUE(QFile::setPermissions(chemin, partage));
    ASSERT_TRUE(ecrire_lignes(chemin, {QStringLiteral("deux")}));
    EXPECT_EQ(mode(), partage);
    ASSERT_TRUE(QFile::setPermissions(chemin, lecture_seule));
    // Root may replace a read-only file; anyone else is refused and the file stays whole.
    const bool ecrit = ecrire_lignes(chemin, {QStringLiteral("trois")});
    EXPECT_EQ(mode(), lecture_seule);
    EXPECT_EQ(lire_lignes(chemin), QStringList{ecrit ? QStringLiteral("trois") : QStringLiteral("deux")});
    QFile::setPermissions(chemin, partage);
    QFile::remove(chemin);
}
