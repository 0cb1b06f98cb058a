// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing surface of the scene. The stroke state lives here and is the
// same for every implementation; implementations only turn one line or one
// ellipse into pixels (or into a record, in tests).
#include "core/scene/FillStroke.h"

#include <QRegion>
#include <QTransform>

#include <array>
#include <span>

// Single-precision geometry, as every item coordinate is computed.
struct PointF {
    float x = 0;
    float y = 0;
    bool operator==(const PointF &) const = default;
};

// Left, top, right, bottom; not normalised.
struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const RectF &) const = default;
};

class Canvas {
public:
    Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    virtual ~Canvas() = default;

    Fill &tmpStroke() { return m_stroke; }
    const Fill &tmpStroke() const { return m_stroke; }
    Fill &tmpFill() { return m_fill; }
    const Fill &tmpFill() const { return m_fill; }
    float StrokeThickness() const { return m_strokeThickness; }
    void SetStrokeThickness(float value) { m_strokeThickness = value; }
    LineCap StrokeCap() const { return m_strokeCap; }
    LineJoin StrokeJoin() const { return m_strokeJoin; }
    DashStyle StrokeDash() const { return m_strokeDash; }
    // In multiples of the stroke width.
    std::span<const float> DashPattern() const { return {m_dashPattern.data(), m_dashCount}; }
    float DashOffset() const { return m_dashOffset; }

    // Picks the pattern of a preset dash; the custom one keeps what it has.
    void SetStrokeDash(DashStyle dash);
    // The pattern that the custom dash uses (at most six lengths).
    void SetCustomDash(std::span<const float> pattern, float offset);
    // Copies the pen: brush part into Stroke, then width, caps, joins, dash.
    void ApplyPenToCanvas(const Stroke &pen);
    // The state every scene redraw starts from.
    void ResetStrokeState();

    // Strokes p1 to p2 with the current stroke state; a stroke of kind none
    // draws nothing.
    void DrawLine(PointF p1, PointF p2, float opacity);
    // Fills the ellipse inscribed in rect with the current Fill.
    void FillEllipse(const RectF &rect, float opacity);

    // Scene set-up; the default implementation has no surface to set up.
    virtual void SetMatrix(const QTransform &matrix) { (void)matrix; }
    virtual void SetClipRegion(const QRegion &region) { (void)region; }
    virtual void ResetClip() { }
    // False when nothing drawn inside rect (current object coordinates) can
    // show, as it lies outside the clip: the caller may skip drawing it.
    virtual bool Touches(const QRectF &rect) const
    {
        (void)rect;
        return true;
    }

protected:
    virtual void StrokeLine(PointF p1, PointF p2, float opacity) = 0;
    virtual void FillEllipseRect(const RectF &rect, float opacity) = 0;

private:
    void SetDashPattern(std::span<const float> pattern, float offset);

    Fill m_stroke{FillKind::Solid, 0xFF000000};
    Fill m_fill{FillKind::Solid, 0xFFFFFFFF};
    float m_strokeThickness = 1;
    LineCap m_strokeCap = LineCap::Flat;
    LineJoin m_strokeJoin = LineJoin::Miter;
    DashStyle m_strokeDash = DashStyle::Solid;
    std::array<float, 6> m_dashPattern{};
    size_t m_dashCount = 0;
    float m_dashOffset = 0;
};
