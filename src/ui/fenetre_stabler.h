#pragma once
// TForm11: the window of the Stabler diagram; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm11 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);
};
