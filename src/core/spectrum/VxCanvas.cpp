// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/VxCanvas.h"

namespace {

// Holds the stroke and fill state for drawing and filters the drawing calls. ApplyPenToCanvas
// loads a pen into that state, turning its dash style into a pattern through SetStrokeDash, and
// ResetStrokeState puts back the defaults. DrawLine and FillEllipse drop out when their brush
// style is none and otherwise hand over to StrokeLine and FillEllipseRect.
constexpr float DashPreset[] = {3, 1};
constexpr float DotPreset[] = {1, 1};
constexpr float DashDotPreset[] = {3, 1, 1, 1};
constexpr float DashDotDotPreset[] = {3, 1, 1, 1, 1, 1};

} // namespace

TvxCanvas::TvxCanvas() = default;

void TvxCanvas::SetStrokeDash(TvxStrokeDash dash)
{
    if (dash == strokeDash)
        return;
    strokeDash = dash;
    switch (dash) {
    case vgDashCustom:
        // Custom keeps whatever pattern is already stored; SetCustomDash supplies a new one.
        return;
    case vgDashDash:
        SetDashPattern(DashPreset, 0);
        return;
    case vgDashDot:
        SetDashPattern(DotPreset, 0);
        return;
    case vgDashDashDot:
        SetDashPattern(DashDotPreset, 0);
        return;
    case vgDashDashDotDot:
        SetDashPattern(DashDotDotPreset, 0);
        return;
    default:
        SetDashPattern({}, 0);
        return;
    }
}

void TvxCanvas::SetCustomDash(std::span<const float> pattern, float offset)
{
    SetDashPattern(pattern, offset);
}

void TvxCanvas::SetDashPattern(std::span<const float> pattern, float offset)
{
    // Entries past the capacity of dashPattern are cut off; an empty pattern gives a count of 0,
    // which is how solid is stored.
    dashCount = std::min(pattern.size(), dashPattern.size());
    std::copy_n(pattern.begin(), dashCount, dashPattern.begin());
    dashOffset = offset;
}

void TvxCanvas::ApplyPenToCanvas(const TvxPen &pen)
{
    stroke.Assign(pen);
    strokeThickness = static_cast<float>(pen.Size());
    strokeCap = pen.Cap();
    strokeJoin = pen.Join();
    SetStrokeDash(pen.Dash());
}

void TvxCanvas::ResetStrokeState()
{
    strokeThickness = 1;
    strokeCap = vgCapFlat;
    strokeJoin = vgJoinMiter;
    // Solid through the table, so a later custom dash finds an empty pattern.
    strokeDash = vgDashCustom;
    SetStrokeDash(vgDashSolid);
    // Only the styles return to solid; the brushes keep their colours.
    stroke.SetStyle(vgBrushSolid);
    fill.SetStyle(vgBrushSolid);
}

void TvxCanvas::DrawLine(TvxPoint p1, TvxPoint p2, float opacity)
{
    if (stroke.Style() == vgBrushNone)
        return;
    StrokeLine(p1, p2, opacity);
}

void TvxCanvas::FillEllipse(const TvxRect &rect, float opacity)
{
    if (fill.Style() == vgBrushNone)
        return;
    FillEllipseRect(rect, opacity);
}
