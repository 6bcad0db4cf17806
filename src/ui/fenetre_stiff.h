#pragma once
// TForm5: the window of the Stiff diagrams; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm5 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};
