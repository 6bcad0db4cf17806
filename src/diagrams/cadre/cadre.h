#pragma once
// The frame every diagram is drawn on: positions, lengths, font heights and pen widths are in
// thousandths of the drawing width W, so one drawing code paints the screen image, a preview
// and a 1502-pixel picture alike. A diagram is its options (plain data) plus one traite_canvas
// that paints the whole figure on any QPaintDevice through a toile.
#include "table/grille_texte.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QStaticText>
#include <QString>

class QPainter;

// Pen mix modes of the drawing primitives (copy, mask = AND, XOR).
enum class mode_plume { copie, masque, ou_exclusif };
// Pen mix mode of the painter; copy off an opaque raster image.
void applique_mode_plume(QPainter& p, mode_plume mode);
// One line of text from (x, y), its top left, turned `angle` tenths of a degree
// counter-clockwise, over a rectangle of `couleur_pinceau` unless the style is NoBrush.
void texte_incline(QPainter& p, int x, int y, mode_plume mode, Qt::BrushStyle style,
                   const QColor& couleur_pinceau, const QColor& couleur_police, int angle,
                   const QString& texte);

// Drawing modes: the screen image, a picture for the clipboard, a picture for a file. Only
// the screen image gets the frame rectangle, the XOR marks and records point positions.
constexpr char k_mode_ecran = 'E';
constexpr char k_mode_presse_papier = 'C';
constexpr char k_mode_fichier = 'F';
bool mode_dessin_valide(char mode);

// Per mille of W to pixels and back, in 64 bits so no zoom or coordinate overflows; 0 at W = 0.
int dim(int v, int W);
int mid(int p, int W);

// Largest side a zoom accepts, and the width below which no zoom out is accepted.
constexpr int k_taille_dessin_max = 2500;
constexpr int k_taille_dessin_min = 150;
// W = H = screen height × 27 div 30 at start and at every new layout of a diagram window.
int taille_dessin_ecran(int hauteur_ecran);
// One zoom step (12/10): false, nothing changed, when the result would pass the limits.
bool zoom_plus(int& W, int& H);
bool zoom_moins(int& W, int& H);

// The drawing size shared by every diagram window (one pair for the application), the
// reference pair of the page formats, and the zoom step.
struct taille_dessins {
    int W = 0, H = 0;
    int W0 = 0, H0 = 0;
    int numerateur_zoom = 12, denominateur_zoom = 10;
};
taille_dessins& dessins();
// disposition_fenetre's part on the sizes: W, H, W0, H0 from the screen height, zoom step back.
void disposition_fenetre(taille_dessins& t, int hauteur_ecran);

// Default face of the diagram texts ("ARIAL" in the user's words, Liberation Sans here).
QString police_diagrammes();

// A painter with the per-mille primitives of the frame. `mode` is k_mode_*; W and H those of
// the surface painted on.
class toile {
public:
    toile(QPainter& p, char mode, int H, int W);
    QPainter& p;
    const char mode;
    const int W, H;

    int dim(int v) const { return ::dim(v, W); }
    int mid(int v) const { return ::mid(v, W); }
    QPoint point(int x, int y) const { return {dim(x), dim(y)}; }
    bool ecran() const { return mode == k_mode_ecran; }

    // Common start of every traite_canvas: white background (unless `fond` is false), pen
    // black, width 1, mask mode, font face `face`, and the frame rectangle on the screen.
    void debut(bool fond, const QString& face);

    // Pen for the lines that follow; the mix mode falls back to copy off the screen image.
    void plume(const QColor& couleur, int largeur, Qt::PenStyle style = Qt::SolidLine,
               mode_plume melange = mode_plume::copie);
    // Font of the texts that follow: face, height in pixels (at least 1), bold.
    void police(int hauteur, bool gras = false);
    void couleur_texte(const QColor& c) { m_couleur_texte = c; }
    const QColor& couleur_texte() const { return m_couleur_texte; }
    const QString& face() const { return m_face; }

    // Texts at (x, y) per mille, reference point top left, angle in tenths of a degree
    // counter-clockwise; the colour is the current text colour.
    void ecrire_texte(int x, int y, const QString& texte, int angle = 0);
    void ecrire_texte_fond(int x, int y, const QString& texte, int angle = 0);
    // The same in pixels, with or without the white background.
    void texte_pixels(int x, int y, const QString& texte, int angle, bool fond,
                      const QColor& fond_couleur = Qt::white);
    // A title on one line centred in (0, y, W, H), y per mille.
    void titre(const QString& texte, int y, int taille, bool gras);

    void aller_a(int x, int y) { m_position = point(x, y); }
    void tracer_vers(int x, int y);
    void tracer_vers_pixels(QPoint q);
    void cadre(int x1, int y1, int x2, int y2);

private:
    // Laid-out texts of the current font: a label drawn at three points, or the same name on
    // many samples, is shaped once.
    struct texte_pret {
        QStaticText texte;
        QGlyphRun glyphes;  // on raster pictures: the glyphs placed once
        int largeur = 0;
    };
    QRawFont m_police_brute;
    bool m_raster = false;
    QHash<QString, texte_pret> m_textes;
    int m_hauteur_texte = 0;
    QPoint m_position;
    QString m_face;
    QColor m_couleur_texte = Qt::black;
    QPen m_plume;
};

// What a diagram handed no table (or no group options) reads: no analyses, no group. The
// caller hands its document's grids; nothing here knows of a process-wide table.
const grille_texte& grille_vide();

// Everything a picture export needs of a diagram.
class diagramme {
public:
    virtual ~diagramme() = default;
    // The name the export window and the batch command know it by ("Piper"...).
    virtual QString nom() const = 0;
    virtual void traite_canvas(QPainter& p, char mode, int H, int W) = 0;
    // The diagram leaves its background unpainted (a PNG then keeps transparency).
    virtual bool fond_transparent() const { return false; }
};
