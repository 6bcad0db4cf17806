#pragma once
// The calculation pass: completes every analysis of a table (concentrations, ionic strength,
// activities, silica species, balance, conductivity, saturation indices, ratios, isotopes)
// and writes every result back into the table as text. It runs headless; the main window
// drives it with a progress/stop callback.
#include "app/progression.h"

#include <QString>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

class grille_texte;
class table_constantes;

// Called once before the first row (fait = 0) and after every row; returning false stops the
// pass after that row. The GUI redraws its progress display and lets pending events run here.
using progression_calcul = rappel_progression;

// Items of the "Approximation" radio group.
enum approximation_activite : int {
    wateq_debye_huckel = 0,
    debye_huckel_simple = 1,
    debye_huckel = 2,
    guntelberg = 3,
    davies = 4
};

inline const QString k_avec_h = QStringLiteral("avec H+");
inline const QString k_sans_h = QStringLiteral("sans H+");

struct contexte_ligne;

// The fields of the precipitation model, as the settings keep them.
struct options_precipitation {
    long double coef = 0.85L;              // "coef_085_TDS_EC": TDS = coef × EC
    long double limite_tds = 20;           // "limite_correction_TDS"
    long double floutage_tds = 20;         // "floutage_gaussien"
    long double limite_balance = 5;        // "balance_limite_correction"
    long double floutage_balance = 5;      // "floutage_balance"
    QString texte_limite = QStringLiteral("20");   // the limit as its field shows it (legends)
    bool groupes_2_et_3 = false;           // second item of "Calcul limité aux Groupe suivants"
    bool reaffecter = false;               // "Réaffecter tous les Groupes"
    // One generator draws every noise of a pass, from this seed ("graine_precipitation"), so
    // that a run can be repeated.
    quint64 graine = 1;
};

// Everything the pass reads besides the table. The main window's document holds one;
// tests and the batch command build their own. The pass only reads it: it never looks at the
// settings file, nor at any other process-wide setting, while rows are worked out.
struct options_calcul {
    int approximation = wateq_debye_huckel;
    QString mode_balance = k_avec_h;       // "avec H+" or "sans H+"
    QString temperature_defaut = QStringLiteral("25");
    bool tds_sans_sio2 = false;
    // Settings "T1/2" (tritium half-life, years) and "CO" (initial tritium activity) of the
    // age columns; lit_reglages_calcul reads them from the settings file.
    long double demi_vie_3h = 12.32L;
    long double c0_3h = 8.1L;

    // Corrections and options of the lower-left panel; all off by default.
    bool facteurs_correctifs = false;
    // (header, factor) of the correction-factor grid; a column is matched by its header, and
    // one the grid does not name keeps its values (factor 1).
    std::vector<std::pair<QString, long double>> facteurs;
    int option_hco3 = 2;                   // 2: "ne pas modifier"
    bool calcul_al = false;
    int option_al = 2;                     // 2: "ne pas modifier"
    bool precipitation = false;            // "Calcul précipitation BCa"
    options_precipitation bca;
    bool facteur_concentration = false;    // "calcul du facteur de concentration"
    // Per-row correction run at the end of each row (precipitation model), and the end-of-pass
    // step (concentration factor); empty means not requested.
    std::function<void(grille_texte&, int ligne, const contexte_ligne&)> correction_ligne;
    std::function<bool(grille_texte&, const progression_calcul&)> fin_de_passe;
    // Progress of the concentration factor's sweeps at the end of the pass (the pass's own
    // progress when empty), and the first row the precipitation model leaves incomplete;
    // both on the calling thread.
    progression_calcul progression_facteur;
    std::function<void()> sur_bca_incomplet;

    bool frequences_xy = false;            // the XY frequency panel is open: no pH notice
    bool notices_lignes = true;            // false: the rows raise no notice (a second pass)
    bool calcul_seul = true;               // stand-alone run: the timing line shows the pass only
    qint64 debut_operation_ms = 0;         // start of the whole operation (file read), epoch ms
    bool lot_de_fichiers = false;          // a batch of several files: no 30-second notice
    table_constantes* constantes = nullptr;  // null: the process-wide table
    int fils_max = 0;                      // threads the pass may use; 0: one per core
};

// Reads the settings of the pass ("T1/2", "CO"; "d3H" is added to the file when missing) into
// `o`, on the calling thread, before a pass.
void lit_reglages_calcul(options_calcul& o);
// The settings of the corrections (the five precipitation fields, its seed,
// "calcul_facteur_concentration", "TDS_sans_SiO2") into `o`; the main window reads its own
// fields instead, which start from the same settings.
void lit_reglages_corrections(options_calcul& o);


// What the end of a pass leaves for the progress panel and the summary labels.
struct bilan_calcul {
    bool termine = false;          // ran through every row and the end-of-pass steps
    bool arrete = false;           // stopped by the user (callback or arret_demande)
    bool force_invalide = false;   // stopped on an ionic strength that is not a number
    int lignes = 0;                // rows calculated
    double secondes_calcul = 0;
    double secondes_avant = 0;     // from the start of the operation to the start of the pass
    QString ligne1, ligne2, ligne3;
    QString etiquette_bal, etiquette_cc, etendue_bal, etendue_cc;
    bool notice_longue = false;    // the operation took more than 30 s
    QString texte_notice;
    long double somme_bal = 0, min_bal = 300000, max_bal = -300000;
    long double somme_cc = 0, min_cc = 300000, max_cc = -300000;
    // The precipitation model left a row uncorrected (Ca or HCO3 below half of the ions):
    // message 967.
    bool bca_incomplet = false;
};

// ---- the pieces of the model ----
// base^exposant, 0 for 0^positive, 1 for x^0; NaN where no real value exists (negative base,
// 0^negative); +inf past the long double range.
long double puissance(long double base, long double exposant);
// The same value for base 10, written here so that the pass, which takes tens of them per
// analysis, does not hand its operands over through memory.
inline long double puissance_dix(long double exposant)
{
    if (std::isnan(exposant))
        return NAN;
    if (exposant == 0)
        return 1;
    const long double l = exposant * std::numbers::ln10_v<long double>;
    if (l > std::log(std::numeric_limits<long double>::max()))
        return INFINITY;
    return std::exp(l);
}
// Debye-Hückel A and B at T (kelvin); the dielectric constant is held at 80.3.
void constantes_debye_huckel(long double T_K, long double& A, long double& B);
// log10 gamma of an ion of charge z, size rayon and coefficient b under an approximation.
long double coef_activite(int approximation, int z, long double rayon, long double coef_b, long double I,
                          long double racine_I, long double A, long double B);

// Per-ion work record of one row.
struct calcul_ion {
    long double mmol = 0, mg = 0, meq = 0, force = 0, log_gamma = 0, gamma = 0, activite = 0;
};

// The row being calculated: the work records and accumulators every result column reads.
struct contexte_ligne {
    std::array<calcul_ion, 32> ions{};   // indexed like table_ions; record 0 stays zero
    long double I = 0, racine_I = 0;
    long double cations = 0, anions = 0, tds = 0, cond25 = 0;
    long double T = 25, T_K = 298.15, pH = 7, A = 0, B = 0;
    long double bal = 0;                 // balance %, 0 when no balance could be computed
    bool bal_calculee = false;
    long double cCALC = 0;               // NaN when the temperature term is not positive
    bool c_mesuree = false;
    long double c = 0;                   // measured "c25°C"
    long double h3o_mg = 0;              // H3O+ in mg/L (0 with "sans H+")
    // log K at T_K
    long double lK0 = 0, lK1 = 0, lK2 = 0, lKc = 0, lKr = 0, lKd = 0, lKg = 0, lKa = 0;
    long double K0 = 0, K1 = 0, K2 = 0;  // 10^lK0, 10^lK1, 10^lK2
    long double dix_moins_ph = 0;        // 10^-pH
    // Carbonate system (step 4 of the indices); valid only when carbonates is set.
    bool carbonates = false;
    long double W = 0, v = 0, CT = 0, a0 = 0, a1 = 0, a2 = 0;
    long double dix_w = 0;               // 10^W
    // Cells of the row the results read besides the ions.
    long double tac = 0, h3 = 0, c13 = 0, eh_valeur = 0;
    // First field of "eH", trimmed; it lies in the row's own input, and holds while the row is
    // worked out and copied into the table.
    QStringView eh;

    const calcul_ion& ion(int indice) const { return ions[static_cast<size_t>(indice)]; }
    // log10 of the activity in mol/L (NaN when the activity is not positive).
    long double log_activite(int indice) const;
};

// ---- the pass ----
// With "HCO3 tel que Bal=0%" (and H+ in the balance) the pass runs twice: the first rewrites
// HCO3 after the balance, the second takes the new HCO3 into every result (balance, TDS,
// indices), its notices silent since the first raised them. Every caller gets both passes.
bilan_calcul calcul_general(grille_texte& t, const options_calcul& o, const progression_calcul& p = {});
// True when the options make calcul_general run its second pass.
bool deux_passes(const options_calcul& o);
// Row `ligne` alone, by the same row code (after an edit of one of its cells); the end-of-pass
// steps and the summary wait for the next whole pass, whose figures the result leaves aside.
bilan_calcul calcul_une_ligne(grille_texte& t, const options_calcul& o, int ligne);
