#include "io/classeur.h"
#include "io/xls_test.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xls_test;

namespace {

QString fixture(const char* nom) { return QStringLiteral(VADROLINES_FIXTURES "/io/classeurs/") + QLatin1String(nom); }

class lecteur_xls_test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }
    QString ecrit(const char* nom, const QByteArray& octets)
    {
        const QString c = dossier.filePath(QLatin1String(nom));
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
        return c;
    }
    QTemporaryDir dossier;
};

QByteArray u16(quint16 v)
{
    QByteArray b;
    ajoute_u16(b, v);
    return b;
}

QByteArray u32(quint32 v)
{
    QByteArray b;
    ajoute_u32(b, v);
    return b;
}

// The globals of the sheet below: 1904 dates, a built-in date XF and one of its own format.
QByteArray globaux_complets()
{
    QByteArray g = enregistrement(0x0022, u16(1));
    g += enregistrement(0x041E, u16(164) + chaine16(QStringLiteral("dd/mm/yyyy hh:mm")));
    for (int fmt : {0, 14, 164})
        g += enregistrement(0x00E0, u16(0) + u16(static_cast<quint16>(fmt)) + QByteArray(16, '\0'));
    // Shared strings: "Nom"; "CaΔx" whose UTF-16 half starts in a CONTINUE with its own
    // flags byte; "Mg" with one rich text run; "SO4" wholly in the CONTINUE.
    QByteArray sst = u32(4) + u32(4) + u16(3) + QByteArray(1, '\0') + "Nom" + u16(4) + QByteArray(1, '\0') + "Ca";
    QByteArray suite = QByteArray(1, '\x01') + u16(0x0394) + u16('x');
    suite += u16(2) + QByteArray(1, '\x08') + u16(1) + "Mg" + u32(0);
    suite += u16(3) + QByteArray(1, '\0') + "SO4";
    return g + enregistrement(0x00FC, sst) + enregistrement(0x003C, suite);
}

QByteArray cellules_completes()
{
    QByteArray c = labelsst(0, 0, 0) + labelsst(0, 1, 1) + labelsst(0, 2, 2) + labelsst(0, 3, 3) + labelsst(0, 4, 99);
    c += rk(1, 0, (7u << 2) | 2) + rk(1, 1, (1234u << 2) | 3) + rk(1, 2, 0x3FF80000) + rk(1, 3, quint32(-5) << 2 | 2);
    // MULRK: row 3, columns A to C, the last column after the pairs.
    QByteArray m = u16(2) + u16(0);
    for (quint32 v : {1u, 2u, 3u})
        m += u16(0) + u32((v << 2) | 2);
    c += enregistrement(0x00BD, m + u16(2));
    c += enregistrement(0x0205, tete(3, 0) + QByteArray("\x01\x00", 2)) + enregistrement(0x0205, tete(3, 1) + QByteArray("\x07\x01", 2));
    c += nombre(4, 0, 0, 1) + nombre(4, 1, 1.5, 2) + enregistrement(0x0204, tete(4, 2) + chaine16(QStringLiteral("lab")));
    // A formula with a text result (its STRING follows) and one with a boolean.
    const QByteArray apres = u16(0) + u32(0) + u16(0);
    c += enregistrement(0x0006, tete(4, 3) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + apres);
    c += enregistrement(0x0207, chaine16(QStringLiteral("x+y")));
    c += enregistrement(0x0006, tete(4, 4) + QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8) + apres);
    c += enregistrement(0x0201, tete(4, 5)) + enregistrement(0x00BE, u16(4) + u16(6) + u16(0) + u16(0) + u16(7));
    // Beyond column IV: not a cell of the format.
    c += nombre(5, 300, 9);
    // An embedded chart's own records are not cells of the sheet.
    c += bof(true, 0x0020) + nombre(6, 0, 123) + enregistrement(0x000A, {}) + nombre(6, 1, 4.25);
    return c;
}

TEST_F(lecteur_xls_test, chaque_sorte_de_cellule)
{
    const QString c = ecrit("complet.xls", ole2(flux(globaux_complets(), {{QStringLiteral("Une"), cellules_completes()},
                                                                            {QStringLiteral("Deux"), nombre(0, 0, 2)}})));
    QStringList noms;
    QString e;
    ASSERT_TRUE(liste_feuilles_classeur(c, noms, e)) << e.toStdString();
    EXPECT_EQ(noms, (QStringList{QStringLiteral("Une"), QStringLiteral("Deux")}));
    feuille_classeur f;
    ASSERT_TRUE(lit_classeur(c, 1, f, e)) << e.toStdString();
    const QStringList attendu[] = {
        {QStringLiteral("Nom"), QStringLiteral("CaΔx"), QStringLiteral("Mg"), QStringLiteral("SO4")},
        {QStringLiteral("7"), QStringLiteral("12.34"), QStringLiteral("1.5"), QStringLiteral("-5")},
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
        {QStringLiteral("VRAI")},
        {QStringLiteral("01/01/1904"), QStringLiteral("02/01/1904 12:00:00"), QStringLiteral("lab"), QStringLiteral("x+y"),
         QStringLiteral("VRAI")},
        {},
        {QString(), QStringLiteral("4.25")},
    };
    ASSERT_EQ(f.nb_lignes(), 7);
    for (int l = 0; l < 7; ++l)
        EXPECT_EQ(f.lignes.at(l), attendu[l]) << "ligne " << l + 1 << ": " << f.lignes.at(l).join(u'|').toStdString();
    EXPECT_EQ(f.anomalies, QStringList{QStringLiteral("B4 #DIV/0!")});
    ASSERT_TRUE(lit_classeur(c, 2, f, e));
    EXPECT_EQ(f.nom, QStringLiteral("Deux"));
    EXPECT_EQ(f.cellule(1, 1), QStringLiteral("2"));
    EXPECT_FALSE(lit_classeur(c, 3, f, e));
}

TEST_F(lecteur_xls_test, biff5_et_sa_page_de_code)
{
    // Excel 5: a "Book" stream, 8-bit texts in the workbook's code page (here Cyrillic).
    const QByteArray label = enregistrement(0x0204, tete(0, 0) + u16(2) + QByteArray("\xC0\xC1", 2));
    const QString c = ecrit("biff5.xls", ole2(flux(enregistrement(0x0042, u16(1251)), {{QStringLiteral("F"), label + nombre(0, 1, 0.5)}}, false),
                                              QStringLiteral("Book")));
    feuille_classeur f;
    QString e;
    ASSERT_TRUE(lit_classeur(c, 1, f, e)) << e.toStdString();
    EXPECT_EQ(f.cellule(1, 1), QStringLiteral("АБ"));
    EXPECT_EQ(f.cellule(1, 2), QStringLiteral("0.5"));
}

TEST_F(lecteur_xls_test, classeurs_refuses_avec_leur_raison)
{
    QFile x(fixture("exemple.xls"));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray exemple = x.readAll();
    const QByteArray une = nombre(0, 0, 1);
    QByteArray hors_flux = flux({}, {{QStringLiteral("F"), une}});
    hors_flux.replace(hors_flux.indexOf(QByteArray("\x85\x00", 2)) + 4, 4, u32(0x7FFFFFF0));
    QByteArray sans_fin = bof(true, 0x0005) + enregistrement(0x0022, u16(0));
    struct cas {
        const char* nom;
        QByteArray octets;
        const char* raison;
    };
    const cas c[] = {
        {"tronque.xls", exemple.left(3000), "classeur .xls endommagé ou illisible (fichier tronqué)"},
        {"autre_flux.xls", ole2(flux({}, {{QStringLiteral("F"), une}}), QStringLiteral("Autre")), "pas de flux de classeur"},
        {"mot_de_passe.xls", ole2(flux(enregistrement(0x002F, QByteArray(6, '\0')), {{QStringLiteral("F"), une}})),
         "protégé par un mot de passe"},
        {"feuille_hors_flux.xls", ole2(hors_flux), "feuille introuvable"},
        {"sans_fin.xls", ole2(sans_fin), "classeur .xls endommagé ou illisible"},
        {"sans_feuille.xls", ole2(flux({}, {})), "classeur sans feuille"},
        {"pas_biff.xls", ole2(QByteArray(64, 'x')), "classeur .xls endommagé ou illisible"},
    };
    for (const cas& k : c) {
        QStringList noms;
        QString e;
        EXPECT_FALSE(liste_feuilles_classeur(ecrit(k.nom, k.octets), noms, e)) << k.nom;
        EXPECT_TRUE(e.contains(QString::fromUtf8(k.raison))) << k.nom << ": " << e.toStdString();
    }
    // A sheet whose end is lost gives none of its rows.
    QByteArray sans_eof = flux({}, {{QStringLiteral("F"), une + une}});
    sans_eof.chop(4);
    feuille_classeur f;
    QString e;
    EXPECT_FALSE(lit_classeur(ecrit("feuille_tronquee.xls", ole2(sans_eof)), 1, f, e));
    EXPECT_TRUE(e.contains(QStringLiteral("feuille tronquée"))) << e.toStdString();
    EXPECT_EQ(f.nb_lignes(), 0);
}

TEST_F(lecteur_xls_test, chaque_octet_abime_sans_plantage)
{
    // Every byte of a small workbook set in turn to 0x00 and to 0x7f (seven of these changes,
    // in its first BIFF records, used to crash the program): the reader answers yes or no,
    // within the format's grid, and never reads outside the file (under ASan).
    QFile x(fixture("exemple.xls"));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray original = x.readAll();
    // One copy, each change written over its byte and undone after.
    const QString c = ecrit("abime.xls", original);
    QFile f(c);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const auto pose = [&f](qsizetype i, char v) {
        f.seek(i);
        f.write(&v, 1);
        f.flush();
    };
    int lus = 0, refuses = 0;
    for (qsizetype i = 0; i < original.size(); ++i)
        for (char v : {'\x00', '\x7f'}) {
            if (original.at(i) == v)
                continue;
            pose(i, v);
            const auto remet = qScopeGuard([&] { pose(i, original.at(i)); });
            auto l = cree_lecteur_xls();
            QString e;
            if (!l->ouvre(c, e)) {
                ASSERT_FALSE(e.isEmpty()) << "octet " << i;
                ++refuses;
                continue;
            }
            ++lus;
            for (int n = 1; n <= l->feuilles().size(); ++n) {
                feuille_classeur feuille;
                if (!l->lit_feuille(n, feuille, e)) {
                    ASSERT_FALSE(e.isEmpty()) << "octet " << i;
                    ASSERT_EQ(feuille.nb_lignes(), 0) << "octet " << i;
                }
                ASSERT_LE(feuille.nb_lignes(), 65536);
                ASSERT_LE(feuille.nb_colonnes(), 256);
            }
        }
    // Most bytes are slack or plain values; the headers' are damage the reader must see.
    EXPECT_GT(lus, refuses);
    EXPECT_GT(refuses, 50);
}

} // namespace
