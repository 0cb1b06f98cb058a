// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exposures that the overlay's own uploads have already repaired. Without a
// compositor every change of the window's shape exposes what it uncovers;
// the frame uploaded right after the shape request paints those very
// pixels, so answering the exposure would upload them a second time (and
// run Qt's paint machinery) on every frame.
#include <QRect>
#include <QRegion>

#include <array>
#include <cstddef>

class RepairedExposures {
public:
    // region was uploaded by requests from number firstSequence on.
    void uploaded(unsigned int firstSequence, const QRegion &region);
    // Whether an exposure of rect, sent once the server had handled the
    // request whose number ends in sequence (an event's 16 bits; newest is
    // the number of the last request sent), lies wholly within what was
    // uploaded after that request, where it shows (a shaped window's shape:
    // the server sends the box around many exposed pieces, most of it
    // outside the shape).
    bool repaired(quint16 sequence, unsigned int newest, const QRect &rect,
                  const QRegion &shows) const;

private:
    struct Upload {
        unsigned int sequence = 0;
        QRegion region;
    };
    // A few frames back: exposures arrive within a frame or two.
    std::array<Upload, 4> m_uploads;
    std::size_t m_next = 0;
};
