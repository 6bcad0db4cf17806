#pragma once
// Tables out for spreadsheets and R: the lines of "presse_papier.txt" (and of the clipboard
// copy) in each layout and unit of the export panel, the R variant, the column lists
// "*.dls", and the reading back of the clusters R found.
#include <QList>
#include <QString>
#include <QStringList>

class grille_texte;

// The export list of the panel, in its order.
enum class choix_export {
    selection = 0,            // "Cellules sélectionnées   (avec la souris)"
    selection_n_nom = 1,      // the same preceded by n and Nom, with a header line
    preselection = 2,         // pH..Ca..SiO2, hardness, indices
    tableau_entier = 3,
    cases_cochees = 4,
    balance_avec_entetes = 5,
    balance_sans_entetes = 6,
};

// The unit list: values 1..5 of an ion cell, mg/L with meq/L, mmol/L.
enum unite_export { ue_mg = 0, ue_meq, ue_coef_activite, ue_activite, ue_fc, ue_mg_et_meq, ue_mmol, nb_unites_export };

// R file types: a principal components and clustering (unique first column without header),
// b the same with headers kept, c distribution curves (group legends in "Groupe").
enum class type_fichier_r { a, b, c };
// The unique index of type a.
enum class index_unique { nom, nom_date, nom_libelle, nom_n, n_nom, n, libelle };

struct options_export {
    choix_export choix = choix_export::selection;
    int unite = ue_mg;
    bool sans_intitule = false;
    // The selected block of the table (rows and columns of the grid, row 0 the headers).
    int haut = 1, bas = 1, gauche = 0, droite = 0;
    // One mark per column of the table (choices 2 and 4).
    QList<bool> cochees;
    // The system's decimal separator, for the numeric fields (the R variant uses ".").
    QChar separateur;
    // R variant.
    bool pour_r = false;
    QString valeur_vide = QStringLiteral("NA");
    type_fichier_r type_r = type_fichier_r::b;
    index_unique index = index_unique::nom;
    QString lien = QStringLiteral("_");
};

struct resultat_export {
    QStringList lignes;
    int doublons = 0;          // repeated unique indices (R type a)
    QStringList avis;          // what the user should hear (the marks changed for type a...)
};

// Column range of the ion block ("Ca" .. "SiO2"), -1 when absent.
struct bloc_ions {
    int debut = -1, fin = -1;
    bool contient(int c) const { return debut >= 0 && c >= debut && c <= fin; }
};
bloc_ions bloc_ions_de(const grille_texte& table);

// The preset marks of choice 2.
QList<bool> marques_preselection(const grille_texte& table);

// The lines of the chosen layout. The marks may change for R type a (returned in `cochees`).
resultat_export lignes_export(const grille_texte& table, options_export& options);

// The unit label of a column header for a unit ("mmol/L" for SiO2 in meq/L).
QString etiquette_unite(int unite, const QString& entete);

// "presse_papier.txt" in the folder (or in the program folder when the folder refuses it):
// the path written, empty when neither could be.
QString ecrit_presse_papier(const QString& dossier, const QStringList& lignes, QStringList& messages);

// Column lists: the unit index, the number of columns, the number of rows (2), then the
// headers and the marks as comma text.
bool ecrit_liste_colonnes(const QString& chemin, const grille_texte& table, const QList<bool>& cochees, int unite);
// Marks the table columns whose headers are marked in the file; false when unreadable.
// `nb` receives the number of marks set.
bool lit_liste_colonnes(const QString& chemin, const grille_texte& table, QList<bool>& cochees, int& unite, int& nb);

// "clusters -> Groupes": the file R wrote (a header line, then "index<TAB>cluster" lines).
// Each record is matched to its analysis by the row index in its first field (the row number,
// or the unique index the export wrote); false with a reason when the file cannot be used.
struct affectation_clusters {
    QList<QPair<int, int>> lignes_groupes;   // table row, cluster
    int nb_clusters = 0;
};
bool lit_clusters(const QString& chemin, const grille_texte& table, const options_export& options,
                  affectation_clusters& resultat, QString& erreur);
