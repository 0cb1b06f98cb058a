// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas that draws: anti-aliased QPainter strokes and fills on a
// premultiplied ARGB image, source-over, pixel centres at half-integers.
#include "core/scene/Canvas.h"
#include "core/scene/RegionBands.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

#include <optional>
#include <vector>

// Turns a brush into the paint of one stroke or fill. Keeps the last hatch
// and texture tiles, which would otherwise be rebuilt for every item.
class PaintFactory {
public:
    // Nothing when the paint is transparent, so the caller can skip drawing.
    std::optional<QBrush> make(const Fill &brush, const RectF &box, float opacity);

private:
    std::optional<QBrush> gradientBrush(const Gradient &gradient, const RectF &box, float opacity);
    std::optional<QBrush> texture(const FillBitmap &bitmap);
    std::optional<QBrush> hatch(qint32 style, Argb color);

    qint64 m_textureKey = 0;
    WrapMode m_textureWrap = WrapMode::Tile;
    QBrush m_textureBrush;
    qint32 m_hatchStyle = -1;
    Argb m_hatchColor = 0;
    QBrush m_hatchBrush;
};

class PainterCanvas : public Canvas {
public:
    // Draws into image until End; the image must not be resized meanwhile.
    // Coordinates, matrices and clips are in units of `scale` image pixels.
    bool begin(QImage &image, qreal scale = 1);
    void end();

    void setMatrix(const QTransform &matrix) override;
    // The last clip region set, in the image's own pixels.
    const QRegion &deviceClip() const { return m_deviceClip; }
    void setClipRegion(const QRegion &region) override;
    void resetClip() override;
    bool touches(const QRectF &rect) const override;

protected:
    void strokeLine(PointF p1, PointF p2, float opacity) override;
    void fillEllipseRect(const RectF &rect, float opacity) override;

private:
    void updateVisibleArea();
    // Solid paint on a translated canvas: drawn without QPainter. False
    // when this stroke or fill needs QPainter.
    bool strokeSolid(QPointF p1, QPointF p2, float opacity);
    bool fillEllipseSolid(const RectF &rect, float opacity);
    std::optional<QRgb> solidPaintOf(const Fill &brush, float opacity) const;

    QPainter m_painter;
    QImage *m_target = nullptr;
    std::vector<QRect> m_clipRects; // device pixels, never overlapping
    QRegion m_deviceClip;
    std::vector<QRect> m_devicePieces; // scratch for m_deviceClip, kept between frames
    RegionBandsScratch m_regionScratch;
    QPointF m_offset; // the translation of the current matrix, before the scale
    qreal m_scale = 1;
    std::vector<QPointF> m_circle; // unit circle of the last dot size
    bool m_translatedOnly = true;
    QRectF m_deviceArea;
    QRectF m_visibleArea; // deviceArea in the current object's coordinates
    // From the current object's coordinates to image pixels.
    QPointF toDevice(QPointF p) const { return (p + m_offset) * m_scale; }
    PaintFactory m_paints;
};
