#pragma once
// The Schoeller-Berkaloff diagram: up to 25 chosen waters as broken lines across nine
// logarithmic scales, meq/L at both sides and seven ion columns in mg/L, each shifted by its
// equivalent weight so that one height is one meq/L value on every column.
#include "diagrams/cadre/cadre.h"
#include "groups/groupes.h"
#include "diagrams/emplacements/emplacements.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <array>

class grille_texte;

constexpr int k_emplacements_schoeller = 25;

// Colour modes of the window: "couleur", "noir et blanc", "gris".
struct options_schoeller {
    double maxi = 300, mini = 0.001;  // meq/L
    bool cellule_vide = false;        // "cellule vide (meq) ="
    double valeur_vide = 0.001;
    int affichage = affiche_nom;
    bool tirets = false;
    int ecart = 15;
    int mode_couleur = mode_couleurs;
    bool titre = true;
    QString lieu = QStringLiteral("Lieu");
    int taille = 22;  // legend texts
    bool gras = true;
    bool titre2 = true;
    QString police;
    // Slot table, index 1..25 (0 unused): colour, dash style and width as typed.
    std::array<QColor, k_emplacements_schoeller + 1> couleurs;
    std::array<QString, k_emplacements_schoeller + 1> styles;
    std::array<QString, k_emplacements_schoeller + 1> epaisseurs;
    options_schoeller();
};

// Default colour of slot k (1..25): fourteen colours, then black.
QColor couleur_emplacement_schoeller(int k);

// Bounds a drawing can use: finite, Min > 0 and Min < Max.
bool bornes_schoeller_valides(double mini, double maxi);

// Geometry, per mille.
constexpr int k_schoeller_haut = 120, k_schoeller_bas = 980, k_schoeller_hauteur = 861;
// Left end of the legend's line swatches: clear of the right meq/L scale's labels.
constexpr int k_schoeller_legende = 790;
struct colonne_schoeller {
    int x;
    const char* nom;  // empty for the meq/L scales
    double poids;     // mg per meq
    int decalage_nom;
};
const std::array<colonne_schoeller, 9>& colonnes_schoeller();

// Height (per mille) of a value t on a scale from lo to hi.
int y_schoeller(double t, double lo, double hi);
// The graduation of a scale: major values from the first j × 10^k at or above lo (within a
// relative tolerance), minor ones; the value of the last minor tick kept, when there is one.
struct graduation_schoeller {
    std::vector<double> majeures, mineures;
    bool avec_derniere = false;
    double derniere = 0;
};
graduation_schoeller graduation_schoeller_de(double lo, double hi);

// Whole-number dash style and width of a slot from the table texts (defaults: k and 3).
int style_emplacement(const options_schoeller& o, int k);
int epaisseur_emplacement(const options_schoeller& o, int k);

class diagramme_schoeller : public diagramme {
public:
    options_schoeller options;
    const grille_texte* table = nullptr;  // null: no analyses

    // Output of the last drawing: the slots, the largest and smallest meq/L read, and (screen
    // drawing only) the pixel points of every slot, y < 0 where a value is missing.
    emplacements places;
    double lu_maxi = 0, lu_mini = 40000;
    std::array<std::array<QPoint, 7>, k_emplacements_schoeller + 1> points{};
    std::array<int, k_emplacements_schoeller + 1> y_legende{};

    QString nom() const override { return QStringLiteral("Schoeller"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
    void dessine_ecran(QPainter& p, int H, int W);

    // The slot a click at (x, y) pixels of the screen drawing picks, 0 when none.
    int emplacement_au_point(int x, int y, int W) const;

private:
    bool m_ecran = false;
};
