#pragma once
// The theoretical titration of one acid with up to three acidities by a strong reagent from a
// burette: the pH solver, the curve, the distribution of the four species, the second
// derivative, the Gran-type curve and the equivalence points. Plain numbers in and out: the
// window reads its fields into `modele_titrage`, the drawing reads `courbe_titrage`.
#include <QString>

#include <array>
#include <vector>

struct modele_titrage {
    // Axis grid: volume (mL) and pH windows with their steps.
    double v_mini = 0, v_maxi = 50, v_pas = 5;
    double ph_mini = 0, ph_maxi = 14, ph_pas = 1;
    double V0 = 50;   // sample volume, mL
    double C0 = 1;    // sample concentration, mol/L
    double Cb = 3;    // reagent in the burette, mol/L
    std::array<bool, 3> pka_coche{true, true, false};
    std::array<double, 3> pka{6.35, 10.35, 13};
    bool activite = false;
    std::array<double, 4> gamma{0.5, 0.6, 0.7, 0.8};  // of A, B, C, D
    bool ph_initial_coche = true;
    double ph_initial = 7.85;
    bool reactif_basique = false;  // the reagent: "acide" (default) or "basique"
    int resolution = 1000;         // N, volume steps over the volume axis
};

// What is wrong with a model, as the window shows it beside the field; empty when it can be
// drawn. Ranges may be 0 (they become 100) and steps 0 (they become a tenth of the range).
QString verifie_modele_titrage(const modele_titrage& m);

// The axis windows as drawn: a range of 0 becomes 100, a step of 0 a tenth of the range.
struct axes_titrage {
    double v_mini, v_maxi, v_pas, ph_mini, ph_maxi, ph_pas;
};
axes_titrage axes_effectifs(const modele_titrage& m);

// K1..K3 in use: the ticked pKa in order, 10^-20 for the others, with the activity
// correction when asked.
std::array<double, 3> constantes_acidite(const modele_titrage& m);

// pH of the sample after `v_base` mL of base (negative for acid) in a total volume of
// `volume_total` mL, by bisection on [0, 14] down to 1e-9.
double ph_equilibre(const modele_titrage& m, const std::array<double, 3>& K, double v_base,
                    double volume_total);

// Concentrations of A, B, C, D at pH.
std::array<double, 4> especes(const modele_titrage& m, const std::array<double, 3>& K, double ph);

struct point_titrage {
    double v;        // reagent volume as the axis shows it
    double ph;
    bool dans_fenetre;
    bool avec_derivee;       // from the third point on
    double d2 = 0;           // second derivative
    bool avec_gran = false;
    double gran = 0;         // h / (V0 + v) * V0 * 20 / C0
    bool avec_especes = false;
    std::array<double, 4> fractions{};  // [X] / C0
};

struct equivalence {
    double v;
    double ph;
};

struct courbe_titrage {
    double v_initial = 0;               // base volume that brings the sample to its initial pH
    std::vector<point_titrage> points;
    std::vector<equivalence> equivalences;  // at most three
    QString etiquette_depart;           // "pH(v)=..." of the first point
};

courbe_titrage calcule_courbe_titrage(const modele_titrage& m);

// pH of the model at a volume read on the axis (the pointer's), as the curve has it.
double ph_au_volume(const modele_titrage& m, const courbe_titrage& c, double v);

// The label of an equivalence or of the first point: "pH(" + volume + ")=" + pH.
QString etiquette_ph(double v, double ph);
