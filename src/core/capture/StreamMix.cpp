// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/StreamMix.h"

#include <algorithm>

// Mixes several streams into one mono ring of Capacity frames. add sums each stream's frames in at
// that stream's own position; drain, in the header, hands out everything up to readyEnd and zeroes
// those slots, so the next lap adds onto silence. m_committed is the shared lower bound where new
// and resumed streams join.
int StreamMix::addStream()
{
    for (int i = 0; i < MaxStreams; ++i) {
        if (!m_streams[i].used) {
            m_streams[i] = {true, m_committed, 0};
            return i;
        }
    }
    return -1;
}

void StreamMix::removeStream(int stream)
{
    if (stream >= 0 && stream < MaxStreams)
        m_streams[stream].used = false;
}

void StreamMix::add(int stream, const float *interleaved, std::size_t frames, int channels,
                    qint64 nowNs)
{
    if (stream < 0 || stream >= MaxStreams || !m_streams[stream].used || !interleaved
        || channels <= 0)
        return;
    Stream &s = m_streams[stream];
    // Back from a pause: it joins where the sum is now, not where it left.
    s.position = std::max(s.position, m_committed);
    s.lastNs = nowNs;
    const float share = 1.0f / float(channels);
    // Stopping Capacity frames past m_committed keeps a fast stream from wrapping onto slots that
    // have not left yet.
    for (std::size_t f = 0; f < frames && s.position < m_committed + Capacity; ++f) {
        const float *frame = interleaved + f * std::size_t(channels);
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += frame[c];
        m_sum[s.position % Capacity] += sum * share;
        ++s.position;
    }
}

quint64 StreamMix::readyEnd(qint64 nowNs) const
{
    quint64 end = 0;
    bool any = false;
    for (const Stream &s : m_streams) {
        // With live streams at 480 and 960 the end is 480; once the first stalls, it is 960. A
        // stream that has yet to add holds nobody back.
        if (!s.used || s.lastNs == 0 || nowNs - s.lastNs >= StalledNs)
            continue;
        end = any ? std::min(end, s.position) : s.position;
        any = true;
    }
    if (!any) {
        // Every stream stalled: what the last of them added leaves anyway.
        for (const Stream &s : m_streams)
            if (s.used)
                end = std::max(end, s.position);
    }
    return std::max(end, m_committed);
}

void StreamMix::reset()
{
    m_sum.fill(0);
    m_streams = {};
    m_committed = 0;
}
