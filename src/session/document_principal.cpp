#include "session/document_principal.h"

#include "app/etat.h"

// A share of the process state, so a reset of the state empties it in place.
document& document_principal() { return etat().partie<document>(); }

grille_texte& tableau_principal() { return document_principal().table; }
grille_texte& grille_options_groupes() { return document_principal().options_groupes; }
donnees_dia& sections_courantes() { return document_principal().sections; }
options_calcul& options_courantes() { return document_principal().calcul; }
QString& mode_balance() { return options_courantes().mode_balance; }
QString& temperature_defaut() { return options_courantes().temperature_defaut; }
