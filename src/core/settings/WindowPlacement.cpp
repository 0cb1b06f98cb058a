// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/WindowPlacement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

namespace {

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QPoint windowPositionClearOfBand(const QRect &area, const QRect &band, const QSize &size)
{
    const QPoint centred(area.x() + (area.width() - size.width()) / 2,
                         area.y() + (area.height() - size.height()) / 2);
    if (band.isEmpty())
        return centred;
    const QRect keepOff
        = band.adjusted(-BandClearance, -BandClearance, BandClearance, BandClearance);
    // From the middle towards each side of the band, as far as it takes to
    // clear it, but never past the area's edge.
    const int above = std::max(area.top(), keepOff.top() - size.height());
    const int below = std::min(area.bottom() - size.height() + 1, keepOff.bottom() + 1);
    const int before = std::max(area.left(), keepOff.left() - size.width());
    const int after = std::min(area.right() - size.width() + 1, keepOff.right() + 1);
    const std::array<QPoint, 5> candidates = {
        centred,
        QPoint(centred.x(), std::min(centred.y(), above)),
        QPoint(centred.x(), std::max(centred.y(), below)),
        QPoint(std::min(centred.x(), before), centred.y()),
        QPoint(std::max(centred.x(), after), centred.y()),
    };
    // Least of the band covered first (nothing, where a side has room), then
    // the least way from the middle.
    const auto cost = [&](const QPoint &at) {
        return std::make_tuple(overlap(QRect(at, size), keepOff),
                               std::abs(at.x() - centred.x()) + std::abs(at.y() - centred.y()));
    };
    return *std::min_element(candidates.begin(), candidates.end(),
                             [&](const QPoint &a, const QPoint &b) { return cost(a) < cost(b); });
}
