#pragma once
// The Korjinski diagram: the plane of two activity ratios, a third held at a value, divided
// into the fields of the most stable mineral of the table, with the marked analyses plotted
// in their group symbols.
#include "diagrams/cadre/cadre.h"
#include "diagrams/korjinski/mineraux.h"
#include "groups/groupes.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class grille_texte;

enum sigle_korjinski { sigle_kor_rien = 0, sigle_kor_libelle, sigle_kor_nom, sigle_kor_numero, sigle_kor_date };

constexpr int k_resolution_min = 1;
constexpr int k_resolution_max = 400;
// The quantity of an analysis that cannot be computed (a missing ion).
constexpr double k_sans_valeur = -9999;

struct echelle_axe {
    double mini = 0, maxi = 1, pas = 1;
};

struct options_korjinski {
    int gx = g_h4sio4, gy = g_na, gz = g_k;
    double z = -4;
    double pas_z = 0.1;
    int temperature = 2;  // index of 25, 50, 100, 150, 200, 250 °C
    int resolution = 25;
    QString titre = QStringLiteral("Diagramme de Korjinski à ");
    QString titre_x = QStringLiteral("Log(H4SiO4)");
    QString titre_y = QStringLiteral("Log(Na+/H+)");
    echelle_axe x{-4, 8, 1}, y{-5, 10, 1};
    int sigle = sigle_kor_numero;
    int taille_noms = 30;
    int taille_sigle = 20;
    QColor couleur_sigle = QColor(0, 0, 255);
    int mode_couleur = mode_couleurs;
    QString police;
};

// The resolution the drawing uses: 1..400.
int resolution_bornee(int r);
// "Log K+/H+=-4": the Z text written on the diagram.
QString texte_z(const options_korjinski& o);

// The five quantities of analysis `ligne` (k_sans_valeur when an ion is missing or not > 0).
std::array<double, nb_grandeurs> grandeurs_analyse(const grille_texte& t, int ligne);
// The median of quantity `g` over the analyses marked in the "Korjinski" column, to one
// decimal (halves to even), so that a Z slice passes through the waters drawn; none without one.
std::optional<double> z_des_analyses(const grille_texte& t, int g);

// Per-mille position of axis values, and back.
int px_korjinski(const echelle_axe& e, double x);
int py_korjinski(const echelle_axe& e, double y);
double x_depuis_pm(const echelle_axe& e, double mx);
double y_depuis_pm(const echelle_axe& e, double my);
// The scale as drawn: a range of 0 becomes 1000, a step of 0 the range.
echelle_axe echelle_dessinee(const echelle_axe& e);

// Writes `texte` into the "Korjinski" cell of every analysis (no column: nothing).
void Korjinski_tous(grille_texte& t, const QString& texte);

class diagramme_korjinski : public diagramme {
public:
    options_korjinski options;
    // Colours of rows that get none from the table or a file (rows 35..100 random per window).
    QVector<QColor> palette = palette_mineraux(0);
    table_mineraux mineraux = table_mineraux_defaut(palette);
    const grille_texte* table = nullptr;
    const grille_texte* groupes = nullptr;

    // What the last drawing found: smallest and largest plotted values (X, Y, Z), the number
    // of nodes computed, the marked analyses left out for a missing ion, unknown groups.
    std::array<double, 3> min_lu{}, max_lu{};
    bool valeurs_lues = false;
    int noeuds = 0;
    int sans_ions = 0;
    QStringList groupes_inconnus;
    // Silica lines drawn: x of quartz and amorphous silica (NaN when not drawn).
    double ligne_quartz = 0, ligne_silice = 0;
    bool quartz_dessine = false, silice_dessinee = false;
    // Minerals whose name the last drawing wrote in the middle of their field.
    QStringList noms_champs;

    QString nom() const override { return QStringLiteral("Korj"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
    // The mineral row stable at a data point (current Z and temperature), 0 for none.
    int stable_en(double x, double y) const;
};
