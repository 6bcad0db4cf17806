#pragma once
// The main window's document, for the windows and the tests that drive them. Nothing below
// the windows sees this header (the build refuses it there): the core takes the document it
// works on as an argument.
#include "document/document.h"

document& document_principal();
// Its parts, as the windows name them.
grille_texte& tableau_principal();
grille_texte& grille_options_groupes();
donnees_dia& sections_courantes();
options_calcul& options_courantes();
QString& mode_balance();
QString& temperature_defaut();
