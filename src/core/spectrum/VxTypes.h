// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Value types shared by brushes, pens, the canvas and the scene.
#include <QtGlobal>

#include <cmath>
#include <cstdint>

// 0xAARRGGBB, alpha in the top byte, 255 opaque.
using TvxColor = quint32;

enum TvxBrushStyle : qint32 {
    vgBrushNone = 0,
    vgBrushSolid = 1,
    vgBrushGradient = 2,
    vgBrushBitmap = 3,
    vgBrushResource = 4,
    vgBrushVisual = 5,
    vgBrushPattern = 6,
};

enum TvxStrokeCap : qint32 { vgCapFlat = 0, vgCapRound = 1 };
enum TvxStrokeJoin : qint32 { vgJoinMiter = 0, vgJoinRound = 1, vgJoinBevel = 2 };
enum TvxStrokeDash : qint32 {
    vgDashSolid = 0,
    vgDashDash = 1,
    vgDashDot = 2,
    vgDashDashDot = 3,
    vgDashDashDotDot = 4,
    vgDashCustom = 5,
};

enum TvxGradientStyle : qint32 { vgLinearGradient = 0, vgRadialGradient = 1 };
enum TvxGradientDirection : quint8 {
    gdVertical = 0,
    gdHorizontal = 1,
    gdForwardDiagonal = 2,
    gdBackwardDiagonal = 3,
};

enum TvxWrapMode : qint32 {
    vgWrapTile = 0,
    vgWrapTileFlipX = 1,
    vgWrapTileFlipY = 2,
    vgWrapTileFlipXY = 3,
    vgWrapTileStretch = 4,
    vgWrapTileOriginal = 5,
};

inline constexpr int HatchStyleCount = 53;

// A colour as a stroke or fill uses it: unchanged at full opacity, otherwise
// its alpha scaled and truncated. NaN counts as fully transparent.
inline TvxColor ApplyOpacity(TvxColor color, float opacity)
{
    if (opacity >= 1.0f)
        return color;
    if (!(opacity > 0.0f))
        return color & 0x00FFFFFFu;
    const auto alpha = static_cast<quint32>(opacity * static_cast<float>(color >> 24));
    return (color & 0x00FFFFFFu) | (alpha << 24);
}
