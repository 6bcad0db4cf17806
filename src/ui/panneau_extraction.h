#pragma once
// The extraction panel: minimum and maximum, or mean and standard deviation, of the marked
// columns per group or over every analysis ("Calcul ->", file "extrait.txt"), and one column
// laid out with one column per group ("Extraire ->", file "extrait2.txt"). The result goes to
// the clipboard and opens in the text editor.
class TForm1;
void installe_panneau_extraction(TForm1* fenetre);
