// Old binary workbooks (.xls): BIFF5 or BIFF8 records in the "Workbook" (or "Book") stream of
// an OLE2 compound file. The whole file is read into memory and every offset, count and chain
// is checked against what the buffer holds, so a damaged file is refused with a reason and
// never read outside its bytes; every loop is bounded by the bytes it walks.
#include "io/classeur.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

// A larger file is refused before it is read.
constexpr qint64 k_max_octets_xls = 512LL * 1024 * 1024;
// The grid of the format itself (65 536 rows, columns A to IV): a cell outside it is damage.
constexpr int k_max_lignes_xls = 65536;
constexpr int k_max_colonnes_xls = 256;

const QString& raison_endommage()
{
    static const QString r = QStringLiteral("classeur .xls endommagé ou illisible");
    return r;
}

QString endommage(const char* detail) { return raison_endommage() + QStringLiteral(" (") + QString::fromUtf8(detail) + QLatin1Char(')'); }

// Little-endian reads that give 0 (or all ones for 32 bits, "no sector") outside the buffer.
quint8 u8(const QByteArray& b, qsizetype o) { return o >= 0 && o < b.size() ? static_cast<quint8>(b.at(o)) : 0; }

quint16 u16(const QByteArray& b, qsizetype o)
{
    if (o < 0 || o + 2 > b.size())
        return 0;
    quint16 v;
    std::memcpy(&v, b.constData() + o, 2);
    return qFromLittleEndian(v);
}

quint32 u32(const QByteArray& b, qsizetype o)
{
    if (o < 0 || o + 4 > b.size())
        return 0xFFFFFFFF;
    quint32 v;
    std::memcpy(&v, b.constData() + o, 4);
    return qFromLittleEndian(v);
}

double f64(const QByteArray& b, qsizetype o)
{
    if (o < 0 || o + 8 > b.size())
        return 0;
    quint64 v;
    std::memcpy(&v, b.constData() + o, 8);
    v = qFromLittleEndian(v);
    double x;
    std::memcpy(&x, &v, 8);
    return x;
}

// n UTF-16 characters at any offset (the data is not aligned for char16_t), none past `fin`.
QString utf16(const QByteArray& b, qsizetype o, qsizetype n, qsizetype fin)
{
    n = std::max<qsizetype>(0, std::min(n, (std::min(fin, b.size()) - o) / 2));
    QString t(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        t[i] = QChar(u16(b, o + 2 * i));
    return t;
}

// ---- the compound file ----

// Sectors s, table[s], ... into one stream of `taille` bytes; false when the chain breaks off
// before (`hors_source` tells a sector past the end, as in a file cut short). A chain that
// loops is cut by the count of sectors the table can name.
bool chaine(const std::vector<quint32>& table, quint32 debut, qint64 taille, const QByteArray& source, int decalage,
            qsizetype base, QByteArray& r, bool* hors_source = nullptr)
{
    r.clear();
    const qsizetype secteur = qsizetype(1) << decalage;
    quint32 s = debut;
    for (size_t n = 0; r.size() < taille && s < table.size() && n < table.size(); ++n) {
        const qsizetype o = base + qsizetype(s) * secteur;
        if (o < 0 || o >= source.size()) {
            if (hors_source)
                *hors_source = true;
            break;
        }
        // The last sector of a file may be cut short.
        r.append(source.constData() + o, std::min(secteur, source.size() - o));
        s = table[s];
    }
    if (r.size() < taille)
        return false;
    r.truncate(taille);
    return true;
}

// The workbook stream of an OLE2 file; an empty reason when it holds none.
bool flux_classeur(const QByteArray& b, QByteArray& flux, QString& erreur)
{
    if (b.size() < 512) {
        erreur = endommage("fichier tronqué");
        return false;
    }
    const int decalage = u16(b, 0x1E), mini_decalage = u16(b, 0x20);
    if (decalage < 7 || decalage > 16 || mini_decalage < 2 || mini_decalage > decalage) {
        erreur = endommage("en-tête du fichier composé");
        return false;
    }
    const qsizetype secteur = qsizetype(1) << decalage;
    // No table, chain or stream can name more sectors than the file holds.
    const qsizetype nb_secteurs = b.size() / secteur + 1;
    const quint32 premier_dir = u32(b, 0x30), coupure = u32(b, 0x38);
    const quint32 premier_minifat = u32(b, 0x3C), nb_minifat = u32(b, 0x40);
    quint32 difat = u32(b, 0x44);
    // The sectors of the FAT: 109 in the header, then the DIFAT chain.
    std::vector<quint32> secteurs_fat;
    for (int i = 0; i < 109; ++i) {
        const quint32 v = u32(b, 0x4C + i * 4);
        if (v < 0xFFFFFFFA)
            secteurs_fat.push_back(v);
    }
    for (qsizetype garde = 0; difat < 0xFFFFFFFA && garde < nb_secteurs; ++garde) {
        const qsizetype o = (qsizetype(difat) + 1) * secteur;
        if (o + secteur > b.size())
            break;
        for (qsizetype i = 0; i < secteur / 4 - 1; ++i) {
            const quint32 v = u32(b, o + i * 4);
            if (v < 0xFFFFFFFA)
                secteurs_fat.push_back(v);
        }
        difat = u32(b, o + secteur - 4);
    }
    if (static_cast<qsizetype>(secteurs_fat.size()) > nb_secteurs) {
        erreur = endommage("table des secteurs");
        return false;
    }
    std::vector<quint32> fat;
    fat.reserve(secteurs_fat.size() * static_cast<size_t>(secteur / 4));
    for (quint32 s : secteurs_fat) {
        const qsizetype o = (qsizetype(s) + 1) * secteur;
        if (o + secteur > b.size()) {
            erreur = o >= b.size() ? endommage("fichier tronqué") : endommage("table des secteurs");
            return false;
        }
        for (qsizetype i = 0; i < secteur / 4; ++i)
            fat.push_back(u32(b, o + i * 4));
    }
    // A file cut short names sectors past its end.
    bool tronque = false;
    QByteArray dir;
    chaine(fat, premier_dir, b.size(), b, decalage, secteur, dir, &tronque);
    quint32 depart_mini = 0xFFFFFFFE, depart = 0xFFFFFFFE;
    qint64 taille_mini = 0, taille = -1;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        const int longueur = u16(dir, e + 0x40);
        const int type = u8(dir, e + 0x42);
        const QString nom = utf16(dir, e, std::max(0, std::min(longueur, 64) / 2 - 1), e + 64);
        if (type == 5 && e == 0) {
            depart_mini = u32(dir, e + 0x74);
            taille_mini = u32(dir, e + 0x78);
        } else if (type == 2 && taille < 0
                   && (nom.compare(u"Workbook", Qt::CaseInsensitive) == 0 || nom.compare(u"Book", Qt::CaseInsensitive) == 0)) {
            depart = u32(dir, e + 0x74);
            taille = u32(dir, e + 0x78);
        }
    }
    if (taille < 0) {
        erreur = tronque ? endommage("fichier tronqué")
                 : dir.isEmpty() ? endommage("répertoire du fichier composé") : endommage("pas de flux de classeur");
        return false;
    }
    if (taille > b.size() || taille_mini > b.size()) {
        erreur = endommage("taille du flux");
        return false;
    }
    bool entier;
    if (taille >= coupure) {
        entier = chaine(fat, depart, taille, b, decalage, secteur, flux, &tronque);
    } else {
        QByteArray mini, octets_minifat;
        chaine(fat, depart_mini, taille_mini, b, decalage, secteur, mini, &tronque);
        const qint64 taille_minifat = std::min<qint64>(qint64(nb_minifat) * secteur, b.size());
        chaine(fat, premier_minifat, taille_minifat, b, decalage, secteur, octets_minifat);
        std::vector<quint32> minifat;
        minifat.reserve(static_cast<size_t>(octets_minifat.size() / 4));
        for (qsizetype i = 0; i + 4 <= octets_minifat.size(); i += 4)
            minifat.push_back(u32(octets_minifat, i));
        entier = chaine(minifat, depart, taille, mini, mini_decalage, 0, flux);
    }
    if (!entier) {
        erreur = tronque ? endommage("fichier tronqué") : endommage("flux du classeur incomplet");
        return false;
    }
    return true;
}

// ---- BIFF records ----

struct enregistrement {
    int type = 0;
    qsizetype debut = 0;   // of the data, after the 4-byte header
    int longueur = 0;
};

// The record at `o`; false when its header or its data runs past the stream.
bool enregistrement_a(const QByteArray& flux, qsizetype o, enregistrement& e)
{
    if (o < 0 || o + 4 > flux.size())
        return false;
    e.type = u16(flux, o);
    e.longueur = u16(flux, o + 2);
    e.debut = o + 4;
    return e.debut + e.longueur <= flux.size();
}

enum : int {
    biff_formula = 0x0006,
    biff_eof = 0x000A,
    biff_datemode = 0x0022,
    biff_filepass = 0x002F,
    biff_continue = 0x003C,
    biff_codepage = 0x0042,
    biff_boundsheet = 0x0085,
    biff_mulrk = 0x00BD,
    biff_rstring = 0x00D6,
    biff_xf = 0x00E0,
    biff_sst = 0x00FC,
    biff_labelsst = 0x00FD,
    biff_number = 0x0203,
    biff_label = 0x0204,
    biff_boolerr = 0x0205,
    biff_string = 0x0207,
    biff_rk = 0x027E,
    biff_bof = 0x0809,
    biff_format = 0x041E,
};

// The bytes of a record and the CONTINUE records after it, read across their joins. At a
// join inside the characters of a string, BIFF8 repeats the string's flags byte, which says
// whether the rest is 8-bit or UTF-16.
class suite_continue {
public:
    suite_continue(const QByteArray& flux, const enregistrement& premier) : m_flux(flux)
    {
        m_morceaux.push_back({premier.debut, premier.longueur});
        qsizetype o = premier.debut + premier.longueur;
        enregistrement e;
        while (enregistrement_a(flux, o, e) && e.type == biff_continue) {
            m_morceaux.push_back({e.debut, e.longueur});
            o = e.debut + e.longueur;
        }
    }

    bool fini() const { return m_morceau >= m_morceaux.size(); }

    quint8 octet()
    {
        avance_si_bout();
        if (fini())
            return 0;
        const quint8 v = u8(m_flux, m_morceaux[m_morceau].first + m_position);
        ++m_position;
        return v;
    }
    quint16 mot() { return static_cast<quint16>(octet() | (octet() << 8)); }
    quint32 double_mot() { return mot() | (quint32(mot()) << 16); }
    void saute(qint64 n)
    {
        while (n > 0 && !fini()) {
            avance_si_bout();
            if (fini())
                break;
            const qint64 pas = std::min<qint64>(n, m_morceaux[m_morceau].second - m_position);
            m_position += pas;
            n -= pas;
        }
    }

    // An unicode string of the SST: count, flags, runs and phonetic sizes, characters, then
    // the runs and the phonetic block skipped.
    QString chaine()
    {
        const int n = mot();
        int options = octet();
        const int runs = (options & 0x08) ? mot() : 0;
        const quint32 phonetique = (options & 0x04) ? double_mot() : 0;
        QString t;
        t.reserve(std::min(n, 4096));
        while (t.size() < n && !fini()) {
            if (m_position >= m_morceaux[m_morceau].second) {
                ++m_morceau;
                m_position = 0;
                if (fini())
                    break;
                options = octet();
                continue;
            }
            const qsizetype debut = m_morceaux[m_morceau].first + m_position;
            const qsizetype reste = m_morceaux[m_morceau].second - m_position;
            if (options & 0x01) {
                const qsizetype k = std::min<qsizetype>(n - t.size(), reste / 2);
                if (k == 0) {  // half a character before a join: damage, the string ends here
                    m_position = m_morceaux[m_morceau].second;
                    continue;
                }
                t += utf16(m_flux, debut, k, debut + 2 * k);
                m_position += 2 * k;
            } else {
                const qsizetype k = std::min<qsizetype>(n - t.size(), reste);
                t += QString::fromLatin1(m_flux.constData() + debut, k);
                m_position += k;
            }
        }
        saute(qint64(runs) * 4 + phonetique);
        return t;
    }

private:
    void avance_si_bout()
    {
        while (!fini() && m_position >= m_morceaux[m_morceau].second) {
            ++m_morceau;
            m_position = 0;
        }
    }

    const QByteArray& m_flux;
    std::vector<std::pair<qsizetype, qsizetype>> m_morceaux;
    size_t m_morceau = 0;
    qsizetype m_position = 0;
};

QString erreur_biff(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// A packed RK number: 30 bits of an integer or of a double's high part, maybe divided by 100.
double valeur_rk(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<qint32>(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// The text decoder for an 8-bit codepage of BIFF5 (BIFF8 keeps its texts in UTF-16 or in
// the first 256 code points, which Latin-1 reads).
const char* nom_codepage(int cp)
{
    switch (cp) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000:
    case 32768: return "macintosh";
    default: return "windows-1252";
    }
}

class lecteur_xls : public lecteur_classeur {
public:
    bool ouvre(const QString& chemin, QString& erreur) override
    {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) {
            erreur = f.exists() ? QStringLiteral("fichier illisible") : QStringLiteral("fichier introuvable");
            return false;
        }
        if (f.size() > k_max_octets_xls) {
            erreur = QStringLiteral("classeur .xls trop volumineux");
            return false;
        }
        const QByteArray octets = f.readAll();
        if (!flux_classeur(octets, m_flux, erreur))
            return false;
        return lit_globaux(erreur);
    }

    QStringList feuilles() const override
    {
        QStringList noms;
        for (const auto& f : m_feuilles)
            noms.append(f.nom);
        return noms;
    }

    bool lit_feuille(int n, feuille_classeur& feuille, QString& erreur) override
    {
        feuille = feuille_classeur();
        if (n < 1 || n > static_cast<int>(m_feuilles.size())) {
            erreur = QStringLiteral("feuille absente");
            return false;
        }
        feuille.nom = m_feuilles[n - 1].nom;
        if (!lit_cellules(m_feuilles[n - 1].debut, feuille)) {
            // Its end lost: what was read may lack rows, so none of it is given.
            feuille = feuille_classeur();
            erreur = endommage("feuille tronquée");
            return false;
        }
        return true;
    }

private:
    struct feuille_xls {
        QString nom;
        qsizetype debut;   // its BOF in the stream
    };

    // A string of a record: 8- or 16-bit count, then (BIFF8) flags and characters.
    QString chaine_enregistrement(const enregistrement& e, qsizetype o, bool compte_16) const
    {
        const qsizetype fin = e.debut + e.longueur;
        const int n = compte_16 ? u16(m_flux, o) : u8(m_flux, o);
        o += compte_16 ? 2 : 1;
        if (!m_biff8)
            return texte_8_bits(o, std::min<qsizetype>(n, std::max<qsizetype>(0, fin - o)));
        const int options = u8(m_flux, o);
        ++o;
        if (options & 0x08)
            o += 2;  // rich text runs count
        if (options & 0x04)
            o += 4;  // phonetic size
        if (o > fin)
            return QString();
        if (options & 0x01)
            return utf16(m_flux, o, n, fin);
        return QString::fromLatin1(m_flux.constData() + o, std::min<qsizetype>(n, fin - o));
    }

    QString texte_8_bits(qsizetype o, qsizetype n) const
    {
        if (n <= 0)
            return QString();
        const QByteArrayView octets(m_flux.constData() + o, n);
        if (m_codepage == 1200)
            return QString::fromLatin1(octets);
        if (!m_decodeur)
            m_decodeur = std::make_unique<QStringDecoder>(nom_codepage(m_codepage));
        if (!m_decodeur->isValid())
            return QString::fromLatin1(octets);
        m_decodeur->resetState();
        return m_decodeur->decode(octets);
    }

    bool lit_globaux(QString& erreur)
    {
        enregistrement e;
        if (!enregistrement_a(m_flux, 0, e) || e.type != biff_bof || e.longueur < 4) {
            erreur = endommage("début du flux");
            return false;
        }
        const int version = u16(m_flux, e.debut);
        if (version != 0x0600 && version != 0x0500) {
            erreur = QStringLiteral("version de classeur .xls non prise en charge (Excel 5 à 2003 seulement)");
            return false;
        }
        m_biff8 = version == 0x0600;
        m_codepage = m_biff8 ? 1200 : 1252;
        qsizetype o = e.debut + e.longueur;
        bool fin = false;
        // Records run to the globals' EOF: each step moves at least 4 bytes on.
        while (!fin && enregistrement_a(m_flux, o, e)) {
            o = e.debut + e.longueur;
            switch (e.type) {
            case biff_eof:
                fin = true;
                break;
            case biff_filepass:
                erreur = QStringLiteral("classeur protégé par un mot de passe");
                return false;
            case biff_codepage:
                if (!m_biff8)
                    m_codepage = u16(m_flux, e.debut);
                break;
            case biff_datemode:
                m_1904 = u16(m_flux, e.debut) == 1;
                break;
            case biff_format:
                m_formats.insert(u16(m_flux, e.debut), chaine_enregistrement(e, e.debut + 2, m_biff8));
                break;
            case biff_xf:
                m_xf_format.push_back(u16(m_flux, e.debut + 2));
                break;
            case biff_boundsheet:
                // Worksheets only: charts and macro sheets have no cells to import.
                if (e.longueur >= 8 && u8(m_flux, e.debut + 5) == 0)
                    m_feuilles.push_back({chaine_enregistrement(e, e.debut + 6, false), qsizetype(u32(m_flux, e.debut))});
                break;
            case biff_sst:
                if (m_biff8)
                    lit_sst(e);
                break;
            default:
                break;
            }
        }
        if (!fin) {
            erreur = endommage("enregistrements tronqués");
            return false;
        }
        for (const feuille_xls& f : m_feuilles)
            if (!enregistrement_a(m_flux, f.debut, e) || e.type != biff_bof) {
                erreur = endommage("feuille introuvable dans le flux");
                return false;
            }
        if (m_feuilles.empty()) {
            erreur = QStringLiteral("classeur sans feuille");
            return false;
        }
        // Whether each XF shows a date, once, from its number format.
        m_xf_date.reserve(m_xf_format.size());
        for (int id : m_xf_format) {
            const auto code = m_formats.constFind(id);
            m_xf_date.push_back(est_format_date_interne(id) || (code != m_formats.cend() && est_code_format_date(*code)));
        }
        return true;
    }

    void lit_sst(const enregistrement& e)
    {
        suite_continue s(m_flux, e);
        s.saute(4);
        const quint32 nb = s.double_mot();
        // Each string takes at least 3 bytes, so the loop ends with the records.
        for (quint32 i = 0; i < nb && !s.fini(); ++i)
            m_sst.append(s.chaine());
    }

    bool est_date(int xf) const { return xf >= 0 && xf < static_cast<int>(m_xf_date.size()) && m_xf_date[xf]; }

    QString texte_nombre(double v, int xf) const { return est_date(xf) ? texte_date_serie(v, m_1904) : texte_valeur(v); }

    // False when the stream ends before the sheet's EOF.
    bool lit_cellules(qsizetype debut, feuille_classeur& feuille) const
    {
        enregistrement e;
        if (!enregistrement_a(m_flux, debut, e))
            return false;
        qsizetype o = e.debut + e.longueur;
        int profondeur = 1;        // an embedded chart has its own BOF … EOF
        qsizetype en_attente = -1;  // a formula's text result waits for its STRING record
        int ligne_attente = 0, colonne_attente = 0;
        const auto cellule = [&feuille](int l, int c, const QString& t) {
            if (l < k_max_lignes_xls && c < k_max_colonnes_xls)
                feuille.fixe(l + 1, c + 1, t);
        };
        const auto anomalie = [&feuille](int l, int c, const QString& t) {
            if (l < k_max_lignes_xls && c < k_max_colonnes_xls)
                feuille.note_anomalie(reference_cellule(l + 1, c + 1) + QLatin1Char(' ') + t);
        };
        while (profondeur > 0 && enregistrement_a(m_flux, o, e)) {
            o = e.debut + e.longueur;
            const qsizetype d = e.debut;
            if (e.type == biff_bof) {
                ++profondeur;
                continue;
            }
            if (e.type == biff_eof) {
                --profondeur;
                continue;
            }
            if (profondeur > 1)
                continue;
            const int l = u16(m_flux, d), c = u16(m_flux, d + 2), xf = u16(m_flux, d + 4);
            switch (e.type) {
            case biff_number:
                if (e.longueur >= 14)
                    cellule(l, c, texte_nombre(f64(m_flux, d + 6), xf));
                break;
            case biff_rk:
                if (e.longueur >= 10)
                    cellule(l, c, texte_nombre(valeur_rk(u32(m_flux, d + 6)), xf));
                break;
            case biff_mulrk:
                // Row, first column, (XF, RK) pairs, last column.
                for (int k = 0; 4 + 6 * k + 6 + 2 <= e.longueur; ++k)
                    cellule(l, c + k, texte_nombre(valeur_rk(u32(m_flux, d + 4 + 6 * k + 2)), u16(m_flux, d + 4 + 6 * k)));
                break;
            case biff_labelsst:
                if (e.longueur >= 10) {
                    const quint32 i = u32(m_flux, d + 6);
                    if (i < static_cast<quint32>(m_sst.size()))
                        cellule(l, c, m_sst.at(i));
                }
                break;
            case biff_label:
            case biff_rstring:
                if (e.longueur >= 8)
                    cellule(l, c, chaine_enregistrement(e, d + 6, true));
                break;
            case biff_boolerr:
                if (e.longueur >= 8) {
                    if (u8(m_flux, d + 7))
                        anomalie(l, c, erreur_biff(u8(m_flux, d + 6)));
                    else
                        cellule(l, c, u8(m_flux, d + 6) ? QStringLiteral("VRAI") : QStringLiteral("FAUX"));
                }
                break;
            case biff_formula:
                en_attente = -1;
                if (e.longueur < 20)
                    break;
                // A result that is not a number is marked by 0xFFFF in its last two bytes.
                if (u16(m_flux, d + 12) == 0xFFFF) {
                    const int sorte = u8(m_flux, d + 6), resultat = u8(m_flux, d + 8);
                    if (sorte == 0) {
                        en_attente = d;
                        ligne_attente = l;
                        colonne_attente = c;
                    } else if (sorte == 1) {
                        cellule(l, c, resultat ? QStringLiteral("VRAI") : QStringLiteral("FAUX"));
                    } else if (sorte == 2) {
                        anomalie(l, c, erreur_biff(resultat));
                    }
                } else {
                    cellule(l, c, texte_nombre(f64(m_flux, d + 6), xf));
                }
                break;
            case biff_string:
                if (en_attente >= 0)
                    cellule(ligne_attente, colonne_attente, chaine_enregistrement(e, d, true));
                en_attente = -1;
                break;
            default:
                break;
            }
        }
        return profondeur == 0;
    }

    QByteArray m_flux;
    bool m_biff8 = true;
    bool m_1904 = false;
    int m_codepage = 1200;
    std::vector<feuille_xls> m_feuilles;
    QStringList m_sst;
    QHash<int, QString> m_formats;                     // number format codes by index
    std::vector<int> m_xf_format;                     // number format of each XF
    std::vector<bool> m_xf_date;
    mutable std::unique_ptr<QStringDecoder> m_decodeur;  // made on the first 8-bit text
};

} // namespace

std::unique_ptr<lecteur_classeur> cree_lecteur_xls() { return std::make_unique<lecteur_xls>(); }
