// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeReader.h"

#include "core/scene/SpectrumItem.h"
#include "core/spectrum/ColorText.h"
#include "core/themes/ThemeAttributes.h"
#include "core/themes/ThemeXml.h"

namespace {

// Copies the attributes of a theme's spectrum element onto the widget and its two pens, and
// returns the overlay's placement as a separate value. Values come from the readTheme calls, which
// take a field description, and are cast or corrected here before a setter gets them.
// readSpectrumAttributes runs readPenAttributes once for the line pen and once for the block pen,
// and that in turn hands the gradient to applyGradientDirection. readPlacementAttributes works
// alone and leaves the widget untouched.
Argb generalColor(pugi::xml_node element, const ThemeField &field)
{
    return colorFromText(readThemeText(element, field));
}

} // namespace

void applyGradientDirection(Gradient &gradient, int direction)
{
    struct Positions {
        float startX, startY, stopX, stopY;
    };
    static constexpr Positions table[] = {
        {0.5f, 0.0f, 0.5f, 1.0f}, // vertical
        {0.0f, 0.5f, 1.0f, 0.5f}, // horizontal
        {0.0f, 0.0f, 1.0f, 1.0f}, // forward diagonal
        {1.0f, 0.0f, 0.0f, 1.0f}, // backward diagonal
    };
    // The low 8 bits alone select the direction: 258 (0x102) gives 2, the forward diagonal, while
    // -1 gives 255, which has no row in the table.
    const int selector = direction & 0xFF;
    // Stored before the range check, so an unknown selector is still kept as the direction
    // although the positions do not move.
    gradient.setDirection(static_cast<GradientDirection>(selector));
    if (selector > 3)
        return; // an unknown direction leaves the positions as they were
    // The selector is the row index, so the rows must stay in the order of the direction values: 1
    // runs from (0, 0.5) to (1, 0.5).
    const Positions &p = table[selector];
    gradient.startPosition().setX(p.startX);
    gradient.startPosition().setY(p.startY);
    gradient.stopPosition().setX(p.stopX);
    gradient.stopPosition().setY(p.stopY);
}

OverlayPlacement readPlacementAttributes(pugi::xml_node element)
{
    using namespace ThemeAttrs;
    OverlayPlacement placement;
    placement.alignStyle = readThemeInteger(element, AlignStyle);
    placement.alignPercent = readThemeInteger(element, AlignPercent);
    // Zero and negative percentages become 1, so -20 is read as 1.
    if (placement.alignPercent <= 0)
        placement.alignPercent = 1;
    placement.excludeTaskBarArea = readThemeBool(element, ExcludeTaskBarArea);
    return placement;
}

void readPenAttributes(pugi::xml_node element, Stroke &pen, const ThemePen &from)
{
    using namespace ThemeAttrs;
    // The fill.
    pen.setStyle(static_cast<FillKind>(readThemeInteger(element, {from, PenStyle})));
    const QString colorText = readThemeText(element, {from, PenColor});
    // A text that yields no colour leaves the pen opaque black; the other colours of the pen go
    // through generalColor, without this fallback.
    pen.setSolidColor(colorFromList(colorText).value_or(0xFF000000));
    pen.setPatternStyle(readThemeInteger(element, {from, PenPatternStyle}));
    pen.setPatternColor(generalColor(element, {from, PenPatternColor}));
    Gradient &gradient = pen.gradient();
    gradient.setStartColor(generalColor(element, {from, PenGradientStartColor}));
    gradient.setStopColor(generalColor(element, {from, PenGradientStopColor}));
    gradient.setStyle(
        static_cast<GradientShape>(readThemeInteger(element, {from, PenGradientStyle})));
    applyGradientDirection(gradient, readThemeInteger(element, {from, PenGradientDirection}));
    // The stroke. The width read here does not last: lineSize sets both pens.
    pen.setSize(readThemeInteger(element, {from, PenSize}));
    pen.setCap(static_cast<LineCap>(readThemeInteger(element, {from, PenCap})));
    pen.setDash(static_cast<DashStyle>(readThemeInteger(element, {from, PenDash})));
    pen.setJoin(static_cast<LineJoin>(readThemeInteger(element, {from, PenJoin})));
}

void readSpectrumAttributes(pugi::xml_node element, SpectrumItem &spectrum,
                            const QString &themeFolder)
{
    using namespace ThemeAttrs;
    spectrum.setItemCount(readThemeInteger(element, ItemCount));
    spectrum.setItemHeight(readThemeInteger(element, ItemHeight));
    readPenAttributes(element, spectrum.linePen(), LinePen);
    spectrum.setLineSize(float(readThemeInteger(element, LineSize)));
    spectrum.setDotSize(float(readThemeFloat(element, DotSize)));
    readPenAttributes(element, spectrum.blockPen(), BlockPen);
    spectrum.setIsDisplayBlock(readThemeBool(element, IsDisplayBlock));
    spectrum.setBlockSize(float(readThemeFloat(element, BlockSize)));
    spectrum.setBlockSpeed(readThemeInteger(element, BlockSpeed));
    // As with the gradient direction, the higher bits are dropped before the cast: 257 selects
    // style 1.
    spectrum.setStyle(static_cast<SpectrumStyle>(readThemeInteger(element, Style) & 0xFF));
    // A relative path is taken from the theme's folder, so themeFolder must be the folder of the
    // document being read.
    spectrum.setLineBmpSrc(resolveThemePath(themeFolder, readThemeText(element, LineBitmap)));
    // Out of range is kept within 0 to 100 by the widget.
    spectrum.setSmoothing(readThemeInteger(element, Smoothing));
    spectrum.setGravity(readThemeInteger(element, Gravity));
}
