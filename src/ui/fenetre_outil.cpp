/*
 * Gives the diagram and tool windows their common parts: the print button, the return to the main
 * window on closing, scrolling by keys and a few panel widgets. The base class holds the window
 * behaviour; the free functions keep no state and can be called by any window.
 */
#include "ui/fenetre_outil.h"

#include "ui/fenetre_principale.h"
#include "ui/textes_ui.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>

#include <algorithm>
#include <QVBoxLayout>

fenetre_outil::fenetre_outil(const QString& nom, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(nom);
    resize(900, 650);
}

void fenetre_outil::ajoute_bouton_imprimer()
{
    // A second call keeps the existing button instead of stacking another on it.
    if (Imprimer)
        return;
    Imprimer = new QPushButton(this);
    enregistre_texte(Imprimer, 214);
    Imprimer->setObjectName(QStringLiteral("Imprimer"));
    Imprimer->move(8, 8);
}

// The main window is enabled again before this one goes, or it would stay unusable; Form1 may be
// null.
void fenetre_outil::closeEvent(QCloseEvent* e)
{
    if (TForm1* f = Form1()) {
        f->setEnabled(true);
        f->activateWindow();
    }
    QWidget::closeEvent(e);
}

bool defile_par_fleche(QAbstractScrollArea* zone, const QKeyEvent* e)
{
    if (!zone || !(e->modifiers() & Qt::AltModifier))
        return false;
    int dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -10; break;
    case Qt::Key_Right: dx = 10; break;
    case Qt::Key_Up: dy = -10; break;
    case Qt::Key_Down: dy = 10; break;
    default: return false;
    }
    // Both bars are set although one step is 0; setValue keeps the result within the bar's range.
    zone->horizontalScrollBar()->setValue(zone->horizontalScrollBar()->value() + dx);
    zone->verticalScrollBar()->setValue(zone->verticalScrollBar()->value() + dy);
    return true;
}

QSpinBox* champ_entier(QWidget* parent, const char* nom, int min, int max)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromUtf8(nom));
    s->setRange(min, max);
    s->setKeyboardTracking(false);
    return s;
}

QImage image_ecran_carree(int marge)
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    // With 1040 pixels available and a margin of 200 the side is 840; with 450 it would be 250 and
    // is raised to 300.
    const int cote = ecran ? std::clamp(ecran->availableGeometry().height() - marge, 300, 1400) : 760;
    QImage image(cote, cote, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The labels belong to the box, and `lignes` only points to them. `initiales`, when given, must
// hold three strings.
QWidget* boite_lignes_aide(QWidget* parent, QLabel* (&lignes)[3], const char* const* initiales)
{
    auto* boite = new QWidget(parent);
    auto* la = new QVBoxLayout(boite);
    la->setContentsMargins(2, 2, 2, 2);
    la->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        lignes[i] = new QLabel(initiales ? QString::fromUtf8(initiales[i]) : QString(), boite);
        lignes[i]->setObjectName(QStringLiteral("aide%1").arg(i + 1));
        // A long help text is cut at the panel's edge: it must not widen the panel past the
        // screen each time the pointer moves.
        lignes[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        la->addWidget(lignes[i]);
    }
    boite->setStyleSheet(QStringLiteral("background: rgb(255,255,225);"));
    return boite;
}
