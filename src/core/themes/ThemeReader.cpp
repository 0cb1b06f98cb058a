// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeReader.h"

#include "core/spectrum/ColorText.h"
#include "core/scene/SpectrumItem.h"
#include "core/themes/ThemeAttributes.h"
#include "core/themes/ThemeXml.h"

namespace {

Argb GeneralColor(pugi::xml_node element, const ThemeField &field)
{
    return ColorFromText(ReadThemeText(element, field));
}

} // namespace

void ApplyGradientDirection(Gradient &gradient, int direction)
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
    const int selector = direction & 0xFF;
    gradient.SetDirection(static_cast<GradientDirection>(selector));
    if (selector > 3)
        return; // an unknown direction leaves the positions as they were
    const Positions &p = table[selector];
    gradient.StartPosition().SetX(p.startX);
    gradient.StartPosition().SetY(p.startY);
    gradient.StopPosition().SetX(p.stopX);
    gradient.StopPosition().SetY(p.stopY);
}

OverlayPlacement ReadPlacementAttributes(pugi::xml_node element)
{
    using namespace ThemeAttrs;
    OverlayPlacement placement;
    placement.alignStyle = ReadThemeInteger(element, AlignStyle);
    placement.alignPercent = ReadThemeInteger(element, AlignPercent);
    if (placement.alignPercent <= 0)
        placement.alignPercent = 1;
    placement.excludeTaskBarArea = ReadThemeBool(element, ExcludeTaskBarArea);
    return placement;
}

void ReadPenAttributes(pugi::xml_node element, Stroke &pen, const ThemePen &from)
{
    using namespace ThemeAttrs;
    // The fill.
    pen.SetStyle(static_cast<FillKind>(ReadThemeInteger(element, {from, PenStyle})));
    const QString colorText = ReadThemeText(element, {from, PenColor});
    pen.SetSolidColor(ColorFromList(colorText).value_or(0xFF000000));
    pen.SetPatternStyle(ReadThemeInteger(element, {from, PenPatternStyle}));
    pen.SetPatternColor(GeneralColor(element, {from, PenPatternColor}));
    Gradient &gradient = pen.tmpGradient();
    gradient.SetStartColor(GeneralColor(element, {from, PenGradientStartColor}));
    gradient.SetStopColor(GeneralColor(element, {from, PenGradientStopColor}));
    gradient.SetStyle(
        static_cast<GradientShape>(ReadThemeInteger(element, {from, PenGradientStyle})));
    ApplyGradientDirection(gradient, ReadThemeInteger(element, {from, PenGradientDirection}));
    // The stroke. The width read here does not last: lineSize sets both pens.
    pen.SetSize(ReadThemeInteger(element, {from, PenSize}));
    pen.SetCap(static_cast<LineCap>(ReadThemeInteger(element, {from, PenCap})));
    pen.SetDash(static_cast<DashStyle>(ReadThemeInteger(element, {from, PenDash})));
    pen.SetJoin(static_cast<LineJoin>(ReadThemeInteger(element, {from, PenJoin})));
}

void ReadSpectrumAttributes(pugi::xml_node element, SpectrumItem &spectrum, const QString &themeFolder)
{
    using namespace ThemeAttrs;
    spectrum.SetItemCount(ReadThemeInteger(element, ItemCount));
    spectrum.SetItemHeight(ReadThemeInteger(element, ItemHeight));
    ReadPenAttributes(element, spectrum.LinePen(), LinePen);
    spectrum.SetLineSize(float(ReadThemeInteger(element, LineSize)));
    spectrum.SetDotSize(float(ReadThemeFloat(element, DotSize)));
    ReadPenAttributes(element, spectrum.BlockPen(), BlockPen);
    spectrum.SetIsDisplayBlock(ReadThemeBool(element, IsDisplayBlock));
    spectrum.SetBlockSize(float(ReadThemeFloat(element, BlockSize)));
    spectrum.SetBlockSpeed(ReadThemeInteger(element, BlockSpeed));
    spectrum.SetStyle(static_cast<SpectrumStyle>(ReadThemeInteger(element, Style) & 0xFF));
    spectrum.SetLineBmpSrc(ResolveThemePath(themeFolder, ReadThemeText(element, LineBitmap)));
    // Out of range is kept within 0 to 100 by the widget.
    spectrum.SetSmoothing(ReadThemeInteger(element, Smoothing));
    spectrum.SetGravity(ReadThemeInteger(element, Gravity));
}
