#pragma once
// The Stabler diagram: for each water of the Stiff slots two stacked bars, cations and anions,
// cut into the ions' shares of the meq/L total in whole per cent that add up to 100.
#include "diagrams/cadre/cadre.h"
#include "diagrams/emplacements/emplacements.h"
#include "diagrams/stiff/stiff.h"

#include <QColor>
#include <QString>

#include <array>

class grille_texte;

// Segments, in the order of the swatches: Ca, Mg, Na, K, alkalinity, SO4, Cl, NO3, H+, OH-.
enum segment_stabler { seg_ca = 0, seg_mg, seg_na, seg_k, seg_alcalinite, seg_so4, seg_cl, seg_no3, seg_h, seg_oh,
                       nb_segments_stabler };

struct options_stabler {
    int hauteur = 100;  // "Hauteur d'un élément"
    int taille = 30;    // names
    int affichage = affiche_nom;
    bool a4 = true;
    bool titre = true;
    QString lieu = QStringLiteral("Lieu");
    int taille_titre = 32;
    bool gras = true;
    int position = titre_a_droite;
    bool titre2 = true;
    bool exterieur = true;  // "écriture extérieure"
    QString texte_alcalinite = QStringLiteral("Alcalinité");
    QString colonne_alcalinite = QStringLiteral("HCO3");
    QColor couleur_noms{0, 0, 128};
    std::array<QColor, nb_segments_stabler> fonds{QColor(0, 128, 0),   QColor(128, 128, 0), QColor(255, 255, 0),
                                                  QColor(128, 0, 128), QColor(255, 0, 255), QColor(0, 255, 255),
                                                  QColor(0, 128, 128), QColor(0, 255, 0),   QColor(255, 0, 0),
                                                  QColor(0, 0, 128)};
    std::array<QColor, nb_segments_stabler> textes{QColor(Qt::black), QColor(Qt::black), QColor(Qt::black),
                                                   QColor(Qt::black), QColor(Qt::black), QColor(Qt::black),
                                                   QColor(Qt::black), QColor(Qt::black), QColor(Qt::black),
                                                   QColor(186, 184, 135)};
    QString police;
};

// Whole per-cent shares of five values (negative or not finite: 0): each rounded (ties to
// even), then the first one holding the largest share takes 100 less the others. All 0 when
// the total is at most 1e-5.
std::array<int, 5> parts_stabler(const std::array<double, 5>& valeurs);

// Left edges (per mille) of the captions of one bar: centred on their segment, never left of
// its start nor of the end of the previous caption. `debuts`, `longueurs` of the segments,
// `largeurs` of the captions; a segment of length 0 has no caption (its entry is left as is).
std::vector<int> positions_legendes_stabler(const std::vector<int>& debuts, const std::vector<int>& longueurs,
                                            const std::vector<int>& largeurs);

class diagramme_stabler : public diagramme {
public:
    options_stabler options;
    const grille_texte* table = nullptr;

    emplacements places;
    bool sans_emplacement = false;  // 816

    QString nom() const override { return QStringLiteral("Stadler"); }
    void traite_canvas(QPainter& p, char mode, int H, int W) override;
    bool fond_transparent() const override { return true; }
};
