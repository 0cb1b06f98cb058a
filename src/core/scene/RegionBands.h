// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A region built from rectangles in one step: adding
// them one by one to a QRegion allocates at every addition, which made up
// most of a frame's allocations.
#include <QRect>
#include <QRegion>

#include <span>
#include <vector>

// Scratch space kept from frame to frame, so building costs no allocation
// once it has grown to the pieces' size.
struct RegionBandsScratch {
    std::vector<int> edges;
    std::vector<QRect> row;
    std::vector<QRect> bands;
};

// The whole pixels that rect covers at scale times its size, rounded
// outward: what the scene clears, the canvas clips to and the window
// receives at a device pixel ratio, all alike.
QRect scaledOutward(const QRect &rect, qreal scale);

// Sets region to the union of pieces (they may overlap).
void setRegionFromPieces(QRegion &region, std::span<const QRect> pieces,
                         RegionBandsScratch &scratch);
