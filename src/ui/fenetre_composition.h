#pragma once
// What the Schoeller, Stiff and Stabler windows share: the drawing in a scrolling area on the
// left, the option panel on the right, the frame's buttons ("Tableau", "Valider", "+", "-",
// "Presse papier", "Enregistrer l'image", "Fonte", "Quitter"), the drag, the keys and the
// zoom. Each window adds its own controls to `options` and paints its diagram.
#include "diagrams/cadre/cadre.h"
#include "ui/fenetre_diagramme.h"

#include <QImage>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class fenetre_composition : public fenetre_diagramme {
    Q_OBJECT
public:
    fenetre_composition(const QString& nom, QWidget* parent = nullptr);

    // The frame launch: drawing size from the screen (square when asked), then a drawing.
    void lance(bool carre);
    // Redraw in mode 'E' after reading the controls (a refused field: nothing drawn).
    void redessine() override;

    QPushButton* bouton_fonte = nullptr;
    QLabel* coordonnees = nullptr;  // "X et Y en 1/1000"
    QLabel* panneau_info = nullptr;
    QLabel* message = nullptr;  // under the buttons: why a field was refused

    // The window's diagram, its controls read into its options, its drawing size.
    virtual diagramme& figure() = 0;
    virtual bool lit_controles() = 0;
    virtual void apres_dessin() {}
    // The screen drawing (a window that records its points draws through its own entry).
    virtual void dessin_ecran(QPainter& p, int H, int W) { figure().traite_canvas(p, k_mode_ecran, H, W); }
    virtual void taille_dessin(int& W, int& H) const;
    // A click on the drawing (pixels of the screen image).
    virtual void clic(QPoint) {}
    void tableau();
    void defile(int dx, int dy);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void souris_pressee(QMouseEvent* e) override;
    void souris_deplacee(QMouseEvent* e) override;
    void souris_relachee(QMouseEvent* e) override;
    void retour() override { tableau(); }
    QVBoxLayout* options = nullptr;
    QWidget* panneau = nullptr;
    // A labelled line edit of the panel; Enter redraws.
    QLineEdit* champ(QGridLayout* g, int r, const QString& texte, const QString& valeur);
    // Reads a number typed with either separator; false when it is not one.
    static bool nombre_de(QLineEdit* e, double& v);
    bool m_carre = true;

private:
    bool m_glisse = false;
    QPoint m_dernier;
};

// Swatch button painted in its colour.
void colorie_bouton(QPushButton* b, const QColor& c);
