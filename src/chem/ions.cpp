/*
 * Keeps an ion table in the process state and uses it to convert concentrations between mg/L,
 * mmol/L and meq/L and to build and split the decorated ion cells. Data flows one way: the text
 * grid is filled, copie_grille_ions parses it into records, and the name index is rebuilt from
 * those records. Edits to the grid therefore change no result until that copy runs again. Lookups
 * go from a column header through the index to a record; an unknown name lands on the all-zero
 * record 0, which the conversions test for or simply multiply by.
 */
#include "chem/ions.h"

#include "app/etat.h"
#include "table/colonnes.h"
#include "table/grille_texte.h"
#include "base/nombre.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Built-in ion rows: espèce, g/Mol, charge, Cond Mol., R[nm], coef-b.
// A single blank is a cell left empty on purpose; it reads as 0.
struct ligne_ion {
    const char* cellules[6];
};
// Order matters: entry r - 1 fills grid row r, which becomes record r and its indice.
constexpr ligne_ion k_ions_defaut[k_nb_ions] = {
    {{"Cl", "35.453", "-1", "68", "5", "0.05"}},
    {{"F", "18.998403", "-1", "55.4", "3.5", "0.0"}},
    {{"Br", "79.904", "-1", "78.1", "4", "0.0"}},
    {{"SO4", "96.0576", "-2", "76", "16", "-0.04"}},
    {{"PO4", "94.97136", "-3", "57", "5", "0.0"}},
    {{"NO3", "62.0049", "-1", "71.44", "2.5", "0.0"}},
    {{"NO2", "46.0055", "-1", "72", "2.5", "0.0"}},
    {{"NH4", "18.0383", "+1", "73.4", "2.5", "0"}},
    {{"Ca", "40.08", "+2", "56", "5", "0.165"}},
    {{"Mg", "24.305", "+2", "53.1", "5.5", "0.20"}},
    {{"Na", "22.98977", "+1", "50.11", "4", "0.075"}},
    {{"K", "39.0983", "+1", "73.5", "3.5", "0.015"}},
    {{"Fer", "55.847", "+3", "70", "9", "0"}},
    {{"Fe(II)", "55.847", "+2", "70", "9", "0"}},
    {{"Fe(III)", "55.847", "+3", "70", "9", "0"}},
    {{"Mn", "54.9", "+4", " ", "9", "0.0"}},
    {{"Sr", "87.62", "+2", "59.45", " ", "0.0"}},
    {{"Li+", "6.941", "+1", "38.7", " ", "0.0"}},
    {{"SiO2", "60.0843", "0", " ", " ", "0"}},
    {{"HCO3", "61.0171", "-1", "44.5", "5.4", "0.0"}},
    {{"CO3", "60.0092", "-2", "72", "5.4", "0.0"}},
    {{"H2CO3", "62.025", "0", " ", " ", "0"}},
    {{"H3O+", "19.02322", "+1", "349.85", " ", "0"}},
    {{"OH-", "17.00734", "-1", "199.18", " ", "0"}},
    {{"CO2", "44.00", "0", " ", " ", "0"}},
    {{"Al", "26.9815", "+3", "70", " ", "0"}},
    {{"H2SiO4", "94.0843", "-2", "70", " ", "0"}},
    {{"H3SiO4", "95.0843", "-1", "45", " ", "0"}},
    {{"H4SiO4", "96.0843", "0", " ", " ", "0"}},
    {{"HS-", "33.073", "-1", "70", " ", "0"}},
    {{"S2-", "32.065", "-2", "70", " ", "0"}},
};
const char* const k_entetes_ions[6] = {"espèce", "g/Mol", "charge", "Cond Mol.", "R[nm]", "coef-b"};

// An index outside 0..31 is redirected to record 0, so callers can pass the result of indice_ion
// without testing it.
const TIon& ion(int i)
{
    return table_ions()[static_cast<size_t>(i >= 0 && i <= k_nb_ions ? i : 0)];
}

// Conversions shared by the accessors: the molar mass of the header's ion, 0 when none.
long double mmol_de(const QString& nom, long double v)
{
    const long double m = ion(indice_ion(nom)).masse_molaire;
    // A zero mass means an unknown name or an unfilled "g/Mol" cell; the value then passes through
    // unchanged instead of being divided by zero.
    return m != 0 ? v / m : v;
}
// Multiplies the millimoles by the size of the charge: 80.16 mg/L of Ca gives 2 * 80.16 / 40.08 =
// 4 meq/L. A neutral species such as SiO2 would come out as 0 that way, so it gets mmol/L instead.
long double meq_de(const QString& nom, long double v)
{
    const TIon& x = ion(indice_ion(nom));
    if (x.masse_molaire == 0)
        return v;
    if (x.charge == 0)
        return v / x.masse_molaire;
    return std::abs(x.charge) * v / x.masse_molaire;
}
// Inverse of mmol_de, with the same pass-through for a zero mass; mg_depuis_mmol differs by giving
// 0 there.
long double mg_de_mmol(const QString& nom, long double v)
{
    const long double m = ion(indice_ion(nom)).masse_molaire;
    return m != 0 ? v * m : v;
}

long double lit_cellule(const grille_texte& t, int col, int ligne)
{
    // valeur_nombre stops at the first blank or "|": a decorated cell reads as its value.
    return col < 0 ? 0 : valeur_nombre(t.cellule(col, ligne));
}
long double lit_grille(const grille_texte& t, const QString& nom, int ligne)
{
    if (nom.isEmpty())
        return 0;
    return lit_cellule(t, cherche_colonne(t, nom), ligne);
}

// Lower index wins when two rows carry the same name, so the hash keeps the first.
// The ion table's share of the process state: the table, its grid and the name index.
struct etat_ions {
    tableau_ions table{};
    grille_texte grille{6, k_nb_ions + 1};
    QHash<QString, int> index;
    // Table, grid and index are emptied together so that no name still resolves to a cleared
    // record. Row 0 is cleared too, so the headers have to be written again along with the ions.
    void reinitialise()
    {
        table = tableau_ions{};
        grille.fixe_dimensions(6, k_nb_ions + 1);
        for (int r = 0; r < grille.RowCount(); ++r)
            grille.vide_ligne(r);
        index.clear();
    }
};
etat_ions& etat_des_ions() { return etat().partie<etat_ions>(); }

QHash<QString, int>& index_noms() { return etat_des_ions().index; }
// Must run after any change to a record's nom; otherwise old names keep resolving and new ones are
// not found.
void reindexe()
{
    QHash<QString, int>& h = index_noms();
    h.clear();
    for (int i = 1; i <= k_nb_ions; ++i)
    {
        const QString& nom = table_ions()[static_cast<size_t>(i)].nom;
        // A row left without a name is no ion: an empty header must not find it.
        if (!nom.isEmpty() && !h.contains(nom))
            h.insert(nom, i);
    }
}
} // namespace

tableau_ions& table_ions() { return etat_des_ions().table; }

grille_texte& grille_ions() { return etat_des_ions().grille; }

void remplit_grille_ions_defaut(grille_texte& g)
{
    g.debut_lot();
    g.fixe_dimensions(6, k_nb_ions + 1);
    for (int c = 0; c < 6; ++c)
        g.fixe_cellule(c, 0, QString::fromUtf8(k_entetes_ions[c]));
    for (int r = 1; r <= k_nb_ions; ++r)
        for (int c = 0; c < 6; ++c)
            g.fixe_cellule(c, r, QString::fromUtf8(k_ions_defaut[r - 1].cellules[c]));
    g.fin_lot();
}

void copie_grille_ions(const grille_texte& g)
{
    tableau_ions& t = table_ions();
    // Starting from blank records keeps record 0 at zero, since the loop begins at 1.
    t = tableau_ions{};
    for (int r = 1; r <= k_nb_ions; ++r) {
        TIon& x = t[static_cast<size_t>(r)];
        x.indice = static_cast<quint8>(r);
        x.nom = g.cellule(0, r).trimmed().left(80);
        x.masse_molaire_texte = g.cellule(1, r).left(80);
        // The number is read from the whole cell, not from the copy cut to 80 characters.
        x.masse_molaire = valeur_nombre(g.cellule(1, r));
        // Clamped first: a charge typed out of range must not overflow the integer.
        x.charge = static_cast<int>(std::clamp(arrondi_pair(valeur_nombre(g.cellule(2, r))), -1.0e9L, 1.0e9L));
        x.cond_mol_texte = g.cellule(3, r).left(80);
        x.cond_mol = valeur_nombre(g.cellule(3, r));
        x.rayon = valeur_nombre(g.cellule(4, r));
        x.coef_b = valeur_nombre(g.cellule(5, r));
    }
    reindexe();
}

// The grid must be filled before it is copied. Whatever had been typed into it is overwritten.
void initialise_table_ions()
{
    remplit_grille_ions_defaut(grille_ions());
    copie_grille_ions(grille_ions());
}

int indice_ion(const QString& nom)
{
    // Indexed records start at 1, so 0 can only mean "not found".
    return index_noms().value(nom, 0);
}

// Scans the records rather than the index because it compares trimmed names. The argument itself
// is cut to 80 characters but not trimmed, so " Ca" does not find "Ca".
long double propriete_ion(QChar code, const QString& nom)
{
    const QString cle = nom.left(80);
    for (int i = 1; i <= k_nb_ions; ++i) {
        const TIon& x = table_ions()[static_cast<size_t>(i)];
        if (x.nom.trimmed() != cle)
            continue;
        switch (code.unicode()) {
        case 'M': return x.masse_molaire;
        case 'Q': return x.charge;
        case 'X': return x.cond_mol;
        case 'A': return x.rayon;
        case 'B': return x.coef_b;
        default: return 0;
        }
    }
    return 0;
}

long double masse_molaire_entete(const QString& entete)
{
    return ion(indice_ion(entete)).masse_molaire;
}

long double valeur_mg(const grille_texte& t, const QString& nom, int ligne) { return lit_grille(t, nom, ligne); }
long double valeur_mmol(const grille_texte& t, const QString& nom, int ligne)
{
    return mmol_de(nom, lit_grille(t, nom, ligne));
}
long double valeur_meq(const grille_texte& t, const QString& nom, int ligne)
{
    return meq_de(nom, lit_grille(t, nom, ligne));
}
long double valeur_mg_depuis_mmol(const grille_texte& t, const QString& nom, int ligne)
{
    return mg_de_mmol(nom, lit_grille(t, nom, ligne));
}

// Undoes meq_de for a known ion: 2 meq/L of Ca gives 2 / 2 * 40.08 = 40.08 mg/L. With charge 0 the
// input counts as mmol/L, and an unknown name gives 0.
long double mg_depuis_meq(const QString& nom, long double meq)
{
    const TIon& x = ion(indice_ion(nom));
    const long double v = x.charge != 0 ? meq / std::abs(x.charge) : meq;
    return v * x.masse_molaire;
}

long double mg_depuis_mmol(const QString& nom, long double mmol)
{
    return mmol * ion(indice_ion(nom)).masse_molaire;
}

QString complete_droite(const QString& texte, int n)
{
    // The result is not n characters long: "Cl" with n = 4 receives four blanks and ends up with
    // six characters.
    const qsizetype manque = n - texte.size();
    return manque > 0 ? texte + QString(2 * manque, QLatin1Char(' ')) : texte;
}

QString premier_champ(const QString& cellule)
{
    return premier_champ_vue(cellule).toString();
}

QString champ_cellule(const QString& cellule, int n)
{
    if (n < 1)
        return {};
    const QStringList champs = cellule.split(QLatin1Char('|'));
    return n <= champs.size() ? champs.at(n - 1).trimmed() : QString();
}

qsizetype longueur_max_cellule_decoree(QStringView ancienne)
{
    // Worst case of ecrit_cellule_decoree, to be kept in step with it: 8 blanks before an empty
    // field, 20 after it, 3 + 4 + 4 separator characters, and three numbers.
    return ancienne.size() + 8 + 20 + 11 + 3 * texte_nombre::capacite;
}

// Written straight into the caller's buffer: the calculation pass writes one per ion column
// and row, and joined temporaries dominated its cost.
QChar* ecrit_cellule_decoree(QStringView ancienne, long double meq_ou_mmol, long double gamma, long double activite,
                             QChar* o)
{
    // A cell without "|" is copied as it stands, untrimmed and with no blanks added in front;
    // alignment starts when an already decorated cell is rewritten.
    QStringView t = ancienne;
    qsizetype blancs_avant = 0;
    if (ancienne.contains(QLatin1Char('|'))) {
        // Its first field, trimmed, with the decimal separator aligned on 4 places.
        t = t.left(t.indexOf(QLatin1Char('|'))).trimmed();
        // Each missing place counts as two blanks. "12.5", with "." as separator, has p = 2 and
        // gets 4 blanks in front; "123" has no separator and gets 2 * (4 - 3) = 2.
        const qsizetype p = t.indexOf(separateur_decimal());
        if (p < 0)
            blancs_avant = std::max<qsizetype>(0, 2 * (4 - t.size()));
        else if (4 >= p + 1)
            blancs_avant = 2 * (4 - p);
    }
    // The leading blanks count towards the width of 10: after 4 blanks and "12.5", 2 * (10 - 8) =
    // 4 blanks follow. A longer field gets none and is not cut.
    const qsizetype blancs_apres = std::max<qsizetype>(0, 2 * (10 - (blancs_avant + t.size())));
    auto blancs = [&o](qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            *o++ = QLatin1Char(' ');
    };
    auto copie = [&o](QStringView v) {
        std::copy(v.begin(), v.end(), o);
        o += v.size();
    };
    blancs(blancs_avant);
    copie(t);
    blancs(blancs_apres);
    copie(u" | ");
    o = ecrit_fixe(5, 5, meq_ou_mmol, o);
    copie(u"  | ");
    o = ecrit_fixe(5, 5, gamma, o);
    copie(u"  | ");
    return ecrit_fixe(5, 5, activite, o);
}

QString cellule_decoree(const QString& ancienne, long double meq_ou_mmol, long double gamma, long double activite)
{
    QString r(longueur_max_cellule_decoree(ancienne), Qt::Uninitialized);
    QChar* fin = ecrit_cellule_decoree(ancienne, meq_ou_mmol, gamma, activite, r.data());
    // The buffer was sized for the worst case and left uninitialised, so the unwritten tail must
    // be cut off.
    r.truncate(fin - r.constData());
    return r;
}

QString ajoute_champ(const QString& cellule, const QString& champ)
{
    // On a cell with four fields this adds the fifth, which lit_cellule_decoree returns as
    // facteur.
    return cellule + QStringLiteral(" | ") + champ;
}

champs_ion lit_cellule_decoree(const QString& cellule)
{
    champs_ion r;
    const QStringList champs = cellule.split(QLatin1Char('|'));
    // Splitting an empty text still yields one empty piece, so a blank cell is tested separately
    // to count 0 fields; that same piece is why at(0) below exists for an empty cell.
    r.nb_champs = cellule.trimmed().isEmpty() ? 0 : static_cast<int>(champs.size());
    r.valeur = champs.at(0).trimmed();
    // Ordered like fields 2 to 5, so champs[i] goes to valeurs[i - 1]. Absent fields stay 0;
    // fields past the fifth are counted in nb_champs but not read.
    long double* valeurs[4] = {&r.meq, &r.gamma, &r.activite, &r.facteur};
    for (int i = 1; i < champs.size() && i <= 4; ++i)
        *valeurs[i - 1] = valeur_nombre(champs.at(i));
    return r;
}
