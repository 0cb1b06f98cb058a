// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A canvas that keeps every stroke and fill with its exact geometry and the
// stroke state it was drawn with, so geometry can be compared exactly.
#include "core/scene/Canvas.h"

#include <ostream>
#include <vector>

struct RecordedOp {
    enum Kind { Line, Ellipse } kind = Line;
    PointF p1;
    PointF p2;
    RectF rect;
    float opacity = 1;
    FillKind style = FillKind::Solid; // of Stroke for lines, of Fill for ellipses
    Argb color = 0;                   // its solid colour
    float thickness = 0;
    LineCap cap = LineCap::Flat;
    DashStyle dash = DashStyle::Solid;
};

// What was drawn, in order.
struct Drawing {
    std::vector<RecordedOp> ops;

    std::vector<RecordedOp> lines() const { return ofKind(RecordedOp::Line); }
    std::vector<RecordedOp> ellipses() const { return ofKind(RecordedOp::Ellipse); }

private:
    std::vector<RecordedOp> ofKind(RecordedOp::Kind kind) const
    {
        std::vector<RecordedOp> result;
        for (const RecordedOp &op : ops)
            if (op.kind == kind)
                result.push_back(op);
        return result;
    }
};

class RecordingCanvas : public Canvas, public Drawing {
protected:
    void strokeLine(PointF p1, PointF p2, float opacity) override
    {
        RecordedOp op = state(RecordedOp::Line, stroke(), opacity);
        op.p1 = p1;
        op.p2 = p2;
        ops.push_back(op);
    }
    void fillEllipseRect(const RectF &rect, float opacity) override
    {
        RecordedOp op = state(RecordedOp::Ellipse, fill(), opacity);
        op.rect = rect;
        ops.push_back(op);
    }

private:
    RecordedOp state(RecordedOp::Kind kind, const Fill &brush, float opacity) const
    {
        RecordedOp op;
        op.kind = kind;
        op.opacity = opacity;
        op.style = brush.style();
        op.color = brush.solidColor();
        op.thickness = strokeThickness();
        op.cap = strokeCap();
        op.dash = strokeDash();
        return op;
    }
};

inline std::ostream &operator<<(std::ostream &os, const PointF &p)
{
    return os << '(' << p.x << ", " << p.y << ')';
}

// A line as two points, for comparing whole drawings at once.
struct Segment {
    PointF p1;
    PointF p2;
    bool operator==(const Segment &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Segment &s)
{
    return os << s.p1 << "->" << s.p2;
}

inline std::vector<Segment> segments(const std::vector<RecordedOp> &ops)
{
    std::vector<Segment> result;
    for (const RecordedOp &op : ops)
        result.push_back({op.p1, op.p2});
    return result;
}
