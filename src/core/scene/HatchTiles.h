// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 8 x 8 tiles of the hatch styles 0 to 52, repeating from the origin.
#include "core/scene/PaintTypes.h"

#include <array>

using HatchTile = std::array<quint8, 8>;

// None for a style outside 0 to 52: such a hatch paints nothing.
const HatchTile *hatchTileOf(int style);
