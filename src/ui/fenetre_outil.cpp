#include "ui/fenetre_outil.h"

#include "ui/fenetre_principale.h"
#include "ui/textes_ui.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

fenetre_outil::fenetre_outil(const QString& nom, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(nom);
    resize(900, 650);
}

void fenetre_outil::ajoute_bouton_imprimer()
{
    if (Imprimer)
        return;
    Imprimer = new QPushButton(this);
    enregistre_texte(Imprimer, 214);
    Imprimer->setObjectName(QStringLiteral("Imprimer"));
    Imprimer->move(8, 8);
}

void fenetre_outil::closeEvent(QCloseEvent* e)
{
    if (TForm1* f = Form1()) {
        f->setEnabled(true);
        f->activateWindow();
    }
    QWidget::closeEvent(e);
}
