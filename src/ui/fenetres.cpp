#include "ui/fenetres.h"

#include "ui/fenetre_choix_feuille.h"
#include "ui/fenetre_classification.h"
#include "ui/fenetre_constantes.h"
#include "ui/fenetre_message.h"
#include "ui/fenetre_principale_aide.h"
#include "ui/fenetre_export_image.h"
#include "ui/fenetre_groupes.h"
#include "ui/fenetre_korjinski.h"
#include "ui/fenetre_phreeqc.h"
#include "ui/fenetre_piper.h"
#include "ui/fenetre_principale.h"
#include "ui/fenetre_riverside_wilcox.h"
#include "ui/fenetre_schoeller.h"
#include "ui/fenetre_stabler.h"
#include "ui/fenetre_statistiques.h"
#include "ui/fenetre_stiff.h"
#include "ui/fenetre_titrage.h"
#include "ui/fenetre_xy.h"

#include "chem/calcul.h"
#include "chem/ions.h"
#include "io/document_dia.h"
#include "table/operations_tableau.h"
#include "ui/textes_ui.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {
fenetres_application g_fenetres;
} // namespace

fenetres_application& fenetres() { return g_fenetres; }

fenetres_application& cree_fenetres()
{
    fenetres_application& f = g_fenetres;
    if (f.Form1)
        return f;
    f.Form1 = new TForm1;
    f.Form3 = new TForm3;
    f.Form4 = new TForm4;
    f.Form5 = new TForm5;
    f.Form2 = new TForm2;
    f.Form6 = new TForm6;
    // The constants window fills table_ions, so it exists before any file is read.
    f.Form_Constante = new TForm_Constante;
    f.Form7 = new TForm7;
    f.Form8 = new TForm8;
    f.FormStat = new TFormStat;
    f.Form9_pH = new TForm9_pH;
    f.Form9 = Form9();
    f.Form10 = new TForm10;
    f.Form_choix_xls = new TForm_choix_xls;
    f.Form11 = new TForm11;
    f.Form_CHD = new TForm_CHD;

    f.Form1->fenetre_export_image = [] { return static_cast<QWidget*>(g_fenetres.Form6); };
    installe_aide_colonnes(*f.Form1);
    // A value typed with "m" is mmol/L: its column's ion gives the molar mass.
    installe_masse_molaire([](const QString& entete) { return masse_molaire_entete(entete); });
    // The default temperature and the constants window's temperature are linked.
    f.Form1->sur_temperature_calcul = [](const QString& t) { g_fenetres.Form_Constante->fixe_temperature(t); };
    f.Form_Constante->sur_temperature_validee = [](const QString& t) {
        g_fenetres.Form1->temperature_depuis_constantes(t);
    };
    // Every read of a file and every deletion ends with the calculation pass.
    f.Form1->calcul_apres_modification = [] { g_fenetres.Form1->calcul_general_tableau(); };
    installe_apres_lecture([] {
        options_courantes().calcul_seul = false;
        g_fenetres.Form1->calcul_general_tableau();
    });
    installe_phreeqc(*f.Form1);
    auto* constantes = f.Form1->menu_calcul->addAction(QString());
    enregistre_texte(constantes, 1062);
    QObject::connect(constantes, &QAction::triggered, f.Form1,
                     [] { g_fenetres.Form_Constante->montre_sur(g_fenetres.Form1); });
    return f;
}

void detruit_fenetres()
{
    fenetres_application& f = g_fenetres;
    delete f.Form_CHD;
    delete f.Form11;
    delete f.Form_choix_xls;
    delete f.Form10;
    delete f.Form9_pH;
    delete f.Form_Constante;
    delete f.FormStat;
    delete f.Form8;
    delete f.Form7;
    delete f.Form6;
    delete f.Form2;
    delete f.Form5;
    delete f.Form4;
    delete f.Form3;
    delete f.Form1;
    f = fenetres_application{};
}
