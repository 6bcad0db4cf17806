// Old binary workbooks (.xls, BIFF in an OLE2 file) through libfreexl, which reads the cells'
// stored values (and the values cached for formulas) and gives dates in ISO text.
#include "io/classeur.h"

#include <QFile>
#include <QtEndian>
#include <QHash>
#include <QSet>

#include <cstring>
#include <vector>

#include <freexl.h>

namespace {

QString raison_freexl(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("fichier introuvable");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("mémoire insuffisante");
    default:
        return QStringLiteral("classeur .xls endommagé ou illisible (code %1)").arg(code);
    }
}

// libfreexl skips formula cells: their cached values are read here from the BIFF records of
// the compound file's "Workbook" stream (FORMULA and the STRING that follows a text result).
class formules_biff {
public:
    struct valeur {
        QString texte;
        bool erreur = false;
    };
    // Per sheet (in the order of the workbook's sheet list): (row, column) from 0 → value.
    std::vector<QHash<quint64, valeur>> feuilles;

    bool lit(const QString& chemin, bool systeme_1904)
    {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly) || f.size() > 512LL * 1024 * 1024)
            return false;
        m_fichier = f.readAll();
        m_1904 = systeme_1904;
        QByteArray flux;
        if (!flux_classeur(flux))
            return false;
        lit_biff(flux);
        return true;
    }

private:
    quint32 u32(const QByteArray& b, qsizetype o) const
    {
        if (o < 0 || o + 4 > b.size())
            return 0xFFFFFFFF;
        quint32 v;
        std::memcpy(&v, b.constData() + o, 4);
        return qFromLittleEndian(v);
    }
    quint16 u16(const QByteArray& b, qsizetype o) const
    {
        if (o < 0 || o + 2 > b.size())
            return 0;
        quint16 v;
        std::memcpy(&v, b.constData() + o, 2);
        return qFromLittleEndian(v);
    }

    // A chain of sectors (or mini sectors) into one stream, bounded against loops.
    QByteArray chaine(const std::vector<quint32>& table, quint32 debut, qint64 taille, const QByteArray& source,
                      int decalage, qsizetype base) const
    {
        QByteArray r;
        const qsizetype secteur = qsizetype(1) << decalage;
        quint32 s = debut;
        for (size_t n = 0; s < table.size() && n <= table.size() && r.size() < taille; ++n) {
            const qsizetype o = base + qsizetype(s) * secteur;
            if (o < 0 || o + secteur > source.size())
                break;
            r.append(source.constData() + o, secteur);
            s = table[s];
        }
        return r.left(taille);
    }

    bool flux_classeur(QByteArray& flux)
    {
        const QByteArray& b = m_fichier;
        if (b.size() < 512)
            return false;
        const int decalage = u16(b, 0x1E), mini_decalage = u16(b, 0x20);
        if (decalage < 7 || decalage > 16 || mini_decalage < 2 || mini_decalage > decalage)
            return false;
        const qsizetype secteur = qsizetype(1) << decalage;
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
        for (int garde = 0; difat < 0xFFFFFFFA && garde < 100000; ++garde) {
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
        std::vector<quint32> fat;
        for (quint32 s : secteurs_fat) {
            const qsizetype o = (qsizetype(s) + 1) * secteur;
            if (o + secteur > b.size())
                return false;
            for (qsizetype i = 0; i < secteur / 4; ++i)
                fat.push_back(u32(b, o + i * 4));
        }
        const QByteArray dir = chaine(fat, premier_dir, b.size(), b, decalage, secteur);
        quint32 depart_mini = 0xFFFFFFFE, depart = 0xFFFFFFFE;
        qint64 taille_mini = 0, taille = -1;
        for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
            const int longueur = u16(dir, e + 0x40);
            const int type = static_cast<unsigned char>(dir.at(e + 0x42));
            const QString nom = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e),
                                                   std::max(0, std::min(longueur, 64) / 2 - 1));
            if (type == 5) {
                depart_mini = u32(dir, e + 0x74);
                taille_mini = u32(dir, e + 0x78);
            } else if (type == 2 && (nom == u"Workbook" || nom == u"Book") && taille < 0) {
                depart = u32(dir, e + 0x74);
                taille = u32(dir, e + 0x78);
            }
        }
        if (taille < 0)
            return false;
        if (taille >= coupure) {
            flux = chaine(fat, depart, taille, b, decalage, secteur);
        } else {
            const QByteArray mini = chaine(fat, depart_mini, taille_mini, b, decalage, secteur);
            const QByteArray octets_minifat = chaine(fat, premier_minifat, qint64(nb_minifat) * secteur, b, decalage, secteur);
            std::vector<quint32> minifat;
            for (qsizetype i = 0; i + 4 <= octets_minifat.size(); i += 4)
                minifat.push_back(u32(octets_minifat, i));
            flux = chaine(minifat, depart, taille, mini, mini_decalage, 0);
        }
        return flux.size() == taille;
    }

    // A BIFF8 unicode string: count, flags, characters (8-bit compressed or UTF-16).
    static int octet(const QByteArray& d, qsizetype o) { return o >= 0 && o < d.size() ? static_cast<unsigned char>(d.at(o)) : 0; }

    QString chaine_biff(const QByteArray& d, qsizetype o, bool longueur_16) const
    {
        const int n = longueur_16 ? u16(d, o) : octet(d, o);
        o += longueur_16 ? 2 : 1;
        if (!m_biff8)
            return QString::fromLatin1(d.mid(o, n));
        const int options = octet(d, o);
        ++o;
        if (options & 0x08)
            o += 2;  // rich text runs count
        if (options & 0x04)
            o += 4;  // phonetic size
        if (options & 0x01)
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(d.constData() + o),
                                      std::max<qsizetype>(0, std::min<qsizetype>(n, (d.size() - o) / 2)));
        return QString::fromLatin1(d.mid(o, n));
    }

    void lit_biff(const QByteArray& flux)
    {
        std::vector<quint32> debuts;   // BOF offsets of the worksheets
        QHash<int, QString> formats;   // number format codes by index
        std::vector<int> xf_format;    // number format of each XF
        qsizetype o = 0;
        // The globals first: sheets, formats, XF.
        bool globaux = true;
        while (o + 4 <= flux.size()) {
            const int type = u16(flux, o), longueur = u16(flux, o + 2);
            const QByteArray d = flux.mid(o + 4, longueur);
            o += 4 + longueur;
            if (type == 0x0809 && globaux)
                m_biff8 = u16(d, 0) == 0x0600;
            else if (type == 0x0085 && d.size() >= 6 && static_cast<unsigned char>(d.at(5)) == 0)
                debuts.push_back(u32(d, 0));
            else if (type == 0x041E)
                formats.insert(u16(d, 0), chaine_biff(d, 2, m_biff8));
            else if (type == 0x00E0)
                xf_format.push_back(u16(d, 2));
            else if (type == 0x000A)
                break;
        }
        const auto est_date = [&](int xf) {
            if (xf < 0 || xf >= static_cast<int>(xf_format.size()))
                return false;
            const int f = xf_format[xf];
            return est_format_date_interne(f) || (formats.contains(f) && est_code_format_date(formats.value(f)));
        };
        for (quint32 debut : debuts) {
            QHash<quint64, valeur> cellules;
            qsizetype p = debut;
            quint64 en_attente = ~0ULL;  // a text result waits for its STRING record
            for (int n = 0; p + 4 <= flux.size() && n < 50000000; ++n) {
                const int type = u16(flux, p), longueur = u16(flux, p + 2);
                const qsizetype d = p + 4;
                p = d + longueur;
                if (p > flux.size())
                    break;
                if (type == 0x000A)
                    break;
                if (type == 0x0006 && longueur >= 20) {
                    const int ligne = u16(flux, d), colonne = u16(flux, d + 2), xf = u16(flux, d + 4);
                    const quint64 cle = (quint64(ligne) << 16) | quint64(colonne);
                    en_attente = ~0ULL;
                    if (u16(flux, d + 12) == 0xFFFF) {
                        const int sorte = octet(flux, d + 6);
                        const int resultat = octet(flux, d + 8);
                        if (sorte == 0)
                            en_attente = cle;
                        else if (sorte == 1)
                            cellules.insert(cle, {resultat ? QStringLiteral("VRAI") : QStringLiteral("FAUX"), false});
                        else if (sorte == 2)
                            cellules.insert(cle, {erreur_biff(resultat), true});
                        continue;
                    }
                    double v;
                    std::memcpy(&v, flux.constData() + d + 6, 8);
                    cellules.insert(cle, {est_date(xf) ? texte_date_serie(v, m_1904) : texte_valeur(v), false});
                } else if (type == 0x0207 && en_attente != ~0ULL) {
                    cellules.insert(en_attente, {chaine_biff(flux.mid(d, longueur), 0, true), false});
                    en_attente = ~0ULL;
                }
            }
            feuilles.push_back(std::move(cellules));
        }
    }

    static QString erreur_biff(int code)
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

    QByteArray m_fichier;
    bool m_1904 = false;
    bool m_biff8 = true;
};

class lecteur_xls : public lecteur_classeur {
public:
    ~lecteur_xls() override
    {
        if (m_poignee)
            freexl_close(m_poignee);
    }

    bool ouvre(const QString& chemin, QString& erreur) override
    {
        const QByteArray nom = QFile::encodeName(chemin);
        const int r = freexl_open(nom.constData(), &m_poignee);
        if (r != FREEXL_OK) {
            erreur = raison_freexl(r);
            return false;
        }
        unsigned int info = 0;
        if (freexl_get_info(m_poignee, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
            erreur = QStringLiteral("classeur protégé par un mot de passe");
            return false;
        }
        unsigned int nb = 0;
        if (freexl_get_info(m_poignee, FREEXL_BIFF_SHEET_COUNT, &nb) != FREEXL_OK || nb == 0) {
            erreur = QStringLiteral("classeur sans feuille");
            return false;
        }
        unsigned int mode = 0;
        freexl_get_info(m_poignee, FREEXL_BIFF_DATEMODE, &mode);
        m_formules.lit(chemin, mode == FREEXL_BIFF_DATEMODE_1904);
        for (unsigned int i = 0; i < nb && i < 65535; ++i) {
            const char* n = nullptr;
            freexl_get_worksheet_name(m_poignee, static_cast<unsigned short>(i), &n);
            m_feuilles.append(n ? QString::fromUtf8(n) : QString());
        }
        return true;
    }

    QStringList feuilles() const override { return m_feuilles; }

    bool lit_feuille(int n, feuille_classeur& feuille, QString& erreur) override
    {
        feuille = feuille_classeur();
        if (n < 1 || n > m_feuilles.size()) {
            erreur = QStringLiteral("feuille absente");
            return false;
        }
        feuille.nom = m_feuilles.at(n - 1);
        int r = freexl_select_active_worksheet(m_poignee, static_cast<unsigned short>(n - 1));
        unsigned int lignes = 0;
        unsigned short colonnes = 0;
        if (r == FREEXL_OK)
            r = freexl_worksheet_dimensions(m_poignee, &lignes, &colonnes);
        if (r != FREEXL_OK) {
            erreur = raison_freexl(r);
            return false;
        }
        const unsigned int nl = std::min<unsigned int>(lignes, k_max_lignes_classeur);
        const unsigned short nc = std::min<unsigned short>(colonnes, k_max_colonnes_classeur);
        for (unsigned int l = 0; l < nl; ++l)
            for (unsigned short c = 0; c < nc; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_poignee, l, c, &v) != FREEXL_OK)
                    continue;
                QString texte;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    texte = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    texte = texte_valeur(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    texte = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    texte = texte_date_iso(QString::fromUtf8(v.value.text_value));
                    break;
                case FREEXL_CELL_TIME:
                    texte = QString::fromUtf8(v.value.text_value);
                    break;
                default:
                    break;
                }
                if (!texte.isEmpty())
                    feuille.fixe(static_cast<int>(l) + 1, c + 1, texte);
            }
        // The formulas, by the values the spreadsheet cached.
        if (n - 1 < static_cast<int>(m_formules.feuilles.size()))
            for (auto i = m_formules.feuilles[n - 1].cbegin(); i != m_formules.feuilles[n - 1].cend(); ++i) {
                const int l = static_cast<int>(i.key() >> 16) + 1, c = static_cast<int>(i.key() & 0xFFFF) + 1;
                if (i.value().erreur)
                    feuille.anomalies.append(reference_cellule(l, c) + QLatin1Char(' ') + i.value().texte);
                else if (feuille.cellule(l, c).isEmpty())
                    feuille.fixe(l, c, i.value().texte);
            }
        return true;
    }

private:
    const void* m_poignee = nullptr;
    QStringList m_feuilles;
    formules_biff m_formules;
};

} // namespace

std::unique_ptr<lecteur_classeur> cree_lecteur_xls() { return std::make_unique<lecteur_xls>(); }
