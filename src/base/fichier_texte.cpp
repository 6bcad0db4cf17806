/*
 * Turns the bytes of text files into strings or lines and back. Each reader opens a file, takes
 * its bytes whole and hands them to a decoder, which picks the encoding from the bytes alone.
 * Writers go the other way, from lines to one text, then to bytes, then to ecrire_octets, where
 * the disk is written. Both directions use the same Windows-1252 table, so a change to it alters
 * what is read as well as what is saved.
 */
#include "base/fichier_texte.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <vector>

namespace {
// Windows-1252 code points for bytes 0x80..0x9F; 0 marks the five unassigned bytes,
// which are kept as the C1 control of the same value.
constexpr char16_t k_cp1252_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the byte for one UTF-16 unit, or -1 when there is none. U+20AC gives 0x80 and U+0081 gives
// 0x81, since that entry is 0, but U+0080 gives -1 because its byte belongs to U+20AC.
int octet_windows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (k_cp1252_80[i] == c || (k_cp1252_80[i] == 0 && c == 0x80 + i))
            return 0x80 + i;
    return -1;
}
} // namespace

QString decode_8bits(const QByteArray& octets)
{
    if (octets.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(octets.constData() + 3, octets.size() - 3);
    // Stateless makes a sequence cut short at the end of the bytes an error, instead of one kept
    // waiting for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8.decode(octets);
    if (!utf8.hasError())
        return texte;
    // Windows-1252 gives one UTF-16 unit per byte, so the size is known beforehand and the failed
    // UTF-8 text is wholly overwritten.
    texte.resize(octets.size());
    QChar* d = texte.data();
    for (qsizetype i = 0; i < octets.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(octets[i]);
        char16_t c = b;
        if (b >= 0x80 && b < 0xA0 && k_cp1252_80[b - 0x80] != 0)
            c = k_cp1252_80[b - 0x80];
        d[i] = QChar(c);
    }
    return texte;
}

bool tient_en_windows1252(const QString& texte)
{
    // A character beyond U+FFFF is seen as two surrogates, which have no byte, so it sends the
    // text to UTF-8.
    for (QChar c : texte)
        if (octet_windows1252(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray encode_8bits(const QString& texte)
{
    // This test must come first: in the loop below, a character without a byte would give -1 and
    // be stored as 0xFF.
    if (!tient_en_windows1252(texte))
        return QByteArray("\xEF\xBB\xBF") + texte.toUtf8();
    QByteArray octets(texte.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texte.size(); ++i)
        octets[i] = static_cast<char>(octet_windows1252(texte[i].unicode()));
    return octets;
}

QStringList decoupe_lignes(const QString& texte)
{
    QStringList lignes;
    qsizetype debut = 0;
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lignes.append(texte.mid(debut, i - debut));
            // CR LF counts as one line end; without this skip, "a\r\nb" would give an empty line
            // between "a" and "b".
            if (c == QLatin1Char('\r') && i + 1 < n && texte[i + 1] == QLatin1Char('\n'))
                ++i;
            debut = i + 1;
        }
    }
    if (debut < n)
        lignes.append(texte.mid(debut));
    return lignes;
}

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
    if (octets.startsWith("\xEF\xBB\xBF"))
        return decoupe_lignes(decode_8bits(octets));
    struct morceau {
        qsizetype debut, taille;
    };
    // Line bounds are kept as offsets into octets, so a second pass in the other encoding needs no
    // new split.
    std::vector<morceau> morceaux;
    const char* d = octets.constData();
    const qsizetype n = octets.size();
    qsizetype debut = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (c == '\r' || c == '\n') {
            morceaux.push_back({debut, i - debut});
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
    lignes.clear();
    for (const morceau& m : morceaux) {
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

QString decode_source(const QByteArray& octets, lecture_source* etat)
{
    if (etat)
        *etat = lecture_source::lu;
    // Skips the two BOM bytes, so it may only be called once a BOM has been found.
    const auto utf16 = [&](QStringConverter::Encoding e) {
        QStringDecoder d(e, QStringDecoder::Flag::Stateless);
        return QString(d.decode(QByteArrayView(octets.constData() + 2, octets.size() - 2)));
    };
    if (octets.startsWith("\xFF\xFE"))
        return utf16(QStringConverter::Utf16LE);
    if (octets.startsWith("\xFE\xFF"))
        return utf16(QStringConverter::Utf16BE);
    // Has to follow the BOM tests, since UTF-16 text is normally full of NUL bytes: "A" is 41 00
    // in little endian.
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
    // decode_source sets etat here. Text refused for its NUL bytes gives an empty list, as an
    // empty file does, so only etat tells them apart.
    return decoupe_lignes(decode_source(f.readAll(), etat));
}

bool ecrire_octets(const QString& chemin, const QByteArray& octets, bool atomique)
{
    if (atomique) {
        // The new file replaces the old one, so it would take the default mode: a file the
        // user made read-only, or shared with the group, keeps its own.
        // The "User" flags say what this process may do, not the file's mode: left out.
        const QFileDevice::Permissions mode = QFile::permissions(chemin)
                                              & ~(QFileDevice::ReadUser | QFileDevice::WriteUser
                                                  | QFileDevice::ExeUser);
        // Asked before the commit, after which the file exists in any case. A new file has no
        // earlier mode to put back.
        const bool existait = QFile::exists(chemin);
        QSaveFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        if (f.write(octets) != octets.size()) {
            f.cancelWriting();
            return false;
        }
        if (!f.commit())
            return false;
        if (existait)
            QFile::setPermissions(chemin, mode);
        return true;
    }
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(octets) == octets.size();
}

bool ecrire_texte(const QString& chemin, const QString& texte, bool atomique)
{
    return ecrire_octets(chemin, encode_8bits(texte), atomique);
}

bool ecrire_lignes(const QString& chemin, const QStringList& lignes, bool atomique)
{
    QString texte;
    qsizetype taille = 0;
    // Two more per line for CR LF: "ab" and "" need 4 + 2 = 6 characters, reserved at once.
    for (const QString& l : lignes)
        taille += l.size() + 2;
    texte.reserve(taille);
    for (const QString& l : lignes) {
        texte += l;
        texte += QLatin1String("\r\n");
    }
    return ecrire_texte(chemin, texte, atomique);
}
