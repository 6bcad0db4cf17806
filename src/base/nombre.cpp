#include "base/nombre.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
QChar g_separateur_force;
// The separator as separateur_decimal last gave it (0 before): the fixed text reads it for
// every number and spares itself the call.
std::atomic<char16_t> g_separateur_lu{0};
signaleur_nombre g_signaleur = nullptr;
thread_local QStringList* t_notices = nullptr;

bool fil_principal()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

// Bad text is never shown from here: inside a collection it is kept for the caller, and the
// main thread hands it to the installed signaller; another thread with no collection drops it.
void signale(const QString& texte)
{
    if (t_notices != nullptr)
        t_notices->append(texte);
    else if (g_signaleur != nullptr && fil_principal())
        g_signaleur(texte);
}

bool est_chiffre(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool est_blanc(QChar c) { return c.unicode() <= ' ' || c.isSpace(); }

// Reads [+|-]digits[.digits][E[+|-]digits] held in ASCII; the whole range must be used.
bool convertit(const char* debut, const char* fin, long double& x)
{
    if (debut == fin)
        return false;
    bool negatif = false;
    const char* p = debut;
    if (*p == '+' || *p == '-') {
        negatif = *p == '-';
        ++p;
    }
    // Common cell values (no exponent, at most 18 digits) are read exactly by hand: the
    // calculation pass reads every cell of the table and this keeps it cheap.
    std::uint64_t mantisse = 0;
    int chiffres = 0, decimales = 0;
    bool point = false, simple = p != fin;
    for (const char* q = p; q != fin; ++q) {
        if (*q >= '0' && *q <= '9') {
            if (++chiffres > 18) {
                simple = false;
                break;
            }
            mantisse = mantisse * 10 + static_cast<std::uint64_t>(*q - '0');
            if (point)
                ++decimales;
        } else if (*q == '.' && !point) {
            point = true;
        } else {
            simple = false;
            break;
        }
    }
    if (simple && chiffres > 0) {
        // Both operands are exact in long double, so the quotient is correctly rounded.
        static const long double puissances[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L,
                                                 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
        x = static_cast<long double>(mantisse) / puissances[decimales];
        if (negatif)
            x = -x;
        return true;
    }
    if (p != fin && (*p == '+' || *p == '-'))
        return false;
    const auto r = std::from_chars(p, fin, x, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != fin)
        return false;
    if (negatif)
        x = -x;
    return true;
}

// The decimal digits of a value: |x| = d1.d2d3... x 10^exposant, d1 not 0 unless x is 0.
// Held in a fixed buffer: results are written by the hundred thousand per calculation.
struct decimal {
    char chiffres[24] = {'0'};
    int n = 1;
    int exposant = 0;
    bool negatif = false;
};

bool est_zero(const decimal& d) { return d.n == 1 && d.chiffres[0] == '0'; }

constexpr std::uint64_t k_p10[20] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                     10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                                     100000000000ull, 1000000000000ull, 10000000000000ull,
                                     100000000000000ull, 1000000000000000ull, 10000000000000000ull,
                                     100000000000000000ull, 1000000000000000000ull,
                                     10000000000000000000ull};

// Powers of ten held exactly by a long double (5^27 still fits its 64-bit mantissa).
constexpr long double k_p10l[28] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// |a| scaled by 10^k with a single rounding, or NaN when 10^|k| is not exact.
long double decale(double a, int k)
{
    if (k > 27 || k < -27)
        return NAN;
    return k >= 0 ? static_cast<long double>(a) * k_p10l[k] : static_cast<long double>(a) / k_p10l[-k];
}

// The fifteen significant digits of a > 0 as one integer: a ≈ m × 10^(e − 14), with
// 10^14 <= m < 10^15, correctly rounded as the text conversion does it, but without text.
// The scaled value carries eleven more bits than needed, so the rounding is certain unless
// the value lies within a hair of a tie: then (and out of range) the caller takes the text way.
// The same digits worked out exactly in 128-bit integers, halves to even as the text
// conversion rounds them, for the usual magnitudes (10^-8 up to 10^15).
[[gnu::always_inline]] inline bool quinze_chiffres_exacts(double a, std::uint64_t& m, int& e)
{
    using u128 = unsigned __int128;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int champ = static_cast<int>((bits >> 52) & 0x7FF);
    if (champ == 0 || champ == 0x7FF)
        return false;
    const std::uint64_t f = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int decalage = 1075 - champ;   // a = f / 2^decalage
    // a >= 2^(champ - 1023), so this is floor(log10 a) or one less.
    int e10 = ((champ - 1023) * 78913) >> 18;
    for (int tour = 0; tour < 2; ++tour) {
        const int k = 14 - e10;
        if (k < 0 || k > 22 || decalage <= 0 || decalage >= 127)
            return false;
        const u128 p10 = k <= 19 ? u128{k_p10[k]} : u128{k_p10[19]} * k_p10[k - 19];
        const u128 y = u128{f} * p10;   // a × 10^k × 2^decalage, below 2^127
        const u128 entier = y >> decalage;
        if (entier >= k_p10[15]) {
            ++e10;
            continue;
        }
        const u128 reste = y & ((u128{1} << decalage) - 1), moitie = u128{1} << (decalage - 1);
        auto q = static_cast<std::uint64_t>(entier);
        if (reste > moitie || (reste == moitie && (q & 1)))
            ++q;
        if (q >= k_p10[15]) {
            q = k_p10[14];
            ++e10;
        }
        if (q < k_p10[14])
            return false;
        m = q;
        e = e10;
        return true;
    }
    return false;
}

bool quinze_chiffres(double a, std::uint64_t& m, int& e)
{
    if (quinze_chiffres_exacts(a, m, e))
        return true;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int b2 = static_cast<int>((bits >> 52) & 0x7FF) - 1022;   // a = f × 2^b2, 0.5 <= f < 1
    if (b2 < -1000 || b2 > 1000)
        return false;
    // a >= 2^(b2 - 1), so this is floor(log10 a) or one less.
    int e10 = ((b2 - 1) * 78913) >> 18;
    long double y = decale(a, 14 - e10);
    if (!(y < 1e15L)) {
        ++e10;
        y = decale(a, 14 - e10);
    }
    if (!(y >= 1e14L - 1) || !(y < 1e15L))
        return false;
    std::uint64_t entier = 0;
    long double reste = 0;
#if LDBL_MANT_DIG == 64
    // Adding 2^63 leaves the nearest integer (halves to even) in the significand's bits,
    // which spares the slow conversion of the x87 unit.
    const long double t = y + 0x1p63L;
    std::memcpy(&entier, &t, sizeof entier);
    entier -= std::uint64_t{1} << 63;
    reste = y - static_cast<long double>(static_cast<std::int64_t>(entier));
    // reste lies in [-0.5, 0.5]: too near either end, the tie cannot be decided here.
    if (std::fabs(reste) > 0.5L - 1e-3L)
        return false;
    m = entier;
#else
    entier = static_cast<std::uint64_t>(y);
    reste = y - static_cast<long double>(entier);
    if (std::fabs(reste - 0.5L) < 1e-3L)
        return false;
    m = entier + (reste > 0.5L ? 1 : 0);
#endif
    if (m >= k_p10[15]) {
        m /= 10;
        ++e10;
    }
    if (m < k_p10[14])
        return false;
    e = e10;
    return true;
}

// Fifteen significant digits: what a double really holds, so 2.675 is treated as the text
// the user typed, not as its binary neighbour 2.67499999...
decimal decompose(long double x)
{
    decimal d;
    const long double a = std::fabs(x);
    if (a == 0)
        return d;
    d.negatif = std::signbit(x);
    std::uint64_t m = 0;
    int e10 = 0;
    if (quinze_chiffres(static_cast<double>(a), m, e10)) {
        for (int i = 14; i >= 0; --i) {
            d.chiffres[i] = static_cast<char>('0' + m % 10);
            m /= 10;
        }
        d.n = 15;
        d.exposant = e10;
        return d;
    }
    // Through double: its conversion is many times faster than the long double one, and
    // 15 digits are all a double-sized value carries anyway.
    char tampon[64];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, static_cast<double>(a), std::chars_format::scientific, 14);
    d.n = 0;
    const char* p = tampon;
    for (; p != r.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.chiffres[d.n++] = *p;
    int e = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, e);
    d.exposant = e;
    return d;
}

// Keeps `garder` leading digits, halves to even; the exponent grows when 9.99 becomes 10.0.
decimal arrondit(decimal d, int garder)
{
    if (garder >= d.n)
        return d;
    if (garder < 0)
        return decimal{};
    bool haut = false;
    const char suivant = d.chiffres[garder];
    if (suivant > '5') {
        haut = true;
    } else if (suivant == '5') {
        bool reste = false;
        for (int i = garder + 1; i < d.n; ++i)
            reste = reste || d.chiffres[i] != '0';
        const bool impair = garder > 0 && ((d.chiffres[garder - 1] - '0') % 2 == 1);
        haut = reste || impair;
    }
    d.n = garder;
    if (haut) {
        int i = garder - 1;
        while (i >= 0 && d.chiffres[i] == '9')
            d.chiffres[i--] = '0';
        if (i >= 0) {
            ++d.chiffres[i];
        } else {
            std::memmove(d.chiffres + 1, d.chiffres, static_cast<size_t>(d.n));
            d.chiffres[0] = '1';
            ++d.n;
            ++d.exposant;
        }
    }
    int zeros = 0;
    while (zeros < d.n && d.chiffres[zeros] == '0')
        ++zeros;
    if (d.n == 0 || zeros == d.n) {
        const bool negatif = d.negatif;
        d = decimal{};
        d.negatif = negatif;
    }
    return d;
}

// Digit at a decimal position: 0 = units, 1 = tens, -1 = tenths.
char chiffre_en(const decimal& d, int position)
{
    const int i = d.exposant - position;
    return est_zero(d) || i < 0 || i >= d.n ? '0' : d.chiffres[i];
}

// Fixed text of d (already rounded) with `decimales` decimals, sign included, written
// after `paires_avant` pairs of blanks.
QString texte_fixe(const decimal& d, int decimales, QChar sep, int paires_avant = 0)
{
    // At most 80 blanks, a sign, 91 integer digits, a separator and 60 decimals.
    char16_t tampon[256];
    int k = 0;
    const int haut = est_zero(d) ? 0 : std::max(0, d.exposant);
    if (haut > 90)
        return {};
    decimales = std::min(decimales, 60);
    paires_avant = std::clamp(paires_avant, 0, 40);
    for (int i = 0; i < 2 * paires_avant; ++i)
        tampon[k++] = u' ';
    if (d.negatif && !est_zero(d))
        tampon[k++] = u'-';
    for (int p = haut; p >= 0; --p)
        tampon[k++] = static_cast<char16_t>(chiffre_en(d, p));
    if (decimales > 0) {
        tampon[k++] = sep.unicode();
        for (int p = -1; p >= -decimales; --p)
            tampon[k++] = static_cast<char16_t>(chiffre_en(d, p));
    }
    return QString(reinterpret_cast<const QChar*>(tampon), k);
}

// Integer part and `decimales` decimals of d (already rounded), no sign.
void parties_fixes(const decimal& d, int decimales, QString& entiere, QString& fraction)
{
    entiere.clear();
    fraction.clear();
    for (int p = est_zero(d) ? 0 : std::max(0, d.exposant); p >= 0; --p)
        entiere += QLatin1Char(chiffre_en(d, p));
    for (int p = -1; p >= -decimales; --p)
        fraction += QLatin1Char(chiffre_en(d, p));
}

// "1.2345E8" form: mantissa digits without trailing zeros.
QString texte_scientifique(const decimal& d, QChar sep)
{
    int n = d.n;
    while (n > 1 && d.chiffres[n - 1] == '0')
        --n;
    QString r;
    if (d.negatif)
        r += QLatin1Char('-');
    r += QLatin1Char(d.chiffres[0]);
    if (n > 1)
        r += sep + QString::fromLatin1(d.chiffres + 1, n - 1);
    r += QLatin1Char('E') + QString::number(d.exposant);
    return r;
}

QString texte_general(long double x, QChar sep)
{
    if (!std::isfinite(static_cast<double>(x)))
        return {};
    decimal d = decompose(x);
    if (est_zero(d))
        return QStringLiteral("0");
    while (d.n > 1 && d.chiffres[d.n - 1] == '0')
        --d.n;
    if (d.exposant >= 15 || d.exposant < -5)
        return texte_scientifique(d, sep);
    return texte_fixe(d, std::max(0, d.n - 1 - d.exposant), sep);
}

// Narrows [i, n) to the text without its leading and trailing blanks.
void sans_blancs(QStringView t, qsizetype& i, qsizetype& n)
{
    while (i < n && est_blanc(t[i]))
        ++i;
    while (n > i && est_blanc(t[n - 1]))
        --n;
}

// Step 1 of reading a cell: the first "." (or, failing that, the first ",") stands for
// the system separator. Returns the position that now counts as the separator, or -1.
qsizetype position_separateur(QStringView t, QChar sep)
{
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0 && sep != QLatin1Char('.'))
        return point;
    if (sep != QLatin1Char(','))
        return t.indexOf(QLatin1Char(','));
    return -1;
}
} // namespace

QChar separateur_decimal()
{
    static const QChar systeme = QLocale::system().decimalPoint().at(0);
    const QChar s = g_separateur_force.isNull() ? systeme : g_separateur_force;
    // Written only when it changes: every thread of a pass reads numbers, and a store each
    // time would make them fight over the line.
    if (g_separateur_lu.load(std::memory_order_relaxed) != s.unicode())
        g_separateur_lu.store(s.unicode(), std::memory_order_relaxed);
    return s;
}

void fixe_separateur_decimal(QChar separateur)
{
    g_separateur_force = separateur;
    g_separateur_lu.store(0, std::memory_order_relaxed);
}

namespace {
// valeur_nombre for the most common cell, plain digits with at most one mark and no sign,
// read in the same pass that checks it and with the same arithmetic as convertit; false
// for anything else, which takes the general way.
bool valeur_simple(QStringView texte, QChar sep, long double& x)
{
    const QChar* p = texte.constData();
    const QChar* fin = p + texte.size();
    while (p != fin && est_blanc(*p))
        ++p;
    std::uint64_t mantisse = 0;
    int chiffres = 0, decimales = 0;
    bool marque = false;
    for (; p != fin; ++p) {
        const char16_t c = p->unicode();
        if (c >= u'0' && c <= u'9') {
            if (++chiffres > 18)
                return false;
            mantisse = mantisse * 10 + (c - u'0');
            decimales += marque ? 1 : 0;
        } else if (!marque && (c == u'.' || c == u',' || c == sep.unicode())) {
            marque = true;
        } else {
            break;
        }
    }
    // What follows must be blanks only: a sign, an exponent or other text goes the long way.
    for (; p != fin; ++p)
        if (!est_blanc(*p))
            return false;
    if (chiffres == 0)
        return false;
    static const long double puissances[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L,
                                             1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
    // A whole number is exact as it is: the division by 1 is spared.
    x = decimales == 0 ? static_cast<long double>(mantisse)
                       : static_cast<long double>(mantisse) / puissances[decimales];
    return true;
}
} // namespace

bool lit_nombre_simple(QStringView texte, long double& x)
{
    const QChar sep = separateur_decimal();
    return (sep == QLatin1Char('.') || sep == QLatin1Char(',')) && valeur_simple(texte, sep, x);
}

long double valeur_nombre(QStringView texte)
{
    const QChar sep = separateur_decimal();
    if (long double x = 0; (sep == QLatin1Char('.') || sep == QLatin1Char(',')) && valeur_simple(texte, sep, x))
        return x;
    // Under "," or "." the other mark counts once, at its first place: the scan meets that
    // place before any later one, so decorated cells are not searched to their end.
    const bool au_passage = sep == QLatin1Char(',') || sep == QLatin1Char('.');
    const QChar autre = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const qsizetype remplace = au_passage ? -1 : position_separateur(texte, sep);
    bool autre_vu = false;
    qsizetype i = 0, n = texte.size();
    while (i < n && est_blanc(texte[i]))
        ++i;
    if (i < n && texte[i] == QLatin1Char('<'))
        ++i;
    char tampon[128];
    int k = 0;
    for (qsizetype j = i; j < n && k < 127; ++j) {
        const QChar c = texte[j];
        const bool premier_autre = au_passage && c == autre && !autre_vu;
        if (premier_autre)
            autre_vu = true;
        if (j == remplace || c == sep || premier_autre)
            tampon[k++] = '.';
        else if (est_chiffre(c) || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('E'))
            tampon[k++] = static_cast<char>(c.unicode());
        else
            break;
    }
    if (k == 0)
        return 0;
    if (k == 1 && (tampon[0] == '+' || tampon[0] == '-' || tampon[0] == 'E' || tampon[0] == '.'))
        return 0;
    long double x = 0;
    if (!convertit(tampon, tampon + k, x)) {
        QString fautif = QString::fromLatin1(tampon, k);
        fautif.replace(QLatin1Char('.'), sep);
        signale(QStringLiteral("EConvertError\n\r'") + fautif
                            + QStringLiteral("' n'est pas une valeur numérique correcte"));
        return 0;
    }
    return x;
}

bool est_nombre(QStringView texte)
{
    const QChar sep = separateur_decimal();
    // Under "." or "," the other mark counts at its first place only, which the scan meets
    // first: one pass instead of a search for that place and a scan.
    const bool au_passage = sep == QLatin1Char(',') || sep == QLatin1Char('.');
    const QChar autre = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    bool autre_vu = false;
    const qsizetype remplace = au_passage ? -1 : position_separateur(texte, sep);
    qsizetype i = 0, n = texte.size();
    sans_blancs(texte, i, n);
    if (i == n || (n - i == 1 && texte[i] == QLatin1Char('-')))
        return false;
    int barres = 0;
    for (qsizetype j = i; j < n; ++j) {
        const QChar c = texte[j];
        if (est_chiffre(c) || c == sep)
            continue;
        if (au_passage && c == autre && !autre_vu) {
            autre_vu = true;
            continue;
        }
        if (c == QLatin1Char('/') && ++barres > 1)
            return false;
        if (j == remplace || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*')
            || c == QLatin1Char('/') || c == QLatin1Char('E'))
            continue;
        return false;
    }
    return true;
}

QString normalise_nombre(const QString& texte)
{
    // Every mark counts as a decimal mark for the test, so thousands marks that differ from
    // the system separator ("1.234.567" under ",") are cleaned instead of lost.
    QString t = texte;
    QString essai = t;
    for (QChar& c : essai)
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = separateur_decimal();
    if (!est_nombre(essai))
        return QStringLiteral(" ");
    if (!t.contains(QLatin1Char('|')) && t.count(QLatin1Char('.')) + t.count(QLatin1Char(',')) > 1) {
        // Several marks: either all the same (thousands marks) or thousands marks of the
        // first kind before a decimal mark of the other; both ways the first kind goes.
        qsizetype premier = -1;
        for (qsizetype j = 0; j < t.size() && premier < 0; ++j)
            if (t[j] == QLatin1Char('.') || t[j] == QLatin1Char(','))
                premier = j;
        t.remove(t[premier]);
    }
    const QChar sep = separateur_decimal();
    for (QChar& c : t)
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            c = sep;
    return t;
}

QString texte_nombres_local(QString s)
{
    const QChar sep = separateur_decimal();
    s.replace(QLatin1Char('.'), sep);
    s.replace(QLatin1Char(','), sep);
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        if (s[i] != QLatin1Char('e') || !(s[i - 1].isDigit() || s[i - 1] == sep))
            continue;
        const QChar suivant = s[i + 1];
        const bool signe = suivant == QLatin1Char('+') || suivant == QLatin1Char('-');
        if (suivant.isDigit() || (signe && i + 2 < s.size() && s[i + 2].isDigit()))
            s[i] = QLatin1Char('E');
    }
    return s;
}

namespace {
// Shape of one source number: optional "<" and blanks, a sign, digits with at most one mark,
// an exponent. `a_changer`: the text is not yet as a cell holds it.
bool forme_nombre_source(QStringView t, bool& a_changer)
{
    const qsizetype n = t.size();
    const QChar sep = separateur_decimal();
    qsizetype i = 0;
    if (i < n && t[i] == QLatin1Char('<')) {
        ++i;
        while (i < n && t[i].isSpace()) {
            ++i;
            a_changer = true;
        }
    }
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int chiffres = 0;
    bool marque = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (est_chiffre(c)) {
            ++chiffres;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !marque) {
            marque = true;
            a_changer = a_changer || c != sep;
        } else {
            break;
        }
    }
    if (chiffres == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        a_changer = a_changer || t[i] == QLatin1Char('e');
        qsizetype j = i + 1;
        if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        const qsizetype avant = j;
        while (j < n && est_chiffre(t[j]))
            ++j;
        if (j == avant)
            return false;
        i = j;
    }
    return i == n;
}
} // namespace

bool commence_par_nombre(QStringView texte)
{
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n && texte[i].isSpace())
        ++i;
    if (i < n && texte[i] == QLatin1Char('<'))
        ++i;
    while (i < n && texte[i].isSpace())
        ++i;
    if (i < n && (texte[i] == QLatin1Char('+') || texte[i] == QLatin1Char('-')))
        ++i;
    if (i < n && (texte[i] == QLatin1Char('.') || texte[i] == QLatin1Char(',')))
        ++i;
    return i < n && est_chiffre(texte[i]);
}

bool est_nombre_source(QStringView champ, bool* a_nettoyer)
{
    bool a_changer = false;
    const bool nombre = forme_nombre_source(champ, a_changer);
    if (a_nettoyer)
        *a_nettoyer = a_changer;
    return nombre;
}

std::optional<QString> nombre_source(const QString& champ)
{
    const QStringView t = QStringView(champ).trimmed();
    bool a_changer = t.size() != champ.size();
    if (!forme_nombre_source(t, a_changer))
        return std::nullopt;
    // Most fields are already as a cell holds them: no copy.
    if (!a_changer)
        return champ;
    qsizetype debut = 0;
    const bool inferieur = t.startsWith(QLatin1Char('<'));
    if (inferieur)
        for (debut = 1; debut < t.size() && t[debut].isSpace(); ++debut) {
        }
    QString corps = t.mid(debut).toString();
    corps.replace(QLatin1Char('e'), QLatin1Char('E'));
    corps = normalise_nombre(corps);
    return inferieur ? QLatin1Char('<') + corps : corps;
}

namespace {
qsizetype places_manquantes(QStringView texte, int places)
{
    const qsizetype p = texte.indexOf(separateur_decimal());
    return p < 0 ? places - texte.size() : places - p;
}
} // namespace

QString aligne_decimale(const QString& texte, int places)
{
    return places_manquantes(texte, places) <= 0 ? texte : aligne_decimale(QStringView(texte), places);
}

QString aligne_decimale(QStringView texte, int places)
{
    const qsizetype manque = places_manquantes(texte, places);
    if (manque <= 0)
        return texte.toString();
    // One allocation: this runs for nearly every imported cell.
    QString r(2 * manque + texte.size(), Qt::Uninitialized);
    QChar* d = r.data();
    std::fill(d, d + 2 * manque, QLatin1Char(' '));
    std::copy(texte.constData(), texte.constData() + texte.size(), d + 2 * manque);
    return r;
}

long double arrondi_pair(long double x) { return std::nearbyintl(x); }

QString format_fixe_general(int largeur, int decimales, long double x)
{
    if (!std::isfinite(static_cast<double>(x)))
        return {};
    bool sans_remplissage = false;
    if (decimales < 0) {
        decimales = -decimales - 1;
        sans_remplissage = true;
    }
    if (x < 0)
        largeur += 1;
    const int precision = std::clamp(largeur, 1, 15);
    const QChar sep = separateur_decimal();
    decimal d = decompose(x);
    // Significant digits first, then decimals: whichever keeps fewer digits decides.
    const decimal s = arrondit(d, precision);
    if (!est_zero(s) && s.exposant + 1 > largeur) {
        QString t = texte_scientifique(s, sep);
        if (!sans_remplissage && t.size() < largeur)
            t.prepend(QString(2 * (largeur - t.size()), QLatin1Char(' ')));
        return t;
    }
    d = arrondit(d, std::min(precision, d.exposant + 1 + decimales));
    const int haut = est_zero(d) ? 0 : std::max(0, d.exposant);
    const int longueur = (d.negatif && !est_zero(d) ? 1 : 0) + haut + 1 + (decimales > 0 ? decimales + 1 : 0);
    return texte_fixe(d, decimales, sep, sans_remplissage ? 0 : std::max(0, largeur - longueur));
}

namespace {
// m / 10^k for m < 2^50 and k in 0..15, as a multiplication by a rounded-up reciprocal: a
// division instruction costs ten times more, and this runs once or twice per number. With
// 2^p >= 2^50 * 10^k the rounding error of the reciprocal never reaches the quotient.
struct inverse_p10 {
    std::uint64_t facteur;
    int decalage;
};
constexpr std::array<inverse_p10, 16> inverses_p10()
{
    std::array<inverse_p10, 16> t{};
    for (int k = 0; k < 16; ++k) {
        int bits = 0;
        while ((std::uint64_t{1} << bits) < k_p10[k])
            ++bits;
        const int p = 50 + bits;
        const unsigned __int128 deux_p = static_cast<unsigned __int128>(1) << p;
        t[static_cast<size_t>(k)] = {static_cast<std::uint64_t>((deux_p + k_p10[k] - 1) / k_p10[k]), p};
    }
    return t;
}
constexpr std::array<inverse_p10, 16> k_inverses_p10 = inverses_p10();

inline std::uint64_t divise_p10(std::uint64_t m, int k)
{
    const inverse_p10& i = k_inverses_p10[static_cast<size_t>(k)];
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(m) * i.facteur) >> i.decalage);
}

// "00" to "99", two characters per entry: digits are written two at a time.
struct paires_chiffres {
    char16_t c[200];
    constexpr paires_chiffres() : c()
    {
        for (int i = 0; i < 100; ++i) {
            c[2 * i] = static_cast<char16_t>(u'0' + i / 10);
            c[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
        }
    }
};
constexpr paires_chiffres k_paires{};

// The n lowest digits of v (v < 10^n, zeros in front), written to end just before `fin`.
[[gnu::always_inline]] inline void ecrit_chiffres(std::uint32_t v, int n, char16_t* fin)
{
    for (; n >= 2; n -= 2) {
        const std::uint32_t r = v % 100;
        v /= 100;
        fin -= 2;
        std::memcpy(fin, k_paires.c + 2 * r, 2 * sizeof(char16_t));
    }
    if (n == 1)
        *--fin = static_cast<char16_t>(u'0' + v);
}

// The n lowest digits of N (n <= 20), zeros in front: two runs of eight digits and the rest
// are written side by side rather than one long chain of divisions.
[[gnu::always_inline]] inline void ecrit_chiffres_64(std::uint64_t N, int n, char16_t* fin)
{
    if (n <= 8) {
        ecrit_chiffres(static_cast<std::uint32_t>(N), n, fin);
        return;
    }
    const std::uint64_t haut = N / 100000000;
    ecrit_chiffres(static_cast<std::uint32_t>(N - haut * 100000000), 8, fin);
    if (n <= 16) {
        ecrit_chiffres(static_cast<std::uint32_t>(haut), n - 8, fin - 8);
        return;
    }
    const std::uint64_t tres_haut = haut / 100000000;
    ecrit_chiffres(static_cast<std::uint32_t>(haut - tres_haut * 100000000), 8, fin - 8);
    ecrit_chiffres(static_cast<std::uint32_t>(tres_haut), n - 16, fin - 16);
}

// format_fixe for the common case, entirely in integers: the fifteen digits, the rounding
// to the digits kept (halves to even) and the text of at most 19 digits, written at o; null
// when the value needs the general path (scientific form, more digits, a value too near a tie).
// `sous_zero`: the value is below zero (a long double too small for a double keeps it here).
char16_t* fixe_rapide(int largeur, int decimales, double xd, bool sous_zero, char16_t* o)
{
    bool sans_remplissage = false;
    if (decimales < 0) {
        decimales = -decimales - 1;
        sans_remplissage = true;
    }
    if (decimales > 19)
        return nullptr;
    if (sous_zero)
        largeur += 1;
    const int precision = std::clamp(largeur, 1, 15);
    const double a = std::fabs(xd);
    // The text's digits without separator (the value times 10^decimales) are those of
    // `chiffres_q` followed by `zeros` zeros.
    std::uint64_t chiffres_q = 0;
    int zeros = 0;
    int haut = 0;          // place of the leading digit, 0 for values under 1
    bool negatif = false;
    if (a != 0) {
        std::uint64_t m = 0;
        int e = 0;
        if (!quinze_chiffres(a, m, e))
            return nullptr;
        // Keeps g of the fifteen digits; the leading place moves up when 9.99 becomes 10.0.
        auto garde = [m](int g, std::uint64_t& q) {
            if (g >= 15) {
                q = m;
                return false;
            }
            const std::uint64_t diviseur = k_p10[15 - g], moitie = diviseur / 2;
            q = divise_p10(m, 15 - g);
            const std::uint64_t reste = m - q * diviseur;
            if (reste > moitie || (reste == moitie && (q & 1)))
                ++q;
            return q == k_p10[g];
        };
        std::uint64_t q = 0;
        const bool monte_precision = garde(precision, q);
        if (monte_precision ? e + 2 > largeur : e + 1 > largeur)
            return nullptr;   // scientific form
        const int g = std::min(precision, e + 1 + decimales);
        if (g >= 0) {
            const int G = std::min(g, 15);
            const bool monte = G == precision ? monte_precision : garde(G, q);
            const int decalage = e + 1 - G + decimales;   // >= 0 since G <= e + 1 + decimales
            if (q != 0) {
                if (decalage > 19 || q >= k_p10[19 - decalage])
                    return nullptr;
                chiffres_q = q;
                zeros = decalage;
                haut = std::max(0, e + (monte ? 1 : 0));
                // a is not 0 here, so the sign of its double is the sign of x.
                negatif = std::signbit(xd);
            }
        }
    }
    const int longueur = (negatif ? 1 : 0) + haut + 1 + (decimales > 0 ? decimales + 1 : 0);
    const int paires = sans_remplissage ? 0 : std::clamp(largeur - longueur, 0, 40);
    char16_t* p = o;
    for (int i = 0; i < 2 * paires; ++i)
        *p++ = u' ';
    if (negatif)
        *p++ = u'-';
    // The integer part and the decimals are written where they go, each from the last digit
    // back: `dans_decimales` digits of chiffres_q fall among the decimals.
    const int entiers = haut + 1;
    const int dans_decimales = std::clamp(decimales - zeros, 0, decimales);
    std::uint64_t q_entier = chiffres_q, q_decimal = 0;
    if (dans_decimales >= 15) {
        q_entier = chiffres_q / k_p10[15] / k_p10[dans_decimales - 15];
        q_decimal = chiffres_q - q_entier * k_p10[15] * k_p10[dans_decimales - 15];
    } else if (dans_decimales > 0) {
        q_entier = divise_p10(chiffres_q, dans_decimales);
        q_decimal = chiffres_q - q_entier * k_p10[dans_decimales];
    }
    const int zeros_entiers = std::max(0, zeros - decimales);
    ecrit_chiffres_64(q_entier, entiers - zeros_entiers, p + entiers - zeros_entiers);
    for (int i = entiers - zeros_entiers; i < entiers; ++i)
        p[i] = u'0';
    if (decimales == 0)
        return p + entiers;
    p[entiers] = separateur_decimal().unicode();
    char16_t* d = p + entiers + 1;
    ecrit_chiffres_64(q_decimal, dans_decimales, d + dans_decimales);
    for (int i = dans_decimales; i < decimales; ++i)
        d[i] = u'0';
    return d + decimales;
}

// 10^k for k in 0..22 as 128-bit integers, so that the short path scales in one product.
constexpr std::array<unsigned __int128, 23> puissances_128()
{
    std::array<unsigned __int128, 23> t{};
    unsigned __int128 p = 1;
    for (auto& v : t) {
        v = p;
        p *= 10;
    }
    return t;
}
constexpr std::array<unsigned __int128, 23> k_p10_128 = puissances_128();

// The eight digits of v < 10^8, zeros in front, as eight characters in one register (the
// first in the low bits), so that they can be shifted and stored at once.
[[gnu::always_inline]] inline unsigned __int128 huit_chiffres_registre(std::uint32_t v)
{
    const std::uint32_t haut = v / 10000, bas = v - haut * 10000;
    const std::uint32_t p0 = haut / 100, p1 = haut - p0 * 100, p2 = bas / 100, p3 = bas - p2 * 100;
    std::uint32_t c[4];
    std::memcpy(&c[0], k_paires.c + 2 * p0, sizeof c[0]);
    std::memcpy(&c[1], k_paires.c + 2 * p1, sizeof c[1]);
    std::memcpy(&c[2], k_paires.c + 2 * p2, sizeof c[2]);
    std::memcpy(&c[3], k_paires.c + 2 * p3, sizeof c[3]);
    const std::uint64_t bas64 = c[0] | (std::uint64_t{c[1]} << 32), haut64 = c[2] | (std::uint64_t{c[3]} << 32);
    return bas64 | (static_cast<unsigned __int128>(haut64) << 64);
}

// `paires` pairs of spaces, then the zero text of `decimales` decimals (at most eight): the
// zeros go in one store, and the places past the text are written over by what follows.
char16_t* texte_zero(int paires, int decimales, char16_t sep, char16_t* p)
{
    for (int i = 0; i < paires; ++i, p += 2)
        std::memcpy(p, u"  ", 2 * sizeof(char16_t));
    std::memcpy(p, u"0000000000", 10 * sizeof(char16_t));
    if (decimales == 0)
        return p + 1;
    p[1] = sep;
    return p + 2 + decimales;
}

// What the short path leaves to fixe_rapide, kept out of its way.
[[gnu::noinline]] char16_t* fixe_ailleurs(int largeur, int decimales, double xd, bool sous_zero, char16_t* o)
{
    return fixe_rapide(largeur, decimales, xd, sous_zero, o);
}

// fixe_rapide for the values the results are made of (at most 15 significant digits asked,
// at most eight digits on either side of the separator), with fewer steps and branches: the
// fifteen digits in one product, each rounding without a jump, the digits written eight at a
// time. The same text as fixe_rapide, which takes every other case.
[[gnu::always_inline]] inline char16_t* fixe_court(int largeur_demandee, int decimales_demandees, double xd,
                                                   bool sous_zero, char16_t* o)
{
    const bool sans_remplissage = decimales_demandees < 0;
    const int decimales = sans_remplissage ? -decimales_demandees - 1 : decimales_demandees;
    const int largeur = largeur_demandee + (sous_zero ? 1 : 0);
    if (decimales > 8 || largeur < 1 || largeur > 15)
        return fixe_ailleurs(largeur_demandee, decimales_demandees, xd, sous_zero, o);
    char16_t sep = g_separateur_lu.load(std::memory_order_relaxed);
    if (sep == 0)
        sep = separateur_decimal().unicode();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &xd, sizeof bits);
    bits &= ~(std::uint64_t{1} << 63);
    const int longueur_zero = 1 + (decimales > 0 ? decimales + 1 : 0);
    if (bits == 0)
        return texte_zero(sans_remplissage ? 0 : std::clamp(largeur - longueur_zero, 0, 40), decimales, sep, o);
    const int champ = static_cast<int>(bits >> 52);
    const int decalage = 1075 - champ;   // |x| = f / 2^decalage
    int e = ((champ - 1023) * 78913) >> 18;   // floor(log10 |x|) or one less
    const int k = 14 - e;
    // k in 1..22 holds values from 10^-8 to 10^13, so the exponent field is neither 0 nor
    // all ones, and 0 < decalage < 127.
    if (static_cast<unsigned>(k - 1) > 21)
        return fixe_ailleurs(largeur_demandee, decimales_demandees, xd, sous_zero, o);
    // The fifteen significant digits, halves to even, as quinze_chiffres finds them. Both
    // scales are worked out at once and one is kept, rather than a jump taken half the time.
    using u128 = unsigned __int128;
    const std::uint64_t f = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // y = f × 10^k, scaled by 2^decalage: the digits are y >> decalage, followed by the half
    // bit and the bits below it. Since 10^k = 5^k × 2^k with 5^k odd, y ends in exactly
    // ctz(f) + k zero bits: whether anything lies below the half bit needs no mask.
    const auto w_bas = static_cast<std::uint64_t>((u128{f} * k_p10_128[static_cast<size_t>(k)]) >> (decalage - 1));
    const auto w_haut = static_cast<std::uint64_t>((u128{f} * k_p10_128[static_cast<size_t>(k - 1)]) >> (decalage - 1));
    const bool plus_un = w_bas >= 2 * k_p10[15];
    const std::uint64_t w = plus_un ? w_haut : w_bas;
    e += plus_un ? 1 : 0;
    const bool dessous = std::countr_zero(f) + k - (plus_un ? 1 : 0) < decalage - 1;
    auto m = w >> 1;
    m += (w & 1) & static_cast<std::uint64_t>(dessous | (m & 1));
    if (m >= k_p10[15]) {
        m = k_p10[14];
        ++e;
    }
    if (m < k_p10[14] || e + 1 > largeur)
        return fixe_ailleurs(largeur_demandee, decimales_demandees, xd, sous_zero, o);
    // Kept to g digits: the precision or the decimals, whichever keeps fewer.
    const int g = std::min(largeur, e + 1 + decimales);
    if (g < 0)
        return texte_zero(sans_remplissage ? 0 : std::clamp(largeur - longueur_zero, 0, 40), decimales, sep, o);
    std::uint64_t q = m;
    bool monte = false;
    if (g < 15) {
        const std::uint64_t diviseur = k_p10[15 - g], demi = diviseur / 2;
        q = divise_p10(m, 15 - g);
        const std::uint64_t r = m - q * diviseur;
        q += static_cast<std::uint64_t>((r > demi) | ((r == demi) & (q & 1)));
        monte = q == k_p10[g];
    }
    // 9.99 rounded up to 10.0 at the full width takes the scientific form.
    if (monte && e + 1 == largeur)
        return fixe_ailleurs(largeur_demandee, decimales_demandees, xd, sous_zero, o);
    if (q == 0)
        return texte_zero(sans_remplissage ? 0 : std::clamp(largeur - longueur_zero, 0, 40), decimales, sep, o);
    const int zeros = e + 1 - g + decimales;   // the text's digits are q and this many zeros
    const int entiers = std::max(0, e + (monte ? 1 : 0)) + 1;
    if (entiers > 8 || zeros > decimales)
        return fixe_ailleurs(largeur_demandee, decimales_demandees, xd, sous_zero, o);
    const bool negatif = std::signbit(xd);
    const int longueur = (negatif ? 1 : 0) + entiers + (decimales > 0 ? decimales + 1 : 0);
    const int paires = sans_remplissage ? 0 : std::clamp(largeur - longueur, 0, 40);
    char16_t* p = o;
    for (int i = 0; i < paires; ++i, p += 2)
        std::memcpy(p, u"  ", 2 * sizeof(char16_t));
    *p = u'-';
    p += negatif ? 1 : 0;
    // The integer part and the decimals, each left-aligned in eight places and stored at once;
    // what spills past one is written over by the next.
    const int dans_decimales = decimales - zeros;
    const std::uint64_t q_entier = divise_p10(q, dans_decimales);
    const auto q_decimal = static_cast<std::uint32_t>((q - q_entier * k_p10[dans_decimales]) * k_p10[zeros]);
    if (entiers == 1) {
        *p = static_cast<char16_t>(u'0' + q_entier);
    } else {
        const u128 r = huit_chiffres_registre(static_cast<std::uint32_t>(q_entier * k_p10[8 - entiers]));
        std::memcpy(p, &r, sizeof r);
    }
    if (decimales == 0)
        return p + entiers;
    p[entiers] = sep;
    const u128 r = huit_chiffres_registre(static_cast<std::uint32_t>(q_decimal * k_p10[8 - decimales]));
    std::memcpy(p + entiers + 1, &r, sizeof r);
    return p + entiers + 1 + decimales;
}
} // namespace

char16_t* ecrit_fixe_double(int largeur, int decimales, double x, char16_t* o)
{
    if (!std::isfinite(x))
        return o;
    if (char16_t* fin = fixe_court(largeur, decimales, x, x < 0, o))
        return fin;
    // The general path reads the value as a double and its sign, both kept by the widening.
    const QString t = format_fixe_general(largeur, decimales, static_cast<long double>(x));
    const qsizetype n = std::min<qsizetype>(t.size(), texte_nombre::capacite);
    std::memcpy(o, t.constData(), static_cast<size_t>(n) * sizeof(char16_t));
    return o + n;
}

char16_t* ecrit_fixe_long(int largeur, int decimales, long double x, char16_t* o)
{
    if (char16_t* fin = fixe_court(largeur, decimales, static_cast<double>(x), x < 0, o))
        return fin;
    const QString t = format_fixe_general(largeur, decimales, x);
    const qsizetype n = std::min<qsizetype>(t.size(), texte_nombre::capacite);
    std::memcpy(o, t.constData(), static_cast<size_t>(n) * sizeof(char16_t));
    return o + n;
}

QString format_fixe(int largeur, int decimales, long double x) { return fixe(largeur, decimales, x).texte(); }

QString format_entier(int largeur, long long x)
{
    QString t = QString::number(x);
    // The sign takes a place of its own, as in format_fixe.
    const int manque = largeur + (x < 0 ? 1 : 0) - static_cast<int>(t.size());
    if (manque > 0)
        t.prepend(QString(2 * manque, QLatin1Char(' ')));
    return t;
}

namespace {
// texte_general written at o for the usual values, those whose fifteen digits the integer way
// finds and that need no exponent; null for the others.
char16_t* general_rapide(long double x, char16_t sep, char16_t* o)
{
    const double xd = static_cast<double>(x);
    if (xd == 0 || !std::isfinite(xd))
        return nullptr;
    std::uint64_t m = 0;
    int e = 0;
    if (!quinze_chiffres(std::fabs(xd), m, e) || e >= 15 || e < -5)
        return nullptr;
    // The digits without their trailing zeros (at most 14 of them, taken 8, 4, 2 and 1 at a
    // time): t holds n digits.
    int n = 15;
    std::uint64_t t = m;
    if (t % 100000000 == 0) {
        t /= 100000000;
        n -= 8;
    }
    if (t % 10000 == 0) {
        t /= 10000;
        n -= 4;
    }
    if (t % 100 == 0) {
        t /= 100;
        n -= 2;
    }
    if (t % 10 == 0) {
        t /= 10;
        --n;
    }
    char16_t* p = o;
    // x is not 0 (nor a long double too small for a double), so the double's sign is its sign.
    if (std::signbit(xd))
        *p++ = u'-';
    if (e >= 0) {
        const int entiers = e + 1;
        if (n <= entiers) {
            ecrit_chiffres_64(t, n, p + n);
            for (int i = n; i < entiers; ++i)
                p[i] = u'0';
            return p + entiers;
        }
        const int decimales = n - entiers;
        const std::uint64_t haut = divise_p10(t, decimales);
        ecrit_chiffres_64(haut, entiers, p + entiers);
        p[entiers] = sep;
        ecrit_chiffres_64(t - haut * k_p10[decimales], decimales, p + entiers + 1 + decimales);
        return p + entiers + 1 + decimales;
    }
    // 0.000ddd: -e - 1 zeros after the separator, then the digits.
    *p++ = u'0';
    *p++ = sep;
    for (int i = 0; i < -e - 1; ++i)
        *p++ = u'0';
    ecrit_chiffres_64(t, n, p + n);
    return p + n;
}
} // namespace

char16_t* ecrit_nombre_en_texte(long double x, QChar sep, char16_t* o)
{
    if (char16_t* fin = general_rapide(x, sep.unicode(), o))
        return fin;
    const QString t = texte_general(x, sep);
    const qsizetype n = std::min<qsizetype>(t.size(), texte_nombre::capacite);
    std::memcpy(o, t.constData(), static_cast<size_t>(n) * sizeof(char16_t));
    return o + n;
}

texte_nombre nombre_court(long double x)
{
    texte_nombre r;
    r.n = static_cast<int>(ecrit_nombre_en_texte(x, QLatin1Char('.'), r.c) - r.c);
    return r;
}

QString nombre_en_texte(long double x) { return nombre_court(x).texte(); }

QString nombre_en_texte_local(long double x)
{
    texte_nombre r;
    r.n = static_cast<int>(ecrit_nombre_en_texte(x, separateur_decimal(), r.c) - r.c);
    return r.texte();
}

QString chiffres_seuls(QStringView texte)
{
    QString r;
    for (QChar c : texte)
        if (est_chiffre(c))
            r += c;
    return r;
}

QString format_nombre(const QString& motif, long double x)
{
    // The number part runs from the first "0" or "#" to the last placeholder; what stands
    // before and after it is copied as it is ("0 %   ", "+0%", "0.0 s").
    qsizetype premier = -1, dernier = -1;
    for (qsizetype j = 0; j < motif.size(); ++j) {
        const QChar c = motif[j];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (premier < 0)
                premier = j;
            dernier = j;
        } else if (premier >= 0 && (c == QLatin1Char('.') || c == QLatin1Char(',')) && j + 1 < motif.size()
                   && (motif[j + 1] == QLatin1Char('0') || motif[j + 1] == QLatin1Char('#'))) {
            dernier = j;
        }
    }
    if (premier < 0)
        return motif;
    if (!std::isfinite(static_cast<double>(x)))
        return {};
    const QString prefixe = motif.left(premier);
    const QString suffixe = motif.mid(dernier + 1);
    const QString corps = motif.mid(premier, dernier - premier + 1);
    const qsizetype point = corps.indexOf(QLatin1Char('.'));
    const QString partie_dec = point < 0 ? QString() : corps.mid(point + 1);
    const QString partie_ent = point < 0 ? corps : corps.left(point);
    const int dec_max = static_cast<int>(partie_dec.count(QLatin1Char('0')) + partie_dec.count(QLatin1Char('#')));
    const int dec_min = static_cast<int>(partie_dec.count(QLatin1Char('0')));
    const int ent_min = static_cast<int>(partie_ent.count(QLatin1Char('0')));
    const bool milliers = partie_ent.contains(QLatin1Char(','));

    decimal d = decompose(x);
    d = arrondit(d, std::min(15, d.exposant + 1 + dec_max));
    QString ent, dec;
    parties_fixes(d, dec_max, ent, dec);
    while (dec.size() > dec_min && dec.endsWith(QLatin1Char('0')))
        dec.chop(1);
    while (ent.size() > 1 && ent.startsWith(QLatin1Char('0')))
        ent.remove(0, 1);
    if (ent == QLatin1String("0") && ent_min == 0)
        ent.clear();
    while (ent.size() < ent_min)
        ent.prepend(QLatin1Char('0'));
    const QChar sep = separateur_decimal();
    if (milliers) {
        const QChar groupe = sep == QLatin1Char(',') ? QChar(0x00A0) : QLatin1Char(',');
        for (qsizetype j = ent.size() - 3; j > 0; j -= 3)
            ent.insert(j, groupe);
    }
    QString r = ent;
    if (!dec.isEmpty())
        r += sep + dec;
    if (r.isEmpty())
        r = QStringLiteral("0");
    if (d.negatif && !est_zero(d))
        r.prepend(QLatin1Char('-'));
    return prefixe + r + suffixe;
}

namespace {
// Evaluates "*" and "/" before "+" and "-", each level from left to right; a sign may
// stand before any operand. Operands accept "." and ",".
class evaluateur {
public:
    explicit evaluateur(const QString& t) : m_t(t) {}

    bool calcule(long double& r)
    {
        if (!somme(r))
            return false;
        return m_i == m_t.size();
    }

private:
    bool somme(long double& r) { return niveau(r, '+', '-', &evaluateur::produit); }
    bool produit(long double& r) { return niveau(r, '*', '/', &evaluateur::operande); }

    // One priority level: operands of the level below joined by either operator.
    bool niveau(long double& r, char op1, char op2, bool (evaluateur::*dessous)(long double&))
    {
        if (!(this->*dessous)(r))
            return false;
        while (m_i < m_t.size() && (m_t[m_i] == QLatin1Char(op1) || m_t[m_i] == QLatin1Char(op2))) {
            const char op = m_t[m_i++].toLatin1();
            long double b = 0;
            if (!(this->*dessous)(b))
                return false;
            switch (op) {
            case '+': r += b; break;
            case '-': r -= b; break;
            case '*': r *= b; break;
            default:
                if (b == 0)
                    return false;
                r /= b;
            }
        }
        return true;
    }
    bool operande(long double& r)
    {
        bool negatif = false;
        if (m_i < m_t.size() && (m_t[m_i] == QLatin1Char('+') || m_t[m_i] == QLatin1Char('-')))
            negatif = m_t[m_i++] == QLatin1Char('-');
        const qsizetype debut = m_i;
        while (m_i < m_t.size()) {
            const QChar c = m_t[m_i];
            const bool signe_exposant = (c == QLatin1Char('+') || c == QLatin1Char('-')) && m_i > debut
                                        && m_t[m_i - 1] == QLatin1Char('E');
            if (c == QLatin1Char('*') || c == QLatin1Char('/')
                || ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !signe_exposant))
                break;
            ++m_i;
        }
        if (m_i == debut)
            return false;
        const QString texte = m_t.mid(debut, m_i - debut);
        QByteArray ascii = texte.toLatin1();
        ascii.replace(',', '.');
        r = 0;
        if (!convertit(ascii.constData(), ascii.constData() + ascii.size(), r) || ascii.startsWith('+')
            || ascii.startsWith('-')) {
            signale(QStringLiteral("Nombre <") + texte + QStringLiteral("> non valide"));
            r = 0;
        }
        if (negatif)
            r = -r;
        return true;
    }

    QString m_t;
    qsizetype m_i = 0;
};
} // namespace

QString traite_formule(const QString& texte_brut, long double masse_molaire)
{
    const QString texte = texte_brut.trimmed();
    if (texte.contains(QLatin1Char('m')) || texte.contains(QLatin1Char('M'))) {
        const long double v = valeur_nombre(QStringView(texte).left(texte.size() - 1));
        return nombre_en_texte_local(masse_molaire != 0 ? v * masse_molaire : v);
    }
    if (!est_nombre(texte))
        return texte_brut;
    // Whatever the system separator, "." and "," both mark decimals inside a formula.
    QString expr = texte;
    expr.remove(QLatin1Char(' '));
    expr.replace(separateur_decimal(), QLatin1Char(','));
    long double r = 0;
    evaluateur e(expr);
    if (!e.calcule(r) || !std::isfinite(static_cast<double>(r))) {
        signale(QStringLiteral("Nombre non valide"));
        return texte_brut;
    }
    return nombre_en_texte_local(r);
}

void installe_signaleur_nombre(signaleur_nombre s) { g_signaleur = s; }

collecte_notices_nombre::collecte_notices_nombre() : m_precedente(t_notices) { t_notices = &m_notices; }

collecte_notices_nombre::~collecte_notices_nombre() { t_notices = m_precedente; }

QStringList collecte_notices_nombre::prend()
{
    QStringList l;
    l.swap(m_notices);
    return l;
}

bool lit_nombre_entier_texte(QStringView texte, long double& x)
{
    qsizetype i = 0, n = texte.size();
    sans_blancs(texte, i, n);
    if (i == n || n - i >= 127)
        return false;
    char tampon[128];
    int k = 0;
    for (qsizetype j = i; j < n; ++j) {
        const QChar c = texte[j];
        if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == separateur_decimal())
            tampon[k++] = '.';
        else if (c.unicode() < 128 && (est_chiffre(c) || c == QLatin1Char('+') || c == QLatin1Char('-')
                                       || c == QLatin1Char('E') || c == QLatin1Char('e')))
            tampon[k++] = static_cast<char>(c.unicode());
        else
            return false;
    }
    return convertit(tampon, tampon + k, x) && std::isfinite(x);
}

bool lit_nombre_et_remarque(QStringView texte, long double& x)
{
    const QStringView t = texte.trimmed();
    qsizetype fin = 0;
    while (fin < t.size() && !t[fin].isSpace())
        ++fin;
    if (fin == t.size() || t.mid(fin).trimmed().isEmpty())
        return false;
    long double v = 0;
    if (!lit_nombre_entier_texte(t.left(fin), v))
        return false;
    x = v;
    return true;
}
