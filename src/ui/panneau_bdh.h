#pragma once
// The BDH+ panel: the six fields of "vuzUriva.ini", the formatting workbook, and the
// generation of the three files for the database.
class TForm1;
void installe_panneau_bdh(TForm1* fenetre);
