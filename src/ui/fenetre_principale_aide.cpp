#include "ui/fenetre_principale_aide.h"

#include "chem/aide_colonnes.h"
#include "table/grille_texte.h"
#include "ui/fenetre_principale.h"

void installe_aide_colonnes(TForm1& f)
{
    // The header is read at each move: columns are renamed by every read of a file.
    f.aide_colonne = [&f](int col) { return aide_de_colonne(f.table.cellule(col, 0)); };
}
