#pragma once
// Descending hierarchical classification of the analyses over a set of table columns.
//
// The linkage: D(X, Y)² = the sum over every pair (a in X, b in Y) of the squared Euclidean
// distance between the two samples; the pair of active clusters at the smallest D fuses, the
// first pair in index order on equal distances. D² of a fusion is the sum of the two parts' D²
// to a third cluster, so the linkage is reducible: a nearest-neighbour chain finds the same
// fusions, and each D comes from cluster summaries (size, centroid, sum of squares) in
// O(columns) instead of a walk over every pair of members.
#include "app/progression.h"
#include "table/grille_texte.h"

#include <QString>
#include <QStringList>

#include <vector>

// Values of the ion columns ("Ca" to "SiO2" in table order): the meq/L field of their cells,
// or the mg/L value they hold.
enum class unite_classification { meq_l = 0, mg_l = 1 };

struct options_classification {
    QStringList colonnes;             // headers of the parameter columns
    double seuil = 25;                // "seuil %": the cut, in percent of the last fusion's D
    bool normalisation = true;        // centre and reduce every column first
    unite_classification unite = unite_classification::meq_l;
};

// N samples × P parameters, row-major: x[m * p + k].
struct matrice_chd {
    int n = 0;
    int p = 0;
    std::vector<double> x;
    // Cells read by their leading number ("7.2 terrain"), one notice each.
    QStringList remarques;
    double& at(int m, int k) { return x[static_cast<size_t>(m) * static_cast<size_t>(p) + static_cast<size_t>(k)]; }
    double at(int m, int k) const { return x[static_cast<size_t>(m) * static_cast<size_t>(p) + static_cast<size_t>(k)]; }
};

// One fusion: clusters a < b fuse at distance dist into cluster `nouveau`. Clusters 0..N-1
// are the samples, cluster N + s - 1 the one made by fusion s.
struct fusion_chd {
    int a = -1;
    int b = -1;
    double dist = 0;
    int nouveau = -1;
    bool operator==(const fusion_chd&) const = default;
};

// The cut of the tree and the classes it gives.
struct classes_chd {
    double max_dist = 1;   // the largest fusion distance, 1 when it is 0 (the drawing's scale)
    double best_dist = 0;  // the last fusion's distance (0 for one sample)
    double t = 0;          // threshold: seuil × best_dist / 100
    std::vector<int> groupe;     // per sample, 0-based class number
    std::vector<int> effectifs;  // per class, its number of samples
    int k() const { return static_cast<int>(effectifs.size()); }
};

struct resultat_classification {
    int n = 0;
    QStringList colonnes;              // the parameters, in table order
    std::vector<fusion_chd> fusions;   // N - 1, in creation order
    classes_chd classes;
    std::vector<int> premier;          // first sample of every cluster (2N - 1)
    QStringList remarques;             // the cells read by their leading number
};

// Why a run did not happen.
enum class issue_classification { reussi, pas_assez_de_parametres, aucune_analyse, valeur_non_numerique, arrete };

struct erreur_classification {
    issue_classification issue = issue_classification::reussi;
    int p = 0;            // parameters found
    int ligne = 0;        // table row of the refused cell
    QString colonne;      // its header
    QString texte;        // its text
};

// The parameter columns of the table, in table order: the headers of `colonnes` that name a
// column of the table (each once).
std::vector<int> colonnes_parametres(const grille_texte& t, const QStringList& colonnes);

// The data of rows 1..n: the meq/L field of the ion columns (mg/L when asked), the first field
// elsewhere; an empty field counts 0. A text that is not a number stops with its row and column.
bool lit_matrice_chd(const grille_texte& t, int n, const std::vector<int>& colonnes,
                     unite_classification unite, matrice_chd& m, erreur_classification& erreur);

// Mean 0 and population standard deviation 1 in every column (a constant column becomes 0).
void centre_reduit(matrice_chd& m);

// Every fusion, in the order the pairwise search makes them.
// False when the progress callback asked to stop.
bool fusions_chd(const matrice_chd& m, std::vector<fusion_chd>& fusions, const progression& suivi = {});

// Cut at "seuil %" and numbering of the classes: the distinct roots sorted as text.
classes_chd coupe_chd(const std::vector<fusion_chd>& fusions, int n, double seuil);

// The first sample of every cluster, for the colours of the drawing.
std::vector<int> premiers_echantillons(const std::vector<fusion_chd>& fusions, int n);

// A whole run on rows 1..n of the table.
bool classification_chd(const grille_texte& t, int n, const options_classification& o,
                        resultat_classification& r, erreur_classification& erreur,
                        const progression& suivi = {});

// The trace line of fusion s (1-based): "    Étape %d : fusion [%d] et [%d] à distance %.3f".
QString ligne_etape(int s, const fusion_chd& f);
