#pragma once
// The one home of number text: reading cells, cleaning source numbers, alignment,
// fixed and general formatting. Nothing else parses or formats numbers by hand.
#include <QString>
#include <QStringView>
#include <QStringBuilder>
#include <QStringList>

#include <cstring>
#include <optional>

// Text that cannot be read as a number ("EConvertError...", "Nombre non valide") is noted,
// never shown from here. While a collection is open on a thread, the notes of that thread go
// into it, in order, for its owner to raise later; otherwise the main thread passes each one
// to the signaller the program installed (its information box).
using signaleur_nombre = void (*)(const QString& texte);
void installe_signaleur_nombre(signaleur_nombre s);

class collecte_notices_nombre {
public:
    collecte_notices_nombre();
    ~collecte_notices_nombre();
    collecte_notices_nombre(const collecte_notices_nombre&) = delete;
    collecte_notices_nombre& operator=(const collecte_notices_nombre&) = delete;
    // The notes gathered so far, oldest first; the collection goes on empty.
    QStringList prend();

private:
    QStringList m_notices;
    QStringList* m_precedente;
};

// The operating system's decimal separator, or the one a test forced.
QChar separateur_decimal();
// Forces the separator (tests); QChar() goes back to the system's.
void fixe_separateur_decimal(QChar separateur);

// Reads a cell: trims, drops one "<", keeps the longest numeric prefix; 0 when unreadable.
long double valeur_nombre(QStringView texte);
// The text is one plain number, blanks around digits with at most one "." or ",", and x its
// value as valeur_nombre reads it (such a text is also est_nombre); false for anything else,
// x then left as it was. One reading where a caller needs both.
bool lit_nombre_simple(QStringView texte, long double& x);
// The text looks like a number (digits, + - * / E and the separator).
bool est_nombre(QStringView texte);
// Cleans a number coming from a source file; " " when it is not a number.
QString normalise_nombre(const QString& texte);
// Numbers of a database line made readable by valeur_nombre, the rest kept: every "." and ","
// becomes the system separator, and an exponent "e" a capital ("7.8981e-3" would otherwise
// read 7.8981). Unlike normalise_nombre it keeps words and several numbers.
QString texte_nombres_local(QString texte);
// A field of a source table that holds one number as laboratories write it ("12.5", "-0,3",
// "<0.01", "< 5", "1e-3"): the same text cleaned by normalise_nombre (system separator), with
// an upper-case exponent and no blank after "<". Anything else (names, dates "12.03.2020",
// "n.d.", "7 mg/L", thousands marks) gives nullopt, so it is never read as a number.
std::optional<QString> nombre_source(const QString& champ);
// The text begins with a number ("7.2 terrain", "<0,5", "12 mg/L"), as valeur_nombre reads
// one; "n.d.", "-", "—", "trace" do not.
bool commence_par_nombre(QStringView texte);
// The field is one number as nombre_source reads it (a test with no copy); `a_nettoyer`
// (optional) tells whether nombre_source would change its text.
bool est_nombre_source(QStringView champ, bool* a_nettoyer = nullptr);
// Leading pairs of spaces that align decimal separators on `places` digit places.
QString aligne_decimale(const QString& texte, int places);
QString aligne_decimale(QStringView texte, int places);
// Fixed notation, `largeur` significant digits, `decimales` decimals, right-aligned.
QString format_fixe(int largeur, int decimales, long double x);
// A whole number padded as format_fixe(largeur, 0, x) pads it, but all its digits whatever
// its size: an index such as "n" must stay unique past 10 000, never "1E4".
QString format_entier(int largeur, long long x);

// The same text held on the stack, so that a cell made of several numbers is built in one
// allocation: with QStringBuilder it joins other strings as it is (fixe(5, 2, x) + " | ").
struct texte_nombre {
    static constexpr int capacite = 256;   // the longest fixed text is 233 characters
    char16_t c[capacite];
    int n = 0;
    QStringView vue() const { return QStringView(c, n); }
    QString texte() const { return QString(reinterpret_cast<const QChar*>(c), n); }
};
// The fixed text of a value read as a double (its sign included), and of a long double: the
// number is handed over in a register, not through memory, and only a nonzero value too
// small for a double, whose sign the double loses, takes the long way.
char16_t* ecrit_fixe_double(int largeur, int decimales, double x, char16_t* o);
char16_t* ecrit_fixe_long(int largeur, int decimales, long double x, char16_t* o);
// The same text written at `o`, which has room for texte_nombre::capacite characters (past
// the end of the text they may be overwritten); returns the end of the text.
inline char16_t* ecrit_fixe(int largeur, int decimales, long double x, char16_t* o)
{
    const double d = static_cast<double>(x);
    if (d == 0 && x != 0)
        return ecrit_fixe_long(largeur, decimales, x, o);
    return ecrit_fixe_double(largeur, decimales, d, o);
}
inline QChar* ecrit_fixe(int largeur, int decimales, long double x, QChar* o)
{
    return reinterpret_cast<QChar*>(ecrit_fixe(largeur, decimales, x, reinterpret_cast<char16_t*>(o)));
}
inline texte_nombre fixe(int largeur, int decimales, long double x)
{
    texte_nombre r;
    r.n = static_cast<int>(ecrit_fixe(largeur, decimales, x, r.c) - r.c);
    return r;
}
// Copies a number's text (a few characters) without a call: a library copy costs more than
// the copy itself at this size, and cells are made of hundreds of thousands of them.
inline void copie_texte_court(char16_t* o, const char16_t* c, int n)
{
    for (; n >= 4; n -= 4, o += 4, c += 4)
        std::memcpy(o, c, 4 * sizeof(char16_t));
    if (n >= 2) {
        std::memcpy(o, c, 2 * sizeof(char16_t));
        o += 2;
        c += 2;
        n -= 2;
    }
    if (n == 1)
        *o = *c;
}

// The digit-by-digit path of format_fixe, which the integer one falls back on.
QString format_fixe_general(int largeur, int decimales, long double x);
// Shortest general text (15 significant digits) with "." as separator.
QString nombre_en_texte(long double x);
// The same text with the system separator, as cells hold it.
QString nombre_en_texte_local(long double x);
// The text of nombre_en_texte (sep "."), or of nombre_en_texte_local, written at o with room
// for texte_nombre::capacite characters; returns its end. nombre_court holds it on the stack.
char16_t* ecrit_nombre_en_texte(long double x, QChar sep, char16_t* o);
texte_nombre nombre_court(long double x);
// Only the digits of the text.
QString chiffres_seuls(QStringView texte);
// FormatFloat-style pattern ("0.##", "0.####", "0 %", "#,##0.00"...), system separator,
// halves rounded to even.
QString format_nombre(const QString& motif, long double x);
// Round half to even.
long double arrondi_pair(long double x);

// The value typed into a cell (column of index 8 or more): "2m" is mmol/L times the molar
// mass (when not 0), "2*3+1" is evaluated; the result is the text to store in the cell.
// Any other text comes back unchanged.
QString traite_formule(const QString& texte, long double masse_molaire);

template <>
struct QConcatenable<texte_nombre> {
    using type = texte_nombre;
    using ConvertTo = QString;
    enum { ExactSize = true };
    static qsizetype size(const texte_nombre& t) { return t.n; }
    static void appendTo(const texte_nombre& t, QChar*& out)
    {
        copie_texte_court(reinterpret_cast<char16_t*>(out), t.c, t.n);
        out += t.n;
    }
};

// The whole text, trimmed, read as one number, every "." and "," standing for the decimal
// separator: false for an empty text, a "<", a second separator or any stray character (the
// readers that must refuse such a cell rather than keep its numeric start).
bool lit_nombre_entier_texte(QStringView texte, long double& x);

// A cell whose first word is one whole number (as lit_nombre_entier_texte reads it) and whose
// rest, after a blank, is a remark ("7.2 terrain", "12 mg/L"): x gets the number. The one
// reading of such cells in the pass, the PHREEQC input and the classification. False for a
// text without a remark, and for a first word that is not one number ("12;END", "2*3").
bool lit_nombre_et_remarque(QStringView texte, long double& x);
