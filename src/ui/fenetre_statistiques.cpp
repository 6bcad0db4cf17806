#include "ui/fenetre_statistiques.h"

TFormStat::TFormStat(QWidget* parent) : fenetre_outil(QStringLiteral("TFormStat"), parent)
{
}
