// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/Canvas.h"

namespace {

// Lengths are in multiples of the stroke width: at width 2, {3, 1} gives 6 and 2.
constexpr float DashPreset[] = {3, 1};
constexpr float DotPreset[] = {1, 1};
constexpr float DashDotPreset[] = {3, 1, 1, 1};
constexpr float DashDotDotPreset[] = {3, 1, 1, 1, 1, 1};

} // namespace

Canvas::Canvas() = default;

void Canvas::setStrokeDash(DashStyle dash)
{
    // An unchanged style returns before the switch, so a pattern given through setCustomDash is
    // not replaced here.
    if (dash == m_strokeDash)
        return;
    m_strokeDash = dash;
    switch (dash) {
    case DashStyle::Custom:
        return;
    case DashStyle::Dash:
        setDashPattern(DashPreset, 0);
        return;
    case DashStyle::Dot:
        setDashPattern(DotPreset, 0);
        return;
    case DashStyle::DashDot:
        setDashPattern(DashDotPreset, 0);
        return;
    case DashStyle::DashDotDot:
        setDashPattern(DashDotDotPreset, 0);
        return;
    default:
        setDashPattern({}, 0);
        return;
    }
}

// Replaces the pattern but not the dash style: a later switch to Custom keeps it, a switch to any
// other style overwrites it.
void Canvas::setCustomDash(std::span<const float> pattern, float offset)
{
    setDashPattern(pattern, offset);
}

void Canvas::setDashPattern(std::span<const float> pattern, float offset)
{
    // Lengths past the sixth are dropped; an empty span sets the count to 0, which is how a solid
    // line is stored.
    m_dashCount = std::min(pattern.size(), m_dashPattern.size());
    std::copy_n(pattern.begin(), m_dashCount, m_dashPattern.begin());
    m_dashOffset = offset;
}

void Canvas::applyPenToCanvas(const Stroke &pen)
{
    // m_stroke is a plain Fill and takes just the brush part, so width, cap, join and dash are
    // copied separately below.
    m_stroke.assign(pen);
    m_strokeThickness = static_cast<float>(pen.size());
    m_strokeCap = pen.cap();
    m_strokeJoin = pen.join();
    setStrokeDash(pen.dash());
}

void Canvas::resetStrokeState()
{
    m_strokeThickness = 1;
    m_strokeCap = LineCap::Flat;
    m_strokeJoin = LineJoin::Miter;
    // Solid through the table, so a later custom dash finds an empty pattern.
    m_strokeDash = DashStyle::Custom;
    setStrokeDash(DashStyle::Solid);
    // Only the kinds are reset; colours, gradient and bitmap stay as the last user left them.
    m_stroke.setStyle(FillKind::Solid);
    m_fill.setStyle(FillKind::Solid);
}

void Canvas::drawLine(PointF p1, PointF p2, float opacity)
{
    if (m_stroke.style() == FillKind::None)
        return;
    strokeLine(p1, p2, opacity);
}

void Canvas::fillEllipse(const RectF &rect, float opacity)
{
    if (m_fill.style() == FillKind::None)
        return;
    fillEllipseRect(rect, opacity);
}
