#include "ui/fenetre_classification.h"

TForm_CHD::TForm_CHD(QWidget* parent) : fenetre_outil(QStringLiteral("TForm_CHD"), parent)
{
}
