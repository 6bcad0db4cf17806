#pragma once
// TForm_CHD: the window of the hierarchical classification; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm_CHD : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm_CHD(QWidget* parent = nullptr);
};
