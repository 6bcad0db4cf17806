#pragma once
// Import of a workbook sheet into the analysis table: the name column and the header row are
// found, the samples filtered, every standard column recognised, values cleaned and
// converted to mg/L. The table is changed only once the whole sheet has been read.
#include "app/progression.h"
#include "io/classeur.h"
#include "io/import_texte.h"

#include <QString>
#include <QStringList>

#include <functional>

class grille_texte;

// Capacity of the analysis table, and the most analyses one sheet may bring.
constexpr int k_max_analyses_tableau = 10500;
constexpr int k_max_analyses_feuille = 10496;

struct options_import_classeur {
    QString filtre;             // "Tarn14" keeps, "-Tarn14" excludes names beginning so
    QString du, au;             // "du n°", "au n°" as typed (empty: no limit)
    unite_import unite = unite_import::mg_l;
    bool ajout = false;         // append after the analyses already in the table
    int groupe = 1;             // group of the appended rows whose sheet has no "Groupe"
    bool ne_pas_vider_groupe = false;
    int n_col_lointaine = 50;
    QString nom_fichier;        // for the questions and the log
    int feuille = 1;            // the sheet's number, for the messages
    rappel_progression progression;  // false stops, the table unchanged
    std::function<void()> calcul;    // the calculation pass, once the table is filled
};

enum class issue_classeur {
    reussi,
    illisible,        // the file could not be read (message already shown)
    bornes_invalides, // "du n°" / "au n°" are not 1 <= du <= au
    sans_nom,         // no name column: another sheet may be chosen
    refuse,           // the user answered No to a question
    trop_d_analyses,
    aucune_analyse,
    arrete,           // Esc
};

struct resultat_import_classeur {
    issue_classeur issue = issue_classeur::illisible;
    int nb_analyses = 0;            // analyses brought in by this sheet
    QStringList journal;            // lines of the import log (missing major ions, error cells)
    QStringList legendes;           // group legends found below the analyses
    QString lieu;
    bool ne_pas_vider_groupe = false;  // the user asked to keep the groups (question 947)
    QList<int> lignes_source;       // sheet row of each analysis brought in
    QString detail;
};

// Imports one sheet into `table` (replacing it, or appending when options.ajout).
resultat_import_classeur importe_feuille(grille_texte& table, const feuille_classeur& feuille,
                                         const options_import_classeur& options);

// The group of the k-th file of a batch of workbooks (k from 1): 1..30, then 1 again.
int groupe_du_fichier(int k);
// The group an appended workbook gets: the last row's group + 1, wrapped to 1..30.
int groupe_apres(const grille_texte& table);

// The import log "erreur_log.txt" of the program folder.
struct journal_import {
    QStringList lignes;
    void commence();            // message 840 and an empty line
    bool ecrit() const;         // writes the file; false when it cannot
    QString chemin() const;
    int nb_erreurs() const { return static_cast<int>(lignes.size()); }
};

// One workbook of a batch of N into the table (the k-th, from 1), as the main window's
// workbook command does it: the file is read afresh (no working copy), its sheet `feuille`
// (1 for several files) imported, replacing or appending as the table and the answers say.
// `arret` is set when the user cancelled and the batch must stop there.
struct options_lot_classeurs {
    options_import_classeur import;
    int feuille = 1;
};
resultat_import_classeur importe_classeur(grille_texte& table, const QString& chemin, int k, int n,
                                          const options_lot_classeurs& options, journal_import& journal,
                                          bool& arret);
