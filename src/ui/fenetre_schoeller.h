#pragma once
// TForm4: the Schoeller-Berkaloff window. Its fields map onto options_schoeller; the slot
// table holds each slot's colour, row, dash style and width.
#include "diagrams/schoeller/schoeller.h"
#include "ui/fenetre_composition.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QSpinBox;
class QTableWidget;

class TForm4 : public fenetre_composition {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

    diagramme_schoeller schoeller;
    int emplacement_choisi = 0;

    diagramme& figure() override { return schoeller; }
    bool lit_controles() override;
    void apres_dessin() override;
    void dessin_ecran(QPainter& p, int H, int W) override { schoeller.dessine_ecran(p, H, W); }
    void clic(QPoint q) override;
    void marques(QPainter& p) override;
    // Options → fields (after a data file was read).
    void montre_options();
    // F9 on the slot table: the current cell copied to every row below, after a question.
    void recopie_vers_le_bas();

    QLineEdit* edit_max = nullptr;
    QLineEdit* edit_min = nullptr;
    QLabel* valeurs_lues = nullptr;
    QCheckBox* case_vide = nullptr;
    QLineEdit* edit_vide = nullptr;
    QComboBox* afficher = nullptr;
    QCheckBox* case_tirets = nullptr;
    QLineEdit* edit_ecart = nullptr;
    QComboBox* couleurs = nullptr;
    QCheckBox* case_titre = nullptr;
    QLineEdit* edit_lieu = nullptr;
    QSpinBox* taille = nullptr;
    QCheckBox* case_gras = nullptr;
    QCheckBox* case_titre2 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QListWidget* styles = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int m_cle_sections = 0;
    // The last bounds that could be drawn.
    double m_min = 0.001, m_max = 300;
};
