#include "diagrams/ternaire/dessin_ternaire.h"
#include "chem/ions.h"
#include "groups/groupes.h"
#include "io/document_dia.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include "commun/programme_test.h"

#include <gtest/gtest.h>
#include "document/document.h"

namespace {
int lance(const QTemporaryDir& d, const QStringList& arguments, QString& erreur)
{
    const sortie_programme s = lance_programme(d, arguments);
    erreur = s.erreur;
    return s.code;
}
const QString k_exemple = QStringLiteral(VADROLINES_FIXTURES "/../data/exemple.dia");
}  // namespace

// The shipped files draw their zones in the group colours, default and named alike; the
// table written keeps its groups.
TEST(images_batch, ternaire)
{
    // The group colours of the example, as the batch reads them.
    document doc;
    init_table_groupes(doc.options_groupes);
    initialise_table_ions();
    ASSERT_TRUE(ouvre_fichier_dia(doc, k_exemple, true));
    QTemporaryDir d;
    QString erreur;
    const QString cations = d.filePath(QStringLiteral("c.png")), anions = d.filePath(QStringLiteral("a.png"));
    ASSERT_EQ(lance(d, {"--batch", k_exemple, "--picture", "ternaire=" + cations, "--out", d.filePath("t.tsv")}, erreur), 0)
        << erreur.toStdString();
    ASSERT_EQ(lance(d, {"--batch", k_exemple, "--ternaire", VADROLINES_FIXTURES "/../data/facies_anions.ternaire.txt",
                        "--picture", "ternaire=" + anions, "--size", "50"},
                    erreur),
              0)
        << erreur.toStdString();
    const QImage c(cations), a(anions);
    ASSERT_EQ(c.width(), 1502);
    ASSERT_EQ(a.width(), 751);
    // The top of the triangle is the "gauche" region (group 3), its base corners groups 1 and 2.
    const auto pixel = [](const QImage& i, int x, int y) { return i.pixelColor(x * i.width() / 1000, y * i.width() / 1000); };
    for (const QImage* i : {&c, &a}) {
        EXPECT_EQ(pixel(*i, 497, 250), teinte_de_surface(couleur_fond_groupe(3)));
        EXPECT_EQ(pixel(*i, 70, 893), teinte_de_surface(couleur_fond_groupe(1)));
        EXPECT_EQ(pixel(*i, 930, 893), teinte_de_surface(couleur_fond_groupe(2)));
    }
    QFile t(d.filePath("t.tsv"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QList<QByteArray> lignes = t.readAll().split('\n');
    const qsizetype g = lignes.at(0).split('\t').indexOf("Groupe");
    ASSERT_GE(g, 0);
    EXPECT_EQ(lignes.at(50).split('\t').at(g).trimmed(), "5");  // the example's last group, not a zone's

    EXPECT_EQ(lance(d, {"--batch", k_exemple, "--ternaire", d.filePath("absent.ternaire.txt"), "--picture",
                        "ternaire=" + cations},
                    erreur),
              2);
    EXPECT_TRUE(erreur.contains("--ternaire")) << erreur.toStdString();
}
