/*
 * Tests the pictures of the batch at two levels: the parsing of --picture and --size inside this
 * process, then the real program run as a child process. The runs go through one helper, which
 * gives the program a home inside the temporary directory and returns its exit code and standard
 * error. The tests then open the files the program left there and check their size or the names
 * written in them. The bundled example is the input of these runs.
 */
#include "cli/batch.h"
#include "cli/images_batch.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(images_batch, options)
{
    options_batch o;
    QString erreur;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.dia", "--picture", "piper=/d/p.svg", "--picture",
                                   "PIPER=/d/p.PNG", "--size", "40"},
                                  o, erreur))
        << erreur.toStdString();
    // The same diagram may be asked twice, and both requests are kept in the order given. The
    // second one also shows that capitals are accepted in the diagram name and in the extension.
    ASSERT_EQ(o.images.size(), 2);
    EXPECT_EQ(o.images[0].diagramme, QStringLiteral("piper"));
    EXPECT_EQ(o.images[1].chemin, QStringLiteral("/d/p.PNG"));
    EXPECT_EQ(o.taille_images, 40);
    options_batch defaut;
    ASSERT_TRUE(lit_options_batch({"vadrolines", "--batch", "a.dia"}, defaut, erreur));
    EXPECT_EQ(defaut.taille_images, 100);
    EXPECT_TRUE(defaut.images.isEmpty());

    // The refused pictures have an unknown diagram, an unknown extension, an empty path, no "=" or
    // no value at all. For --size, 5 and 201 fall outside the accepted range and "cent" is no
    // number.
    const QStringList mauvaises[] = {
        {"vadrolines", "--batch", "a.dia", "--picture", "inconnu=p.svg"},
        {"vadrolines", "--batch", "a.dia", "--picture", "piper=p.gif"},
        {"vadrolines", "--batch", "a.dia", "--picture", "piper="},
        {"vadrolines", "--batch", "a.dia", "--picture", "p.svg"},
        {"vadrolines", "--batch", "a.dia", "--picture"},
        {"vadrolines", "--batch", "a.dia", "--size", "5"},
        {"vadrolines", "--batch", "a.dia", "--size", "201"},
        {"vadrolines", "--batch", "a.dia", "--size", "cent"},
    };
    for (const QStringList& m : mauvaises) {
        options_batch x;
        // The message is shared by all the turns, so one left by an earlier refusal would satisfy
        // the check below.
        erreur.clear();
        EXPECT_FALSE(lit_options_batch(m, x, erreur)) << m.join(' ').toStdString();
        EXPECT_FALSE(erreur.isEmpty());
    }
}

namespace {
struct resultat {
    int code;
    QString erreur;
};

// Puts --batch before the arguments, so callers start with the input file.
resultat lance(const QTemporaryDir& d, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VADROLINES_HOME"), d.filePath(QStringLiteral("home")));
    // No display at all: the pictures need none.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VADROLINES_PROGRAMME), QStringList{QStringLiteral("--batch")} + arguments);
    // Also fails when the program could not be started. The limit is 60 seconds, in milliseconds.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

const QString k_exemple = QStringLiteral(VADROLINES_DONNEES_SOURCE "/exemple.dia");
}  // namespace

TEST(images_batch, programme)
{
    QTemporaryDir d;
    const QString png = d.filePath(QStringLiteral("piper.png"));
    const QString svg = d.filePath(QStringLiteral("piper.svg"));
    // One run writes both formats, so a single --size applies to the two pictures.
    const resultat r = lance(d, {k_exemple, QStringLiteral("--picture"), QStringLiteral("piper=") + png,
                                 QStringLiteral("--picture"), QStringLiteral("piper=") + svg, QStringLiteral("--size"),
                                 QStringLiteral("10")});
    ASSERT_EQ(r.code, 0) << r.erreur.toStdString();
    // Size is a percentage: the full picture is 1502 pixels wide, as checked below, and 10 % of it
    // is 150.2, hence 150.
    EXPECT_EQ(QImage(png).size(), QSize(150, 150));
    QSvgRenderer rendu(svg);
    ASSERT_TRUE(rendu.isValid());
    EXPECT_EQ(rendu.defaultSize(), QSize(150, 150));

    // Default size; an unknown diagram; a picture that cannot be written.
    EXPECT_EQ(lance(d, {k_exemple, QStringLiteral("--picture"), QStringLiteral("piper=") + png}).code, 0);
    // The run without --size wrote over the small PNG, so the new dimensions come from that run.
    EXPECT_EQ(QImage(png).size(), QSize(1502, 1502));
    EXPECT_EQ(lance(d, {k_exemple, QStringLiteral("--picture"), QStringLiteral("inconnu=") + png}).code, batch_usage);
    // The temporary directory has no "absent" folder. The command line is valid, so the failure
    // comes at writing and has its own code, apart from the usage error above.
    const resultat ecriture = lance(d, {k_exemple, QStringLiteral("--picture"),
                                        QStringLiteral("piper=") + d.filePath(QStringLiteral("absent/p.pdf"))});
    EXPECT_EQ(ecriture.code, batch_ecriture_impossible);
    EXPECT_TRUE(ecriture.erreur.contains(QStringLiteral("absent/p.pdf")));
}

// The bundled example numbers two waters of each group for Schoeller and Stiff: the three
// pictures draw them (each water's name is written beside its line or polygon).
TEST(images_batch, exemple_schoeller_stiff_stabler)
{
    QTemporaryDir d;
    QStringList arguments{k_exemple};
    for (const char* n : {"schoeller", "stiff", "stabler"})
        arguments << QStringLiteral("--picture") << QString::fromUtf8(n) + QLatin1Char('=') + d.filePath(QString::fromUtf8(n) + QStringLiteral(".svg"));
    const resultat r = lance(d, arguments);
    ASSERT_EQ(r.code, 0) << r.erreur.toStdString();
    for (const char* n : {"schoeller", "stiff", "stabler"}) {
        QFile f(d.filePath(QString::fromUtf8(n) + QStringLiteral(".svg")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n;
        const QString svg = QString::fromUtf8(f.readAll());
        for (const char* eau : {"KAR-01", "KAR-02", "ALV-01", "TRI-02", "COT-01", "GRA-02"})
            EXPECT_TRUE(svg.contains(QString::fromUtf8(eau))) << n << " " << eau;
        // Its neighbours KAR-01 and KAR-02 are drawn, so its absence shows that the slot numbers
        // choose the waters.
        EXPECT_FALSE(svg.contains(QStringLiteral("KAR-03"))) << n;  // not numbered
    }
}
