#pragma once
// The column help of the analysis table: the main window asks for three lines for the column
// under the pointer through its aide_colonne seam.
class TForm1;

// Fills TForm1::aide_colonne with the help lines of the column's header.
void installe_aide_colonnes(TForm1& f);
