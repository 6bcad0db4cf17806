/*
 * Shows a diagram as a finished raster image inside a scroll area and leaves the drawing itself to
 * the derived window. A redraw goes from redessine through peint_image, which fills image_ecran,
 * to montre_image, which resizes the drawing area; painting then copies the image and lays the
 * marks over it. Mouse events on the area are handed to the window's handlers. Zoom steps act on
 * the size held by dessins(), so they become visible only after redessine.
 */
#include "ui/fenetre_diagramme.h"

#include "app/parametres.h"
#include "diagrams/cadre/cadre.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// The screen image; mouse and wheel go to the window.
class zone_image : public QWidget {
public:
    zone_image(fenetre_diagramme& f, QWidget* parent) : QWidget(parent), m_f(f)
    {
        setObjectName(QStringLiteral("zone_dessin"));
        // Without tracking, Qt sends moves only while a button is held, and souris_deplacee would
        // miss plain hovering.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Copied unscaled at the origin, so a mouse position in this widget is also a pixel of
        // image_ecran.
        p.drawImage(0, 0, m_f.image_ecran);
        m_f.marques(p);
    }
    void mousePressEvent(QMouseEvent* e) override { m_f.souris_pressee(e); }
    void mouseMoveEvent(QMouseEvent* e) override { m_f.souris_deplacee(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { m_f.souris_relachee(e); }
    void wheelEvent(QWheelEvent* e) override { m_f.molette(e); }

private:
    fenetre_diagramme& m_f;
};

fenetre_diagramme::fenetre_diagramme(const QString& nom, QWidget* parent, conduite c)
    : fenetre_outil(nom, parent), m_conduite(c)
{
    ajoute_bouton_imprimer();
    if (c.fond_colore) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(186, 184, 135));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    defilement = new QScrollArea(this);
    defilement->setObjectName(QStringLiteral("defilement"));
    zone = new zone_image(*this, defilement);
    defilement->setWidget(zone);
}

void fenetre_diagramme::peint_image(int W, int H, const std::function<void(QPainter&)>& dessin)
{
    // Read before the image changes: resizing the area can shrink the scroll ranges and clamp both
    // positions.
    const int h_defil = defilement->horizontalScrollBar()->value(), v_defil = defilement->verticalScrollBar()->value();
    image_ecran = QImage(W, H, QImage::Format_RGB32);
    // A page the diagram leaves unpainted shows white, as on paper.
    image_ecran.fill(Qt::white);
    {
        QPainter p(&image_ecran);
        dessin(p);
    }
    montre_image();
    defilement->horizontalScrollBar()->setValue(h_defil);
    defilement->verticalScrollBar()->setValue(v_defil);
}

void fenetre_diagramme::montre_image()
{
    zone->setFixedSize(image_ecran.size());
    zone->update();
}

QHBoxLayout* fenetre_diagramme::place_image_carree(int marge)
{
    image_ecran = image_ecran_carree(marge);
    // Opened at the main window's geometry, which may be wider than the screen: the panel
    // must stay in view.
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        setMaximumSize(ecran->availableGeometry().size());
    auto* principal = new QHBoxLayout(this);
    montre_image();
    defilement->setMinimumWidth(400);
    principal->addWidget(defilement, 1);
    return principal;
}

QLabel* fenetre_diagramme::cree_panneau_info()
{
    // A child of the drawing area, so it scrolls with the image and is placed in image pixels.
    auto* l = new QLabel(zone);
    l->setObjectName(QStringLiteral("panneau_info"));
    l->setStyleSheet(QStringLiteral("background: rgb(255,255,160); border: 1px solid black;"));
    l->hide();
    return l;
}

bool fenetre_diagramme::agrandit()
{
    if (!zoom_plus(dessins().W, dessins().H)) {
        QApplication::beep();
        return false;
    }
    redessine();
    return true;
}

bool fenetre_diagramme::reduit()
{
    if (!zoom_moins(dessins().W, dessins().H)) {
        QApplication::beep();
        return false;
    }
    redessine();
    return true;
}

void fenetre_diagramme::ajuste_a_la_hauteur(int plancher)
{
    if (!isVisible())
        return;
    taille_dessins& t = dessins();
    // The window height does not change in the loop, so `plancher` only decides whether it starts.
    // In a window 600 pixels high, a drawing 700 high is reduced until it is at most 560 high or
    // zoom_moins refuses. Nothing is redrawn here.
    while (height() > plancher && t.H > height() - 40 && zoom_moins(t.W, t.H)) {
    }
}

void fenetre_diagramme::molette(QWheelEvent* e)
{
    // An ignored wheel event goes on to the scroll area, which then scrolls as usual.
    if (!m_conduite.zoom_molette || !parametres().zoom_molette) {
        e->ignore();
        return;
    }
    // Wheel down enlarges, wheel up reduces; a refused step only beeps.
    if (e->angleDelta().y() < 0)
        agrandit();
    else
        reduit();
    e->accept();
}

void fenetre_diagramme::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        retour();
        return;
    }
    if (m_conduite.zoom)
        switch (e->key()) {
        case Qt::Key_PageUp: reduit(); return;
        case Qt::Key_PageDown: agrandit(); return;
        case Qt::Key_F4: redessine(); return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // An arrow that defile_par_fleche does not take goes on to the base window.
            if (defile_par_fleche(defilement, e))
                return;
            break;
        default: break;
        }
    fenetre_outil::keyPressEvent(e);
}

void fenetre_diagramme::showEvent(QShowEvent* e)
{
    fenetre_outil::showEvent(e);
    // An image set before the first show is kept as it is.
    if (m_conduite.dessin_a_l_ouverture && image_ecran.isNull())
        redessine();
}
