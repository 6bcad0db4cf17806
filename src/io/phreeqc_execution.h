#pragma once
// The PHREEQC round trip: in.pqi written, the user's command-line PHREEQC run on it in the
// program folder (an argument list, never a shell line; a time-out and a stop that end only
// that child), out.pqo read back into resume.pq, indices.txt and the index table. Also the
// interactive program named in "rep_nom_winphreeqc.txt".
#include "app/progression.h"
#include "io/phreeqc_entree.h"
#include "io/phreeqc_sortie.h"

#include <QString>
#include <QStringList>

class grille_texte;

// The database files of the "base de données thermodynamiques" choice, items 0 to 3.
const QStringList& bases_phreeqc();
// The file of item `choix` in the program folder (a file whose name differs only in letter case
// counts, so the shipped "wateq4f.dat" serves item 0); empty when there is none.
QString chemin_base_phreeqc(int choix);
// The command-line program the user named: the environment variable VADROLINES_PHREEQC, else
// the setting "programme_phreeqc"; empty when neither names one. A name without "/" is looked
// for in the program folder, then on PATH; a relative path of the setting is taken in the
// program folder.
QString programme_phreeqc_nomme();
// The command-line program: the one named (programme_phreeqc_nomme, never another in its
// place), else "phreeqc" in the program folder, else "phreeqc" on PATH; empty when it is not
// there.
QString programme_phreeqc();
// Where the program is expected, for the message that it is missing.
QString programme_phreeqc_attendu();
// A program path of the user made absolute from the current folder, a bare name looked up on
// PATH (QProcess would otherwise read a relative path from PHREEQC's own working folder).
QString chemin_programme_utilisateur(const QString& chemin);

// The time PHREEQC is given for a number of solutions, in milliseconds.
int delai_phreeqc_ms(int nb_solutions);

enum class issue_phreeqc {
    reussi,
    tableau_vide,          // the table holds no analysis
    aucune_marquee,        // no "Phreeq" cell marked
    entree_impossible,     // in.pqi could not be written
    programme_absent,
    base_absente,
    lancement_impossible,  // the program would not start
    delai_depasse,         // ended after the time-out
    arrete,                // ended on the user's stop
    erreurs,               // non-zero exit status or ERROR lines of no one solution
    sans_sortie,           // PHREEQC wrote no output
    sortie_incomplete,     // the output stops before every solution was read
    sortie_illisible,      // the output holds none of PHREEQC's markers (empty, binary...)
};

struct options_phreeqc {
    int base = 0;                      // item of "base de données thermodynamiques"
    QString fichier_base;              // a database by path, in place of the item when not empty
    QString programme;                 // empty: programme_phreeqc()
    QString temperature_defaut = QStringLiteral("25");
    int delai_ms = -1;                 // -1: delai_phreeqc_ms of the solutions sent
    bool toutes = false;               // every analysis, marked or not
    progression avance;                // called while PHREEQC runs; false stops it
};

struct bilan_phreeqc {
    issue_phreeqc issue = issue_phreeqc::reussi;
    entree_phreeqc entree;
    sortie_phreeqc sortie;
    QString programme;      // the program run (or looked for)
    QStringList arguments;  // input, output and database paths
    QString base;           // the database path (or the one looked for)
    int code_sortie = 0;
    QString erreur_standard;  // what PHREEQC wrote on its error output
    int nb_lues = 0;          // solutions of the input found with their indices
    // Solutions PHREEQC reported an error for: no indices, a notice naming each. The others
    // are read all the same (PHREEQC is run again without them when it stopped there).
    std::vector<const sortie_phreeqc::solution*> echouees() const;
    int nb_executions = 0;    // runs of PHREEQC, the first one and those without failures
    // The copies for the user (in.pqi, out.pqo, resume.pq, indices.txt) that could not be
    // written in the program folder.
    QStringList copies_impossibles;
    bool ok() const { return issue == issue_phreeqc::reussi; }
};

// Mode N over rows premiere..derniere. Each run works in a private folder of its own (mode
// 0700, removed after, whatever happens) so that two runs at once never read each other's
// files: in.pqi is written there; with blocks to send, the program and the database are
// checked, out.pqo replaced by a line holding its own path, PHREEQC run, and the index table
// built from the whole blocks of its output. The files the user looks at (in.pqi, out.pqo,
// resume.pq, indices.txt) are then copied to the program folder, each replaced whole.
bilan_phreeqc traite_phreeqc(const grille_texte& t, int premiere, int derniere, const options_phreeqc& o,
                             grille_texte& indices);

// The read-back of a run: the output `sortie` (`sans_sortie` when it holds only its own path)
// into resume.pq of the program folder, the index table and indices.txt, the phases of
// "phreeqc_indices.txt" or the default ones.
sortie_phreeqc relit_sortie_phreeqc(const QString& sortie, const QString& base, const entree_phreeqc& e,
                                    grille_texte& indices, bool& sans_sortie);

// The lines of "rep_nom_winphreeqc.txt", lines counted from 0: the folder on line 2, the
// program on line 3. ok false when the file or one of the lines is missing.
struct programme_interactif {
    bool fichier_present = false;
    bool ok = false;
    QString dossier;
    QString programme;
    QString chemin() const;  // the program in its folder (an absolute program stands alone)
};
programme_interactif lit_programme_interactif();

// Mode O: the interactive program of the list file started detached on the input, with its
// folder as working folder; the caller wrote the input (even with no block).
enum class issue_interactif { lance, liste_absente, ligne_manquante, lancement_impossible };
issue_interactif lance_phreeqc_interactif(const QString& entree, const programme_interactif& p);

// True when one analysis at least is marked in the "Phreeq" column.
bool analyses_marquees(const grille_texte& t);

// The summary of a run for the user: the system's messages (116 to 124 and the round trip's
// own), through the dialogue seam. Nothing is shown for a run without remark.
void signale_bilan_phreeqc(const bilan_phreeqc& b);
// The solutions PHREEQC could not solve, each with its number, name, table row and PHREEQC's
// last word on it, as one text (empty when there is none).
QString texte_solutions_echouees(const bilan_phreeqc& b);
// The values left out and the pH taken as 7, as one text (empty when there is nothing).
QString texte_valeurs_ecartees(const entree_phreeqc& e);
