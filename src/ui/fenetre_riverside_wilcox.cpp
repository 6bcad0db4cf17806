#include "ui/fenetre_riverside_wilcox.h"

TForm10::TForm10(QWidget* parent) : fenetre_outil(QStringLiteral("TForm10"), parent)
{
    ajoute_bouton_imprimer();
}
