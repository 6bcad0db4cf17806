#pragma once
// The splash shown while the windows are created; moving the mouse over it closes it.
#include <QWidget>

class ecran_accueil : public QWidget {
    Q_OBJECT
public:
    ecran_accueil();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};
