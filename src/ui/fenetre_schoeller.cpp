#include "ui/fenetre_schoeller.h"

TForm4::TForm4(QWidget* parent) : fenetre_outil(QStringLiteral("TForm4"), parent)
{
    ajoute_bouton_imprimer();
}
