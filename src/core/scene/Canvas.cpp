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
    if (dash == m_strokeDash)
        return;
    m_strokeDash = dash;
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
    m_dashCount = std::min(pattern.size(), m_dashPattern.size());
    std::copy_n(pattern.begin(), m_dashCount, m_dashPattern.begin());
    m_dashOffset = offset;
}

void Canvas::ApplyPenToCanvas(const Stroke &pen)
{
    m_stroke.Assign(pen);
    m_strokeThickness = static_cast<float>(pen.Size());
    m_strokeCap = pen.Cap();
    m_strokeJoin = pen.Join();
    SetStrokeDash(pen.Dash());
}

void Canvas::ResetStrokeState()
{
    m_strokeThickness = 1;
    m_strokeCap = LineCap::Flat;
    m_strokeJoin = LineJoin::Miter;
    // Solid through the table, so a later custom dash finds an empty pattern.
    m_strokeDash = DashStyle::Custom;
    SetStrokeDash(DashStyle::Solid);
    m_stroke.SetStyle(FillKind::Solid);
    m_fill.SetStyle(FillKind::Solid);
}

void Canvas::DrawLine(PointF p1, PointF p2, float opacity)
{
    if (m_stroke.Style() == FillKind::None)
        return;
    StrokeLine(p1, p2, opacity);
}

void Canvas::FillEllipse(const RectF &rect, float opacity)
{
    if (m_fill.Style() == FillKind::None)
        return;
    FillEllipseRect(rect, opacity);
}
