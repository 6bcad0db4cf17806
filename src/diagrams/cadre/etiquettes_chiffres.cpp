/*
 * Draws digit-only labels by placing glyphs side by side at their advances. The constructor
 * compares this placement with a real text layout, and dessine works only if they agreed;
 * otherwise it returns false and the caller has to draw the text itself. The font is fixed at
 * construction, so a later font change on the painter is not followed.
 */
#include "diagrams/cadre/etiquettes_chiffres.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

etiquettes_chiffres::etiquettes_chiffres(QPainter& p) : m_police(QRawFont::fromFont(p.font()))
{
    if (!p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster)
        return;
    QString paires;
    // Builds "000102…99", 200 characters in which every ordered pair of digits is adjacent at
    // least once.
    for (int i = 0; i < 100; ++i)
        paires += QString::number(i / 10) + QString::number(i % 10);
    m_glyphes = m_police.glyphIndexesForString(QStringLiteral("0123456789"));
    if (!m_police.isValid() || m_glyphes.size() != 10)
        return;
    m_avances = m_police.advancesForGlyphIndexes(m_glyphes);
    QTextLayout mise_en_page(paires, p.font(), p.device());
    mise_en_page.beginLayout();
    mise_en_page.createLine();
    mise_en_page.endLayout();
    const QList<QGlyphRun> runs = mise_en_page.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != paires.size() || m_avances.size() != 10)
        return;
    const QList<quint32> glyphes = runs[0].glyphIndexes();
    const QList<QPointF> positions = runs[0].positions();
    qreal x = positions[0].x();
    for (qsizetype i = 0; i < paires.size(); ++i) {
        const int c = paires[i].unicode() - '0';
        // The comparison is exact: a substituted glyph, a kerned position or a shifted baseline
        // leaves m_sures false.
        if (glyphes[i] != m_glyphes[c] || positions[i].x() != x || positions[i].y() != positions[0].y())
            return;
        x += m_avances[c].x();
    }
    m_sures = true;
}

bool etiquettes_chiffres::dessine(QPainter& p, QPoint origine, QStringView texte)
{
    if (!m_sures || texte.isEmpty() || texte.size() > 32)
        return false;
    m_indices.resize(texte.size());
    m_positions.resize(texte.size());
    qreal x = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const int c = texte[i].unicode() - '0';
        // The whole label is checked before the drawing call, so "12a" returns false with nothing
        // painted.
        if (c < 0 || c > 9)
            return false;
        m_indices[i] = m_glyphes[c];
        m_positions[i] = QPointF(x, 0);
        x += m_avances[c].x();
    }
    m_run.setRawFont(m_police);
    m_run.setGlyphIndexes(m_indices);
    m_run.setPositions(m_positions);
    p.drawGlyphRun(QPointF(origine), m_run);
    return true;
}
