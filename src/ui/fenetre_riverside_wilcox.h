#pragma once
// TForm10 ("Graph_divers"): the Riverside and Wilcox irrigation diagrams. Its controls map
// onto options_riverside; the figure is the headless diagramme_riverside, painted on the
// screen image here and on the pictures by the export window.
#include "diagrams/riverside/riverside.h"
#include "ui/fenetre_diagramme.h"

#include <QImage>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class vue_options_groupes;

class TForm10 : public fenetre_diagramme {
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr);

    diagramme_riverside irrigation;

    void lit_controles();
    void montre_options();
    // Redraw on the screen image; a stop of the drawing shows its message once.
    void redessine() override;
    // A click on the drawing (pixels of the screen image): the nearest analysis, whose group
    // the group window then offers to change (batch mode once a zone is painted); with Alt or
    // in the legend mode it puts the legend there instead.
    void clic(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier);
    // "Options...": the panel widened so that the whole group options grid shows, or back.
    void bascule_options();
    // Mouse on the drawing: Ctrl + left or right (or the left button in batch mode) paints
    // the batch zone; a plain click picks a point (tests call them directly).
    void presse(QPoint p, Qt::MouseButton bouton, Qt::KeyboardModifiers m);
    void deplace(QPoint p, Qt::MouseButtons boutons);
    bool affectation_par_lot = false;  // "Affectation par lot"
    // The group window for the picked analysis (batch: the zone's analyses).
    std::function<void(int analyse, bool lot)> ouvre_fenetre_groupes;
    std::function<void(QPoint point, bool debut)> peinture_lot;
    std::function<bool()> zone_peinte;
    std::function<void()> apres_dessin;

    QComboBox* type = nullptr;          // "Titre 2": Riverside, Wilcox log, Wilcox
    QComboBox* conductivite = nullptr;  // mesurée, calculée
    QComboBox* ordonnee = nullptr;      // "[meq/L]"
    QCheckBox* case_titre = nullptr;
    QLineEdit* edit_titre = nullptr;
    QCheckBox* case_titre2 = nullptr;
    QCheckBox* case_legende = nullptr;
    QComboBox* afficher = nullptr;      // rien, libellé, nom, n°
    QCheckBox* case_quadrillage = nullptr;
    QCheckBox* case_zones = nullptr;    // "=> afficher"
    QComboBox* mode_couleur = nullptr;
    QTableWidget* qualificatifs = nullptr;
    vue_options_groupes* grille = nullptr;
    QLabel* etat_pointeur = nullptr;
    QPushButton* options_groupes = nullptr;  // "Options..."
    QPushButton* mode_legende = nullptr;     // the next click places the legend
    QWidget* panneau = nullptr;

protected:
    void souris_pressee(QMouseEvent* e) override;
    void souris_deplacee(QMouseEvent* e) override;
    void retour() override;

private:
    bool m_lecture = false;
    bool m_peinture = false;
};
