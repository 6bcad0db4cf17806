#pragma once
// Pictures of a diagram: the one place that turns a traite_canvas into a file or clipboard
// content. Vector outputs (SVG, PDF, EMF, WMF) get the drawing's own lines and texts; bitmaps
// (PNG, JPEG, BMP) are painted on a white picture (PNG keeps transparency when the diagram
// leaves its background unpainted). The frame rectangle is drawn in screen mode only, so it
// never reaches a picture.
#include "diagrams/cadre/cadre.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class QMimeData;

enum class type_image { emf, wmf, jpg, bmp, svg, pdf, png, inconnu };

// The choices of "Extension du fichier", "*.emf" first.
const QStringList& types_image();
type_image type_depuis_choix(const QString& choix);  // "*.jpg" → jpg
QString extension_de(type_image t);                   // jpg → "jpg"
// The type a path asks for by its file name's extension (any letter case).
type_image type_selon_extension(const QString& chemin);
// A file name with a "." gets its extension replaced by the type's, one without gets it appended;
// only the file name is looked at, never the folders.
QString nom_avec_extension(const QString& chemin, type_image type);

// Size of the picture at `pourcentage` % (below 1: 10): 1502 × 1502 at 100 % for every diagram
// but "Stiff" and "Stadler", whose width follows the last screen drawing (Wd × Hd).
QSize taille_export(const QString& diagramme, int pourcentage, int Wd = 0, int Hd = 0);
// Width of the preview for its height.
int largeur_apercu(const QString& diagramme, int hauteur_apercu, int Wd = 0, int Hd = 0);

// Paintings of the diagram at that size in that mode.
QImage image_de(diagramme& d, QSize taille, char mode, bool garder_transparence = false);
QByteArray svg_de(diagramme& d, QSize taille, char mode);
// Clipboard content: PNG and image/svg+xml (and the picture itself for the viewers that take it).
QMimeData* donnees_presse_papier(diagramme& d, QSize taille);

// Writes the picture in the type of the path's extension; false with a reason otherwise.
bool exporter_fichier(diagramme& d, const QString& chemin, QSize taille, char mode, QString* erreur = nullptr);
