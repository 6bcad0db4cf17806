#pragma once
// Every visible text of a window comes from the message list: a window registers, once,
// which message goes to which caption, hint, menu item or radio item, and applique_textes
// assigns them all again at each change of language. Windows never set such a text by hand.
#include <QObject>
#include <QString>

#include <functional>

// legende: caption (button, label, group box, menu title, action text, window title of a
// bare widget); bulle: hint; element: item `element` of a radio group (QButtonGroup id),
// combo box, list or tab bar; titre: window title.
enum class sorte_texte { legende, bulle, element, titre };

void enregistre_texte(QObject* controle, int message, sorte_texte sorte = sorte_texte::legende,
                      int element = -1);
// A text built from several messages (a caption such as " " + message 17 + " "): the function
// is called again at each change of language.
void enregistre_texte_compose(QObject* controle, std::function<QString()> compose,
                              sorte_texte sorte = sorte_texte::legende, int element = -1);
// Work redone after the texts at each change of language (default colours that return
// with it, labels rewritten from several sources). Dropped with its owner.
void enregistre_action_langue(QObject* proprietaire, std::function<void()> action);

// Assigns every registered text from the current message list, then runs the actions.
void applique_textes();
// Loads the language files for etat().fichier_langue and assigns every text.
void applique_langue();

// Number of registered assignments (the language tests walk them).
int nb_textes_enregistres();
// Message number of the n-th registration, -1 for a composed text.
int message_enregistre(int n);
// Control of the n-th registration (null once it is gone) and what it sets.
QObject* controle_enregistre(int n);
sorte_texte sorte_enregistree(int n);
