#pragma once
// The group table: 30 groups (entry 0 = no group), each with a legend, two colours and the
// options of the symbol its samples are drawn with. The legends and symbol options are kept
// as text cells in two shared grids (the main legend table and the group-options grid of the
// diagram windows); the colours live here only, so a colour change is seen by every view.
#include "table/grille_texte.h"

#include <QColor>
#include <QString>

#include <array>

constexpr int k_nb_groupes = 30;

struct TGroupe {
    QString numero;
    QString legende;
    QColor couleur_fond;
    QColor couleur_bord;
    bool affiche = true;
    int taille = 9;
    int polygone = 0;
    bool penche = false;
    bool plein = true;
    int epaisseur = 2;
    bool croix = false;
};

std::array<TGroupe, k_nb_groupes + 1>& table_groupes();
// Back to the start: default palette, numbers, empty legends, the legend table and the
// document's options grid laid out.
void init_table_groupes(grille_texte& options);
void couleurs_par_defaut();

// Marker colour of the zones painted for batch assignment.
QColor& couleur_reperage();

// Group number 1..30 of a `Groupe` cell (trimmed text "1".."30"), else 0.
int numero_groupe(QStringView cellule);

// The main window's legend table: 31 rows, "Groupe", "Légende", "Fond", "Bord".
grille_texte& grille_legendes();
// The group-options grid the Piper, XY and Riverside windows share (31 rows, 10 columns) is
// the document's; this lays one out.
void init_grille_options(grille_texte& g);
void init_grille_legendes(grille_texte& g);

// Columns of the options grid.
enum colonne_option { opt_groupe = 0, opt_bord, opt_legende, opt_affiche, opt_taille, opt_polygone,
                      opt_penche, opt_plein, opt_epaisseur, opt_croix, nb_colonnes_options };

// The moments the legends travel between the grids: the options grid left → its legends go
// to the legend table; the legend table left → its numbers and legends go to the options.
void copie_options_vers_legendes(const grille_texte& options);
void copie_legendes_vers_options(grille_texte& options);
// The group window's read copy of a diagram's grid.
void copie_grille(const grille_texte& source, grille_texte& copie);

// The options of row r of an options grid (colours from table_groupes).
TGroupe options_du_groupe(const grille_texte& options, int r);
// Row of the grid whose column 0 (trimmed) is the group text, or -1.
int ligne_du_groupe(const grille_texte& g, const QString& groupe);

// Colour modes of the diagrams, by option index: the option decides, never its caption.
enum mode_couleur { mode_couleurs = 0, mode_noir_et_blanc = 1, mode_gris = 2, mode_transparent = 3 };

void couleurs_du_groupe(int mode, const QString& groupe, QColor& stylo, QColor& pinceau);
QColor couleur_selon_mode(const QColor& c, int mode);
QColor niveau_de_gris(const QColor& c);
int luminosite(const QColor& c);
// Fill colour of a group number (entry 0 outside 1..30) and the readable text on it.
QColor couleur_fond_groupe(int numero);
QColor couleur_texte_sur(const QColor& fond);

// Colour as the data file stores it: red + 256 green + 65536 blue.
int couleur_en_entier(const QColor& c);
QColor couleur_depuis_entier(qint64 v);

bool legendes_vides();
// Message 825 in the system's message window, asked before anything replaces legends the
// user has: true keeps them (Yes, or no answer), false lets the file's replace them (No).
bool garde_legendes_actuelles();
// Empties the legends of the legend table and of `options`: a table replaced by a file that
// brings none of its own must not be drawn under the legends of the analyses it replaced.
void efface_legendes(grille_texte& options);
