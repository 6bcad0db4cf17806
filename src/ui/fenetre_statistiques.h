#pragma once
// TFormStat: the window of the correlation statistics; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TFormStat : public fenetre_outil {
    Q_OBJECT
public:
    explicit TFormStat(QWidget* parent = nullptr);
};
