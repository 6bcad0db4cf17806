#include "io/phreeqc_entree.h"

#include "base/fichier_texte.h"
#include "base/nombre.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"

#include <QStringBuilder>

#include <cmath>
#include <set>

namespace {

// Faraday constant and gas constant as the PHREEQC export has always used them.
constexpr long double k_faraday = 96485.30929L;
constexpr long double k_gaz = 8.3145107L;

// The cell trimmed; for a decorated cell, its first "|" field, trimmed. A view on the table's
// own text: the export reads some 250 000 cells.
QStringView premier_champ(const grille_texte& t, int col, int ligne)
{
    if (col < 0)
        return {};
    const QStringView brute(t.cellule(col, ligne));
    const qsizetype barre = brute.indexOf(QLatin1Char('|'));
    return (barre >= 0 ? brute.left(barre) : brute).trimmed();
}

// A leading "<" (below the detection limit) goes; "n.a." stands for an empty cell.
QStringView sans_marque(QStringView v)
{
    if (v.startsWith(QLatin1Char('<')))
        v = v.mid(1).trimmed();
    if (v.size() == 4 && (v == QLatin1String("n.a.") || v == QLatin1String("n,a,")))
        return {};
    return v;
}

// Empty, "," or "." stand for the default of the line.
bool sans_valeur(QStringView v)
{
    return v.isEmpty() || (v.size() == 1 && (v[0] == QLatin1Char(',') || v[0] == QLatin1Char('.')));
}

// The whole text must be one number ("12;END", "2*3", "1-2" are not); the reader's notice
// about bad text is kept here, since the value is named in the export's own message.
bool lit_nombre(QStringView texte, long double& x)
{
    // Digits with at most one mark and no other sign are a number for est_nombre too, and read
    // whole: the common cells skip its scan and the notice collection, the plainest in one pass.
    if (lit_nombre_simple(texte, x))
        return true;
    bool chiffre = false, autre = false;
    int marques = 0;
    for (QChar c : texte) {
        if (c == QLatin1Char('*') || c == QLatin1Char('/'))
            return false;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            chiffre = true;
        else if (c == QLatin1Char('.') || c == QLatin1Char(','))
            ++marques;
        else
            autre = true;
    }
    if (!chiffre)
        return false;
    if (!autre && marques <= 1) {
        // Plain digits with one mark at most always read whole.
        x = valeur_nombre(texte);
        return std::isfinite(static_cast<double>(x));
    }
    if (!est_nombre(texte))
        return false;
    collecte_notices_nombre notes;
    x = valeur_nombre(texte);
    return notes.prend().isEmpty() && std::isfinite(static_cast<double>(x));
}

// HCO3 in g/mol (the ion table's): TAC in meq/L is sent as mg/L "as HCO3", one equivalent
// of alkalinity per mole.
constexpr long double k_masse_hco3 = 61.0171L;

// The columns of one block, looked up once per export.
struct colonnes_phreeqc {
    int nom = -1, n = -1, temperature = -1, ph = -1, eh = -1, densite = -1, hco3 = -1, tac = -1, si = -1;
    int no2 = -1, no3 = -1, so4 = -1, po4 = -1, fer = -1, fe2 = -1, fe3 = -1, as = -1, as3 = -1, as5 = -1;
    struct simple {
        QString element;  // also the column's name
        QString debut;    // the text before the value, blanks included
        int col;
    };
    std::vector<simple> avant_si;  // Ca .. F
    std::vector<simple> apres_si;  // Mn, Al, Sr
    std::vector<simple> supplementaires;
};

// The names the fixed lines write, and the options of a SOLUTION block: an extra element of
// the same name is skipped.
const std::set<QString>& noms_fixes()
{
    static const std::set<QString> e = {
        QStringLiteral("Alkalinity"), QStringLiteral("Ca"), QStringLiteral("K"), QStringLiteral("Mg"),
        QStringLiteral("Na"), QStringLiteral("Cl"), QStringLiteral("Br"), QStringLiteral("F"),
        QStringLiteral("Si"), QStringLiteral("Mn"), QStringLiteral("Al"), QStringLiteral("Sr"),
        QStringLiteral("As"), QStringLiteral("As(+3)"), QStringLiteral("As(+5)"), QStringLiteral("N(3)"),
        QStringLiteral("N(5)"), QStringLiteral("S(6)"), QStringLiteral("P"), QStringLiteral("Fe"),
        QStringLiteral("Fe(+2)"), QStringLiteral("Fe(+3)")};
    return e;
}

// The text before a value is the name padded to ten characters after four blanks, with one
// blank at least between a long name and its value.
colonnes_phreeqc::simple simple_de(const QString& element, int col)
{
    return {element, QStringLiteral("    ") + (element + QLatin1Char(' ')).leftJustified(10), col};
}

class redacteur {
public:
    redacteur(const grille_texte& t, const options_entree_phreeqc& o, entree_phreeqc& e) : m_t(t), m_o(o), m_e(e)
    {
        auto c = [&t](const char* nom) { return cherche_colonne(t, QString::fromUtf8(nom)); };
        k.nom = c("Nom");
        k.n = c("n");
        k.tac = c("TAC");
        k.temperature = c("T°C");
        k.ph = c("pH");
        k.eh = c("eH");
        k.densite = c("densité");
        k.hco3 = c("HCO3");
        k.si = c("SiO2");
        k.no2 = c("NO2");
        k.no3 = c("NO3");
        k.so4 = c("SO4");
        k.po4 = c("PO4");
        k.fer = c("Fer");
        k.fe2 = c("Fe(II)");
        k.fe3 = c("Fe(III)");
        k.as = c("As");
        k.as3 = c("As(+3)");
        k.as5 = c("As(+5)");
        for (const char* element : {"Ca", "K", "Mg", "Na", "Cl", "Br", "F"})
            k.avant_si.push_back(simple_de(element, c(element)));
        for (const char* element : {"Mn", "Al", "Sr"})
            k.apres_si.push_back(simple_de(element, c(element)));
        std::set<QString> vus;
        for (const QString& nom : o.elements) {
            const int col = cherche_colonne(t, nom);
            if (col < 0 || vus.count(nom) || noms_fixes().count(nom))
                continue;
            if (!est_nom_element_phreeqc(nom)) {
                if (!e.elements_ecartes.contains(nom))
                    e.elements_ecartes.append(nom);
                continue;
            }
            vus.insert(nom);
            // Always one blank at least between a long name and its value.
            k.supplementaires.push_back(simple_de(nom, col));
        }
    }

    void bloc(int ligne)
    {
        m_ligne = ligne;
        const int numero = m_e.nb_blocs() + 1;
        m_nom = nom_assaini(k.nom >= 0 ? m_t.cellule(k.nom, ligne) : QString());
        m_e.lignes_tableau.push_back(ligne);
        m_e.noms.append(m_nom);
        m_e.numeros_n.append(premier_champ(m_t, k.n, ligne).toString());
        m_e.debuts.push_back(m_e.texte.size());
        ligne_(u"SOLUTION      ", QString::number(numero), u"  ", m_nom);

        // Temperature: the default for an empty cell; an unusable one leaves PHREEQC's 25 °C.
        const QString defaut_t = m_o.temperature_defaut.trimmed();
        QStringView texte_t = sans_marque(premier_champ(m_t, k.temperature, ligne));
        if (texte_t.isEmpty())
            texte_t = defaut_t;
        long double t = 25;
        long double lu = 0;
        if (lit_valeur(QStringLiteral("T°C"), texte_t, lu) && lu + 273.15L > 0) {
            t = lu;
            ligne_(u"    temp      ", nombre_court(t).vue());
        } else if (!texte_t.isEmpty()) {
            ecarte(QStringLiteral("T°C"), texte_t, false);
        }

        // pH: empty is 7; 0 is impossible, becomes 7 and is reported.
        const QStringView cellule_ph = premier_champ(m_t, k.ph, ligne);
        const QStringView texte_ph = sans_marque(cellule_ph);
        long double ph = 7;
        bool avec_ph = true;
        if (!sans_valeur(texte_ph)) {
            if (!lit_valeur(QStringLiteral("pH"), texte_ph, ph) || ph < 0) {
                ecarte(QStringLiteral("pH"), cellule_ph, lit_nombre(texte_ph, lu));
                avec_ph = false;
            } else if (ph == 0) {
                ph = 7;
                m_e.ph_nuls.append(m_nom);
            }
        }
        if (avec_ph)
            ligne_(u"    pH        ", nombre_court(ph).vue());

        // pe from the redox potential in mV; 4 when there is none.
        const QStringView texte_eh = premier_champ(m_t, k.eh, ligne);
        long double pe = 4;
        bool avec_pe = true;
        if (!texte_eh.isEmpty()) {
            const QStringView v = sans_marque(texte_eh);
            long double eh = 0;
            if (sans_valeur(v)) {
                pe_depuis_eh(0, t, pe);
            } else if (!lit_valeur(QStringLiteral("eH"), v, eh) || !pe_depuis_eh(eh, t, pe)) {
                ecarte(QStringLiteral("eH"), texte_eh, false);
                avec_pe = false;
            }
        }
        if (avec_pe)
            ligne_(u"    pe        ", nombre_court(pe).vue());
        ligne_(u"    redox     pe");
        ligne_(u"    units     mg/l");

        QStringView texte_d = premier_champ(m_t, k.densite, ligne);
        if (texte_d.isEmpty())
            texte_d = u"1";
        ecrit(QStringLiteral("    density   "), QStringLiteral("densité"), texte_d);
        const QStringView cellule_hco3 = premier_champ(m_t, k.hco3, ligne);
        const QStringView cellule_tac = sans_marque(premier_champ(m_t, k.tac, ligne));
        long double tac = 0;
        if (sans_valeur(sans_marque(cellule_hco3)) && !sans_valeur(cellule_tac) && lit_nombre(cellule_tac, tac)
            && tac >= 0) {
            // No HCO3, a TAC (meq/L): the alkalinity from it, so the carbonate indices come.
            m_e.remarques.push_back({m_ligne, m_nom, QStringLiteral("TAC"), cellule_tac.toString(), false});
            ligne_(u"    Alkalinity ", nombre_court(tac * k_masse_hco3).vue(), u" as HCO3");
        } else {
            ecrit(QStringLiteral("    Alkalinity "), QStringLiteral("HCO3"), cellule_hco3, QStringLiteral(" as HCO3"));
        }
        for (const auto& s : k.avant_si)
            ecrit(s.debut, s.col, s.element);
        // The column holds mg/L of SiO2: PHREEQC is told so, or it would read them as Si.
        ecrit(QStringLiteral("    Si        "), k.si, QStringLiteral("SiO2"), QStringLiteral(" as SiO2"));
        for (const auto& s : k.apres_si)
            ecrit(s.debut, s.col, s.element);
        if (k.as >= 0)
            ecrit(QStringLiteral("    As        "), k.as, QStringLiteral("As"));
        if (k.as3 >= 0)
            ecrit(QStringLiteral("    As(+3)    "), k.as3, QStringLiteral("As(+3)"));
        if (k.as5 >= 0)
            ecrit(QStringLiteral("    As(+5)    "), k.as5, QStringLiteral("As(+5)"));
        ecrit(QStringLiteral("    N(3)      "), k.no2, QStringLiteral("NO2"), QStringLiteral(" as NO2"));
        ecrit(QStringLiteral("    N(5)      "), k.no3, QStringLiteral("NO3"), QStringLiteral(" as NO3"));
        ecrit(QStringLiteral("    S(6)      "), k.so4, QStringLiteral("SO4"), QStringLiteral(" as SO4"));
        ecrit(QStringLiteral("    P         "), k.po4, QStringLiteral("PO4"), QStringLiteral(" as PO4"));
        if (premier_champ(m_t, k.fe2, ligne).isEmpty() && premier_champ(m_t, k.fe3, ligne).isEmpty()) {
            if (k.fer >= 0)
                ecrit(QStringLiteral("    Fe     "), k.fer, QStringLiteral("Fer"));
        } else {
            if (k.fe2 >= 0)
                ecrit(QStringLiteral("    Fe(+2) "), k.fe2, QStringLiteral("Fe(II)"));
            if (k.fe3 >= 0)
                ecrit(QStringLiteral("    Fe(+3) "), k.fe3, QStringLiteral("Fe(III)"));
        }
        for (const auto& s : k.supplementaires)
            ecrit(s.debut, s.col, s.element);
        ligne_(u"    -water    1 # kg");
    }

private:
    // One line of the file, written straight into its bytes: every piece is ASCII (names of
    // letters and digits, numbers, fixed words), so each character is its own byte.
    void ligne_(QStringView a, QStringView b = {}, QStringView c = {}, QStringView d = {})
    {
        QByteArray& t = m_e.texte;
        const qsizetype debut = t.size();
        t.resize(debut + a.size() + b.size() + c.size() + d.size() + 1);
        char* o = t.data() + debut;
        for (QStringView v : {a, b, c, d})
            for (QChar ch : v)
                *o++ = static_cast<char>(ch.unicode());
        *o = '\n';
    }

    // One number, or a number and a remark ("7.2 terrain"): the number, with a notice.
    bool lit_valeur(const QString& colonne, QStringView texte, long double& x)
    {
        if (lit_nombre(texte, x))
            return true;
        if (!lit_nombre_et_remarque(texte, x) || !std::isfinite(static_cast<double>(x)))
            return false;
        m_e.remarques.push_back({m_ligne, m_nom, colonne, texte.toString(), false});
        return true;
    }

    void ecarte(const QString& colonne, QStringView texte, bool negative)
    {
        m_e.ecartees.push_back({m_ligne, m_nom, colonne, texte.toString(), negative});
    }

    // A concentration line: the number in "." form, or nothing when the cell holds no number
    // or a negative one.
    void ecrit(const QString& debut, int col, const QString& colonne, const QString& fin = {})
    {
        ecrit(debut, colonne, premier_champ(m_t, col, m_ligne), fin);
    }
    void ecrit(const QString& debut, const QString& colonne, QStringView cellule, const QString& fin = {})
    {
        const QStringView v = sans_marque(cellule);
        if (sans_valeur(v)) {
            ligne_(debut, u"0", fin);
            return;
        }
        long double x = 0;
        {
            if (!lit_valeur(colonne, v, x)) {
                ecarte(colonne, cellule, false);
                return;
            }
            if (x < 0) {
                ecarte(colonne, cellule, true);
                return;
            }
        }
        ligne_(debut, nombre_court(x).vue(), fin);
    }

    const grille_texte& m_t;
    const options_entree_phreeqc& m_o;
    entree_phreeqc& m_e;
    colonnes_phreeqc k;
    int m_ligne = 0;
    QString m_nom;
};

} // namespace

QStringList lire_liste_phreeqc(const QString& chemin, bool* existe)
{
    bool ok = false;
    const QStringList brutes = lire_lignes(chemin, &ok);
    if (existe)
        *existe = ok;
    QStringList noms;
    for (const QString& brute : brutes) {
        const QString nom = brute.trimmed();
        if (!nom.isEmpty() && !nom.startsWith(QLatin1Char('\'')))
            noms.append(nom);
    }
    return noms;
}

QString nom_assaini(const QString& cellule)
{
    const qsizetype barre = cellule.indexOf(QLatin1Char('|'));
    const QString champ = (barre >= 0 ? cellule.left(barre) : cellule).normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(champ.size());
    bool blanc = false;
    const auto ajoute = [&](const char* lettres) {
        if (blanc && !r.isEmpty())
            r.append(QLatin1Char(' '));
        blanc = false;
        r.append(QLatin1StringView(lettres));
    };
    for (const QChar c : champ) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            const char l[2] = {static_cast<char>(u), 0};
            ajoute(l);
        } else if (c.isSpace()) {
            blanc = true;
        } else {
            // Letters the decomposition leaves whole; the marks it split off go.
            switch (u) {
            case 0xDF: ajoute("ss"); break;
            case 0xC6: ajoute("AE"); break;
            case 0xE6: ajoute("ae"); break;
            case 0x152: ajoute("OE"); break;
            case 0x153: ajoute("oe"); break;
            case 0xD8: ajoute("O"); break;
            case 0xF8: ajoute("o"); break;
            case 0x141: ajoute("L"); break;
            case 0x142: ajoute("l"); break;
            case 0x110: ajoute("D"); break;
            case 0x111: ajoute("d"); break;
            default: break;
            }
        }
    }
    return r;
}

bool est_marquee(const QString& cellule) { return !QStringView(cellule).trimmed().isEmpty(); }

bool est_nom_element_phreeqc(const QString& nom)
{
    // Element symbols only: a longer word could be an option of the block ("units", "pe") or a
    // keyword of PHREEQC ("END", "Use"), which it reads whatever the indent and the case.
    static const std::set<QString> symboles = [] {
        std::set<QString> s;
        const char* const liste[] = {
            "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl",
            "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se",
            "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb",
            "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er",
            "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At",
            "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No",
            "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
        for (const char* e : liste)
            s.insert(QString::fromLatin1(e));
        return s;
    }();
    const qsizetype parenthese = nom.indexOf(QLatin1Char('('));
    if (parenthese < 0)
        return symboles.count(nom) > 0;
    if (!symboles.count(nom.left(parenthese)) || !nom.endsWith(QLatin1Char(')')))
        return false;
    // A valence: "(+2)", "(-3)", "(6)".
    const QStringView v = QStringView(nom).mid(parenthese + 1, nom.size() - parenthese - 2);
    qsizetype i = 0;
    if (i < v.size() && (v[i] == QLatin1Char('+') || v[i] == QLatin1Char('-')))
        ++i;
    if (i == v.size() || v.size() - i > 2)
        return false;
    for (; i < v.size(); ++i)
        if (v[i] < QLatin1Char('0') || v[i] > QLatin1Char('9'))
            return false;
    return true;
}

bool pe_depuis_eh(long double eh_mv, long double t, long double& pe)
{
    const long double kelvin = t + 273.15L;
    if (!(kelvin > 0))
        return false;
    pe = eh_mv / 1000 * k_faraday / (std::log(10.0L) * k_gaz * kelvin);
    return std::isfinite(static_cast<double>(pe));
}

entree_phreeqc prepare_entree_phreeqc(const grille_texte& t, int premiere, int derniere,
                                      const options_entree_phreeqc& o)
{
    entree_phreeqc e;
    if (t.nb_analyses <= 0)
        return e;
    premiere = std::max(premiere, 1);
    derniere = std::min({derniere, t.nb_analyses, t.RowCount() - 1});
    if (premiere > derniere)
        return e;
    redacteur r(t, o, e);
    const int phreeq = cherche_colonne(t, QStringLiteral("Phreeq"));
    e.texte.reserve(static_cast<qsizetype>(derniere - premiere + 1) * 420);
    for (int ligne = premiere; ligne <= derniere; ++ligne)
        if (o.toutes || premiere == derniere || (phreeq >= 0 && est_marquee(t.cellule(phreeq, ligne))))
            r.bloc(ligne);
    return e;
}

QStringList entree_phreeqc::lignes() const
{
    return QString::fromLatin1(texte).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray entree_phreeqc::texte_des_blocs(const std::vector<int>& numeros) const
{
    QByteArray r;
    for (const int k : numeros) {
        if (k < 1 || k > static_cast<int>(debuts.size()))
            continue;
        const qsizetype debut = debuts[static_cast<size_t>(k - 1)];
        const qsizetype fin = k < static_cast<int>(debuts.size()) ? debuts[static_cast<size_t>(k)] : texte.size();
        r.append(texte.constData() + debut, fin - debut);
    }
    return r;
}

bool ecrit_entree_phreeqc(const QString& chemin, const entree_phreeqc& e)
{
    // Every line is ASCII by construction, so its bytes are the file's bytes in any of the
    // 8-bit encodings.
    return ecrire_octets(chemin, e.texte);
}
