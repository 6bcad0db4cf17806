#pragma once
// Shared by the pieces of the calculation pass: the columns and ions looked up once per pass,
// and the writers of result cells.
#include "chem/calcul.h"
#include "table/grille_texte.h"
#include "base/nombre.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// Ions the result columns name, as table_ions indices (0 when the table lacks the name).
struct ions_nommes {
    int Ca = 0, Mg = 0, Na = 0, K = 0, HCO3 = 0, CO3 = 0, Cl = 0, SO4 = 0, NO3 = 0, NO2 = 0;
    int PO4 = 0, Br = 0, F = 0, Sr = 0, CO2 = 0, H2CO3 = 0, SiO2 = 0, H4SiO4 = 0, H3SiO4 = 0;
    int H2SiO4 = 0, H3O = 0, OH = 0;
    std::array<long double, 32> masse{};   // molar masses by index (0 for index 0)
    std::array<int, 32> charge{};
    void trouve();
};

// Column of every header the pass writes or reads; -1 when the table lacks it.
struct colonnes_calcul {
    int T = -1, pH = -1, c25 = -1, c25Lab = -1, TAC = -1, h3 = -1, c13 = -1, eH = -1;
    int Ca = -1, SiO2 = -1, H4SiO4 = -1, H3SiO4 = -1, H2SiO4 = -1, H3O = -1, OH = -1, HCO3 = -1, Al = -1;
    // Balance, TDS, conductivity
    int Balance = -1, TDS = -1, cations = -1, anions = -1, cCALC = -1, cC = -1, refaire = -1;
    int bal_hco3 = -1, bal_ca = -1, FI = -1;
    // Saturation, carbonates, ratios, isotopes
    int IsDolomite = -1, pHs_dolomite = -1, IsCalcite = -1, pHs_calcite = -1, Ryznar = -1;
    int IsAragonite = -1, pHs_aragonite = -1, IsGypse = -1, IsAnhydrite = -1;
    int H2CO3_eq = -1, pCO2_eq = -1, CO3calc = -1, _TAC = -1, CMTD = -1, _H2CO3 = -1, _HCO3 = -1;
    int _CO3 = -1, _pCO2 = -1, durete = -1, IEB = -1, Cl_ClHCO3 = -1, NaK_NaKCa = -1, Mg_Ca = -1;
    int Sr_Ca = -1, Ca_Mg = -1, Na_K = -1, Cl_Na = -1, NaK = -1, CaMg = -1, CaMg_NaK = -1;
    int Durov_Y = -1, HCO3CO3_ClSO4 = -1, Durov_X = -1, Br_Cl = -1, ActRes_Ca = -1, ActRes_CaMg = -1;
    int C14calc = -1, C13calc = -1, age3H = -1, C13Ouvert = -1, C13Ferme = -1, C13gazOuvert = -1;
    int C13gazFerme = -1;
    void trouve(const grille_texte& t);
};

// What the pass derives from its options before the first row.
struct reglages_passe {
    long double temperature_defaut = 25;   // °C
    long double demi_vie_3h = 12.32L, c0_3h = 8.1L;
    int approximation = 0;
};

// ---- writers ----
// Texts written one after the other, the storage kept from row to row. Unlike a vector it
// never fills the room it makes: a row asks for the longest text a cell may take, then keeps
// what it wrote.
class tampon_texte {
public:
    // The first allocation: a row's output takes many texts, a stored input row few.
    void fixe_minimum(qsizetype n) { m_minimum = n; }
    qsizetype size() const { return m_taille; }
    QChar* data() { return reinterpret_cast<QChar*>(m_d.get()); }
    const QChar* data() const { return reinterpret_cast<const QChar*>(m_d.get()); }
    void clear() { m_taille = 0; }
    // Room for n more characters at the end; what it held stays.
    QChar* place(qsizetype n)
    {
        if (m_taille + n > m_capacite) {
            const qsizetype capacite = std::max<qsizetype>({m_taille + n, 2 * m_capacite, m_minimum});
            std::unique_ptr<char16_t[]> d(new char16_t[static_cast<size_t>(capacite)]);
            std::copy(m_d.get(), m_d.get() + m_taille, d.get());
            m_d = std::move(d);
            m_capacite = capacite;
        }
        QChar* p = data() + m_taille;
        m_taille += n;
        return p;
    }
    void tronque(qsizetype taille) { m_taille = taille; }
    void ajoute(QStringView t) { std::copy(t.begin(), t.end(), place(t.size())); }

private:
    std::unique_ptr<char16_t[]> m_d;
    qsizetype m_taille = 0, m_capacite = 0, m_minimum = 4096;
};

// What one row writes: the cells in the order they are set (an empty text empties the
// cell), its number notices, and the figures the pass totals need. Rows are worked out apart
// from the table and copied into it in order, so several rows can be worked out at once.
// The texts go one after the other into one buffer that is kept from row to row: working out
// a row allocates nothing, and the copying thread alone allocates the cells it changes.
struct sortie_ligne {
    struct cellule {
        int col;
        qsizetype debut, taille;
    };
    std::vector<cellule> cellules;
    tampon_texte textes;
    QStringList notices;   // number notices of the row, oldest first
    // mmol/L read from the final text of the cells whose concentration factor waits for the
    // end of the pass (NaN for an empty cell), so that the end of the pass reads them no more.
    struct mmol_facteur {
        int col;
        long double mmol;
    };
    std::vector<mmol_facteur> facteurs;
    bool bal_calculee = false, cc_calcule = false, force_invalide = false;
    long double bal = 0, cc = 0;

    QStringView texte(const cellule& c) const { return QStringView(textes.data() + c.debut, c.taille); }
    // Room for n more characters at the end of the buffer; `termine` records what was written.
    QChar* place(qsizetype n) { return textes.place(n); }
    void termine(int col, qsizetype debut, const QChar* fin)
    {
        const qsizetype taille = fin - (textes.data() + debut);
        textes.tronque(debut + taille);
        cellules.push_back({col, debut, taille});
    }
    void ecrit(int col, QStringView t)
    {
        if (col < 0)
            return;
        const qsizetype debut = static_cast<qsizetype>(textes.size());
        QChar* o = place(t.size());
        std::copy(t.begin(), t.end(), o);
        termine(col, debut, o + t.size());
    }
    void ecrit(int col, const QString& t) { ecrit(col, QStringView(t)); }
    void ecrit(int col, const texte_nombre& t)
    {
        if (col < 0)
            return;
        const qsizetype debut = static_cast<qsizetype>(textes.size());
        QChar* o = place(t.n);
        copie_texte_court(reinterpret_cast<char16_t*>(o), t.c, t.n);
        termine(col, debut, o + t.n);
    }
    // One number in general notation (nombre_en_texte_local), written where it goes.
    void ecrit_general(int col, long double v)
    {
        if (col < 0)
            return;
        const qsizetype debut = static_cast<qsizetype>(textes.size());
        QChar* o = place(texte_nombre::capacite);
        char16_t* fin = ecrit_nombre_en_texte(v, separateur_decimal(), reinterpret_cast<char16_t*>(o));
        termine(col, debut, reinterpret_cast<QChar*>(fin));
    }
    // One number in fixed notation, written where it goes.
    void ecrit_fixe(int col, int largeur, int decimales, long double v)
    {
        if (col < 0)
            return;
        const qsizetype debut = static_cast<qsizetype>(textes.size());
        QChar* o = place(texte_nombre::capacite);
        termine(col, debut, ::ecrit_fixe(largeur, decimales, v, o));
    }
    // A joined text is written where it goes, never built aside.
    template <typename A, typename B>
    void ecrit(int col, const QStringBuilder<A, B>& b)
    {
        if (col < 0)
            return;
        using concat = QConcatenable<QStringBuilder<A, B>>;
        const qsizetype debut = static_cast<qsizetype>(textes.size());
        QChar* o = place(concat::size(b));
        concat::appendTo(b, o);
        termine(col, debut, o);
    }
    void vide(int col) { ecrit(col, QStringView()); }
    // Room for the cells of a common row, `ions` of them decorated ion cells.
    void reserve(size_t ions)
    {
        cellules.reserve(ions + 96);
        textes.place(static_cast<qsizetype>(ions) * 100 + 8192);
        textes.clear();
        facteurs.reserve(16);
    }
    void efface()
    {
        cellules.clear();
        textes.clear();
        notices.clear();
        facteurs.clear();
        bal_calculee = cc_calcule = force_invalide = false;
        bal = cc = 0;
    }
};

inline bool finis(std::initializer_list<long double> valeurs)
{
    for (long double x : valeurs)
        if (!std::isfinite(x))
            return false;
    return true;
}
inline long double quotient(long double a, long double b) { return b != 0 ? a / b : NAN; }
inline long double log10_sur(long double x) { return x > 0 ? std::log10(x) : NAN; }

// Result blocks, in the order the pass runs them.
void ecrit_balance(sortie_ligne& s, contexte_ligne& x, const colonnes_calcul& c, const ions_nommes& n,
                   const reglages_passe& rp);
void ecrit_conductivite(sortie_ligne& s, contexte_ligne& x, const colonnes_calcul& c, const ions_nommes& n,
                        const reglages_passe& rp);
void ecrit_indices(sortie_ligne& s, contexte_ligne& x, const colonnes_calcul& c, const ions_nommes& n);
void ecrit_fermeture_balance(sortie_ligne& s, const contexte_ligne& x, const colonnes_calcul& c,
                             const ions_nommes& n);
void ecrit_isotopes_redox(sortie_ligne& s, const contexte_ligne& x, const colonnes_calcul& c,
                          const ions_nommes& n, const reglages_passe& rp);
void ecrit_force_ionique(sortie_ligne& s, const contexte_ligne& x, const colonnes_calcul& c);
// Summary labels from the pass totals.
void etiquettes_resume(bilan_calcul& b, int nb_analyses);
