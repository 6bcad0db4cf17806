#pragma once
// The Piper diagram: two triangles and a diamond (or one triangle alone) with every analysis
// of the table drawn in its group's symbol. It paints on any surface; only the screen drawing
// records where each point fell, so an export or a preview never moves what a click picks.
#include "diagrams/cadre/cadre.h"
#include "groups/groupes.h"
#include "diagrams/piper/options_piper.h"
#include "diagrams/ternaire/dessin_ternaire.h"

#include <QVector>

#include <array>

class grille_texte;

// One plotted point: pixels of the last screen drawing, its table row, the label position
// (per mille) and whether the user moved it, and its figure letter ('C', 'A', 'B').
struct repere {
    int x = 0, y = 0;
    int ligne = 0;
    int lx = 0, ly = 0;
    char lettre = 'C';
    bool deplace = false;
};

// Index of a figure letter in the point arrays, and back.
int indice_figure(char lettre);
char lettre_figure(int indice);
// The letter of the "Piper" cell that shows the label at that figure ('L' for the diamond).
QChar lettre_etiquette(char lettre);

// The "Piper" cell after a double click: empty, "CAL", "C", "A", "L", "CA", "CL", "AL", then
// empty again; any other text stays as it is.
QString etiquette_piper_suivante(const QString& cellule);

class diagramme_piper : public diagramme {
public:
    options_piper options;
    // The analyses and the group options; null: the process's table and shared options grid.
    const grille_texte* table = nullptr;
    const grille_texte* groupes = nullptr;
    // Per figure ('C', 'A', 'B'), entry i for analysis i (entry 0 unused).
    std::array<QVector<repere>, 3> reperes;
    // The "Ternaire" figure: its file, lines and regions (the points go to the cation array).
    etat_ternaire ternaire;
    // Copies of one painted polygon symbol per group on raster pictures (the same picture but
    // for an edge row here and there, five times faster on 10 500 analyses); off, every symbol
    // is painted where it stands.
    bool vignettes_permises = true;
    // The last drawing asked for water types in a configuration that has no example of them.
    bool types_sans_exemple = false;

    QString nom() const override { return QStringLiteral("Piper"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
    bool fond_transparent() const override { return options.mode_couleur == mode_transparent; }
    // The window's own drawing (mode 'E'): the only one that records where the points fell.
    // A preview is also drawn in mode 'E', at another size, and must not move them.
    void dessine_ecran(QPainter& p, int H, int W);

    // Arrays sized for n analyses; moved labels kept where the analysis still exists.
    void dimensionne_reperes(int n);
    // Every label back at its point.
    void remet_etiquettes();
    // Nearest point to (x, y) in pixels of the screen drawing, in the order analysis 1..n and
    // for each anion, diamond, cation point; squared distance below `limite`. {-1, 0} if none.
    struct choix { int analyse = -1; char lettre = 0; };
    choix point_le_plus_proche(int x, int y, qint64 limite = 500000) const;
    // Nearest label (its moved position, or its point) within sqrt(limite) pixels.
    choix etiquette_la_plus_proche(int x, int y, int W, qint64 limite = 1000) const;

private:
    bool figure_dessinee(int indice) const;
    bool m_dessin_ecran = false;
    const grille_texte& table_analyses() const;
    const grille_texte& options_groupes() const;
};
