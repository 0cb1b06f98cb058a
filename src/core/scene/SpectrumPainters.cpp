// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/SpectrumPainters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Which way a bar grows from its base, in the box's coordinates.
enum class BarDirection { Up, Down, Right, Left };

// The point at distance d from the base of a bar that sits at `along` on its axis.
PointF barPoint(BarDirection direction, const SpectrumLayout &l, float along, float d)
{
    switch (direction) {
    case BarDirection::Up:
        return {along, l.height - d};
    case BarDirection::Down:
        return {along, d};
    case BarDirection::Right:
        return {d, along};
    case BarDirection::Left:
        break;
    }
    return {l.width - d, along};
}

bool isVertical(BarDirection direction)
{
    return direction == BarDirection::Up || direction == BarDirection::Down;
}

// One bar per item, side by side across the box, all growing one way.
class BarsPainter : public SpectrumPainter {
public:
    explicit BarsPainter(BarDirection direction) : m_direction(direction) { }

    unsigned bandsPerHundredItems() const override { return 102; }
    float maxItemLength(float, float height, int itemHeight) const override
    {
        return height * float(itemHeight) / 100;
    }
    SpectrumLayout layout(float width, float height, size_t itemCount, float,
                          float &) const override
    {
        SpectrumLayout l;
        l.width = width;
        l.height = height;
        l.spacing = (isVertical(m_direction) ? width : height) / float(itemCount);
        return l;
    }
    void span(const SpectrumLayout &l, size_t i, double from, double length,
              LineSink sink) const override
    {
        bar(m_direction, 0, l, i, from, length, sink);
    }
    bool growsAlongAxis() const override { return true; }

protected:
    // Part `part` of item i, growing in `direction`.
    static void bar(BarDirection direction, int part, const SpectrumLayout &l, size_t i,
                    double from, double length, LineSink sink)
    {
        const float along = float(i) * l.spacing;
        const float d0 = float(from);
        const float d1 = d0 + float(length);
        sink(part, barPoint(direction, l, along, d0), barPoint(direction, l, along, d1));
    }

    BarDirection m_direction;
};

// Two bars per item, from the middle toward both edges of the box: laid out
// as the first direction's bars, each half as long.
class MirroredBarsPainter : public BarsPainter {
public:
    // first and second are the directions of each item's two parts, in drawing order.
    MirroredBarsPainter(BarDirection first, BarDirection second)
        : BarsPainter(first), m_second(second)
    { }

    float maxItemLength(float width, float height, int itemHeight) const override
    {
        return ((isVertical(m_direction) ? height : width) / 2) * float(itemHeight) / 100;
    }
    size_t partsPerItem() const override { return 2; }
    void span(const SpectrumLayout &l, size_t i, double from, double length,
              LineSink sink) const override
    {
        bar(m_direction, 0, l, i, from, length, sink);
        bar(m_second, 1, l, i, from, length, sink);
    }

private:
    BarDirection m_second;
};

// The spokes of the ring styles: item 0 straight up, the others clockwise.
PointF ringPoint(const SpectrumLayout &l, size_t i, double r)
{
    const double a = l.degreesPerItem * double(i) * std::numbers::pi / 180;
    return {float(l.centre + r * std::sin(a)), float(l.centre - r * std::cos(a))};
}

// Spokes around the centre of the square in the box, growing out from a
// circle or in from the edge.
class RingsPainter : public SpectrumPainter {
public:
    explicit RingsPainter(bool outward) : m_outward(outward) { }

    unsigned bandsPerHundredItems() const override { return 105; }
    float maxItemLength(float width, float height, int itemHeight) const override
    {
        const auto half = static_cast<long long>(std::min(width, height) / 2);
        return float(half * (long long)itemHeight) / 100;
    }
    SpectrumLayout layout(float width, float height, size_t itemCount, float lineWidth,
                          float &maxItemLength) const override
    {
        SpectrumLayout l;
        l.width = width;
        l.height = height;
        const float m = std::min(width, height) / 2;
        if (m_outward && std::trunc(m) < maxItemLength)
            maxItemLength = std::trunc(m);
        l.centre = m;
        l.radius = m_outward ? m - maxItemLength : m - lineWidth / 2;
        l.degreesPerItem = 360.0 / double(itemCount);
        l.sign = m_outward ? 1 : -1;
        return l;
    }
    void span(const SpectrumLayout &l, size_t i, double from, double length,
              LineSink sink) const override
    {
        const double r0 = l.radius + l.sign * from;
        sink(0, ringPoint(l, i, r0), ringPoint(l, i, r0 + l.sign * length));
    }
    bool growsOutward() const override { return m_outward; }

private:
    bool m_outward;
};

class DottedRingsPainter : public RingsPainter {
public:
    using RingsPainter::RingsPainter;

    bool endsInDots() const override { return true; }
    PointF dotCentre(const SpectrumLayout &l, size_t i, double length) const override
    {
        return ringPoint(l, i, l.radius + l.sign * length);
    }
};

// A style number no known style has: laid out as an inward ring, drawn as nothing.
class UnknownStylePainter : public RingsPainter {
public:
    UnknownStylePainter() : RingsPainter(false) { }

    unsigned bandsPerHundredItems() const override { return 101; }
    void span(const SpectrumLayout &, size_t, double, double, LineSink) const override { }
};

} // namespace

const SpectrumPainter &spectrumPainterFor(SpectrumStyle style)
{
    static const BarsPainter barsUp(BarDirection::Up);
    static const BarsPainter barsDown(BarDirection::Down);
    static const BarsPainter barsRight(BarDirection::Right);
    static const BarsPainter barsLeft(BarDirection::Left);
    static const RingsPainter ringOut(true);
    static const RingsPainter ringIn(false);
    static const DottedRingsPainter dottedRingOut(true);
    static const DottedRingsPainter dottedRingIn(false);
    static const MirroredBarsPainter barsUpAndDown(BarDirection::Up, BarDirection::Down);
    static const MirroredBarsPainter barsLeftAndRight(BarDirection::Left, BarDirection::Right);
    static const UnknownStylePainter unknown;
    // Indexed by the style's number, as themes store it.
    static const SpectrumPainter *const byStyle[] = {
        &barsUp, &barsDown,      &barsRight,    &barsLeft,      &ringOut,
        &ringIn, &dottedRingOut, &dottedRingIn, &barsUpAndDown, &barsLeftAndRight,
    };
    const auto index = size_t(style);
    return index < std::size(byStyle) ? *byStyle[index] : unknown;
}
