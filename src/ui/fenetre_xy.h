#pragma once
// TForm2: the window of the binary XY diagrams; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm2 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};
