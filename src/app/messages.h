#pragma once
// The numbered message list loaded from the language files.
#include <QString>
#include <QStringList>

// Entry 0 is a single space; entry n is message n.
QStringList& liste_messages();

// Entry n, or "ww(" + n + ")=?" when the list is shorter.
QString texte_message(int n);

// The four language files the program ships.
inline const QString k_langue_francais = QStringLiteral("Vadroline_lng.fr.txt");
inline const QString k_langue_anglais = QStringLiteral("Vadroline_lng.en.txt");
inline const QString k_langue_allemand = QStringLiteral("Vadroline_lng.de.txt");
inline const QString k_langue_espagnol = QStringLiteral("Vadroline_lng.es.txt");

// Loads one language file of the program folder. Built-in names replace the list; any other
// file replaces only the numbers it holds. A missing file is reported through the message
// window and leaves the list as it was; the result is then false.
bool lire_fichier_langue(const QString& nom);

// True for the four language files the program ships.
bool est_fichier_langue_integre(const QString& nom);

// Display mode "avec n°": texts keep their message number in front.
bool& mode_avec_numero();

// Loads the texts of etat().fichier_langue: the French file alone, otherwise the English
// file first and then the chosen one, so an additional file falls back on English texts.
void charge_langue();

// The language setting read at start: a saved file missing from the program folder falls
// back to the French file.
QString langue_au_demarrage(const QString& fichier_enregistre);

// A language file chosen anywhere: a file outside the program folder is copied into it
// (asking before replacing a different file of the same name there). Returns the file name
// to use, or an empty text when nothing can be used.
QString adopte_fichier_langue(const QString& chemin);
