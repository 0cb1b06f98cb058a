// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FFT frames that look like music: a strong, moving bass, the harmonics of
// a few notes, and a treble that falls off with frequency.
#include <array>
#include <cmath>
#include <cstdint>

using SpectrumFrame = std::array<float, 1024>;

inline SpectrumFrame musicLikeFrame(int frameIndex)
{
    SpectrumFrame frame{};
    uint32_t seed = 2654435761u * uint32_t(frameIndex + 1);
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    const float t = float(frameIndex) * 0.09f;
    const float beat = std::pow(0.5f + 0.5f * std::cos(t * 2.7f), 6.0f); // kick drum
    const float notes[] = {5.1f, 6.4f, 7.6f};                            // bins of three notes
    for (int k = 1; k < 1024; ++k) {
        const float f = float(k);
        float m = 0.11f * std::pow(f / 3.0f, -1.15f);
        if (k < 6)
            m *= 0.6f + 1.4f * beat;
        for (int n = 0; n < 3; ++n) {
            const float sway = 0.5f + 0.5f * std::sin(t * (1.3f + 0.4f * float(n)) + float(n));
            for (int h = 1; h <= 12; ++h) {
                const float d = f - notes[n] * float(h);
                m += 0.06f * sway / float(h) * std::exp(-d * d * 0.8f);
            }
        }
        // Voices and pads: broad bumps that wander along the scale.
        if (k > 12)
            m *= 1.0f + 0.7f * std::sin(std::log(f) * 3.1f - t * 1.7f);
        // Hi-hat: a wide, quick burst in the treble.
        if (k > 300)
            m *= 1.0f + 3.0f * beat * (0.5f + 0.5f * std::sin(t * 11.0f));
        frame[size_t(k)] = m * (0.55f + 0.9f * noise());
    }
    frame[0] = 0.5f;
    return frame;
}
