#pragma once
// The binary XY diagram: one column of the analysis table against another, each analysis in
// its group's symbol, on linear or log axes, with the extra lines, the regression line and
// the frequency classes. It paints on any surface; only the screen drawing records where each
// point fell.
#include "app/progression.h"
#include "diagrams/cadre/cadre.h"
#include "groups/groupes.h"
#include "diagrams/piper/piper.h"
#include "diagrams/xy/options_xy.h"

#include <QVector>

class grille_texte;

// The point records, the statistics inputs and the counts of the last drawing.
class diagramme_xy : public diagramme {
public:
    options_xy options;
    // The analyses and the group options; null: the process's table and shared options grid.
    const grille_texte* table = nullptr;
    const grille_texte* groupes = nullptr;
    // Entry i for analysis i (entry 0 unused); positions per mille.
    QVector<repere> reperes;
    // Entry i set when the last screen drawing drew analysis i's symbol (batch zones test these).
    QVector<char> points_traces;
    classes_frequence classes;
    regression_xy derniere_regression;

    // Counts of the last drawing.
    int nb_dessines = 0, vides_x = 0, vides_y = 0, nb_analyses = 0;

    QString nom() const override { return QStringLiteral("XY"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
    bool fond_transparent() const override { return options.mode_couleur == mode_transparent; }
    void dessine_ecran(QPainter& p, int H, int W);

    // The value of row r for an axis (unit mode, "n", absolute value); 0 for a column the
    // table lacks.
    double valeur_axe(int r, bool axe_y) const;
    // The scale check before a drawing: log axes with bounds ≤ 0 corrected (the axis letters
    // in `corriges`), false when a step ≤ 0 stops the drawing (its letter in `pas_nul`).
    bool verifie_echelles(QString& corriges, QString& pas_nul);
    // minLU/maxLU of both rows from the shown analyses, without painting.
    void lit_etendues();
    // "Zoom tout": rounded bounds on both rows; a row with no spread keeps its values.
    void zoom_tout();

    // Rows kept for the statistics, in order: all groups, or one group (its trimmed number),
    // shown in the options grid, both values numbers; each handed with its X and Y values (Y
    // read only with deux_axes).
    template <typename F>
    void parcourt_retenues(bool tous, bool un_groupe, const QString& groupe, bool deux_axes, F&& f) const;
    // The regression over those rows into row 5 of the lines table.
    regression_xy calcule_regression(bool tous, bool un_groupe, const QString& groupe);
    // The X values of those rows into the classes; `p` is told after each analysis, and when
    // it asks to stop the classes stay as they were (false, `interrompu` set).
    bool calcule_classes(bool tous, bool un_groupe, const QString& groupe, QString& erreur, const progression& p = {},
                         bool* interrompu = nullptr);

    void dimensionne_reperes(int n);
    void remet_etiquettes();
    // Nearest point / label to (x, y) per mille; -1 when none within sqrt(limite).
    int point_le_plus_proche(int x, int y, qint64 limite = 500000) const;
    int etiquette_la_plus_proche(int x, int y, qint64 limite = 1000) const;

    const grille_texte& table_analyses() const;
    const grille_texte& options_groupes() const;

private:
    bool m_dessin_ecran = false;
};
