// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stands in for the overlay window: keeps what every hand-over carried.
#include "core/scene/Scene.h"

#include <vector>

struct RecordingLayerTarget : LayerTarget {
    struct Push {
        QImage image;
        QRegion changed;
        QPoint offset;
        quint8 constantAlpha;
    };
    std::vector<Push> pushes;

    void pushLayer(const QImage &image, const QRegion &changed, QPoint offset,
                   quint8 constantAlpha) override
    {
        // A deep copy, so the next redraw's writes do not show here.
        pushes.push_back({image.copy(), changed, offset, constantAlpha});
    }
};
