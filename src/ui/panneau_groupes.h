#pragma once
// The main window's group commands (panneau_groupes.cpp).
#include "groups/regroupement.h"

#include <QGroupBox>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class TForm1;
struct fenetres_application;

// "Grouper les échantillons": the compared column, the folding, the comparison, the target.
class panneau_regroupement : public QGroupBox {
    Q_OBJECT
public:
    explicit panneau_regroupement(QWidget* parent = nullptr);
    options_regroupement options() const;
    void montre_colonne(const QString& nom);
    void montre_comparaison(int c);

    QButtonGroup* colonne = nullptr;      // "en fonction des..."
    QButtonGroup* comparaison = nullptr;
    QButtonGroup* cible = nullptr;        // "cible "
    QCheckBox* majuscules = nullptr;      // "majuscule = minuscule"
    QPushButton* traiter = nullptr;       // "Traiter "
    QPushButton* fermer = nullptr;
};

// Buttons under the legend table, the grouping panel, the "Groupe" cell and header.
void installe_commandes_groupes(fenetres_application& f);
void legendes_vues_a_jour(TForm1* principale);
