#pragma once
// The mineral table of the Korjinski diagrams: names, formulas, log K at six temperatures,
// field colours; the records the drawing reads from it; sorting and the "kor*.txt" files.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>

constexpr int k_colonnes_mineraux = 12;
constexpr int k_mineraux_max = 100;
constexpr int k_nb_temperatures = 6;
enum colonne_mineral { col_nom = 0, col_marque = 1, col_formule = 2, col_lgk = 3, col_x = 9, col_y = 10, col_n = 11 };

// Row 0 the header; rows 1.. one mineral each (at most k_mineraux_max). couleurs[r] is the
// field colour of row r (entry 0 white).
struct table_mineraux {
    QVector<QStringList> lignes;
    QVector<QColor> couleurs;
    int nb_mineraux() const { return static_cast<int>(lignes.size()) - 1; }
    QString cellule(int c, int r) const;
    void fixe_cellule(int c, int r, const QString& v);
};

QStringList entetes_mineraux();
QString nom_temperature(int indice);  // "25 °C"...
// The field colours a row takes when nothing else gives one, entries 0..k_mineraux_max: white,
// the fixed colours of rows 1..34, then rows 35..100 drawn at random (each component 0..254)
// from `graine`, so that a test can repeat a window's colours.
QVector<QColor> palette_mineraux(std::uint32_t graine);
// The table at creation, coloured from `palette` (empty: the palette of seed 0).
table_mineraux table_mineraux_defaut(const QVector<QColor>& palette = {});
// The fixed colour of rows 1..34, white elsewhere.
QColor couleur_mineral_defaut(int ligne);

// Stoichiometric number of `symbole` in the formula (first occurrence, count after the symbol
// or after the closing parenthesis that follows it; 1 when no count, 0 when absent).
double stoeckiometrie(const QString& formule, const QString& symbole);

struct mineral {
    bool flag = false;
    double n_h4sio4 = 0, n_aloh4 = 0, n_na = 0, n_k = 0, n_ca = 0, n_mg = 0;
    std::array<double, k_nb_temperatures> log_KT{};
};
// One record per table row, entry 0 unused.
QVector<mineral> init_mineral(const table_mineraux& t);

// The five quantities of the axis lists.
enum grandeur_korjinski { g_h4sio4 = 0, g_na, g_k, g_ca, g_mg, nb_grandeurs };
QString nom_grandeur(int g);
// Row of the most stable marked mineral at these values of the X, Y and Z quantities, or 0.
int mineral_stable(const QVector<mineral>& m, int temperature, int gx, double x, int gy, double y, int gz, double z);

// Sorts rows 1.. on column `colonne` (0..2 as upper-cased text, the others as numbers), rows
// moved with their colours; `croissant` the direction.
void trier(table_mineraux& t, int colonne, bool croissant);

// The "kor*.txt" file: header line first, twelve cells and "#r#g#b#" per line, tab-separated.
QStringList lignes_fichier_korjinski(const table_mineraux& t);
bool enregistre_fichier_korjinski(const QString& chemin, const table_mineraux& t);
// Reads the lines into `t` (left as it was when the header is wrong: false and the message).
// `tronque` is set when rows past k_mineraux_max were left out. A row without a readable
// colour takes its entry of `palette` (empty: couleur_mineral_defaut).
bool lit_lignes_korjinski(const QStringList& lignes, const QString& nom_fichier, table_mineraux& t, QString& message,
                          bool& tronque, const QVector<QColor>& palette = {});
bool charge_fichier_korjinski(const QString& chemin, table_mineraux& t, QString& message, bool& tronque,
                              const QVector<QColor>& palette = {});
