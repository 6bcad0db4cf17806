#pragma once
// Everything the XY window's controls say, as plain data: the drawing, the data file and the
// batch command read this, never the widgets.
#include "diagrams/xy/geometrie_xy.h"
#include "groups/groupes.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <array>

// A row of the scale table: the axis, the values read by the last drawing, the label size.
struct echelle_xy {
    axe_xy axe;
    double min_lu = 0, max_lu = 0;
    int taille = 22;
    int modulo = 1;
    bool absolu = false;  // "Valeur absolue"
};

// "afficher": what the label of a marked point shows.
enum sigle_xy { sigle_xy_rien = 0, sigle_xy_libelle, sigle_xy_nom, sigle_xy_numero };
// "unités": meq/L, mg/L, concentration factor on X and mmol/L on Y.
enum mode_unites_xy { unites_meq = 0, unites_mg = 1, unites_fc = 2 };
// Isotope presets.
enum isotope_xy { iso_autres = 0, iso_18O_2H, iso_18O_Cl, iso_Cl_18O, iso_SO4_18O };

// One row of the extra-lines table; ends in data units, text position per mille.
struct droite_xy {
    QColor couleur;
    int epaisseur = 2;
    bool affiche = false;
    QString texte;
    int angle = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int xt = 0, yt = 0;
};
constexpr int k_nb_droites = 6;
constexpr int k_droite_regression = 5, k_droite_ab = 6;  // 1-based rows

struct options_xy {
    QString colonne_x = QStringLiteral("Ca"), colonne_y = QStringLiteral("HCO3");
    QString titre_x = QStringLiteral("Ca"), titre_y = QStringLiteral("HCO3");
    int unite_x = 0, unite_y = 0;  // index in unites_axes()
    bool unites = true;
    int mode_unites = unites_meq;
    std::array<echelle_xy, 2> echelles = init_echelles();

    bool titre = true;
    QString texte_titre = QStringLiteral("Diagramme binaire");
    int taille_titre = 42;
    bool gras = false;
    QColor couleur_titre = QColor(0, 0, 128);

    int sigle = sigle_xy_numero;
    int taille_sigle = 25;
    int angle_sigle = 0;
    bool couleur_sigle_unique = true;
    QColor couleur_sigle = QColor(0, 0, 128);

    bool legende = false;
    int taille_legende = 25;
    int legende_x = 730, legende_y = 730;
    bool legende_couleur_groupe = true;

    int epaisseur = 1;
    int mode_couleur = mode_couleurs;
    QColor couleur_grille = QColor(192, 192, 192), couleur_axes = QColor(192, 192, 192);
    QColor couleur_graduations = Qt::red, couleur_etiquettes = QColor(0, 0, 128);
    QString police;
    // An empty cell is no value: drawn at 0 it would put the analysis where it is not.
    bool eviter_manquantes = true;
    bool histogramme = false;  // bars instead of symbols
    bool lignes = false;
    int epaisseur_lignes = 2;
    bool ronds = false;

    int isotope = iso_autres;
    bool bissectrice = false;
    std::array<droite_xy, k_nb_droites> droites = init_droites();

    // The line y = a·x + b (row 6) and its panel.
    bool droite_ab = false;        // "y = a.x + b"
    bool panneau_droite = false;   // the line panel is open
    QString a = QStringLiteral("8"), b = QStringLiteral("10");
    QString bande = QStringLiteral("0");
    QColor couleur_bande = QColor(200, 240, 200);
    bool texte_droite = true;      // its "Texte" box
    QString texte_equation;

    // The regression panel.
    bool panneau_regression = false;
    bool titre_regression = true;
    QString texte_titre_regression = QStringLiteral("droite de régression");

    // The additional segment, per mille.
    bool segment = false;
    QPoint segment_debut, segment_fin, segment_texte;
    QColor couleur_segment = QColor(0, 0, 128);
    int epaisseur_segment = 2;
    QString texte_segment = QStringLiteral("y=a.x+b");
    int angle_segment = 45;

    // The frequency panel: while it is open the classes are drawn instead of the points.
    bool frequences = false;
    int nb_classes = 8;
    bool cumulee = true;
    int cotes_classe = 4, taille_classe = 6;
    QColor fond_classe = QColor(0, 255, 255), bord_classe = QColor(0, 0, 128);
    bool histogramme_classes = false;

    static std::array<echelle_xy, 2> init_echelles();
    // Whether both axes still have the bounds a window starts with (no file or user set them).
    bool echelles_initiales() const;
    static std::array<droite_xy, k_nb_droites> init_droites();
};

// "(meq/L)", "(mg/L)", "(mmol/L)", "", "(µS/cm)", "(mS/cm)", "‰".
const QStringList& unites_axes();
// The label drawn beside an axis title (with " %" for Chadha's columns in mg/L).
QString unite_affichee(const options_xy& o, bool axe_y);
// The unit label an entry of the column lists presets, by its position p in the list ("n",
// "TDS", "Libellé", "Groupe", then the standard column order from "T°C").
int unite_selon_position(int p, int mode_unites);
// Title of the diagram: Y title "=f(" X title ")".
QString titre_xy(const options_xy& o);
// The presets: Durov, Chadha, the isotope plots (columns, titles, scales).
void prepare_durov(options_xy& o);
void prepare_chadha(options_xy& o);
// Chadha's two columns on X and Y: the drawing adds the cross at 0 that parts its fields.
bool est_chadha(const options_xy& o);
// The names of Chadha's eight fields, 1..8 (the four halves, then the four quadrants).
const QStringList& champs_chadha();
void prepare_isotopes(options_xy& o, int choix);
// Equation of the line panel: Y name " = " a " x " X name, then " + " b unless b is "0".
QString texte_equation_ab(const options_xy& o, bool avec_bande);
// Row 6 from a and b across the scale box (hidden when it misses the box).
void place_droite_ab(options_xy& o);
