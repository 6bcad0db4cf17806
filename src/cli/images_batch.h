#pragma once
// Pictures from the batch command: `--picture NAME=OUT.ext` (repeatable) and `--size PCT`.
// The picture is the one the window's export writes: same diagram code, same size rule.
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

// The diagram names --picture knows.
const QStringList& noms_diagrammes_batch();
// True when the command line asks for a picture (the process then needs a font database).
bool batch_demande_images(int argc, char** argv);
// "piper=OUT.svg": a known name and a known picture extension, else false with a reason.
bool lit_image_batch(const QString& valeur, image_batch& image, QString& erreur);
// 10..200.
bool lit_taille_batch(const QString& valeur, int& pourcentage, QString& erreur);
// Draws and writes every picture from the table, groups and sections read from `entree`;
// returns 0, or 3 with the picture that could not be written in `erreur`.
int ecrit_images_batch(const QList<image_batch>& images, int pourcentage, const QMap<QString, QString>& reglages,
                       QString& erreur);

// "X,Y" of --xy: two header names; false with a reason.
bool lit_colonnes_xy_batch(const QString& valeur, QString& erreur);
