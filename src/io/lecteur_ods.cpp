// OpenDocument spreadsheets (.ods): content.xml holds every sheet. Repeated rows and columns
// are written out only while they hold something and never past the sheet limits, since a
// sheet commonly ends with a million repeated empty rows.
#include "io/archive_classeur.h"
#include "io/classeur.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

// The text of a <text:p>: spans, links, runs of blanks <text:s c="n"/>, tabs, line breaks.
QString texte_paragraphe(QXmlStreamReader& x)
{
    QString t;
    // The caller has already read the paragraph's start tag, hence a depth of 1. The loop ends on
    // the matching end tag and leaves the reader there, so lit_cellule can go on with the next
    // sibling.
    int profondeur = 1;
    while (!x.atEnd() && profondeur > 0) {
        x.readNext();
        if (x.isCharacters()) {
            t += x.text();
        } else if (x.isStartElement()) {
            ++profondeur;
            if (x.name() == u"s") {
                const int n = x.attributes().value(QLatin1String("text:c")).toInt();
                // A missing or unreadable count parses as 0 and still gives one blank; c="3" gives
                // three, and c="5000" is held to 1000 so that a count in the file cannot size the
                // string.
                t += QString(std::max(1, std::min(n, 1000)), QLatin1Char(' '));
            } else if (x.name() == u"tab") {
                t += QLatin1Char('\t');
            } else if (x.name() == u"line-break") {
                t += QLatin1Char('\n');
            } else if (x.name() == u"annotation" || x.name() == u"note") {
                // The note's own text would otherwise run into the cell's.
                x.skipCurrentElement();
                // The skip has consumed the end tag, so the count made on entry is taken back
                // here. Without this the depth would never return to 0 at the end of the
                // paragraph, and the loop would swallow the cells that follow.
                --profondeur;
            }
        } else if (x.isEndElement()) {
            --profondeur;
        }
    }
    return t;
}

// "PT10H15M00S" → "10:15:00".
QString texte_duree(const QString& d)
{
    int h = 0, m = 0;
    double s = 0;
    QString nombre;
    for (QChar c : d) {
        if (c.isDigit() || c == QLatin1Char('.')) {
            nombre += c;
        } else if (c == QLatin1Char('H')) {
            h = nombre.toInt();
            nombre.clear();
        } else if (c == QLatin1Char('M')) {
            m = nombre.toInt();
            nombre.clear();
        } else if (c == QLatin1Char('S')) {
            s = nombre.toDouble();
            nombre.clear();
        } else {
            nombre.clear();
        }
    }
    // Going through a total in seconds carries parts of 60 or more: PT90M is 5400 s, "01:30:00",
    // and PT1M59.7S rounds to 60 + 60 = 120 s, "00:02:00". Hours do not wrap at 24: PT30H gives
    // "30:00:00".
    const int total = h * 3600 + m * 60 + static_cast<int>(std::nearbyint(s));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

// Works in two stages: ouvre loads content.xml and lists the sheet names, then each lit_feuille
// parses the same bytes again from the top up to the sheet wanted. Sheets can thus be read in any
// order, but only after ouvre has succeeded.
class lecteur_ods : public lecteur_classeur {
public:
    bool ouvre(const QString& chemin, QString& erreur) override
    {
        if (!m_archive.ouvre(chemin, erreur))
            return false;
        if (!m_archive.lit_xml(QStringLiteral("content.xml"), m_contenu, erreur))
            return false;
        // The sheet names, from a first quick pass.
        QXmlStreamReader x(m_contenu);
        while (!x.atEnd()) {
            x.readNext();
            // Must stay the same test as in lit_feuille, where sheet n is the nth element to pass
            // it; if the two differed, names and contents would no longer match.
            if (x.isStartElement() && x.name() == u"table" && x.namespaceUri().endsWith(u":table:1.0"))
                m_feuilles.append(x.attributes().value(QLatin1String("table:name")).toString());
        }
        // Tested before the empty list, so that broken XML is reported as such and not as a
        // workbook without sheets. As this pass reads to the end, an error anywhere refuses the
        // whole workbook.
        if (x.hasError()) {
            erreur = QStringLiteral("XML illisible dans content.xml : ") + x.errorString();
            return false;
        }
        if (m_feuilles.isEmpty()) {
            erreur = QStringLiteral("classeur sans feuille");
            return false;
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
        QXmlStreamReader x(m_contenu);
        // Advances only on table elements, since its increment comes last in the condition below.
        // For n = 2 the first table makes it 1 and is passed over, the second makes it 2 and is
        // read.
        int rang = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"table" && x.namespaceUri().endsWith(u":table:1.0")
                && ++rang == n) {
                lit_table(x, feuille);
                break;
            }
        }
        if (x.hasError()) {
            erreur = QStringLiteral("XML illisible dans content.xml : ") + x.errorString();
            return false;
        }
        return true;
    }

private:
    struct cellule_ods {
        QString texte;
        // When set, texte holds the error as displayed, and lit_table notes it as an anomaly
        // instead of storing a cell.
        bool erreur = false;
    };

    // One cell; the reader stands on its start element.
    static cellule_ods lit_cellule(QXmlStreamReader& x)
    {
        cellule_ods c;
        // Copied before the loop moves the reader on to the children, whose attributes would
        // replace these.
        const QXmlStreamAttributes a = x.attributes();
        const QString type = a.value(QLatin1String("office:value-type")).toString();
        c.erreur = a.value(QLatin1String("calcext:value-type")) == u"error";
        QStringList paragraphes;
        // Paragraphs and other children are each consumed up to their end tag, so the first end
        // tag met here is the cell's own and no depth count is needed.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"p")
                    paragraphes.append(texte_paragraphe(x));
                else
                    x.skipCurrentElement();
            } else if (x.isEndElement()) {
                break;
            }
        }
        // The error comes first because it overrides whatever office:value-type says. Typed cells
        // then take their value attribute, not the displayed text: a cell showing "12 %" with
        // office:value 0.12 is converted from 0.12.
        if (c.erreur)
            c.texte = paragraphes.join(QLatin1Char('\n'));
        else if (type == u"float" || type == u"percentage" || type == u"currency")
            c.texte = texte_valeur(a.value(QLatin1String("office:value")).toDouble());
        else if (type == u"date")
            c.texte = texte_date_iso(a.value(QLatin1String("office:date-value")).toString());
        else if (type == u"time")
            c.texte = texte_duree(a.value(QLatin1String("office:time-value")).toString());
        else if (type == u"boolean")
            c.texte = a.value(QLatin1String("office:boolean-value")) == u"true" ? QStringLiteral("VRAI")
                                                                                 : QStringLiteral("FAUX");
        else
            c.texte = paragraphes.join(QLatin1Char('\n'));
        return c;
    }

    // A repeat count as the file gives it: at least 1, and never trusted as a size.
    static qint64 repetition(const QXmlStreamReader& x, QLatin1String attribut)
    {
        // An absent, negative or unreadable count comes out as 1, so an element always stands for
        // at least itself.
        return std::max<qint64>(1, x.attributes().value(attribut).toLongLong());
    }

    // Expects the reader on the table's start tag. It may return in the middle of the table once
    // the sheet is full, so the caller must not parse on as if the table had been closed.
    static void lit_table(QXmlStreamReader& x, feuille_classeur& feuille)
    {
        // Row and column numbers reached so far, kept within the sheet limits so that no
        // repeat count can carry them past (or overflow them).
        qint64 ligne = 0;
        int profondeur = 1;
        while (!x.atEnd() && profondeur > 0 && !feuille.pleine()) {
            x.readNext();
            if (x.isEndElement()) {
                // Closes a row group or the table itself; the end tags of rows are consumed by the
                // inner loop and never get here.
                --profondeur;
                continue;
            }
            if (!x.isStartElement())
                continue;
            if (x.name() != u"table-row") {
                // Row groups and header rows hold rows; anything else is skipped whole.
                if (x.name() == u"table-row-group" || x.name() == u"table-header-rows" || x.name() == u"table-rows")
                    ++profondeur;
                else
                    x.skipCurrentElement();
                continue;
            }
            const qint64 repetitions = repetition(x, QLatin1String("table:number-rows-repeated"));
            // The row is gathered first because its repeat count applies to all its cells: the
            // same list is then written once per repetition.
            std::vector<std::pair<int, QString>> cellules;  // column, text
            qint64 colonne = 0;
            bool coupee = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement())
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() != u"table-cell" && x.name() != u"covered-table-cell") {
                    x.skipCurrentElement();
                    continue;
                }
                // Name and repeat count are read before lit_cellule, which leaves the reader on
                // the cell's end tag.
                const bool couverte = x.name() == u"covered-table-cell";
                const qint64 rep = repetition(x, QLatin1String("table:number-columns-repeated"));
                const cellule_ods c = lit_cellule(x);
                // A merged range shows its top-left cell only.
                if (!couverte && c.erreur) {
                    // ligne counts the rows already passed, hence the + 1. A repeated error is
                    // noted once, at its first cell.
                    feuille.note_anomalie(reference_cellule(static_cast<int>(ligne + 1),
                                                            static_cast<int>(std::min<qint64>(colonne + 1, k_max_colonnes_classeur + 1)))
                                          + QLatin1Char(' ') + c.texte);
                } else if (!couverte && !c.texte.isEmpty()) {
                    // With colonne = 2 and rep = 3, columns 3, 4 and 5 get the text.
                    for (qint64 k = 0; k < rep && colonne + k < k_max_colonnes_classeur; ++k)
                        cellules.emplace_back(static_cast<int>(colonne + k + 1), c.texte);
                    // Only cells with text count as cut; empty filler repeated to the edge loses
                    // nothing.
                    coupee = coupee || colonne + rep > k_max_colonnes_classeur;
                }
                // Empty, covered and error cells move the column on too, so that the cells after
                // them keep their place.
                colonne = std::min<qint64>(colonne + rep, k_max_colonnes_classeur);
            }
            if (coupee && feuille.coupure.isEmpty() && !feuille.pleine())
                feuille.coupure = QStringLiteral("ligne %1 : cellules répétées au-delà de la colonne %2 ignorées")
                                      .arg(ligne + 1)
                                      .arg(k_max_colonnes_classeur);
            // Nothing to write, so the whole run is passed in one step: from ligne = 10, five
            // empty rows lead to 15 and the next row is 16. A row holding only errors also ends
            // here.
            if (cellules.empty()) {
                ligne = std::min<qint64>(ligne + repetitions, k_max_lignes_classeur);
                continue;
            }
            // A row of data repeated is written out until the sheet is full or at its last
            // row; the sheet says where it was cut.
            qint64 k = 0;
            for (; k < repetitions && ligne < k_max_lignes_classeur && !feuille.pleine(); ++k) {
                ++ligne;
                for (const auto& [col, texte] : cellules)
                    feuille.fixe(static_cast<int>(ligne), col, texte);
            }
            // Rows are left over only if the loop stopped early. Two rows short of the limit, a
            // row repeated 5 times is written twice, k stays at 2 and the cut is recorded, unless
            // an earlier one already was.
            if (k < repetitions && !feuille.pleine() && feuille.coupure.isEmpty())
                feuille.coupure = QStringLiteral("lignes répétées au-delà de la ligne %1 ignorées").arg(k_max_lignes_classeur);
        }
    }

    archive_classeur m_archive;
    // Kept for the reader's whole life, since lit_feuille parses it anew on each call.
    QByteArray m_contenu;
    QStringList m_feuilles;
};

} // namespace

// The class is local to this source, so other code obtains it here, through its base type.
std::unique_ptr<lecteur_classeur> cree_lecteur_ods() { return std::make_unique<lecteur_ods>(); }
