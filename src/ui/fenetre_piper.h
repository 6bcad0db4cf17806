#pragma once
// TForm3: the window of the Piper diagram; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm3 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
};
