// Office Open XML workbooks (.xlsx): workbook and relationships give the sheets in order,
// shared strings (with their rich runs) and inline strings the texts, styles tell dates
// from numbers, and formulas are read by the value the spreadsheet cached.
#include "io/archive_classeur.h"
#include "io/classeur.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <cstring>

#include <vector>

namespace {

} // namespace

// The scan settles on the first character that decides: a date or time letter gives true, an
// exponent or the end of the text gives false. "d/m/yy" is settled by its "d", while "General"
// runs to the end, its "e" being followed by "n" and none of its letters being d, m, y, h or s.
bool est_code_format_date(const QString& code)
{
    // Quoted texts, escaped characters and [colour]/[$-locale] parts say nothing of dates.
    bool guillemets = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            guillemets = !guillemets;
            continue;
        }
        if (guillemets)
            continue;
        // These signs act on the character that follows, so both are passed over, one here and one
        // by the loop: in "0\d" the "d" is a literal letter and the code stays a number.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        // Without this branch the "d" of "[Red]0.00" would turn a coloured number into a date.
        if (c == QLatin1Char('[')) {
            const qsizetype fin = code.indexOf(QLatin1Char(']'), i);
            // The test below wants a run of one same letter: "[hh]" passes, while "[magenta]"
            // begins with "m" but counts one "m" in seven characters and is skipped as a colour.
            const QString dedans = code.mid(i + 1, fin - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time.
            if (!dedans.isEmpty() && (dedans[0] == u'h' || dedans[0] == u'm' || dedans[0] == u's')
                && dedans.count(dedans[0]) == dedans.size())
                return true;
            if (fin < 0)
                return false;
            i = fin;
            continue;
        }
        const QChar b = c.toLower();
        if (b == u'd' || b == u'm' || b == u'y' || b == u'h' || b == u's')
            return true;
        // In "0.00E+00" the "+" after "E" marks an exponent. The bound on i + 1 keeps a code that
        // ends in "e" from being read past its end.
        if (b == u'e' && i + 1 < code.size() && (code.at(i + 1) == u'+' || code.at(i + 1) == u'-'))
            return false;  // scientific notation
    }
    return false;
}

// Built-in formats are cited by number and need no format code in the file, so the text test above
// has nothing to examine for them and the ranges decide.
bool est_format_date_interne(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58)
           || (id >= 71 && id <= 81);
}

namespace {

// "BC12" → row 12, column 55; false when the reference is not a cell.
bool lit_reference(QStringView r, int& ligne, int& colonne)
{
    // The outputs are written while the text is still being judged, so after a false they can hold
    // partial values: "A" leaves colonne at 1 and ligne at 0.
    qsizetype i = 0;
    colonne = 0;
    while (i < r.size() && r[i].isLetter()) {
        const char16_t c = r[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        // Letters count as digits from 1 to 26: for "BC", B gives 2, then 2 × 26 + 3 = 55.
        colonne = colonne * 26 + (c - u'A' + 1);
        // "XFD" gives exactly 16384, the last column accepted. Testing inside the loop also stops
        // a long run of letters before the int can overflow.
        if (colonne > 16384)
            return false;
        ++i;
    }
    bool ok = false;
    ligne = r.mid(i).toInt(&ok);
    // i > 0 refuses "12", the conversion refuses "B" and "B2x", and ligne >= 1 refuses "B0".
    return i > 0 && ok && ligne >= 1 && colonne >= 1;
}

// The text of a <si> or <is> element: its <t> and the <t> of its runs, not the phonetic runs.
QString texte_chaine(QXmlStreamReader& x)
{
    // Kept as a copy because name() is a view that changes once the reader moves on; taking it
    // from the current element lets the same code serve both <si> and <is>.
    const QString fin = x.name().toString();
    QString t;
    // Above 0, the reader is inside a phonetic run, whose <t> gives a reading of the text and
    // would otherwise be added to it.
    int phonetique = 0;
    // The loop leaves the reader on the closing tag, so the caller's own loop goes on with what
    // follows. A read error also ends it; the partial text is returned and the caller's hasError()
    // test rejects the document.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++phonetique;
            else if (x.name() == u"t" && phonetique == 0)
                t += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetique;
            else if (x.name() == fin)
                break;
        }
    }
    return t;
}

// Reads one workbook: ouvre() loads what the cells refer to (sheet list, shared strings, date
// styles), then lit_feuille() can be called for the sheets in whatever order. The tables are
// appended to and not cleared, so one object serves one workbook.
class lecteur_xlsx : public lecteur_classeur {
public:
    bool ouvre(const QString& chemin, QString& erreur) override
    {
        if (!m_archive.ouvre(chemin, erreur))
            return false;
        // The calls stop at the first failure, whose message stays in erreur. They must precede
        // the reading of sheets, because a cell holds just an index into the strings and another
        // into the styles.
        return lit_classeur_xml(erreur) && lit_chaines(erreur) && lit_styles(erreur);
    }

    QStringList feuilles() const override
    {
        QStringList noms;
        for (const auto& f : m_feuilles)
            noms.append(f.nom);
        return noms;
    }

    // n counts from 1 in the order of feuilles(). The quick scan is tried first, and when it gives
    // up the same bytes are read again with the XML reader; both end in pose_cellule(), so a value
    // is interpreted in one place.
    bool lit_feuille(int n, feuille_classeur& feuille, QString& erreur) override
    {
        feuille = feuille_classeur();
        if (n < 1 || n > static_cast<int>(m_feuilles.size())) {
            erreur = QStringLiteral("feuille absente");
            return false;
        }
        feuille.nom = m_feuilles.at(n - 1).nom;
        QByteArray xml;
        if (!m_archive.lit_xml(m_feuilles.at(n - 1).partie, xml, erreur))
            return false;
        std::vector<fusion> fusions;
        if (lit_feuille_rapide(xml, feuille, fusions)) {
            fusionne(feuille, fusions);
            return true;
        }
        // Something the quick reader does not know (CDATA...): the full XML reader.
        feuille = feuille_classeur();
        feuille.nom = m_feuilles.at(n - 1).nom;
        // The quick scan may have collected ranges and cells before giving up; starting again from
        // empty keeps them from being counted twice.
        fusions.clear();
        QXmlStreamReader x(xml);
        int ligne_courante = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == u"row") {
                const QStringView r = x.attributes().value(QLatin1String("r"));
                // A row without a number follows the previous one: after row 7 it is row 8, and
                // the first one is row 1.
                ligne_courante = r.isEmpty() ? ligne_courante + 1 : r.toInt();
                m_colonne_courante = 0;
            } else if (x.name() == u"c") {
                lit_cellule(x, ligne_courante, feuille);
            } else if (x.name() == u"mergeCell") {
                // "A1:C3" gives two bounds; a reference to a single cell gives one and is not
                // kept, having nothing to merge.
                const QStringList bornes = x.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
                fusion f{};
                if (bornes.size() == 2 && lit_reference(bornes.at(0), f.l1, f.c1) && lit_reference(bornes.at(1), f.l2, f.c2))
                    fusions.push_back(f);
            }
        }
        // atEnd() is also true after a parse error, so the end of the loop does not by itself mean
        // that the sheet was read whole.
        if (x.hasError()) {
            erreur = QStringLiteral("XML illisible dans ") + m_feuilles.at(n - 1).partie + QStringLiteral(" : ")
                     + x.errorString();
            return false;
        }
        // Done once the whole sheet has been read, when the cells covered by the ranges have been
        // placed and can be emptied.
        fusionne(feuille, fusions);
        return true;
    }

private:
    using fusion = plage_fusionnee;

    // A merged range holds the value of its top-left cell only.
    static void fusionne(feuille_classeur& feuille, std::vector<fusion>& fusions)
    {
        // A moved-from vector holds unspecified contents, hence the clear() that follows.
        efface_plages_fusionnees(feuille, std::move(fusions));
        fusions.clear();
    }

    // A sheet as the workbook lists it: the name shown to the user and the path of its XML inside
    // the archive.
    struct feuille_xlsx {
        QString nom;
        QString partie;
    };

    // Relationship targets are relative to "xl/" unless they start with "/":
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "/xl/a.xml" becomes "xl/a.xml",
    // and "../a.xml" climbs to the root and becomes "a.xml".
    static QString partie_cible(const QString& cible)
    {
        if (cible.startsWith(QLatin1Char('/')))
            return cible.mid(1);
        QString c = cible;
        QString base = QStringLiteral("xl/");
        while (c.startsWith(QLatin1String("../"))) {
            c = c.mid(3);
            base.clear();
        }
        return base + c;
    }

    // Two passes: the relationships map ids to archive paths, then workbook.xml gives the sheets,
    // whose ids are looked up in that map. Sheets enter m_feuilles in document order, which fixes
    // the numbers lit_feuille() takes.
    bool lit_classeur_xml(QString& erreur)
    {
        QByteArray rels;
        QHash<QString, QString> cibles;
        if (m_archive.lit_xml(QStringLiteral("xl/_rels/workbook.xml.rels"), rels, erreur)) {
            QXmlStreamReader x(rels);
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"Relationship")
                    cibles.insert(x.attributes().value(QLatin1String("Id")).toString(),
                                  partie_cible(x.attributes().value(QLatin1String("Target")).toString()));
            }
        } else if (erreur.startsWith(QStringLiteral("déclaration"))) {
            // This refusal hangs on the first word of the archive's message, so rewording it there
            // changes what is refused here. After another failure the map stays empty and the
            // sheets fall back on their usual paths.
            return false;
        }
        QByteArray xml;
        if (!m_archive.lit_xml(QStringLiteral("xl/workbook.xml"), xml, erreur))
            return false;
        QXmlStreamReader x(xml);
        int rang = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == u"workbookPr") {
                const QStringView v = x.attributes().value(QLatin1String("date1904"));
                // The flag selects the origin from which date serials are counted; pose_cellule()
                // passes it on for each date.
                m_1904 = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                ++rang;
                const QXmlStreamAttributes a = x.attributes();
                QString id;
                // The comparison uses the local name, so "r:id" matches whatever prefix the file
                // chose, and "sheetId" does not.
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == u"id")
                        id = at.value().toString();
                // The rank counts the <sheet> elements from 1, including those whose path was
                // found: a third sheet with no known relationship is sought as
                // "xl/worksheets/sheet3.xml".
                QString partie = cibles.value(id);
                if (partie.isEmpty())
                    partie = QStringLiteral("xl/worksheets/sheet%1.xml").arg(rang);
                m_feuilles.push_back({a.value(QLatin1String("name")).toString(), partie});
            }
        }
        if (x.hasError()) {
            erreur = QStringLiteral("XML illisible dans xl/workbook.xml : ") + x.errorString();
            return false;
        }
        if (m_feuilles.empty()) {
            erreur = QStringLiteral("classeur sans feuille");
            return false;
        }
        return true;
    }

    bool lit_chaines(QString& erreur)
    {
        const QString partie = QStringLiteral("xl/sharedStrings.xml");
        // The part is optional: a workbook whose cells hold just numbers or inline strings can do
        // without it.
        if (!m_archive.contient(partie))
            return true;
        QByteArray xml;
        if (!m_archive.lit_xml(partie, xml, erreur))
            return false;
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            x.readNext();
            // An empty <si> is appended as well, since cells cite strings by rank and a skipped
            // entry would shift those after it.
            if (x.isStartElement() && x.name() == u"si")
                m_chaines.append(texte_chaine(x));
        }
        if (x.hasError()) {
            erreur = QStringLiteral("XML illisible dans xl/sharedStrings.xml : ") + x.errorString();
            return false;
        }
        return true;
    }

    bool lit_styles(QString& erreur)
    {
        const QString partie = QStringLiteral("xl/styles.xml");
        if (!m_archive.contient(partie))
            return true;
        QByteArray xml;
        if (!m_archive.lit_xml(partie, xml, erreur))
            return false;
        QXmlStreamReader x(xml);
        // Filled from the <numFmt> elements, which the format places before <cellXfs>, so the set
        // is ready when the styles are judged.
        QSet<int> formats_date;
        // <xf> also occurs under <cellStyleXfs>. Counting those would shift m_style_date, which is
        // indexed by the cell's "s" attribute, the rank in <cellXfs>.
        bool dans_cellxfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"numFmt") {
                    if (est_code_format_date(x.attributes().value(QLatin1String("formatCode")).toString()))
                        formats_date.insert(x.attributes().value(QLatin1String("numFmtId")).toInt());
                } else if (x.name() == u"cellXfs") {
                    dans_cellxfs = true;
                } else if (x.name() == u"xf" && dans_cellxfs) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    m_style_date.push_back(est_format_date_interne(id) || formats_date.contains(id));
                }
            } else if (x.isEndElement() && x.name() == u"cellXfs") {
                dans_cellxfs = false;
            }
        }
        if (x.hasError()) {
            erreur = QStringLiteral("XML illisible dans xl/styles.xml : ") + x.errorString();
            return false;
        }
        return true;
    }

    void lit_cellule(QXmlStreamReader& x, int ligne, feuille_classeur& feuille)
    {
        // Copied before the reader moves on; the view r below points into this copy.
        const QXmlStreamAttributes a = x.attributes();
        int l = ligne, c = m_colonne_courante + 1;
        const QStringView r = a.value(QLatin1String("r"));
        if (!r.isEmpty() && !lit_reference(r, l, c))
            c = m_colonne_courante + 1;
        // The counter follows the column actually taken, so after a cell at D5 the next one
        // without a reference goes to column 5.
        m_colonne_courante = c;
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        QString valeur;
        bool a_valeur = false;
        QString chaine_en_ligne;
        // Formula elements are passed over here, which leaves the cached <v> as the cell's value.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"v") {
                    valeur = x.readElementText();
                    a_valeur = true;
                } else if (x.name() == u"is") {
                    chaine_en_ligne = texte_chaine(x);
                    a_valeur = true;
                }
            } else if (x.isEndElement() && x.name() == u"c") {
                break;
            }
        }
        // A cell with a style but neither <v> nor <is> is not placed at all.
        if (a_valeur)
            pose_cellule(feuille, l, c, type, style, valeur, chaine_en_ligne);
    }

    // One cell of the sheet from its type, style and stored value.
    void pose_cellule(feuille_classeur& feuille, int l, int c, QStringView type, int style, const QString& valeur,
                      const QString& chaine_en_ligne)
    {
        // A cell past the limits, or one the full sheet has no room for, is left out by the
        // sheet itself, which says so.
        QString texte;
        // valeur is then an index from 0 into m_chaines; an index that is no number or is out of
        // range gives an empty text instead of stopping the sheet.
        if (type == u"s") {
            bool ok = false;
            const int i = valeur.toInt(&ok);
            texte = ok && i >= 0 && i < m_chaines.size() ? m_chaines.at(i) : QString();
        } else if (type == u"inlineStr") {
            texte = chaine_en_ligne;
        } else if (type == u"str") {
            texte = valeur;
        } else if (type == u"b") {
            texte = valeur.trimmed() == u"1" ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
        } else if (type == u"e") {
            // An error value: the cell stays empty and the import log tells where.
            feuille.note_anomalie(reference_cellule(l, c) + QLatin1Char(' ') + valeur);
            // Leaves before fixe(), so the error's code goes to the anomaly notes and not into the
            // table.
            return;
        } else if (type == u"d") {
            texte = texte_date_iso(valeur);
        } else {
            // Reached for plain numbers, including cells with no type. The style decides between
            // date and number: 45000 under a date style goes to texte_date_serie(), otherwise to
            // texte_valeur(). A value that does not parse is kept as written.
            bool ok = false;
            const double v = valeur.trimmed().toDouble(&ok);
            if (!ok)
                texte = valeur;
            else if (style >= 0 && style < static_cast<int>(m_style_date.size()) && m_style_date.at(style))
                texte = texte_date_serie(v, m_1904);
            else
                texte = texte_valeur(v);
        }
        feuille.fixe(l, c, texte);
    }

    // On false, the sheet and the ranges may be partly filled and the caller must discard them.
    bool lit_feuille_rapide(const QByteArray& xml, feuille_classeur& feuille, std::vector<fusion>& fusions);

    archive_classeur m_archive;
    std::vector<feuille_xlsx> m_feuilles;
    QStringList m_chaines;
    // Indexed by the cell's style number: true where that style shows a date.
    std::vector<bool> m_style_date;
    bool m_1904 = false;
    // Column of the last cell read by the XML reader, reset at each row; the quick scan keeps its
    // own counter.
    int m_colonne_courante = 0;
};

// The sheet XML as spreadsheets write it, scanned byte by byte: rows, cells, values, inline
// strings and merged ranges. Anything it does not expect sends the sheet to the XML reader.
namespace rapide {

// "x:row" gives "row", so files that prefix their tags are read by the same comparisons. The
// result is a view into n, not a copy.
QByteArrayView nom_local(QByteArrayView n)
{
    const qsizetype p = n.lastIndexOf(':');
    return p >= 0 ? n.sliced(p + 1) : n;
}

// Text between tags, entities decoded; false on an entity it does not know.
bool decode(QByteArrayView brut, QString& sortie)
{
    if (!brut.contains('&')) {
        sortie = QString::fromUtf8(brut);
        return true;
    }
    // Entities are first turned into UTF-8 bytes and the whole is decoded once at the end, so an
    // accented letter written as several bytes is not cut.
    QByteArray r;
    r.reserve(brut.size());
    for (qsizetype i = 0; i < brut.size(); ++i) {
        if (brut[i] != '&') {
            r += brut[i];
            continue;
        }
        const qsizetype fin = brut.indexOf(';', i);
        if (fin < 0)
            return false;
        const QByteArrayView e = brut.sliced(i + 1, fin - i - 1);
        if (e == "amp")
            r += '&';
        else if (e == "lt")
            r += '<';
        else if (e == "gt")
            r += '>';
        else if (e == "quot")
            r += '"';
        else if (e == "apos")
            r += '\'';
        else if (e.startsWith("#")) {
            bool ok = false;
            // Both forms are read: "&#233;" and "&#xE9;" give the same character.
            const uint code = e.startsWith("#x") ? QByteArray(e.data() + 2, e.size() - 2).toUInt(&ok, 16)
                                                 : QByteArray(e.data() + 1, e.size() - 1).toUInt(&ok, 10);
            if (!ok || code == 0 || code > 0x10FFFF)
                return false;
            const char32_t c = code;
            r += QString::fromUcs4(&c, 1).toUtf8();
        } else {
            return false;
        }
        // Puts i on the ";" so that the loop's increment resumes just after the entity.
        i = fin;
    }
    sortie = QString::fromUtf8(r);
    return true;
}

// Both views point into the sheet's bytes and hold as long as that buffer does.
struct attribut {
    QByteArrayView nom, valeur;
};

} // namespace rapide

// One pass from "<" to "<": the text before a tag goes to the open element, then the tag updates
// the state, and </c> places the finished cell. Nothing is copied until a value is decoded. False
// means "read it the other way", not that the sheet is bad.
bool lecteur_xlsx::lit_feuille_rapide(const QByteArray& xml, feuille_classeur& feuille, std::vector<fusion>& fusions)
{
    using namespace rapide;
    const char* p = xml.constData();
    const char* const fin = p + xml.size();
    int ligne = 0, colonne = 0;
    // The cell being read.
    bool dans_cellule = false, a_valeur = false, dans_v = false, dans_t = false;
    int phonetique = 0;
    int l = 0, c = 0, style = 0;
    QByteArrayView type;
    QString valeur, chaine;
    attribut attributs[8];
    while (p < fin) {
        const char* lt = static_cast<const char*>(memchr(p, '<', static_cast<size_t>(fin - p)));
        if (!lt)
            break;
        // Handled before the tag is looked at, because </v> is about to clear dans_v. Text is
        // added, not assigned, as a comment in the middle of a value splits it in two pieces.
        if ((dans_v || dans_t) && lt > p) {
            QString texte;
            if (!decode(QByteArrayView(p, lt - p), texte))
                return false;
            if (dans_v)
                valeur += texte;
            else if (phonetique == 0)
                chaine += texte;
        }
        p = lt + 1;
        if (p >= fin)
            return false;
        if (*p == '?' || *p == '!') {
            if (fin - p >= 3 && p[0] == '!' && p[1] == '-' && p[2] == '-') {
                const char* f = static_cast<const char*>(memmem(p, static_cast<size_t>(fin - p), "-->", 3));
                if (!f)
                    return false;
                p = f + 3;
                continue;
            }
            if (*p == '!')
                return false;  // CDATA or a declaration
            const char* f = static_cast<const char*>(memmem(p, static_cast<size_t>(fin - p), "?>", 2));
            if (!f)
                return false;
            p = f + 2;
            continue;
        }
        const bool fermante = *p == '/';
        if (fermante)
            ++p;
        const char* debut_nom = p;
        while (p < fin && *p != '>' && *p != '/' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            ++p;
        const QByteArrayView nom = nom_local(QByteArrayView(debut_nom, p - debut_nom));
        int nb = 0;
        bool vide = false;
        // Values are jumped over as a block up to their closing quote, so a ">" or "/" inside one
        // does not end the tag.
        while (p < fin && *p != '>') {
            if (*p == '/') {
                vide = true;
                ++p;
                continue;
            }
            if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
                ++p;
                continue;
            }
            const char* a = p;
            while (p < fin && *p != '=' && *p != '>' && *p != ' ')
                ++p;
            // The "=" must touch the name and the quote must touch the "="; a spaced form such as
            // r = "1" is left to the XML reader.
            if (p >= fin || *p != '=')
                return false;
            const QByteArrayView nom_a = nom_local(QByteArrayView(a, p - a));
            ++p;
            if (p >= fin || (*p != '"' && *p != '\''))
                return false;
            const char q = *p++;
            const char* v = p;
            p = static_cast<const char*>(memchr(p, q, static_cast<size_t>(fin - p)));
            if (!p)
                return false;
            // Attributes past the eighth are read over but not stored, which keeps the writes
            // inside the fixed array.
            if (nb < 8)
                attributs[nb++] = {nom_a, QByteArrayView(v, p - v)};
            ++p;
        }
        if (p >= fin)
            return false;
        ++p;  // '>'
        // Gives an empty view for a missing attribute, so absent and empty are treated alike
        // below.
        const auto attr = [&](const char* n) -> QByteArrayView {
            for (int i = 0; i < nb; ++i)
                if (attributs[i].nom == n)
                    return attributs[i].valeur;
            return {};
        };
        if (fermante) {
            if (nom == "v")
                dans_v = false;
            else if (nom == "t")
                dans_t = false;
            else if (nom == "rPh")
                --phonetique;
            else if (nom == "c" && dans_cellule) {
                dans_cellule = false;
                // The temporary QString made from the type lives until pose_cellule() returns,
                // which its QStringView parameter requires.
                if (a_valeur)
                    pose_cellule(feuille, l, c, QString::fromLatin1(type), style, valeur, chaine);
            }
            continue;
        }
        if (nom == "row") {
            const QByteArrayView r = attr("r");
            ligne = r.isEmpty() ? ligne + 1 : QByteArray(r.data(), r.size()).toInt();
            colonne = 0;
        } else if (nom == "c") {
            l = ligne;
            c = colonne + 1;
            const QByteArrayView r = attr("r");
            // The reference may have been half read into l and c, so the position is worked out
            // again from the counters.
            if (!r.isEmpty() && !lit_reference(QString::fromLatin1(r), l, c)) {
                l = ligne;
                c = colonne + 1;
            }
            colonne = c;
            type = attr("t");
            const QByteArrayView st = attr("s");
            style = st.isEmpty() ? 0 : QByteArray(st.data(), st.size()).toInt();
            valeur.clear();
            chaine.clear();
            a_valeur = false;
            // A self-closed <c .../> has no closing tag to end it. It moves the column counter but
            // must not open a cell, or the next cell's value could be taken as its own.
            dans_cellule = !vide;
        } else if (dans_cellule && nom == "v" && !vide) {
            dans_v = true;
            a_valeur = true;
        } else if (dans_cellule && nom == "is") {
            a_valeur = true;
        } else if (dans_cellule && nom == "t" && !vide) {
            dans_t = true;
        } else if (dans_cellule && nom == "rPh" && !vide) {
            ++phonetique;
        } else if (nom == "mergeCell") {
            const QStringList bornes = QString::fromLatin1(attr("ref")).split(QLatin1Char(':'));
            fusion f{};
            if (bornes.size() == 2 && lit_reference(bornes.at(0), f.l1, f.c1) && lit_reference(bornes.at(1), f.l2, f.c2))
                fusions.push_back(f);
        }
    }
    // A cell still open at the end means a truncated sheet; the XML reader then takes over and
    // words the error.
    return !dans_cellule;
}

} // namespace

std::unique_ptr<lecteur_classeur> cree_lecteur_xlsx() { return std::make_unique<lecteur_xlsx>(); }
