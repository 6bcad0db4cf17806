#pragma once
// Pictures from the batch command: `--picture NAME=OUT.ext` (repeatable) and `--size PCT`.
// The picture is the one the window's export writes: same diagram code, same size rule.
#include "document/document.h"

#include <QList>
#include <QMap>
#include <QString>

struct image_batch {
    QString diagramme;  // lower case, as typed ("piper")
    QString chemin;
};

// The key of the settings map that carries --xy X,Y to the XY picture; every --option name
// has a dot, so none can stand for it.
inline const char* const k_reglage_colonnes_xy = "xy";

// The key that carries --ternaire FILE to the ternary picture.
inline const char* const k_reglage_ternaire = "ternaire";
// The keys that carry --analyses LIST and --groupes LIST to the pictures.
inline const char* const k_reglage_analyses = "analyses";
inline const char* const k_reglage_groupes = "groupes";

// The diagram names --picture knows.
const QStringList& noms_diagrammes_batch();
// True when the command line asks for a picture (the process then needs a font database).
bool batch_demande_images(int argc, char** argv);
// "piper=OUT.svg": a known name and a known picture extension, else false with a reason.
bool lit_image_batch(const QString& valeur, image_batch& image, QString& erreur);
// 10..200.
bool lit_taille_batch(const QString& valeur, int& pourcentage, QString& erreur);
// Draws and writes every picture from the table, groups and sections read from `entree`;
// returns 0, or 3 with the picture that could not be written in `erreur` (2 for a value of
// the command line found wrong only then). What a picture could not show goes into `avis`.
int ecrit_images_batch(document& doc, const QList<image_batch>& images, int pourcentage, const QMap<QString, QString>& reglages,
                       QString& erreur, QStringList& avis);

// "1-25,30": whole numbers from 1 and ascending ranges joined by commas, in the order given,
// a number given twice kept at its first place; false with a reason.
bool lit_liste_numeros(const QString& option, const QString& valeur, QList<int>& numeros, QString& erreur);
// The rows of the analyses chosen: by the number of their "n" cell (--analyses; the row
// number when the table has no "n" column) or by their group number (--groupes, the rows of
// each group in table order), in the order of `numeros`. A number that matches no analysis
// is told in `avis`.
QList<int> lignes_choisies(const class grille_texte& t, const QList<int>& numeros, bool par_groupe, QStringList& avis);
// The chosen rows numbered 1, 2, ... in the "Schoeller" (up to 25) and "Stiff" (up to 40)
// columns and marked in "Korjinski", every other analysis emptied there (columns made when
// missing): the slot diagrams then draw those waters in that order.
void numerote_eaux(class grille_texte& t, const QList<int>& lignes);

// "X,Y" of --xy: two header names; false with a reason.
bool lit_colonnes_xy_batch(const QString& valeur, QString& erreur);
