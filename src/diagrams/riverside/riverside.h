#pragma once
// The irrigation diagrams of TForm10: each analysis is a point of conductivity against its
// sodium hazard (SAR, Na% or ESP) over the salinity and sodicity classes of the Riverside
// layout (classes 0..5), the classical salinity-sodicity layout (C1..C4 × S1..S4) and the
// linear layout of the five quality zones.
#include "diagrams/cadre/cadre.h"
#include "groups/groupes.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>

class grille_texte;

enum disposition_irrigation { disposition_riverside = 0, disposition_wilcox_log = 1, disposition_wilcox = 2 };
enum ordonnee_irrigation { ordonnee_sar = 0, ordonnee_na = 1, ordonnee_esp = 2 };
enum sigle_irrigation { sigle_irrigation_rien = 0, sigle_irrigation_libelle, sigle_irrigation_nom, sigle_irrigation_numero };

// One row of the qualifier grid: a zone name and where it is written (µS/cm, %).
struct qualificatif_zone {
    QString texte;
    double x = 0, y = 0;
};

struct options_riverside {
    int disposition = disposition_wilcox;
    int conductivite = 0;  // 0 "mesurée" (column "c25°C"), 1 "calculée" ("cCALC")
    int ordonnee = ordonnee_na;
    bool titre = true;
    QString texte_titre = QStringLiteral("Lieu");
    int taille_titre = 42;
    bool gras = true;
    QColor couleur_titre = QColor(0, 0, 128);
    bool titre2 = true;
    bool legende = true;
    int taille_legende = 25;
    // Where the user put the legend (per mille); until then each layout has its own place.
    bool legende_deplacee = false;
    int legende_x = 400, legende_y = 110;
    int sigle = sigle_irrigation_numero;
    int taille_sigle = 25;
    int angle_sigle = 0;  // degrees
    QColor couleur_sigle = QColor(0, 0, 128);
    bool quadrillage = true;
    bool zones = true;  // "=> afficher"
    int mode_couleur = mode_couleurs;
    std::array<qualificatif_zone, 5> qualificatifs = qualificatifs_par_defaut();
    QString police;

    static std::array<qualificatif_zone, 5> qualificatifs_par_defaut();
};

// Names of the three layouts as the type list shows them (also the second title), and the
// ordinate captions and axis titles.
QString nom_disposition(int disposition);
QString nom_ordonnee(int ordonnee);
QString titre_ordonnee(int ordonnee);
// The choice rules: the log layouts take SAR; "Wilcox" takes Na% and refuses SAR.
void choisit_disposition(options_riverside& o, int disposition);
void choisit_ordonnee(options_riverside& o, int ordonnee);

// Sodium hazard of one analysis, ions in meq/L, with the below-axis values of the cases that
// cannot be computed (−1 for SAR, −5 for Na% and ESP).
double sar(double na, double ca, double mg);
double sodium_pourcent(double na, double k, double ca, double mg);
double esp(double na, double ca, double mg);
double ordonnee_sodium(int ordonnee, double na, double k, double ca, double mg);

// Top-left corner of the legend (per mille): the user's place, else the layout's: above the
// highest sodium line in the log layouts; in "Wilcox", whose zones leave no room, under the
// conductivity labels left of the axis title (its text size then fitted to that room).
QPoint position_legende(const options_riverside& o);
// The free rectangles (per mille) where "Wilcox" puts a legend nobody has moved.
const QList<QRect>& rectangles_libres_wilcox();

// The axes of a layout: conductivity span, logarithmic or not, ordinate maximum and step.
struct axes_irrigation {
    double xmin, xmax;
    bool logarithmique;
    double ymax, pas_y;
};
axes_irrigation axes_de(int disposition, int ordonnee);
// Per-mille position of a conductivity and an ordinate value: plot origin (200, 800), 700 × 700.
// A value past an end of its axis is drawn on that end, inside the frame and off the labels;
// the below-axis values of the cases that cannot be computed stay as they are.
int x_conductivite(const axes_irrigation& a, double ec);
int y_sodium(const axes_irrigation& a, double valeur);
double valeur_dessinee_y(const axes_irrigation& a, double valeur);
double valeur_dessinee_x(const axes_irrigation& a, double ec);

// The sodium class lines of a log layout in SAR units: ends at xmin and at xmax, and the
// heights of the vertical lines at the ticks.
struct lignes_sodium {
    QVector<double> graduations;
    std::array<double, 3> gauche, droite;
    QVector<double> hauteurs;
};
lignes_sodium lignes_de(int disposition);

// One plotted point of the last screen drawing: pixels and its table row.
struct point_irrigation {
    int x = 0, y = 0;
    int ligne = 0;
};

class diagramme_riverside : public diagramme {
public:
    options_riverside options;
    // The analyses and the group options; null: the process's table and shared options grid.
    const grille_texte* table = nullptr;
    const grille_texte* groupes = nullptr;
    // Why the last drawing stopped before its end (empty: it did not).
    QString erreur;
    // Points of the last screen drawing, for picking.
    QVector<point_irrigation> points;

    QString nom() const override { return QStringLiteral("Riverside"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
    void dessine_ecran(QPainter& p, int H, int W);
    // Row of the nearest point of the screen drawing within sqrt(limite) pixels, or -1.
    int point_le_plus_proche(int x, int y, qint64 limite = 400) const;

private:
    bool m_dessin_ecran = false;
};
