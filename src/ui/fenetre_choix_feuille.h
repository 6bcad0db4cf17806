#pragma once
// TForm_choix_xls: the window of the workbook sheet choice; its content comes with its own work.
#include "ui/fenetre_outil.h"

class TForm_choix_xls : public fenetre_outil {
    Q_OBJECT
public:
    explicit TForm_choix_xls(QWidget* parent = nullptr);
};
