#pragma once
// TForm11: the Stabler window. Its fields map onto options_stabler; the waters are the Stiff
// slots.
#include "diagrams/stabler/stabler.h"
#include "ui/fenetre_composition.h"

#include <array>

class QCheckBox;
class QComboBox;
class QSpinBox;

class TForm11 : public fenetre_composition {
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);

    diagramme_stabler stabler;
    diagramme& figure() override { return stabler; }
    bool lit_controles() override;
    void apres_dessin() override;
    void taille_dessin(int& W, int& H) const override;
    // The alkalinity choices: `n`, `TDS`, `Libellé`, `Groupe` and every column from `T°C` on.
    void remplit_alcalinite();
    void montre_options();

    QSpinBox* hauteur = nullptr;
    QSpinBox* taille = nullptr;
    QComboBox* afficher = nullptr;
    QComboBox* format = nullptr;
    QCheckBox* case_titre = nullptr;
    QLineEdit* edit_lieu = nullptr;
    QSpinBox* taille_titre = nullptr;
    QCheckBox* case_gras = nullptr;
    QComboBox* position = nullptr;
    QCheckBox* case_titre2 = nullptr;
    QCheckBox* case_exterieur = nullptr;
    QLineEdit* edit_alcalinite = nullptr;
    QComboBox* donnees_alcalinite = nullptr;
    QPushButton* couleur_noms = nullptr;
    std::array<QPushButton*, nb_segments_stabler> pastilles{};

private:
    bool m_message_montre = false;
};
