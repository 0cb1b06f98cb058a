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

    Fill &stroke() { return m_stroke; }
    const Fill &stroke() const { return m_stroke; }
    Fill &fill() { return m_fill; }
    const Fill &fill() const { return m_fill; }
    float strokeThickness() const { return m_strokeThickness; }
    void setStrokeThickness(float value) { m_strokeThickness = value; }
    LineCap strokeCap() const { return m_strokeCap; }
    LineJoin strokeJoin() const { return m_strokeJoin; }
    DashStyle strokeDash() const { return m_strokeDash; }
    // In multiples of the stroke width.
    std::span<const float> dashPattern() const { return {m_dashPattern.data(), m_dashCount}; }
    float dashOffset() const { return m_dashOffset; }

    // Picks the pattern of a preset dash; the custom one keeps what it has.
    void setStrokeDash(DashStyle dash);
    // The pattern that the custom dash uses (at most six lengths).
    void setCustomDash(std::span<const float> pattern, float offset);
    // Copies the pen: brush part into Stroke, then width, caps, joins, dash.
    void applyPenToCanvas(const Stroke &pen);
    // The state every scene redraw starts from.
    void resetStrokeState();

    // Strokes p1 to p2 with the current stroke state; a stroke of kind none
    // draws nothing.
    void drawLine(PointF p1, PointF p2, float opacity);
    // Fills the ellipse inscribed in rect with the current Fill.
    void fillEllipse(const RectF &rect, float opacity);

    // Scene set-up; the default implementation has no surface to set up.
    virtual void setMatrix(const QTransform &matrix) { (void)matrix; }
    virtual void setClipRegion(const QRegion &region) { (void)region; }
    virtual void resetClip() { }
    // False when nothing drawn inside rect (current object coordinates) can
    // show, as it lies outside the clip: the caller may skip drawing it.
    virtual bool touches(const QRectF &rect) const
    {
        (void)rect;
        return true;
    }

protected:
    virtual void strokeLine(PointF p1, PointF p2, float opacity) = 0;
    virtual void fillEllipseRect(const RectF &rect, float opacity) = 0;

private:
    void setDashPattern(std::span<const float> pattern, float offset);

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
