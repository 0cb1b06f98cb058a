// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/RepairedExposures.h"

void RepairedExposures::uploaded(unsigned int firstSequence, const QRegion &region)
{
    m_uploads[m_next] = {firstSequence, region};
    m_next = (m_next + 1) % m_uploads.size();
}

bool RepairedExposures::repaired(quint16 sequence, const QRect &rect, const QRegion &shows) const
{
    QRegion left = shows.intersected(rect);
    for (const Upload &upload : m_uploads) {
        // Later in the wrapping 16-bit count: the server handled the upload
        // after it sent the exposure.
        const auto after = qint16(quint16(upload.sequence) - sequence);
        if (!upload.region.isEmpty() && after > 0)
            left -= upload.region;
    }
    return left.isEmpty();
}
