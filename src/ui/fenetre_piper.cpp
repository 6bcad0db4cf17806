#include "ui/fenetre_piper.h"

TForm3::TForm3(QWidget* parent) : fenetre_outil(QStringLiteral("TForm3"), parent)
{
    ajoute_bouton_imprimer();
}
