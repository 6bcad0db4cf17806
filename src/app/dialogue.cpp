#include "app/dialogue.h"

#include "app/messages.h"
#include "base/nombre.h"

#include <cstdio>

namespace {
repondeur_dialogue g_repondeur;
afficheur_information g_afficheur;
repondeur_nombres g_repondeur_nombres;
std::function<void()> g_bip;
} // namespace

// Unreadable number text found on the main thread is shown as any other notice.
[[maybe_unused]] static const bool g_nombres_relies = (installe_signaleur_nombre(&affiche_information), true);

QChar dialogue_message(const QString& titre, const QString& mode, const QString& texte,
                       const QString& legende_non, const QString& legende_oui)
{
    if (g_repondeur)
        return g_repondeur(titre, mode, texte, legende_non, legende_oui);
    return QLatin1Char('E');
}

QChar dialogue_message_nombres(const QString& titre, const QString& mode, const QString& texte,
                               QString& premier, QString* second)
{
    if (g_repondeur_nombres)
        return g_repondeur_nombres(titre, mode, texte, premier, second);
    return dialogue_message(titre, mode, texte);
}

void affiche_information(const QString& texte)
{
    if (g_afficheur) {
        g_afficheur(texte);
        return;
    }
    std::fprintf(stderr, "%s\n", texte.toLocal8Bit().constData());
}

void affiche_message(int n) { affiche_information(texte_message(n)); }

void installe_repondeur_dialogue(repondeur_dialogue r) { g_repondeur = std::move(r); }
void installe_afficheur_information(afficheur_information a) { g_afficheur = std::move(a); }
void installe_repondeur_nombres(repondeur_nombres r) { g_repondeur_nombres = std::move(r); }

void bip()
{
    if (g_bip)
        g_bip();
}

void installe_bip(std::function<void()> b) { g_bip = std::move(b); }
