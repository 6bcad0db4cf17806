#pragma once
// The settings file "~vadrolines.~prm" of "key = value" lines in the program folder, the
// table of known keys with their defaults, and the one-line memory files.
//
// A line's key is the text before its first "=" (tabs and semicolons counting as spaces,
// trimmed) and must equal the asked key. Its value is the text up to the next "=", with tabs
// and semicolons counting as spaces, trimmed: "true;;" reads "true", "0.85 ; remark" keeps
// its remark and still reads 0.85 as a number. Keys holding a folder or a file name take
// everything after the first "=", trimmed of blanks only, so "/data/a=b;c" comes back whole.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// On a given file. lire_parametre appends "key = default" when the key is missing (creating
// the file with its comment line when needed) and returns the default.
QString lire_parametre(const QString& fichier, const QString& cle, const QString& defaut);
// Rewrites every line of the key as "key = value" and drops empty lines; appends the line
// when the key is missing. Saved atomically. False when the file cannot be written.
bool ecrire_parametre(const QString& fichier, const QString& cle, const QString& valeur);
// Reads without writing, by the same rules; empty when absent. A missing file is reported
// with its name, the temporary folder and the key. Also reads lines such as "#unit=meq/L;;;"
// from files that spreadsheets wrote.
QString valeur_cle(const QString& fichier, const QString& cle);

// The same on the settings file of the process (etat().fichier_parametres).
QString lire_parametre(const QString& cle, const QString& defaut = {});
bool ecrire_parametre(const QString& cle, const QString& valeur);

// The bytes of a settings file as this process last wrote it; empty when it never did.
QByteArray contenu_ecrit_parametres(const QString& fichier);

// The comment line a new settings file starts with.
QString entete_fichier_parametres();

QString texte_booleen(bool drapeau);
// True only for "true".
bool booleen_texte(const QString& texte);
// "yyyy-mm-dd" when the text holds "-", otherwise "d/m/yyyy"; an invalid QDate when
// the text is neither.
QDate lire_date(const QString& texte);

// One known key: its default as written into the file. An empty default marked
// dossier_programme stands for the program folder. A chemin key holds a folder, a file name
// or a command, whose "=" and ";" are part of the value.
struct parametre_connu {
    QString cle;
    QString defaut;
    bool dossier_programme = false;
    bool chemin = false;
};
const std::vector<parametre_connu>& parametres_connus();
// Default text of a known key (the program folder for folder keys); empty when unknown.
QString defaut_parametre(const QString& cle);
// True for the known keys whose value is a path or a command.
bool est_cle_chemin(const QString& cle);
// The file a path key names, read with its default (also for an empty value): a bare name
// is taken in the program folder, so the result does not depend on the folder the program
// was started from.
QString chemin_fichier_parametre(const QString& cle);

// Values read at start, kept here until exit. Windows read and update these fields; the
// exit procedure writes them back.
struct parametres_programme {
    bool options_minimum = false;
    QString tableur = QStringLiteral("OpenLibreOffice");
    QString librairie = QStringLiteral("librairie OpenLibreOffice");
    long double coef_085_TDS_EC = 0.85L;
    long double limite_correction_TDS = 20;
    long double balance_limite_correction = 5;
    long double floutage_gaussien = 20;
    long double floutage_balance = 5;
    long double CO = 8.1L;                 // initial tritium activity
    QDate d3H = QDate(1960, 12, 1);        // reference date of the tritium ages
    long double T_demi_vie = 12.32L;       // key "T1/2"
    int n_col_lointaine = 50;
    bool feuille1_only = false;            // key "Feuille1-Only"
    bool quit_direct = false;
    bool aide_flottante = false;
    bool ne_pas_vider_groupe = false;
    bool calcul_facteur_concentration = false;
    bool TDS_sans_SiO2 = false;
    QString f_mul = QStringLiteral("1");
    QString f_div = QStringLiteral("1");
    QString rep_dia;
    QString rep_xls;
    QString repertoire_presse_papier;
    QString rep_image;
    QString editeur_texte;                 // empty: $VISUAL, $EDITOR, then xdg-open
    // Menu toggles that are not saved.
    bool zoom_molette = false;
    bool barres_defilement = false;
};
parametres_programme& parametres();

// Reads every known key except "langage" (the main window's) and "base_thermodynamique" (the
// constants', through chemin_fichier_parametre) into parametres(), appending the missing ones
// with their default. "librairie" is read only when the spreadsheet choice is not "Texte";
// a copy folder that no longer exists falls back to the program folder.
void lire_variable_fichier_parametre();
// Writes the keys that exit saves, "langage" taken from etat().fichier_langue.
void ecrire_variables_fichier_parametre();

// One-line memory files of the program folder. A text naming a floppy drive ("a:", "A:")
// is not stored; a writing error beeps. Returns false when nothing was written.
bool ecrit_ligne_unique(const QString& nom, const QString& texte);
// First line, or an empty text when the file does not exist.
QString lit_premiere_ligne(const QString& nom);
