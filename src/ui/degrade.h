#pragma once
// Vertical colour gradient of 256 bands painted on a window's client area.
#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

class TDegradeClass {
public:
    TDegradeClass(QColor haut, QColor bas) : m_haut(haut), m_bas(bas) {}

    // Band i (0..255) covers i*h/256 .. (i+1)*h/256 and mixes top + i*(bottom-top)/255,
    // both rounded.
    static QColor couleur_bande(QColor haut, QColor bas, int i);
    static int debut_bande(int hauteur, int i);

    void peint(QPainter& p, const QRect& zone) const;
    // Paints the whole client area of the window (call from its paintEvent).
    void peint(QWidget* fenetre) const;

    QColor haut() const { return m_haut; }
    QColor bas() const { return m_bas; }

private:
    QColor m_haut;
    QColor m_bas;
};
