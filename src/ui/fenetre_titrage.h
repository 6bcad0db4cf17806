#pragma once
// TForm9_pH: "Simulation de dosage". Its fields map onto options_titrage; the figure is the
// headless diagramme_titrage, painted on the screen image here and on pictures by the export
// window.
#include "diagrams/titrage/titrage.h"
#include "ui/fenetre_diagramme.h"

#include <QImage>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TForm9_pH : public fenetre_diagramme {
    Q_OBJECT
public:
    explicit TForm9_pH(QWidget* parent = nullptr);

    diagramme_titrage titrage;
    // The last options that could be drawn: a refused field brings them back.
    options_titrage derniers_bons;

    // Fields → options; false (and the field's text put back) when a value is refused.
    bool lit_controles();
    void montre_options();
    // "Redessiner" and "par dessus".
    void redessine(bool par_dessus);
    void redessine() override { redessine(false); }
    // The arrows: C0 and Cb divided (false) or multiplied (true) by sqrt(10), drawn over.
    void change_concentrations(bool multiplie);
    // Pointer over the drawing, in pixels of the screen image.
    void suit_pointeur(QPoint p);
    // Rubber rectangle from a to b (pixels): the new axis window, or the defaults when the
    // volume span is below 0.1.
    void zoom_rectangle(QPoint a, QPoint b);
    void grille_par_defaut();

    QTableWidget* grille_axes = nullptr;     // rows "v", "pH"; columns "mini", "maxi", "pas"
    QLineEdit* edit_V0 = nullptr;
    QLineEdit* edit_C0 = nullptr;
    QLineEdit* edit_Cb = nullptr;
    std::array<QCheckBox*, 3> case_pka{};
    std::array<QLineEdit*, 3> edit_pka{};
    QCheckBox* case_activite = nullptr;
    std::array<QLineEdit*, 4> edit_gamma{};
    QCheckBox* case_ph_initial = nullptr;
    QLineEdit* edit_ph_initial = nullptr;
    QButtonGroup* reactif = nullptr;         // 0 "acide", 1 "basique"
    QLineEdit* edit_resolution = nullptr;
    QButtonGroup* style_courbe = nullptr;    // 0 points, 1 lignes, 2 cercles
    QSpinBox* epaisseur_courbe = nullptr;
    QButtonGroup* style_especes = nullptr;   // 0 points, 1 cercles, 2 aucune
    QSpinBox* epaisseur_especes = nullptr;
    QCheckBox* case_derivee = nullptr;
    QCheckBox* case_gran = nullptr;
    QLineEdit* edit_virage1 = nullptr;
    QLineEdit* edit_virage2 = nullptr;
    QCheckBox* case_titre = nullptr;
    QLineEdit* edit_titre = nullptr;
    QSpinBox* taille_titre = nullptr;
    QCheckBox* case_gras = nullptr;
    std::array<QPushButton*, 4> couleurs_especes{};
    QLabel* etiquette_depart = nullptr;      // "pH(v)=..." of the first point
    std::array<QLabel*, 3> etiquettes_equivalence{};
    QLabel* etiquette_pointeur = nullptr;
    std::array<QLabel*, 4> pourcentages{};
    QLabel* barre_especes = nullptr;
    QLabel* message = nullptr;               // why a value was refused

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void marques(QPainter& p) override;
    void souris_pressee(QMouseEvent* e) override;
    void souris_deplacee(QMouseEvent* e) override;
    void souris_relachee(QMouseEvent* e) override;

private:
    // The zoom rectangle being dragged, and the marker that follows the curve.
    QPoint m_depart, m_courant;
    bool m_glisse = false;
    QPoint m_marque{-1, -1};
    void montre_resultats();
};
