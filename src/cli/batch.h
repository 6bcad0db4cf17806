#pragma once
#include "cli/images_batch.h"
#include "cli/reglages_batch.h"
#include "io/import_texte.h"
#include "io/table_valeurs.h"

#include <QString>
#include <QStringList>

#include <optional>

// True when the arguments ask for the batch command (no window, no display).
bool est_commande_batch(int argc, char** argv);
// Before the window starts: an argument beginning with "--" that the program does not know
// and that names no file. Prints the reason and the usage on standard error and returns
// true; the caller then ends with batch_usage.
bool refuse_options_inconnues(int argc, char** argv);
// Runs `vadrolines --batch INPUT [--out OUTPUT] [--format tsv|csv] [--approx N]
// [--balance avec|sans] [--temperature T] [--unit U] [--picture NAME=FILE]... [--size PCT]`;
// returns the process exit code.
int lance_batch(const QStringList& arguments);

// Exit codes of the batch command.
enum code_batch {
    batch_reussi = 0,
    batch_entree_refusee = 1,
    batch_usage = 2,
    batch_ecriture_impossible = 3,
    batch_phreeqc_echec = 4,  // --phreeqc: PHREEQC missing, failed or stopped
};

struct options_batch {
    QString entree;
    QString sortie;              // empty: standard output
    int approximation = 0;       // item of the "Approximation" group, 0..4
    bool avec_h = true;          // balance "avec H+" (the GUI's default) or "sans H+"
    QString temperature = QStringLiteral("25");  // default temperature, as its field holds it
    // Unit of a text file without a "#unit=" line; the panel's default is mg/L.
    unite_import unite = unite_import::mg_l;
    // Text output: tab-separated, or comma-separated for the tools that take only commas.
    // Without --format, an OUTPUT ending in ".csv" takes the comma format.
    enum class format_texte { tsv, csv } format = format_texte::tsv;
    // --cellules brutes|valeurs: cells as the table holds them, or one value per column.
    // Unset: values for CSV and .xlsx, the cells themselves for TSV (the program reads them back).
    std::optional<forme_cellules> cellules;
    bool aide = false;
    // --phreeqc: the PHREEQC round trip on the marked (or all) analyses; the output is the
    // index table. --database chooses the database: items 0..3 by number or file name, or a
    // file by its path (fichier_base_phreeqc); --phreeqc-programme the program.
    bool phreeqc = false;
    int base_phreeqc = 0;
    QString fichier_base_phreeqc;
    QString programme_phreeqc;
    // Notices of the command line itself (a temperature out of nature), printed at the end.
    QStringList avis;
    // Hierarchical classification (--classes, --seuil, --classes-unit, --classes-brutes).
    QStringList classes;         // parameter columns; empty: no classification
    double seuil = 25;           // "seuil %"
    bool classes_mg = false;     // ion columns in mg/L rather than meq/L
    bool classes_normees = true;
    bool ordre_arbre = false;    // --ordre-arbre: the dendrogram's samples in the tree's order
    // --picture NAME=FILE (repeatable) and --size PCT.
    QList<image_batch> images;
    int taille_images = 100;
    // --option NAME=VALUE (repeatable): fields of the titration and correlation windows.
    reglages_batch reglages;
    // --correlation FILE: the correlation matrix of the completed table, as TSV.
    QString correlation;
    // --extract FILE: the extraction by group of the completed table, as TSV.
    QString extraction;
    // --xy X,Y: the columns of the XY picture.
    QString colonnes_xy;
    // --ternaire FILE: the ternary file of the "ternaire" picture.
    QString ternaire;
    // --analyses LIST or --groupes LIST: the waters the slot pictures draw, in that order.
    QString analyses, groupes;
};

// Reads the command line (arguments[0] is the program); false with a one-line reason.
bool lit_options_batch(const QStringList& arguments, options_batch& options, QString& erreur);
// The usage text printed by --help.
QString aide_batch();
// Reads the input into the document's table, runs the calculation pass and writes the table.
int execute_batch(document& doc, const options_batch& options);

// The PHREEQC options of the command line; `i` is at the option and moves past its value.
// Returns false with a reason for a bad value; `reconnue` tells whether it was one of them.
bool lit_option_phreeqc(const QStringList& arguments, qsizetype& i, options_batch& o, bool& reconnue, QString& erreur);
// The round trip of --phreeqc on the document's table, the index table written like the table.
int execute_phreeqc_batch(document& doc, const options_batch& o);

// Tab-separated text of a table: the header row, then one line per analysis, every cell as
// the table holds it; a column whose header holds tabs gets as many in every row.
QStringList lignes_tsv(const class grille_texte& table);
// The same table as comma-separated text (RFC 4180 quoting), "." as decimal mark in numbers
// whatever the system's separator; in the `valeurs` form one value per column
// (io/table_valeurs.h), in the `brutes` form the fields of lignes_tsv, trimmed.
QStringList lignes_csv(const class grille_texte& table, forme_cellules forme = forme_cellules::valeurs);
// Tab-separated text with one value per column: the `valeurs` form of lignes_tsv.
QStringList lignes_tsv_valeurs(const class grille_texte& table);
// The form of the cells the options ask for the table written (see options_batch::cellules).
forme_cellules forme_sortie(const options_batch& o);
// The bytes of a text table as the batch writes it: UTF-8 without BOM, each line ended by LF.
QByteArray octets_table_texte(const QStringList& lignes);

// Header of the column that receives the class of each analysis.
inline constexpr const char* k_colonne_classes = "Classe CHD";
// The classification asked by the options on the document's table: the class number (1..k) of
// each analysis goes into the column "Classe CHD" (made when missing). False with a reason.
bool classe_tableau_batch(document& doc, const options_batch& options, QString& erreur);
// The run of the last classe_tableau_batch that went through (the dendrogram's picture), and
// whether its picture places the samples in the tree's order.
const struct resultat_classification* derniere_classification_batch(bool* ordre_arbre = nullptr);

// The ion table and the constants, as the constants window fills them at its creation.
void prepare_tables_chimie(const QString& temperature);
// The calculation pass on the document's table with the batch options (approximation,
// balance mode, default temperature), as "Calculer" runs it in the main window.
void calcule_tableau(document& doc, const options_batch& options);
