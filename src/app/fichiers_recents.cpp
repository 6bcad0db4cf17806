/*
 * Keeps the recent-file list the same in memory and on disk, since both the start-up read and each
 * addition end in ecrit_places. The list in memory holds five places, the unused ones being empty
 * strings at the end. Files that have vanished are dropped on either path and the later ones move
 * up.
 */
#include "app/fichiers_recents.h"

#include "app/etat.h"
#include "base/fichier_texte.h"
#include "app/rep_programme.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int k_places = 5;

void ecrit_places(const QStringList& places)
{
    QStringList l = places;
    l.resize(k_places);
    etat().fichiers_recents = l;
    ecrire_lignes(chemin_fichiers_recents(), l);
}
}  // namespace

QString chemin_fichiers_recents() { return chemin_programme(QStringLiteral("~vadrolines.~rvr")); }

void lire_fichiers_recents()
{
    QStringList gardes;
    for (const QString& brute : lire_lignes(chemin_fichiers_recents())) {
        const QString chemin = brute.trimmed();
        if (gardes.size() >= k_places)
            break;
        if (!chemin.isEmpty() && QFileInfo(chemin).isFile() && !gardes.contains(chemin))
            gardes << chemin;
    }
    ecrit_places(gardes);
}

void ajoute_fichier_recent(const QString& chemin)
{
    if (chemin.isEmpty())
        return;
    bool present = false;
    const QStringList lignes = lire_lignes(chemin_fichiers_recents(), &present);
    QStringList places = etat().fichiers_recents;
    // Guarantees that place 0 exists for the at(0) below.
    places.resize(k_places);
    const bool liste = present && lignes.contains(chemin);
    if (!liste && chemin != places.at(0)) {
        // The new path pushes the others down, and the resize drops a sixth.
        places.prepend(chemin);
        places.resize(k_places);
    }
    QStringList existants;
    for (const QString& p : places)
        if (!p.isEmpty() && QFileInfo(p).isFile())
            existants << p;
    ecrit_places(existants);
}

QString libelle_fichier_recent(const QString& chemin)
{
    if (chemin.size() <= 100)
        return chemin;
    // On Linux, a long path under /home ending in eaux.dia shows as "/ho.../eaux.dia".
    return chemin.left(3) + QStringLiteral("...") + QDir::separator() + QFileInfo(chemin).fileName();
}
