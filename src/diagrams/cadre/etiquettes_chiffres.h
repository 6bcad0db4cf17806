#pragma once
// Labels made of digits only (the default number labels) drawn as glyphs placed by their
// advances, which spares laying out thousands of texts one by one. The painter's font is
// checked once: laid out the usual way, every pair of digits must land where the advances put
// it (no kerning, no ligature), else the labels are drawn as texts. Pictures only: a vector
// file keeps its labels as texts.
#include <QGlyphRun>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QStringView>

class QPainter;

class etiquettes_chiffres {
public:
    // Checks the painter's current font, which the labels are then drawn in.
    explicit etiquettes_chiffres(QPainter& p);
    // Draws `texte` with its baseline starting at `origine`; false when it is not digits only or
    // the font failed its check, and nothing was drawn.
    bool dessine(QPainter& p, QPoint origine, QStringView texte);

private:
    QRawFont m_police;
    QList<quint32> m_glyphes;
    QList<QPointF> m_avances;
    bool m_sures = false;
    QList<quint32> m_indices;
    QList<QPointF> m_positions;
    QGlyphRun m_run;
};
