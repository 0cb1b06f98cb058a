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

// Both draw calls test their points with this before any arithmetic: a NaN or infinite coordinate
// would otherwise spread into the clipping and the gradient ends.
bool isFinite(PointF p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// An alpha of 0 gives no brush, which callers take as nothing to draw.
std::optional<QBrush> solidPaint(Argb color)
{
    if ((color >> 24) == 0)
        return std::nullopt;
    return QBrush(QColor::fromRgba(color));
}

// The stop list runs from 0 to 1: the end colours are repeated out to the
// ends, and offsets are kept in order so that no stop goes backwards.
QGradientStops stopList(const std::vector<GradientStop> &points, float opacity)
{
    QGradientStops stops;
    stops.reserve(qsizetype(points.size()) + 2);
    auto add = [&](qreal offset, Argb color) {
        // Written as a negated test so that NaN fails it too and becomes 0. Offsets 0.6 then 0.4
        // come out as 0, 0.6, 0.6, 1: the late one is raised to its predecessor, giving a hard
        // colour edge.
        if (!(offset >= 0))
            offset = 0;
        offset = std::min<qreal>(offset, 1);
        if (!stops.isEmpty())
            offset = std::max(offset, stops.last().first);
        stops.append({offset, QColor::fromRgba(applyOpacity(color, opacity))});
    };
    if (points.front().offset > 0)
        add(0, points.front().color);
    for (const GradientStop &point : points)
        add(point.offset, point.color);
    if (points.back().offset < 1)
        add(1, points.back().color);
    return stops;
}

// The tile of a flipping wrap mode holds the image and its mirror images, so
// that plain repetition gives the flips.
QImage wrapTile(const QImage &image, WrapMode mode)
{
    const bool flipX = mode == WrapMode::TileFlipX || mode == WrapMode::TileFlipXY;
    const bool flipY = mode == WrapMode::TileFlipY || mode == WrapMode::TileFlipXY;
    if (!flipX && !flipY)
        return image;
    const int w = image.width();
    const int h = image.height();
    // A 10 x 6 image in TileFlipXY needs a 20 x 12 tile: the image top left, its mirror to the
    // right, its upside-down copy below and the one turned both ways in the remaining corner. If
    // the tile can't be allocated, the plain image is repeated instead.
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

std::optional<QBrush> PaintFactory::make(const Fill &brush, const RectF &box, float opacity)
{
    switch (brush.style()) {
    case FillKind::Solid:
        return solidPaint(applyOpacity(brush.solidColor(), opacity));
    case FillKind::Gradient:
        // A blend needs two colours, so a shorter list falls back to the solid colour.
        // solidPaintOf() repeats this condition; the two must stay in step, or the direct fills
        // and QPainter would disagree on the colour.
        if (brush.gradient().points().size() < 2)
            return solidPaint(applyOpacity(brush.solidColor(), opacity));
        return gradientBrush(brush.gradient(), box, opacity);
    case FillKind::Bitmap:
        return texture(brush.bitmap());
    case FillKind::Pattern:
        return hatch(brush.patternStyle(), applyOpacity(brush.patternColor(), opacity));
    // None, Resource and Visual have no paint of their own here and draw nothing.
    default:
        return std::nullopt;
    }
}

std::optional<QBrush> PaintFactory::gradientBrush(const Gradient &gradient, const RectF &box,
                                                  float opacity)
{
    const QGradientStops stops = stopList(gradient.points(), opacity);
    if (gradient.style() == GradientShape::Radial) {
        // The boundary ellipse of the box; its blend runs from the boundary
        // (offset 0) to the centre (offset 1).
        const float w = box.right - box.left;
        const float h = box.bottom - box.top;
        // The size may be negative, since a line's box runs from its first end to its second, but
        // a zero side would flatten the unit circle and leave a transform without inverse.
        if (!(w != 0 && h != 0 && std::isfinite(w) && std::isfinite(h)))
            return std::nullopt;
        QGradientStops inward;
        inward.reserve(stops.size());
        // Walking backwards while taking 1 - offset keeps the stops ascending: 0, 0.3, 1 turns
        // into 0, 0.7, 1 with the colours in reverse order.
        for (auto it = stops.crbegin(); it != stops.crend(); ++it)
            inward.append({1 - it->first, it->second});
        QRadialGradient radial(QPointF(0, 0), 1);
        radial.setStops(inward);
        radial.setSpread(QGradient::PadSpread);
        QBrush paint(radial);
        // QTransform products apply from left to right: the unit circle is scaled to the half
        // sides, moved to the centre of the box, and then put through the gradient's own
        // transform.
        paint.setTransform(QTransform::fromScale(w / 2, h / 2)
                           * QTransform::fromTranslate(box.left + w / 2, box.top + h / 2)
                           * gradient.radialTransform());
        return paint;
    }
    // The position fractions scale the box's right and bottom coordinates,
    // not its width and height.
    const PointF s{box.left + gradient.startPosition().x() * box.right,
                   box.top + gradient.startPosition().y() * box.bottom};
    // With a box from x = 10 to x = 30, a fraction of 0.5 lands at 10 + 0.5 * 30 = 25, not at the
    // middle, 20. The two agree when left is 0.
    const PointF e{box.left + gradient.stopPosition().x() * box.right,
                   box.top + gradient.stopPosition().y() * box.bottom};
    if (!isFinite(s) || !isFinite(e))
        return std::nullopt;
    QLinearGradient linear(QPointF(s.x, s.y), QPointF(e.x, e.y));
    linear.setStops(stops);
    linear.setSpread(QGradient::ReflectSpread);
    return QBrush(linear);
}

std::optional<QBrush> PaintFactory::texture(const FillBitmap &bitmap)
{
    if (bitmap.isEmpty())
        return std::nullopt;
    const QImage &image = bitmap.bitmap();
    // The cache key changes when the image's pixels do, so a replaced or edited image rebuilds the
    // tile, as does another wrap mode.
    if (image.cacheKey() != m_textureKey || bitmap.wrapMode() != m_textureWrap) {
        m_textureKey = image.cacheKey();
        m_textureWrap = bitmap.wrapMode();
        m_textureBrush = QBrush(wrapTile(image, m_textureWrap));
    }
    return m_textureBrush;
}

std::optional<QBrush> PaintFactory::hatch(qint32 style, Argb color)
{
    const HatchTile *tile = hatchTileOf(style);
    if (!tile || (color >> 24) == 0)
        return std::nullopt;
    // The colour already has the opacity worked in, so a change of opacity also misses the cache.
    // The initial style of -1 can't match, because hatchTileOf() has no tile for it.
    if (style != m_hatchStyle || color != m_hatchColor) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        const QRgb ink = qPremultiply(color);
        for (int y = 0; y < 8; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            // The top bit is the leftmost pixel: a row byte of 0x88 inks x = 0 and x = 4. The
            // other pixels stay transparent and let the background through.
            for (int x = 0; x < 8; ++x)
                row[x] = ((*tile)[y] & (0x80 >> x)) ? ink : 0;
        }
        m_hatchStyle = style;
        m_hatchColor = color;
        m_hatchBrush = QBrush(image);
    }
    return m_hatchBrush;
}

bool PainterCanvas::begin(QImage &image, qreal scale)
{
    // Zero, negative and NaN scales count as 1, so the later division by m_scale is defined.
    m_scale = scale > 0 ? scale : 1;
    if (m_painter.isActive())
        m_painter.end();
    if (image.isNull() || !m_painter.begin(&image))
        return false;
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_target = &image;
    m_deviceArea = QRectF(image.rect());
    m_clipRects.assign(1, image.rect());
    // Must follow m_deviceArea, which it maps back. The painter starts with the identity, which
    // lacks m_scale; setMatrix() brings it in, so with another scale than 1 call that before
    // drawing.
    updateVisibleArea();
    return true;
}

// May be called when nothing was begun, as after a failed frame. The paint cache and the unit
// circle outlive it and serve the next frame.
void PainterCanvas::end()
{
    if (m_painter.isActive())
        m_painter.end();
    m_target = nullptr;
}

void PainterCanvas::setMatrix(const QTransform &matrix)
{
    if (!m_painter.isActive())
        return;
    // The scale comes last, so translations in the matrix are in scene units as well: a shift of
    // 10 at scale 2 moves by 20 image pixels.
    m_painter.setWorldTransform(m_scale == 1 ? matrix
                                             : matrix * QTransform::fromScale(m_scale, m_scale));
    updateVisibleArea();
}

// QPainter takes a clip region through its current matrix, while m_clipRects takes it as it
// stands. At scale 1 the matrix must therefore be the identity, which Scene::paintObjects() sets
// beforehand.
void PainterCanvas::setClipRegion(const QRegion &region)
{
    if (!m_painter.isActive())
        return;
    m_clipRects.clear();
    if (m_scale == 1) {
        m_deviceClip = region; // shared, not copied
        m_painter.setClipRegion(region);
        // The direct fills don't go through QPainter's clip and get these rectangles instead, cut
        // to the image so that they stay within its pixels.
        for (const QRect &r : region)
            m_clipRects.push_back(r & m_target->rect());
        return;
    }
    // The whole device pixels the region touches, as the scene clears them,
    // for QPainter and the direct fills alike; the union keeps them apart.
    m_devicePieces.clear();
    for (const QRect &r : region)
        m_devicePieces.push_back(scaledOutward(r, m_scale) & m_target->rect());
    // Rounding outward can make neighbours overlap: at scale 1.5, columns 0 and 1 become pixels 0
    // to 1 and 1 to 2. Blending a translucent colour once per rectangle would then darken pixel 1
    // twice.
    setRegionFromPieces(m_deviceClip, m_devicePieces, m_regionScratch);
    const QTransform matrix = m_painter.worldTransform();
    // These pieces are already device pixels, so the matrix is set aside while the clip is taken.
    // It is put back unchanged, and the values from updateVisibleArea() stay valid.
    m_painter.setWorldTransform(QTransform());
    m_painter.setClipRegion(m_deviceClip);
    m_painter.setWorldTransform(matrix);
    m_clipRects.assign(m_deviceClip.begin(), m_deviceClip.end());
}

void PainterCanvas::resetClip()
{
    if (!m_painter.isActive())
        return;
    // QPainter's clip and the list for the direct fills are opened together. m_deviceClip keeps
    // the last region set.
    m_painter.setClipping(false);
    m_clipRects.assign(1, m_target->rect());
}

// Under a rotation, or without an active painter, it answers true, so that an item is drawn in
// vain rather than left out.
bool PainterCanvas::touches(const QRectF &rect) const
{
    if (!m_painter.isActive() || !m_translatedOnly)
        return true;
    const QRectF device(toDevice(rect.topLeft()), rect.size() * m_scale);
    return std::any_of(m_clipRects.begin(), m_clipRects.end(),
                       [&](const QRect &r) { return device.intersects(QRectF(r)); });
}

// Recomputes what is derived from the painter's matrix and has to run after each lasting change of
// it. A matrix without inverse gives an empty visible area, and ellipses are then skipped.
void PainterCanvas::updateVisibleArea()
{
    bool invertible = false;
    const QTransform &matrix = m_painter.worldTransform();
    const QTransform inverse = matrix.inverted(&invertible);
    m_visibleArea = invertible ? inverse.mapRect(m_deviceArea) : QRectF();
    // The scale is uniform: what is only translated before it stays a rectangle.
    const QTransform logical
        = m_scale == 1 ? matrix : matrix * QTransform::fromScale(1 / m_scale, 1 / m_scale);
    m_translatedOnly = logical.type() <= QTransform::TxTranslate;
    // Taken before the scale, as toDevice() expects: with a shift of 10 and scale 2, x = 5 goes to
    // (5 + 10) * 2 = 30.
    m_offset = QPointF(logical.dx(), logical.dy());
}

// Nothing means the paint needs QPainter, not that it is invisible. A transparent solid colour
// still returns a value, so callers test its alpha themselves.
std::optional<QRgb> PainterCanvas::solidPaintOf(const Fill &brush, float opacity) const
{
    const bool solid = brush.style() == FillKind::Solid
        || (brush.style() == FillKind::Gradient && brush.gradient().points().size() < 2);
    if (!solid || !m_translatedOnly)
        return std::nullopt;
    return qPremultiply(applyOpacity(brush.solidColor(), opacity));
}

bool PainterCanvas::strokeSolid(QPointF p1, QPointF p2, float opacity)
{
    // Round caps, dashes and widths that are zero or NaN are left to QPainter.
    if (strokeCap() != LineCap::Flat || !dashPattern().empty() || !(strokeThickness() > 0))
        return false;
    const auto color = solidPaintOf(stroke(), opacity);
    if (!color)
        return false;
    const QPointF a = toDevice(p1);
    const QPointF b = toDevice(p2);
    const qreal half = strokeThickness() / 2.0 * m_scale;
    if (a == b)
        return true; // a flat-capped line without length covers nothing
    if (a.x() == b.x()) {
        fillRectSolid(*m_target, QRectF(QPointF(a.x() - half, a.y()), QPointF(b.x() + half, b.y())),
                      *color, m_clipRects);
    } else if (a.y() == b.y()) {
        fillRectSolid(*m_target, QRectF(QPointF(a.x(), a.y() - half), QPointF(b.x(), b.y() + half)),
                      *color, m_clipRects);
    } else {
        const QPointF d = b - a;
        const qreal length = std::hypot(d.x(), d.y());
        // The line's normal, half the thickness long. From (0, 0) to (3, 4) with half = 5 it is
        // (-4, 3); adding and subtracting it at both ends gives the corners in order round the
        // outline.
        const QPointF n(-d.y() / length * half, d.x() / length * half);
        const QPointF quad[4] = {a + n, b + n, b - n, a - n};
        fillConvexSolid(*m_target, quad, *color, m_clipRects);
    }
    return true;
}

bool PainterCanvas::fillEllipseSolid(const RectF &rect, float opacity)
{
    // Small ellipses (the dots) as fine polygons; large ones go to QPainter.
    const qreal rx = std::abs(rect.right - rect.left) / 2.0 * m_scale;
    const qreal ry = std::abs(rect.bottom - rect.top) / 2.0 * m_scale;
    if (std::max(rx, ry) > 64)
        return false;
    const auto color = solidPaintOf(fill(), opacity);
    if (!color)
        return false;
    if (rx == 0 || ry == 0)
        return true;
    const QPointF centre
        = toDevice(QPointF((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0));
    // Enough corners that no edge strays a twentieth of a pixel inward.
    const int corners
        = std::clamp(int(std::ceil(std::numbers::pi * std::sqrt(10 * std::max(rx, ry)))), 8, 96);
    // Dots of one size share one unit circle.
    if (int(m_circle.size()) != corners) {
        m_circle.resize(size_t(corners));
        for (int i = 0; i < corners; ++i) {
            const qreal a = 2 * std::numbers::pi * i / corners;
            m_circle[size_t(i)] = QPointF(std::cos(a), std::sin(a));
        }
    }
    // The clamp to 96 corners keeps the outline inside this array. A radius of 64, the largest
    // that gets here, needs pi * sqrt(640), rounded up to 80.
    QPointF outline[96];
    for (int i = 0; i < corners; ++i)
        outline[i] = centre + QPointF(rx * m_circle[size_t(i)].x(), ry * m_circle[size_t(i)].y());
    fillConvexSolid(*m_target, std::span(outline, size_t(corners)), *color, m_clipRects);
    return true;
}

void PainterCanvas::strokeLine(PointF p1, PointF p2, float opacity)
{
    if (!m_painter.isActive() || !isFinite(p1) || !isFinite(p2))
        return;
    // A solid colour needs no QBrush (an allocation per stroke) unless
    // QPainter draws it.
    const RectF box{p1.x, p1.y, p2.x, p2.y};
    // Stays empty for a solid colour until strokeSolid() has declined. The box holds the uncut
    // ends, so that clipping the line doesn't shift its gradient.
    std::optional<QBrush> paint;
    if (const auto solid = solidPaintOf(stroke(), opacity)) {
        if (qAlpha(*solid) == 0)
            return;
    } else if (!(paint = m_paints.make(stroke(), box, opacity))) {
        return;
    }
    // QPen draws a width of 0 as a line one pixel wide whatever the matrix, so a bad or negative
    // thickness ends up as a hairline.
    const qreal width = std::isfinite(strokeThickness()) ? std::max(0.0f, strokeThickness()) : 0;

    // Only the part of the line near the image is stroked, by either path:
    // far-off ends would cost time (dashes) and precision, and show nothing.
    QPointF a(p1.x, p1.y);
    QPointF b(p2.x, p2.y);
    // The margin exceeds half the width, so cut ends and their caps fall outside the image.
    const QRectF area = m_visibleArea.adjusted(-width - 2, -width - 2, width + 2, width + 2);
    qreal skipped = 0;
    if (!area.contains(a) || !area.contains(b)) {
        const QPointF d = b - a;
        qreal t0 = 0;
        qreal t1 = 1;
        const qreal p[4] = {-d.x(), d.x(), -d.y(), d.y()};
        const qreal q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
                            area.bottom() - a.y()};
        // Narrows the visible part t0 to t1 edge by edge. For a line from x = -100 to 100 and an
        // area from -4 to 54, the left edge gives t0 = 96 / 200 = 0.48 and the right one t1 = 154
        // / 200 = 0.77.
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0) {
                // Parallel to this edge and beyond it, so no part can show. This also drops a line
                // without length that lies outside.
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
        // The far end goes first, because both are measured from the uncut a.
        b = a + d * t1;
        a = a + d * t0;
    }
    if (strokeSolid(a, b, opacity))
        return;
    if (!paint && !(paint = m_paints.make(stroke(), box, opacity)))
        return;

    QPen pen(*paint, width);
    pen.setCapStyle(strokeCap() == LineCap::Round ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(strokeJoin() == LineJoin::Round       ? Qt::RoundJoin
                         : strokeJoin() == LineJoin::Bevel ? Qt::BevelJoin
                                                           : Qt::MiterJoin);
    const auto pattern = dashPattern();
    bool dashed = !pattern.empty();
    // One zero, negative or non-finite length makes the whole line solid.
    for (float length : pattern)
        dashed = dashed && std::isfinite(length) && length > 0;
    if (dashed) {
        QList<qreal> lengths(pattern.begin(), pattern.end());
        // Lengths 3, 1, 2 become 3, 1, 2, 3, 1, 2, as QPen needs pairs of dash and gap.
        if (lengths.size() % 2)
            lengths.append(lengths); // an odd pattern repeats with on and off swapped
        pen.setDashPattern(lengths);
        const qreal unit = width > 0 ? width : 1;
        const qreal offset = std::isfinite(dashOffset()) ? dashOffset() : 0;
        // Dash lengths count in pen widths. With 96 units cut off and a width of 2, the pattern
        // starts 48 further on, so the dashes stay where the uncut line has them.
        pen.setDashOffset(offset + skipped / unit);
    }
    m_painter.setPen(pen);
    m_painter.drawLine(a, b);
}

void PainterCanvas::fillEllipseRect(const RectF &rect, float opacity)
{
    if (!m_painter.isActive() || !isFinite({rect.left, rect.top})
        || !isFinite({rect.right, rect.bottom}))
        return;
    const QRectF ellipse(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Normalized because the sides may be swapped, and such a rectangle would count as empty. An
    // ellipse without width or height intersects nothing and ends here.
    if (!ellipse.normalized().intersects(m_visibleArea))
        return;
    if (const auto solid = solidPaintOf(fill(), opacity); solid && qAlpha(*solid) == 0)
        return;
    if (fillEllipseSolid(rect, opacity))
        return;
    const auto paint = m_paints.make(fill(), rect, opacity);
    if (!paint)
        return;
    // strokeLine() leaves its pen set, which would otherwise outline the ellipse.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(*paint);
    m_painter.drawEllipse(ellipse);
    m_painter.setBrush(Qt::NoBrush);
}
