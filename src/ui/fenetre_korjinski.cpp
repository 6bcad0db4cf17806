#include "ui/fenetre_korjinski.h"

TForm8::TForm8(QWidget* parent) : fenetre_outil(QStringLiteral("TForm8"), parent)
{
    ajoute_bouton_imprimer();
}
