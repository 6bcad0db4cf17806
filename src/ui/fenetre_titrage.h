#pragma once
// TForm9_pH: the window of the pH titration; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm9_pH : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm9_pH(QWidget* parent = nullptr);
};
