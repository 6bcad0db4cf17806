#pragma once
// Reading PHREEQC's output "out.pqo" back: the summary "resume.pq" (per solution, its header
// and composition, then its saturation indices) and the table of saturation indices.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

class grille_texte;
struct entree_phreeqc;

// The phases read when "phreeqc_indices.txt" is absent, in column order.
const QStringList& phases_par_defaut();

// What one reading of the output found.
struct sortie_phreeqc {
    // "resume.pq" as bytes: the output's lines as PHREEQC wrote them, ended by CR LF.
    QByteArray resume;
    QStringList lignes_resume() const;
    struct solution {
        int numero = 0;        // PHREEQC's solution number, the block number of the input
        QString description;   // the text after "N." on its "Initial solution" line
        QStringList indices;   // one per phase, with the system separator; empty when absent
        bool avec_indices = false;  // a "Saturation indices" section followed it
        // Its block ended: another solution or the end of the simulation came after it. A
        // block cut short may hold indices PHREEQC would have printed otherwise.
        bool complete = false;
        // PHREEQC reported an error for it (inside its block, or naming its number): what it
        // printed after giving up is no result.
        bool en_erreur = false;
        QStringList erreurs;  // its ERROR lines, trimmed
        // Only a whole block without error gives indices.
        bool lue() const { return complete && !en_erreur; }
    };
    std::vector<solution> solutions;
    QStringList erreurs;  // the lines beginning with "ERROR", trimmed
    // The lines before the first solution and those naming no solution sent: an error of the
    // input or of the database rather than of one water.
    QStringList erreurs_generales;
    // "End of simulation." was read: PHREEQC reached the end of its work.
    bool fin_simulation = false;
    // The file holds at least one of PHREEQC's markers: false for an empty file, a binary or
    // another program's text.
    bool reconnue = false;
};

// Reads the output as the file holds it (lines ended by LF, CR LF or CR). A phase takes the
// second word of the line whose first word is its name, inside the saturation section of a
// solution: "Mg-Calcite" never fills "Calcite", and nothing before the first solution counts.
// The indices of a block that is not whole, or that PHREEQC reported an error for, are
// emptied.
sortie_phreeqc lit_sortie_phreeqc(QByteArrayView contenu, const QStringList& phases);
// The same on lines of text.
sortie_phreeqc lit_sortie_phreeqc(const QStringList& lignes, const QStringList& phases);

// The index table: row 0 the header cell, "n" and the phases, then one row per block of the
// input in table order, its sanitised name, its analysis number and the indices PHREEQC gave
// for that block's number.
// A block PHREEQC left out, cut short or failed keeps its row with empty indices.
void remplit_grille_indices(grille_texte& g, const QString& entete, const QStringList& phases,
                            const entree_phreeqc& e, const sortie_phreeqc& s);

// "indices.txt": one line per row of the table, header first, each cell followed by a tab.
QStringList lignes_indices(const grille_texte& g);

// The index table of the process (the main window's hidden grid, shown by the index window).
grille_texte& grille_indices();
