#pragma once
// TForm6: the window of the picture export; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm6 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
};
