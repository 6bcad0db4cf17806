/*
 * Turns the column headers of laboratory text files and worksheets into standard quantity names.
 * For a text field, traduit_entete_source goes from header to name, trying the rules of
 * "Vadrolines_correspondance.txt", then special forms, then the built-in lists through
 * traduit_entete. For a sheet the question is reversed: cherche_entete scans cells and
 * reconnait_entete says whether one of them stands for the name wanted. Both routes compare text
 * folded to upper case without accents and share one rule list, loaded at the first lookup and
 * kept in the application state. In both, the order of the tests decides the answer when several
 * could apply.
 */
#include "io/reconnaissance_colonnes.h"

#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/rep_programme.h"

#include <QList>
#include <QRegularExpression>

namespace {

// Field 0 of champs is the folded form of premier, so the aliases proper start at index 1;
// est_alias relies on this.
struct regle_correspondance {
    QString premier;       // the standard name, trimmed, as written
    QStringList champs;    // every field of the line, the first included, upper case without accents
};

// charge tells "read, but no rule found" from "not read yet", so an empty list does not cause a
// new reading at each lookup.
struct cache_correspondance {
    bool charge = false;
    QList<regle_correspondance> regles;
};

cache_correspondance& cache() { return etat().partie<cache_correspondance>(); }

const QList<regle_correspondance>& regles()
{
    // recharge_correspondance sets the flag itself, so this runs once unless a reload is asked
    // for. The reference returned is to the live list, which a reload clears and refills: do not
    // hold it across one.
    if (!cache().charge)
        recharge_correspondance();
    return cache().regles;
}

// Fields of a rule line: separated by commas, trimmed.
QStringList champs_regle(const QString& ligne)
{
    // Empty fields are kept, so the list has at least one element and first() is valid on it.
    // "A,,B" gives an empty middle field, which cannot match because the lookups refuse an empty
    // key.
    QStringList champs = ligne.split(QLatin1Char(','));
    for (QString& c : champs)
        c = c.trimmed();
    return champs;
}

// First "(" or "[" ends the part of a header that names the quantity; units follow.
QString coupe_unite(const QString& texte)
{
    qsizetype fin = texte.size();
    const qsizetype p = texte.indexOf(QLatin1Char('('));
    const qsizetype c = texte.indexOf(QLatin1Char('['));
    // The earlier of the two brackets wins: "Ca [mg/L] (total)" is cut at "[" and gives "Ca ". The
    // space left at the end is the caller's to trim. Without a bracket the whole text comes back,
    // and a text that begins with one gives an empty string.
    if (p >= 0)
        fin = std::min(fin, p);
    if (c >= 0)
        fin = std::min(fin, c);
    return texte.left(fin);
}

// Long French names written out by laboratories, compared in upper case without accents.
// Both the text-file and the workbook recognitions use this one list.
struct nom_long {
    // Compared for equality with folded text, so a key must itself be in upper case without
    // accents or it will not match. The degree sign is not an accent and stays in the key.
    const char* cle;
    const char* standard;
};
// The key with "(PH)" serves reconnait_entete, which looks up the whole cell; traduit_entete cuts
// the text at the bracket first and so meets the shorter key.
constexpr nom_long k_noms_longs[] = {
    {"CALCIUM", "CA"},
    {"ALUMINIUM", "Al"},
    {"CHLORURES", "Cl"},
    {"FER", "Fer"},
    {"FLUOR", "F"},
    {"MAGNESIUM", "Mg"},
    {"MANGANESE", "Mn"},
    {"NITRATES", "NO3"},
    {"NITRITES", "NO2"},
    {"POTASSIUM", "K"},
    {"POTENTIEL REDOX", "eH"},
    {"SILICE", "SiO2"},
    {"SODIUM", "Na"},
    {"SULFATES", "SO4"},
    {"HYDROGENOCARBONATES", "HCO3"},
    {"ORTHOPHOSPHATES", "PO4"},
    {"CONDUCTIVITE A 25°C", "c25°C"},
    {"POTENTIEL EN HYDROGENE (PH)", "pH"},
    {"POTENTIEL EN HYDROGENE", "pH"},
    {"DEBIT", "Débit"},
    {"GROUPE", "Groupe"},
    {"GROUPES", "Groupe"},
    {"PH", "pH"},
};

// The whole text must equal a key: "FER DISSOUS" is not "FER". An empty result means unknown.
QString nom_long_standard(const QString& majuscules_pliees)
{
    for (const nom_long& n : k_noms_longs)
        if (majuscules_pliees == QString::fromUtf8(n.cle))
            return QString::fromUtf8(n.standard);
    return {};
}

// Names that published tables and other programs use, in upper case without accents, for
// the text import (the README lists them).
constexpr nom_long k_noms_courants[] = {
    {"LABEL", "Libellé"},
    {"TEMP", "T°C"},
    {"TEMP.", "T°C"},
    {"TEMPERATURE", "T°C"},
    {"WATER TEMPERATURE", "T°C"},
    {"WATER TEMP", "T°C"},
    {"WATER TEMP.", "T°C"},
    {"EC", "c25°C"},
    {"EC25", "c25°C"},
    {"SPC", "c25°C"},
    {"FE", "Fer"},
    {"FE TOTAL", "Fer"},
    {"FE TOT", "Fer"},
    {"FER TOTAL", "Fer"},
    {"IRON", "Fer"},
    {"SR", "Sr"},
    {"STRONTIUM", "Sr"},
    {"LI", "Li+"},
    {"LITHIUM", "Li+"},
    {"BR", "Br"},
    {"BROMIDE", "Br"},
    {"BROMURE", "Br"},
    {"BROMURES", "Br"},
    {"NITRATE", "NO3"},
    {"NITRITE", "NO2"},
    {"AMMONIUM", "NH4"},
    {"PHOSPHATE", "PO4"},
    {"PHOSPHATES", "PO4"},
    {"ORTHOPHOSPHATE", "PO4"},
    {"SILICA", "SiO2"},
    {"CHLORIDE", "Cl"},
    {"CHLORURE", "Cl"},
    {"SULFATE", "SO4"},
    {"SULPHATE", "SO4"},
    {"CARBONATE", "CO3"},
    {"CARBONATES", "CO3"},
    {"FLUORIDE", "F"},
    {"FLUORURE", "F"},
    {"FLUORURES", "F"},
    {"ALUMINUM", "Al"},
};

// Same contract as nom_long_standard. traduit_entete asks it last, so the rules of the file and
// the header patterns win over these names.
QString nom_courant_standard(const QString& majuscules_pliees)
{
    for (const nom_long& n : k_noms_courants)
        if (majuscules_pliees == QString::fromUtf8(n.cle))
            return QString::fromUtf8(n.standard);
    return {};
}

// Ions written with their charge: "Ca2+", "Ca++", "SO4 2-", "PO43-", "Fe3+". The charge of
// iron tells Fe(II) from Fe(III); other ions have one column whatever it says.
struct ion_charge {
    // Upper case, because it is compared with an upper-case header.
    const char* formule;
    const char* standard;
};
// Longest formulas first, so that "SO42" is SO4 with charge 2, not S.
constexpr ion_charge k_ions_charges[] = {
    {"H4SIO4", "H4SiO4"}, {"HCO3", "HCO3"}, {"SO4", "SO4"}, {"PO4", "PO4"}, {"NO3", "NO3"}, {"NO2", "NO2"},
    {"NH4", "NH4"},       {"CO3", "CO3"},   {"CA", "Ca"},   {"MG", "Mg"},   {"NA", "Na"},   {"FE", "Fer"},
    {"MN", "Mn"},         {"SR", "Sr"},     {"LI", "Li+"},  {"AL", "Al"},   {"CL", "Cl"},   {"BR", "Br"},
    {"HS", "HS-"},        {"K", "K"},       {"F", "F"},     {"S", "S2-"},
};

// Expects upper-case text with its unit already cut off. The trailing signs are counted, then what
// precedes them must be a known formula followed by at most one digit. "PO43-" has one sign and
// leaves "PO43", that is PO4 with charge 3; "CA++" has two signs and leaves "CA", charge 2.
QString ion_avec_charge(const QString& coupe)
{
    QString s;
    for (QChar c : coupe)
        if (!c.isSpace())
            s += c;
    qsizetype n = s.size();
    int signes = 0;
    while (n > 0 && (s.at(n - 1) == QLatin1Char('+') || s.at(n - 1) == QLatin1Char('-'))) {
        ++signes;
        --n;
    }
    // A symbol without a sign is no ion here and is left to the other rules; so is "NA+K", whose
    // sign is not at the end.
    if (signes == 0)
        return {};
    const QStringView reste = QStringView(s).left(n);
    for (const ion_charge& ion : k_ions_charges) {
        const QLatin1String formule(ion.formule);
        if (!reste.startsWith(formule))
            continue;
        const QStringView chiffre = reste.mid(formule.size());
        int charge = signes;
        if (!chiffre.isEmpty()) {
            // A digit goes with a single sign: "CA2++" is refused, and so is "CAT+", where a
            // letter follows the formula. The search goes on because a shorter formula further
            // down may still fit.
            if (signes != 1 || chiffre.size() != 1 || !chiffre.front().isDigit())
                continue;
            charge = chiffre.front().digitValue();
        }
        // "FE3+" gives Fe(III), "FE++" gives Fe(II), and another charge such as "FE+" falls back
        // to total iron.
        if (formule == QLatin1String("FE"))
            return charge == 3 ? QStringLiteral("Fe(III)") : charge == 2 ? QStringLiteral("Fe(II)") : QStringLiteral("Fer");
        return QString::fromUtf8(ion.standard);
    }
    return {};
}

// Units written after the name without brackets ("Ca mg/L", "EC_uS/cm") are left out; a
// unit that would change the values (µg/L, ppb) is kept, so such a column is not taken.
QString sans_unite_finale(const QString& texte)
{
    // Written in upper case: the text passed in must be too, or no unit is found.
    static const QStringList unites = {QStringLiteral("MG/L"),  QStringLiteral("MGL"),   QStringLiteral("PPM"),
                                       QStringLiteral("MEQ/L"), QStringLiteral("MMOL/L"), QStringLiteral("US/CM"),
                                       QStringLiteral("MS/CM"), QStringLiteral("°C"),    QStringLiteral("DEGC")};
    QString t = texte;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    QStringList mots = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The last word left is never removed, so a header made of "PPM" alone survives. Several units
    // in a row are taken off one by one.
    while (mots.size() > 1) {
        QString u = mots.last();
        // Upper-casing the micro sign gives the Greek capital Mu, so both characters are read as
        // "U" for this comparison: "µS/cm" becomes "US/CM" and is dropped, while "µg/L" becomes
        // "UG/L", is not listed and stops the loop.
        u.replace(QChar(0x039C), QLatin1Char('U')).replace(QChar(0x00B5), QLatin1Char('U'));
        if (!unites.contains(u))
            break;
        mots.removeLast();
    }
    return mots.join(QLatin1Char(' '));
}

QString sans_signes_entete(QString t)
{
    // Signs are removed everywhere, not just at the end: "NA+" becomes "NA" and "SAMPLE-ID"
    // becomes "SAMPLEID".
    t.remove(QLatin1Char('"')).remove(QLatin1Char('+')).remove(QLatin1Char('-'));
    return t.trimmed();
}

// Windows-1252 byte of a character read from a single-byte file, -1 when it has none.
int octet_simple(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    const QByteArray b = encode_8bits(QString(c));
    return b.size() == 1 ? static_cast<unsigned char>(b.at(0)) : -1;
}

} // namespace

QString majuscules_sans_accents(const QString& texte)
{
    // Form D splits an accented letter into the letter and a combining mark, which the loop then
    // drops: "Débit" becomes "DEBIT". The degree sign is not such a mark, so "T°C" passes through
    // intact.
    const QString d = texte.toUpper().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r;
}

void recharge_correspondance()
{
    cache_correspondance& c = cache();
    c.regles.clear();
    // Set before the file is read, so that a file giving no line leaves an empty list that counts
    // as loaded.
    c.charge = true;
    for (const QString& brute : lire_lignes(chemin_programme(QStringLiteral("Vadrolines_correspondance.txt")))) {
        const QString ligne = brute.trimmed();
        // Blank lines and lines beginning with an apostrophe hold no rule.
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('\'')))
            continue;
        const QStringList champs = champs_regle(ligne);
        regle_correspondance r;
        // The line "Débit, Q" gives the name "Débit" as written and the folded fields "DEBIT" and
        // "Q". The name is what the program gets back, so its case and accents must be those of
        // the standard name.
        r.premier = champs.first();
        for (const QString& champ : champs)
            r.champs.append(majuscules_sans_accents(champ));
        c.regles.append(r);
    }
}

// Compares whole fields, and the first rule holding the text wins. Without a match the argument
// comes back untouched, and callers detect a match by comparing the two. A text already equal to
// its rule's standard name therefore looks unmatched to them, and they go on to their next tests.
QString correspondance(const QString& texte)
{
    const QString cle = majuscules_sans_accents(texte.trimmed());
    if (cle.isEmpty())
        return texte;
    for (const regle_correspondance& r : regles())
        if (r.champs.contains(cle))
            return r.premier;
    return texte;
}

bool est_alias(const QString& nom, const QString& texte)
{
    // Control characters, such as a line break inside a cell, are dropped without leaving a space:
    // a cell with "Nom" above "site" is compared as "NOMSITE".
    QString propre;
    for (QChar c : texte)
        if (c.unicode() >= 32)
            propre += c;
    const QString cle = majuscules_sans_accents(propre.trimmed());
    for (const regle_correspondance& r : regles()) {
        if (r.premier != nom)
            continue;
        // The search starts at index 1, so the standard name itself is not its own alias. The
        // answer comes from the first rule bearing this name; a second rule for the same name is
        // not consulted.
        return !cle.isEmpty() && r.champs.indexOf(cle, 1) >= 1;
    }
    return false;
}

// Tries the long names, the rules of the file, the header patterns, then the common names. A
// header that none of them knows comes back in upper case with its bracketed unit removed, not as
// it was written.
QString traduit_entete(const QString& texte)
{
    const QString coupe = coupe_unite(texte).trimmed().toUpper();
    const QString plie = majuscules_sans_accents(coupe);
    const QString standard = nom_long_standard(plie);
    if (!standard.isEmpty())
        return standard;
    const QString traduit = correspondance(coupe);
    if (traduit != coupe)
        return traduit;
    // The workbook rules for headers written out (conductivity, bicarbonates, temperature,
    // label, date, flow), so that a text file and a sheet with the same headers read alike.
    if (plie.contains(QLatin1String("COND")) || plie.contains(QLatin1String("C.E.")) || plie.contains(QStringLiteral("C25°C")))
        return plie.contains(QLatin1String("LAB")) ? QStringLiteral("c25Lab") : QStringLiteral("c25°C");
    if (plie.startsWith(QLatin1String("BICARB")) || plie.startsWith(QLatin1String("CO3H")))
        return QStringLiteral("HCO3");
    if (plie.startsWith(QStringLiteral("T°")) || plie == QLatin1String("TEMPERATURE") || plie == QLatin1String("TEMP"))
        return QStringLiteral("T°C");
    if (plie.contains(QLatin1String("LIBEL")))
        return QStringLiteral("Libellé");
    if (plie.contains(QLatin1String("DATE")))
        return QStringLiteral("Date");
    if (plie.startsWith(QLatin1String("DEBIT")))
        return QStringLiteral("Débit");
    // The second character of this prefix is the digit zero, typed for the letter O.
    if (plie.startsWith(QLatin1String("S04")))
        return QStringLiteral("SO4");
    if (const QString courant = nom_courant_standard(plie); !courant.isEmpty())
        return courant;
    return coupe;
}

// Needs the header with its brackets, where the basis often stands: "ALK (MG/L CACO3)". Neither
// formula contains the other, so the order matters only if a header names both, and then CaCO3
// wins.
base_alcalinite base_alcalinite_de(const QString& texte)
{
    const QString u = texte.toUpper();
    if (u.contains(QLatin1String("CACO3")))
        return base_alcalinite::caco3;
    if (u.contains(QLatin1String("HCO3")))
        return base_alcalinite::hco3;
    return base_alcalinite::non_dite;
}

bool est_sodium_potassium(const QString& champ)
{
    // "Na+ + K+ (mg/L)" is cut to "NA+ + K+", then loses its spaces to give "NA++K+", which the
    // expression accepts.
    QString t = majuscules_sans_accents(sans_unite_finale(coupe_unite(champ.trimmed().toUpper()).trimmed()));
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('"'));
    // Charges may follow each symbol ("Na+ + K+"); the "+" between them may be left out.
    static const QRegularExpression forme(
        QStringLiteral("^(NA\\+*K\\+*|K\\+*NA\\+*|SODIUM\\+POTASSIUM|POTASSIUM\\+SODIUM)$"));
    return forme.match(t).hasMatch();
}

entete_source traduit_entete_source(const QString& champ)
{
    entete_source r;
    // Two forms of the header are kept. u still has its brackets, from which the mS unit, the
    // alkalinity basis and the valence of iron are read; coupe has lost its unit and serves to
    // find the name.
    const QString u = champ.trimmed().toUpper();
    const QString coupe = sans_unite_finale(coupe_unite(u).trimmed());
    const QString sans = sans_signes_entete(coupe);
    const QString plie = majuscules_sans_accents(sans);
    // mS/cm, not µS/cm (whose upper-case µ is a Greek letter) nor uS/cm.
    r.en_ms = u.contains(QLatin1String("MS/CM")) || u.contains(QLatin1String("(MS)"));
    // The rules of the file come first, on the text with its signs, so a rule written for "Ca2+"
    // takes precedence over all the built-in recognitions below.
    if (const QString c = correspondance(coupe); c != coupe) {
        r.nom = c;
        return r;
    }
    if (est_sodium_potassium(champ)) {
        r.nom = QStringLiteral("Na+K");
        r.sodium_potassium = true;
        return r;
    }
    // Alkalinity goes to the TAC column, with its basis kept apart so that the caller can convert
    // the values.
    if (plie.startsWith(QLatin1String("ALK")) || plie.startsWith(QLatin1String("ALCALIN"))) {
        r.nom = QStringLiteral("TAC");
        r.alcalinite = true;
        r.base = base_alcalinite_de(u);
        return r;
    }
    static const QRegularExpression fer_valence(QStringLiteral("^FE\\s*\\(\\s*(III|II)\\s*\\)"));
    // The valence stands in brackets, which coupe_unite cuts off as if it were a unit: "Fe (II)
    // mg/L" would be left as plain "FE". It is therefore read from the uncut header, before the
    // general translation.
    if (const QRegularExpressionMatch m = fer_valence.match(u); m.hasMatch()) {
        r.nom = m.captured(1) == QLatin1String("III") ? QStringLiteral("Fe(III)") : QStringLiteral("Fe(II)");
        return r;
    }
    // Given coupe rather than sans, since the signs are what marks an ion.
    if (const QString ion = ion_avec_charge(coupe); !ion.isEmpty()) {
        r.nom = ion;
        return r;
    }
    // "T (°C)": a bare T is a temperature only when its unit says so.
    if (plie == QLatin1String("T") && u.contains(QStringLiteral("°"))) {
        r.nom = QStringLiteral("T°C");
        return r;
    }
    r.nom = traduit_entete(sans);
    return r;
}

bool est_colonne_des_noms(const QString& champ)
{
    static const QStringList noms = {QStringLiteral("ID"),        QStringLiteral("WELL"),
                                     QStringLiteral("STATION"),   QStringLiteral("SITE"),
                                     QStringLiteral("POINT"),     QStringLiteral("SAMPLE ID"),
                                     QStringLiteral("ECHANTILLON"), QStringLiteral("PROBE"),
                                     QStringLiteral("MUESTRA"),   QStringLiteral("PUNTO")};
    // The whole header must equal a listed name once folded: "Sample_ID" becomes "SAMPLE ID" and
    // matches, "Site 2" does not.
    QString t = majuscules_sans_accents(champ);
    t.remove(QLatin1Char('"'));
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return noms.contains(t.simplified());
}

// Returns nom when the cell stands for it. Otherwise it returns the trimmed cell, or the standard
// name of the long name it holds: "Magnésium" gives "Mg" whatever column was asked for. Callers
// compare the result with nom.
QString reconnait_entete(const QString& cellule, const QString& nom, bool ligne_avec_libell, bool* en_ms)
{
    QString c = cellule.trimmed();
    if (c.isEmpty() || c == nom)
        return c;
    const QString u = c.toUpper();
    // "CO3H" is bicarbonate written the other way round: never the carbonate column.
    if (nom == QLatin1String("CO3") && u.startsWith(QLatin1String("CO3H")))
        return c;
    QString v = coupe_unite(u);
    // Signs become spaces rather than vanish, so that "K+" trims to "K" while "NA+K" becomes "NA
    // K" and fails the equality tests for Na and for K.
    v.replace(QLatin1Char('+'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    v = v.trimmed();

    // Whole-cell long names; calcium and chlorides only give their symbol to the rules below.
    const QString plie = majuscules_sans_accents(c);
    if (plie == QLatin1String("CALCIUM"))
        v = QStringLiteral("CA");
    else if (plie == QLatin1String("CHLORURES"))
        v = QStringLiteral("CL");
    else if (const QString standard = nom_long_standard(plie); !standard.isEmpty())
        c = standard;
    if (c == nom)
        return nom;

    // Folded copy for the names that carry an accent; the other tests use v, whose accents remain.
    const QString vp = majuscules_sans_accents(v);
    bool reconnu = false;
    if (nom == QLatin1String("Cl")) {
        // Chloride is decided here alone: this branch comes before the aliases, and the prefix
        // rule at the end leaves Cl out. "Chlorures" passes because v was set to "CL" above.
        reconnu = (u == QLatin1String("CL-") || u.startsWith(QLatin1String("CHLO"))) && v.startsWith(QLatin1String("CL"));
    } else if (est_alias(nom, c)) {
        reconnu = true;
    } else if (nom == QStringLiteral("c25°C")) {
        reconnu = v.contains(QLatin1String("C.E.")) || v.contains(QLatin1String("COND")) || v.contains(QStringLiteral("C25°C"));
        // The unit usually stands in brackets, so mS/cm is looked for in the whole cell.
        if (reconnu && en_ms)
            *en_ms = u.contains(QLatin1String("MS"));
    } else if (nom == QLatin1String("Ca")) {
        // A header such as "CATIONS" also begins with "CA" and must not be taken for calcium.
        reconnu = v.startsWith(QLatin1String("CA")) && !v.contains(QLatin1String("CAT"));
    } else if (nom == QLatin1String("K")) {
        reconnu = v == QLatin1String("K");
    } else if (nom == QLatin1String("HCO3")) {
        reconnu = v.startsWith(QLatin1String("BICARB")) || v.startsWith(QLatin1String("CO3H"));
    } else if (nom == QLatin1String("Li+")) {
        reconnu = v == QLatin1String("LI");
    } else if (nom == QStringLiteral("T°C")) {
        reconnu = v.startsWith(QStringLiteral("T°"));
    } else if (nom == QStringLiteral("Débit")) {
        reconnu = vp.startsWith(QLatin1String("DEBIT"));
    } else if (nom == QLatin1String("TAC")) {
        reconnu = v.startsWith(QLatin1String("TAC"));
    } else if (nom == QLatin1String("SO4")) {
        // This is the spelling with a zero; "SO4" with the letter O is caught by the prefix rule
        // below.
        reconnu = v.startsWith(QLatin1String("S04"));
    } else if (nom == QLatin1String("Na")) {
        reconnu = v == QLatin1String("NA");
    } else if (nom == QStringLiteral("Libellé")) {
        // "SAMPLESITENAME" serves as the label only in a row where no cell says "LIBELL", so that
        // a true label column is preferred.
        reconnu = vp.contains(QLatin1String("LIBEL"))
                  || (v.startsWith(QLatin1String("SAMPLESITENAME")) && !ligne_avec_libell);
    } else if (nom == QLatin1String("Date")) {
        reconnu = v.contains(QLatin1String("DATE"));
    }
    if (!reconnu && !nom.isEmpty() && nom.size() <= 4) {
        // A short name normally accepts a cell that begins with it, as "MG" does for Mg. These
        // symbols are too short for that: "F" would take "FER", "AL" would take "ALCALINITE" and
        // "PH" would take "PHOSPHATES". They need an exact name, an alias or their own test above.
        static const QStringList exclus = {QStringLiteral("K"), QStringLiteral("Ca"), QStringLiteral("F"),
                                           QStringLiteral("Na"), QStringLiteral("Al"), QStringLiteral("pH")};
        reconnu = !exclus.contains(nom) && nom != QLatin1String("Cl") && v.startsWith(nom.toUpper());
    }
    return reconnu ? nom : c;
}

// Rows and columns count from 1, so {0, 0} means not found. The search goes row by row, left to
// right, and stops at the first row holding a match.
position_feuille cherche_entete(const lecteur_feuille& feuille, int derniere_colonne, const QString& nom,
                                int premiere, int derniere, bool seconde_chance, bool* en_ms)
{
    const int dc = std::min(derniere_colonne, 254);
    for (int i = premiere; i <= derniere; ++i) {
        bool libell = false;
        if (nom == QStringLiteral("Libellé"))
            for (int j = 1; j <= dc && !libell; ++j)
                libell = feuille(i, j).toUpper().contains(QLatin1String("LIBELL"));
        for (int j = 1; j <= dc; ++j) {
            bool ms = false;
            if (reconnait_entete(feuille(i, j), nom, libell, &ms) != nom)
                continue;
            // Two columns of the same quantity: the one with data wins.
            if (seconde_chance && feuille(i + 1, j).trimmed().isEmpty())
                for (int j2 = j + 1; j2 <= dc; ++j2) {
                    bool ms2 = false;
                    if (reconnait_entete(feuille(i, j2), nom, libell, &ms2) == nom) {
                        j = j2;
                        // The unit flag must follow the column kept: if an empty mS/cm column
                        // gives way to one in µS/cm, keeping the first flag would misstate the
                        // unit. When no other column of the row matches, the first one stays,
                        // empty as it is.
                        ms = ms2;
                        break;
                    }
                }
            // Written only on a match: when nothing is found the caller's value is left as it was.
            if (en_ms)
                *en_ms = ms;
            return {i, j};
        }
    }
    return {0, 0};
}

position_feuille cherche_nom(const lecteur_feuille& feuille, int derniere_colonne, const QString& mot)
{
    // mot must be in upper case, as it is searched for in upper-case cells. "LIEU" is looked for
    // only in the top left corner, 4 rows by 5 columns; other words in 39 rows.
    const bool lieu = mot == QLatin1String("LIEU");
    const int dc = lieu ? std::min(derniere_colonne, 5) : std::min(derniere_colonne, 255);
    const int dl = lieu ? 4 : 39;
    // Columns form the outer loop, unlike in cherche_entete: a match in column 1, row 30 wins over
    // one in column 2, row 1.
    for (int j = 1; j <= dc; ++j)
        for (int i = 1; i <= dl; ++i) {
            const QString u = feuille(i, j).toUpper();
            bool trouve = u.contains(mot);
            if (!trouve && mot == QLatin1String("NOM"))
                trouve = (u.contains(QLatin1String("NAME")) && !u.contains(QLatin1String("SAMPLESITENAME")))
                         || u.startsWith(QLatin1String("SAMPLE")) || u.startsWith(QLatin1String("CODE"));
            if (trouve)
                return {i, j};
        }
    // Not found is row -1 here, not the {0, 0} of cherche_entete.
    return {-1, 0};
}

QString repare_utf8(const QString& texte)
{
    // C2 and C3 are the UTF-8 lead bytes of U+0080 to U+00FF. Without either character there is
    // nothing to rebuild.
    if (!texte.contains(QChar(0xC2)) && !texte.contains(QChar(0xC3)))
        return texte;
    QString r;
    r.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if ((c.unicode() == 0xC2 || c.unicode() == 0xC3) && i + 1 < texte.size()) {
            // The second byte may have been read as a character beyond U+00FF: 0x89 shows as "‰"
            // in Windows-1252. It must be turned back into its byte before the bits are joined.
            const int suite = octet_simple(texte.at(i + 1));
            if (suite >= 0x80 && suite <= 0xBF) {
                // For "é" read as "Ã©", C3 gives 3, shifted to C0, and A9 gives 29, which makes
                // E9. A pair whose second byte is not between 80 and BF is left alone, so a
                // genuine "Ã" before an ordinary letter survives.
                r += QChar(static_cast<char16_t>(((c.unicode() & 0x1F) << 6) | (suite & 0x3F)));
                ++i;
                continue;
            }
        }
        r += c;
    }
    return r;
}
