#pragma once
// The export panel "Presse-papier , R, ACP...": the part of the table to write, the unit of
// the ions, the marked columns and their lists, the R variant, and the clusters coming back.
class TForm1;
void installe_panneau_export(TForm1* fenetre);
