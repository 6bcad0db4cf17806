#pragma once
// Questions and notices raised by the core go through this seam: the GUI installs the
// system's own message window, tests install scripted answers, the batch command answers
// nothing (every question gets "E", notices go to standard error).
#include <QChar>
#include <QString>
#include <functional>

// Returns 'O' for Yes, 'N' for No, 'E' for anything else. The mode's letters choose the
// buttons: N No, O Yes, E Cancel, K OK. Empty captions mean messages 287 (No) and 286 (Yes).
QChar dialogue_message(const QString& titre, const QString& mode, const QString& texte,
                       const QString& legende_non = {}, const QString& legende_oui = {});

// Captions of the number question: its two buttons (empty: messages 287 and 286) and the
// first field's label (empty: "modulo").
struct libelles_nombres {
    QString legende_non, legende_oui, libelle_premier;
};

// The same question with the message window's number fields shown: the first ("modulo")
// preset with `premier`, the second ("sur ... caractères") with `*second` when given. What
// the user typed comes back in them; without a window they are left as they were.
QChar dialogue_message_nombres(const QString& titre, const QString& mode, const QString& texte,
                               QString& premier, QString* second = nullptr, const libelles_nombres& libelles = {});

// Plain information box.
void affiche_information(const QString& texte);
// affiche_message(n): information box with texte_message(n).
void affiche_message(int n);

using repondeur_dialogue = std::function<QChar(const QString& titre, const QString& mode,
                                               const QString& texte, const QString& legende_non,
                                               const QString& legende_oui)>;
using afficheur_information = std::function<void(const QString& texte)>;
using repondeur_nombres = std::function<QChar(const QString& titre, const QString& mode,
                                              const QString& texte, QString& premier,
                                              QString* second, const libelles_nombres& libelles)>;

void installe_repondeur_dialogue(repondeur_dialogue r);
void installe_afficheur_information(afficheur_information a);
void installe_repondeur_nombres(repondeur_nombres r);

// A short beep (a failed write of a memory file, the end of an export). Silent until the
// GUI installs its sound.
void bip();
void installe_bip(std::function<void()> b);
