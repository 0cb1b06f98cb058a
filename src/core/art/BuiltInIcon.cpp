// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/art/BuiltInIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Paints five gradient bars with caps on a rounded dark tile. The image version only prepares a
// transparent canvas and passes its painter on, so the whole drawing lives in the painter version.
QImage drawBuiltInTrayIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintBuiltInTrayIcon(p, size);
    return image;
}

void paintBuiltInTrayIcon(QPainter &p, qreal size)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.22, s * 0.22);
    QLinearGradient background(0, 0, 0, s);
    background.setColorAt(0, QColor(38, 42, 64));
    background.setColorAt(1, QColor(16, 18, 30));
    p.fillPath(tile, background);

    // Bars rise toward the middle, as music's energy usually does.
    static constexpr qreal heights[] = {0.38, 0.62, 0.82, 0.56, 0.30};
    const int bars = 5;
    const qreal margin = s * 0.16, gap = s * 0.05;
    // The gaps lie between bars only: at size 100 the width is (100 - 32 - 20) / 5 = 9.6.
    const qreal barWidth = (s - 2 * margin - (bars - 1) * gap) / bars;
    const qreal floor = s - margin, room = s - 2 * margin;
    QLinearGradient fill(0, margin, 0, floor);
    fill.setColorAt(0, QColor(255, 92, 205));
    fill.setColorAt(1, QColor(48, 214, 255));
    for (int i = 0; i < bars; ++i) {
        const qreal x = margin + i * (barWidth + gap);
        const qreal h = room * heights[i] * 0.86;
        p.fillRect(QRectF(x, floor - h, barWidth, h), fill);
        // Even the tallest bar's cap stays below the top margin: 0.82 * 0.86 + 0.12 is about 0.83
        // of the room.
        const qreal capY = floor - h - room * 0.12;
        p.fillRect(QRectF(x, capY, barWidth, qMax<qreal>(1, s * 0.045)), QColor(240, 244, 255));
    }
}
