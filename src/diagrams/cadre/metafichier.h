#pragma once
#include <optional>
// A paint device that keeps what is painted on it as metafile records: polylines, polygons,
// ellipses, texts (face, height, bold, angle, colour) with their pens and brushes, in device
// pixels. It is written out as an enhanced metafile (EMF, through libEMF) or as a placeable
// Windows metafile (WMF, 16-bit records written here).
#include <QColor>
#include <QList>
#include <QPaintDevice>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

struct trace_meta {
    enum sorte_trace { ligne_brisee, polygone, ellipse, texte };
    sorte_trace sorte = ligne_brisee;
    QPolygon points;  // polylines and polygons; for a text its reference point (baseline, left)
    QRect cadre;      // bounding box of an ellipse
    QString chaine;
    QString face;
    int hauteur = 0;  // character height in pixels
    bool gras = false;
    int angle = 0;    // tenths of a degree, counter-clockwise
    QColor plume = Qt::black;
    int largeur = 1;
    int style = 0;    // 0 solid, 1 dash, 2 dot, 5 none (the GDI pen styles)
    QColor pinceau = Qt::white;
    bool plein = false;
};

class moteur_metafichier;

class metafichier : public QPaintDevice {
public:
    explicit metafichier(QSize taille);
    ~metafichier() override;
    QPaintEngine* paintEngine() const override;
    QSize taille() const { return m_taille; }
    const QList<trace_meta>& traces() const { return m_traces; }

    // The file's bytes, saved by the caller through the one atomic save; nullopt when the
    // metafile library fails.
    std::optional<QByteArray> octets_emf(const QString& description) const;
    QByteArray octets_wmf() const;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    friend class moteur_metafichier;
    QSize m_taille;
    QList<trace_meta> m_traces;
    std::unique_ptr<moteur_metafichier> m_moteur;
};
