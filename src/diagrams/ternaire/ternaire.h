#pragma once
// Ternary zone diagrams: three quantities of the table in one triangle, straight lines that
// cut it into elementary regions, and the group each region gives to the analyses that fall
// in it. Pure data and arithmetic, no painting: the file, the position codes, the scan of the
// triangle and the assignment are checked on their own.
#include "diagrams/piper/geometrie_piper.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class grille_texte;

// The most lines a diagram holds: one letter each, "A".."Z".
constexpr int k_lignes_ternaire_max = 26;
// The most regions (rows of the region grid) a file may declare.
constexpr int k_surfaces_ternaire_max = 1000;

// One of the three quantities ("bas", "droite", "gauche").
struct grandeur_ternaire {
    QString colonne;
    QString nom;        // display name
    int indice = 1;     // 1 mg/L, 2 meq/L, 3 mmol/L; anything else mg/L
    double facteur = 1;
    double diviseur = 1;
};

// A user line, end points in per mille of the drawing (y grows downwards), and its free text.
struct ligne_ternaire {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString texte;  // "d."
};

// One elementary region: its position code, group, text and where the text is written.
struct surface_ternaire {
    int n = 0;
    QString code;
    QString groupe;
    QString texte;
    int x = 0, y = 0;  // x = 0: the text is not written
};

// Everything a "*.ternaire.txt" file holds.
struct fichier_ternaire {
    QString titre, auteurs;
    QStringList publication;
    std::array<grandeur_ternaire, 3> grandeurs{{{QStringLiteral("Ca"), QStringLiteral("Ca"), 1, 1, 1},
                                               {QStringLiteral("Mg"), QStringLiteral("5 * Mg"), 1, 5, 1},
                                               {QStringLiteral("SiO2"), QStringLiteral("10 * SiO2"), 1, 10, 1}}};
    int nb_lignes = 0, nb_zones = 1, nb_surfaces = 1;
    int epaisseur = 3;
    bool sans_echelle = false;
    int taille = 25;
    bool tirets = false;
    QList<ligne_ternaire> lignes;
    QList<surface_ternaire> surfaces;
    // Legends of groups 1..30 by position; empty ones keep their place.
    QStringList legendes;
    bool inverse = false;  // "symétrie gauche/droite"
    QString legende_x, legende_y, taille_legende;
};

// The grandeur display name: the column, preceded by the factor and " * " when it is above 1.
QString nom_grandeur(const QString& colonne, double facteur);

// The file's text, one item per line, exactly in the layout the program writes.
QStringList lignes_fichier_ternaire(const fichier_ternaire& f);
// Reads the lines of a file (read once). Counts are clamped, rows stop at the next key, blank
// or comment line; a missing key leaves the value of `f` as it was before the call... except
// the rows, counts and legends, which always come from the file.
fichier_ternaire fichier_ternaire_depuis_lignes(const QStringList& lignes);
// The file on disk; nullopt when it does not exist or cannot be read.
std::optional<fichier_ternaire> lire_ternaire(const QString& chemin);
bool sauve_ternaire(const QString& chemin, const fichier_ternaire& f);
// A name for the save dialog's answer: ".ternaire.txt" appended unless it is there already.
QString nom_avec_extension_ternaire(const QString& chemin);

// Z and S proposed for L lines: (L div 2 + 1) × (L − L div 2 + 1).
int surfaces_proposees(int nb_lignes);
// A text of the line or region grid may not hold a comma: the file's rows are split at them.
bool texte_ternaire_valide(const QString& texte);

// Slope and intercept of a line: m = (Y2 − Y1) / (X2 − X1), or Y2 − Y1 when X2 = X1.
struct droite_ternaire {
    double m = 0, c = 0;
};
droite_ternaire droite_de(const ligne_ternaire& l);

// The lines of a diagram ready for many position tests: the code as a bit mask (bit i set:
// "+" for line i), then as the text "+A-B…".
class lignes_position {
public:
    explicit lignes_position(const QList<ligne_ternaire>& lignes);
    quint32 masque(double x, double y) const;
    QString code(double x, double y) const;
    int nombre() const { return static_cast<int>(m_droites.size()); }
    // The mask a code text stands for, when it is a code of exactly these lines.
    std::optional<quint32> masque_de_code(const QString& code) const;

private:
    QList<droite_ternaire> m_droites;
};

// Region lookup: the first row of the region grid whose code equals the point's code.
class carte_surfaces {
public:
    carte_surfaces(const QList<ligne_ternaire>& lignes, const QList<surface_ternaire>& surfaces);
    // Row (0-based) of the region holding (x, y), or -1.
    int surface(double x, double y) const;
    // Its group number 1..30, or 0 when no region matches or its group is not a group.
    int groupe(double x, double y) const;
    const lignes_position& positions() const { return m_positions; }

private:
    lignes_position m_positions;
    QHash<quint32, int> m_surface_de_masque;
    QList<int> m_groupes;
};

// The scan of the triangle: y = 124, 126 … 900 and x = 53, 55 … 949, the points under both
// upper sides (through (500, 120)).
template <typename F>
void balaye_triangle(F&& f)
{
    constexpr double m1 = -777.0 / 449.0, m2 = 195.0 / 112.0;
    for (int y = 124; y <= 900; y += 2)
        for (int x = 53; x <= 949; x += 2)
            if (y >= m1 * x + (120 - 500 * m1) && y >= m2 * x + (120 - 500 * m2))
                f(x, y);
}

// The distinct codes of the scan, in ascending character order ("+" before "-").
QStringList codes_du_triangle(const QList<ligne_ternaire>& lignes);
// "détecter toutes les surfaces": one row per code, n = row, group = count − row + 1, text
// "g" + group. Rows whose group would pass 30 get no group (the caller warns).
QList<surface_ternaire> surfaces_detectees(const QStringList& codes);

// The three quantities of each analysis as the drawing and the assignment see them.
struct grandeurs_lues {
    // Column of each quantity in the table, -1 when missing.
    std::array<int, 3> colonnes{{-1, -1, -1}};
    QStringList manquantes;  // names not found
};
grandeurs_lues colonnes_grandeurs(const grille_texte& table, const fichier_ternaire& f);
// bas, droite, gauche of row `ligne` (factor, unit, divisor), bas and droite exchanged when
// mirrored. nullopt when a column is missing, a value is not finite, or the total is not > 0.
std::optional<std::array<double, 3>> valeurs_ternaires(const grille_texte& table, const fichier_ternaire& f,
                                                       const grandeurs_lues& c, int ligne);
// Percentages on the cation triangle: bas → Ca, droite → Na+K, gauche → Mg.
pourcentages_piper pourcentages_ternaires(const std::array<double, 3>& v, int option_cations);
// The point in per mille (double, y downwards) on the large triangle (50, 900), side 900.
struct point_pm {
    double x = 0, y = 0;
};
point_pm point_ternaire_pm(const pourcentages_piper& p);

// "affectation": the group of the region of each analysis's point, computed here in per mille
// (mirrored back when the figure is mirrored); "30" when no region matches. Analyses without
// a point keep their group. Returns the number of such analyses.
struct bilan_affectation {
    int affectees = 0;
    int sans_point = 0;
};
bilan_affectation affecte_groupes_ternaires(grille_texte& table, const fichier_ternaire& f, int option_cations = 0);

// The columns a quantity may take: "TDS" and those from "T°C" to the last.
QStringList colonnes_ternaires(const grille_texte& table);

// The last file and its folder, in the working files "~vadrolines.~ter" and "~vadrolines.~t".
void retient_dernier_ternaire(const QString& chemin);
QString dernier_ternaire();
