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
    ASSERT_TRUE(ecrire_lignes(chemin, {QStringLiteral("un"), QStringLiteral("deux")}, true));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("un\r\ndeux\r\n"));
}
