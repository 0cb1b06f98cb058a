// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A monitor's work area from the desktop's panel struts, for when the
// platform reports none of its own (Qt on X11 with several monitors gives each
// monitor's whole bounds).
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// What one panel reserves along the edges of the whole screen: a thickness
// from each edge and the span along it (first and last pixel, inclusive), as
// in _NET_WM_STRUT_PARTIAL.
struct PanelStrut {
    qint64 left = 0, right = 0, top = 0, bottom = 0;
    qint64 leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    qint64 topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};

// From a property's values: twelve as above, or four thicknesses along whole
// edges (_NET_WM_STRUT); nothing for any other count.
std::optional<PanelStrut> strutFromValues(const QList<quint32> &values);

// The monitor less every strip that ends inside it. A strip that reaches past
// the monitor's far side belongs to a monitor beyond it and is left out, as
// is one that misses it.
QRect workAreaFromStruts(const QRect &monitor, const QSize &screen,
                         const QList<PanelStrut> &struts);

// The work area the platform reported when it differs from the bounds,
// otherwise the one the struts leave.
QRect monitorWorkArea(const QRect &monitor, const QRect &reported, const QSize &screen,
                      const QList<PanelStrut> &struts);
