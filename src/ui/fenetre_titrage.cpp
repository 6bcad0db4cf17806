#include "ui/fenetre_titrage.h"

TForm9_pH::TForm9_pH(QWidget* parent) : fenetre_outil(QStringLiteral("TForm9_pH"), parent)
{
    ajoute_bouton_imprimer();
}
