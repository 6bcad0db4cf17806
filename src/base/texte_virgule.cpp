/*
 * Turns a row of cells into one line of comma text and back. Both writers hand their cells to the
 * same quoting helper and differ in how they treat empty and one-blank cells. The reader walks the
 * line once with a single index, and cellules_depuis_virgule fits its fields to a fixed number of
 * columns.
 */
#include "base/texte_virgule.h"

namespace {

// An empty cell answers false, so ajoute_cellule adds nothing for it; the writers decide
// beforehand whether it needs a visible "".
bool a_besoin_guillemets(const QString& c)
{
    for (QChar ch : c)
        if (ch.unicode() <= u' ' || ch == u'"' || ch == u',')
            return true;
    return false;
}

void ajoute_cellule(QString& sortie, const QString& c)
{
    if (!a_besoin_guillemets(c)) {
        sortie += c;
        return;
    }
    sortie += u'"';
    for (QChar ch : c) {
        if (ch == u'"')
            sortie += QLatin1String("\"\"");
        else if (ch == u'\n')
            sortie += QLatin1String("\"n");
        else if (ch == u'\r')
            sortie += QLatin1String("\"r");
        else
            sortie += ch;
    }
    sortie += u'"';
}

inline bool blanc_ou_controle(QChar c) { return c.unicode() <= u' '; }

}  // namespace

QString ecrire_texte_virgule(const QStringList& cellules)
{
    QString sortie;
    sortie.reserve(cellules.size() * 8);
    for (qsizetype i = 0; i < cellules.size(); ++i) {
        if (i > 0)
            sortie += u',';
        const QString& c = cellules.at(i);
        // Tested before the one-blank rule below, since a last cell of one blank must be written
        // too: the cells a, one blank, empty give a,,"" and three fields on reading.
        if (i == cellules.size() - 1 && (c.isEmpty() || c == QLatin1String(" ")))
            sortie += QLatin1String("\"\"");
        else if (c != QLatin1String(" "))  // read back as one blank anyway
            ajoute_cellule(sortie, c);
    }
    return sortie;
}

QString ecrire_texte_virgule_simple(const QStringList& cellules)
{
    // Without this the line would be empty, and lire_texte_virgule finds no field at all in an
    // empty line.
    if (cellules.size() == 1 && cellules.at(0).isEmpty())
        return QStringLiteral("\"\"");
    QString sortie;
    sortie.reserve(cellules.size() * 8);
    for (qsizetype i = 0; i < cellules.size(); ++i) {
        if (i > 0)
            sortie += u',';
        ajoute_cellule(sortie, cellules.at(i));
    }
    return sortie;
}

QStringList lire_texte_virgule(QStringView ligne)
{
    QStringList champs;
    const qsizetype n = ligne.size();
    // Data file rows hold a hundred fields and more: the list is sized once.
    champs.reserve(ligne.count(u',') + 1);
    qsizetype i = 0;
    while (i < n && blanc_ou_controle(ligne[i]))
        ++i;
    while (i < n) {
        QString champ;
        if (ligne[i] == u'"') {
            ++i;
            // Most quoted fields hold no doubled quote nor line break: one exact copy.
            const qsizetype debut = i;
            while (i < n && ligne[i] != u'"')
                ++i;
            const QChar suivant = i + 1 < n ? ligne[i + 1] : QChar();
            // The first quote met closes the field unless ", n or r follows it directly. A field
            // whose closing quote is missing also counts as simple and runs to the end of the
            // line.
            const bool simple = i >= n || (suivant != u'"' && suivant != u'n' && suivant != u'r');
            if (simple) {
                champ = ligne.mid(debut, i - debut).toString();
                if (i < n)
                    ++i;
            } else {
                champ = ligne.mid(debut, i - debut).toString();
                // i still stands on the first inner quote, so the part already copied is kept and
                // decoding goes on from there: "a""b" gives a, then a quote, then b.
                while (i < n) {
                    const QChar c = ligne[i];
                    if (c == u'"') {
                        const QChar apres = i + 1 < n ? ligne[i + 1] : QChar();
                        if (apres == u'"') {
                            champ += u'"';
                            i += 2;
                        } else if (apres == u'n') {
                            champ += u'\n';
                            i += 2;
                        } else if (apres == u'r') {
                            champ += u'\r';
                            i += 2;
                        } else {
                            ++i;
                            break;
                        }
                    } else {
                        champ += c;
                        ++i;
                    }
                }
            }
        } else {
            const qsizetype debut = i;
            // An unquoted field ends at a blank as well as at a comma, so a b is read as two
            // fields. A quote further inside it is kept as an ordinary character.
            while (i < n && ligne[i] != u',' && !blanc_ou_controle(ligne[i]))
                ++i;
            champ = ligne.mid(debut, i - debut).toString();
        }
        champs.append(std::move(champ));
        while (i < n && blanc_ou_controle(ligne[i]))
            ++i;
        // One comma is consumed per field. In a,,b the index then stands on the second comma,
        // where the unquoted branch yields an empty field.
        if (i < n && ligne[i] == u',') {
            ++i;
            while (i < n && blanc_ou_controle(ligne[i]))
                ++i;
        }
    }
    return champs;
}

QStringList cellules_depuis_virgule(QStringView texte, int colonnes)
{
    // A negative count gives no cells. Cells beyond the last field stay empty rather than one
    // blank: a,,b in four columns gives a, one blank, b, empty.
    QStringList cellules(std::max(0, colonnes));
    const QStringList champs = lire_texte_virgule(texte);
    const qsizetype n = std::min<qsizetype>(champs.size(), cellules.size());
    for (qsizetype i = 0; i < n; ++i)
        cellules[i] = champs.at(i).isEmpty() ? QStringLiteral(" ") : champs.at(i);
    return cellules;
}
