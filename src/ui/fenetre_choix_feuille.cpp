#include "ui/fenetre_choix_feuille.h"

TForm_choix_xls::TForm_choix_xls(QWidget* parent) : fenetre_outil(QStringLiteral("TForm_choix_xls"), parent)
{
}
