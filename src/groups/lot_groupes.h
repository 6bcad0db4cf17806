#pragma once
// Group assignment from a diagram: the zone painted for a batch ("Affectation par lot"), the
// analyses it covers, the group written into them, and the point labels switched on and off.
// The zone lives in a mask of its own the size of the drawing, never in the drawing's pixels:
// a colour read back from a picture can collide with a symbol's and means nothing outside it.
#include "table/grille_texte.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class masque_lot {
public:
    // A new empty mask of w × h pixels.
    void dimensionne(int largeur, int hauteur);
    void vide();
    bool est_vide() const { return m_vide; }
    int largeur() const { return m_largeur; }
    int hauteur() const { return m_hauteur; }
    // A round dot of this diameter centred on c, and the stroke of that width from a to b
    // (a fast pointer leaves no gap between two dots). Parts outside the mask are dropped.
    void peint_point(QPoint c, int diametre);
    void peint_trait(QPoint a, QPoint b, int diametre);
    // Painted pixel; false outside the mask.
    bool marque(int x, int y) const;
    bool marque(QPoint p) const { return marque(p.x(), p.y()); }

private:
    void ligne(int y, int x0, int x1);
    int m_largeur = 0, m_hauteur = 0;
    std::vector<std::uint8_t> m_pixels;
    bool m_vide = true;
};

// The points analysis i has in the figure drawn now (the Piper's anion, diamond and cation
// point, one point elsewhere), each with the letter its label answers to.
struct points_analyse {
    std::array<QPoint, 3> p{};
    std::array<char, 3> lettre{};
    int n = 0;
    void ajoute(QPoint q, char l)
    {
        if (n < 3) {
            p[static_cast<size_t>(n)] = q;
            lettre[static_cast<size_t>(n)] = l;
            ++n;
        }
    }
};

// An analysis the zone covers and the letters of its covered points.
struct analyse_marquee {
    int analyse = 0;
    QString lettres;
};

// Entry i of `points` for analysis i (entry 0 unused).
std::vector<analyse_marquee> analyses_dans_zone(const masque_lot& m, const std::vector<points_analyse>& points);

// Batch "Ok": every covered analysis whose group is a row of the options grid (≥ 1) with
// "Affiche" on gets `groupe`; without a group, or in a hidden group, it is left alone.
// Returns the cells changed.
int affecte_lot_groupe(grille_texte& table, const grille_texte& options,
                       const std::vector<analyse_marquee>& marquees, const QString& groupe);
// Single "Ok": analysis `ligne` gets `groupe`. False outside the analyses or when unchanged.
bool affecte_groupe_analyse(grille_texte& table, int ligne, const QString& groupe);

// Which diagram asked: its label column and how it holds the mark.
enum class origine_groupes { piper, xy, riverside };
origine_groupes origine_depuis_texte(const QString& texte);

// The "Piper" cell with a letter (C, A or L) added or taken away, then normalised to the
// letters present in the order C, A, L (upper case).
QString lettres_piper(const QString& cellule, const QString& lettres, bool afficher);
// The label of one analysis switched on or off ("afficher" / "Effacer"): the Piper letters,
// or "oui" / empty in the "XY" or "Riverside" column when the table has it. True when written.
bool fixe_sigle(grille_texte& table, origine_groupes o, int ligne, const QString& lettres, bool afficher);
// The same for every covered analysis; returns the cells written.
int affecte_lot_sigle(grille_texte& table, origine_groupes o, const std::vector<analyse_marquee>& marquees,
                      bool afficher);
// "TOUS les afficher" / "TOUS les effacer": the Piper column "CAL" / empty, the XY or Riverside
// column "oui" / empty, for every analysis. Returns the cells written (-1: no such column).
int tous_les_sigles(grille_texte& table, origine_groupes o, bool afficher);
