#pragma once
// The titration figure: the curve pH = f(v) of the model with its species, second
// derivative, Gran-type curve, pKa lines and colour-change zones, on the common frame.
#include "chem/titrage.h"
#include "diagrams/cadre/cadre.h"

#include <QColor>
#include <QString>

#include <array>

enum class style_courbe { points, lignes, cercles };
enum class style_especes { points, cercles, aucune };

struct options_titrage {
    modele_titrage modele;
    style_courbe courbe = style_courbe::lignes;
    int epaisseur_courbe = 2;
    style_especes especes = style_especes::points;
    int epaisseur_especes = 2;
    bool derivee_seconde = false;
    bool gran = false;
    double ph_virage1 = 4.5, ph_virage2 = 8.4;
    bool titre = true;
    QString texte_titre = QStringLiteral("Dosage acido-basique");
    int taille_titre = 32;
    bool gras = false;
    std::array<QColor, 4> couleurs{QColor(255, 0, 255), QColor(0, 255, 255), QColor(0, 128, 0),
                                   QColor(128, 0, 128)};
};

// Per-mille position of a volume and a pH in the plot frame: origin (100, 900), 800 × 800.
double x_volume(const axes_titrage& a, double v);
double y_ph(const axes_titrage& a, double ph);
// Per-mille height of a species fraction (0..1) on the species' own axis: 0 % at the foot of
// the plot, 100 % at its top, whatever the pH window.
double y_pourcentage(double fraction);
// And back, for the pointer.
double volume_en_x(const axes_titrage& a, double x);
double ph_en_y(const axes_titrage& a, double y);

class diagramme_titrage : public diagramme {
public:
    options_titrage options;
    // The curve of the last drawing (its labels and equivalences feed the window).
    courbe_titrage courbe;
    // Draw over what the surface already shows ("par dessus").
    bool par_dessus = false;

    QString nom() const override { return QStringLiteral("Titrage"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
};
