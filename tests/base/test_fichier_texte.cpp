/*
 * Checks how text and bytes go to disk and come back: which encoding a text gets, how lines are
 * cut, and what a save does to its target, its mode and its folder. The encoding tests work mostly
 * on byte arrays in memory. The save tests write through the functions under test, then look at
 * content, permissions and folder entries with plain Qt and POSIX calls, so that a leftover
 * temporary or a replaced link shows. They need a POSIX system with fork, FIFOs and /dev/full, and
 * the last one kills a separate writer program.
 */
#include "base/fichier_texte.h"
#include "app/rep_programme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(fichier_texte, windows1252_aller_retour)
{
    // The euro sign, the curly quotes and œ exist in Windows-1252 but not in Latin-1, so an
    // encoder that stopped at Latin-1 would fail here.
    const QString texte = QStringLiteral("Magnésium € “x” œ");
    const QByteArray octets = encode_8bits(texte);
    EXPECT_FALSE(octets.startsWith("\xEF\xBB\xBF"));
    // é is the fifth character, hence index 4; in UTF-8 that byte would be C3.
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
    // The empty line in the middle is kept, but the break after "b" closes the last line and does
    // not open a fourth.
    EXPECT_EQ(decoupe_lignes(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    const QString chemin = chemin_programme(QStringLiteral("essai.txt"));
    ASSERT_TRUE(ecrire_lignes(chemin, {QStringLiteral("un"), QStringLiteral("deux")}));
    QFile f(chemin);
    // Opened without QIODevice::Text, so that the CR LF pairs are seen as they lie on disk.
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
        // Shifts give the byte order whatever the machine's own: T (0x0054) adds 54 00 to le and
        // 00 54 to be.
        le += char(u & 0xFF), le += char(u >> 8);
        be += char(u >> 8), be += char(u & 0xFF);
        sans += char(u & 0xFF), sans += char(u >> 8);
    }
    // Starts at the failure value, so a decode that left the state alone would not pass for a good
    // one.
    lecture_source etat = lecture_source::illisible;
    EXPECT_EQ(decode_source(le, &etat), texte);
    EXPECT_EQ(etat, lecture_source::lu);
    EXPECT_EQ(decode_source(be, &etat), texte);
    // A lone B0 is not valid UTF-8, so it is read as Windows-1252. The literal is cut in two
    // because "\xB0C" would be taken as one longer hex escape.
    EXPECT_EQ(decode_source(QByteArray("T\xB0" "C"), &etat), QStringLiteral("T°C"));
    EXPECT_EQ(etat, lecture_source::lu);
    // The text comes back empty, so it is the state that tells this refusal from an empty source.
    EXPECT_TRUE(decode_source(sans, &etat).isEmpty());
    EXPECT_EQ(etat, lecture_source::utf16_sans_bom);
    lire_lignes_source(chemin_programme(QStringLiteral("absent.txt")), &etat);
    EXPECT_EQ(etat, lecture_source::illisible);
}

TEST(fichier_texte, remplacer_garde_le_mode_du_fichier)
{
    const QString chemin = chemin_programme(QStringLiteral("mode.txt"));
    // The name is fixed, so a file left by an interrupted run, perhaps read-only, would make the
    // first write fail.
    QFile::remove(chemin);
    // A new file takes the default mode.
    ASSERT_TRUE(ecrire_lignes(chemin, {QStringLiteral("un")}));
    const auto lecture_seule = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto partage = lecture_seule | QFileDevice::WriteOwner | QFileDevice::WriteGroup;
    // Qt also reports what the current user may do; those flags depend on who runs the test and
    // are masked out.
    const auto mode = [&] {
        return QFile::permissions(chemin) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    // This is 0664. The group's write bit is what a new file under the usual umask of 022 would
    // lack, so its presence after the write shows that the mode was carried over.
    ASSERT_TRUE(QFile::setPermissions(chemin, partage));
    ASSERT_TRUE(ecrire_lignes(chemin, {QStringLiteral("deux")}));
    EXPECT_EQ(mode(), partage);
    ASSERT_TRUE(QFile::setPermissions(chemin, lecture_seule));
    // A read-only file is refused, root or not, and stays whole.
    EXPECT_FALSE(ecrire_lignes(chemin, {QStringLiteral("trois")}));
    EXPECT_EQ(mode(), lecture_seule);
    EXPECT_EQ(lire_lignes(chemin), QStringList{QStringLiteral("deux")});
    QFile::setPermissions(chemin, partage);
    QFile::remove(chemin);
}

namespace {
// Hidden entries are listed because the temporaries begin with a dot, and System ones because a
// FIFO is among them. The order by name makes the lists comparable.
QStringList contenu_dossier(const QString& dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t mode_de(const QString& chemin)
{
    // stat follows symbolic links, so for a link this is its target's mode. 0 means failure: an
    // existing file has type bits set.
    struct stat st {};
    return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_mode : 0;
}
}  // namespace

// Each kind of target: what the save does to it, and that the folder holds nothing else after.
TEST(fichier_texte, enregistrement_selon_la_cible)
{
    // The loop calls prepare on a fresh folder and saves to the path it returns. dans_la_raison is
    // looked for in rows that must fail, and verifie may be left empty.
    struct cas {
        const char* nom;
        std::function<QString(const QDir&)> prepare;  // the path to write
        bool reussit;
        const char* dans_la_raison;
        QStringList restent;  // the folder's entries after
        std::function<void(const QString&)> verifie;
    };
    const QByteArray nouveau("nouveau\r\n");
    // The mode is set by chmod after the write, since a mode given at creation would be cut by the
    // umask.
    const auto ecrit_ancien = [](const QString& chemin, mode_t mode) {
        EXPECT_TRUE(ecrire_octets(chemin, "ancien"));
        ::chmod(QFile::encodeName(chemin).constData(), mode);
        return chemin;
    };
    const auto lu = [](const QString& chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illisible)");
    };
    const cas table[] = {
        {"nouveau fichier", [](const QDir& d) { return d.filePath("t.tsv"); }, true, "", {"t.tsv"},
         [&](const QString& c) {
             // The umask can be read only by setting it, so the second call puts the old one back.
             // With 022 the expected mode is 0666 & ~022 = 0644.
             const mode_t masque = ::umask(022);
             ::umask(masque);
             EXPECT_EQ(mode_de(c) & 07777, 0666 & ~masque);
         }},
        {"mode 0640 gardé", [&](const QDir& d) { return ecrit_ancien(d.filePath("t.xlsx"), 0640); }, true, "",
         {"t.xlsx"}, [](const QString& c) { EXPECT_EQ(mode_de(c) & 07777, 0640u); }},
        {"lecture seule refusé", [&](const QDir& d) { return ecrit_ancien(d.filePath("t.dia"), 0444); }, false,
         "lecture seule", {"t.dia"},
         [&](const QString& c) {
             EXPECT_EQ(lu(c), QByteArray("ancien"));
             EXPECT_EQ(mode_de(c) & 07777, 0444u);
         }},
        {"lien symbolique gardé",
         [&](const QDir& d) {
             // The link is relative and resolves from its own folder. A rename over the path as
             // given would turn the link into a plain file, so the check wants the link still
             // there and the new bytes, with mode 0600, in vrai.png.
             ecrit_ancien(d.filePath("vrai.png"), 0600);
             QFile::link("vrai.png", d.filePath("lien.png"));
             return d.filePath("lien.png");
         },
         true, "", {"lien.png", "vrai.png"},
         [&](const QString& c) {
             EXPECT_TRUE(QFileInfo(c).isSymLink());
             EXPECT_EQ(lu(QFileInfo(c).dir().filePath("vrai.png")), nouveau);
             EXPECT_EQ(mode_de(c) & 07777, 0600u);
         }},
        {"dossier absent", [](const QDir& d) { return d.filePath("absent/t.csv"); }, false, "n'existe pas", {}, {}},
        {"un dossier", [](const QDir& d) { d.mkdir("t.svg"); return d.filePath("t.svg"); }, false, "dossier",
         {"t.svg"}, {}},
        {"/dev/null écrit sur place", [](const QDir&) { return QStringLiteral("/dev/null"); }, true, "", {},
         [](const QString& c) { EXPECT_TRUE(S_ISCHR(mode_de(c))); }},
        {"/dev/full: disque plein", [](const QDir&) { return QStringLiteral("/dev/full"); }, false, "disque est plein",
         {}, [](const QString& c) { EXPECT_TRUE(S_ISCHR(mode_de(c))); }},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir dossier;
        const QString chemin = c.prepare(QDir(dossier.path()));
        const resultat_ecriture r = enregistre_octets(chemin, nouveau);
        EXPECT_EQ(r.ok, c.reussit) << r.raison.toStdString();
        if (c.reussit) {
            EXPECT_TRUE(r.raison.isEmpty());
            // What went into a device cannot be read back.
            if (!chemin.startsWith("/dev/")) {
                EXPECT_EQ(lu(chemin), nouveau);
            }
        } else {
            // cause holds the bare reason, raison the whole sentence with the path.
            EXPECT_TRUE(r.cause.contains(QString::fromUtf8(c.dans_la_raison))) << r.cause.toStdString();
            EXPECT_TRUE(r.raison.contains(QDir::toNativeSeparators(chemin))) << r.raison.toStdString();
        }
        if (c.verifie)
            c.verifie(chemin);
        EXPECT_EQ(contenu_dossier(dossier.path()), c.restent);
    }
}

// A FIFO is written to, as a shell redirection would, and stays a FIFO.
TEST(fichier_texte, fifo_ecrite_sur_place)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("sortie.tsv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
    QByteArray lu;
    // Opening a FIFO blocks until the other end is opened too, so the reader needs its own thread.
    // Its readAll ends when the writer closes.
    std::thread lecteur([&] {
        QFile f(chemin);
        if (f.open(QIODevice::ReadOnly))
            lu = f.readAll();
    });
    // More than a Linux pipe holds by default (65536 bytes), so the write must go on while the
    // reader empties it.
    const QByteArray octets(200000, 'x');
    const resultat_ecriture r = enregistre_octets(chemin, octets);
    // lu has no lock; it may be read only after the join.
    lecteur.join();
    EXPECT_TRUE(r.ok) << r.raison.toStdString();
    EXPECT_EQ(lu, octets);
    EXPECT_TRUE(S_ISFIFO(mode_de(chemin)));
    EXPECT_EQ(contenu_dossier(dossier.path()), QStringList{"sortie.tsv"});
}

TEST(fichier_texte, causes_des_erreurs_systeme)
{
    const struct {
        int erreur;
        const char* attendu;
    } table[] = {{ENOSPC, "le disque est plein"}, {EDQUOT, "le disque est plein"},
                 {EROFS, "le disque est en lecture seule"}, {ENOENT, "le dossier « /d/sous » n'existe pas"},
                 {EACCES, "lecture seule"}};
    for (const auto& c : table)
        EXPECT_TRUE(cause_ecriture("/d/sous/t.tsv", c.erreur).contains(QString::fromUtf8(c.attendu)))
            << c.erreur << ' ' << cause_ecriture("/d/sous/t.tsv", c.erreur).toStdString();
    const resultat_ecriture r = echec_ecriture("/d/t.tsv", cause_ecriture("/d/t.tsv", ENOSPC));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.raison, QStringLiteral("Impossible d'écrire le fichier « /d/t.tsv » : le disque est plein."));
}

// The temporaries of a writer that died are cleared by the next save of the same file;
// those of a live writer are not.
TEST(fichier_texte, provisoires_d_un_ecrivain_mort_effaces)
{
    QTemporaryDir dossier;
    // Zero-filled and filled one short, since gethostname may leave a cut name without its final
    // NUL.
    char h[256] = {};
    ::gethostname(h, sizeof h - 1);
    const QString hote = QString::fromLocal8Bit(h);
    // A child that has exited and been waited for: its pid names no process.
    const pid_t mort = ::fork();
    // _exit keeps the child from running the test program's exit handlers and flushing its buffers
    // a second time.
    if (mort == 0)
        ::_exit(0);
    // A failed fork gives -1, and waitpid(-1) would wait for any child.
    ASSERT_GT(mort, 0);
    ::waitpid(mort, nullptr, 0);
    const QString reste = QStringLiteral(".t.tsv.~vadrolines.%1.%2.0_x").arg(hote).arg(mort);
    // The parent of the test process stands for a live writer other than the test itself.
    const QString vivant = QStringLiteral(".t.tsv.~vadrolines.%1.%2.0_y").arg(hote).arg(::getppid());
    ASSERT_TRUE(ecrire_octets(dossier.filePath(reste), "moitié"));
    ASSERT_TRUE(ecrire_octets(dossier.filePath(vivant), "en cours"));
    // Must come last: it is the save of t.tsv that clears the dead writer's file.
    ASSERT_TRUE(ecrire_octets(dossier.filePath("t.tsv"), "fin"));
    EXPECT_EQ(contenu_dossier(dossier.path()), (QStringList{vivant, "t.tsv"}));
}

// For the libraries that write only to a path: what they wrote, or nothing when they failed.
TEST(fichier_texte, octets_d_un_ecrivain_par_chemin)
{
    const auto octets = octets_ecrits_par([](const QString& chemin) {
        std::FILE* f = std::fopen(QFile::encodeName(chemin).constData(), "wb");
        if (!f)
            return false;
        // Goes back to overwrite the start, as a writer patching its header does, so the bytes
        // must be those of the closed file and not the order of the writes.
        std::fputs("PK et la suite", f);
        std::fseek(f, 0, SEEK_SET);
        std::fputs("ZK", f);
        return std::fclose(f) == 0;
    });
    ASSERT_TRUE(octets.has_value());
    EXPECT_EQ(*octets, QByteArray("ZK et la suite"));
    EXPECT_FALSE(octets_ecrits_par([](const QString&) { return false; }).has_value());
}

// A writer killed at any moment mid-save leaves the old file or the new one whole, and no
// other file in the folder.
TEST(fichier_texte, kill_pendant_l_enregistrement)
{
    QTemporaryDir dossier;
    const QString cible = dossier.filePath("grand.tsv");
    const qsizetype taille = 4 << 20;
    for (int essai = 0; essai < 12; ++essai) {
        QProcess p;
        p.start(QStringLiteral(VADROLINES_ECRIVAIN_ATOMIQUE), {cible, QString::number(taille)});
        // The target is opened below whenever the kill falls, so the test counts on a first save
        // being complete by the writer's first output.
        ASSERT_TRUE(p.waitForReadyRead(10000)) << p.readAllStandardError().toStdString();
        // A few milliseconds, then at random within the next saves.
        QThread::usleep(1000 + QRandomGenerator::global()->bounded(40000));
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(10000));
        // Shows that the signal ended the writer, and that it had not finished by itself before
        // the kill.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        QFile f(cible);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray lu = f.readAll();
        ASSERT_EQ(lu.size(), taille);
        EXPECT_TRUE(lu == QByteArray(taille, 'a') || lu == QByteArray(taille, 'b')) << "essai " << essai;
        // Between the link that names the whole temporary and the rename over the target lies
        // no more than a system call: a kill there may leave that temporary, under the dead
        // writer's name, and nothing else.
        for (const QString& e : contenu_dossier(dossier.path()))
            EXPECT_TRUE(e == "grand.tsv" || e.startsWith(".grand.tsv.~vadrolines.")) << e.toStdString() << " essai " << essai;
    }
    // The next save clears what a dead writer left.
    ASSERT_TRUE(enregistre_octets(cible, "fin"));
    EXPECT_EQ(contenu_dossier(dossier.path()), QStringList{"grand.tsv"});
}
