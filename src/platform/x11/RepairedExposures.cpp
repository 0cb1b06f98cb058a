// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/RepairedExposures.h"

void RepairedExposures::uploaded(unsigned int firstSequence, const QRegion &region)
{
    m_uploads[m_next] = {firstSequence, region};
    m_next = (m_next + 1) % m_uploads.size();
}

bool RepairedExposures::repaired(quint16 sequence, unsigned int newest, const QRect &rect,
                                 const QRegion &shows) const
{
    // The exposure's whole number: the latest request sent whose low 16
    // bits it names (an upload many thousands of requests old would look
    // newer in 16 bits alone).
    const unsigned int exposure = newest - quint16(quint16(newest) - sequence);
    QRegion left = shows.intersected(rect);
    for (const Upload &upload : m_uploads) {
        // The server handled the upload after it sent the exposure.
        const bool after = qint32(upload.sequence - exposure) > 0;
        if (!upload.region.isEmpty() && after)
            left -= upload.region;
    }
    return left.isEmpty();
}
