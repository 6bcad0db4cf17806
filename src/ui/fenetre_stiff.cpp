#include "ui/fenetre_stiff.h"

TForm5::TForm5(QWidget* parent) : fenetre_outil(QStringLiteral("TForm5"), parent)
{
    ajoute_bouton_imprimer();
}
