#pragma once
// Everything the Piper window's controls say, as plain data: the drawing reads this, never the
// widgets; the data file keeps the titles, and the batch command starts from the defaults.
#include "diagrams/piper/geometrie_piper.h"
#include "groups/groupes.h"

#include <QColor>
#include <QString>

// "Sigle d'affichage": what the label of a point shows.
enum sigle_piper { sigle_rien = 0, sigle_libelle, sigle_nom, sigle_numero, sigle_date };

struct options_piper {
    int figure = piper_global;
    int option_cations = 0;  // "  Ca    + Mg", "Na+K + Mg", "Na+K + Ca"
    int option_anions = 0;   // "Cl+NO3 + SO4", "Cl+NO3 + HCO3+CO3", "SO4      + HCO3+CO3 "
    bool sans_no3 = false;

    bool titre = true;
    QString texte_titre = QStringLiteral("Diagramme de Piper");
    int taille_titre = 40;
    bool gras = false;
    bool titre2 = false;
    QString texte_titre2;
    QString titre_cations = QStringLiteral("Cations");
    QString titre_anions = QStringLiteral("Anions");
    QString titre_ternaire;

    int taille_noms_axes = 35;
    int taille_graduations = 18;
    bool masquer_axes = false;  // "Masquer Ca, Cl... "

    bool legende = true;
    int taille_legende = 25;
    int legende_x = 50, legende_y = 85;
    // Set once the user or a data file has put the legend somewhere; until then the whole
    // figure places it where it overlaps nothing (see place_legende_piper).
    bool legende_deplacee = false;

    int sigle = sigle_nom;
    int taille_sigle = 25;
    int angle_sigle = 0;  // degrees
    bool sigle_transparent = false;
    bool couleur_sigle_unique = false;  // one colour for labels and legend texts
    QColor couleur_sigle = QColor(0, 0, 128);

    bool cercles = false;  // "Cercles : D,A="
    double facteur_tds = 10;
    int epaisseur_cercle = 1;
    QColor couleur_cercle = QColor(41, 241, 101);
    bool couleur_groupe = true;
    bool aire_proportionnelle = false;

    bool types_avant = false;  // "dessinés avant les polygones"
    bool types_apres = false;  // "dessinés après"
    bool tirets_50 = false;    // "triangles -----___"

    int mode_couleur = mode_couleurs;
    QString police;  // face of the "Fonte" button; empty: the default face
};

// The title drawn for the figure choice.
QString titre_de_figure(const options_piper& o);
// " (modifié)" on the title when a triangle option is not 0, once; removed at 0/0.
QString titre_selon_options(const QString& titre, int option_cations, int option_anions);
