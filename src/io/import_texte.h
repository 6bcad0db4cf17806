#pragma once
// Import of text files (tab-separated TXT and TSV, semicolon- or comma-separated CSV; UTF-8,
// Windows-1252 or UTF-16 with its BOM) with free headers into the analysis table, with unit
// conversion to mg/L. Tables published without a key word in their header are read too, and
// what was left out or emptied goes into the import log.
#include "app/progression.h"
#include "base/nombre.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class grille_texte;

// The unit choice of the text-file panel: "mg/L, ppm", "meq/L", "mmol/L".
enum class unite_import { mg_l = 0, meq_l = 1, mmol_l = 2 };

// The standard names the text import looks for, in order, then the extra columns.
const QStringList& liste_import_texte_base();
QStringList liste_import_texte();

// Splits one line on the separator as spreadsheets write it: a field that starts with a
// double quote runs to its closing quote (separators inside are text), "" stands for ".
QStringList decoupe_champs(const QString& ligne, QChar separateur);

// Unit conversion of an imported value for the column `nom` of the table: only the
// columns from "Ca" to "SiO2"; a zero result gives an empty cell.
QString convertit_unite(const QString& texte, const QString& nom, unite_import unite, const grille_texte& table);

enum class issue_import {
    reussi,
    unite_a_choisir,       // no "#unit=" line and no choice given: the panel asks
    fichier_illisible,     // missing or unreadable file
    sans_entete,           // no line holds NOM, NAME, SAMPLE or CODE
    entete_sans_separateur,
    aucune_analyse,
    trop_d_analyses,
    arrete,                // stopped by the progress callback (Esc)
    utf16_sans_bom,        // NUL bytes without a UTF-16 BOM: not a text that can be read safely
    ligne_trop_longue,     // a line of a million characters or more
    sans_nombre,           // the recognised columns hold no number at all
    separateurs_melanges,  // the header, or every analysis, split by different separators
};

struct options_import_texte {
    // The panel's unit choice; empty: ask (unite_a_choisir) when the file names no unit.
    std::optional<unite_import> unite;
    // Called once per looked-up column; false stops the import and leaves the table as it was.
    rappel_progression progression;
    // The calculation pass, run on the table once it has been replaced.
    std::function<void()> calcul;
    // The notice of the unit a file names, and the messages of a failed import, go to
    // affiche_information; a caller that reports failures itself turns the second off.
    bool avis_unite = true;
    bool avis_echec = true;
    // The log goes into "erreur_log.txt"; the workbook import keeps its own log instead.
    bool ecrit_journal = true;
};

struct resultat_import_texte {
    issue_import issue = issue_import::fichier_illisible;
    unite_import unite = unite_import::mg_l;
    bool unite_du_fichier = false;      // given by a "#unit=" line
    QString lieu = QStringLiteral("Lieu :");
    int nb_analyses = 0;
    // The lines as they were read, numbers with the system separator and the header fields
    // by their standard names: what the window shows beside the source when no header is found.
    QStringList lignes_normalisees;
    QString detail;                     // one line saying what went wrong
    // The import log: columns left out, cells emptied, analyses not read. Written into
    // "erreur_log.txt" of the program folder when it holds anything (`journal_ecrit`).
    QStringList journal;
    bool journal_ecrit = false;
    // Where the read table lay in the lines (indices from 0): the header line, the field of
    // the names, each analysis' line, and the field each standard column was read from.
    int ligne_entete = -1;
    int champ_noms = -1;
    QList<int> lignes_analyses;
    QHash<QString, int> champs_lus;
};

// Lines of a million characters or more are no table of analyses.
constexpr int k_max_ligne_import = 1000000;

// Reads the file into a new grid with the standard vocabulary; the table is replaced only
// when the read succeeds.
resultat_import_texte importe_texte(grille_texte& table, const QString& chemin, const options_import_texte& options);
// The same read from lines already in memory (a workbook sheet as tab-separated lines);
// `source` names them in the messages and the log.
resultat_import_texte importe_lignes(grille_texte& table, const QStringList& lignes, const QString& source,
                                     const options_import_texte& options);
