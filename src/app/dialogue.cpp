/*
 * Routes the core's questions, notices and beeps to the functions installed for them, which are
 * kept together in one share of the process state. Each call looks up its function at that moment,
 * so a new installation takes effect at once. Installing an empty function brings back the default
 * behaviour.
 */
#include "app/dialogue.h"

#include "app/etat.h"
#include "app/messages.h"
#include "base/nombre.h"

#include <cstdio>

namespace {
// What answers the core's questions and notices: installed by the GUI, the batch or a test.
struct repondeurs_dialogue {
    repondeur_dialogue repondeur;
    afficheur_information afficheur;
    repondeur_nombres nombres;
    std::function<void()> bip;
};
// Resetting the state assigns a fresh value to this share, so every installed function is dropped
// and must be installed again afterwards.
repondeurs_dialogue& repondeurs() { return etat().partie<repondeurs_dialogue>(); }
} // namespace

// Unreadable number text found on the main thread is shown as any other notice.
[[maybe_unused]] static const bool g_nombres_relies = (installe_signaleur_nombre(&affiche_information), true);

QChar dialogue_message(const QString& titre, const QString& mode, const QString& texte,
                       const QString& legende_non, const QString& legende_oui)
{
    if (repondeurs().repondeur)
        return repondeurs().repondeur(titre, mode, texte, legende_non, legende_oui);
    return QLatin1Char('E');
}

QChar dialogue_message_nombres(const QString& titre, const QString& mode, const QString& texte,
                               QString& premier, QString* second, const libelles_nombres& libelles)
{
    // Without a number window the question is asked as a plain one: the answer still counts, but
    // both numbers keep their values and the first field's label is unused.
    if (repondeurs().nombres)
        return repondeurs().nombres(titre, mode, texte, premier, second, libelles);
    return dialogue_message(titre, mode, texte, libelles.legende_non, libelles.legende_oui);
}

void affiche_information(const QString& texte)
{
    if (repondeurs().afficheur) {
        repondeurs().afficheur(texte);
        return;
    }
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
}

void affiche_message(int n) { affiche_information(texte_message(n)); }

void installe_repondeur_dialogue(repondeur_dialogue r) { repondeurs().repondeur = std::move(r); }
void installe_afficheur_information(afficheur_information a) { repondeurs().afficheur = std::move(a); }
void installe_repondeur_nombres(repondeur_nombres r) { repondeurs().nombres = std::move(r); }

void bip()
{
    if (repondeurs().bip)
        repondeurs().bip();
}

void installe_bip(std::function<void()> b) { repondeurs().bip = std::move(b); }
