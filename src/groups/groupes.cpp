/*
 * Keeps the colours, legends and symbol defaults of the groups in one part of the process state,
 * and converts between that state, text grids and drawing colours. Colours are held in an array
 * indexed by group number, while legends and symbol options are text cells whose row 0 holds
 * headings. Group text is checked or looked up before it indexes the array, and entry 0 serves
 * whatever matches no group. Legends exist in two grids, which agree only after one of the copy
 * functions has run.
 */
#include "groups/groupes.h"

#include "app/dialogue.h"
#include "app/etat.h"
#include "app/messages.h"
#include "table/colonnes.h"
#include "base/nombre.h"

#include <cmath>

namespace {

// Fill and border of entries 0..30.
constexpr int k_palette[k_nb_groupes + 1][6] = {
    {255, 255, 255, 0, 0, 128},   {255, 115, 50, 112, 50, 3},   {51, 231, 101, 15, 78, 30},
    {255, 229, 61, 130, 115, 13}, {98, 127, 250, 15, 51, 190},  {248, 121, 250, 146, 0, 151},
    {254, 0, 6, 149, 2, 44},      {52, 245, 244, 10, 135, 137}, {50, 255, 115, 3, 112, 50},
    {101, 51, 231, 30, 15, 78},   {71, 145, 209, 13, 130, 115}, {250, 98, 127, 190, 15, 51},
    {6, 254, 0, 44, 149, 2},      {250, 204, 121, 151, 146, 0}, {244, 52, 245, 137, 10, 135},
    {155, 115, 50, 155, 15, 50},  {1, 231, 101, 1, 131, 101},   {155, 229, 61, 155, 129, 61},
    {0, 127, 250, 0, 27, 250},    {148, 121, 250, 148, 21, 250}, {154, 0, 6, 124, 22, 86},
    {255, 15, 50, 112, 50, 3},    {151, 31, 101, 15, 78, 30},   {255, 29, 61, 130, 115, 13},
    {98, 27, 250, 15, 51, 190},   {248, 21, 250, 146, 0, 151},  {254, 100, 6, 149, 2, 44},
    {152, 45, 244, 10, 135, 137}, {50, 55, 115, 3, 112, 50},    {121, 151, 131, 30, 15, 78},
    {71, 145, 209, 13, 130, 115},
};

// The order must follow `colonne_option`, since the headings are placed by column index and the
// loop that reads them runs to `nb_colonnes_options`.
const QStringList& entetes_options()
{
    static const QStringList e = {
        QStringLiteral("Gr."), QStringLiteral("Bord"), QStringLiteral("Légende"),
        QStringLiteral("Affiche"), QStringLiteral("Taille"), QStringLiteral("Polyg."),
        QStringLiteral("Penché"), QStringLiteral("Plein"), QStringLiteral("épais."),
        QStringLiteral("Croix")};
    return e;
}

// Any text other than blanks counts as ticked, so "0" is on as much as "x"; switching an option
// off means emptying its cell.
bool coche(const QString& c) { return !c.trimmed().isEmpty(); }
// The cast cuts the decimals off instead of rounding.
int entier(const QString& c) { return static_cast<int>(valeur_nombre(c)); }

// The symbol number cycles through 0..14 from an offset of 2: group 1 gets 3, group 12 gets 14,
// group 13 gets 0. The options grid and the reset use the same formula, so a change here must be
// made there too.
std::array<TGroupe, k_nb_groupes + 1> table_par_defaut()
{
    std::array<TGroupe, k_nb_groupes + 1> a;
    for (int k = 0; k <= k_nb_groupes; ++k) {
        a[k].numero = k == 0 ? QString() : QString::number(k);
        a[k].polygone = (k + 2) % 15;
        const int* p = k_palette[k];
        a[k].couleur_fond = QColor(p[0], p[1], p[2]);
        a[k].couleur_bord = QColor(p[3], p[4], p[5]);
    }
    return a;
}

// The groups' share of the process state. Filled with the defaults when made, so no caller
// sees a group without colours; the grids stay where they are (the windows show them).
struct etat_groupes {
    std::array<TGroupe, k_nb_groupes + 1> table = table_par_defaut();
    QColor reperage{2, 1, 255};
    grille_texte legendes{4, k_nb_groupes + 1};
    etat_groupes() { init_grille_legendes(legendes); }
    // Assigns new contents to the existing members, so references already obtained to the table,
    // the marker colour or the legend grid remain valid.
    void reinitialise()
    {
        table = table_par_defaut();
        reperage = QColor(2, 1, 255);
        init_grille_legendes(legendes);
    }
};
etat_groupes& etat_des_groupes() { return etat().partie<etat_groupes>(); }

}  // namespace

std::array<TGroupe, k_nb_groupes + 1>& table_groupes() { return etat_des_groupes().table; }

QColor& couleur_reperage() { return etat_des_groupes().reperage; }

// Restores the two colours of each entry and nothing else; legends, symbol options and the marker
// colour stay as they are.
void couleurs_par_defaut()
{
    auto& t = table_groupes();
    for (int k = 0; k <= k_nb_groupes; ++k) {
        const int* p = k_palette[k];
        t[k].couleur_fond = QColor(p[0], p[1], p[2]);
        t[k].couleur_bord = QColor(p[3], p[4], p[5]);
    }
}

void init_grille_options(grille_texte& g)
{
    // This batch must be closed by `fin_lot` on every path, so a return added in between would
    // have to close it first.
    g.debut_lot();
    g.fixe_dimensions(nb_colonnes_options, k_nb_groupes + 1);
    for (int c = 0; c < nb_colonnes_options; ++c)
        g.fixe_cellule(c, 0, entetes_options().at(c));
    for (int r = 1; r <= k_nb_groupes; ++r) {
        g.fixe_cellule(opt_groupe, r, QString::number(r));
        g.fixe_cellule(opt_bord, r, QString());
        g.fixe_cellule(opt_legende, r, QString());
        // The ticks, size 9 and thickness 2 repeat the member defaults of `TGroupe`; the two have
        // to change together for a fresh grid and a fresh entry to agree.
        g.fixe_cellule(opt_affiche, r, QStringLiteral("x"));
        g.fixe_cellule(opt_taille, r, QStringLiteral("9"));
        g.fixe_cellule(opt_polygone, r, QString::number((r + 2) % 15));
        g.fixe_cellule(opt_penche, r, QString());
        g.fixe_cellule(opt_plein, r, QStringLiteral("x"));
        g.fixe_cellule(opt_epaisseur, r, QStringLiteral("2"));
        g.fixe_cellule(opt_croix, r, QString());
    }
    g.fin_lot();
}

void init_grille_legendes(grille_texte& g)
{
    g.debut_lot();
    g.fixe_dimensions(4, k_nb_groupes + 1);
    const QStringList entetes = {QStringLiteral("Groupe"), QStringLiteral("Légende"),
                                 QStringLiteral("Fond"), QStringLiteral("Bord")};
    for (int c = 0; c < 4; ++c)
        g.fixe_cellule(c, 0, entetes.at(c));
    for (int r = 1; r <= k_nb_groupes; ++r) {
        g.fixe_cellule(0, r, QString::number(r));
        for (int c = 1; c < 4; ++c)
            g.fixe_cellule(c, r, QString());
    }
    g.fin_lot();
}

grille_texte& grille_legendes() { return etat_des_groupes().legendes; }

void init_table_groupes(grille_texte& options)
{
    auto& t = table_groupes();
    for (int k = 0; k <= k_nb_groupes; ++k) {
        // A fresh entry also drops the old legend, but its colours are invalid QColor values until
        // `couleurs_par_defaut` runs after the loop.
        t[k] = TGroupe{};
        t[k].numero = k == 0 ? QString() : QString::number(k);
        t[k].polygone = (k + 2) % 15;
    }
    couleurs_par_defaut();
    couleur_reperage() = QColor(2, 1, 255);
    init_grille_legendes(grille_legendes());
    init_grille_options(options);
}

// The result can index the 31-entry tables directly. " 7 " gives 7, while "05", "2a", "31" and an
// empty cell give 0.
int numero_groupe(QStringView cellule)
{
    const QStringView t = cellule.trimmed();
    // Two characters at most also keep the sum below 100, so it cannot overflow however long the
    // cell is.
    if (t.isEmpty() || t.size() > 2 || t.front() == u'0')
        return 0;
    int v = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return 0;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v >= 1 && v <= k_nb_groupes ? v : 0;
}

// Copies row to row without comparing group numbers, so both grids must list the groups in the
// same order. The other columns of the legend table are untouched.
void copie_options_vers_legendes(const grille_texte& o)
{
    grille_texte& l = grille_legendes();
    l.debut_lot();
    for (int r = 1; r <= k_nb_groupes; ++r)
        l.fixe_cellule(1, r, o.cellule(opt_legende, r));
    l.fin_lot();
}

void copie_legendes_vers_options(grille_texte& o)
{
    const grille_texte& l = grille_legendes();
    o.debut_lot();
    for (int r = 1; r <= k_nb_groupes; ++r) {
        // The number travels with the legend because `options_du_groupe` finds the colours through
        // this cell.
        o.fixe_cellule(opt_groupe, r, l.cellule(0, r));
        o.fixe_cellule(opt_legende, r, l.cellule(1, r));
    }
    o.fin_lot();
}

void copie_grille(const grille_texte& source, grille_texte& copie)
{
    copie.debut_lot();
    // Sized first, so that every source cell, headings included, has a place in the copy.
    copie.fixe_dimensions(source.ColCount(), source.RowCount());
    for (int r = 0; r < source.RowCount(); ++r)
        for (int c = 0; c < source.ColCount(); ++c)
            copie.fixe_cellule(c, r, source.cellule(c, r));
    copie.fin_lot();
}

// Compares text, not values: "07" does not find "7". The heading row is skipped, and if a group
// appears twice the first row wins.
int ligne_du_groupe(const grille_texte& g, const QString& groupe)
{
    const QString cle = groupe.trimmed();
    if (cle.isEmpty())
        return -1;
    for (int r = 1; r < g.RowCount(); ++r)
        if (g.cellule(0, r).trimmed() == cle)
            return r;
    return -1;
}

TGroupe options_du_groupe(const grille_texte& g, int r)
{
    TGroupe t;
    // The colours follow the number written in the row, not the row's position; a cell that is no
    // valid number gives k = 0 and so the colours of the "no group" entry.
    const int k = numero_groupe(g.cellule(opt_groupe, r));
    t.numero = g.cellule(opt_groupe, r).trimmed();
    t.legende = g.cellule(opt_legende, r);
    t.couleur_fond = table_groupes()[k].couleur_fond;
    t.couleur_bord = table_groupes()[k].couleur_bord;
    t.affiche = coche(g.cellule(opt_affiche, r));
    t.taille = entier(g.cellule(opt_taille, r));
    t.polygone = entier(g.cellule(opt_polygone, r));
    t.penche = coche(g.cellule(opt_penche, r));
    t.plein = coche(g.cellule(opt_plein, r));
    t.epaisseur = entier(g.cellule(opt_epaisseur, r));
    t.croix = coche(g.cellule(opt_croix, r));
    return t;
}

// Plain mean of the three channels in whole numbers, without weighting: (255, 115, 50) gives 420 /
// 3 = 140. Transparency is not carried over.
QColor niveau_de_gris(const QColor& c)
{
    const int v = (c.red() + c.green() + c.blue()) / 3;
    return QColor(v, v, v);
}

// Perceived brightness. The weights add up to 1, so the result runs from 0 for black to 255 for
// white; green counts most and blue least.
int luminosite(const QColor& c)
{
    const double r = c.red(), g = c.green(), b = c.blue();
    return static_cast<int>(std::nearbyint(std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b)));
}

QColor couleur_selon_mode(const QColor& c, int mode)
{
    // Pure white alone stays white; even a very light tint turns black. The comparison ignores
    // transparency, because rgb() reports an opaque colour.
    if (mode == mode_noir_et_blanc)
        return c.rgb() == QColor(Qt::white).rgb() ? QColor(Qt::white) : QColor(Qt::black);
    if (mode == mode_gris)
        return niveau_de_gris(c);
    return c;
}

// The group is looked up by its text in the legend table, and the row found there indexes the
// colours. An empty or unknown group falls back to entry 0, a white fill with a dark blue border.
// Black and white mode needs no lookup and returns first.
void couleurs_du_groupe(int mode, const QString& groupe, QColor& stylo, QColor& pinceau)
{
    if (mode == mode_noir_et_blanc) {
        stylo = Qt::black;
        pinceau = Qt::white;
        return;
    }
    const int r = ligne_du_groupe(grille_legendes(), groupe);
    const TGroupe& g = table_groupes()[r >= 1 && r <= k_nb_groupes ? r : 0];
    stylo = g.couleur_bord;
    pinceau = g.couleur_fond;
    // Only the fill keeps a shade of the group; the border becomes black so that symbols of
    // similar greys keep a clear outline.
    if (mode == mode_gris) {
        stylo = Qt::black;
        pinceau = niveau_de_gris(g.couleur_fond);
    }
}

QColor couleur_fond_groupe(int numero)
{
    return table_groupes()[numero >= 1 && numero <= k_nb_groupes ? numero : 0].couleur_fond;
}

// Fill (255, 115, 50) has brightness 158 and takes black text; (0, 127, 250) has 124, below the
// limit of 130, and takes white.
QColor couleur_texte_sur(const QColor& fond)
{
    return luminosite(fond) >= 130 ? QColor(Qt::black) : QColor(Qt::white);
}

// Red is the lowest byte, the reverse of QRgb, so the two cannot be exchanged. (255, 115, 50)
// gives 255 + 29440 + 3276800 = 3306495.
int couleur_en_entier(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// Inverse of `couleur_en_entier` for opaque colours. Each channel is masked to 0..255 and bits
// above the third byte are ignored, so any stored integer yields a valid colour.
QColor couleur_depuis_entier(qint64 v)
{
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

bool legendes_vides() { return grille_legendes().cellule(1, 1).trimmed().isEmpty(); }

bool garde_legendes_actuelles()
{
    return dialogue_message(QStringLiteral("Groupes"), QStringLiteral("NO"), QStringLiteral("\r\r") + texte_message(825),
                            texte_message(287), texte_message(286))
        != u'N';
}

// Both grids are emptied together, since a legend left in one would return to the other at the
// next copy. Group numbers, colours and symbol options are kept.
void efface_legendes(grille_texte& o)
{
    grille_texte& l = grille_legendes();
    l.debut_lot();
    o.debut_lot();
    for (int r = 1; r <= k_nb_groupes; ++r) {
        l.fixe_cellule(1, r, QString());
        o.fixe_cellule(opt_legende, r, QString());
    }
    o.fin_lot();
    l.fin_lot();
}

