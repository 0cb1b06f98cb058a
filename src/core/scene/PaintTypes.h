// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Value types shared by brushes, pens, the canvas and the scene.
#include <QtGlobal>

#include <cmath>
#include <cstdint>

// 0xAARRGGBB, alpha in the top byte, 255 opaque.
using Argb = quint32;

enum class FillKind : qint32 {
    None = 0,
    Solid = 1,
    Gradient = 2,
    Bitmap = 3,
    Resource = 4,
    Visual = 5,
    Pattern = 6,
};

enum class LineCap : qint32 { Flat = 0, Round = 1 };
enum class LineJoin : qint32 { Miter = 0, Round = 1, Bevel = 2 };
enum class DashStyle : qint32 {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Custom = 5,
};

enum class GradientShape : qint32 { Linear = 0, Radial = 1 };
enum class GradientDirection : quint8 {
    Vertical = 0,
    Horizontal = 1,
    ForwardDiagonal = 2,
    BackwardDiagonal = 3,
};

enum class WrapMode : qint32 {
    Tile = 0,
    TileFlipX = 1,
    TileFlipY = 2,
    TileFlipXY = 3,
    Stretch = 4,
    Original = 5,
};

inline constexpr int HatchStyleCount = 53;

// A colour as a stroke or fill uses it: unchanged at full opacity, otherwise
// its alpha scaled and truncated. NaN counts as fully transparent.
inline Argb applyOpacity(Argb color, float opacity)
{
    if (opacity >= 1.0f)
        return color;
    if (!(opacity > 0.0f))
        return color & 0x00FFFFFFu;
    const auto alpha = static_cast<quint32>(opacity * static_cast<float>(color >> 24));
    return (color & 0x00FFFFFFu) | (alpha << 24);
}
