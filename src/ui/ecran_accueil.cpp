/*
 * Builds a frameless splash centred on the primary screen, paints it by hand and closes it shortly
 * after the mouse moves over it.
 */
#include "ui/ecran_accueil.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

ecran_accueil::ecran_accueil()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing deletes the object, so a holder needs a guarded pointer such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Hydrochimie vadrolines"));
    // Without tracking, move events come only while a button is held.
    setMouseTracking(true);
    resize(520, 260);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void ecran_accueil::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);
    QPainter p(this);
    p.fillRect(rect(), QColor(213, 189, 117));
    p.setPen(QColor(60, 40, 10));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f(QStringLiteral("Liberation Sans"), 28, QFont::Bold);
    p.setFont(f);
    p.drawText(rect().adjusted(0, 40, 0, -120), Qt::AlignCenter, QStringLiteral("V a d r o l i n e s"));
    f.setPointSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(rect().adjusted(0, 120, 0, -60), Qt::AlignCenter, QStringLiteral("( v 9.40 )"));
}

void ecran_accueil::mouseMoveEvent(QMouseEvent* e)
{
    Q_UNUSED(e);
    // The timer is dropped if the splash is destroyed first.
    QTimer::singleShot(200, this, &QWidget::close);
}
