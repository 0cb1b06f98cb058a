// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several capture streams (one application's, each recorded on its own)
// summed into one mono stream for the spectrum. Each stream adds at its own
// position; samples leave once every stream still delivering has added
// them, so the sum lines up chunk for chunk. A stream that went quiet (a
// paused player delivers nothing) holds the others back only briefly.
// Nothing here allocates after construction.
#include <QtGlobal>

#include <array>
#include <cstddef>

class StreamMix {
public:
    static constexpr int MaxStreams = 8;
    // Frames held for the slowest stream; more ahead of it are dropped.
    static constexpr std::size_t Capacity = 8192;
    // A stream that has added nothing for this long no longer holds the sum.
    static constexpr qint64 StalledNs = 100'000'000;

    // A slot for a new stream (it joins at the next frame to leave), or -1
    // when all are taken.
    int addStream();
    void removeStream(int stream);
    // Interleaved frames of `channels` floats, averaged to mono and added.
    void add(int stream, const float *interleaved, std::size_t frames, int channels, qint64 nowNs);
    // Calls take(const float *mono, std::size_t frames) with what every
    // live stream has added, in at most two pieces, and lets it go.
    template<typename Take>
    void drain(qint64 nowNs, Take take)
    {
        const quint64 end = readyEnd(nowNs);
        while (m_committed < end) {
            const std::size_t start = std::size_t(m_committed % Capacity);
            const std::size_t frames
                = std::size_t(std::min<quint64>(end - m_committed, Capacity - start));
            take(m_sum.data() + start, frames);
            std::fill_n(m_sum.begin() + std::ptrdiff_t(start), frames, 0.0f);
            m_committed += frames;
        }
    }
    void reset();

private:
    quint64 readyEnd(qint64 nowNs) const;

    struct Stream {
        bool used = false;
        quint64 position = 0; // the next frame this stream adds
        qint64 lastNs = 0;
    };
    std::array<float, Capacity> m_sum{};
    std::array<Stream, MaxStreams> m_streams{};
    quint64 m_committed = 0; // frames let go so far
};
