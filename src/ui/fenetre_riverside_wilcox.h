#pragma once
// TForm10: the window of the Riverside and Wilcox diagrams; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm10 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr);
};
