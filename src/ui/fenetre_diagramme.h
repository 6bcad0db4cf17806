#pragma once
// Base of the windows that show one diagram on a screen image: the image in a scroll area,
// the drawing area that hands mouse and wheel to the window, the zoom on the shared drawing
// size and the keys every diagram window answers the same way (Esc, Page Up/Down, F4,
// Alt + arrows). A window composes it with its option panel and paints its own diagram.
#include "ui/fenetre_outil.h"

#include <QImage>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QPainter;
class QScrollArea;
class QWheelEvent;
class zone_image;

class fenetre_diagramme : public fenetre_outil {
    Q_OBJECT
public:
    // What of the common behaviour a window takes.
    struct conduite {
        bool zoom = true;                   // Page Up/Down, F4 and Alt + arrows
        bool zoom_molette = false;          // the wheel zooms when the program's option says so
        bool dessin_a_l_ouverture = false;  // the first show draws when nothing is drawn yet
        bool fond_colore = true;            // the panel's khaki ground
    };
    fenetre_diagramme(const QString& nom, QWidget* parent, conduite c);

    QImage image_ecran;

    // The window's screen drawing, after reading its controls (F4, zoom, first show).
    virtual void redessine() = 0;
    // "+" / "-" on the shared drawing size: false (with a beep) when the zoom is refused.
    bool agrandit();
    bool reduit();
    // The widget that shows the screen image (a batch stroke repaints a part of it).
    QWidget* zone_dessin() const { return zone; }

protected:
    friend class zone_image;
    QScrollArea* defilement = nullptr;
    QWidget* zone = nullptr;

    // A fresh white W x H screen image painted by `dessin`; the scroll position is kept.
    void peint_image(int W, int H, const std::function<void(QPainter&)>& dessin);
    // The drawing area takes the image's size and shows it again.
    void montre_image();
    // A fixed square screen image (the screen's height less `marge`) at the left of the window,
    // which never grows past the screen; the layout, for the panel at its right.
    QHBoxLayout* place_image_carree(int marge);
    // The yellow label that names a picked analysis beside the pointer.
    QLabel* cree_panneau_info();
    // A window made lower than the drawing zooms it out until it fits (not below `plancher`
    // pixels of window height); the next drawing takes the size.
    void ajuste_a_la_hauteur(int plancher);

    // Mouse on the drawing area, in its pixels.
    virtual void souris_pressee(QMouseEvent*) {}
    virtual void souris_deplacee(QMouseEvent*) {}
    virtual void souris_relachee(QMouseEvent*) {}
    // Marks painted over the screen image (not kept in it).
    virtual void marques(QPainter&) {}
    // Esc: back to the table.
    virtual void retour() {}

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void molette(QWheelEvent* e);
    conduite m_conduite;
};
