#include "ui/fenetre_principale.h"

void TForm1::construit_fichiers() {}
