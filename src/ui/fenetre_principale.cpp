#include "ui/fenetre_principale.h"

#include "app/etat.h"
#include "app/messages.h"
#include "table/colonnes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
TForm1* g_form1 = nullptr;
}

TForm1* Form1() { return g_form1; }

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), table(tableau_principal())
{
    g_form1 = this;
    init_tableau_standard(table, lire_colonnes_supplementaires());

    menu_fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    menu_edition = menuBar()->addMenu(QStringLiteral("&Edition"));
    menu_calcul = menuBar()->addMenu(QStringLiteral("&Calcul"));
    menu_options = menuBar()->addMenu(QStringLiteral("&Options"));
    menu_langue = menuBar()->addMenu(QStringLiteral("&Langue"));
    menu_aide = menuBar()->addMenu(QStringLiteral("&Aide"));

    auto* centre = new QWidget(this);
    auto* principal = new QHBoxLayout(centre);
    colonne_panneaux = new QVBoxLayout;
    principal->addLayout(colonne_panneaux);
    auto* droite = new QVBoxLayout;
    ligne_panneaux = new QHBoxLayout;
    droite->addLayout(ligne_panneaux);
    StringGrid1 = new QTableView(centre);
    StringGrid1->setModel(&table);
    StringGrid1->verticalHeader()->hide();
    droite->addWidget(StringGrid1, 1);
    label_statut = new QLabel(centre);
    label_fichier = new QLabel(centre);
    droite->addWidget(label_fichier);
    droite->addWidget(label_statut);
    principal->addLayout(droite, 1);
    setCentralWidget(centre);

    construit_langue();
    construit_fichiers();
    construit_calcul();
    construit_import();

    setWindowTitle(titre_de_base());
    af_nb_analyse();
}

TForm1::~TForm1()
{
    if (g_form1 == this)
        g_form1 = nullptr;
}

QString TForm1::titre_de_base() const
{
    return QStringLiteral("   V  a  d  r  o  l  i  n  e  s     ( v 9.40 )    ");
}

void TForm1::af_nb_analyse()
{
    label_statut->setText(QString::number(table.nb_analyses) + QLatin1Char(' ') + texte_message(97));
}

void TForm1::sortie() { QApplication::quit(); }

void TForm1::closeEvent(QCloseEvent* e)
{
    e->ignore();
    sortie();
}
