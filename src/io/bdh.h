#pragma once
// The three semicolon-separated files the BDH+ database takes in: one line per measured
// parameter and sample, one per sample, one per flow measurement. How a table column becomes
// a parameter line comes from the user's formatting workbook, read by the workbook readers.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class grille_texte;
struct feuille_classeur;

// The six fields of "vuzUriva.ini".
struct ini_bdh {
    QString fichier_description;  // the formatting workbook
    QString prefixe;              // common to the three output files
    QString repertoire;           // output folder
    QString mail_contributeurs;
    QString mail_validateurs;
    QString site;
};
// The settings shipped with the program, for the bundled example and its formatting workbook;
// the output folder, relative, lies in the program folder.
ini_bdh ini_bdh_defaut();
bool lit_ini_bdh(const QString& chemin, ini_bdh& ini);
bool ecrit_ini_bdh(const QString& chemin, const ini_bdh& ini);
// Output folder + "/" + prefix (its extension removed) + "_chemical_analysis(13col).CSV", ...
QStringList fichiers_bdh(const ini_bdh& ini);

struct formatage_bdh {
    QList<QStringList> table;  // header line first, then one line per parameter
    QString entete_mesures, entete_echantillons, entete_debits;
    QString libelle_debit_manuel = QStringLiteral("manual");
    QList<QPair<QString, QString>> altitudes;  // sampling point, altitude
    int nb_parametres() const { return std::max(0, static_cast<int>(table.size()) - 1); }
};
// The blocks of the formatting sheet; false with the system's message when "#TABLEAU" is
// missing or a block lacks the lines it needs.
bool lit_formatage_bdh(const feuille_classeur& feuille, const QString& chemin, formatage_bdh& f, QString& erreur);

// Date and time of an analysis as BDH+ wants them.
QPair<QString, QString> date_heure_bdh(const grille_texte& table, int ligne);
// The digits of a prefix or a file name in the period form ("2021-0106", "2021-06").
QString periode_bdh(const QString& texte);
// Rows whose "Libellé" appeared before: the report lines ("row\tlabel\t existe déjà en ligne \tfirst row").
QStringList doublons_libelle(const grille_texte& table, int& nb);

struct fichiers_prets_bdh {
    QStringList mesures, echantillons, debits;
    int lignes_mesures = 0, lignes_echantillons = 0, lignes_debits = 0;
    // Fields holding ";" or a line break, which would add fields: the files are refused.
    QStringList problemes;
};
fichiers_prets_bdh prepare_fichiers_bdh(const grille_texte& table, const formatage_bdh& f, const ini_bdh& ini,
                                        const QString& fichier_source);
// Writes the three files (CR LF) once all three can be written; false with a reason.
bool ecrit_fichiers_bdh(const QStringList& chemins, const fichiers_prets_bdh& p, QString& erreur);
