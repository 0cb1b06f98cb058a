// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted capture for tests of its users: results and frames are set by
// the test, calls are counted. Never linked into the program.
#include "core/capture/LoopbackCapture.h"

#include <deque>

class TestLoopbackCapture final : public LoopbackCapture {
    Q_OBJECT
public:
    using LoopbackCapture::LoopbackCapture;

    struct Calls {
        int initDevice = 0;
        int openLoopback = 0;
        int lock = 0;
        int unlock = 0;
        int fetch = 0;
        int fetchOutsideLock = 0;
        int stop = 0;
        int freeLoopback = 0;
        int freeDevice = 0;
    };

    // What the next initDevice / openLoopback calls report.
    CaptureStatus initResult = CaptureStatus::Ok;
    CaptureStatus openResult = CaptureStatus::Ok;

    // Each fetch takes the next queued frame; with none queued it repeats
    // the last one, as a capture does while nothing new plays.
    void queueFrame(const FftFrame &frame) { m_script.push_back({frame, false}); }
    // The next fetch fails without writing.
    void queueFetchFailure() { m_script.push_back({{}, true}); }
    // Samples reach the capture thread: sound wakes a sleeping poll.
    void simulateSamples(bool sound) { samplesArrived(sound); }
    // Stops "capturing" and queues captureLost, as a dying server would.
    void simulateCaptureLost();

    const Calls &calls() const { return m_calls; }
    // What listDevices answers, and the newest setSource.
    QList<SoundDevice> devices;
    QString source;

    CaptureStatus initDevice() override;
    CaptureStatus openLoopback() override;
    bool isStarted() const override { return m_started; }
    void setSource(const QString &device) override { source = device; }
    QList<SoundDevice> listDevices() override { return devices; }
    void lock() override;
    void unlock() override;
    bool fetchFft(float *bins) override;
    void stop() override;
    void freeLoopback() override;
    void freeDevice() override;

private:
    struct Step {
        FftFrame frame;
        bool fails;
    };
    std::deque<Step> m_script;
    FftFrame m_last{};
    Calls m_calls;
    int m_lockDepth = 0;
    bool m_deviceOpen = false;
    bool m_started = false;
};
