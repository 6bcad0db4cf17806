#include "io/ecriture_xlsx.h"

#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "base/parallele.h"
#include "table/grille_texte.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <zip.h>
#include <zlib.h>

// The workbook of one table is small and always the same but for its sheet, so it is written
// here rather than through libxlsxwriter: the sheet's XML is made and deflated in blocks of
// rows on every core, which a general library that takes one cell at a time cannot do.

namespace {

constexpr int k_lignes_max = 1048576;   // the rows and columns a sheet can hold
constexpr int k_colonnes_max = 16384;
constexpr qsizetype k_texte_max = 32767;   // characters in one cell

// A cell that holds exactly one number (not "<0.01", not "12 | 0.6 | ...").
bool nombre_seul(QStringView t)
{
    return !t.isEmpty() && t.front() != QLatin1Char('<') && est_nombre_source(t);
}

// Bytes appended through a raw pointer: the sheet is tens of megabytes, made cell by cell.
class tampon_xml {
public:
    // Room for n more bytes; the pointer returned is written up to n bytes, then avance().
    char* place(qsizetype n)
    {
        if (m_taille + n > m_octets.size())
            m_octets.resize(std::max(m_octets.size() * 2, m_taille + n + 4096));
        return m_octets.data() + m_taille;
    }
    void avance(char* fin) { m_taille = fin - m_octets.constData(); }
    void ajoute(const char* texte, qsizetype n)
    {
        char* o = place(n);
        std::memcpy(o, texte, static_cast<size_t>(n));
        avance(o + n);
    }
    void ajoute(const char* texte) { ajoute(texte, static_cast<qsizetype>(std::strlen(texte))); }
    const char* donnees() const { return m_octets.constData(); }
    qsizetype taille() const { return m_taille; }

private:
    QByteArray m_octets;
    qsizetype m_taille = 0;
};

char* copie(char* o, const char* texte, size_t n)
{
    std::memcpy(o, texte, n);
    return o + n;
}

// UTF-8 of the text with &, < and > escaped. XML 1.0 has no place for the other control
// characters, lone surrogates or U+FFFE/U+FFFF: they are dropped. A carriage return is kept
// as a reference, which a reader does not turn into a line feed. At most 5 bytes a unit.
char* ecrit_texte_xml(QStringView t, char* o)
{
    const char16_t* p = t.utf16();
    const char16_t* const fin = p + t.size();
    for (; p < fin; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (c >= 0x20 && c != u'&' && c != u'<' && c != u'>')
                *o++ = static_cast<char>(c);
            else if (c == u'&')
                o = copie(o, "&amp;", 5);
            else if (c == u'<')
                o = copie(o, "&lt;", 4);
            else if (c == u'>')
                o = copie(o, "&gt;", 4);
            else if (c == u'\t' || c == u'\n')
                *o++ = static_cast<char>(c);
            else if (c == u'\r')
                o = copie(o, "&#13;", 5);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            if (p + 1 < fin && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
                const char32_t u = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (p[1] - 0xDC00);
                *o++ = static_cast<char>(0xF0 | (u >> 18));
                *o++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (u & 0x3F));
                ++p;
            }
        } else if ((c < 0xDC00 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return o;
}

// A number field as the value of a number cell: the text the CSV carries ("." for its mark,
// no leading "+"), so every reader gets the same double. False for one no double can hold
// ("1E999"), which then stays text.
bool ecrit_nombre_xml(QStringView t, char* o, char*& fin)
{
    if (!t.isEmpty() && t.front() == QLatin1Char('+'))
        t = t.mid(1);
    if (t.size() > 64 || t.contains(QLatin1Char('e')) || t.contains(QLatin1Char('E'))) {
        QByteArray a = t.toLatin1();
        a.replace(',', '.');
        if (!std::isfinite(std::strtod(a.constData(), nullptr)))
            return false;
    }
    // Zeros closing a fraction say nothing to a spreadsheet: "1.00000" is written "1", and the
    // sheet, mostly such figures, is smaller to make and to deflate.
    const qsizetype marque = std::max(t.indexOf(QLatin1Char('.')), t.indexOf(QLatin1Char(',')));
    if (marque >= 0 && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1Char('E'))) {
        qsizetype n = t.size();
        while (n > marque + 1 && t[n - 1] == QLatin1Char('0'))
            --n;
        if (n == marque + 1)   // no figure left after the mark: "5." is 5, ".000" stays ".0"
            n = marque > 0 && t[marque - 1].isDigit() ? marque : marque + 2;
        t = t.first(n);
    }
    for (const QChar c : t)
        *o++ = c == QLatin1Char(',') ? '.' : static_cast<char>(c.unicode());
    fin = o;
    return true;
}

bool est_blanc_xml(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

QByteArray lettres_colonne(int c)
{
    QByteArray r;
    for (int n = c + 1; n > 0; n = (n - 1) / 26)
        r.prepend(static_cast<char>('A' + (n - 1) % 26));
    return r;
}

// The cells of one sheet, written row by row in the sheet's XML.
class feuille_xml {
public:
    explicit feuille_xml(int nb_colonnes)
    {
        for (int c = 0; c < std::min(nb_colonnes, k_colonnes_max); ++c)
            m_lettres.push_back(lettres_colonne(c));
    }
    int nb_colonnes() const { return static_cast<int>(m_lettres.size()); }
    const QByteArray& lettres(int c) const { return m_lettres.at(static_cast<size_t>(c)); }

    void debut_ligne(tampon_xml& o, int l)
    {
        m_ligne = QByteArray::number(l + 1);
        o.ajoute("<row r=\"", 8);
        o.ajoute(m_ligne.constData(), m_ligne.size());
        o.ajoute("\">", 2);
    }
    static void fin_ligne(tampon_xml& o) { o.ajoute("</row>", 6); }

    // False when the text is longer than a cell holds.
    bool cellule(tampon_xml& o, int c, QStringView t, bool nombre, bool gras = false)
    {
        if (c >= nb_colonnes() || t.isEmpty())
            return true;
        if (t.size() > k_texte_max)
            return false;
        const QByteArray& r = lettres(c);
        char* const debut = o.place(64 + r.size() + m_ligne.size() + 5 * t.size());
        char* p = copie(debut, "<c r=\"", 6);
        p = copie(p, r.constData(), static_cast<size_t>(r.size()));
        p = copie(p, m_ligne.constData(), static_cast<size_t>(m_ligne.size()));
        char* fin = nullptr;
        if (nombre && ecrit_nombre_xml(t, copie(p, "\"><v>", 5), fin)) {
            o.avance(copie(fin, "</v></c>", 8));
            return true;
        }
        p = gras ? copie(p, "\" s=\"1\" t=\"inlineStr\"><is>", 26) : copie(p, "\" t=\"inlineStr\"><is>", 20);
        p = est_blanc_xml(t.front().unicode()) || est_blanc_xml(t.back().unicode()) ? copie(p, "<t xml:space=\"preserve\">", 24)
                                                                : copie(p, "<t>", 3);
        p = ecrit_texte_xml(t, p);
        o.avance(copie(p, "</t></is></c>", 13));
        return true;
    }

private:
    std::vector<QByteArray> m_lettres;
    QByteArray m_ligne;
};

// One block of the sheet deflated on its own: a raw stream ended by a sync flush (by finish
// for the last), so the blocks put end to end are one stream; the CRCs are combined after.
struct bloc_deflate {
    QByteArray octets;
    uLong crc = 0;
    qint64 taille = 0;
    bool ok = false;
};

bloc_deflate deflate_bloc(const tampon_xml& xml, bool dernier)
{
    bloc_deflate b;
    z_stream z{};
    // Level 1: the sheet is mostly digits and tags, which the fastest level already packs well.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return b;
    b.taille = xml.taille();
    b.crc = crc32_z(0, reinterpret_cast<const Bytef*>(xml.donnees()), static_cast<z_size_t>(xml.taille()));
    b.octets.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(xml.taille()))) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.donnees()));
    z.avail_in = static_cast<uInt>(xml.taille());
    z.next_out = reinterpret_cast<Bytef*>(b.octets.data());
    z.avail_out = static_cast<uInt>(b.octets.size());
    const int r = deflate(&z, dernier ? Z_FINISH : Z_SYNC_FLUSH);
    b.ok = dernier ? r == Z_STREAM_END : r == Z_OK && z.avail_in == 0;
    b.octets.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return b;
}

const char k_types[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

const char k_rels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

const char k_classeur[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Analyses\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

const char k_rels_classeur[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// Style 1 is the header's bold font.
const char k_styles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// The sheet's XML before its rows: the used range and the header row frozen in its pane.
QByteArray debut_feuille(const feuille_xml& f, int nb_lignes)
{
    QByteArray d = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    if (f.nb_colonnes() > 0 && nb_lignes > 0) {
        d += "<dimension ref=\"A1";
        if (f.nb_colonnes() > 1 || nb_lignes > 1)
            d += ':' + f.lettres(f.nb_colonnes() - 1) + QByteArray::number(nb_lignes);
        d += "\"/>";
    }
    d += "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
         "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews>"
         "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
    return d;
}

const char k_fin_feuille[] = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                             "header=\"0.3\" footer=\"0.3\"/></worksheet>";

// The zip of the workbook: the small parts deflated by minizip, the sheet's stream as it is.
bool ecrit_zip(const QString& provisoire, const std::vector<bloc_deflate>& feuille)
{
    zipFile z = zipOpen64(QFile::encodeName(provisoire).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    bool ok = true;
    // A fixed date (the zip format's first day): the same table gives the same bytes.
    zip_fileinfo zi{};
    zi.tmz_date.tm_mday = 1;
    zi.tmz_date.tm_year = 1980;
    const auto partie = [&](const char* nom, const char* texte) {
        ok = ok && zipOpenNewFileInZip64(z, nom, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0) == ZIP_OK
             && zipWriteInFileInZip(z, texte, static_cast<unsigned>(std::strlen(texte))) == ZIP_OK
             && zipCloseFileInZip(z) == ZIP_OK;
    };
    partie("[Content_Types].xml", k_types);
    partie("_rels/.rels", k_rels);
    partie("xl/workbook.xml", k_classeur);
    partie("xl/_rels/workbook.xml.rels", k_rels_classeur);
    partie("xl/styles.xml", k_styles);
    ZPOS64_T taille = 0;
    uLong crc = 0;
    for (const bloc_deflate& b : feuille) {
        crc = crc32_combine(crc, b.crc, static_cast<z_off_t>(b.taille));
        taille += static_cast<ZPOS64_T>(b.taille);
    }
    const int zip64 = taille >= 0xFFFFFFFFull ? 1 : 0;
    ok = ok
         && zipOpenNewFileInZip2_64(z, "xl/worksheets/sheet1.xml", &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1,
                                    1, zip64)
                == ZIP_OK;
    for (const bloc_deflate& b : feuille)
        ok = ok && zipWriteInFileInZip(z, b.octets.constData(), static_cast<unsigned>(b.octets.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZipRaw64(z, taille, crc) == ZIP_OK;
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

} // namespace

bool ecrit_tableau_xlsx(const grille_texte& table, const QString& chemin, QString& erreur, forme_cellules forme)
{
    // The header and the data rows as the chosen form gives them.
    const bool valeurs = forme == forme_cellules::valeurs;
    std::optional<table_valeurs> v;
    if (valeurs)
        v.emplace(table);
    const int nb_lignes = std::min(valeurs ? v->nb_lignes() : std::min(table.nb_analyses, table.RowCount() - 1) + 1,
                                   k_lignes_max);
    const int nb_colonnes = valeurs ? static_cast<int>(v->entetes().size()) : table.ColCount();
    feuille_xml modele(nb_colonnes);

    // Rows 1.. in blocks of about a megabyte of XML; block 0 is the head and the header row,
    // the last one the sheet's end.
    const int lignes_bloc = std::max(64, 40000 / std::max(1, modele.nb_colonnes()));
    const int nb_donnees = std::max(0, nb_lignes - 1);
    const size_t nb_blocs = static_cast<size_t>((nb_donnees + lignes_bloc - 1) / lignes_bloc) + 2;
    std::vector<bloc_deflate> blocs(nb_blocs);
    std::atomic<bool> trop_long{false};
    en_parallele(nb_blocs, [&](size_t i) {
        feuille_xml f = modele;
        tampon_xml o;
        bool ok = true;
        if (i == 0) {
            const QByteArray d = debut_feuille(f, nb_lignes);
            o.ajoute(d.constData(), d.size());
            if (nb_lignes > 0) {
                f.debut_ligne(o, 0);
                if (valeurs) {
                    for (int c = 0; c < static_cast<int>(v->entetes().size()); ++c)
                        ok = f.cellule(o, c, v->entetes().at(c), false, true) && ok;
                } else {
                    const QStringList& cellules = table.ligne(0);
                    for (int c = 0; c < table.ColCount() && c < cellules.size(); ++c)
                        if (!QStringView(cellules.at(c)).trimmed().isEmpty())
                            ok = f.cellule(o, c, cellules.at(c), false, true) && ok;
                }
                feuille_xml::fin_ligne(o);
            }
        } else if (i + 1 == nb_blocs) {
            o.ajoute(k_fin_feuille);
        } else {
            const int premiere = 1 + static_cast<int>(i - 1) * lignes_bloc;
            const int derniere = std::min(nb_lignes, premiere + lignes_bloc);
            std::vector<champ_valeur> champs;
            for (int l = premiere; l < derniere; ++l) {
                f.debut_ligne(o, l);
                if (valeurs) {
                    v->champs(l, champs);
                    for (size_t c = 0; c < champs.size(); ++c)
                        ok = f.cellule(o, static_cast<int>(c), champs[c].texte, champs[c].nombre) && ok;
                } else {
                    const QStringList& cellules = table.ligne(l);
                    for (int c = 0; c < table.ColCount() && c < cellules.size(); ++c) {
                        const QStringView t = cellules.at(c);
                        const QStringView nu = t.trimmed();
                        if (!nu.isEmpty())
                            ok = (nombre_seul(nu) ? f.cellule(o, c, nu, true) : f.cellule(o, c, t, false)) && ok;
                    }
                }
                feuille_xml::fin_ligne(o);
            }
        }
        if (!ok)
            trop_long = true;
        blocs[i] = deflate_bloc(o, i + 1 == nb_blocs);
    });
    if (trop_long) {
        erreur = QStringLiteral("Impossible de créer le classeur « ") + chemin
                 + QStringLiteral(" » : une cellule dépasse 32 767 caractères.");
        return false;
    }
    const bool deflates = std::all_of(blocs.begin(), blocs.end(), [](const bloc_deflate& b) { return b.ok; });
    // minizip writes only to a path: it is given a file in memory, whose bytes then go through
    // the one atomic save like every other output.
    const std::optional<QByteArray> octets =
        deflates ? octets_ecrits_par([&](const QString& provisoire) { return ecrit_zip(provisoire, blocs); })
                 : std::nullopt;
    if (!octets) {
        erreur = QStringLiteral("Impossible de créer le classeur « ") + chemin + QStringLiteral(" ».");
        return false;
    }
    const resultat_ecriture r = enregistre_octets(chemin, *octets);
    if (!r)
        erreur = r.raison;
    return r.ok;
}
