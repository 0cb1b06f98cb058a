// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a RIFF WAVE file (PCM 8/16/24/32-bit or 32-bit float, any channel
// count) into mono float samples for offline spectrum frames.
#include <QString>

#include <vector>

struct MonoSamples {
    std::vector<float> samples;
    int sampleRate = 0;
};

// False with a one-line reason in *error when the file is not usable.
bool readWavAsMono(const QString &path, MonoSamples *out, QString *error);
