// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas that draws: anti-aliased QPainter strokes and fills on a
// premultiplied ARGB image, source-over, pixel centres at half-integers.
#include "core/spectrum/VxCanvas.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

#include <optional>
#include <vector>

// Turns a brush into the paint of one stroke or fill. Keeps the last hatch
// and texture tiles, which would otherwise be rebuilt for every item.
class TvxPaintFactory {
public:
    // Nothing when the paint is transparent, so the caller can skip drawing.
    std::optional<QBrush> Make(const TvxBrush &brush, const TvxRect &box, float opacity);

private:
    std::optional<QBrush> Gradient(const TvxGradient &gradient, const TvxRect &box, float opacity);
    std::optional<QBrush> Texture(const TvxBrushBitmap &bitmap);
    std::optional<QBrush> Hatch(qint32 style, TvxColor color);

    qint64 textureKey = 0;
    TvxWrapMode textureWrap = vgWrapTile;
    QBrush textureBrush;
    qint32 hatchStyle = -1;
    TvxColor hatchColor = 0;
    QBrush hatchBrush;
};

class TvxPainterCanvas : public TvxCanvas {
public:
    // Draws into image until End; the image must not be resized meanwhile.
    bool Begin(QImage &image);
    void End();

    void SetMatrix(const QTransform &matrix) override;
    void SetClipRegion(const QRegion &region) override;
    void ResetClip() override;
    bool Touches(const QRectF &rect) const override;

protected:
    void StrokeLine(TvxPoint p1, TvxPoint p2, float opacity) override;
    void FillEllipseRect(const TvxRect &rect, float opacity) override;

private:
    void UpdateVisibleArea();
    // Solid paint on a translated canvas: drawn without QPainter. False
    // when this stroke or fill needs QPainter.
    bool StrokeSolid(QPointF p1, QPointF p2, float opacity);
    bool FillEllipseSolid(const TvxRect &rect, float opacity);
    std::optional<QRgb> SolidPaintOf(const TvxBrush &brush, float opacity) const;

    QPainter painter;
    QImage *target = nullptr;
    std::vector<QRect> clipRects; // device pixels, never overlapping
    QPointF offset;               // the translation of the current matrix
    std::vector<QPointF> circle;  // unit circle of the last dot size
    bool translatedOnly = true;
    QRectF deviceArea;
    QRectF visibleArea; // deviceArea in the current object's coordinates
    TvxPaintFactory paints;
};
