// SPDX-License-Identifier: GPL-3.0-or-later
// How long the bars are for music played at -50, -36, -20 and 0 dB, with the
// gain at 0 dB and with automatic sensitivity, and how much they jump per
// update at each speed with and without smoothing and gravity. The music
// goes through the capture's FFT and the widget's level code as it does live.
//   sensitivity_run music.wav [more.wav ...]
#include "../../tools/render/WavReader.h"
#include "core/capture/CapturedSpectrum.h"
#include "core/scene/SpectrumItem.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The band of the default theme on a 1080-line monitor.
constexpr int BandHeight = 264;
constexpr int Items = 48;
// Automatic sensitivity is given this long to find its level before the
// bars are counted, as a listener would give it the first seconds of a track.
constexpr double SettleSeconds = 5;

struct Setup {
    int gainDb = 0;
    bool automatic = false;
    int intervalMs = 50;
    int smoothing = 0;
    int gravity = 0;
};

struct Figures {
    double meanBar = 0;   // mean length of every bar, % of full
    double meanPeak = 0;  // mean of each update's longest bar, % of full
    double maxPeak = 0;   // longest bar, % of full
    double clipped = 0;   // updates with a bar at full length, %
    double meanJump = 0;  // mean change of a bar per update, % of its length
    double bigJumps = 0;  // bar changes by more than half, % of bar updates
    double finalGain = 0; // dB
};

Figures run(const MonoSamples &music, double levelDb, const Setup &setup)
{
    SpectrumItem spect;
    spect.setSize(BandHeight * 4, BandHeight);
    spect.setItemCount(Items);
    spect.setSensitivity(setup.gainDb, setup.automatic);
    spect.setSmoothing(setup.smoothing);
    spect.setGravity(setup.gravity);
    std::chrono::nanoseconds now{};
    spect.setClock([&now] { return now; });

    SpectrumFft fft;
    std::vector<float> window(FftSize);
    FftFrame frame{};
    const float scale = float(std::pow(10.0, levelDb / 20));
    const double seconds = double(music.samples.size()) / music.sampleRate;
    std::vector<int> previous(Items, 0);
    Figures f;
    long updates = 0, bars = 0, jumps = 0;
    double barSum = 0, peakSum = 0, jumpSum = 0;
    for (double t = setup.intervalMs / 1000.0; t < seconds; t += setup.intervalMs / 1000.0) {
        now = std::chrono::nanoseconds(std::llround(t * 1e9));
        // The window ends at the tick, as the live capture's does.
        const auto end = qint64(t * music.sampleRate);
        for (int k = 0; k < FftSize; ++k) {
            const qint64 at = end - FftSize + k;
            window[size_t(k)] = at >= 0 ? music.samples[size_t(at)] * scale : 0.0f;
        }
        fft.magnitudes(window.data(), frame.data());
        spect.updateLevels(frame.data(), FftBinCount - 1);
        if (t < SettleSeconds)
            continue;
        const auto levels = spect.itemLevels();
        const int full = int(std::lround(spect.maxItemLength()));
        int peak = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            barSum += levels[i];
            peak = std::max(peak, levels[i]);
            const int larger = std::max(levels[i], previous[i]);
            // Bars of a few pixels change by whole pixels: not what the eye follows.
            if (larger >= 10) {
                const double change = double(std::abs(levels[i] - previous[i])) / larger;
                jumpSum += change;
                jumps += change > 0.5;
                ++bars;
            }
            previous[i] = levels[i];
        }
        peakSum += peak;
        f.maxPeak = std::max(f.maxPeak, 100.0 * peak / full);
        f.clipped += peak >= full;
        ++updates;
    }
    if (updates == 0)
        return f;
    f.meanBar = 100 * barSum / (double(updates) * Items * BandHeight);
    f.meanPeak = 100 * peakSum / (double(updates) * BandHeight);
    f.clipped = 100 * f.clipped / double(updates);
    f.meanJump = bars ? 100 * jumpSum / double(bars) : 0;
    f.bigJumps = bars ? 100.0 * double(jumps) / double(bars) : 0;
    f.finalGain = spect.gainDb();
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s music.wav [more.wav ...]\n", argv[0]);
        return 2;
    }
    std::printf("band %d px, %d items; figures after the first %.0f s\n", BandHeight, Items,
                SettleSeconds);
    for (int a = 1; a < argc; ++a) {
        MonoSamples music;
        QString error;
        if (!readWavAsMono(QString::fromLocal8Bit(argv[a]), &music, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[a], qPrintable(error));
            return 1;
        }
        std::printf("\n%s\n", argv[a]);
        std::printf("%-7s %-10s %9s %10s %9s %9s %8s\n", "level", "gain", "mean bar", "mean peak",
                    "max peak", "clipped", "gain end");
        for (double level : {-50.0, -36.0, -20.0, 0.0}) {
            for (bool automatic : {false, true}) {
                const Figures f = run(music, level, {0, automatic});
                std::printf("%+4.0f dB  %-10s %8.1f%% %9.1f%% %8.1f%% %8.1f%% %+6.1f dB\n", level,
                            automatic ? "automatic" : "0 dB", f.meanBar, f.meanPeak, f.maxPeak,
                            f.clipped, f.finalGain);
            }
        }
        std::printf("\n%-28s %12s %14s\n", "at 0 dB, gain 0", "mean change", "over a half");
        const struct {
            const char *name;
            Setup setup;
        } motions[] = {
            {"Normal (50 ms)", {0, false, 50, 0, 0}},
            {"Very High (25 ms)", {0, false, 25, 0, 0}},
            {"Smooth (16 ms)", {0, false, 16, 0, 0}},
            {"Smooth, smoothing 30/grav 50", {0, false, 16, 30, 50}},
            {"Smooth, smoothing 50/grav 80", {0, false, 16, 50, 80}},
            {"Normal, smoothing 50/grav 80", {0, false, 50, 50, 80}},
        };
        for (const auto &m : motions) {
            const Figures f = run(music, 0, m.setup);
            std::printf("%-28s %11.1f%% %13.1f%%\n", m.name, f.meanJump, f.bigJumps);
        }
    }
    return 0;
}
