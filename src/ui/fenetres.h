#pragma once
// Every window of the process, created once at start in a fixed order and kept to the end.
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm10;
class TForm11;
class TFormStat;
class TForm9_pH;
class TForm_choix_xls;
class TForm_CHD;
class TForm_durov;
class TForm_Constante;
class TForm9;
class QWidget;
class controleur;

struct fenetres_application {
    TForm1* Form1 = nullptr;
    TForm3* Form3 = nullptr;    // Piper
    TForm4* Form4 = nullptr;    // Schoeller
    TForm5* Form5 = nullptr;    // Stiff
    TForm2* Form2 = nullptr;    // XY
    TForm6* Form6 = nullptr;    // picture export
    TForm_Constante* Form_Constante = nullptr;
    TForm7* Form7 = nullptr;    // groups
    TForm8* Form8 = nullptr;    // Korjinski
    TFormStat* FormStat = nullptr;
    TForm9_pH* Form9_pH = nullptr;
    TForm9* Form9 = nullptr;    // message dialog (owned by its accessor)
    TForm10* Form10 = nullptr;  // Riverside / Wilcox
    TForm_choix_xls* Form_choix_xls = nullptr;
    TForm11* Form11 = nullptr;  // Stabler
    TForm_CHD* Form_CHD = nullptr;
    TForm_durov* Form_durov = nullptr;  // expanded Durov
    controleur* liens = nullptr;        // the signals between the windows (ui/controleur.h)
};

// Creates the windows in their order (the main window first) and connects what each asks of
// another through the controller. Calling it again returns the same windows.
fenetres_application& cree_fenetres();
// The windows (all null before cree_fenetres); detruit_fenetres releases them in reverse order.
fenetres_application& fenetres();
void detruit_fenetres();
