// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells which window is active and whether it takes a whole monitor, so that
// the overlay can step aside for a film or a game. This base is the backend
// of desktops that tell nothing (Wayland sessions, tests): no window is ever
// known to be active.
#include "core/spectrum/OverlayYield.h"

#include <QObject>

class FullScreenWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts following the active window; until then nothing is asked of the
    // desktop.
    virtual void watch() { }
    virtual ActiveWindow activeWindow() const { return {}; }

Q_SIGNALS:
    // Another window became active, or the active one changed its state or bounds.
    void activeWindowChanged();
};
