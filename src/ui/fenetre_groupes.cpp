#include "ui/fenetre_groupes.h"

TForm7::TForm7(QWidget* parent) : fenetre_outil(QStringLiteral("TForm7"), parent)
{
}
