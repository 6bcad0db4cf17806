#include "ui/fenetre_stabler.h"

TForm11::TForm11(QWidget* parent) : fenetre_outil(QStringLiteral("TForm11"), parent)
{
    ajoute_bouton_imprimer();
}
