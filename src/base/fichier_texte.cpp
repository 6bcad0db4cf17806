/*
 * Turns the bytes of text files into lines, and saves content so that a regular file holds either
 * its old content or the whole new one. Reading tries a byte order mark, then strict UTF-8, then
 * Windows-1252; encode_8bits prefers Windows-1252 and turns to UTF-8 with a mark when a character
 * does not fit. The saving functions all end in enregistre_octets, which follows links, checks the
 * target, fills a temporary in the same folder, syncs it and renames it over the target. Failures
 * come back as a resultat_ecriture with a French text, and the bool forms keep only its ok.
 */
#include "base/fichier_texte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Windows-1252 code points for bytes 0x80..0x9F; 0 marks the five unassigned bytes,
// which are kept as the C1 control of the same value.
constexpr char16_t k_cp1252_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte for a character, or -1 when Windows-1252 has none. The table is searched by value, the
// reverse of its use in decode_8bits.
int octet_windows1252(char16_t c)
{
    // These ranges have the same value in both. The early return also keeps U+0000 from matching
    // the 0 marks of the table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // U+20AC is entry 0 and gives 0x80. U+0081 finds the mark 0 at entry 1 and equals 0x80 + 1, so
    // it gives 0x81. U+0080 matches neither way, because entry 0 is assigned, and gives -1.
    for (int i = 0; i < 32; ++i)
        if (k_cp1252_80[i] == c || (k_cp1252_80[i] == 0 && c == 0x80 + i))
            return 0x80 + i;
    return -1;
}
} // namespace

// The order of the tests matters: any byte sequence can be read as Windows-1252, so that reading
// comes last, once UTF-8 has failed. Plain ASCII gives the same text both ways.
QString decode_8bits(const QByteArray& octets)
{
    if (octets.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(octets.constData() + 3, octets.size() - 3);
    // Stateless makes a sequence cut off at the end of the data an error, instead of holding it
    // back for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place when the result is converted to a QString, so hasError() has a
    // meaning only after this line.
    QString texte = utf8.decode(octets);
    if (!utf8.hasError())
        return texte;
    // One byte makes one character here, so the string is sized once and every position is
    // overwritten.
    texte.resize(octets.size());
    QChar* d = texte.data();
    for (qsizetype i = 0; i < octets.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(octets[i]);
        char16_t c = b;
        // Byte 0x92 looks up entry 18 and becomes U+2019, the curly apostrophe; 0x81 finds the
        // mark 0 and stays U+0081.
        if (b >= 0x80 && b < 0xA0 && k_cp1252_80[b - 0x80] != 0)
            c = k_cp1252_80[b - 0x80];
        d[i] = QChar(c);
    }
    return texte;
}

bool tient_en_windows1252(const QString& texte)
{
    // Works on UTF-16 units. The surrogate halves of characters beyond U+FFFF have no byte, so
    // such a text does not fit.
    for (QChar c : texte)
        if (octet_windows1252(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray encode_8bits(const QString& texte)
{
    // One character that does not fit switches the whole text to UTF-8. The mark in front lets
    // decode_8bits recognise it without having to test the bytes.
    if (!tient_en_windows1252(texte))
        return QByteArray("\xEF\xBB\xBF") + texte.toUtf8();
    // Left uninitialised because the loop fills each byte; no -1 can occur, as the text has just
    // been tested.
    QByteArray octets(texte.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texte.size(); ++i)
        octets[i] = static_cast<char>(octet_windows1252(texte[i].unicode()));
    return octets;
}

// Accepts "\r", "\n" and "\r\n", even mixed in one text: "a\r\n\nb" gives "a", "" and "b".
QStringList decoupe_lignes(const QString& texte)
{
    QStringList lignes;
    qsizetype debut = 0;
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lignes.append(texte.mid(debut, i - debut));
            // Skips the second half of "\r\n", which would otherwise add an empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && texte[i + 1] == QLatin1Char('\n'))
                ++i;
            debut = i + 1;
        }
    }
    // Adds a last line that has no line end. "a\n" gives one line, not two, and an empty text
    // gives no line at all.
    if (debut < n)
        lignes.append(texte.mid(debut));
    return lignes;
}

// ok may be null. It is what tells a file that could not be opened from an empty one, since both
// return an empty text.
QString lire_texte(const QString& chemin, bool* ok)
{
    QFile f(chemin);
    const bool ouvert = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = ouvert;
    if (!ouvert)
        return {};
    return decode_8bits(f.readAll());
}

namespace {
// The lines of a file without its text held whole beside them: each line is decoded from its
// own bytes, which gives the same texts since line ends are single bytes in both encodings.
QStringList lignes_8bits(const QByteArray& octets)
{
    // The mark has to be skipped and settles the encoding for all lines, so this case takes the
    // plain route.
    if (octets.startsWith("\xEF\xBB\xBF"))
        return decoupe_lignes(decode_8bits(octets));
    // The position and length of a line inside octets, without its line end. No bytes are copied,
    // so octets must outlive the list.
    struct morceau {
        qsizetype debut, taille;
    };
    std::vector<morceau> morceaux;
    const char* d = octets.constData();
    const qsizetype n = octets.size();
    qsizetype debut = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (c == '\r' || c == '\n') {
            morceaux.push_back({debut, i - debut});
            // The same rules for line ends as in decoupe_lignes; the two must stay alike for both
            // routes to give the same lines.
            if (c == '\r' && i + 1 < n && d[i + 1] == '\n')
                ++i;
            debut = i + 1;
        }
    }
    if (debut < n)
        morceaux.push_back({debut, n - debut});
    QStringList lignes;
    lignes.reserve(static_cast<qsizetype>(morceaux.size()));
    // UTF-8 when the whole file is: a bad sequence cannot span a line end, so a line that
    // fails tells the whole file is Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (const morceau& m : morceaux) {
        lignes.append(utf8.decode(QByteArrayView(d + m.debut, m.taille)));
        if (utf8.hasError())
            break;
    }
    if (!utf8.hasError())
        return lignes;
    // Lines already decoded are dropped, because a file is read in one encoding throughout. They
    // may hold bytes that happened to form valid UTF-8.
    lignes.clear();
    for (const morceau& m : morceaux) {
        // Latin-1 gives each byte the code point of its value, so only 0x80 to 0x9F remain to be
        // mapped through the table.
        QString ligne = QString::fromLatin1(d + m.debut, m.taille);
        for (QChar& c : ligne) {
            const char16_t u = c.unicode();
            if (u >= 0x80 && u < 0xA0 && k_cp1252_80[u - 0x80] != 0)
                c = QChar(k_cp1252_80[u - 0x80]);
        }
        lignes.append(std::move(ligne));
    }
    return lignes;
}
} // namespace

QStringList lire_lignes(const QString& chemin, bool* ok)
{
    QFile f(chemin);
    const bool ouvert = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = ouvert;
    if (!ouvert)
        return {};
    return lignes_8bits(f.readAll());
}

// Adds UTF-16 to what decode_8bits accepts. An empty text may be an empty source or a refused one;
// etat, which may be null, tells which.
QString decode_source(const QByteArray& octets, lecture_source* etat)
{
    if (etat)
        *etat = lecture_source::lu;
    const auto utf16 = [&](QStringConverter::Encoding e) {
        // The two bytes of the mark are skipped, so they do not reach the text.
        QStringDecoder d(e, QStringDecoder::Flag::Stateless);
        return QString(d.decode(QByteArrayView(octets.constData() + 2, octets.size() - 2)));
    };
    if (octets.startsWith("\xFF\xFE"))
        return utf16(QStringConverter::Utf16LE);
    if (octets.startsWith("\xFE\xFF"))
        return utf16(QStringConverter::Utf16BE);
    // Tested after the marks, since UTF-16 with a mark holds zero bytes as well: "A" is 41 00 in
    // little endian. Without a mark the byte order is not guessed, and the source is refused.
    if (octets.contains('\0')) {
        if (etat)
            *etat = lecture_source::utf16_sans_bom;
        return {};
    }
    return decode_8bits(octets);
}

QStringList lire_lignes_source(const QString& chemin, lecture_source* etat)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        if (etat)
            *etat = lecture_source::illisible;
        return {};
    }
    // decode_source sets etat, so a source refused for its zero bytes gives no lines together with
    // utf16_sans_bom.
    return decoupe_lignes(decode_source(f.readAll(), etat));
}

namespace {

QString dossier_de(const QString& chemin)
{
    const QString d = QFileInfo(chemin).path();
    return d.isEmpty() ? QStringLiteral(".") : d;
}

resultat_ecriture echec(const QString& chemin, int erreur_systeme)
{
    return echec_ecriture(chemin, cause_ecriture(chemin, erreur_systeme));
}

// write() until all is written; false with errno set otherwise (ENOSPC for a full disk).
bool ecrit_tout(int fd, const QByteArray& octets)
{
    const char* p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        // At most 16 MiB (1 << 24 bytes) are asked for at a time. write() may take fewer, so p and
        // reste advance by what it reports.
        const ssize_t n = ::write(fd, p, static_cast<size_t>(std::min<qsizetype>(reste, 1 << 24)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for the caller, who builds the
            // message from it.
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        reste -= n;
    }
    return true;
}

// Follows symbolic links to the file they name (which may not exist yet), so that the link
// stays a link and its target is what gets replaced.
std::optional<QString> cible_des_liens(const QString& chemin, int& erreur)
{
    QString courant = chemin;
    // The limit ends a cycle such as a -> b -> a, which is then reported as ELOOP.
    for (int i = 0; i < 40; ++i) {
        const QByteArray nom = QFile::encodeName(courant);
        struct stat st {};
        // A name that does not exist ends the search as well: it is the file to be created,
        // possibly through a dangling link.
        if (::lstat(nom.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return courant;
        char tampon[PATH_MAX];
        // readlink() writes no terminating zero, so the length n is what bounds the name below.
        const ssize_t n = ::readlink(nom.constData(), tampon, sizeof tampon - 1);
        if (n < 0) {
            erreur = errno;
            return std::nullopt;
        }
        const QString lien = QFile::decodeName(QByteArray(tampon, n));
        // A relative link counts from the folder of the link, not from the current one: /a/b/lien
        // naming "../c.txt" leads to /a/b/../c.txt.
        courant = QDir::isAbsolutePath(lien) ? lien : QDir(dossier_de(courant)).filePath(lien);
    }
    erreur = ELOOP;
    return std::nullopt;
}

// Temporaries are named ".NAME.~vadrolines.HOST.PID.N" beside the target: a name that says
// whose they are, so the next save of NAME can clear those of a writer that died.
QString hote()
{
    // The zeroed array and the length of one less keep the name terminated even when it is cut. A
    // "/" is replaced because the result becomes part of a file name.
    char h[256] = {};
    if (::gethostname(h, sizeof h - 1) != 0)
        return QStringLiteral("local");
    return QString::fromLocal8Bit(h).replace(QLatin1Char('/'), QLatin1Char('_'));
}

QString prefixe_provisoire(const QString& nom) { return QLatin1Char('.') + nom + QStringLiteral(".~vadrolines."); }

QString nom_provisoire(const QString& nom)
{
    // The counter separates the saves of one process, also from several threads; the random part
    // covers a process number that is used again. A name looks like
    // ".notes.txt.~vadrolines.pc.4211.0_1k9f".
    static std::atomic<unsigned> compteur{0};
    return prefixe_provisoire(nom) + hote() + QLatin1Char('.') + QString::number(::getpid()) + QLatin1Char('.')
           + QString::number(compteur++) + QLatin1Char('_') + QString::number(QRandomGenerator::global()->generate(), 36);
}

void efface_provisoires_morts(const QString& dossier, const QString& nom)
{
    // The host name is part of the prefix because a process number can be checked only on its own
    // machine; in a shared folder the temporaries of other hosts are left alone.
    const QString prefixe = prefixe_provisoire(nom) + hote() + QLatin1Char('.');
    const QStringList restes = QDir(dossier).entryList({prefixe + QLatin1Char('*')},
                                                      QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& r : restes) {
        bool ok = false;
        // What follows the prefix begins with the process number: "4211.0_1k9f" gives 4211. A name
        // that does not parse is skipped.
        const pid_t pid = static_cast<pid_t>(r.mid(prefixe.size()).section(QLatin1Char('.'), 0, 0).toLong(&ok));
        // Signal 0 sends nothing and only checks that the process exists. ESRCH alone proves that
        // it is gone; EPERM would mean that it runs under another user, and its file is kept.
        if (ok && pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlink(QFile::encodeName(QDir(dossier).filePath(r)).constData());
    }
}

// Device, FIFO or socket: written where it is, as a shell redirection would.
resultat_ecriture ecrit_sur_place(const QString& affiche, const QByteArray& cible, const QByteArray& octets)
{
    // Without O_CREAT and O_TRUNC, since the target exists and is not a regular file. O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(cible.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return echec(affiche, errno);
    if (!ecrit_tout(fd, octets)) {
        // Kept before close(), which may change errno.
        const int e = errno;
        ::close(fd);
        return echec(affiche, e);
    }
    if (::close(fd) != 0 && errno != EINTR)
        return echec(affiche, errno);
    return {true, {}, {}};
}

// The temporary's content, group and mode, on disk before it takes the target's place; the
// system error, or 0.
int remplit_provisoire(int fd, const QByteArray& octets, std::optional<mode_t> mode, std::optional<gid_t> groupe)
{
    // The order counts: a change of group can clear the set-user and set-group bits, so the mode
    // comes after it, and fsync() comes last to cover everything.
    if (!ecrit_tout(fd, octets))
        return errno;
    // An owner of -1 leaves the owner unchanged.
    if (groupe && ::fchown(fd, static_cast<uid_t>(-1), *groupe) != 0) {
        // Another group than one's own cannot be given: the file takes the user's.
    }
    if (mode && ::fchmod(fd, *mode) != 0)
        return errno;
    // Without this sync, a power cut after the rename could leave the target's name on a file
    // whose content never reached the disk.
    if (::fsync(fd) != 0)
        return errno;
    return 0;
}

// The content in a named temporary, then renamed over the target: for file systems without
// unnamed temporaries, or without /proc to give one a name.
resultat_ecriture par_provisoire_nomme(const QString& affiche, const QString& dossier, const QString& nom,
                                       const QByteArray& cible, const QByteArray& octets, std::optional<mode_t> mode,
                                       std::optional<gid_t> groupe)
{
    QByteArray provisoire;
    int fd = -1;
    // Only a name already taken leads to another try. O_EXCL guarantees that the file opened is a
    // new one, and not an existing file or a link.
    for (int essai = 0; essai < 20 && fd < 0; ++essai) {
        provisoire = QFile::encodeName(QDir(dossier).filePath(nom_provisoire(nom)));
        fd = ::open(provisoire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return echec(affiche, errno);
    }
    if (fd < 0)
        return echec(affiche, EEXIST);
    const auto abandon = [&](int e) {
        ::close(fd);
        ::unlink(provisoire.constData());
        return echec(affiche, e);
    };
    if (const int e = remplit_provisoire(fd, octets, mode, groupe); e != 0)
        return abandon(e);
    // From here the descriptor is closed whatever the result, so abandon, which would close it
    // again, is not used. An error at close can still report data that was not written.
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(provisoire.constData());
        return echec(affiche, e);
    }
    // Both names are in one folder, so the rename replaces the target in one step: a reader sees
    // the old file or the new one.
    if (::rename(provisoire.constData(), cible.constData()) != 0) {
        const int e = errno;
        ::unlink(provisoire.constData());
        return echec(affiche, e);
    }
    return {true, {}, {}};
}

// Puts the renamed entry itself on disk. Its errors are not reported, as the new content is
// already in place under its name.
void synchronise_dossier(const QString& dossier)
{
    const int d = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

} // namespace

// The cause is also returned on its own, beside the full sentence, so a caller can word its own
// message around it.
resultat_ecriture echec_ecriture(const QString& chemin, const QString& cause)
{
    return {false, cause,
            QStringLiteral("Impossible d'écrire le fichier « ") + QDir::toNativeSeparators(chemin)
                + QStringLiteral(" » : ") + cause + QLatin1Char('.')};
}

// Puts an errno value into words for the user. An exhausted quota reads as a full disk, and codes
// not listed are shown by their number.
QString cause_ecriture(const QString& chemin, int erreur_systeme)
{
    QString cause;
    switch (erreur_systeme) {
    case ENOSPC:
    case EDQUOT: cause = QStringLiteral("le disque est plein"); break;
    case EROFS: cause = QStringLiteral("le disque est en lecture seule"); break;
    case EACCES:
    case EPERM:
        cause = QStringLiteral("accès refusé, le dossier « ") + QDir::toNativeSeparators(dossier_de(chemin))
                + QStringLiteral(" » ou le fichier est en lecture seule");
        break;
    case ENOENT:
    case ENOTDIR:
        cause = QStringLiteral("le dossier « ") + QDir::toNativeSeparators(dossier_de(chemin))
                + QStringLiteral(" » n'existe pas");
        break;
    case EISDIR: cause = QStringLiteral("c'est un dossier"); break;
    case ENXIO: cause = QStringLiteral("personne ne lit ce fichier spécial"); break;
    case ELOOP: cause = QStringLiteral("trop de liens symboliques"); break;
    case ENAMETOOLONG: cause = QStringLiteral("le nom est trop long"); break;
    case EIO: cause = QStringLiteral("erreur d'entrée-sortie du disque"); break;
    default: cause = QStringLiteral("erreur du système ") + QString::number(erreur_systeme); break;
    }
    return cause;
}

resultat_ecriture enregistre_octets(const QString& chemin, const QByteArray& octets)
{
    if (chemin.isEmpty())
        return echec(chemin, ENOENT);
    int erreur = 0;
    // Later messages name chemin, the path the caller gave, while the work is done on the resolved
    // target.
    const std::optional<QString> resolu = cible_des_liens(chemin, erreur);
    if (!resolu)
        return echec(chemin, erreur);
    const QByteArray cible = QFile::encodeName(*resolu);
    const QString dossier = dossier_de(*resolu);
    const QString nom = QFileInfo(*resolu).fileName();

    // Both stay empty for a new file, which then gets 0666 less the umask and the default group.
    std::optional<mode_t> mode;
    std::optional<gid_t> groupe;
    struct stat st {};
    if (::stat(cible.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return echec(chemin, EISDIR);
        // A rename would replace a device or a FIFO with an ordinary file, so these are written
        // directly.
        if (!S_ISREG(st.st_mode))
            return ecrit_sur_place(chemin, cible, octets);
        // A file without any write permission is the user's "do not touch", root or not.
        if ((st.st_mode & 0222) == 0 || ::access(cible.constData(), W_OK) != 0)
            return echec_ecriture(chemin, QStringLiteral("le fichier est en lecture seule"));
        // Keeps the permissions with the set-user, set-group and sticky bits and drops the file
        // type: 0100644 gives 0644.
        mode = st.st_mode & 07777;
        groupe = st.st_gid;
    } else if (errno != ENOENT) {
        // Only ENOENT goes on, as a file to be created.
        return echec(chemin, errno);
    }
    // Checked before the temporary is opened, because ENOENT from that open is taken as a cue to
    // use a named temporary and no longer as a missing folder.
    struct stat sd {};
    if (::stat(QFile::encodeName(dossier).constData(), &sd) != 0)
        return echec(chemin, errno == ENOTDIR ? ENOTDIR : ENOENT);
    if (!S_ISDIR(sd.st_mode))
        return echec(chemin, ENOTDIR);

    efface_provisoires_morts(dossier, nom);
    // Unnamed until it is whole: a kill before the link leaves nothing in the folder.
    const int fd = ::open(QFile::encodeName(dossier).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // These codes are the ones taken to mean that unnamed temporaries are not available here.
        // Others, such as a full disk or a refused access, would fail the same way with a named
        // one and are reported at once.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) {
            auto r = par_provisoire_nomme(chemin, dossier, nom, cible, octets, mode, groupe);
            if (r)
                synchronise_dossier(dossier);
            return r;
        }
        return echec(chemin, errno);
    }
    // Closing is enough to discard the file, which has no name yet.
    const auto abandon = [&](int e) {
        ::close(fd);
        return echec(chemin, e);
    };
    if (const int e = remplit_provisoire(fd, octets, mode, groupe); e != 0)
        return abandon(e);
    const QByteArray par_proc = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray provisoire;
    int lie = -1;
    // linkat() cannot replace an existing file, so the content first gets a temporary name and is
    // then renamed over the target.
    for (int essai = 0; essai < 20 && lie != 0; ++essai) {
        provisoire = QFile::encodeName(QDir(dossier).filePath(nom_provisoire(nom)));
        // AT_SYMLINK_FOLLOW makes the link go to the open file behind the /proc entry and not to
        // the entry itself.
        lie = ::linkat(AT_FDCWD, par_proc.constData(), AT_FDCWD, provisoire.constData(), AT_SYMLINK_FOLLOW);
        if (lie != 0 && errno != EEXIST)
            break;
    }
    if (lie != 0) {
        const int e = errno;
        ::close(fd);
        // No /proc to name the file by: the same content through a named temporary.
        if (e == ENOENT) {
            auto r = par_provisoire_nomme(chemin, dossier, nom, cible, octets, mode, groupe);
            if (r)
                synchronise_dossier(dossier);
            return r;
        }
        return echec(chemin, e);
    }
    // The rename follows the link at once: a kill between the two is the only moment that
    // leaves a temporary, and the next save of the file clears it.
    const int renomme = ::rename(provisoire.constData(), cible.constData());
    // Taken before close() can change it; it has a meaning only when the rename failed.
    const int e = errno;
    ::close(fd);
    if (renomme != 0) {
        ::unlink(provisoire.constData());
        return echec(chemin, e);
    }
    synchronise_dossier(dossier);
    return {true, {}, {}};
}

// Gives the bytes produced by a writer that can only write to a path, without a file on disk. No
// value means that the writer or the reading failed, while an empty array means that it wrote
// nothing.
std::optional<QByteArray> octets_ecrits_par(const std::function<bool(const QString& chemin)>& ecrivain)
{
    const int fd = ::memfd_create("vadrolines", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The path names this process's own descriptor, so it is valid only during the call, while fd
    // is open.
    const bool ok = ecrivain(QStringLiteral("/proc/self/fd/") + QString::number(fd));
    std::optional<QByteArray> octets;
    struct stat st {};
    if (ok && ::fstat(fd, &st) == 0) {
        QByteArray lu(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
        qsizetype fait = 0;
        while (fait < lu.size()) {
            // pread() takes an explicit offset, so the position at which the writer left the
            // descriptor does not matter.
            const ssize_t n = ::pread(fd, lu.data() + fait, static_cast<size_t>(lu.size() - fait), fait);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            fait += n;
        }
        // A short read gives no value rather than part of the content.
        if (fait == lu.size())
            octets = std::move(lu);
    }
    ::close(fd);
    return octets;
}

bool ecrire_octets(const QString& chemin, const QByteArray& octets)
{
    return enregistre_octets(chemin, octets).ok;
}

bool ecrire_texte(const QString& chemin, const QString& texte)
{
    // Line ends stay as they are in the text, unlike in the functions that take lines.
    return enregistre_octets(chemin, encode_8bits(texte)).ok;
}

// Each line ends with "\r\n", the last one too: "a", "b" gives "a\r\nb\r\n". An empty list makes
// an empty file.
resultat_ecriture enregistre_lignes(const QString& chemin, const QStringList& lignes)
{
    QString texte;
    qsizetype taille = 0;
    // The 2 counts the line end, so the text is built without growing again.
    for (const QString& l : lignes)
        taille += l.size() + 2;
    texte.reserve(taille);
    for (const QString& l : lignes) {
        texte += l;
        texte += QLatin1String("\r\n");
    }
    return enregistre_octets(chemin, encode_8bits(texte));
}

bool ecrire_lignes(const QString& chemin, const QStringList& lignes)
{
    return enregistre_lignes(chemin, lignes).ok;
}

// The form for exports: "\n" line ends and UTF-8 without a mark, whatever the characters are, in
// contrast to enregistre_lignes.
QByteArray octets_export(const QStringList& lignes)
{
    qsizetype taille = 0;
    for (const QString& l : lignes)
        taille += l.size() + 1;
    QString texte;
    texte.reserve(taille);
    for (const QString& l : lignes) {
        texte += l;
        texte += QLatin1Char('\n');
    }
    return texte.toUtf8();
}

resultat_ecriture enregistre_lignes_export(const QString& chemin, const QStringList& lignes)
{
    return enregistre_octets(chemin, octets_export(lignes));
}

resultat_ecriture enregistre_texte_export(const QString& chemin, const QString& texte)
{
    // Splitting first makes the line ends uniform: "a\r\nb" is saved as "a\nb\n", with an end
    // added to the last line.
    return enregistre_lignes_export(chemin, decoupe_lignes(texte));
}

