// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/MonitorWorkArea.h"

#include <algorithm>
#include <limits>

namespace {

// Edges as inclusive pixel coordinates, wide enough for any value another
// program may put in a property.
struct Span {
    qint64 first, last;
};

// Both ends count, so spans sharing one pixel overlap, while {0, 1079} and {1080, 2159} do not. A
// span whose last lies before its first overlaps nothing.
bool overlap(Span a, Span b)
{
    return a.first <= a.last && b.first <= b.last && a.first <= b.last && b.first <= a.last;
}

} // namespace

std::optional<PanelStrut> strutFromValues(const QList<quint32> &values)
{
    PanelStrut strut;
    if (values.size() == 12) {
        // The order is the property's: four thicknesses, then a start and end for each edge.
        // Reordering the entries would assign values to the wrong edges.
        qint64 *fields[]
            = {&strut.left,       &strut.right,    &strut.top,          &strut.bottom,
               &strut.leftStartY, &strut.leftEndY, &strut.rightStartY,  &strut.rightEndY,
               &strut.topStartX,  &strut.topEndX,  &strut.bottomStartX, &strut.bottomEndX};
        for (int i = 0; i < 12; ++i)
            *fields[i] = values[i];
        return strut;
    }
    if (values.size() == 4) {
        constexpr qint64 Whole = std::numeric_limits<quint32>::max();
        strut.left = values[0];
        strut.right = values[1];
        strut.top = values[2];
        strut.bottom = values[3];
        // The starts stay 0, so each span runs from 0 to the largest 32-bit value and the overlap
        // test passes for a monitor anywhere in that range.
        strut.leftEndY = strut.rightEndY = strut.topEndX = strut.bottomEndX = Whole;
        return strut;
    }
    return std::nullopt;
}

QRect workAreaFromStruts(const QRect &monitor, const QSize &screen, const QList<PanelStrut> &struts)
{
    // 64-bit, since a thickness can be as large as 4294967295 and the subtractions below would
    // overflow an int.
    qint64 left = monitor.left(), right = monitor.right();
    qint64 top = monitor.top(), bottom = monitor.bottom();
    // Taken from the full monitor and not from the shrinking edges, so the order of the struts
    // does not change the result.
    const Span columns{left, right}, rows{top, bottom};
    const qint64 screenRight = qint64(screen.width()) - 1,
                 screenBottom = qint64(screen.height()) - 1;
    for (const PanelStrut &s : struts) {
        // Each strip's inner edge, and whether it falls inside this monitor.
        if (s.left > 0 && overlap({s.leftStartY, s.leftEndY}, rows)) {
            // Thickness 1960 puts the inner edge at 1959: a monitor spanning 1920 to 3839 then
            // starts at 1960, while one spanning 0 to 1919 ignores the strip.
            const qint64 inner = s.left - 1;
            if (inner >= monitor.left() && inner < monitor.right())
                left = std::max(left, inner + 1);
        }
        if (s.right > 0 && overlap({s.rightStartY, s.rightEndY}, rows)) {
            const qint64 inner = screenRight - s.right + 1;
            if (inner > monitor.left() && inner <= monitor.right())
                right = std::min(right, inner - 1);
        }
        if (s.top > 0 && overlap({s.topStartX, s.topEndX}, columns)) {
            const qint64 inner = s.top - 1;
            if (inner >= monitor.top() && inner < monitor.bottom())
                top = std::max(top, inner + 1);
        }
        if (s.bottom > 0 && overlap({s.bottomStartX, s.bottomEndX}, columns)) {
            // Thickness counts from the bottom of the whole screen, not of this monitor. With a
            // screen 1440 high and a monitor covering rows 0 to 1079, a 48-pixel panel on that
            // monitor reserves 408: inner is 1439 - 408 + 1 = 1032 and the last free row 1031.
            const qint64 inner = screenBottom - s.bottom + 1;
            if (inner > monitor.top() && inner <= monitor.bottom())
                bottom = std::min(bottom, inner - 1);
        }
    }
    // Panels on opposite edges that leave nothing between them: keep the monitor.
    if (left > right || top > bottom)
        return monitor;
    // The edges never leave the monitor's bounds, so they fit an int again. This constructor takes
    // both corners as inclusive, matching the edges above.
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

QRect monitorWorkArea(const QRect &monitor, const QRect &reported, const QSize &screen,
                      const QList<PanelStrut> &struts)
{
    // A reported area equal to the bounds cannot be told from a platform that knows of no panels,
    // so the struts decide; without struts the result is the whole monitor again.
    if (reported.isValid() && reported != monitor && monitor.contains(reported))
        return reported;
    return workAreaFromStruts(monitor, screen, struts);
}
