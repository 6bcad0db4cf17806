// Figures of a change of language: reading a complete language file and reassigning the
// texts of a window with the size of the program's (about 550 controls).
#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/messages.h"
#include "app/rep_programme.h"
#include "ui/textes_ui.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {
void ecrit_fichier_complet()
{
    QStringList lignes;
    // Lines have the form "12 Texte du message numéro 12", with numbers from 1 to 1156 without a
    // gap, so the numbers used by the window below all have a text.
    for (int k = 1; k <= 1156; ++k)
        lignes.append(QString::number(k) + QStringLiteral(" Texte du message numéro ") + QString::number(k));
    // Both languages get the same lines, so reading one costs as much as reading the other.
    ecrire_lignes(chemin_programme(k_langue_francais), lignes);
    ecrire_lignes(chemin_programme(k_langue_anglais), lignes);
}
} // namespace

static void lecture_fichier_langue_1156_lignes(benchmark::State& state)
{
    ecrit_fichier_complet();
    for (auto _ : state)
        benchmark::DoNotOptimize(lire_fichier_langue(k_langue_francais));
}
BENCHMARK(lecture_fichier_langue_1156_lignes)->Unit(benchmark::kMicrosecond);

static void changement_de_langue_550_textes(benchmark::State& state)
{
    ecrit_fichier_complet();
    QWidget fenetre;
    // 275 labels take texts 1 to 275 and 275 buttons take texts 300 to 574, which makes 550. The
    // window is their parent and deletes them.
    for (int i = 0; i < 275; ++i) {
        enregistre_texte(new QLabel(&fenetre), 1 + i);
        enregistre_texte(new QPushButton(&fenetre), 300 + i, sorte_texte::bulle);
    }
    bool anglais = false;
    for (auto _ : state) {
        // The language alternates, French first, so each pass asks for another file than the pass
        // before.
        etat().fichier_langue = anglais ? k_langue_anglais : k_langue_francais;
        anglais = !anglais;
        applique_langue();
    }
}
BENCHMARK(changement_de_langue_550_textes)->Unit(benchmark::kMicrosecond);
