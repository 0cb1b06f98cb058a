// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/Canvas.h"

namespace {

constexpr float DashPreset[] = {3, 1};
constexpr float DotPreset[] = {1, 1};
constexpr float DashDotPreset[] = {3, 1, 1, 1};
constexpr float DashDotDotPreset[] = {3, 1, 1, 1, 1, 1};

} // namespace

Canvas::Canvas() = default;

void Canvas::SetStrokeDash(DashStyle dash)
{
    if (dash == strokeDash)
        return;
    strokeDash = dash;
    switch (dash) {
    case DashStyle::Custom:
        return;
    case DashStyle::Dash:
        SetDashPattern(DashPreset, 0);
        return;
    case DashStyle::Dot:
        SetDashPattern(DotPreset, 0);
        return;
    case DashStyle::DashDot:
        SetDashPattern(DashDotPreset, 0);
        return;
    case DashStyle::DashDotDot:
        SetDashPattern(DashDotDotPreset, 0);
        return;
    default:
        SetDashPattern({}, 0);
        return;
    }
}

void Canvas::SetCustomDash(std::span<const float> pattern, float offset)
{
    SetDashPattern(pattern, offset);
}

void Canvas::SetDashPattern(std::span<const float> pattern, float offset)
{
    dashCount = std::min(pattern.size(), dashPattern.size());
    std::copy_n(pattern.begin(), dashCount, dashPattern.begin());
    dashOffset = offset;
}

void Canvas::ApplyPenToCanvas(const Stroke &pen)
{
    stroke.Assign(pen);
    strokeThickness = static_cast<float>(pen.Size());
    strokeCap = pen.Cap();
    strokeJoin = pen.Join();
    SetStrokeDash(pen.Dash());
}

void Canvas::ResetStrokeState()
{
    strokeThickness = 1;
    strokeCap = LineCap::Flat;
    strokeJoin = LineJoin::Miter;
    // Solid through the table, so a later custom dash finds an empty pattern.
    strokeDash = DashStyle::Custom;
    SetStrokeDash(DashStyle::Solid);
    stroke.SetStyle(FillKind::Solid);
    fill.SetStyle(FillKind::Solid);
}

void Canvas::DrawLine(PointF p1, PointF p2, float opacity)
{
    if (stroke.Style() == FillKind::None)
        return;
    StrokeLine(p1, p2, opacity);
}

void Canvas::FillEllipse(const RectF &rect, float opacity)
{
    if (fill.Style() == FillKind::None)
        return;
    FillEllipseRect(rect, opacity);
}
