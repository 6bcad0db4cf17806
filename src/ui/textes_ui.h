#pragma once
// Every visible text of a window comes from the message list: a window registers, once,
// which message goes to which caption, hint, menu item or radio item, and applique_textes
// assigns them all again at each change of language.
#include <QObject>

enum class sorte_texte { legende, bulle, element };

// `element` is the item index for sorte_texte::element (radio groups, combo boxes, lists).
void enregistre_texte(QObject* controle, int message, sorte_texte sorte = sorte_texte::legende,
                      int element = -1);
// Assigns every registered text from the current message list.
void applique_textes();
// Number of registered assignments (the language tests walk them).
int nb_textes_enregistres();
// Message number of the n-th registration.
int message_enregistre(int n);
