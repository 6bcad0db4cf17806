#include "chem/calcul.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "app/parametres.h"
#include "chem/calcul_interne.h"
#include "chem/constantes.h"
#include "chem/ions.h"
#include "table/colonnes.h"
#include "table/nombre.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

#include <cmath>
#include <limits>

options_calcul& options_courantes()
{
    static options_calcul o;
    return o;
}
QString& mode_balance() { return options_courantes().mode_balance; }
QString& temperature_defaut() { return options_courantes().temperature_defaut; }

long double contexte_ligne::log_activite(int indice) const
{
    return log10_sur(ion(indice).activite / 1000);
}

long double puissance(long double base, long double exposant)
{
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

// Row of each constant the pass needs, and their values at the last temperature seen: most
// tables hold long runs of samples at one temperature.
struct constantes_passe {
    const table_constantes* t = nullptr;
    int l0 = -1, l1 = -1, l2 = -1, lc = -1, lr = -1, ld = -1, lg = -1, la = -1, l13 = -1, l14 = -1;
    long double T_K = NAN;
    long double K0 = 0, K1 = 0, K2 = 0, Kc = 0, Kr = 0, Kd = 0, Kg = 0, Ka = 0, K13 = 0, K14 = 0;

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
    void a(long double T)
    {
        if (T == T_K)
            return;
        T_K = T;
        K0 = log_k(l0, T);
        K1 = log_k(l1, T);
        K2 = log_k(l2, T);
        Kc = log_k(lc, T);
        Kr = log_k(lr, T);
        Kd = log_k(ld, T);
        Kg = log_k(lg, T);
        Ka = log_k(la, T);
        K13 = log_k(l13, T);
        K14 = log_k(l14, T);
    }
};

class passe {
public:
    passe(grille_texte& t, const options_calcul& o) : t(t), o(o) {}
    bilan_calcul lance(const progression_calcul& p);

private:
    grille_texte& t;
    const options_calcul& o;
    colonnes_calcul c;
    ions_nommes n;
    reglages_passe rp;
    constantes_passe k;
    std::vector<colonne_ion> plage_concentrations;   // "Ca".."SiO2", without H2SiO4 and H3SiO4
    std::vector<colonne_ion> plage_activites;        // "Ca".."H4SiO4", without SiO2
    std::vector<long double> mg_lus;                 // per entry of plage_concentrations
    std::array<long double, 32> rayon{}, coef_b{}, cond_mol{};
    contexte_ligne x;

    void prepare();
    long double temperature(int r) const;
    void lit_ligne(int r);
    bool concentrations_ligne();
    void ions_h_oh(long double& h_mg, long double& oh_mg) const;
    void activites_25();
    void silice(int r);
    void decore_ions(int r);
    void fixe_mg(int ion, long double mg);
};

void passe::prepare()
{
    c.trouve(t);
    n.trouve();
    const tableau_ions& ti = table_ions();
    for (size_t i = 1; i < ti.size(); ++i) {
        rayon[i] = ti[i].rayon;
        coef_b[i] = ti[i].coef_b;
        cond_mol[i] = ti[i].cond_mol;
    }
    k.trouve(o.constantes ? *o.constantes : constantes());

    rp.approximation = o.approximation;
    rp.temperature_defaut = valeur_nombre(o.temperature_defaut);
    rp.demi_vie_3h = valeur_nombre(lire_parametre(QStringLiteral("T1/2"), QStringLiteral("12.32")));
    rp.c0_3h = valeur_nombre(lire_parametre(QStringLiteral("CO"), QStringLiteral("8.1")));
    lire_parametre(QStringLiteral("d3H"), QStringLiteral("1/12/1960"));

    plage_concentrations.clear();
    plage_activites.clear();
    if (c.Ca >= 0) {
        const int fin_c = c.SiO2 < 0 ? -1 : (o.tds_sans_sio2 ? c.SiO2 - 1 : c.SiO2);
        for (int col = c.Ca; col <= fin_c; ++col) {
            const int i = indice_ion(t.cellule(col, 0));
            if (i > 0 && i != n.H2SiO4 && i != n.H3SiO4)
                plage_concentrations.push_back({col, i});
        }
        for (int col = c.Ca; c.H4SiO4 >= 0 && col <= c.H4SiO4; ++col) {
            const int i = indice_ion(t.cellule(col, 0));
            if (i > 0 && i != n.SiO2)
                plage_activites.push_back({col, i});
        }
    }
    mg_lus.assign(plage_concentrations.size(), 0);
}

long double passe::temperature(int r) const
{
    const QString& s = t.cellule(c.T, r);
    if (!QStringView(s).trimmed().isEmpty())
        return valeur_nombre(s);
    return rp.temperature_defaut;
}

// Reads the mg/L of every ion column once; only H3O+, OH-, HCO3 and Al change within a row.
void passe::lit_ligne(int r)
{
    for (size_t j = 0; j < plage_concentrations.size(); ++j) {
        const colonne_ion& ci = plage_concentrations[j];
        const QString& s = t.cellule(ci.col, r);
        long double mg = valeur_nombre(s);
        if (!(mg > 0))
            mg = 0;
        if (o.facteurs_correctifs) {
            const size_t f = static_cast<size_t>(ci.col - c.Ca);
            mg *= f < o.facteurs.size() ? o.facteurs[f] : 1;
        }
        mg_lus[j] = mg;
    }
}

void passe::fixe_mg(int ion, long double mg)
{
    if (ion <= 0)
        return;
    for (size_t j = 0; j < plage_concentrations.size(); ++j)
        if (plage_concentrations[j].ion == ion) {
            long double v = mg > 0 ? mg : 0;
            if (o.facteurs_correctifs) {
                const size_t f = static_cast<size_t>(plage_concentrations[j].col - c.Ca);
                v *= f < o.facteurs.size() ? o.facteurs[f] : 1;
            }
            mg_lus[j] = v;
        }
}

bool passe::concentrations_ligne()
{
    x.I = 0;
    x.cations = x.anions = x.tds = x.cond25 = 0;
    for (size_t j = 0; j < plage_concentrations.size(); ++j) {
        const int i = plage_concentrations[j].ion;
        calcul_ion& e = x.ions[static_cast<size_t>(i)];
        const long double mg = mg_lus[j];
        const int z = n.charge[static_cast<size_t>(i)];
        const long double M = n.masse[static_cast<size_t>(i)];
        e.mg = mg;
        x.tds += mg;
        // An ion without molar mass cannot be converted: it stays out of the sums.
        e.mmol = M > 0 ? mg / M : 0;
        e.meq = std::abs(z) * e.mmol;
        e.force = e.mmol / 1000 * z * z;
        x.I += e.force / 2;
        if (z > 0)
            x.cations += e.meq;
        else if (z < 0)
            x.anions += e.meq;
    }
    if (!(x.I >= 0))
        return false;
    x.racine_I = std::sqrt(x.I);
    return true;
}

void passe::ions_h_oh(long double& h_mg, long double& oh_mg) const
{
    const long double gh = x.ion(n.H3O).gamma, goh = x.ion(n.OH).gamma;
    long double h = 1e-7L, oh = 1e-7L;
    if (x.pH > 0 && gh > 0 && goh > 0 && n.H3O > 0 && n.OH > 0) {
        h = puissance(10, -x.pH) / gh;
        oh = puissance(10, -(14 - x.pH)) / goh;
    }
    h_mg = n.masse[static_cast<size_t>(n.H3O)] * h * 1000;
    oh_mg = n.masse[static_cast<size_t>(n.OH)] * oh * 1000;
}

void passe::activites_25()
{
    x.T_K = 298.15L;
    constantes_debye_huckel(x.T_K, x.A, x.B);
    for (const colonne_ion& ci : plage_activites) {
        const size_t i = static_cast<size_t>(ci.ion);
        calcul_ion& e = x.ions[i];
        e.log_gamma = coef_activite(rp.approximation, n.charge[i], rayon[i], coef_b[i], x.I, x.racine_I, x.A, x.B);
        e.gamma = puissance(10, e.log_gamma);
        e.activite = e.gamma * e.mmol;
        x.cond25 += std::abs(n.charge[i]) * e.activite * cond_mol[i] * 1.109L;
    }
}

void passe::silice(int r)
{
    if (c.SiO2 < 0)
        return;
    const QString& cellule = t.cellule(c.SiO2, r);
    const qsizetype barre = cellule.indexOf(QLatin1Char('|'));
    QStringView champ = QStringView(cellule).left(barre < 0 ? cellule.size() : barre);
    while (!champ.isEmpty() && champ.back().isSpace())
        champ.chop(1);
    if (champ.trimmed().isEmpty())
        return;
    const QString premier = champ.toString();
    k.a(x.T + 273.15L);
    const long double lk13 = k.K13, lk2 = k.K14 - k.K13;
    const long double K1 = puissance(10, lk13), K2 = puissance(10, lk2);
    const long double h = puissance(10, -x.pH);
    const long double smtd = quotient(valeur_nombre(premier), n.masse[static_cast<size_t>(n.SiO2)]);
    if (h > 0 && std::isfinite(h)) {
        const long double a0 = 1 / (1 + K1 / h + K1 * K2 / (h * h));
        const long double a1 = 1 / (h / K1 + 1 + K2 / h);
        const long double a2 = 1 / (h * h / (K1 * K2) + h / K2 + 1);
        auto m = [this](int i) { return n.masse[static_cast<size_t>(i)]; };
        ecrit(t, c.H4SiO4, r, format_fixe(5, 5, a0 * smtd * m(n.H4SiO4)));
        ecrit(t, c.H3SiO4, r, format_fixe(5, 5, a1 * smtd * m(n.H3SiO4)));
        ecrit(t, c.H2SiO4, r, format_fixe(5, 10, a2 * smtd * m(n.H2SiO4)));
    }
    QString s = premier;
    if (finis({smtd, lk13, lk2}))
        s += QStringLiteral(" | ") + format_fixe(5, 4, smtd) + QStringLiteral(" | ") + format_fixe(5, 3, lk13)
             + QStringLiteral(" | ") + format_fixe(5, 3, lk2);
    ecrit(t, c.SiO2, r, s);
}

void passe::decore_ions(int r)
{
    for (const colonne_ion& ci : plage_activites) {
        const size_t i = static_cast<size_t>(ci.ion);
        calcul_ion& e = x.ions[i];
        e.log_gamma = coef_activite(rp.approximation, n.charge[i], rayon[i], coef_b[i], x.I, x.racine_I, x.A, x.B);
        e.gamma = puissance(10, e.log_gamma);
        e.activite = e.gamma * e.mmol;
        // Without a molar mass the ion has no meq/L nor activity to show.
        const bool sans_masse = !(n.masse[i] > 0);
        const long double q = sans_masse ? NAN : (n.charge[i] == 0 ? e.mmol : e.meq);
        t.fixe_cellule(ci.col, r,
                       cellule_decoree(t.cellule(ci.col, r), q, sans_masse ? NAN : e.gamma,
                                       sans_masse ? NAN : e.activite));
    }
}

bilan_calcul passe::lance(const progression_calcul& p)
{
    bilan_calcul b;
    const int nb = t.nb_analyses;
    if (etat().arret_demande || nb <= 0)
        return b;
    QElapsedTimer chrono;
    chrono.start();
    const qint64 debut_ms = QDateTime::currentMSecsSinceEpoch();
    prepare();
    const bool avec_h = o.mode_balance == k_avec_h;
    const bool lot = !t.en_lot();
    if (lot)
        t.debut_lot();
    if (p && !p(0, nb))
        b.arrete = true;

    for (int r = 1; r <= nb && !b.arrete; ++r) {
        x = contexte_ligne();
        x.ions[static_cast<size_t>(n.H3O)].gamma = 1;
        x.ions[static_cast<size_t>(n.OH)].gamma = 1;
        x.ions[0] = calcul_ion();
        x.T = temperature(r);
        const QString& ph_texte = t.cellule(c.pH, r);
        const QStringView ph_coupe = QStringView(ph_texte).trimmed();
        x.pH = 7;
        if (!ph_coupe.isEmpty() && ph_coupe != QLatin1String(",") && ph_coupe != QLatin1String(".")) {
            // A pH that is no number is reported and, like a missing one, calculated as 7.
            const bool lisible = est_nombre(ph_coupe);
            if (lisible)
                x.pH = valeur_nombre(ph_coupe);
            if ((!lisible || x.pH < 0 || x.pH > 14) && !o.frequences_xy)
                affiche_information(QStringLiteral("la ligne n° ") + QString::number(r)
                                    + QStringLiteral(" contient un pH erroné de ") + ph_texte);
        }
        silice(r);
        lit_ligne(r);

        long double h_mg = 0, oh_mg = 0;
        if (!avec_h) {
            ions_h_oh(h_mg, oh_mg);
            h_mg = oh_mg = 0;
            fixe_mg(n.H3O, 0);
            fixe_mg(n.OH, 0);
            ecrit(t, c.H3O, r, QStringLiteral("0"));
            ecrit(t, c.OH, r, QStringLiteral("0"));
            if (!concentrations_ligne()) {
                b.force_invalide = true;
                break;
            }
            activites_25();
        } else {
            bool ok = true;
            for (int tour = 0; tour < 3 && ok; ++tour) {
                ions_h_oh(h_mg, oh_mg);
                fixe_mg(n.H3O, h_mg);
                fixe_mg(n.OH, oh_mg);
                ok = concentrations_ligne();
                if (ok)
                    activites_25();
            }
            if (ok) {
                ecrit(t, c.H3O, r, nombre_en_texte_local(h_mg));
                ecrit(t, c.OH, r, nombre_en_texte_local(oh_mg));
                const long double M_hco3 = n.masse[static_cast<size_t>(n.HCO3)];
                const long double M_h3o = n.masse[static_cast<size_t>(n.H3O)];
                QString nouveau;
                if (o.option_hco3 == 0 && M_h3o > 0) {
                    nouveau = nombre_en_texte_local(M_hco3 * h_mg / M_h3o);
                } else if (o.option_hco3 == 1 && x.ion(n.CO2).mmol > 0) {
                    const long double h_mol = h_mg / 1000 / M_h3o;
                    const long double K1 = puissance(10, k.log_k(k.l1, 298.15L));
                    nouveau = nombre_en_texte_local(M_hco3 * quotient(x.ion(n.CO2).mmol * K1, h_mol));
                } else if (o.option_hco3 == 3) {
                    nouveau = QStringLiteral("0");
                }
                if (!nouveau.isEmpty() && c.HCO3 >= 0) {
                    t.fixe_cellule(c.HCO3, r, nouveau);
                    fixe_mg(n.HCO3, valeur_nombre(nouveau));
                }
                ok = concentrations_ligne();
                if (ok)
                    activites_25();
            }
            if (!ok) {
                b.force_invalide = true;
                break;
            }
        }
        x.h3o_mg = h_mg;

        if (o.calcul_al && o.option_al != 2 && c.Al >= 0) {
            const long double M_al = n.masse[static_cast<size_t>(indice_ion(QStringLiteral("Al")))];
            const long double M_h3o = n.masse[static_cast<size_t>(n.H3O)];
            const long double al = o.option_al == 3 ? 0 : quotient(M_al * h_mg, M_h3o) * (o.option_al == 1 ? 4 : 1);
            if (std::isfinite(al))
                t.fixe_cellule(c.Al, r, o.option_al == 3 ? QStringLiteral("0") : nombre_en_texte_local(al));
        }

        x.T = temperature(r);
        x.T_K = x.T + 273.15L;
        constantes_debye_huckel(x.T_K, x.A, x.B);
        k.a(x.T_K);
        x.lK0 = k.K0;
        x.lK1 = k.K1;
        x.lK2 = k.K2;
        x.lKc = k.Kc;
        x.lKr = k.Kr;
        x.lKd = k.Kd;
        x.lKg = k.Kg;
        x.lKa = k.Ka;
        decore_ions(r);

        ecrit_balance(t, r, x, c, n, rp, b);
        ecrit_conductivite(t, r, x, c, n, rp, b);
        ecrit_indices(t, r, x, c, n);
        ecrit_fermeture_balance(t, r, x, c, n);
        if (avec_h && o.option_hco3 == 4 && c.HCO3 >= 0) {
            const long double besoin = (x.ion(n.HCO3).meq + x.cations - x.anions) * n.masse[static_cast<size_t>(n.HCO3)];
            t.fixe_cellule(c.HCO3, r, format_fixe(5, 0, besoin));
        }
        ecrit_isotopes_redox(t, r, x, c, n, rp);
        ecrit_force_ionique(t, r, x, c);
        if (o.correction_ligne)
            o.correction_ligne(t, r, x);

        b.lignes = r;
        if ((p && !p(r, nb)) || etat().arret_demande)
            b.arrete = true;
    }

    if (lot)
        t.fin_lot();
    if (b.arrete || b.force_invalide)
        return b;

    b.ligne3 = texte_message(968);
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

bilan_calcul calcul_general(grille_texte& t, const options_calcul& o, const progression_calcul& p)
{
    passe ps(t, o);
    return ps.lance(p);
}

bilan_calcul calcul_general(const progression_calcul& p)
{
    return calcul_general(tableau_principal(), options_courantes(), p);
}

bilan_calcul recalcule(const progression_calcul& p)
{
    options_calcul& o = options_courantes();
    calcul_tous_les_KT(o.constantes ? *o.constantes : constantes(),
                       valeur_nombre(o.temperature_defaut));
    etat().arret_demande = false;
    o.calcul_seul = true;
    return calcul_general(p);
}
