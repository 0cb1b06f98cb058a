// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/PainterCanvas.h"

#include "core/scene/HatchTiles.h"
#include "core/scene/SolidRaster.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool IsFinite(PointF p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

std::optional<QBrush> SolidPaint(Argb color)
{
    if ((color >> 24) == 0)
        return std::nullopt;
    return QBrush(QColor::fromRgba(color));
}

// The stop list runs from 0 to 1: the end colours are repeated out to the
// ends, and offsets are kept in order so that no stop goes backwards.
QGradientStops StopList(const std::vector<GradientStop> &points, float opacity)
{
    QGradientStops stops;
    stops.reserve(qsizetype(points.size()) + 2);
    auto add = [&](qreal offset, Argb color) {
        if (!(offset >= 0))
            offset = 0;
        offset = std::min<qreal>(offset, 1);
        if (!stops.isEmpty())
            offset = std::max(offset, stops.last().first);
        stops.append({offset, QColor::fromRgba(ApplyOpacity(color, opacity))});
    };
    if (points.front().Offset > 0)
        add(0, points.front().Color);
    for (const GradientStop &point : points)
        add(point.Offset, point.Color);
    if (points.back().Offset < 1)
        add(1, points.back().Color);
    return stops;
}

// The tile of a flipping wrap mode holds the image and its mirror images, so
// that plain repetition gives the flips.
QImage WrapTile(const QImage &image, WrapMode mode)
{
    const bool flipX = mode == WrapMode::TileFlipX || mode == WrapMode::TileFlipXY;
    const bool flipY = mode == WrapMode::TileFlipY || mode == WrapMode::TileFlipXY;
    if (!flipX && !flipY)
        return image;
    const int w = image.width();
    const int h = image.height();
    QImage tile(w * (flipX ? 2 : 1), h * (flipY ? 2 : 1), QImage::Format_ARGB32_Premultiplied);
    if (tile.isNull())
        return image;
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image);
    if (flipX)
        p.drawImage(w, 0, image.mirrored(true, false));
    if (flipY)
        p.drawImage(0, h, image.mirrored(false, true));
    if (flipX && flipY)
        p.drawImage(w, h, image.mirrored(true, true));
    return tile;
}

} // namespace

std::optional<QBrush> PaintFactory::Make(const Fill &brush, const RectF &box,
                                            float opacity)
{
    switch (brush.Style()) {
    case FillKind::Solid:
        return SolidPaint(ApplyOpacity(brush.SolidColor(), opacity));
    case FillKind::Gradient:
        if (brush.tmpGradient().Points().size() < 2)
            return SolidPaint(ApplyOpacity(brush.SolidColor(), opacity));
        return gradientBrush(brush.tmpGradient(), box, opacity);
    case FillKind::Bitmap:
        return Texture(brush.Bitmap());
    case FillKind::Pattern:
        return Hatch(brush.PatternStyle(), ApplyOpacity(brush.PatternColor(), opacity));
    default:
        return std::nullopt;
    }
}

std::optional<QBrush> PaintFactory::gradientBrush(const Gradient &gradient, const RectF &box,
                                                float opacity)
{
    const QGradientStops stops = StopList(gradient.Points(), opacity);
    if (gradient.Style() == GradientShape::Radial) {
        // The boundary ellipse of the box; its blend runs from the boundary
        // (offset 0) to the centre (offset 1).
        const float w = box.Right - box.Left;
        const float h = box.Bottom - box.Top;
        if (!(w != 0 && h != 0 && std::isfinite(w) && std::isfinite(h)))
            return std::nullopt;
        QGradientStops inward;
        inward.reserve(stops.size());
        for (auto it = stops.crbegin(); it != stops.crend(); ++it)
            inward.append({1 - it->first, it->second});
        QRadialGradient radial(QPointF(0, 0), 1);
        radial.setStops(inward);
        radial.setSpread(QGradient::PadSpread);
        QBrush paint(radial);
        paint.setTransform(QTransform::fromScale(w / 2, h / 2)
                           * QTransform::fromTranslate(box.Left + w / 2, box.Top + h / 2)
                           * gradient.RadialTransform());
        return paint;
    }
    // The position fractions scale the box's right and bottom coordinates,
    // not its width and height.
    const PointF s{box.Left + gradient.StartPosition().X() * box.Right,
                     box.Top + gradient.StartPosition().Y() * box.Bottom};
    const PointF e{box.Left + gradient.StopPosition().X() * box.Right,
                     box.Top + gradient.StopPosition().Y() * box.Bottom};
    if (!IsFinite(s) || !IsFinite(e))
        return std::nullopt;
    QLinearGradient linear(QPointF(s.X, s.Y), QPointF(e.X, e.Y));
    linear.setStops(stops);
    linear.setSpread(QGradient::ReflectSpread);
    return QBrush(linear);
}

std::optional<QBrush> PaintFactory::Texture(const FillBitmap &bitmap)
{
    if (bitmap.IsEmpty())
        return std::nullopt;
    const QImage &image = bitmap.Bitmap();
    if (image.cacheKey() != textureKey || bitmap.tmpWrapMode() != textureWrap) {
        textureKey = image.cacheKey();
        textureWrap = bitmap.tmpWrapMode();
        textureBrush = QBrush(WrapTile(image, textureWrap));
    }
    return textureBrush;
}

std::optional<QBrush> PaintFactory::Hatch(qint32 style, Argb color)
{
    const HatchTile *tile = HatchTileOf(style);
    if (!tile || (color >> 24) == 0)
        return std::nullopt;
    if (style != hatchStyle || color != hatchColor) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        const QRgb ink = qPremultiply(color);
        for (int y = 0; y < 8; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < 8; ++x)
                row[x] = ((*tile)[y] & (0x80 >> x)) ? ink : 0;
        }
        hatchStyle = style;
        hatchColor = color;
        hatchBrush = QBrush(image);
    }
    return hatchBrush;
}

bool PainterCanvas::Begin(QImage &image)
{
    if (painter.isActive())
        painter.end();
    if (image.isNull() || !painter.begin(&image))
        return false;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    target = &image;
    deviceArea = QRectF(image.rect());
    clipRects.assign(1, image.rect());
    UpdateVisibleArea();
    return true;
}

void PainterCanvas::End()
{
    if (painter.isActive())
        painter.end();
    target = nullptr;
}

void PainterCanvas::SetMatrix(const QTransform &matrix)
{
    if (!painter.isActive())
        return;
    painter.setWorldTransform(matrix);
    UpdateVisibleArea();
}

void PainterCanvas::SetClipRegion(const QRegion &region)
{
    if (!painter.isActive())
        return;
    painter.setClipRegion(region);
    clipRects.clear();
    for (const QRect &r : region)
        clipRects.push_back(r & target->rect());
}

void PainterCanvas::ResetClip()
{
    if (!painter.isActive())
        return;
    painter.setClipping(false);
    clipRects.assign(1, target->rect());
}

bool PainterCanvas::Touches(const QRectF &rect) const
{
    if (!painter.isActive() || !translatedOnly)
        return true;
    const QRectF device = rect.translated(offset);
    return std::any_of(clipRects.begin(), clipRects.end(),
                       [&](const QRect &r) { return device.intersects(QRectF(r)); });
}

void PainterCanvas::UpdateVisibleArea()
{
    bool invertible = false;
    const QTransform &matrix = painter.worldTransform();
    const QTransform inverse = matrix.inverted(&invertible);
    visibleArea = invertible ? inverse.mapRect(deviceArea) : QRectF();
    translatedOnly = matrix.type() <= QTransform::TxTranslate;
    offset = QPointF(matrix.dx(), matrix.dy());
}

std::optional<QRgb> PainterCanvas::SolidPaintOf(const Fill &brush, float opacity) const
{
    const bool solid = brush.Style() == FillKind::Solid
        || (brush.Style() == FillKind::Gradient && brush.tmpGradient().Points().size() < 2);
    if (!solid || !translatedOnly)
        return std::nullopt;
    return qPremultiply(ApplyOpacity(brush.SolidColor(), opacity));
}

bool PainterCanvas::StrokeSolid(QPointF p1, QPointF p2, float opacity)
{
    if (StrokeCap() != LineCap::Flat || !DashPattern().empty() || !(StrokeThickness() > 0))
        return false;
    const auto color = SolidPaintOf(tmpStroke(), opacity);
    if (!color)
        return false;
    const QPointF a = p1 + offset;
    const QPointF b = p2 + offset;
    const qreal half = StrokeThickness() / 2.0;
    if (a == b)
        return true; // a flat-capped line without length covers nothing
    if (a.x() == b.x()) {
        FillRectSolid(*target, QRectF(QPointF(a.x() - half, a.y()), QPointF(b.x() + half, b.y())),
                      *color, clipRects);
    } else if (a.y() == b.y()) {
        FillRectSolid(*target, QRectF(QPointF(a.x(), a.y() - half), QPointF(b.x(), b.y() + half)),
                      *color, clipRects);
    } else {
        const QPointF d = b - a;
        const qreal length = std::hypot(d.x(), d.y());
        const QPointF n(-d.y() / length * half, d.x() / length * half);
        const QPointF quad[4] = {a + n, b + n, b - n, a - n};
        FillConvexSolid(*target, quad, *color, clipRects);
    }
    return true;
}

bool PainterCanvas::FillEllipseSolid(const RectF &rect, float opacity)
{
    // Small ellipses (the dots) as fine polygons; large ones go to QPainter.
    const qreal rx = std::abs(rect.Right - rect.Left) / 2.0;
    const qreal ry = std::abs(rect.Bottom - rect.Top) / 2.0;
    if (std::max(rx, ry) > 64)
        return false;
    const auto color = SolidPaintOf(tmpFill(), opacity);
    if (!color)
        return false;
    if (rx == 0 || ry == 0)
        return true;
    const QPointF centre
        = QPointF((rect.Left + rect.Right) / 2.0, (rect.Top + rect.Bottom) / 2.0) + offset;
    // Enough corners that no edge strays a twentieth of a pixel inward.
    const int corners
        = std::clamp(int(std::ceil(std::numbers::pi * std::sqrt(10 * std::max(rx, ry)))), 8, 96);
    // Dots of one size share one unit circle.
    if (int(circle.size()) != corners) {
        circle.resize(size_t(corners));
        for (int i = 0; i < corners; ++i) {
            const qreal a = 2 * std::numbers::pi * i / corners;
            circle[size_t(i)] = QPointF(std::cos(a), std::sin(a));
        }
    }
    QPointF outline[96];
    for (int i = 0; i < corners; ++i)
        outline[i] = centre + QPointF(rx * circle[size_t(i)].x(), ry * circle[size_t(i)].y());
    FillConvexSolid(*target, std::span(outline, size_t(corners)), *color, clipRects);
    return true;
}

void PainterCanvas::StrokeLine(PointF p1, PointF p2, float opacity)
{
    if (!painter.isActive() || !IsFinite(p1) || !IsFinite(p2))
        return;
    // A solid colour needs no QBrush (an allocation per stroke) unless
    // QPainter draws it.
    const RectF box{p1.X, p1.Y, p2.X, p2.Y};
    std::optional<QBrush> paint;
    if (const auto solid = SolidPaintOf(tmpStroke(), opacity)) {
        if (qAlpha(*solid) == 0)
            return;
    } else if (!(paint = paints.Make(tmpStroke(), box, opacity))) {
        return;
    }
    const qreal width = std::isfinite(StrokeThickness()) ? std::max(0.0f, StrokeThickness()) : 0;

    // Only the part of the line near the image is stroked, by either path:
    // far-off ends would cost time (dashes) and precision, and show nothing.
    QPointF a(p1.X, p1.Y);
    QPointF b(p2.X, p2.Y);
    const QRectF area = visibleArea.adjusted(-width - 2, -width - 2, width + 2, width + 2);
    qreal skipped = 0;
    if (!area.contains(a) || !area.contains(b)) {
        const QPointF d = b - a;
        qreal t0 = 0;
        qreal t1 = 1;
        const qreal p[4] = {-d.x(), d.x(), -d.y(), d.y()};
        const qreal q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
                            area.bottom() - a.y()};
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0) {
                if (q[k] < 0)
                    return;
                continue;
            }
            const qreal t = q[k] / p[k];
            if (p[k] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        if (t0 > t1)
            return;
        skipped = t0 * std::hypot(d.x(), d.y());
        b = a + d * t1;
        a = a + d * t0;
    }
    if (StrokeSolid(a, b, opacity))
        return;
    if (!paint && !(paint = paints.Make(tmpStroke(), box, opacity)))
        return;

    QPen pen(*paint, width);
    pen.setCapStyle(StrokeCap() == LineCap::Round ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(StrokeJoin() == LineJoin::Round       ? Qt::RoundJoin
                         : StrokeJoin() == LineJoin::Bevel ? Qt::BevelJoin
                                                       : Qt::MiterJoin);
    const auto pattern = DashPattern();
    bool dashed = !pattern.empty();
    for (float length : pattern)
        dashed = dashed && std::isfinite(length) && length > 0;
    if (dashed) {
        QList<qreal> lengths(pattern.begin(), pattern.end());
        if (lengths.size() % 2)
            lengths.append(lengths); // an odd pattern repeats with on and off swapped
        pen.setDashPattern(lengths);
        const qreal unit = width > 0 ? width : 1;
        const qreal offset = std::isfinite(DashOffset()) ? DashOffset() : 0;
        pen.setDashOffset(offset + skipped / unit);
    }
    painter.setPen(pen);
    painter.drawLine(a, b);
}

void PainterCanvas::FillEllipseRect(const RectF &rect, float opacity)
{
    if (!painter.isActive() || !IsFinite({rect.Left, rect.Top})
        || !IsFinite({rect.Right, rect.Bottom}))
        return;
    const QRectF ellipse(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    if (!ellipse.normalized().intersects(visibleArea))
        return;
    if (const auto solid = SolidPaintOf(tmpFill(), opacity); solid && qAlpha(*solid) == 0)
        return;
    if (FillEllipseSolid(rect, opacity))
        return;
    const auto paint = paints.Make(tmpFill(), rect, opacity);
    if (!paint)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(*paint);
    painter.drawEllipse(ellipse);
    painter.setBrush(Qt::NoBrush);
}
