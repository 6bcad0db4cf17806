/*
 * Splits a line of comma- or blank-separated text into cells and joins cells back into such a
 * line, quoting where needed so that a value with blanks, commas or quotes survives the round
 * trip.
 */
#include "chem/texte_virgule_constantes.h"

namespace {
// The null character is left out, so it stays part of a cell.
bool est_blanc(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }
} // namespace

QStringList decoupe_texte_virgule(const QString& ligne)
{
    QStringList r;
    const qsizetype n = ligne.size();
    qsizetype i = 0;
    while (i < n && est_blanc(ligne[i]))
        ++i;
    while (i < n) {
        QString jeton;
        if (ligne[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (ligne[i] == QLatin1Char('"')) {
                    // Two quotes in a row stand for one inside the cell; a single one closes it.
                    // Without a closing quote the cell runs to the end of the line.
                    if (i + 1 < n && ligne[i + 1] == QLatin1Char('"')) {
                        jeton += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                jeton += ligne[i++];
            }
        } else {
            const qsizetype debut = i;
            while (i < n && !est_blanc(ligne[i]) && ligne[i] != QLatin1Char(','))
                ++i;
            jeton = ligne.mid(debut, i - debut);
        }
        r.append(jeton);
        // Blanks alone also separate cells: "a b , c" gives three, because the comma is absorbed
        // with the blanks around it.
        while (i < n && est_blanc(ligne[i]))
            ++i;
        if (i < n && ligne[i] == QLatin1Char(',')) {
            // A comma ending the line still announces one more (empty) cell.
            if (i + 1 == n)
                r.append(QString());
            ++i;
            while (i < n && est_blanc(ligne[i]))
                ++i;
        }
    }
    return r;
}

QString joint_texte_virgule(const QStringList& cellules)
{
    QString r;
    for (qsizetype k = 0; k < cellules.size(); ++k) {
        const QString& c = cellules.at(k);
        // Blanks need quotes because the splitter would otherwise break the cell there.
        bool a_citer = false;
        for (QChar x : c)
            if (x.unicode() <= ' ' || x == QLatin1Char('"') || x == QLatin1Char(','))
                a_citer = true;
        if (k > 0)
            r += QLatin1Char(',');
        if (a_citer) {
            QString q = c;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            r += QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            r += c;
        }
    }
    return r;
}
