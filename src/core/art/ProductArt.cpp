// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/art/ProductArt.h"

#include "core/art/HudPalette.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// Draws two pictures in code, the logo and the package icon, from the palette below. Both start on
// a cleared canvas and express nearly every measure as a fraction of the size, with minimum pen
// widths for small sizes. Shapes are painted back to front, so the order of the drawing calls
// decides what covers what.
const QColor Magenta(255, 92, 205);
const QColor Cyan(48, 214, 255);
const QColor TileTop(38, 42, 64);
const QColor TileBottom(16, 18, 30);

QImage clearImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels, so without this fill the corners
    // around the shapes would show garbage.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage drawProductLogo(int size)
{
    QImage image = clearImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QPointF centre(s / 2, s / 2);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, s - 2, s - 2), s * 0.22, s * 0.22);
    QLinearGradient background(0, 0, 0, s);
    background.setColorAt(0, TileTop);
    background.setColorAt(1, TileBottom);
    p.fillPath(tile, background);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawPath(tile);

    // A soft glow behind the ring.
    QRadialGradient glow(centre, s * 0.42);
    glow.setColorAt(0, hudAccentWithAlpha(90));
    glow.setColorAt(1, hudAccentWithAlpha(0));
    p.fillRect(QRectF(0, 0, s, s), glow);

    // Spokes of varying length, as the ring styles of the overlay draw them.
    const int spokes = 36;
    const qreal inner = s * 0.19;
    // The sweep starts at the top, and the same colour sits at both ends, so no seam shows where
    // the circle closes; cyan ends up at the bottom.
    QConicalGradient hue(centre, 90);
    hue.setColorAt(0, Magenta);
    hue.setColorAt(0.5, Cyan);
    hue.setColorAt(1, Magenta);
    QPen spoke(QBrush(hue), qMax<qreal>(1.5, s * 0.022), Qt::SolidLine, Qt::RoundCap);
    p.setPen(spoke);
    for (int i = 0; i < spokes; ++i) {
        const qreal angle = 2 * M_PI * i / spokes;
        // A repeatable, music-like rise and fall around the circle.
        const qreal level = 0.35 + 0.65 * std::fabs(std::sin(i * 0.9) * std::cos(i * 0.37));
        // The level runs from 0.35 to at most 1, so spokes end between 0.32 and 0.45 of the size
        // from the centre. The dot beyond the longest reaches about 0.49, just inside the image
        // edge at 0.5.
        const qreal outer = inner + s * 0.06 + s * 0.2 * level;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(centre + dir * inner, centre + dir * outer);
        // The dot needs a brush and no pen; restoring brings the gradient pen back for the next
        // spoke.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 244, 255));
        p.drawEllipse(centre + dir * (outer + s * 0.03), s * 0.011, s * 0.011);
        p.restore();
    }

    QRadialGradient core(centre, inner * 0.8);
    core.setColorAt(0, QColor(240, 244, 255));
    core.setColorAt(0.6, Cyan);
    // Cyan with zero alpha, so the core fades out in its own hue.
    core.setColorAt(1, QColor(48, 214, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(core);
    p.drawEllipse(centre, inner * 0.8, inner * 0.8);
    return image;
}

QImage drawThemePackageIcon(int size)
{
    QImage image = clearImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // A box seen from the front and a little above: lid, body, ribbon.
    const QRectF body(s * 0.12, s * 0.36, s * 0.76, s * 0.54);
    const QRectF lid(s * 0.08, s * 0.22, s * 0.84, s * 0.18);
    QLinearGradient bodyFill(0, body.top(), 0, body.bottom());
    bodyFill.setColorAt(0, TileTop);
    bodyFill.setColorAt(1, TileBottom);
    QLinearGradient lidFill(0, lid.top(), 0, lid.bottom());
    lidFill.setColorAt(0, QColor(58, 64, 94));
    lidFill.setColorAt(1, QColor(40, 44, 68));
    const QPen edge(QColor(255, 255, 255, 60), qMax<qreal>(1, s * 0.012));
    p.setPen(edge);
    p.setBrush(bodyFill);
    p.drawRoundedRect(body, s * 0.05, s * 0.05);

    // Spectrum bars on the front of the box.
    static constexpr qreal heights[] = {0.42, 0.7, 0.9, 0.6, 0.34};
    // The gradient spans the body, not each bar, so equal heights have equal colours and short
    // bars show mainly the cyan end.
    QLinearGradient barFill(0, body.top(), 0, body.bottom());
    barFill.setColorAt(0, Magenta);
    barFill.setColorAt(1, Cyan);
    const qreal margin = body.width() * 0.14;
    const qreal gap = body.width() * 0.045;
    // Five bars have four gaps: at size 100 the body is 76 wide, which leaves (76 - 21.28 - 13.68)
    // / 5, about 8.2 a bar.
    const qreal barWidth = (body.width() - 2 * margin - 4 * gap) / 5;
    const qreal floor = body.bottom() - body.height() * 0.14;
    const qreal room = body.height() * 0.62;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const qreal h = room * heights[i];
        p.fillRect(QRectF(body.left() + margin + i * (barWidth + gap), floor - h, barWidth, h),
                   barFill);
    }

    // Painted after the body because the two overlap: the lid reaches down to 0.40 of the size
    // while the body starts at 0.36. The pen is set again since the bars switched it off.
    p.setPen(edge);
    p.setBrush(lidFill);
    p.drawRoundedRect(lid, s * 0.04, s * 0.04);

    // The ribbon across the lid and its bow.
    QLinearGradient ribbon(lid.left(), 0, lid.right(), 0);
    ribbon.setColorAt(0, Magenta);
    ribbon.setColorAt(1, Cyan);
    p.setPen(Qt::NoPen);
    p.setBrush(ribbon);
    const qreal band = s * 0.09;
    p.drawRect(QRectF(s / 2 - band / 2, lid.top(), band, lid.height()));
    QPainterPath bow;
    const QPointF knot(s / 2, lid.top());
    bow.moveTo(knot);
    // Each loop leaves the knot and returns to it, and the second mirrors the first. The upper
    // control points lie at 0.02 of the size, so the curves stay inside the image.
    bow.cubicTo(knot + QPointF(-s * 0.2, -s * 0.2), knot + QPointF(-s * 0.26, s * 0.02), knot);
    bow.moveTo(knot);
    bow.cubicTo(knot + QPointF(s * 0.2, -s * 0.2), knot + QPointF(s * 0.26, s * 0.02), knot);
    p.setPen(QPen(QBrush(ribbon), qMax<qreal>(1.5, s * 0.04), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bow);
    return image;
}
