#pragma once
// TForm8: the window of the Korjinski diagrams; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm8 : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
};
