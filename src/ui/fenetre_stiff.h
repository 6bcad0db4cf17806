/*
 * Declares a window that owns its diagram by value and gives access to its controls through public
 * pointers. The constructor creates the controls, and their Qt parents delete them. lit_controles
 * moves the panel into stiff.options before use, montre_options shows the colours and the title
 * text, and apres_dessin reports on the finished drawing.
 */
#pragma once
// TForm5: the Stiff window and its grid paper. Its fields map onto options_stiff.
#include "diagrams/stiff/stiff.h"
#include "ui/fenetre_composition.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;

class TForm5 : public fenetre_composition {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    diagramme_stiff stiff;
    diagramme& figure() override { return stiff; }
    bool lit_controles() override;
    void apres_dessin() override;
    void taille_dessin(int& W, int& H) const override;
    void montre_options();
    // "Zoom tout": Max and Pas from the largest value read, then a drawing.
    void zoom_tout();

    QLineEdit* edit_max = nullptr;
    QLineEdit* edit_pas = nullptr;
    QLineEdit* edit_distance = nullptr;
    QLabel* valeurs_lues = nullptr;
    QSpinBox* taille_noms = nullptr;
    QComboBox* afficher = nullptr;
    QSpinBox* taille_ions = nullptr;
    // Same order as couleur1 to couleur4 in the options.
    std::array<QPushButton*, 4> pastilles{};
    QComboBox* couleurs = nullptr;
    QCheckBox* case_transparent = nullptr;
    QCheckBox* case_polygones = nullptr;
    QCheckBox* case_compact = nullptr;
    QSpinBox* epaisseur = nullptr;
    QSpinBox* interligne = nullptr;
    QSpinBox* maxi_colonne1 = nullptr;
    QCheckBox* case_titre = nullptr;
    QLineEdit* edit_lieu = nullptr;
    QSpinBox* taille_titre = nullptr;
    QCheckBox* case_gras = nullptr;
    QComboBox* position = nullptr;
    QCheckBox* case_titre2 = nullptr;
    QComboBox* format = nullptr;
    QGroupBox* grilles = nullptr;
    QComboBox* sorte_grille = nullptr;
    QSpinBox* largeur_grille = nullptr;
    QPushButton* couleur_grille = nullptr;
    QSpinBox* interligne_grille = nullptr;
    QPushButton* couleur_gras = nullptr;
    QSpinBox* f_mul = nullptr;
    QSpinBox* f_div = nullptr;

private:
    // Key of the registered document callbacks, needed to withdraw them in the destructor.
    int m_cle_sections = 0;
    bool m_message_montre = false;
    // Last accepted scale. It replaces both fields when either one can't be used.
    double m_max = 3, m_pas = 0.5;
};
