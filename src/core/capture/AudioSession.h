// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's capture over its lifetime: open at start, the spectrum poll,
// reopening after a lost sound server or a power event, release at exit.
// No windows: failures are signals, the overlay is a SpectrumOverlay.
#include "core/capture/LoopbackCapture.h"
#include "core/capture/SpectrumPoll.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

// Why the overlay is kept out of sight whatever plays; each holds on its own.
enum class OverlayHold : unsigned {
    UserHidden = 1, // "Hide Spectrum" in the tray menu
    FullScreen = 2, // a full-screen window on the overlay's monitor
};

class AudioSession final : public QObject {
    Q_OBJECT
public:
    // Both are owned: nothing else polls the capture or answers its loss, and
    // the session dies before either, whatever order its owner tears down in.
    AudioSession(std::unique_ptr<LoopbackCapture> capture, std::unique_ptr<SpectrumOverlay> overlay,
                 QObject *parent = nullptr);

    // Poll interval for the speed setting; a running poll keeps running.
    void applySpectrumInterval(int animationSpeed);
    // How long the overlay stays once the sound stops, in ms ("HideDelay").
    void setHideDelay(int milliseconds)
    {
        m_poll.setHideDelay(std::chrono::milliseconds(milliseconds));
    }
    // The device recorded (empty: the default output); kept across reopens.
    void setSoundSource(const QString &device) { m_capture->setSource(device); }
    QList<SoundDevice> soundDevices() { return m_capture->listDevices(); }
    // Failures are reported by openFailed, except while recovering from a loss.
    void openAudio();
    void reopenAudio();
    void releaseAudio();
    void startPoll();
    void stopPoll();
    // While any hold is on, the poll pauses and the overlay stays hidden; the
    // capture stays open, so the spectrum is back with the next tick after
    // the last hold goes.
    void setOverlayHeld(OverlayHold reason, bool held);
    bool overlayHeld() const { return m_holds != 0; }
    // The program is going away: the poll stops and a lost capture stays lost.
    void close();
    // Close, and no retry either.
    void shutdown();

    // The poll tick and the reopen retry's tick, also for tests. Once the
    // overlay has hidden for silence (after the hold and the fade, which
    // the timer still drives) the poll sleeps (no timer runs) until the
    // capture reports sound again.
    void pollSpectrum();
    bool pollSleeping() const { return m_sleeping; }
    void retryReopen();
    // The machine went to sleep or woke up: reopen now and once more 10 s later.
    void reopenAfterPowerEvent();
    void captureLost();

    bool recovering() const { return m_recoveringFromLoss; }
    const QTimer &pollTimer() const { return m_pollTimer; }
    const QTimer &retryTimer() const { return m_reopenTimer; }

Q_SIGNALS:
    // DeviceInitFailed or LoopbackStartFailed; each gets its own notice.
    void openFailed(CaptureStatus failure);
    // soundDevices would answer differently now.
    void soundDevicesChanged();

private:
    // Starts the poll timer when it is wanted and nothing holds the overlay.
    void resumePoll();
    // Sound after a quiet spell: the poll runs again, from a tick at once.
    void wakeOnSound();

    std::unique_ptr<LoopbackCapture> m_capture;
    std::unique_ptr<SpectrumOverlay> m_overlay;
    // The tick's buffers; fixed, so a tick allocates nothing.
    SpectrumPoll m_poll;
    QElapsedTimer m_pollClock; // monotonic
    QTimer m_pollTimer;
    QTimer m_reopenTimer;
    // After a lost sound server: reopen quietly every 10 s until it is back.
    bool m_recoveringFromLoss = false;
    bool m_closing = false;
    bool m_pollWanted = false;
    bool m_sleeping = false;
    unsigned m_holds = 0;
};
