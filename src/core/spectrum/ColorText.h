// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour texts of theme files: "R,G,B,A", "#AARRGGBB", CSS keywords and
// plain 32-bit integers.
#include "core/scene/PaintTypes.h"

#include <QString>
#include <QStringView>

#include <optional>

// The comma form; nothing when the text holds no comma.
std::optional<Argb> colorFromList(QStringView text);
// Any form; what reads as none of them is transparent black.
Argb colorFromText(QStringView text);
// "R,G,B,A" in decimal, no spaces.
QString colorToList(Argb color);
// "#AARRGGBB", upper-case.
QString colorToHexText(Argb color);
