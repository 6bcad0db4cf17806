#include "ui/fenetre_xy.h"

TForm2::TForm2(QWidget* parent) : fenetre_outil(QStringLiteral("TForm2"), parent)
{
    ajoute_bouton_imprimer();
}
