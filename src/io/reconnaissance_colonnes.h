#pragma once
// Recognition of the free column headers that laboratories write (full ion names, symbols
// with charges and units, sample codes) and their mapping to the standard column names,
// through built-in rules and the user's correspondence file "Vadrolines_correspondance.txt".
#include <QString>
#include <QStringList>

#include <functional>

// Upper case without accents ("Magnésium" and "MAGNESIUM" compare equal); "°" is kept.
QString majuscules_sans_accents(const QString& texte);

// Reads the correspondence file of the program folder again. Every import calls it once at
// its start so that a file edited meanwhile takes effect; lookups load it on first use.
void recharge_correspondance();

// First field of the first correspondence rule that lists the text (any field, the first
// included, compared trimmed and in upper case), or the text unchanged.
QString correspondance(const QString& texte);
// The rule whose first field is `nom` lists the text among its other fields.
bool est_alias(const QString& nom, const QString& texte);

// Standard name for one header field of a text file (the caller has upper-cased it).
QString traduit_entete(const QString& texte);

// What an alkalinity column is expressed as, when its header or the "#unit=" line says it.
enum class base_alcalinite { non_dite, caco3, hco3 };
base_alcalinite base_alcalinite_de(const QString& texte);

// One header field of a table written by another program, as written (charges, units in
// brackets or after a blank, English names): "Ca2+", "SO4 2-", "Fe(II)", "EC (mS/cm)",
// "Alk (mg/L as CaCO3)". The user's correspondence file still comes first.
struct entete_source {
    QString nom;                // the standard name, or the field cut and upper-cased
    bool en_ms = false;         // a conductivity in mS/cm: the values are multiplied by 1000
    bool alcalinite = false;    // "Alk", "Alkalinity": converted into "TAC" (meq/L)
    base_alcalinite base = base_alcalinite::non_dite;
    bool sodium_potassium = false;   // "Na+K", "K+Na", "KNa": sodium and potassium together
};
entete_source traduit_entete_source(const QString& champ);

// Sodium and potassium given as one value ("Na+K", "K+Na", "KNa", "Na + K (mg/L)"), as
// many published tables do when K was not measured apart. Its standard name is "Na+K".
bool est_sodium_potassium(const QString& champ);

// The usual headers of the column that names the analyses when no line holds a key word:
// "ID", "Well", "Station", "Site", "Point", "Sample ID", "Echantillon", "Probe", "Muestra",
// "Punto".
bool est_colonne_des_noms(const QString& champ);

// A workbook header cell recognised as the standard column `nom` becomes `nom`, otherwise
// the cell text comes back. `ligne_avec_libell`: the header row holds a cell containing
// "LIBELL". `en_ms` (optional) is set when a conductivity header says mS/cm.
QString reconnait_entete(const QString& cellule, const QString& nom, bool ligne_avec_libell = false,
                         bool* en_ms = nullptr);

// Cell (row, column) of a source sheet, both counted from 1; outside the sheet: empty.
using lecteur_feuille = std::function<QString(int ligne, int colonne)>;
struct position_feuille {
    int ligne = 0;
    int colonne = 0;
};
// Header cell of `nom` in rows premiere..derniere, columns 1..derniere_colonne (at most 254);
// (0, 0) when absent. With `seconde_chance`, a header with an empty cell below gives way to
// another header of the same quantity further right.
position_feuille cherche_entete(const lecteur_feuille& feuille, int derniere_colonne, const QString& nom,
                                int premiere, int derniere, bool seconde_chance, bool* en_ms = nullptr);
// First cell containing the key word, column by column; ligne -1 when absent.
position_feuille cherche_nom(const lecteur_feuille& feuille, int derniere_colonne, const QString& mot);

// Undoes UTF-8 read as single bytes: "Ã©" becomes "é", "Â°" becomes "°".
QString repare_utf8(const QString& texte);
