#pragma once
// The settings file "~vadrolines.~prm" of key = value lines in the program folder.
#include <QString>

// The value stored under the key, or the default (which is then appended to the file).
QString lire_parametre(const QString& cle, const QString& defaut = {});
// Stores the value under the key; the file is rewritten atomically.
void ecrire_parametre(const QString& cle, const QString& valeur);
