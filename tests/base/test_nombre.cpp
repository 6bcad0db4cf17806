/*
 * Checks the reading, rounding and writing of numbers as the program's cells show them. Most tests
 * run twice through one fixture, with the comma and then the point as decimal separator; expected
 * texts are written with a comma and converted by local(). The separator and the message handler
 * are shared by the whole process, so the fixture sets them before each test and undoes them
 * after. Tables of fixed texts hold the exact results, while random values compare the quick
 * formatting with the general one and the fifteen-digit text with the C library's.
 */
#include "app/dialogue.h"
#include "base/nombre.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace {
// Runs every case under both decimal separators; expected texts are written with "," and
// turned into the separator under test.
class nombre_sous_separateur : public ::testing::TestWithParam<QChar> {
protected:
    // The handler captures this fixture, so it must not outlive it; TearDown replaces it.
    void SetUp() override
    {
        fixe_separateur_decimal(GetParam());
        installe_afficheur_information([this](const QString& t) { notes.append(t); });
    }
    void TearDown() override
    {
        fixe_separateur_decimal(QChar());
        installe_afficheur_information({});
    }
    // Takes its text by value because replace changes it in place. "12,5" stays so under the comma
    // and becomes "12.5" under the point.
    QString local(QString t) const { return t.replace(QLatin1Char(','), GetParam()); }
    // Messages received since the last clear; a case that counts them clears the list first.
    QStringList notes;
};
} // namespace

TEST_P(nombre_sous_separateur, valeur_nombre)
{
    struct cas {
        const char* texte;
        long double attendu;
        bool message;
    };
    // Reading stops at the first character that cannot belong to a number: "7 mg/L" gives 7. Only
    // a capital E opens an exponent, so "1e3" gives 1 and "1E3" gives 1000. Text with no number
    // gives 0 silently, whereas a run that looks like a number but does not convert, such as
    // "12-3", gives 0 with a message.
    const cas table[] = {
        {"12.5", 12.5L, false},   {"12,5", 12.5L, false},     {"  <0,5  ", 0.5L, false},
        {"<0.5", 0.5L, false},    {"7 mg/L", 7, false},       {"1E-3", 0.001L, false},
        {"1e3", 1, false},        {"1E3", 1000, false},       {"", 0, false},
        {"-", 0, false},          {"n.d.", 0, false},         {"abc", 0, false},
        {".", 0, false},          {",", 0, false},            {"+", 0, false},
        {"E", 0, false},          {"-3.25", -3.25L, false},   {"+4", 4, false},
        {"12-3", 0, true},        {"--2", 0, true},
        {"  80,16 | 4 | 0,8", 80.16L, false},                 {"0.1", 0.1L, false},
        {"123456789012345678901", 123456789012345678901.0L, false},
        // Only the first mark of the other kind stands for the separator.
        {"12 | 3,5", 12, false},  {"1.234,5", 0, true},   {"0,5 | 1.5 | 2,5", 0.5L, false},
    };
    for (const cas& c : table) {
        notes.clear();
        // Compared exactly as long double: where that type is wider than double, a value that had
        // passed through double, such as 80.16, would differ.
        EXPECT_EQ(valeur_nombre(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
        EXPECT_EQ(!notes.isEmpty(), c.message) << c.texte;
    }
    // The conversion message names the faulty prefix.
    notes.clear();
    valeur_nombre(QStringLiteral("12-3"));
    // Asserted, since notes[0] below needs an element.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("'12-3'")));
}

TEST_P(nombre_sous_separateur, est_nombre_et_normalise)
{
    // Formulas count as numbers here, not just plain values, and blanks around them are ignored. A
    // small e is refused, as valeur_nombre does not read it as an exponent.
    EXPECT_TRUE(est_nombre(QStringLiteral(" 12,5 ")));
    EXPECT_TRUE(est_nombre(QStringLiteral("2*3+1")));
    EXPECT_TRUE(est_nombre(QStringLiteral("10/4")));
    EXPECT_TRUE(est_nombre(QStringLiteral("1E-3")));
    EXPECT_FALSE(est_nombre(QStringLiteral("")));
    EXPECT_FALSE(est_nombre(QStringLiteral(" - ")));
    EXPECT_FALSE(est_nombre(QStringLiteral("1/2/3")));
    EXPECT_FALSE(est_nombre(QStringLiteral("1e3")));
    EXPECT_FALSE(est_nombre(QStringLiteral("n.d.")));

    // A single mark is the decimal one. The same mark repeated separates thousands, and when both
    // kinds occur the last is the decimal one: "1,234.5" gives 1234,5. Text with no number gives
    // one space, not an empty string.
    const char* table[][2] = {
        {"12.5", "12,5"}, {"12,5", "12,5"}, {"1.234.567", "1234567"}, {"1,234,567", "1234567"},
        {"1,234.5", "1234,5"}, {"1.234,5", "1234,5"}, {"abc", " "}, {"", " "},
    };
    for (const auto& c : table)
        EXPECT_EQ(normalise_nombre(QString::fromUtf8(c[0])), local(QString::fromUtf8(c[1]))) << c[0];
}

// Lines of a thermodynamic database: every number becomes readable, words and spacing stay.
TEST_P(nombre_sous_separateur, texte_nombres_local)
{
    // The exponent's e becomes a capital because valeur_nombre reads no other. An e without digits
    // on both sides, as in "2e" or "e-3", belongs to a word and stays.
    const char* table[][2] = {
        {"log_k  -10.329", "log_k  -10,329"},
        {"-analytic 1.0e-3 -2.5E+2\t7.8981e-3", "-analytic 1,0E-3 -2,5E+2\t7,8981E-3"},
        {"delta_h 3,561 kcal", "delta_h 3,561 kcal"},
        {"e-3 Ne 2e x5e-", "e-3 Ne 2e x5e-"},
    };
    for (const auto& c : table) {
        const QString lu = texte_nombres_local(QString::fromUtf8(c[0]));
        EXPECT_EQ(lu, local(QString::fromUtf8(c[1]))) << c[0];
    }
    // Without the change to a capital E this would read 7.8981. The cast brings the long double
    // back to the precision of the literal.
    EXPECT_EQ(static_cast<double>(valeur_nombre(texte_nombres_local(QStringLiteral("7.8981e-3")))), 7.8981e-3);
}

TEST_P(nombre_sous_separateur, aligne_et_format_fixe)
{
    // Two spaces stand for each missing place before the separator: "7" in 4 lacks three and gets
    // six spaces, "12,5" lacks two and gets four. A whole part that is already too long is left as
    // it is.
    EXPECT_EQ(aligne_decimale(QStringLiteral("7"), 4), QStringLiteral("      7"));
    EXPECT_EQ(aligne_decimale(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(aligne_decimale(local(QStringLiteral("12,5")), 4), QStringLiteral("    ") + local("12,5"));
    EXPECT_EQ(aligne_decimale(local(QStringLiteral("12345,5")), 4), local("12345,5"));

    struct cas {
        int largeur, decimales;
        long double x;
        const char* attendu;
    };
    // largeur also bounds the significant digits, and zeros fill the decimals after them: 12.3456
    // in (4, 3) is rounded to 12.35 and written 12,350. A whole part longer than largeur goes to
    // the scientific form, as 12345 in 3 gives 1,23E4. Halves go to the even digit, so 2.5 gives 2
    // and 3.5 gives 4. The rows with negative decimales have no padding.
    const cas table[] = {
        {4, 0, 7, "      7"},           {4, 0, 1234, "1234"},          {4, 0, -7, "      -7"},
        {4, 3, 12.3456L, "12,350"},     {4, 2, 123.456L, "123,50"},    {4, 0, 2.5L, "      2"},
        {4, 0, 3.5L, "      4"},        {4, 2, 2.675L, "2,68"},        {4, 2, 0.004L, "0,00"},
        {4, 2, 0.006L, "0,01"},         {3, 0, 12345, "1,23E4"},     {5, -3, 3.14159L, "3,14"},
        {5, -1, 3.7L, "4"},             {4, 1, -0.04L, "    0,0"},       {4, 3, 9.9996L, "10,000"},
    };
    for (const cas& c : table)
        EXPECT_EQ(format_fixe(c.largeur, c.decimales, c.x), local(QString::fromUtf8(c.attendu)))
            << c.largeur << " " << c.decimales << " " << static_cast<double>(c.x);
}

// The integer path of format_fixe must give the very text of the digit-by-digit one, above all
// where roundings meet: decimal halves, values a few ulps from them, carries 9.99 -> 10.0,
// large and tiny magnitudes, negative values that round to zero, negative zero.
TEST_P(nombre_sous_separateur, format_fixe_rapide_comme_general)
{
    // A fixed seed, so that a failing value comes back on the next run.
    std::mt19937_64 alea(20261220);
    std::uniform_real_distribution<double> mantisse(1, 10);
    std::uniform_int_distribution<int> exposant(-14, 20), largeurs(1, 18), decimales(-6, 14), chiffres(1, 15);
    std::vector<long double> valeurs = {0.0L, -0.0L, 0.5L, 1.5L, 2.5L, -2.5L, 0.125L, 2.675L, 9.9996L,
                                        -0.004L, 999999.5L, 1e15L, 1e15L + 5, 999999999999999.5L,
                                        1e-300L, 1e300L, 123456789012345678.0L, 0.000125L, 0.0000125L,
                                        0.00000375L, 1.0000000000000005L};
    // Each power of ten the result columns meet, a hair below it (where fifteen digits round
    // up to it) and its binary neighbours.
    for (int e = -9; e <= 14; ++e) {
        // Negative powers of ten have no exact double, so the neighbours on both sides are tried
        // as well as the power itself.
        const double p = std::pow(10.0, e);
        for (double v : {p, p * (1 - 4e-16), p * (1 - 6e-16), std::nextafter(p, 0.0), std::nextafter(p, 1e300)})
            valeurs.insert(valeurs.end(), {static_cast<long double>(v), -static_cast<long double>(v)});
    }
    for (int i = 0; i < 4000; ++i) {
        const double x = mantisse(alea) * std::pow(10.0, exposant(alea));
        // A decimal half at some digit, and its binary neighbours.
        const int n = chiffres(alea);
        // Builds a number ending in a 5 at the digit to be rounded. With x = 314.159, a first
        // exponent of 1 and n = 8: floor(31.4159) + 0.5 = 31.5, and 31.5 * 10^-2 = 0.315.
        const double moitie = (std::floor(x / std::pow(10.0, exposant(alea) % 8)) + 0.5) * std::pow(10.0, -(n % 6));
        for (double v : {x, moitie, std::nextafter(moitie, 0.0), std::nextafter(moitie, 1e300)})
            valeurs.insert(valeurs.end(), {static_cast<long double>(v), -static_cast<long double>(v)});
    }
    int comparees = 0;
    for (long double v : valeurs)
        for (int k = 0; k < 3; ++k) {
            // Drawn anew for each of the three rounds, so that one value meets several formats;
            // negative decimales are included.
            const int l = largeurs(alea), d = decimales(alea);
            ASSERT_EQ(format_fixe(l, d, v), format_fixe_general(l, d, v))
                << l << " " << d << " " << std::setprecision(20) << static_cast<double>(v);
            ++comparees;
        }
    EXPECT_GT(comparees, 0);
    // Agreement of the two paths would not show an error they share, so a few texts are fixed
    // here.
    EXPECT_EQ(format_fixe(4, 2, -0.0L), local(QStringLiteral("0,00")));
    EXPECT_EQ(format_fixe(5, 2, 0.125L), local(QStringLiteral("  0,12")));
    EXPECT_EQ(format_fixe(5, 2, 0.135L), local(QStringLiteral("  0,14")));
    EXPECT_EQ(format_fixe(5, 0, 99999.5L), QStringLiteral("    1E5"));
    // Fifteen digits are kept: the sixteenth, a 5, is an exact half and falls to the even 0.
    EXPECT_EQ(format_fixe(18, -1, 1e15L + 5), QStringLiteral("1000000000000000"));
    // The stack form is the same text.
    EXPECT_EQ(fixe(5, 5, -1.0L / 3).texte(), format_fixe(5, 5, -1.0L / 3));
}

// The fifteen-digit text agrees with the C library's correctly rounded conversion (halves
// to even), for plain decimals ("%.15g") and for the exponent form ("%.14e"), on decimal
// values, values near decimal halves and binary fractions that are exact halves.
TEST_P(nombre_sous_separateur, nombre_en_texte_comme_printf)
{
    std::mt19937_64 alea(7);
    std::uniform_real_distribution<double> mantisse(1, 10);
    std::uniform_int_distribution<int> exposant(-30, 30), deux(10, 60);
    for (int i = 0; i < 30000; ++i) {
        double x = mantisse(alea) * std::pow(10.0, exposant(alea));
        // One value in three lies a hair beside a decimal half: 2.71828 becomes 2.718 + 0.0005 =
        // 2.7185, then its next double up or down. One in three is an odd integer of at most 50
        // bits over a power of two, which a double holds exactly. The rest stay as drawn.
        if (i % 3 == 0)
            x = std::nextafter(std::round(x * 1e3) / 1e3 + 5e-4, i % 2 ? 0.0 : 1e300);
        else if (i % 3 == 1)
            x = std::ldexp(static_cast<double>((alea() >> 14) | 1), -deux(alea));
        // Either side of the two forms' limits (1e-5 and 1e15) the C library switches elsewhere.
        if ((x >= 9.9e-6 && x < 1e-4) || (x >= 9.9e14 && x < 1.01e15))
            continue;
        char attendu[64];
        // "%.15g" writes plain decimals from 1e-4 up to 1e15 and an exponent outside.
        // nombre_en_texte stays plain down to 1e-5, which is why the values in between were
        // skipped.
        if (x >= 1e-4 && x < 1e15) {
            std::snprintf(attendu, sizeof attendu, "%.15g", x);
        } else {
            // "d.ddddde-xx" becomes "d.ddddE-xx", trailing zeros of the mantissa dropped.
            char brut[64];
            // One digit before the point and fourteen after make the same fifteen significant
            // digits as "%.15g".
            std::snprintf(brut, sizeof brut, "%.14e", x);
            std::string m(brut, std::strchr(brut, 'e'));
            // The point stops this loop, so the text cannot run empty: "2.00000000000000" becomes
            // "2." and then "2".
            while (m.back() == '0')
                m.pop_back();
            if (m.back() == '.')
                m.pop_back();
            // atoi drops the plus sign and the leading zero of the exponent:
            // "1.50000000000000e-07" ends as "1.5E-7".
            std::snprintf(attendu, sizeof attendu, "%sE%d", m.c_str(), std::atoi(std::strchr(brut, 'e') + 1));
        }
        ASSERT_EQ(nombre_en_texte(x), QString::fromLatin1(attendu)) << std::setprecision(20) << x;
    }
}

TEST_P(nombre_sous_separateur, nombre_en_texte_et_motifs)
{
    struct cas {
        long double x;
        const char* attendu;
    };
    // Fifteen significant digits hide the binary residue, so 0.1 + 0.2 gives 0.3. The plain form
    // still holds at 1e-5 and gives way to the exponent at 1e-6.
    const cas general[] = {
        {0, "0"},       {7, "7"},         {2.5L, "2.5"},          {-5, "-5"},   {80.16L, "80.16"},
        {0.1L + 0.2L, "0.3"},             {1.0L / 3, "0.333333333333333"},      {1e-5L, "0.00001"},
        {1e-6L, "1E-6"},                  {1.5e20L, "1.5E20"},    {123456789012345.0L, "123456789012345"},
        {1.2345678901234567L, "1.23456789012346"},
    };
    // Not passed through local(): nombre_en_texte writes a point under both separators, and
    // nombre_en_texte_local follows the setting.
    for (const cas& c : general)
        EXPECT_EQ(nombre_en_texte(c.x), QString::fromUtf8(c.attendu)) << c.attendu;
    EXPECT_EQ(nombre_en_texte_local(2.5L), local(QStringLiteral("2,5")));

    struct motif {
        const char* motif;
        long double x;
        const char* attendu;
    };
    // Patterns are written with a point whatever the separator. A decimal under # is dropped when
    // it is zero, one under 0 is kept: 2 gives "2" with "0.##", and 0 gives "0,0 s" with "0.0 s".
    // The percent sign is plain text and multiplies nothing: 42.5 gives "42 %". A negative value
    // that rounds to zero loses its sign.
    const motif motifs[] = {
        {"0.##", 3.14159L, "3,14"},      {"0.##", 2.5L, "2,5"},          {"0.##", 2, "2"},
        {"0.##", 0.125L, "0,12"},        {"0.##", 0.135L, "0,14"},       {"0.####", -1.23456L, "-1,2346"},
        {"0.##########", 1e-12L, "0"},   {"0.##########", 1.5e-7L, "0,00000015"},
        {"0 %   ", 42.5L, "42 %   "},    {"0 %   ", 43.5L, "44 %   "},   {"+0%", 3.4L, "+3%"},
        {"0%", -7.6L, "-8%"},            {"0.0 s", 2.25L, "2,2 s"},      {"0.0 s", 0, "0,0 s"},
        {"0.##", -0.001L, "0"},          {"0.##", 1234567.891L, "1234567,89"},
    };
    for (const motif& m : motifs)
        EXPECT_EQ(format_nombre(QString::fromUtf8(m.motif), m.x), local(QString::fromUtf8(m.attendu))) << m.motif;
    // Halves go to the even neighbour on either side of zero.
    EXPECT_EQ(arrondi_pair(2.5L), 2);
    EXPECT_EQ(arrondi_pair(-3.5L), -4);
    EXPECT_EQ(chiffres_seuls(QStringLiteral("a1 b2-3")), QStringLiteral("123"));
}

TEST_P(nombre_sous_separateur, traite_formule)
{
    struct cas {
        const char* texte;
        long double masse;
        const char* attendu;
    };
    // The letter m multiplies by masse: 2 * 40.08 = 80.16; with a masse of 0, "2M" gives 2 and not
    // 0. Products and quotients are taken from left to right, so 10/4*2 is 5. Text that is no
    // formula comes back unchanged and without a message.
    const cas table[] = {
        {"2*3+1", 0, "7"},     {"10/4", 0, "2,5"},     {"-5", 0, "-5"},     {"2m", 40.08L, "80,16"},
        {"2M", 0, "2"},        {"1.5*2", 0, "3"},      {"1,5*2", 0, "3"},   {"2-3+4", 0, "3"},
        {"10/4*2", 0, "5"},    {"-5+3", 0, "-2"},      {"2*-3", 0, "-6"},   {"1E-3*2", 0, "0,002"},
        {" 12,5 ", 0, "12,5"}, {"abc", 0, "abc"},      {"", 0, ""},
    };
    for (const cas& c : table) {
        notes.clear();
        EXPECT_EQ(traite_formule(QString::fromUtf8(c.texte), c.masse), local(QString::fromUtf8(c.attendu))) << c.texte;
        EXPECT_TRUE(notes.isEmpty()) << c.texte;
    }
    // Faulty formulas keep the typed text and say so.
    for (const char* faux : {"1/0", "2*", "2**3"}) {
        notes.clear();
        // The typed text is expected as it stands, without local(), since a refused formula is not
        // rewritten.
        EXPECT_EQ(traite_formule(QString::fromUtf8(faux), 0), QString::fromUtf8(faux));
        EXPECT_EQ(notes, QStringList{QStringLiteral("Nombre non valide")}) << faux;
    }
    notes.clear();
    // Here the sound part is kept: the result is 1, and the message names the piece that could not
    // be read.
    EXPECT_EQ(traite_formule(QStringLiteral("1+E"), 0), QStringLiteral("1"));
    EXPECT_EQ(notes, QStringList{QStringLiteral("Nombre <E> non valide")});
}

// Source numbers as laboratories write them; anything else is text, never a number.
TEST_P(nombre_sous_separateur, nombre_source)
{
    // nullptr marks what must be refused as text. Accepted numbers keep their sign and their "<",
    // lose the blanks, and take the local separator and a capital E. "1,234.5" is refused here
    // although normalise_nombre accepts it.
    const std::pair<const char*, const char*> cas[] = {
        {"12.5", "12,5"}, {" -0,3 ", "-0,3"}, {"<0.01", "<0,01"}, {"< 5", "<5"}, {"1e-3", "1E-3"},
        {"+4", "+4"},     {".5", ",5"},       {"12", "12"},       {"n.d.", nullptr}, {"ND", nullptr},
        {"-", nullptr},   {"", nullptr},      {"12.03.2020", nullptr}, {"1,234.5", nullptr},
        {"7 mg/L", nullptr}, {"1E", nullptr}, {"2*3", nullptr},
    };
    for (const auto& [entree, attendu] : cas) {
        const auto r = nombre_source(QString::fromUtf8(entree));
        // est_nombre_source is given trimmed text, while nombre_source takes the raw cell and
        // copes with the blanks itself.
        EXPECT_EQ(est_nombre_source(QString::fromUtf8(entree).trimmed()), attendu != nullptr) << entree;
        // With value_or a missing result shows as "?" in the failure text, where reading an empty
        // optional would be an error.
        if (attendu)
            EXPECT_EQ(r.value_or(QStringLiteral("?")), local(QString::fromUtf8(attendu))) << entree;
        else
            EXPECT_FALSE(r.has_value()) << entree;
    }
    // A looser test than nombre_source: what follows the number does not matter, so "12 mg/L"
    // passes here, and a "<" must still lead to a digit.
    for (const char* oui : {"7.2 terrain", "< 0,5", "12 mg/L", "-3", ".5", "1.234.567"})
        EXPECT_TRUE(commence_par_nombre(QString::fromUtf8(oui))) << oui;
    for (const char* non : {"n.d.", "ND", "n.a.", "-", "\u2014", "", "   ", "trace", "<LQ", "E5"})
        EXPECT_FALSE(commence_par_nombre(QString::fromUtf8(non))) << non;
}

// The suite's tests defined further down are run as well, as GoogleTest expands them at start-up.
// The cases are named in letters because a comma or a point is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(separateurs, nombre_sous_separateur,
                         ::testing::Values(QChar(QLatin1Char(',')), QChar(QLatin1Char('.'))),
                         [](const auto& cas) { return cas.param == QLatin1Char(',') ? "virgule" : "point"; });

// Texts the result cells have always held, kept as they are: halves at the last place kept
// (to even), carries into a new leading digit and into the scientific form, negative values
// that round to zero, negative zero, values past either end of the double range, NaN and
// infinities (no text), and values on the way to the general path.
TEST_P(nombre_sous_separateur, textes_fixes_tenus)
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    struct cas {
        int largeur, decimales;
        long double x;
        const char* attendu;
    };
    // 99999.995 in (5, 2) rounds at its fifth digit to 100000, one digit too many, hence 1E5;
    // 99999.999995 in (6, 5) also reaches 100000, which fits in six. A negative value that rounds
    // to zero loses its sign but is padded two spaces more: in (5, 2), 4.9e-324 has two spaces and
    // -1e-4000 has four.
    const cas table[] = {
        {5, 2, 0.125L, "  0,12"},        {5, 2, 0.375L, "  0,38"},           {5, 2, -0.125L, "  -0,12"},
        {5, 0, 0.5L, "        0"},      {5, 0, 1.5L, "        2"},         {5, 0, -2.5L, "        -2"},
        {4, 2, -0.0L, "0,00"},           {4, 3, -0.0004L, "0,000"},          {5, 5, 0.0L, "0,00000"},
        {5, 5, 1e-300L, "0,00000"},      {5, 5, -1e-300L, "0,00000"},        {5, 2, 1e300L, "1E300"},
        {5, 2, -1e300L, "-1E300"},       {5, 5, 1e-20L, "0,00000"},
        {9, 8, 123456.78901234567L, "123456,78900000"},                     {6, 5, 99999.999995L, "100000,00000"},
        {5, 2, 99999.995L, "    1E5"},   {3, 0, 999.5L, "1E3"},              {3, 0, 998.5L, "998"},
        {15, 3, 1e14L + 0.5L, "100000000000000,000"},                       {18, -1, 123456789012345678.0L, "123456789012346000"},
        {5, -1, -0.4L, "0"},             {5, 3, 1.0005L, "1,000"},           {5, 3, 1.0015L, "1,002"},
        {5, 2, nan, ""},                 {5, 2, inf, ""},                    {5, 2, -inf, ""},
        {1, 0, 9.5L, "1E1"},             {2, 1, -9.96L, "-10,0"},            {5, 5, 5e-6L, "0,00000"},
        {5, 5, 1.5e-5L, "0,00002"},      {5, 5, 2.5e-5L, "0,00002"},         {5, 10, 1.23456789e-9L, "0,0000000012"},
        {5, 2, 1.7976931348623157e308L, "1,7977E308"},                      {5, 2, 4.9e-324L, "  0,00"},
        {5, 2, 1e4000L, ""},             {5, 2, -1e-4000L, "    0,00"},        {4, 3, -1e-4000L, "0,000"},
    };
    for (const cas& c : table) {
        EXPECT_EQ(format_fixe(c.largeur, c.decimales, c.x), local(QString::fromUtf8(c.attendu)))
            << c.largeur << " " << c.decimales << " " << std::setprecision(20) << static_cast<double>(c.x);
        // Written in place, the same text.
        char16_t tampon[texte_nombre::capacite];
        // ecrit_fixe returns the place after the last character, so the length comes from the
        // difference and not from a final NUL. For NaN and infinities it is zero.
        const char16_t* fin = ecrit_fixe(c.largeur, c.decimales, c.x, tampon);
        EXPECT_EQ(QStringView(tampon, fin - tampon), local(QString::fromUtf8(c.attendu)));
    }

    struct general {
        long double x;
        const char* attendu;
    };
    // The value goes through double before it is written: 4.9e-324 shows the digits of the
    // smallest double, 4.94065645841247E-324, and 1e4000, being past the double range, has no
    // text.
    const general generaux[] = {
        {-0.0L, "0"},                           {1e15L, "1E15"},
        {999999999999999.0L, "999999999999999"}, {9.99999999999999e-6L, "9,99999999999999E-6"},
        {1e-300L, "1E-300"},                    {-1e300L, "-1E300"},
        {1.7976931348623157e308L, "1,79769313486232E308"}, {4.9e-324L, "4,94065645841247E-324"},
        {nan, ""},                              {inf, ""},
        {-inf, ""},                             {1e4000L, ""},
        {2.0L / 3, "0,666666666666667"},        {0.000123456789012345678L, "0,000123456789012346"},
    };
    for (const general& g : generaux)
        EXPECT_EQ(nombre_en_texte_local(g.x), local(QString::fromUtf8(g.attendu))) << g.attendu;
}

// The index "n": the padding of format_fixe below 10 000, every digit above it.
TEST(nombre, format_entier_sans_exposant)
{
    // Both sides of each change in the number of digits, where the padding changes.
    for (int n : {1, 9, 10, 99, 100, 999, 1000, 9999})
        EXPECT_EQ(format_entier(4, n), format_fixe(4, 0, n)) << n;
    // This test runs outside the fixture, so the expected text takes whatever separator is set.
    // Four significant digits are all format_fixe keeps here, so larger indexes that differ in the
    // fifth digit could share one text.
    EXPECT_EQ(format_fixe(4, 0, 10480), QStringLiteral("1,048E4").replace(QLatin1Char(','), separateur_decimal()));
    EXPECT_EQ(format_entier(4, 10000), QStringLiteral("10000"));
    EXPECT_EQ(format_entier(4, 10480), QStringLiteral("10480"));
    EXPECT_EQ(format_entier(4, 10500), QStringLiteral("10500"));
    // The minus sign takes no place from the padding: both give six spaces before "-7".
    EXPECT_EQ(format_entier(4, -7), format_fixe(4, 0, -7));
}
