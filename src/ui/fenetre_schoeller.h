#pragma once
// TForm4: the window of the Schoeller-Berkaloff diagram; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm4 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
};
