// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/AudioSession.h"
#include "platform/test/TestLoopbackCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

namespace {

struct CountingOverlay : SpectrumOverlay {
    int updates = 0;
    bool visible = false;
    bool overlayExists() const override { return true; }
    bool isVisible() const override { return visible; }
    void setVisible(bool show) override { visible = show; }
    void updateLevels(const float *, int) override { ++updates; }
    void advanceLevels() override { }
    void setFadeLevel(float) override { }
};

// A session over a scripted capture, with every failure it reports.
struct Rig {
    Rig()
    {
        auto ownedCapture = std::make_unique<TestLoopbackCapture>();
        auto ownedOverlay = std::make_unique<CountingOverlay>();
        capture = ownedCapture.get();
        overlay = ownedOverlay.get();
        session = std::make_unique<AudioSession>(std::move(ownedCapture), std::move(ownedOverlay));
        QObject::connect(session.get(), &AudioSession::openFailed,
                         [this](CaptureStatus failure) { failures.push_back(failure); });
    }
    // As the program starts: interval, open, poll.
    void start(int animationSpeed = 0)
    {
        session->applySpectrumInterval(animationSpeed);
        session->openAudio();
        session->startPoll();
    }
    // The loss arrives queued, as from a capture thread.
    void loseCapture()
    {
        capture->simulateCaptureLost();
        QCoreApplication::processEvents();
    }
    void failOpening(CaptureStatus failure)
    {
        capture->initResult
            = failure == CaptureStatus::DeviceInitFailed ? failure : CaptureStatus::Ok;
        capture->openResult
            = failure == CaptureStatus::LoopbackStartFailed ? failure : CaptureStatus::Ok;
    }

    TestLoopbackCapture *capture = nullptr;
    CountingOverlay *overlay = nullptr;
    std::unique_ptr<AudioSession> session;
    std::vector<CaptureStatus> failures;
};

using Failures = std::vector<CaptureStatus>;

TEST(AudioSessionTest, AFailedFirstOpenIsReportedOnceWithItsCause)
{
    for (CaptureStatus failure :
         {CaptureStatus::DeviceInitFailed, CaptureStatus::LoopbackStartFailed}) {
        Rig rig;
        rig.failOpening(failure);
        rig.start();
        EXPECT_EQ(rig.failures, Failures{failure});
        EXPECT_FALSE(rig.capture->isStarted());
        EXPECT_FALSE(rig.session->retryTimer().isActive()) << "a failed start is not retried";
        EXPECT_TRUE(rig.session->pollTimer().isActive());
        // A loopback that did not start is released; the device stays.
        EXPECT_EQ(rig.capture->calls().freeLoopback,
                  failure == CaptureStatus::LoopbackStartFailed ? 1 : 0);
    }
}

TEST(AudioSessionTest, ALostCaptureIsReopenedQuietlyEvery10sUntilItOpens)
{
    Rig rig;
    rig.start();
    ASSERT_TRUE(rig.capture->isStarted());

    // A server that is back at once needs no retry.
    rig.loseCapture();
    EXPECT_TRUE(rig.capture->isStarted());
    EXPECT_EQ(rig.capture->calls().initDevice, 2);
    EXPECT_FALSE(rig.session->retryTimer().isActive());

    rig.failOpening(CaptureStatus::DeviceInitFailed);
    rig.loseCapture();
    EXPECT_EQ(rig.capture->calls().initDevice, 3) << "reopened at once";
    EXPECT_TRUE(rig.session->recovering());
    EXPECT_TRUE(rig.session->retryTimer().isActive());
    EXPECT_EQ(rig.session->retryTimer().interval(), 10000);
    EXPECT_TRUE(rig.session->pollTimer().isActive());

    for (CaptureStatus failure :
         {CaptureStatus::DeviceInitFailed, CaptureStatus::LoopbackStartFailed}) {
        rig.failOpening(failure);
        rig.session->retryReopen();
        EXPECT_TRUE(rig.session->retryTimer().isActive()) << "still away: tried again later";
    }
    EXPECT_EQ(rig.capture->calls().initDevice, 5);
    EXPECT_EQ(rig.failures, Failures{}) << "recovery never shows a notice";

    rig.failOpening(CaptureStatus::Ok);
    rig.session->retryReopen();
    EXPECT_TRUE(rig.capture->isStarted());
    EXPECT_FALSE(rig.session->recovering());
    EXPECT_FALSE(rig.session->retryTimer().isActive());

    // Back to normal: the next failure is the user's to see.
    rig.failOpening(CaptureStatus::LoopbackStartFailed);
    rig.session->reopenAudio();
    EXPECT_EQ(rig.failures, Failures{CaptureStatus::LoopbackStartFailed});
}

TEST(AudioSessionTest, APowerEventReopensAtOnceAndAgain10sLater)
{
    Rig rig;
    rig.start();
    rig.session->reopenAfterPowerEvent();
    EXPECT_EQ(rig.capture->calls().freeDevice, 1);
    EXPECT_EQ(rig.capture->calls().initDevice, 2);
    EXPECT_TRUE(rig.capture->isStarted());
    EXPECT_TRUE(rig.session->retryTimer().isActive());
    EXPECT_EQ(rig.session->retryTimer().interval(), 10000);

    rig.session->retryReopen();
    EXPECT_EQ(rig.capture->calls().initDevice, 3);
    EXPECT_FALSE(rig.session->retryTimer().isActive()) << "only once more";

    // A power event ends a quiet recovery: its failure is shown.
    rig.failOpening(CaptureStatus::DeviceInitFailed);
    rig.loseCapture();
    ASSERT_TRUE(rig.session->recovering());
    rig.session->reopenAfterPowerEvent();
    EXPECT_EQ(rig.failures, Failures{CaptureStatus::DeviceInitFailed});
}

TEST(AudioSessionTest, ASpeedChangeSetsTheIntervalOfTheRunningPoll)
{
    Rig rig;
    rig.start(1);
    EXPECT_EQ(rig.session->pollTimer().interval(), 75);
    rig.session->applySpectrumInterval(3);
    EXPECT_EQ(rig.session->pollTimer().interval(), 25);
    ASSERT_TRUE(rig.session->pollTimer().isActive());

    // And the timer does drive the overlay.
    FftFrame frame{};
    frame[0] = 1;
    rig.capture->queueFrame(frame);
    QElapsedTimer waited;
    waited.start();
    while (rig.overlay->updates == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(rig.overlay->updates, 1);
    EXPECT_TRUE(rig.overlay->visible);
}

TEST(AudioSessionTest, AHeldOverlayStaysHiddenUntilItsLastHoldGoes)
{
    Rig rig;
    rig.start();
    rig.overlay->visible = true; // sound was playing

    rig.session->setOverlayHeld(OverlayHold::UserHidden, true);
    EXPECT_FALSE(rig.overlay->visible);
    EXPECT_FALSE(rig.session->pollTimer().isActive());
    EXPECT_TRUE(rig.capture->isStarted()) << "paused, not closed";

    // Nothing that restarts the poll brings it back while held.
    rig.session->setOverlayHeld(OverlayHold::FullScreen, true);
    rig.session->stopPoll();
    rig.session->startPoll();
    rig.session->reopenAudio();
    rig.session->reopenAfterPowerEvent();
    rig.loseCapture();
    EXPECT_FALSE(rig.session->pollTimer().isActive());

    // Each hold ends on its own; the poll waits for the last.
    rig.session->setOverlayHeld(OverlayHold::UserHidden, false);
    EXPECT_TRUE(rig.session->overlayHeld());
    EXPECT_FALSE(rig.session->pollTimer().isActive());
    rig.session->setOverlayHeld(OverlayHold::FullScreen, false);
    EXPECT_FALSE(rig.session->overlayHeld());
    EXPECT_TRUE(rig.session->pollTimer().isActive());

    // The next frame shows it again.
    FftFrame frame{};
    frame[3] = 1;
    rig.capture->queueFrame(frame);
    rig.session->pollSpectrum();
    EXPECT_TRUE(rig.overlay->visible);

    // Released while the poll was stopped on purpose: it stays stopped.
    rig.session->setOverlayHeld(OverlayHold::UserHidden, true);
    rig.session->stopPoll();
    rig.session->setOverlayHeld(OverlayHold::UserHidden, false);
    EXPECT_FALSE(rig.session->pollTimer().isActive());
}

// In silence nothing runs: the poll sleeps once the overlay hides and the
// first sound from the capture thread wakes it with a tick at once.
TEST(AudioSessionTest, ThePollSleepsInSilenceAndWakesAtTheFirstSound)
{
    Rig rig;
    rig.session->setHideDelay(0);
    rig.start();
    FftFrame sound{};
    sound[5] = 1;
    rig.capture->queueFrame(sound);
    rig.session->pollSpectrum();
    EXPECT_TRUE(rig.overlay->visible);
    EXPECT_TRUE(rig.session->pollTimer().isActive()) << "sound: the poll keeps running";

    rig.capture->queueFrame(FftFrame{}); // silence, repeated, hides the overlay...
    rig.session->pollSpectrum();
    rig.session->pollSpectrum();
    EXPECT_FALSE(rig.overlay->visible);
    EXPECT_FALSE(rig.session->pollTimer().isActive()) << "...and the poll stops";
    EXPECT_TRUE(rig.session->pollSleeping());

    // Zeros from an awake sink wake nothing.
    const int fetches = rig.capture->calls().fetch;
    rig.capture->simulateSamples(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.session->pollTimer().isActive());
    EXPECT_EQ(rig.capture->calls().fetch, fetches);

    // Sound: one wake, a tick at once, the poll running again.
    rig.capture->queueFrame(sound);
    rig.capture->simulateSamples(true);
    rig.capture->simulateSamples(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.capture->calls().fetch, fetches + 1);
    EXPECT_TRUE(rig.overlay->visible);
    EXPECT_TRUE(rig.session->pollTimer().isActive());
    EXPECT_FALSE(rig.session->pollSleeping());

    // While held, sound does not restart it; released, it runs.
    rig.capture->queueFrame(FftFrame{});
    rig.session->pollSpectrum();
    rig.session->pollSpectrum();
    ASSERT_TRUE(rig.session->pollSleeping());
    rig.session->setOverlayHeld(OverlayHold::UserHidden, true);
    rig.capture->simulateSamples(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.session->pollTimer().isActive());
    rig.session->setOverlayHeld(OverlayHold::UserHidden, false);
    EXPECT_TRUE(rig.session->pollTimer().isActive());
}

// The hold and the fade after the sound stops need the timer; only the hide ends it.
TEST(AudioSessionTest, ThePollRunsThroughTheHoldAfterTheSound)
{
    Rig rig;
    rig.session->setHideDelay(60000);
    rig.start();
    FftFrame sound{};
    sound[5] = 1;
    rig.capture->queueFrame(sound);
    rig.session->pollSpectrum();
    rig.capture->queueFrame(FftFrame{});
    for (int i = 0; i < 3; ++i)
        rig.session->pollSpectrum();
    EXPECT_TRUE(rig.overlay->visible);
    EXPECT_TRUE(rig.session->pollTimer().isActive());
    EXPECT_FALSE(rig.session->pollSleeping());
}

TEST(AudioSessionTest, AfterCloseNothingPollsOrReopens)
{
    Rig rig;
    rig.start();
    rig.session->reopenAfterPowerEvent();
    rig.session->close();
    EXPECT_FALSE(rig.session->pollTimer().isActive());
    rig.loseCapture();
    EXPECT_EQ(rig.capture->calls().initDevice, 2) << "a loss while closing is left alone";

    rig.session->shutdown();
    EXPECT_FALSE(rig.session->retryTimer().isActive());
}

} // namespace
