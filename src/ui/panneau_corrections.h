#pragma once
// The corrections of the pass in the lower left of the main window: the four exclusive check
// boxes (correction factors, precipitation model, HCO3 rule, Al rule) with what each shows,
// the conductivity copy, and the menu items "TDS sans SiO2" and "calcul du facteur de
// concentration". The controls are read into options_calcul before every pass.
class TForm1;
void installe_panneau_corrections(TForm1* fenetre);
