// Concatenations build each cell text in one allocation.
#define QT_USE_QSTRINGBUILDER
#include "chem/calcul.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "chem/calcul_interne.h"
#include "chem/constantes.h"
#include "chem/corrections.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "base/nombre.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

#include <cmath>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>


void lit_reglages_calcul(options_calcul& o)
{
    o.demi_vie_3h = valeur_nombre(lire_parametre(QStringLiteral("T1/2"), QStringLiteral("12.32")));
    o.c0_3h = valeur_nombre(lire_parametre(QStringLiteral("CO"), QStringLiteral("8.1")));
    lire_parametre(QStringLiteral("d3H"), QStringLiteral("1/12/1960"));
}

long double contexte_ligne::log_activite(int indice) const
{
    return log10_sur(ion(indice).activite / 1000);
}

long double puissance(long double base, long double exposant)
{
    if (base == 10)
        return puissance_dix(exposant);
    if (std::isnan(base) || std::isnan(exposant))
        return NAN;
    if (exposant == 0)
        return 1;
    if (base < 0)
        return NAN;
    if (base == 0)
        return exposant > 0 ? 0 : NAN;
    // Past the long double range the value is infinite, never a wrapped or clamped figure.
    const long double l = exposant * std::log(base);
    if (l > std::log(std::numeric_limits<long double>::max()))
        return INFINITY;
    return std::exp(l);
}

void constantes_debye_huckel(long double T_K, long double& A, long double& B)
{
    const long double et = 80.3L * T_K;
    A = 1820000.0L * puissance(et, -1.5L);
    B = 50.3L * puissance(et, -0.5L);
}

long double coef_activite(int approximation, int z, long double rayon, long double coef_b, long double I,
                          long double racine_I, long double A, long double B)
{
    const long double z2 = static_cast<long double>(z) * z;
    switch (approximation) {
    case debye_huckel_simple:
        return -A * z2 * racine_I;
    case debye_huckel:
        return -A * z2 * racine_I / (1 + B * rayon * racine_I);
    case guntelberg:
        return -A * z2 * racine_I / (1 + racine_I);
    case davies:
        return -A * z2 * (racine_I / (1 + racine_I) - 0.3L * I);
    default:
        return -A * z2 * racine_I / (1 + B * rayon * racine_I) + coef_b * I;
    }
}

void ions_nommes::trouve()
{
    Ca = indice_ion(QStringLiteral("Ca"));
    Mg = indice_ion(QStringLiteral("Mg"));
    Na = indice_ion(QStringLiteral("Na"));
    K = indice_ion(QStringLiteral("K"));
    HCO3 = indice_ion(QStringLiteral("HCO3"));
    CO3 = indice_ion(QStringLiteral("CO3"));
    Cl = indice_ion(QStringLiteral("Cl"));
    SO4 = indice_ion(QStringLiteral("SO4"));
    NO3 = indice_ion(QStringLiteral("NO3"));
    NO2 = indice_ion(QStringLiteral("NO2"));
    PO4 = indice_ion(QStringLiteral("PO4"));
    Br = indice_ion(QStringLiteral("Br"));
    F = indice_ion(QStringLiteral("F"));
    Sr = indice_ion(QStringLiteral("Sr"));
    CO2 = indice_ion(QStringLiteral("CO2"));
    H2CO3 = indice_ion(QStringLiteral("H2CO3"));
    SiO2 = indice_ion(QStringLiteral("SiO2"));
    H4SiO4 = indice_ion(QStringLiteral("H4SiO4"));
    H3SiO4 = indice_ion(QStringLiteral("H3SiO4"));
    H2SiO4 = indice_ion(QStringLiteral("H2SiO4"));
    H3O = indice_ion(QStringLiteral("H3O+"));
    OH = indice_ion(QStringLiteral("OH-"));
    const tableau_ions& ti = table_ions();
    for (size_t i = 1; i < ti.size(); ++i) {
        masse[i] = ti[i].masse_molaire;
        charge[i] = ti[i].charge;
    }
}

void colonnes_calcul::trouve(const grille_texte& t)
{
    auto c = [&t](const char* nom) { return cherche_colonne(t, QString::fromUtf8(nom)); };
    T = c("T°C");
    pH = c("pH");
    c25 = c("c25°C");
    c25Lab = c("c25Lab");
    TAC = c("TAC");
    h3 = c("3H");
    c13 = c("13C");
    eH = c("eH");
    Ca = c("Ca");
    SiO2 = c("SiO2");
    H4SiO4 = c("H4SiO4");
    H3SiO4 = c("H3SiO4");
    H2SiO4 = c("H2SiO4");
    H3O = c("H3O+");
    OH = c("OH-");
    HCO3 = c("HCO3");
    Al = c("Al");
    Balance = c("Balance");
    TDS = c("TDS");
    cations = c("Cations[meq]");
    anions = c("Anions[meq]");
    cCALC = c("cCALC");
    cC = c("cC±%");
    refaire = c("refaire");
    bal_hco3 = c("Bal=0% si HCO3=");
    bal_ca = c("Bal=0% si Ca=");
    FI = c("FI");
    IsDolomite = c("IsDolomite");
    pHs_dolomite = c("pHs dolomite");
    IsCalcite = c("IsCalcite");
    pHs_calcite = c("pHs calcite");
    Ryznar = c("Ryznar\tR-tendance\tLangelier\tL-tendance");
    IsAragonite = c("IsAragonite");
    pHs_aragonite = c("pHs aragonite");
    IsGypse = c("IsGypse");
    IsAnhydrite = c("IsAnhydrite");
    H2CO3_eq = c("H2CO3 éq.[mmol/L]");
    pCO2_eq = c("pCO2 éq.[atm]");
    CO3calc = c("CO3calc");
    _TAC = c("_TAC");
    CMTD = c("CMTD");
    _H2CO3 = c("_H2CO3");
    _HCO3 = c("_HCO3");
    _CO3 = c("_CO3");
    _pCO2 = c("_pCO2");
    durete = c("dureté[°THf]");
    IEB = c("IEB");
    Cl_ClHCO3 = c("Cl/Cl+HCO3");
    NaK_NaKCa = c("Na+K/Na+K+Ca");
    Mg_Ca = c("Mg/Ca");
    Sr_Ca = c("Sr/Ca");
    Ca_Mg = c("Ca/Mg");
    Na_K = c("Na/K");
    Cl_Na = c("Cl/Na");
    NaK = c("Na+K");
    CaMg = c("Ca+Mg");
    CaMg_NaK = c("Ca+Mg-Na-K");
    Durov_Y = c("Durov_Y_NaK_Ca");
    HCO3CO3_ClSO4 = c("HCO3+CO3-Cl-SO4");
    Durov_X = c("Durov_X_SO4_HCO3");
    Br_Cl = c("Br/Cl");
    ActRes_Ca = c("Act.Rés.Ca");
    ActRes_CaMg = c("Act.Rés.Ca+Mg");
    C14calc = c("C14calc");
    C13calc = c("C13calc");
    // The age column is written only when the tritium column exists too.
    age3H = h3 >= 0 ? c("age3H") : -1;
    C13Ouvert = c("C13Ouvert");
    C13Ferme = c("C13Fermé");
    C13gazOuvert = c("C13gazOuvert");
    C13gazFerme = c("C13gazFermé");
}

namespace {

// One ion column of the table: its position and its table_ions record.
struct colonne_ion {
    int col;
    int ion;
};

// The constants a row needs, at its temperature, with the powers of ten and the Debye-Hückel
// terms worked out from them.
struct constantes_ligne {
    long double K0 = 0, K1 = 0, K2 = 0, Kc = 0, Kr = 0, Kd = 0, Kg = 0, Ka = 0, K13 = 0, K14 = 0;
    long double p0 = 0, p1 = 0, p2 = 0, p13 = 0, p14_13 = 0;   // 10^K0, 10^K1, 10^K2, 10^K13, 10^(K14 - K13)
    long double A = 0, B = 0;
};

// Row of each constant the pass needs, and their values at the temperatures seen: a table
// holds few distinct temperatures (one decimal), so each is worked out once. Only the thread
// that reads the rows asks for them: the constants table is never read while rows are
// worked out.
struct constantes_passe {
    const table_constantes* t = nullptr;
    int l0 = -1, l1 = -1, l2 = -1, lc = -1, lr = -1, ld = -1, lg = -1, la = -1, l13 = -1, l14 = -1;
    struct entree {
        long double T_K = NAN;
        constantes_ligne k;
    };
    static constexpr size_t k_places = 256;
    std::vector<entree> cache;   // by a hash of the temperature; filled on first use

    void trouve(const table_constantes& tc)
    {
        t = &tc;
        l0 = tc.ligne_cste(QStringLiteral("K0"));
        l1 = tc.ligne_cste(QStringLiteral("K1"));
        l2 = tc.ligne_cste(QStringLiteral("K2"));
        lc = tc.ligne_cste(QStringLiteral("Kc"));
        lr = tc.ligne_cste(QStringLiteral("Kr"));
        ld = tc.ligne_cste(QStringLiteral("Kd"));
        lg = tc.ligne_cste(QStringLiteral("Kg"));
        la = tc.ligne_cste(QStringLiteral("Ka"));
        l13 = tc.ligne_cste(QStringLiteral("Ki13"));
        l14 = tc.ligne_cste(QStringLiteral("Ki14"));
    }
    long double log_k(int ligne, long double T) const { return ligne >= 0 ? calcul_log_K(*t, ligne, T) : 0; }
    static size_t place(long double T)
    {
        const double d = static_cast<double>(T);
        std::uint64_t b = 0;
        std::memcpy(&b, &d, sizeof b);
        b ^= b >> 29;
        b *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(b >> 56);
    }
    const constantes_ligne& a(long double T)
    {
        if (cache.empty())
            cache.resize(k_places);
        entree& en = cache[place(T)];
        if (T == en.T_K)
            return en.k;
        en.T_K = T;
        constantes_ligne& k = en.k;
        k.K0 = log_k(l0, T);
        k.K1 = log_k(l1, T);
        k.K2 = log_k(l2, T);
        k.Kc = log_k(lc, T);
        k.Kr = log_k(lr, T);
        k.Kd = log_k(ld, T);
        k.Kg = log_k(lg, T);
        k.Ka = log_k(la, T);
        k.K13 = log_k(l13, T);
        k.K14 = log_k(l14, T);
        k.p0 = puissance_dix(k.K0);
        k.p1 = puissance_dix(k.K1);
        k.p2 = puissance_dix(k.K2);
        k.p13 = puissance_dix(k.K13);
        k.p14_13 = puissance_dix(k.K14 - k.K13);
        constantes_debye_huckel(T, k.A, k.B);
        return k;
    }
};

// Everything one row reads from the table, taken on the calling thread, so that working out
// the row touches nothing shared: numbers, copies of the few texts it reads, the constants
// at its temperature and the notices its cells raised while they were read.
struct entree_ligne {
    // A text of the row: its place in `textes`.
    struct morceau {
        qsizetype debut = 0, taille = 0;
    };
    long double T = 25, pH = 7;
    std::vector<long double> mg;      // per ion column of the concentration range
    tampon_texte textes;              // the texts below, one after the other
    std::vector<morceau> anciens;     // per ion column of the activity range: the cell as it was
    bool sio2 = false;
    morceau sio2_premier;             // the SiO2 cell's first field, without trailing blanks
    long double sio2_mg = 0;
    bool c_mesuree = false;
    bool sans_lab = true;             // "c25Lab" empty or a dot (read for the precipitation model)
    long double c = 0, tac = 0, h3 = 0, c13 = 0;
    morceau eh;                       // the eH cell; its first field is read with the row
    constantes_ligne k;
    QStringList notices;              // raised while the cells were read, oldest first

    QStringView texte(morceau m) const { return QStringView(textes.data() + m.debut, m.taille); }
    morceau garde(QStringView t)
    {
        const morceau m{textes.size(), t.size()};
        textes.ajoute(t);
        return m;
    }
};

// What the pass knows before the first row; read-only while rows are worked out.
struct modele_passe {
    const options_calcul* o = nullptr;
    colonnes_calcul c;
    ions_nommes n;
    reglages_passe rp;
    std::vector<colonne_ion> plage_concentrations;   // "Ca".."SiO2", without H2SiO4 and H3SiO4
    std::vector<colonne_ion> plage_activites;        // "Ca".."H4SiO4", without SiO2
    std::array<long double, 32> rayon{}, coef_b{}, cond_mol{};
    std::array<bool, 32> dans_activites{};   // the ion has a column in the activity range
    // Per column of the activity range: the first column whose ion has the same coefficient
    // (same charge squared, and the size and b that the approximation reads). A table holds
    // about thirty ions but fewer than twenty distinct coefficients, each a power of ten.
    std::vector<size_t> meme_coef;
    bool oh_comme_h3o = false;   // H3O+ and OH- share their coefficient
    // The first place of the concentration range that a row rewrites after its first sums
    // (H3O+, OH-, HCO3): the sums before it are kept from one round to the next.
    size_t debut_variable = std::numeric_limits<size_t>::max();
    long double A_25 = 0, B_25 = 0;
    long double log_k1_25 = 0;
    int ion_al = 0;
    int col_nom = -1;   // names the analysis in the notices of its cells
    bool avec_h = true;

    // Concentration factor worked out with the rows: the smallest mmol/L of each column of
    // the activity range, known before the first row (NaN: the column's cells are rewritten by
    // the rows, so its factor waits for the end of the pass, with `fc_apres`).
    std::vector<long double> fc_mini;
    std::vector<int> fc_apres;
    std::vector<bool> fc_place;   // by table column: one of fc_apres
    std::vector<bool> fc_lue;     // by table column: its final text is read by the rows
    bool fc = false;
    // Every factor can come from the rows: a first round over the rows finds the smallest
    // value of each column, and the second writes each cell once, with its factor. The first
    // round reads the columns nobody rewrites (place in the activity range, molar mass), and
    // the SiO2 cell's factor (NaN: none) is added in the second.
    bool fc_deux_tours = false;
    std::vector<std::pair<size_t, long double>> fc_avant;
    long double fc_M_sio2 = 0, fc_mini_sio2 = NAN;
    // Correction factor of each table column, found by header (1 where the grid has none).
    std::vector<long double> facteurs;
    long double facteur(int col) const
    {
        const size_t f = static_cast<size_t>(col);
        return f < facteurs.size() ? facteurs[f] : 1;
    }
};

// Works out rows one at a time; one per thread.
class calcul_ligne {
public:
    explicit calcul_ligne(const modele_passe& modele) : m(modele), c(modele.c), n(modele.n) {}
    contexte_ligne x;
    // Reads only the row's input and the model of the pass; writes only `s` and x.
    void calcule(const entree_ligne& e, sortie_ligne& s);
    // Only what the concentration factor's first round reads: the cells the row rewrites
    // before it decorates them, and the mmol/L of their first fields in `s.facteurs`.
    bool releve_seul = false;

private:
    const modele_passe& m;
    const colonnes_calcul& c;
    const ions_nommes& n;
    std::vector<long double> mg;
    // Per column of the concentration range: its mg/L converted, and whether mg changed
    // since. The rounds of the H3O+ and OH- loop change only those two columns.
    struct conversion {
        long double mmol = 0, meq = 0, force = 0;
        bool a_refaire = true;
    };
    std::vector<conversion> conversions;
    // The sums up to m.debut_variable, as the row's first round left them, and the first
    // place changed since the last sums.
    struct sommes {
        long double I = 0, cations = 0, anions = 0, tds = 0;
    };
    sommes prefixe;
    bool prefixe_garde = false;
    size_t premier_change = 0;

    bool concentrations_ligne();
    void ions_h_oh(long double& h_mg, long double& oh_mg) const;
    long double dix_moins_ph = 0, dix_moins_poh = 0;   // 10^-pH and 10^-(14 - pH) of the row
    // `presents`: only the ions present matter at 25 °C (the row is worked out again at its
    // own temperature), since an absent one adds nothing to the conductivity.
    void activites_25(bool toutes, bool presents = false);
    // Coefficients and activities of the activity range at x.A, x.B and x.I.
    void coefficients_activite(bool presents = false);
    void silice(const entree_ligne& e, sortie_ligne& s);
    void fixe_mg(int ion, long double valeur);
    void decore_ions(const entree_ligne& e, sortie_ligne& s);
    // The cell of place j of the activity range as it is now: rewritten earlier in the row
    // (silica species, H3O+, OH-, HCO3, Al) or as the table holds it.
    QStringView cellule_actuelle(const entree_ligne& e, const sortie_ligne& s, size_t j) const;
    // The mmol/L of the cell's first field for the concentration factor; false (and NaN)
    // when that field is empty.
    bool mmol_facteur(QStringView cellule, size_t i, long double& v) const;
    void releve_facteurs(const entree_ligne& e, sortie_ligne& s) const;
    // Al from H3O+ under the "Calcul de Al 3+" rule.
    void regle_al(long double h_mg, sortie_ligne& s) const;
    void lignes_resultats(const entree_ligne& e, sortie_ligne& s);
    std::vector<QChar> premier;   // a copy of the cell being decorated
    long double masse(int i) const { return n.masse[static_cast<size_t>(i)]; }
};

void calcul_ligne::fixe_mg(int ion, long double valeur)
{
    if (ion <= 0)
        return;
    for (size_t j = 0; j < m.plage_concentrations.size(); ++j)
        if (m.plage_concentrations[j].ion == ion) {
            mg[j] = (valeur > 0 ? valeur : 0) * m.facteur(m.plage_concentrations[j].col);
            conversions[j].a_refaire = true;
            premier_change = std::min(premier_change, j);
        }
}

bool calcul_ligne::concentrations_ligne()
{
    // The sums are kept apart from x: written through the ion records, they would otherwise
    // go back to memory after every ion.
    long double I = 0, cations = 0, anions = 0, tds = 0;
    // Nothing before the kept place changed since the sums were made: they go on from there,
    // adding the same terms in the same order, so every total is the same to the last bit.
    size_t debut = 0;
    if (prefixe_garde && premier_change >= m.debut_variable) {
        debut = m.debut_variable;
        I = prefixe.I;
        cations = prefixe.cations;
        anions = prefixe.anions;
        tds = prefixe.tds;
    }
    premier_change = std::numeric_limits<size_t>::max();
    for (size_t j = debut; j < m.plage_concentrations.size(); ++j) {
        if (j == m.debut_variable && !prefixe_garde) {
            prefixe = {I, cations, anions, tds};
            prefixe_garde = true;
        }
        const size_t i = static_cast<size_t>(m.plage_concentrations[j].ion);
        calcul_ion& e = x.ions[i];
        const int z = n.charge[i];
        conversion& cv = conversions[j];
        if (cv.a_refaire) {
            const long double M = n.masse[i];
            // An ion without molar mass cannot be converted: it stays out of the sums.
            cv.mmol = M > 0 ? mg[j] / M : 0;
            cv.meq = std::abs(z) * cv.mmol;
            cv.force = cv.mmol / 1000 * z * z;
            cv.a_refaire = false;
        }
        e.mg = mg[j];
        tds += e.mg;
        e.mmol = cv.mmol;
        e.meq = cv.meq;
        e.force = cv.force;
        I += e.force / 2;
        if (z > 0)
            cations += e.meq;
        else if (z < 0)
            anions += e.meq;
    }
    x.I = I;
    x.cations = cations;
    x.anions = anions;
    x.tds = tds;
    x.cond25 = 0;
    if (!(x.I >= 0))
        return false;
    x.racine_I = std::sqrt(x.I);
    return true;
}

void calcul_ligne::ions_h_oh(long double& h_mg, long double& oh_mg) const
{
    const long double gh = x.ion(n.H3O).gamma, goh = x.ion(n.OH).gamma;
    long double h = 1e-7L, oh = 1e-7L;
    if (x.pH > 0 && gh > 0 && goh > 0 && n.H3O > 0 && n.OH > 0) {
        h = dix_moins_ph / gh;
        oh = dix_moins_poh / goh;
    }
    h_mg = masse(n.H3O) * h * 1000;
    oh_mg = masse(n.OH) * oh * 1000;
}

void calcul_ligne::activites_25(bool toutes, bool presents)
{
    x.T_K = 298.15L;
    x.A = m.A_25;
    x.B = m.B_25;
    if (!toutes) {
        // Between two rounds of the H3O+ and OH- loop only their own coefficients are read.
        const calcul_ion* h3o = nullptr;
        for (const int i : {n.H3O, n.OH})
            if (i > 0 && m.dans_activites[static_cast<size_t>(i)]) {
                calcul_ion& e = x.ions[static_cast<size_t>(i)];
                if (h3o && m.oh_comme_h3o) {
                    e.log_gamma = h3o->log_gamma;
                    e.gamma = h3o->gamma;
                } else {
                    e.log_gamma = coef_activite(m.rp.approximation, n.charge[static_cast<size_t>(i)],
                                                m.rayon[static_cast<size_t>(i)], m.coef_b[static_cast<size_t>(i)], x.I,
                                                x.racine_I, x.A, x.B);
                    e.gamma = puissance_dix(e.log_gamma);
                }
                e.activite = e.gamma * e.mmol;
                h3o = &e;
            }
        return;
    }
    long double cond25 = x.cond25;
    coefficients_activite(presents && std::isfinite(x.I));
    for (const colonne_ion& ci : m.plage_activites) {
        const size_t i = static_cast<size_t>(ci.ion);
        const calcul_ion& e = x.ions[i];
        cond25 += std::abs(n.charge[i]) * e.activite * m.cond_mol[i] * 1.109L;
    }
    x.cond25 = cond25;
}

void calcul_ligne::coefficients_activite(bool presents)
{
    // An ion copies the coefficient of the first one alike, or works out that one's own when
    // it was skipped: the same value either way.
    presents = presents && m.plage_activites.size() <= 64;
    std::uint64_t faits = 0;
    for (size_t j = 0; j < m.plage_activites.size(); ++j) {
        calcul_ion& e = x.ions[static_cast<size_t>(m.plage_activites[j].ion)];
        if (presents && e.mmol == 0) {
            e.activite = 0;
            continue;
        }
        const size_t k = m.meme_coef[j];
        if (presents)
            faits |= std::uint64_t{1} << j;
        if (k < j && (!presents || ((faits >> k) & 1))) {
            const calcul_ion& modele = x.ions[static_cast<size_t>(m.plage_activites[k].ion)];
            e.log_gamma = modele.log_gamma;
            e.gamma = modele.gamma;
        } else {
            const size_t i = static_cast<size_t>(m.plage_activites[k].ion);
            e.log_gamma = coef_activite(m.rp.approximation, n.charge[i], m.rayon[i], m.coef_b[i], x.I, x.racine_I,
                                        x.A, x.B);
            e.gamma = puissance_dix(e.log_gamma);
        }
        e.activite = e.gamma * e.mmol;
    }
}

void calcul_ligne::silice(const entree_ligne& e, sortie_ligne& s)
{
    if (!e.sio2)
        return;
    const long double lk13 = e.k.K13, lk2 = e.k.K14 - e.k.K13;
    const long double K1 = e.k.p13, K2 = e.k.p14_13;
    const long double h = dix_moins_ph;
    const long double smtd = quotient(e.sio2_mg, masse(n.SiO2));
    // When 10^-pH underflows to 0 the fractions do not exist: the species cells are kept.
    if (h > 0 && std::isfinite(h)) {
        const long double a0 = 1 / (1 + K1 / h + K1 * K2 / (h * h));
        const long double a1 = 1 / (h / K1 + 1 + K2 / h);
        const long double a2 = 1 / (h * h / (K1 * K2) + h / K2 + 1);
        s.ecrit(c.H4SiO4, fixe(5, 5, a0 * smtd * masse(n.H4SiO4)));
        s.ecrit(c.H3SiO4, fixe(5, 5, a1 * smtd * masse(n.H3SiO4)));
        s.ecrit(c.H2SiO4, fixe(5, 10, a2 * smtd * masse(n.H2SiO4)));
    }
    const QStringView champ = e.texte(e.sio2_premier);
    if (finis({smtd, lk13, lk2}))
        s.ecrit(c.SiO2, champ % QStringLiteral(" | ") % fixe(5, 4, smtd) % QStringLiteral(" | ")
                            % fixe(5, 3, lk13) % QStringLiteral(" | ") % fixe(5, 3, lk2));
    else
        s.ecrit(c.SiO2, champ);
    if (c.SiO2 >= 0 && !std::isnan(m.fc_mini_sio2)) {
        // The concentration factor as the fifth field, as the end of the pass would put it.
        sortie_ligne::cellule& cl = s.cellules.back();
        int barres = 0;
        const qsizetype garder = avant_cinquieme_champ(s.texte(cl), barres);
        const texte_nombre fc = texte_facteur_concentration(e.sio2_mg / m.fc_M_sio2, m.fc_mini_sio2);
        s.textes.tronque(cl.debut + garder);
        QChar* o = s.place(12 + fc.n);
        o = cinquieme_champ(barres, fc.vue(), o);
        s.textes.tronque(o - s.textes.data());
        cl.taille = o - (s.textes.data() + cl.debut);
    }
}

void calcul_ligne::decore_ions(const entree_ligne& e, sortie_ligne& s)
{
    // A row at 25 °C (every row without a temperature) already has these coefficients from
    // the conductivity round, with the same I and the same concentrations.
    const bool a_25 = x.A == m.A_25 && x.B == m.B_25;
    if (!a_25)
        coefficients_activite();
    for (size_t j = 0; j < m.plage_activites.size(); ++j) {
        const colonne_ion& ci = m.plage_activites[j];
        const size_t i = static_cast<size_t>(ci.ion);
        const calcul_ion& ion = x.ions[i];
        // Copied aside, since the row's buffer grows.
        const QStringView ancienne = cellule_actuelle(e, s, j);
        premier.assign(ancienne.begin(), ancienne.end());
        const QStringView copie(premier.data(), static_cast<qsizetype>(premier.size()));
        const qsizetype debut = s.textes.size();
        const bool avec_fc = m.fc && !std::isnan(m.fc_mini[j]);
        QChar* o = s.place(longueur_max_cellule_decoree(copie) + (avec_fc ? 3 + texte_nombre::capacite : 0));
        // Without a molar mass the ion has no meq/L nor activity to show.
        if (n.masse[i] > 0)
            o = ecrit_cellule_decoree(copie, n.charge[i] == 0 ? ion.mmol : ion.meq, ion.gamma, ion.activite, o);
        else
            o = ecrit_cellule_decoree(copie, NAN, NAN, NAN, o);
        long double v = NAN;
        if (m.fc && static_cast<size_t>(ci.col) < m.fc_lue.size() && m.fc_lue[static_cast<size_t>(ci.col)]) {
            // The first field is final: its mmol/L goes to the end of the pass.
            mmol_facteur(copie, i, v);
            s.facteurs.push_back({ci.col, v});
        }
        if (avec_fc) {
            // The fifth field; an empty cell stays without one.
            if (mmol_facteur(copie, i, v)) {
                const texte_nombre fc = texte_facteur_concentration(v, m.fc_mini[j]);
                const QStringView separateur(u" | ");
                o = std::copy(separateur.begin(), separateur.end(), o);
                o = std::copy(fc.vue().begin(), fc.vue().end(), o);
            }
        }
        s.termine(ci.col, debut, o);
    }
}

QStringView calcul_ligne::cellule_actuelle(const entree_ligne& e, const sortie_ligne& s, size_t j) const
{
    const int col = m.plage_activites[j].col;
    for (auto it = s.cellules.rbegin(); it != s.cellules.rend(); ++it)
        if (it->col == col)
            return s.texte(*it);
    return e.texte(e.anciens[j]);
}

bool calcul_ligne::mmol_facteur(QStringView cellule, size_t i, long double& v) const
{
    const QStringView champ = premier_champ_vue(cellule);
    v = NAN;
    if (champ.isEmpty())
        return false;
    // Its notices were raised when the row was read.
    collecte_notices_nombre deja_signalees;
    v = valeur_nombre(champ) / n.masse[i];
    return true;
}

void calcul_ligne::releve_facteurs(const entree_ligne& e, sortie_ligne& s) const
{
    for (size_t j = 0; j < m.plage_activites.size(); ++j) {
        const int col = m.plage_activites[j].col;
        if (static_cast<size_t>(col) < m.fc_lue.size() && m.fc_lue[static_cast<size_t>(col)]) {
            long double v = NAN;
            mmol_facteur(cellule_actuelle(e, s, j), static_cast<size_t>(m.plage_activites[j].ion), v);
            s.facteurs.push_back({col, v});
        }
    }
}

void calcul_ligne::calcule(const entree_ligne& e, sortie_ligne& s)
{
    s.efface();
    // Number text that cannot be read is noted for the thread that copies the row.
    collecte_notices_nombre notices;
    lignes_resultats(e, s);
    s.notices = notices.prend();
}

void calcul_ligne::regle_al(long double h_mg, sortie_ligne& s) const
{
    if (m.o->calcul_al && m.o->option_al != 2 && c.Al >= 0) {
        const int option = m.o->option_al;
        const long double al = option == 3 ? 0 : quotient(masse(m.ion_al) * h_mg, masse(n.H3O)) * (option == 1 ? 4 : 1);
        if (std::isfinite(al))
            s.ecrit(c.Al, option == 3 ? QStringLiteral("0") : nombre_en_texte_local(al));
    }
}

void calcul_ligne::lignes_resultats(const entree_ligne& e, sortie_ligne& s)
{
    // Built again in place: assigning a fresh record would first build it aside and copy it.
    std::destroy_at(&x);
    std::construct_at(&x);
    x.ions[static_cast<size_t>(n.H3O)].gamma = 1;
    x.ions[static_cast<size_t>(n.OH)].gamma = 1;
    x.ions[0] = calcul_ion();
    x.T = e.T;
    x.pH = e.pH;
    // Read by every round of the H3O+ and OH- loop and by the silica species.
    dix_moins_ph = puissance_dix(-x.pH);
    dix_moins_poh = puissance_dix(-(14 - x.pH));
    silice(e, s);
    mg = e.mg;
    conversions.resize(mg.size());
    for (conversion& cv : conversions)
        cv.a_refaire = true;
    prefixe_garde = false;
    premier_change = 0;

    // A row at its own temperature is worked out again there; at 25 °C only its conductivity
    // is read.
    const bool autre_temperature = !(e.k.A == m.A_25 && e.k.B == m.B_25);
    long double h_mg = 0, oh_mg = 0;
    if (!m.avec_h) {
        ions_h_oh(h_mg, oh_mg);
        h_mg = oh_mg = 0;
        fixe_mg(n.H3O, 0);
        fixe_mg(n.OH, 0);
        s.ecrit(c.H3O, QStringLiteral("0"));
        s.ecrit(c.OH, QStringLiteral("0"));
        if (!concentrations_ligne()) {
            s.force_invalide = true;
            return;
        }
        activites_25(true, autre_temperature);
    } else {
        for (int tour = 0; tour < 3; ++tour) {
            ions_h_oh(h_mg, oh_mg);
            fixe_mg(n.H3O, h_mg);
            fixe_mg(n.OH, oh_mg);
            if (!concentrations_ligne()) {
                s.force_invalide = true;
                return;
            }
            activites_25(false);
        }
        if (c.H3O >= 0)
            s.ecrit_general(c.H3O, h_mg);
        if (c.OH >= 0)
            s.ecrit_general(c.OH, oh_mg);
        const long double M_hco3 = masse(n.HCO3), M_h3o = masse(n.H3O);
        const int option = m.o->option_hco3;
        long double nouveau = NAN;
        if (option == 0 && M_h3o > 0)
            nouveau = M_hco3 * h_mg / M_h3o;
        else if (option == 1 && x.ion(n.CO2).mmol > 0 && h_mg > 0 && M_h3o > 0)
            // [H3O+] divides: a row without it keeps its HCO3.
            nouveau = M_hco3 * x.ion(n.CO2).mmol * puissance_dix(m.log_k1_25) / (h_mg / 1000 / M_h3o);
        else if (option == 3)
            nouveau = 0;
        if (std::isfinite(nouveau) && c.HCO3 >= 0) {
            s.ecrit(c.HCO3, option == 3 ? QStringLiteral("0") : nombre_en_texte_local(nouveau));
            fixe_mg(n.HCO3, nouveau);
        }
        if (releve_seul) {
            regle_al(h_mg, s);
            releve_facteurs(e, s);
            return;
        }
        if (!concentrations_ligne()) {
            s.force_invalide = true;
            return;
        }
        activites_25(true, autre_temperature);
    }
    x.h3o_mg = h_mg;
    regle_al(h_mg, s);
    if (releve_seul) {
        releve_facteurs(e, s);
        return;
    }

    x.T_K = x.T + 273.15L;
    x.A = e.k.A;
    x.B = e.k.B;
    x.K0 = e.k.p0;
    x.K1 = e.k.p1;
    x.K2 = e.k.p2;
    x.dix_moins_ph = dix_moins_ph;
    x.lK0 = e.k.K0;
    x.lK1 = e.k.K1;
    x.lK2 = e.k.K2;
    x.lKc = e.k.Kc;
    x.lKr = e.k.Kr;
    x.lKd = e.k.Kd;
    x.lKg = e.k.Kg;
    x.lKa = e.k.Ka;
    x.c_mesuree = e.c_mesuree;
    x.c = e.c;
    x.tac = e.tac;
    x.h3 = e.h3;
    x.c13 = e.c13;
    if (c.eH >= 0) {
        const QStringView eh = e.texte(e.eh);
        const qsizetype barre = eh.indexOf(QLatin1Char('|'));
        x.eh = (barre < 0 ? eh : eh.left(barre)).trimmed();
        x.eh_valeur = valeur_nombre(x.eh);
    }
    decore_ions(e, s);

    ecrit_balance(s, x, c, n, m.rp);
    ecrit_conductivite(s, x, c, n, m.rp);
    ecrit_indices(s, x, c, n);
    ecrit_fermeture_balance(s, x, c, n);
    if (m.avec_h && m.o->option_hco3 == 4 && c.HCO3 >= 0)
        s.ecrit(c.HCO3, fixe(5, 0, (x.ion(n.HCO3).meq + x.cations - x.anions) * masse(n.HCO3)));
    ecrit_isotopes_redox(s, x, c, n, m.rp);
    ecrit_force_ionique(s, x, c);
}

class passe {
public:
    passe(grille_texte& table, const options_calcul& options) : t(table), o(options) {}
    bilan_calcul lance(const progression_calcul& p);
    int seule = 0;  // > 0: only that row (calcul_une_ligne)

private:
    grille_texte& t;
    const options_calcul& o;
    modele_passe m;
    constantes_passe k;

    void prepare();
    void lit_ligne(int r, entree_ligne& e);
};

void passe::prepare()
{
    m.o = &o;
    m.c.trouve(t);
    m.n.trouve();
    const tableau_ions& ti = table_ions();
    for (size_t i = 1; i < ti.size(); ++i) {
        m.rayon[i] = ti[i].rayon;
        m.coef_b[i] = ti[i].coef_b;
        m.cond_mol[i] = ti[i].cond_mol;
    }
    k.trouve(o.constantes ? *o.constantes : constantes());
    m.log_k1_25 = k.log_k(k.l1, 298.15L);
    m.ion_al = indice_ion(QStringLiteral("Al"));
    m.col_nom = cherche_colonne(t, QStringLiteral("Nom"));
    m.avec_h = o.mode_balance == k_avec_h;

    m.rp.approximation = o.approximation;
    m.rp.temperature_defaut = valeur_nombre(o.temperature_defaut);
    m.rp.demi_vie_3h = o.demi_vie_3h;
    m.rp.c0_3h = o.c0_3h;

    if (o.facteurs_correctifs) {
        m.facteurs.assign(static_cast<size_t>(std::max(0, t.ColCount())), 1.0L);
        for (const auto& [entete, f] : o.facteurs) {
            const int col = cherche_colonne(t, entete);
            if (col >= 0)
                m.facteurs[static_cast<size_t>(col)] = f;
        }
    }

    const colonnes_calcul& c = m.c;
    if (c.Ca >= 0) {
        const int fin_c = c.SiO2 < 0 ? -1 : (o.tds_sans_sio2 ? c.SiO2 - 1 : c.SiO2);
        for (int col = c.Ca; col <= fin_c; ++col) {
            const int i = indice_ion(t.cellule(col, 0));
            if (i > 0 && i != m.n.H2SiO4 && i != m.n.H3SiO4)
                m.plage_concentrations.push_back({col, i});
        }
        for (int col = c.Ca; c.H4SiO4 >= 0 && col <= c.H4SiO4; ++col) {
            const int i = indice_ion(t.cellule(col, 0));
            if (i > 0 && i != m.n.SiO2) {
                m.plage_activites.push_back({col, i});
                m.dans_activites[static_cast<size_t>(i)] = true;
            }
        }
    }
    constantes_debye_huckel(298.15L, m.A_25, m.B_25);

    // What each approximation reads of an ion besides its charge squared.
    const int ap = m.rp.approximation;
    const bool lit_rayon = ap != debye_huckel_simple && ap != guntelberg && ap != davies;
    const bool lit_b = lit_rayon && ap != debye_huckel;
    auto meme = [&](int i, int j) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(j);
        return m.n.charge[a] * m.n.charge[a] == m.n.charge[b] * m.n.charge[b]
               && (!lit_rayon || m.rayon[a] == m.rayon[b]) && (!lit_b || m.coef_b[a] == m.coef_b[b]);
    };
    m.meme_coef.resize(m.plage_activites.size());
    for (size_t j = 0; j < m.plage_activites.size(); ++j) {
        size_t premier = 0;
        while (premier < j && !meme(m.plage_activites[premier].ion, m.plage_activites[j].ion))
            ++premier;
        m.meme_coef[j] = premier;
    }
    m.oh_comme_h3o = m.n.H3O > 0 && m.n.OH > 0 && meme(m.n.H3O, m.n.OH);
    for (size_t j = 0; j < m.plage_concentrations.size() && m.debut_variable > j; ++j) {
        const int i = m.plage_concentrations[j].ion;
        if (i == m.n.H3O || i == m.n.OH || i == m.n.HCO3)
            m.debut_variable = j;
    }

    if (o.facteur_concentration && seule == 0) {
        // Columns whose first field the rows rewrite take their factor at the end of the pass.
        std::vector<int> reecrites = {c.H3O, c.OH, c.SiO2, c.H4SiO4, c.H3SiO4, c.H2SiO4};
        if (m.avec_h && o.option_hco3 != 2)
            reecrites.push_back(c.HCO3);
        if (o.calcul_al && o.option_al != 2)
            reecrites.push_back(c.Al);
        std::vector<colonne_facteur> avant;
        for (const colonne_facteur& cf : colonnes_facteur_concentration(t)) {
            if (std::find(reecrites.begin(), reecrites.end(), cf.col) != reecrites.end()) {
                m.fc_apres.push_back(cf.col);
                if (cf.col == c.SiO2)
                    m.fc_M_sio2 = cf.M;
            } else {
                avant.push_back(cf);
            }
        }
        m.fc_place.assign(static_cast<size_t>(std::max(0, t.ColCount())), false);
        for (int col : m.fc_apres)
            m.fc_place[static_cast<size_t>(col)] = true;
        // The rows read the final text of these cells when they decorate them, except for SiO2
        // (not decorated) and an HCO3 rewritten after its decoration.
        m.fc_lue = m.fc_place;
        for (int col : {c.SiO2, m.avec_h && o.option_hco3 == 4 ? c.HCO3 : -1})
            if (col >= 0 && static_cast<size_t>(col) < m.fc_lue.size())
                m.fc_lue[static_cast<size_t>(col)] = false;
        // The rows know the final text of every rewritten cell, unless a correction of the
        // row may change it afterwards, or HCO3 is rewritten after its decoration.
        m.fc_deux_tours = !o.correction_ligne;
        for (int col : m.fc_apres)
            if (col != c.SiO2 && !m.fc_lue[static_cast<size_t>(col)])
                m.fc_deux_tours = false;
        m.fc_mini.assign(m.plage_activites.size(), NAN);
        if (m.fc_deux_tours) {
            for (const colonne_facteur& cf : avant)
                for (size_t j = 0; j < m.plage_activites.size(); ++j)
                    if (m.plage_activites[j].col == cf.col)
                        m.fc_avant.emplace_back(j, cf.M);
        } else {
            minima_concentration(t, avant);
            for (const colonne_facteur& cf : avant)
                for (size_t j = 0; j < m.plage_activites.size(); ++j)
                    if (m.plage_activites[j].col == cf.col)
                        m.fc_mini[j] = cf.mini;
        }
        m.fc = true;
    }
}

namespace {
bool est_vide_ou_point(QStringView s)
{
    return s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(",");
}

// The first word of a cell's first field is one number ("7.2 terrain" and "12 mg/L" are
// read by their number, "0x10" is not: its first digits are no value).
bool premier_mot_nombre(QStringView champ)
{
    qsizetype fin = 0;
    while (fin < champ.size() && !champ[fin].isSpace() && champ[fin] != QLatin1Char('|'))
        ++fin;
    QStringView mot = champ.left(fin);
    if (mot.startsWith(QLatin1Char('<')))
        mot = mot.mid(1);
    return est_nombre(mot);
}

// A concentration cell that holds a value the pass cannot take, so that it counts 0: a
// negative one, or text whose first digits only look like a number ("0x10"). "n.d.", "-" or
// "trace" say that there is no value and are not reported.
bool concentration_non_prise(QStringView cellule, long double v)
{
    if (v > 0)
        return false;
    const qsizetype barre = cellule.indexOf(QLatin1Char('|'));
    const QStringView champ = (barre < 0 ? cellule : cellule.left(barre)).trimmed();
    if (champ.isEmpty())
        return false;
    return v < 0 || (commence_par_nombre(champ) && !premier_mot_nombre(champ));
}
} // namespace

void passe::lit_ligne(int r, entree_ligne& e)
{
    // The notices of the cells read come with the row, so that they are raised in row order
    // with those the row raises while it is worked out.
    collecte_notices_nombre notices;
    const colonnes_calcul& c = m.c;
    e.textes.clear();
    e.notices.clear();
    const QString& temp = t.cellule(c.T, r);
    e.T = QStringView(temp).trimmed().isEmpty() ? m.rp.temperature_defaut : valeur_nombre(temp);
    // No natural water lies outside -10..350 °C: such a cell is reported and the row
    // calculated at the default temperature.
    QString notice_t;
    const QStringView temp_coupee = QStringView(temp).trimmed();
    if (!temp_coupee.isEmpty() && (!(e.T >= -10 && e.T <= 350) || !premier_mot_nombre(temp_coupee))) {
        notice_t = QStringLiteral("la ligne n° ") + QString::number(r)
                   + QStringLiteral(" contient une température erronée de ") + temp.trimmed()
                   + QStringLiteral(" °C : calculée à la température par défaut");
        e.T = m.rp.temperature_defaut;
    }
    const QString& ph = t.cellule(c.pH, r);
    const QStringView ph_coupe = QStringView(ph).trimmed();
    e.pH = 7;
    if (!est_vide_ou_point(ph_coupe)) {
        // A pH that is no number is reported; one without any leading number ("n.d.") is,
        // like a missing one, calculated as 7, while "7.2 terrain" still reads 7.2.
        const bool lisible = est_nombre(ph_coupe);
        long double lu = valeur_nombre(ph_coupe);
        // "7.2 terrain": its number, as the PHREEQC input and the classification read it.
        const bool remarque = !lisible && lit_nombre_et_remarque(ph_coupe, lu);
        if (lisible || lu != 0)
            e.pH = lu;
        if (remarque && e.pH >= 0 && e.pH <= 14) {
            if (!o.frequences_xy) {
                e.notices += notices.prend();
                e.notices.append(QStringLiteral("la ligne n° ") + QString::number(r) + QStringLiteral(" : pH « ")
                                 + ph_coupe.toString() + QStringLiteral(" » lu ") + nombre_en_texte_local(e.pH));
            }
        } else if ((!lisible || e.pH < 0 || e.pH > 14) && !o.frequences_xy) {
            e.notices += notices.prend();
            e.notices.append(QStringLiteral("la ligne n° ") + QString::number(r)
                             + QStringLiteral(" contient un pH erroné de ") + ph);
        }
        // After its notice, a pH out of 0..14 is calculated as a missing one.
        if (e.pH < 0 || e.pH > 14)
            e.pH = 7;
    }
    // The temperature's notice follows the pH's.
    if (!notice_t.isEmpty()) {
        e.notices += notices.prend();
        e.notices.append(notice_t);
    }
    e.mg.resize(m.plage_concentrations.size());
    QString non_prises;
    for (size_t j = 0; j < m.plage_concentrations.size(); ++j) {
        const int col = m.plage_concentrations[j].col;
        const QString& cellule = t.cellule(col, r);
        const long double v = valeur_nombre(cellule);
        e.mg[j] = (v > 0 ? v : 0) * m.facteur(col);
        if (concentration_non_prise(cellule, v) && !o.frequences_xy) {
            const qsizetype barre = cellule.indexOf(QLatin1Char('|'));
            non_prises += (non_prises.isEmpty() ? QString() : QStringLiteral(", ")) + t.cellule(col, 0).trimmed()
                          + QStringLiteral(" <") + QStringView(cellule).left(barre < 0 ? cellule.size() : barre).trimmed()
                          + QLatin1Char('>');
        }
    }
    // One notice per analysis, naming it, its columns and their texts, as the import log does.
    if (!non_prises.isEmpty()) {
        e.notices += notices.prend();
        e.notices.append(QStringLiteral("la ligne n° ") + QString::number(r) + QStringLiteral(" <")
                         + (m.col_nom >= 0 ? t.cellule(m.col_nom, r).trimmed() : QString())
                         + QStringLiteral("> contient des concentrations non prises (comptées 0) : ") + non_prises);
    }
    e.anciens.resize(m.plage_activites.size());
    for (size_t j = 0; j < m.plage_activites.size(); ++j)
        e.anciens[j] = e.garde(t.cellule(m.plage_activites[j].col, r));
    const QString& sio2 = t.cellule(c.SiO2, r);
    const qsizetype barre = sio2.indexOf(QLatin1Char('|'));
    QStringView champ = QStringView(sio2).left(barre < 0 ? sio2.size() : barre);
    while (!champ.isEmpty() && champ.back().isSpace())
        champ.chop(1);
    e.sio2 = c.SiO2 >= 0 && !champ.trimmed().isEmpty();
    if (e.sio2) {
        e.sio2_premier = e.garde(champ);
        e.sio2_mg = valeur_nombre(champ);
    }
    const QStringView mesure = QStringView(t.cellule(c.c25, r)).trimmed();
    e.c_mesuree = !est_vide_ou_point(mesure);
    e.c = e.c_mesuree ? valeur_nombre(mesure) : 0;
    if (o.precipitation)
        e.sans_lab = est_vide_ou_point(QStringView(t.cellule(c.c25Lab, r)).trimmed());
    e.tac = c.TAC >= 0 ? valeur_nombre(t.cellule(c.TAC, r)) : 0;
    e.h3 = c.age3H >= 0 ? valeur_nombre(t.cellule(c.h3, r)) : 0;
    e.c13 = c.C13Ouvert >= 0 ? valeur_nombre(t.cellule(c.c13, r)) : 0;
    e.eh = e.garde(t.cellule(c.eH, r));
    e.k = k.a(e.T + 273.15L);
    e.notices += notices.prend();
}

// Where the threads of a pass meet before and after each block: the last one to arrive lets
// the others go. A waiting thread first watches the round for a short while (the next block
// usually comes within a fraction of a millisecond), then sleeps on a condition variable, so
// that a long wait costs no processor time; the round is an atomic read with acquire order,
// so the block to work on and the end of the pass are seen in order by every tool.
class rendez_vous {
public:
    explicit rendez_vous(int n) : m_attendus(n) {}
    void attend()
    {
        const std::uint64_t tour = m_tour.load(std::memory_order_acquire);
        {
            const std::lock_guard<std::mutex> verrou(m_mutex);
            if (++m_arrives >= m_attendus) {
                ouvre();
                return;
            }
        }
        for (int i = 0; i < 4000; ++i) {
            if (m_tour.load(std::memory_order_acquire) != tour)
                return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        std::unique_lock<std::mutex> verrou(m_mutex);
        m_condition.wait(verrou, [&] { return m_tour.load(std::memory_order_acquire) != tour; });
    }
    // One thread fewer for this meeting and the next ones (a thread that could not start).
    void retire()
    {
        const std::lock_guard<std::mutex> verrou(m_mutex);
        --m_attendus;
        if (m_arrives > 0 && m_arrives >= m_attendus)
            ouvre();
    }

private:
    // Under the mutex.
    void ouvre()
    {
        m_arrives = 0;
        m_tour.fetch_add(1, std::memory_order_release);
        m_condition.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_condition;
    int m_attendus, m_arrives = 0;
    std::atomic<std::uint64_t> m_tour{0};
};

// Rows are worked out in blocks, several threads at once, then copied into the table in order
// on the calling thread: the progress callback, the messages and the table see one row after
// the other exactly as in a plain loop, and a stop leaves the rows after it untouched.
constexpr int k_bloc = 256;

int nb_fils(int lignes, int maximum)
{
    if (lignes < 64)
        return 1;
    // The calling thread reads and copies every row: past eight threads the others wait.
    const unsigned hw = std::thread::hardware_concurrency();
    const int fils = static_cast<int>(std::clamp(hw == 0 ? 1u : hw, 1u, 8u));
    return maximum > 0 ? std::min(fils, maximum) : fils;
}

void cumule(long double v, long double& somme, long double& mini, long double& maxi)
{
    somme += v;
    if (v < mini)
        mini = v;
    if (v > maxi)
        maxi = v;
}

bilan_calcul passe::lance(const progression_calcul& p)
{
    bilan_calcul b;
    const int nb = seule > 0 ? seule : t.nb_analyses;
    if (etat().arret_demande || nb <= 0)
        return b;
    QElapsedTimer chrono;
    chrono.start();
    const qint64 debut_ms = QDateTime::currentMSecsSinceEpoch();
    separateur_decimal();
    prepare();
    const bool lot = !t.en_lot();
    if (lot)
        t.debut_lot();
    if (p && !p(0, nb))
        b.arrete = true;

    const int fils = nb_fils(nb, o.fils_max);
    std::vector<std::unique_ptr<calcul_ligne>> calculs;
    for (int f = 0; f < fils; ++f)
        calculs.push_back(std::make_unique<calcul_ligne>(m));
    // One thread works row by row in one set of buffers, which stays in the cache.
    const size_t capacite = fils == 1 ? 1 : static_cast<size_t>(std::min(nb, k_bloc));
    std::optional<correction_bca> bca;
    if (o.precipitation)
        bca.emplace(t, o.bca);
    // With the concentration factor in two rounds, the rows read in the first are kept for the
    // second; each thread keeps its own smallest values (by place in the activity range, then
    // SiO2), joined between the rounds.
    const bool deux_tours = m.fc && m.fc_deux_tours;
    std::vector<entree_ligne> gardees(deux_tours ? static_cast<size_t>(nb) : 0);
    for (entree_ligne& e : gardees)
        e.textes.fixe_minimum(256);
    const size_t nb_minima = m.plage_activites.size() + 1;
    std::vector<std::vector<long double>> minima(
        deux_tours ? static_cast<size_t>(fils) : 0,
        std::vector<long double>(nb_minima, std::numeric_limits<long double>::infinity()));
    std::vector<int> place_fc(deux_tours ? static_cast<size_t>(std::max(0, t.ColCount())) : 0, -1);
    for (size_t j = 0; j < m.plage_activites.size() && deux_tours; ++j)
        if (static_cast<size_t>(m.plage_activites[j].col) < place_fc.size())
            place_fc[static_cast<size_t>(m.plage_activites[j].col)] = static_cast<int>(j);
    bool premier_tour = deux_tours;
    // What a row of the first round writes is only looked at: one output per thread.
    std::vector<sortie_ligne> brouillons(deux_tours ? static_cast<size_t>(fils) : 0);
    for (sortie_ligne& s : brouillons)
        s.reserve(m.plage_activites.size());
    // The mmol/L the rows read for the concentration factor of the end of the pass.
    std::vector<mmol_colonne> fc_connues;
    for (int col : m.fc_apres)
        if (!deux_tours && static_cast<size_t>(col) < m.fc_lue.size() && m.fc_lue[static_cast<size_t>(col)])
            fc_connues.push_back({col, std::vector<long double>(static_cast<size_t>(nb) + 1, NAN)});
    // The rows keep the first field of the SiO2 cell as they read it: its mmol/L comes from
    // what they read, not from the table once more (unless a correction may rewrite the cell).
    mmol_colonne* fc_sio2 = nullptr;
    long double M_sio2 = 0;
    if (m.fc && !deux_tours && !o.correction_ligne && m.c.SiO2 >= 0
        && std::find(m.fc_apres.begin(), m.fc_apres.end(), m.c.SiO2) != m.fc_apres.end())
        for (const colonne_facteur& cf : colonnes_facteur_concentration(t))
            if (cf.col == m.c.SiO2) {
                fc_connues.push_back({cf.col, std::vector<long double>(static_cast<size_t>(nb) + 1, NAN)});
                fc_sio2 = &fc_connues.back();
                M_sio2 = cf.M;
            }
    const bool avec_correction = static_cast<bool>(o.correction_ligne);
    const bool avec_bca = bca && bca->active();
    // Two sets of buffers: while the threads work out one block, this thread copies the block
    // before into the table and reads the block after.
    struct bloc {
        int debut = 0, taille = 0;
        entree_ligne* entrees = nullptr;   // the block's own, or the kept rows
        std::vector<entree_ligne> propres;
        std::vector<sortie_ligne> sorties;
        std::vector<contexte_ligne> contextes;
        std::vector<mesure_bca> mesures;
    };
    bloc blocs[2];
    for (bloc& bl : blocs) {
        bl.propres.resize(deux_tours ? 0 : capacite);
        bl.sorties.resize(capacite);
        bl.contextes.resize(avec_correction ? capacite : 0);
        bl.mesures.resize(avec_bca ? capacite : 0);
        // Sized here, so that the threads that work out the rows allocate nothing.
        for (sortie_ligne& s : bl.sorties)
            s.reserve(m.plage_activites.size());
    }
    // In the second round the rows are already read.
    auto lit_bloc = [&](bloc& bl, int debut) {
        bl.debut = debut;
        bl.taille = std::max(0, std::min(static_cast<int>(capacite), nb - debut + 1));
        bl.entrees = deux_tours ? gardees.data() + (debut - 1) : bl.propres.data();
        if (!deux_tours)
            for (int j = 0; j < bl.taille; ++j)
                lit_ligne(debut + j, bl.entrees[j]);
    };
    // First round: the row's values of every column of the factor, the smallest kept.
    auto releve = [&](const entree_ligne& e, const sortie_ligne& s, std::vector<long double>& mini) {
        auto garde = [&mini](size_t place, long double v) {
            if (v > 0 && v < mini[place])
                mini[place] = v;
        };
        for (const sortie_ligne::mmol_facteur& f : s.facteurs)
            if (static_cast<size_t>(f.col) < place_fc.size() && place_fc[static_cast<size_t>(f.col)] >= 0)
                garde(static_cast<size_t>(place_fc[static_cast<size_t>(f.col)]), f.mmol);
        // The columns nobody rewrites are read as the table holds them; their notices were
        // raised when the row was read.
        collecte_notices_nombre deja_signalees;
        for (const auto& [j, M] : m.fc_avant) {
            const QStringView champ = premier_champ_vue(e.texte(e.anciens[j]));
            if (!champ.isEmpty())
                garde(j, valeur_nombre(champ) / M);
        }
        if (m.fc_M_sio2 > 0 && e.sio2)
            garde(nb_minima - 1, e.sio2_mg / m.fc_M_sio2);
    };
    // Threads take runs of neighbouring rows as they come free, so that the calling thread
    // joins in once it has copied and read its blocks, and no thread waits on a slower one.
    // Runs, not single rows: two threads writing beside each other would share cache lines.
    constexpr int k_morceau = 16;
    std::atomic<int> prochain{0};
    auto calcule_tranche = [&](bloc& bl, int f) {
        calcul_ligne& cl = *calculs[static_cast<size_t>(f)];
        for (;;) {
            const int debut = prochain.fetch_add(k_morceau, std::memory_order_relaxed);
            if (debut >= bl.taille)
                return;
            for (int j = debut; j < std::min(bl.taille, debut + k_morceau); ++j) {
                cl.releve_seul = premier_tour;
                if (premier_tour) {
                    sortie_ligne& s = brouillons[static_cast<size_t>(f)];
                    cl.calcule(bl.entrees[j], s);
                    releve(bl.entrees[j], s, minima[static_cast<size_t>(f)]);
                    continue;
                }
                cl.calcule(bl.entrees[j], bl.sorties[static_cast<size_t>(j)]);
                if (avec_correction)
                    bl.contextes[static_cast<size_t>(j)] = cl.x;
                if (avec_bca) {
                    mesure_bca& mb = bl.mesures[static_cast<size_t>(j)];
                    mb = bca->mesure(cl.x);
                    // With a correction of the row, the model reads the cells as it leaves them.
                    if (!avec_correction) {
                        const entree_ligne& e = bl.entrees[j];
                        mb.conductivites_lues = true;
                        mb.sans_c25 = !e.c_mesuree;
                        mb.c25 = e.c;
                        mb.sans_lab = e.sans_lab;
                    }
                }
            }
        }
    };
    // Copies a worked-out block into the table, row after row; false once the pass must stop.
    // The notices of a row are raised here, on the calling thread, before its cells are copied.
    auto applique_bloc = [&](bloc& bl) {
        for (int j = 0; j < bl.taille; ++j) {
            const int r = bl.debut + j;
            const entree_ligne& e = bl.entrees[j];
            const sortie_ligne& s = bl.sorties[static_cast<size_t>(j)];
            // A few rows ahead: with the factor in two rounds the rows were read long before.
            if (r + 4 <= nb)
                t.annonce_ligne(r + 4);
            for (const QString& notice : e.notices)
                if (o.notices_lignes)
                    affiche_information(notice);
            for (const QString& notice : s.notices)
                if (o.notices_lignes)
                    affiche_information(notice);
            for (const sortie_ligne::cellule& cl : s.cellules) {
                const QStringView texte = s.texte(cl);
                if (m.fc && static_cast<size_t>(cl.col) < m.fc_place.size() && m.fc_place[static_cast<size_t>(cl.col)]
                    && QStringView(t.cellule(cl.col, r)) != texte) {
                    // The factor comes at the end of the pass: its room is taken now, so that
                    // the cell is not allocated twice.
                    QString c;
                    c.reserve(texte.size() + 3 + 12);
                    c.append(texte);
                    t.echange_cellule(cl.col, r, c);
                } else {
                    t.ecrit_cellule(cl.col, r, texte);
                }
            }
            for (const sortie_ligne::mmol_facteur& f : s.facteurs)
                for (mmol_colonne& mc : fc_connues)
                    if (mc.col == f.col)
                        mc.mmol[static_cast<size_t>(r)] = f.mmol;
            if (fc_sio2 && e.sio2)
                fc_sio2->mmol[static_cast<size_t>(r)] = e.sio2_mg / M_sio2;
            if (s.force_invalide) {
                b.force_invalide = true;
                return false;
            }
            if (s.bal_calculee)
                cumule(s.bal, b.somme_bal, b.min_bal, b.max_bal);
            if (s.cc_calcule)
                cumule(s.cc, b.somme_cc, b.min_cc, b.max_cc);
            if (o.correction_ligne)
                o.correction_ligne(t, r, bl.contextes[static_cast<size_t>(j)]);
            if (avec_bca) {
                const bool deja = bca->incomplet;
                bca->applique(t, r, bl.mesures[static_cast<size_t>(j)]);
                if (bca->incomplet && !deja && o.sur_bca_incomplet)
                    o.sur_bca_incomplet();
            }
            b.lignes = r;
            if ((p && !p(r, nb)) || etat().arret_demande) {
                b.arrete = true;
                return false;
            }
        }
        return true;
    };

    // First round: every row read on this thread, with the factor's progress (false once the
    // pass must stop: nothing is written then); then all of them worked out at once, as one
    // block, so that no thread waits for the next block to be read.
    const progression_calcul& progression_releve = o.progression_facteur ? o.progression_facteur : p;
    auto lit_tout = [&] {
        for (int r = 1; r <= nb; ++r) {
            lit_ligne(r, gardees[static_cast<size_t>(r - 1)]);
            if (((r % k_bloc == 0 || r == nb) && progression_releve && !progression_releve(r, nb))
                || etat().arret_demande) {
                b.arrete = true;
                return false;
            }
        }
        blocs[0].debut = 1;
        blocs[0].taille = nb;
        blocs[0].entrees = gardees.data();
        return true;
    };
    // Between the rounds, while no other thread works: the smallest values joined into the
    // model, which the rows of the second round read to write each factor with its cell.
    auto entre_les_tours = [&] {
        std::vector<long double> mini(nb_minima, std::numeric_limits<long double>::infinity());
        for (const std::vector<long double>& mf : minima)
            for (size_t i = 0; i < nb_minima; ++i)
                mini[i] = std::min(mini[i], mf[i]);
        for (const auto& [j, M] : m.fc_avant)
            m.fc_mini[j] = mini[j];
        for (int col : m.fc_apres)
            if (col != m.c.SiO2 && place_fc[static_cast<size_t>(col)] >= 0)
                m.fc_mini[static_cast<size_t>(place_fc[static_cast<size_t>(col)])] =
                    mini[static_cast<size_t>(place_fc[static_cast<size_t>(col)])];
        if (m.fc_M_sio2 > 0)
            m.fc_mini_sio2 = mini.back();
        std::fill(m.fc_lue.begin(), m.fc_lue.end(), false);
        std::fill(m.fc_place.begin(), m.fc_place.end(), false);
        m.fc_apres.clear();
        premier_tour = false;
    };
    const int premiere = seule > 0 ? seule : 1;

    if (!b.arrete && fils == 1) {
        if (premier_tour && lit_tout()) {
            prochain.store(0, std::memory_order_relaxed);
            calcule_tranche(blocs[0], 0);
            entre_les_tours();
        }
        bloc& bl = blocs[0];
        if (!b.arrete)
            lit_bloc(bl, premiere);
        while (!b.arrete && bl.taille > 0) {
            prochain.store(0, std::memory_order_relaxed);
            calcule_tranche(bl, 0);
            if (!applique_bloc(bl))
                break;
            lit_bloc(bl, bl.debut + bl.taille);
        }
    } else if (!b.arrete) {
        // The same threads serve every block: they keep their allocation caches warm and
        // none is started per block. Each block passes two meetings: start and done.
        // The calling thread is the last of the `fils` threads.
        const int aides = fils - 1;
        // What the threads share, on the heap: each pass meets at fresh addresses.
        struct partage {
            explicit partage(int n) : depart(n), arrivee(n) {}
            rendez_vous depart, arrivee;
            // Handed over through the meetings; atomic as well, so that no reader can
            // ever take a value the calling thread is still writing.
            std::atomic<bloc*> en_cours{nullptr};
            std::atomic<bool> fini{false};
        };
        const auto commun = std::make_unique<partage>(aides + 1);
        rendez_vous &depart = commun->depart, &arrivee = commun->arrivee;
        std::atomic<bloc*>& en_cours = commun->en_cours;
        std::atomic<bool>& fini = commun->fini;
        std::vector<std::thread> travail;
        for (int f = 0; f < aides; ++f) {
            try {
                travail.emplace_back([&, f] {
                    for (;;) {
                        depart.attend();
                        if (fini.load(std::memory_order_acquire))
                            return;
                        calcule_tranche(*en_cours.load(std::memory_order_acquire), f);
                        arrivee.attend();
                    }
                });
            } catch (const std::system_error&) {
                // No thread to be had: the others take its rows.
                depart.retire();
                arrivee.retire();
            }
        }
        // Whatever happens below, the threads are released and joined.
        bool bloc_ouvert = false;
        struct liberation {
            rendez_vous& depart;
            rendez_vous& arrivee;
            std::atomic<bool>& fini;
            bool& bloc_ouvert;
            std::vector<std::thread>& travail;
            ~liberation()
            {
                if (bloc_ouvert)
                    arrivee.attend();
                fini.store(true, std::memory_order_release);
                depart.attend();
                for (std::thread& th : travail)
                    th.join();
            }
        } liberation_fils{depart, arrivee, fini, bloc_ouvert, travail};
        // Every thread works out its share of one block.
        auto calcule_ensemble = [&](bloc& bl) {
            en_cours.store(&bl, std::memory_order_release);
            prochain.store(0, std::memory_order_relaxed);
            depart.attend();
            bloc_ouvert = true;
            calcule_tranche(bl, aides);
            bloc_ouvert = false;
            arrivee.attend();
        };
        if (premier_tour && lit_tout()) {
            calcule_ensemble(blocs[0]);
            entre_les_tours();
        }
        // While the threads work out one block, this one copies the block before into the
        // table and reads the next.
        int courant = 0;
        bool suite = !b.arrete;
        bloc* precedent = nullptr;
        if (suite)
            lit_bloc(blocs[0], premiere);
        while (suite && blocs[courant].taille > 0) {
            bloc& bl = blocs[courant];
            en_cours.store(&bl, std::memory_order_release);
            prochain.store(0, std::memory_order_relaxed);
            depart.attend();
            bloc_ouvert = true;
            if (precedent)
                suite = applique_bloc(*precedent);
            bloc& suivant = blocs[1 - courant];
            if (suite)
                lit_bloc(suivant, bl.debut + bl.taille);
            calcule_tranche(bl, aides);
            bloc_ouvert = false;
            arrivee.attend();
            if (!suite)
                break;
            precedent = &bl;
            courant = 1 - courant;
        }
        if (suite && precedent)
            applique_bloc(*precedent);
    }

    if (lot)
        t.fin_lot();
    if (b.arrete || b.force_invalide)
        return b;

    if (bca)
        b.bca_incomplet = bca->incomplet;
    b.ligne3 = texte_message(968);
    if (m.fc && !m.fc_apres.empty()
        && !facteur_concentration(t, o.progression_facteur ? o.progression_facteur : p, m.fc_apres, fc_connues)) {
        b.arrete = true;
        return b;
    }
    if (o.fin_de_passe && !o.fin_de_passe(t, p)) {
        b.arrete = true;
        return b;
    }
    b.ligne3 = texte_message(966);
    etiquettes_resume(b, nb);
    b.termine = true;
    b.ligne1 = QString::number(nb) + QLatin1Char(' ') + texte_message(97);
    b.secondes_calcul = static_cast<double>(chrono.nsecsElapsed()) / 1e9;
    const qint64 debut_op = o.calcul_seul || o.debut_operation_ms <= 0 ? debut_ms : o.debut_operation_ms;
    b.secondes_avant = static_cast<double>(debut_ms - debut_op) / 1000.0;
    const double total = b.secondes_avant + b.secondes_calcul;
    if (o.calcul_seul)
        b.ligne2 = QStringLiteral("OK     ") + texte_message(971) + QStringLiteral(" : ")
                   + format_nombre(QStringLiteral("0.0 s"), b.secondes_calcul);
    else
        b.ligne2 = QStringLiteral("OK =>  ") + texte_message(972) + QStringLiteral(" : ")
                   + format_nombre(QStringLiteral("0.0 s"), b.secondes_avant) + QStringLiteral(" ")
                   + QStringLiteral("     ") + texte_message(971) + QStringLiteral(" : ")
                   + format_nombre(QStringLiteral("0.0 s"), b.secondes_calcul);
    b.ligne3 = QStringLiteral("TOTAL   ")
               + QTime::fromMSecsSinceStartOfDay(static_cast<int>(total * 1000)).toString(QStringLiteral("HH:mm:ss"));
    if (!o.lot_de_fichiers && total > 30) {
        b.notice_longue = true;
        b.texte_notice = QStringLiteral("\n\n       ") + texte_message(973) + QStringLiteral("    \n")
                         + texte_message(972) + QStringLiteral(", ") + texte_message(971);
    }
    return b;
}

} // namespace

bool deux_passes(const options_calcul& o) { return o.mode_balance == k_avec_h && o.option_hco3 == 4; }

namespace {
// The pass over row `seule` (0: every row), and its second pass when the HCO3 option asks.
bilan_calcul passe_et_seconde(grille_texte& t, const options_calcul& o, const progression_calcul& p, int seule)
{
    passe ps(t, o);
    ps.seule = seule;
    bilan_calcul b = ps.lance(p);
    if (!deux_passes(o) || !b.termine)
        return b;
    options_calcul seconde = o;
    seconde.notices_lignes = false;
    passe ps2(t, seconde);
    ps2.seule = seule;
    bilan_calcul b2 = ps2.lance(p);
    b2.secondes_calcul += b.secondes_calcul;
    b2.bca_incomplet = b2.bca_incomplet || b.bca_incomplet;
    return b2;
}
} // namespace

bilan_calcul calcul_general(grille_texte& t, const options_calcul& o, const progression_calcul& p)
{
    return passe_et_seconde(t, o, p, 0);
}

bilan_calcul calcul_une_ligne(grille_texte& t, const options_calcul& o, int ligne)
{
    if (ligne < 1 || ligne > t.nb_analyses)
        return {};
    options_calcul une = o;
    une.fin_de_passe = nullptr;
    une.fils_max = 1;
    bilan_calcul b = passe_et_seconde(t, une, {}, ligne);
    // The row's new values may move the smallest of a column: every factor is written again.
    if (b.termine && o.facteur_concentration)
        facteur_concentration(t);
    return b;
}
