/*
 * Turns cell text into numbers and numbers into text, and evaluates small arithmetic expressions
 * typed into a cell. Reading brings the text to ASCII with "." before the strict convertit;
 * writing puts the decimal separator back at the end. That separator is the shared state:
 * separateur_decimal returns the forced one if set, else the system's. est_nombre only checks
 * characters, so a text it accepts can still fail to convert; valeur_nombre and traite_formule
 * then show a message and return 0 or the original text.
 */
#include "table/nombre.h"

#include "app/dialogue.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// A null character means that no separator is forced, so passing one to fixe_separateur_decimal
// restores the system's.
QChar g_separateur_force;

// Strict conversion of [+-]digits[sep digits][E[+-]digits] held in ASCII.
bool convertit(const char* debut, const char* fin, long double& x)
{
    // from_chars does not accept a leading plus sign.
    if (debut != fin && *debut == '+')
        ++debut;
    const auto r = std::from_chars(debut, fin, x, std::chars_format::general);
    // The whole text must be consumed: "1.5-2" stops at the minus sign and is refused.
    return r.ec == std::errc() && r.ptr == fin;
}
} // namespace

QChar separateur_decimal()
{
    if (!g_separateur_force.isNull())
        return g_separateur_force;
    // Read once, so a later change of the system locale is not seen.
    static const QChar systeme = QLocale::system().decimalPoint().at(0);
    return systeme;
}

void fixe_separateur_decimal(QChar separateur) { g_separateur_force = separateur; }

// Reads the number at the start of a text and ignores what follows: "<0,05 mg" gives 0.05. Text
// with no numeric start gives 0 without a message.
long double valeur_nombre(QStringView texte)
{
    const QChar sep = separateur_decimal();
    // Trim, then one leading "<".
    qsizetype i = 0, n = texte.size();
    while (i < n && texte[i].isSpace())
        ++i;
    while (n > i && texte[n - 1].isSpace())
        --n;
    if (i < n && texte[i] == QLatin1Char('<'))
        ++i;
    // The first "." (or, when there is none, the first ",") stands for the separator.
    const QStringView corps = texte.mid(i, n - i);
    qsizetype pos_sep = corps.indexOf(QLatin1Char('.'));
    if (pos_sep < 0)
        pos_sep = corps.indexOf(QLatin1Char(','));
    // At most 127 characters are kept. The buffer has no terminating zero; k carries its length.
    char tampon[128];
    int k = 0;
    for (qsizetype j = 0; j < corps.size() && k < 127; ++j) {
        const QChar c = corps[j];
        // The system separator counts as well as the mark found above. With "," as separator,
        // "1,234.5" becomes "1.234.5", which convertit refuses.
        if (j == pos_sep || c == sep) {
            tampon[k++] = '.';
        } else if (c.isDigit() && c.unicode() < 128) {
            tampon[k++] = static_cast<char>(c.unicode());
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('E')) {
            // Only a capital E is taken as an exponent; a small one ends the scan, so "1e5" reads
            // as 1.
            tampon[k++] = static_cast<char>(c.unicode());
        } else {
            break;
        }
    }
    if (k == 0)
        return 0;
    if (k == 1 && (tampon[0] == '+' || tampon[0] == '-' || tampon[0] == 'E'))
        return 0;
    if (k == 1 && tampon[0] == '.')
        return 0;
    long double x = 0;
    // Reached by texts such as "1E", which start like a number but do not form one.
    if (!convertit(tampon, tampon + k, x)) {
        QString fautif = QString::fromLatin1(tampon, k);
        fautif.replace(QLatin1Char('.'), sep);
        affiche_information(QStringLiteral("EConvertError\n\r'") + fautif
                            + QStringLiteral("' n'est pas une valeur numérique correcte"));
        return 0;
    }
    return x;
}

// Tests characters, not syntax: "2*3" passes because formulas are accepted here, while "<", "|"
// and a second "/" are refused.
bool est_nombre(QStringView texte)
{
    const QString t = texte.trimmed().toString();
    if (t.isEmpty() || t == QLatin1String("-") || t.count(QLatin1Char('/')) > 1)
        return false;
    const QChar sep = separateur_decimal();
    // One foreign mark is tolerated, the first "." or else the first ","; other marks must be the
    // separator itself. With "," as separator "1.234,5" passes and "1.234.5" does not.
    const qsizetype premier_point = t.indexOf(QLatin1Char('.'));
    const qsizetype premiere_virgule = premier_point < 0 ? t.indexOf(QLatin1Char(',')) : -1;
    for (qsizetype j = 0; j < t.size(); ++j) {
        const QChar c = t[j];
        if (j == premier_point || j == premiere_virgule || c == sep)
            continue;
        if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('E'))
            continue;
        return false;
    }
    return true;
}

// Text that is not a number becomes one blank, not an empty string. Outer blanks of a number are
// kept.
QString normalise_nombre(const QString& texte)
{
    if (!est_nombre(texte))
        return QStringLiteral(" ");
    QString t = texte;
    if (!t.contains(QLatin1Char('|'))) {
        // With several marks, the first one is taken as a thousands mark and all its occurrences
        // are removed: with "," as separator, "1.234,5" becomes "1234,5".
        const qsizetype nb = t.count(QLatin1Char('.')) + t.count(QLatin1Char(','));
        if (nb > 1) {
            qsizetype premier = -1, dernier = -1;
            for (qsizetype j = 0; j < t.size(); ++j)
                if (t[j] == QLatin1Char('.') || t[j] == QLatin1Char(',')) {
                    if (premier < 0)
                        premier = j;
                    dernier = j;
                }
            const QChar a = t[premier];
            if (a == t[dernier])
                t.remove(a);
            else
                t.remove(a);
        }
    }
    const QChar sep = separateur_decimal();
    for (QChar& c : t)
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = sep;
    return t;
}

// Pads on the left with two blanks per missing character so that the integer parts line up. With
// places = 4, "12" and "12,5" both get 4 blanks. Text that is already wide enough comes back
// unchanged.
QString aligne_decimale(const QString& texte, int places)
{
    const qsizetype p = texte.indexOf(separateur_decimal());
    if (p < 0) {
        const qsizetype manque = places - texte.size();
        return manque > 0 ? QString(2 * manque, QLatin1Char(' ')) + texte : texte;
    }
    const qsizetype position = p + 1;
    if (places >= position)
        return QString(2 * (places - position + 1), QLatin1Char(' ')) + texte;
    return texte;
}

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long double arrondi_pair(long double x) { return std::nearbyintl(x); }

namespace {
// Decimal digits of |x| rounded half to even at `decimales` decimals.
QString fixe_brut(long double x, int decimales)
{
    const long double facteur = std::pow(10.0L, decimales);
    long double v = std::fabs(x) * facteur;
    // Correct the representation error before rounding so 2.675 rounds like its decimal text.
    char tampon[64];
    // 17 significant digits drop the noise of the last bits: a product a hair above 267.5 prints
    // as 267.5 and is then seen as a tie. from_chars reads only ".", so the C numeric locale must
    // print one.
    std::snprintf(tampon, sizeof tampon, "%.17Lg", v);
    long double w = 0;
    std::from_chars(tampon, tampon + std::char_traits<char>::length(tampon), w);
    // An exact tie goes to the even neighbour, 267.5 to 268 and 268.5 to 268; other values go to
    // the nearest integer.
    const long double r = std::nearbyintl(std::fabs(w - std::nearbyintl(w)) == 0.5L ? w : std::roundl(w));
    QString chiffres = QString::number(static_cast<double>(r), 'f', 0);
    if (decimales > 0) {
        // Zeros are added until one digit stands before the separator: 5 at 2 decimals becomes
        // "005", then "0,05". The sign is left to the callers.
        while (chiffres.size() <= decimales)
            chiffres.prepend(QLatin1Char('0'));
        chiffres.insert(chiffres.size() - decimales, separateur_decimal());
    }
    return chiffres;
}
} // namespace

QString format_fixe(int largeur, int decimales, long double x)
{
    // Also catches a long double too large for a double.
    if (!std::isfinite(static_cast<double>(x)))
        return {};
    bool sans_remplissage = false;
    // A negative count means no padding: -1 stands for 0 decimals and -3 for 2.
    if (decimales < 0) {
        decimales = -decimales - 1;
        sans_remplissage = true;
    }
    // Leaves room for the minus sign.
    if (x < 0)
        largeur += 1;
    QString t;
    const long double ax = std::fabs(x);
    // 1234 has floor(3.09) + 1 = 4 integer digits; values below 1 count as one digit.
    const int chiffres_entiers = ax >= 1 ? static_cast<int>(std::floor(std::log10(ax))) + 1 : 1;
    // An integer part wider than the field switches to exponent form: 12345 in width 3 gives
    // 1.23E+04, with the separator in place of the point.
    if (chiffres_entiers > largeur) {
        t = QString::number(static_cast<double>(x), 'E', largeur > 1 ? largeur - 1 : 0);
        t.replace(QLatin1Char('.'), separateur_decimal());
    } else {
        // Integer and decimal digits together stay within 18, so a 16-digit integer part leaves at
        // most 2 decimals.
        const int dec = std::max(0, std::min(decimales, 18 - chiffres_entiers));
        t = fixe_brut(x, dec);
        // A negative value that rounds to zero loses its sign: -0.001 at 2 decimals is "0,00".
        bool zero = true;
        for (QChar c : t)
            if (c.isDigit() && c != QLatin1Char('0'))
                zero = false;
        if (x < 0 && !zero)
            t.prepend(QLatin1Char('-'));
    }
    // Two blanks stand for each missing character: "3,14" in width 6 gets 4 blanks.
    if (!sans_remplissage && t.size() < largeur)
        t.prepend(QString(2 * (largeur - t.size()), QLatin1Char(' ')));
    return t;
}

// Writes the value with "." whatever the separator, without trailing zeros, and in exponent form
// when it is very large or very small. Non-finite values give an empty text.
QString nombre_en_texte(long double x)
{
    const double d = static_cast<double>(x);
    if (!std::isfinite(d))
        return {};
    // Also covers negative zero and values too small for a double.
    if (d == 0)
        return QStringLiteral("0");
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.15Le", x);
    // Mantissa digits and exponent of the value rounded to 15 significant digits.
    QString s = QString::fromLatin1(tampon);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    const int exposant = s.mid(e + 1).toInt();
    QString mantisse = s.left(e);
    const bool negatif = mantisse.startsWith(QLatin1Char('-'));
    if (negatif)
        mantisse.remove(0, 1);
    mantisse.remove(QLatin1Char('.'));
    // Of the 16 digits printed, the first 15 are kept before trailing zeros go.
    mantisse = mantisse.left(15);
    while (mantisse.size() > 1 && mantisse.endsWith(QLatin1Char('0')))
        mantisse.chop(1);
    QString r;
    // Plain notation covers exponents -5 to 14; beyond that 1.5e20 becomes "1.5E20".
    if (exposant >= 15 || exposant < -5) {
        r = mantisse.left(1);
        if (mantisse.size() > 1)
            r += QLatin1Char('.') + mantisse.mid(1);
        r += QLatin1Char('E') + QString::number(exposant);
    } else if (exposant < 0) {
        // Mantissa "25" with exponent -2 gives "0." + "0" + "25", that is 0.025.
        r = QStringLiteral("0.") + QString(-exposant - 1, QLatin1Char('0')) + mantisse;
    } else {
        // Digits that end before the decimal point are filled with zeros: "12" with exponent 3
        // gives 1200. Otherwise the point goes inside: "1234" with exponent 1 gives 12.34.
        if (mantisse.size() <= exposant + 1) {
            r = mantisse + QString(exposant + 1 - mantisse.size(), QLatin1Char('0'));
        } else {
            r = mantisse.left(exposant + 1) + QLatin1Char('.') + mantisse.mid(exposant + 1);
        }
    }
    return negatif ? QLatin1Char('-') + r : r;
}

QString nombre_en_texte_local(long double x)
{
    QString t = nombre_en_texte(x);
    const QChar sep = separateur_decimal();
    if (sep != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sep);
    return t;
}

QString chiffres_seuls(QStringView texte)
{
    QString r;
    for (QChar c : texte)
        if (c.isDigit() && c.unicode() < 128)
            r += c;
    return r;
}

// With "," as separator, "#,##0.0#" writes 1234.5 as "1 234,5": two decimals are computed, one is
// required, and the comma in the pattern asks for groups of three.
QString format_nombre(const QString& motif, long double x)
{
    // Digits after the pattern's "." ("0" forced, "#" optional); text before the first
    // digit placeholder and after the last is kept literally.
    const qsizetype premier = motif.indexOf(QRegularExpression(QStringLiteral("[0#]")));
    // A pattern without a placeholder is returned as it is, without the number.
    if (premier < 0)
        return motif;
    qsizetype dernier = premier;
    for (qsizetype j = premier; j < motif.size(); ++j)
        if (motif[j] == QLatin1Char('0') || motif[j] == QLatin1Char('#') || motif[j] == QLatin1Char('.')
            || motif[j] == QLatin1Char(','))
            dernier = j;
    const QString prefixe = motif.left(premier);
    const QString suffixe = motif.mid(dernier + 1);
    const QString corps = motif.mid(premier, dernier - premier + 1);
    const qsizetype point = corps.indexOf(QLatin1Char('.'));
    const QString partie_dec = point < 0 ? QString() : corps.mid(point + 1);
    const QString partie_ent = point < 0 ? corps : corps.left(point);
    const int dec_max = static_cast<int>(partie_dec.size());
    const int dec_min = static_cast<int>(partie_dec.count(QLatin1Char('0')));
    const int ent_min = static_cast<int>(partie_ent.count(QLatin1Char('0')));
    const bool milliers = partie_ent.contains(QLatin1Char(','));

    QString t = fixe_brut(x, dec_max);
    const QChar sep = separateur_decimal();
    QString ent = t, dec;
    const qsizetype ps = t.indexOf(sep);
    if (ps >= 0) {
        ent = t.left(ps);
        dec = t.mid(ps + 1);
    }
    // Optional decimals go only while they are zero, down to the forced count.
    while (dec.size() > dec_min && dec.endsWith(QLatin1Char('0')))
        dec.chop(1);
    while (ent.size() > 1 && ent.startsWith(QLatin1Char('0')))
        ent.remove(0, 1);
    // Without a forced integer digit 0.5 is written as ",5"; a value with no decimals left keeps
    // its "0".
    if (ent == QLatin1String("0") && ent_min == 0 && !dec.isEmpty())
        ent.clear();
    while (ent.size() < ent_min)
        ent.prepend(QLatin1Char('0'));
    if (milliers) {
        // The group mark must differ from the decimal separator, so a no-break space replaces the
        // comma when the comma is already taken.
        const QChar groupe = sep == QLatin1Char(',') ? QChar(0x00A0) : QLatin1Char(',');
        // Working from the right keeps the remaining positions valid: "1234567" is split at 4,
        // then at 1.
        for (qsizetype j = ent.size() - 3; j > 0; j -= 3)
            ent.insert(j, groupe);
    }
    QString r = ent;
    if (!dec.isEmpty())
        r += sep + dec;
    bool zero = true;
    for (QChar c : r)
        if (c.isDigit() && c != QLatin1Char('0'))
            zero = false;
    if (x < 0 && !zero)
        r.prepend(QLatin1Char('-'));
    return prefixe + r + suffixe;
}

// Returns the computed value as text, or texte_brut untouched when it is not a number or the final
// conversion fails.
QString traite_formule(const QString& texte_brut, long double masse_molaire)
{
    const QString texte = texte_brut.trimmed();
    // The last character is dropped as the unit and the rest is multiplied by masse_molaire:
    // "0,5M" with 180 gives 90. A masse_molaire of 0 means no factor.
    if (texte.contains(QLatin1Char('m')) || texte.contains(QLatin1Char('M'))) {
        const long double v = valeur_nombre(QStringView(texte).left(texte.size() - 1));
        if (masse_molaire != 0)
            return nombre_en_texte_local(v * masse_molaire);
        return nombre_en_texte_local(v);
    }
    if (!est_nombre(texte))
        return texte_brut;
    // Evaluate left to right by operator priority: "*", then "/", "+", "-".
    QString expr = texte;
    expr.replace(QLatin1Char('.'), QLatin1Char(','));
    expr.replace(separateur_decimal(), QLatin1Char(','));
    auto est_operateur = [](QChar c) {
        return c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('-');
    };
    // A bad operand is reported and counts as 0, and the calculation goes on.
    auto lit = [](const QString& operande) -> long double {
        QString a = operande;
        a.replace(QLatin1Char(','), QLatin1Char('.'));
        QByteArray b = a.toLatin1();
        long double x = 0;
        if (!convertit(b.constData(), b.constData() + b.size(), x)) {
            affiche_information(QStringLiteral("Nombre <") + operande + QStringLiteral("> non valide"));
            return 0;
        }
        return x;
    };
    // Each turn replaces one operation by its result in the text: "2+3*4" becomes "2+12", then
    // "14". The limit guarantees that the loop ends.
    for (int garde = 0; garde < 1000; ++garde) {
        qsizetype op = -1;
        for (QChar o : {QLatin1Char('*'), QLatin1Char('/'), QLatin1Char('+'), QLatin1Char('-')}) {
            // The leading sign of the first operand is not an operator.
            for (qsizetype j = 1; j + 1 < expr.size(); ++j)
                if (expr[j] == o) {
                    op = j;
                    break;
                }
            if (op >= 0)
                break;
        }
        if (op < 0)
            break;
        qsizetype g = op - 1;
        while (g > 0 && !est_operateur(expr[g - 1]))
            --g;
        // Takes in the sign that opens the expression: in "-3*2" the left operand is "-3".
        if (g == 1 && est_operateur(expr[0]))
            g = 0;
        qsizetype d = op + 1;
        // A sign right after the operator belongs to the right operand, so "4*-2" gives -8.
        if (d < expr.size() && (expr[d] == QLatin1Char('-') || expr[d] == QLatin1Char('+')))
            ++d;
        while (d < expr.size() && !est_operateur(expr[d]))
            ++d;
        const QString gauche = expr.mid(g, op - g);
        const QString droite = expr.mid(op + 1, d - op - 1);
        if (gauche.isEmpty() || droite.isEmpty())
            break;
        const long double a = lit(gauche), b = lit(droite);
        long double r = 0;
        switch (expr[op].toLatin1()) {
        case '*': r = a * b; break;
        // Division by zero gives 0.
        case '/': r = b != 0 ? a / b : 0; break;
        case '+': r = a + b; break;
        default: r = a - b; break;
        }
        // Intermediate results pass through text and so keep at most 15 digits.
        QString res = nombre_en_texte(r);
        res.replace(QLatin1Char('.'), QLatin1Char(','));
        expr.replace(g, d - g, res);
    }
    expr.replace(QLatin1Char(','), QLatin1Char('.'));
    QByteArray b = expr.toLatin1();
    long double x = 0;
    // Only a single number may be left here; anything else is reported and the cell keeps its
    // text.
    if (!convertit(b.constData(), b.constData() + b.size(), x)) {
        affiche_information(QStringLiteral("Nombre non valide"));
        return texte_brut;
    }
    return nombre_en_texte_local(x);
}
