#pragma once
// The expanded Durov window: the diagram of the current table (both triangles and the square)
// in the composition frame, its few options in the panel.
#include "diagrams/durov/durov.h"
#include "ui/fenetre_composition.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class TForm_durov : public fenetre_composition {
    Q_OBJECT
public:
    explicit TForm_durov(QWidget* parent = nullptr);

    diagramme_durov durov;
    diagramme& figure() override { return durov; }
    bool lit_controles() override;
    void apres_dessin() override;

    QCheckBox* case_titre = nullptr;
    QLineEdit* edit_titre = nullptr;
    QSpinBox* taille_titre = nullptr;
    QSpinBox* taille_noms = nullptr;
    QCheckBox* case_legende = nullptr;
    QSpinBox* taille_legende = nullptr;
    QCheckBox* case_projections = nullptr;
    QComboBox* couleurs = nullptr;
    QLabel* compte = nullptr;  // how many waters the last drawing placed, and how many it left out
};
