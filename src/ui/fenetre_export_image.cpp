#include "ui/fenetre_export_image.h"

TForm6::TForm6(QWidget* parent) : fenetre_outil(QStringLiteral("TForm6"), parent)
{
}
