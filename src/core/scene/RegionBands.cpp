// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/RegionBands.h"

#include <algorithm>

namespace {

// The pieces that cover the rows top to bottom, as one row of rectangles
// sorted left to right, neighbours that touch joined (QRegion's rule).
void rowBetween(std::span<const QRect> pieces, int top, int bottom, std::vector<QRect> &row)
{
    row.clear();
    for (const QRect &piece : pieces) {
        if (!piece.isEmpty() && piece.top() <= top && piece.bottom() >= bottom)
            row.push_back(QRect(piece.left(), top, piece.width(), bottom - top + 1));
    }
    std::sort(row.begin(), row.end(),
              [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    size_t kept = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        if (kept > 0 && row[kept - 1].right() + 1 >= row[i].left())
            row[kept - 1].setRight(std::max(row[kept - 1].right(), row[i].right()));
        else
            row[kept++] = row[i];
    }
    row.resize(kept);
}

// True when the band that ends the list has the same runs as row and ends
// just above it, so that row only makes it taller.
bool extendsLastBand(std::vector<QRect> &bands, size_t lastBandStart, const std::vector<QRect> &row)
{
    if (bands.size() - lastBandStart != row.size() || row.empty())
        return false;
    for (size_t i = 0; i < row.size(); ++i) {
        const QRect &above = bands[lastBandStart + i];
        if (above.left() != row[i].left() || above.right() != row[i].right()
            || above.bottom() + 1 != row[i].top())
            return false;
    }
    for (size_t i = 0; i < row.size(); ++i)
        bands[lastBandStart + i].setBottom(row[i].bottom());
    return true;
}

} // namespace

QRect scaledOutward(const QRect &rect, qreal scale)
{
    if (scale == 1)
        return rect;
    return QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale)
        .toAlignedRect();
}

void setRegionFromPieces(QRegion &region, std::span<const QRect> pieces,
                         RegionBandsScratch &scratch)
{
    if (pieces.size() <= 1) {
        region = pieces.empty() ? QRegion() : QRegion(pieces.front().normalized());
        return;
    }
    // Every top and every row below a bottom starts a new band.
    scratch.edges.clear();
    for (const QRect &piece : pieces) {
        if (piece.isEmpty())
            continue;
        scratch.edges.push_back(piece.top());
        scratch.edges.push_back(piece.bottom() + 1);
    }
    std::sort(scratch.edges.begin(), scratch.edges.end());
    scratch.edges.erase(std::unique(scratch.edges.begin(), scratch.edges.end()),
                        scratch.edges.end());
    scratch.bands.clear();
    size_t lastBandStart = 0;
    for (size_t i = 0; i + 1 < scratch.edges.size(); ++i) {
        rowBetween(pieces, scratch.edges[i], scratch.edges[i + 1] - 1, scratch.row);
        if (scratch.row.empty() || extendsLastBand(scratch.bands, lastBandStart, scratch.row))
            continue;
        lastBandStart = scratch.bands.size();
        scratch.bands.insert(scratch.bands.end(), scratch.row.begin(), scratch.row.end());
    }
    region.setRects(scratch.bands.data(), int(scratch.bands.size()));
}
