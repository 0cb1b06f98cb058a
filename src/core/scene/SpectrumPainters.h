// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the spectrum's items go, one painter per family of styles: bars,
// mirrored bars, rings and dotted rings. The spectrum item takes its painter
// once, when its style is set, and asks it for each item's lines.
#include "core/scene/Canvas.h"

#include <QtGlobal>

#include <cstddef>
#include <type_traits>
#include <utility>

enum class SpectrumStyle : quint8 {
    BarsUp = 0,
    BarsDown = 1,
    BarsRight = 2,
    BarsLeft = 3,
    RingOut = 4,
    RingIn = 5,
    DottedRingOut = 6,
    DottedRingIn = 7,
    BarsUpAndDown = 8,
    BarsLeftAndRight = 9,
};

// Where a frame's items go, fixed before the frame is drawn.
struct SpectrumLayout {
    float width = 0;
    float height = 0;
    float spacing = 0; // bars: between two items
    double centre = 0; // rings: centre (centre, centre) and the radius items start at
    double radius = 0;
    double degreesPerItem = 0;
    double sign = 1; // rings: +1 outward, -1 inward
    bool operator==(const SpectrumLayout &) const = default;
};

// Called for each line of an item: the part it belongs to (the mirrored
// styles draw each item twice) and its ends. Borrows the callable, so the
// per-frame loops allocate nothing.
class LineSink {
public:
    template<typename Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, LineSink>)
        LineSink(Callable &&callable) // NOLINT(bugprone-forwarding-reference-overload)
        : m_callable(const_cast<void *>(static_cast<const void *>(&callable))),
          m_call([](void *c, int part, PointF from, PointF to) {
              (*static_cast<std::remove_reference_t<Callable> *>(c))(part, from, to);
          })
    { }
    void operator()(int part, PointF from, PointF to) const { m_call(m_callable, part, from, to); }

private:
    void *m_callable;
    void (*m_call)(void *, int, PointF, PointF);
};

class SpectrumPainter {
public:
    virtual ~SpectrumPainter() = default;

    // How many bands the bins are split into, in hundredths of the item count.
    virtual unsigned bandsPerHundredItems() const = 0;
    // The longest an item may grow in a width x height box, itemHeight percent of the room.
    virtual float maxItemLength(float width, float height, int itemHeight) const = 0;
    // The layout of itemCount items; may shorten maxItemLength to what fits.
    virtual SpectrumLayout layout(float width, float height, size_t itemCount, float lineWidth,
                                  float &maxItemLength) const = 0;
    // Parts each item is drawn in.
    virtual size_t partsPerItem() const { return 1; }
    // The lines of item i from distance `from` along it, `length` further, in drawing order.
    virtual void span(const SpectrumLayout &layout, size_t i, double from, double length,
                      LineSink sink) const = 0;
    // Items are straight lines along one axis: a longer or shorter item
    // changes only the pixels between its two lengths.
    virtual bool growsAlongAxis() const { return false; }
    // Items end in a dot of the line pen's colour, and have no peak blocks.
    virtual bool endsInDots() const { return false; }
    // Where item i's dot sits at the given length.
    virtual PointF dotCentre(const SpectrumLayout &, size_t, double) const { return {}; }
    // Items grow outward from a circle inside: they need room in the middle.
    virtual bool growsOutward() const { return false; }
};

// The painter of a style; styles that no theme should name draw nothing.
const SpectrumPainter &spectrumPainterFor(SpectrumStyle style);
