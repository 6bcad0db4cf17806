#pragma once
// The numbered message list loaded from the language files.
#include <QString>
#include <QStringList>

// Entry 0 is a single space; entry n is message n.
QStringList& liste_messages();

// Entry n, or "ww(" + n + ")=?" when the list is shorter.
QString texte_message(int n);

// Loads one language file of the program folder. Built-in names replace the list; any other
// file replaces only the numbers it holds. Returns false when the file is missing.
bool lire_fichier_langue(const QString& nom);

// True for the four language files the program ships.
bool est_fichier_langue_integre(const QString& nom);

// Display mode "avec n°": texts keep their message number in front.
bool& mode_avec_numero();
