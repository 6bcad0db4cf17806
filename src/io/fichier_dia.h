#pragma once
// The data file ".dia": the whole analysis table, the group legends and colours and the
// settings of the diagram windows. Reading parses into a new table and new sections, so a
// bad file leaves the current work untouched; the caller swaps only on success.
#include "app/progression.h"
#include "io/nature_fichier.h"
#include "document/sections_dia.h"
#include "table/grille_texte.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Most analyses a table holds (plus the header row).
constexpr int k_max_analyses = 10500;
// Longer lines are not part of any file this program writes.
constexpr int k_max_longueur_ligne = 1 << 20;
// Widest table a file may describe.
constexpr int k_max_colonnes = 4000;

// Table rows between two calls of a reader's progression (its count of rows read so far).
constexpr int k_pas_progression = 10;

// Reads the lines of a data file (current or older layout). `cible` is refilled: it keeps at
// least `colonnes_min` columns (its own count when -1) and widens to the widest row of the
// file; nb_analyses is set. Every check comes before the first write into `cible`, so a
// refused file leaves it, and `sections`, as they were. `suivi` hears every ten rows read;
// when it answers false the read stops there and fails with an empty message, nothing written.
bool analyse_lignes_dia(const QStringList& lignes, grille_texte& cible, donnees_dia& sections,
                        QString* erreur, int colonnes_min = -1, const progression& suivi = {});
// Reads a text file (".txt", ".csv") given as a data file; the text import, above this layer,
// is one. The caller hands it over with the read.
using lecteur_texte = std::function<bool(const QString& chemin, grille_texte& cible, QString* erreur)>;
// Same from a file; the messages for a missing file or a foreign first line are the system's.
// A text file goes to `lecteur`; without one it is refused with a message.
bool lire_fichier_dia(const QString& chemin, grille_texte& cible, donnees_dia& sections,
                      QString* erreur, int colonnes_min = -1, const progression& suivi = {},
                      const lecteur_texte& lecteur = {});

// The lines of the data file for this table and these sections. Every section of the layout
// is written in order; one missing from `sections` gets an empty default.
QStringList lignes_fichier_dia(const grille_texte& table, const donnees_dia& sections);
// Atomic save: a failure or a crash mid-save leaves the previous file whole.
bool ecrire_fichier_dia(const QString& chemin, const grille_texte& table,
                        const donnees_dia& sections, QString* erreur);

// Appending an older-layout file: the rows it would add to `table`, each with the table's
// column count, the cells taken under the same header, `n` numbered on from the table.
// `sur_entete` receives the file's first line once it is accepted, before the rows are read
// (the main window shows it meanwhile); `suivi` as for the full reader.
bool lire_ajout_dia(const QString& chemin, const grille_texte& table, QList<QStringList>& lignes,
                    QString* premiere_ligne, QString* erreur, const progression& suivi = {},
                    const std::function<void(const QString&)>& sur_entete = {});
bool analyse_ajout_dia(const QStringList& lignes_fichier, const grille_texte& table,
                       QList<QStringList>& lignes, QString* erreur, const progression& suivi = {});

// Tick-list file: a number, a column count C, a row count R, then R comma-text rows.
bool ecrire_liste_cochee(const QString& chemin, int nombre, const grille_texte& g);
// Restores `g` from the file and returns the number (-1 on failure).
int lire_liste_cochee(const QString& chemin, grille_texte& g);
// For each column ticked in row 1 of `liste` ("x" once trimmed), ticks row 1 of `appelant`
// under the same header; returns how many were ticked. A header `appelant` lacks is skipped.
int coche_depuis_liste(const grille_texte& liste, grille_texte& appelant);
