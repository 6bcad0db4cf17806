/*
 * Checks the batch command's titration settings at two levels: by direct calls to the parsing
 * functions, then by running the program as a separate process and reading back the files it
 * wrote. In the direct calls, lit_reglage_batch gathers key=value texts in a reglages_batch and
 * options_titrage_depuis turns them into options; each stage can refuse on its own. In the process
 * tests a non-zero exit code stops the test, with the program's error text, before its files are
 * opened.
 */
#include "cli/batch.h"
#include "cli/reglages_batch.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include "commun/programme_test.h"

#include <gtest/gtest.h>

namespace {
sortie_programme lance(const QTemporaryDir& d, const QStringList& arguments) { return lance_programme(d, arguments); }

const QString k_exemple = QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia");
} // namespace

TEST(titrage_batch, reglages_lus_et_refuses)
{
    reglages_batch r;
    QString erreur;
    // The six settings gather in the same r, so the conversion below sees them together. fromUtf8
    // is needed for the accented title.
    for (const char* a : {"titrage.pKa1=4.75", "titrage.pKa2=non", "titrage.reactif=basique", "titrage.pH_initial=non",
                          "titrage.courbe=cercles", "titrage.titre=Acide acétique"})
        ASSERT_TRUE(lit_reglage_batch(QString::fromUtf8(a), r, erreur)) << erreur.toStdString();
    options_titrage o;
    ASSERT_TRUE(options_titrage_depuis(r, o, erreur)) << erreur.toStdString();
    // Keys count pKa from 1 and the arrays from 0: titrage.pKa1 lands in pka[0], and "non" for
    // titrage.pKa2 clears pka_coche[1].
    EXPECT_EQ(o.modele.pka[0], 4.75);
    EXPECT_FALSE(o.modele.pka_coche[1]);
    EXPECT_TRUE(o.modele.reactif_basique);
    EXPECT_FALSE(o.modele.ph_initial_coche);
    EXPECT_EQ(o.courbe, style_courbe::cercles);
    EXPECT_EQ(o.texte_titre, QStringLiteral("Acide acétique"));

    // Refused at the reading stage: an unknown key, then a known one without "=value".
    EXPECT_FALSE(lit_reglage_batch(QStringLiteral("titrage.inconnu=1"), r, erreur));
    EXPECT_FALSE(lit_reglage_batch(QStringLiteral("titrage.V0"), r, erreur));
    for (const char* mauvais : {"titrage.V0=0", "titrage.resolution=0", "titrage.v_pas=-5", "titrage.reactif=neutre",
                                "titrage.C0=beaucoup"}) {
        // A fresh m for each value, so one refused value cannot cause the next refusal. Reading
        // accepts all five texts; only the conversion judges ranges, words and numbers.
        reglages_batch m;
        ASSERT_TRUE(lit_reglage_batch(QString::fromUtf8(mauvais), m, erreur));
        options_titrage t;
        EXPECT_FALSE(options_titrage_depuis(m, t, erreur)) << mauvais;
    }
    options_batch b;
    EXPECT_FALSE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--option", "titrage.V0=-1"}, b, erreur));
}

TEST(titrage_batch, image_et_matrice_du_programme)
{
    QTemporaryDir d;
    const QString image = d.filePath(QStringLiteral("dosage.svg"));
    const QString matrice = d.filePath(QStringLiteral("correlation.tsv"));
    // One run writes both the picture and the matrix. Each --option carries a single setting, so
    // it is repeated, and the prefix before the dot tells titration from correlation.
    const sortie_programme s = lance(d, {QStringLiteral("--batch"), k_exemple, QStringLiteral("--out"),
                                         d.filePath(QStringLiteral("t.tsv")), QStringLiteral("--picture"),
                                         QStringLiteral("titrage=") + image, QStringLiteral("--option"),
                                         QStringLiteral("titrage.titre=Dosage du test"), QStringLiteral("--correlation"),
                                         matrice, QStringLiteral("--option"), QStringLiteral("correlation.toutes=oui")});
    ASSERT_EQ(s.code, 0) << s.erreur.toStdString();
    QFile svg(image);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray contenu = svg.readAll();
    // Found as plain bytes only if the SVG keeps its title as text and not as outlines.
    EXPECT_TRUE(contenu.contains("Dosage du test"));
    EXPECT_TRUE(contenu.contains("<svg"));
    QFile tsv(matrice);
    ASSERT_TRUE(tsv.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(tsv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lignes.size(), 20);
    // The first cell, above the row names, is empty, hence the leading tab. The next line crosses
    // TDS with itself, so its coefficient is 1.
    EXPECT_TRUE(lignes.at(0).startsWith(QStringLiteral("\tTDS\t")));
    EXPECT_TRUE(lignes.at(1).startsWith(QStringLiteral("TDS\t1\t")));

    EXPECT_EQ(lance(d, {QStringLiteral("--batch"), k_exemple, QStringLiteral("--option"), QStringLiteral("titrage.V0=0")}).code,
              batch_usage);
}

TEST(images_batch, schoeller_stiff_et_stabler)
{
    QTemporaryDir d;
    QStringList arguments{QStringLiteral("--batch"), k_exemple};
    // Each name adds its own --picture name=path pair, so a single run makes the three pictures.
    for (const char* n : {"schoeller", "stiff", "stabler"})
        arguments << QStringLiteral("--picture") << QString::fromLatin1(n) + QLatin1Char('=') + d.filePath(QString::fromLatin1(n) + QStringLiteral(".png"));
    const sortie_programme s = lance(d, arguments);
    ASSERT_EQ(s.code, 0) << s.erreur.toStdString();
    const QImage schoeller(d.filePath(QStringLiteral("schoeller.png"))), stiff(d.filePath(QStringLiteral("stiff.png"))),
        stabler(d.filePath(QStringLiteral("stabler.png")));
    EXPECT_EQ(schoeller.size(), QSize(1502, 1502));
    // The A4 page: narrower than high.
    EXPECT_EQ(stiff.height(), 1502);
    EXPECT_LT(stiff.width(), 1502);
    EXPECT_EQ(stabler.size(), stiff.size());
}
