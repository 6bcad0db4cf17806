#pragma once
// TForm7: the window of the group choice and display; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm7 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
};
