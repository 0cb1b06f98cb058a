// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavReader.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

#include <cstring>

namespace {

// Copies the bytes out instead of casting the pointer, because a chunk can start at an offset that
// is not aligned for a 32-bit read.
quint32 U32(const char *p)
{
    quint32 v;
    std::memcpy(&v, p, 4);
    return qFromLittleEndian(v);
}
quint16 U16(const char *p)
{
    quint16 v;
    std::memcpy(&v, p, 2);
    return qFromLittleEndian(v);
}

// Integer formats scale to -1 up to just under 1. Float samples pass through unclamped, except
// that NaN and infinity become 0 so they cannot spoil the channel sum.
float sampleAt(const char *p, int bits, bool isFloat)
{
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    switch (bits) {
    case 8:
        // 8-bit samples are unsigned around 128: byte 0 gives -1, 128 gives 0 and 255 gives
        // 127/128.
        return (static_cast<unsigned char>(*p) - 128) / 128.0f;
    case 16:
        return qint16(U16(p)) / 32768.0f;
    case 24: {
        // The three bytes fill the top of the word so that the shift back down carries the sign:
        // FF FF FF becomes FFFFFF00, then -1.
        const qint32 v = qint32(quint32(static_cast<unsigned char>(p[0])) << 8
                                | quint32(static_cast<unsigned char>(p[1])) << 16
                                | quint32(static_cast<unsigned char>(p[2])) << 24)
            >> 8;
        return v / 8388608.0f;
    }
    default:
        return qint32(U32(p)) / 2147483648.0f;
    }
}

} // namespace

bool readWavAsMono(const QString &path, MonoSamples *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *error = QStringLiteral("%1 is not a RIFF WAVE file").arg(path);
        return false;
    }
    int channels = 0, bits = 0, format = 0;
    const char *data = nullptr;
    qint64 dataSize = 0;
    for (qint64 at = 12; at + 8 <= bytes.size();) {
        const char *chunk = bytes.constData() + at;
        const qint64 size = U32(chunk + 4);
        // Never negative, since the loop condition leaves room for the 8-byte header. Every read
        // inside a chunk relies on this clamped size, not the declared one.
        const qint64 available = qMin(size, qint64(bytes.size()) - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            out->sampleRate = int(U32(chunk + 12));
            bits = U16(chunk + 22);
            if (format == 0xFFFE && available >= 40)
                format = U16(chunk + 32); // WAVE_FORMAT_EXTENSIBLE: the sub-format's first field
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = available; // a truncated file keeps what it has
        }
        // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    const bool isFloat = format == 3 && bits == 32;
    const bool isPcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    // Checked only after the walk, so the two chunks may come in either order.
    if (!data || channels < 1 || out->sampleRate < 1 || !(isFloat || isPcm)) {
        *error = QStringLiteral(
                     "%1: unsupported WAVE layout (PCM 8/16/24/32-bit or float 32-bit needed)")
                     .arg(path);
        return false;
    }
    // 16-bit stereo gives 4 bytes, so 10 data bytes make 2 frames and the incomplete third is
    // dropped.
    const int frameBytes = channels * bits / 8;
    const qint64 frames = dataSize / frameBytes;
    out->samples.resize(size_t(frames));
    for (qint64 i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sampleAt(data + i * frameBytes + c * bits / 8, bits, isFloat);
        out->samples[size_t(i)] = sum / channels;
    }
    return true;
}
