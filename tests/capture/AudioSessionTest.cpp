// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/AudioSession.h"
#include "platform/test/TestLoopbackCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

namespace {

// Drives an audio session over a scripted capture and a counting overlay, and checks when it
// opens, retries, reports and polls. Rig wires the three together, keeps pointers to the fakes and
// records each openFailed signal. A test sets the result of the next openings, triggers a loss, a
// power event or a hold, and then looks at call counts, timers and recorded failures. Retries are
// called directly instead of waiting for their timer, so only the speed test lets time pass.
struct CountingOverlay : SpectrumOverlay {
    int updates = 0;
    bool visible = false;
    bool overlayExists() const override { return true; }
    bool isVisible() const override { return visible; }
    void setVisible(bool show) override { visible = show; }
    void updateLevels(const float *, int) override { ++updates; }
    void advanceLevels() override { }
};

// A session over a scripted capture, with every failure it reports.
struct Rig {
    Rig()
    {
        // The session takes ownership of both fakes, so their raw pointers are saved before the
        // move. They stay usable as long as the session lives.
        auto ownedCapture = std::make_unique<TestLoopbackCapture>();
        auto ownedOverlay = std::make_unique<CountingOverlay>();
        capture = ownedCapture.get();
        overlay = ownedOverlay.get();
        session = std::make_unique<AudioSession>(std::move(ownedCapture), std::move(ownedOverlay));
        // The lambda holds this, so a Rig must stay where it was built and not be copied or moved.
        QObject::connect(session.get(), &AudioSession::openFailed,
                         [this](CaptureStatus failure) { failures.push_back(failure); });
    }
    // As the program starts: interval, open, poll.
    void Start(int sensitivity = 0)
    {
        session->ApplySpectrumInterval(sensitivity);
        session->OpenAudio();
        session->StartPoll();
    }
    // The loss arrives queued, as from a capture thread.
    void LoseCapture()
    {
        capture->simulateCaptureLost();
        // Without this the queued loss would still be waiting when the test goes on to its checks.
        QCoreApplication::processEvents();
    }
    void FailOpening(CaptureStatus failure)
    {
        // Both results are set in each call, so one kind of failure replaces the other and Ok
        // clears both. The choice holds for all later openings until the next call, not just for
        // one.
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
        // A fresh rig for each cause keeps the failure list and the call counts from adding up.
        Rig rig;
        rig.FailOpening(failure);
        rig.Start();
        EXPECT_EQ(rig.failures, Failures{failure});
        EXPECT_FALSE(rig.capture->isStarted());
        EXPECT_FALSE(rig.session->RetryTimer().isActive()) << "a failed start is not retried";
        // Polling runs even though nothing could be opened; only the retry timer stays off.
        EXPECT_TRUE(rig.session->PollTimer().isActive());
        // A loopback that did not start is released; the device stays.
        EXPECT_EQ(rig.capture->calls().freeLoopback,
                  failure == CaptureStatus::LoopbackStartFailed ? 1 : 0);
    }
}

TEST(AudioSessionTest, ALostCaptureIsReopenedQuietlyEvery10sUntilItOpens)
{
    Rig rig;
    rig.Start();
    ASSERT_TRUE(rig.capture->isStarted());

    // A server that is back at once needs no retry.
    rig.LoseCapture();
    EXPECT_TRUE(rig.capture->isStarted());
    // One opening came from Start and the second from the loss.
    EXPECT_EQ(rig.capture->calls().initDevice, 2);
    EXPECT_FALSE(rig.session->RetryTimer().isActive());

    // From here the device fails, so the third opening cannot succeed and the session has to enter
    // recovery.
    rig.FailOpening(CaptureStatus::DeviceInitFailed);
    rig.LoseCapture();
    EXPECT_EQ(rig.capture->calls().initDevice, 3) << "reopened at once";
    EXPECT_TRUE(rig.session->Recovering());
    EXPECT_TRUE(rig.session->RetryTimer().isActive());
    // The interval is only read. The retries below are called by hand, which saves the test from
    // waiting 10 s for each.
    EXPECT_EQ(rig.session->RetryTimer().interval(), 10000);
    EXPECT_TRUE(rig.session->PollTimer().isActive());

    for (CaptureStatus failure :
         {CaptureStatus::DeviceInitFailed, CaptureStatus::LoopbackStartFailed}) {
        rig.FailOpening(failure);
        rig.session->retryReopen();
        EXPECT_TRUE(rig.session->RetryTimer().isActive()) << "still away: tried again later";
    }
    // Three openings before the loop and one for each of the two retries make five. A loopback
    // failure also counts, since the device is opened first.
    EXPECT_EQ(rig.capture->calls().initDevice, 5);
    EXPECT_EQ(rig.failures, Failures{}) << "recovery never shows a notice";

    // Ok clears the scripted failure, so this retry ends the recovery and stops the timer.
    rig.FailOpening(CaptureStatus::Ok);
    rig.session->retryReopen();
    EXPECT_TRUE(rig.capture->isStarted());
    EXPECT_FALSE(rig.session->Recovering());
    EXPECT_FALSE(rig.session->RetryTimer().isActive());

    // Back to normal: the next failure is the user's to see.
    rig.FailOpening(CaptureStatus::LoopbackStartFailed);
    // The same failure was silent a moment ago. Outside recovery it must reach the list, which
    // shows that the quiet state was really left.
    rig.session->ReopenAudio();
    EXPECT_EQ(rig.failures, Failures{CaptureStatus::LoopbackStartFailed});
}

TEST(AudioSessionTest, APowerEventReopensAtOnceAndAgain10sLater)
{
    Rig rig;
    rig.Start();
    rig.session->reopenAfterPowerEvent();
    // The old device is released before the new one is opened, hence one free and two openings.
    EXPECT_EQ(rig.capture->calls().freeDevice, 1);
    EXPECT_EQ(rig.capture->calls().initDevice, 2);
    EXPECT_TRUE(rig.capture->isStarted());
    // The first reopening worked and the timer still runs: after a power event the second try is
    // planned whatever the first one gave.
    EXPECT_TRUE(rig.session->RetryTimer().isActive());
    EXPECT_EQ(rig.session->RetryTimer().interval(), 10000);

    rig.session->retryReopen();
    EXPECT_EQ(rig.capture->calls().initDevice, 3);
    EXPECT_FALSE(rig.session->RetryTimer().isActive()) << "only once more";

    // A power event ends a quiet recovery: its failure is shown.
    rig.FailOpening(CaptureStatus::DeviceInitFailed);
    // The loss with a failing device brings the session into quiet recovery and records nothing.
    // The single failure found below therefore comes from the power event.
    rig.LoseCapture();
    ASSERT_TRUE(rig.session->Recovering());
    rig.session->reopenAfterPowerEvent();
    EXPECT_EQ(rig.failures, Failures{CaptureStatus::DeviceInitFailed});
}

TEST(AudioSessionTest, ASpeedChangeSetsTheIntervalOfTheRunningPoll)
{
    Rig rig;
    rig.Start(1);
    // Sensitivity 1 polls every 75 ms and 3 every 25 ms. The second value has to reach the timer
    // while it runs, without a new StartPoll.
    EXPECT_EQ(rig.session->PollTimer().interval(), 75);
    rig.session->ApplySpectrumInterval(3);
    EXPECT_EQ(rig.session->PollTimer().interval(), 25);
    ASSERT_TRUE(rig.session->PollTimer().isActive());

    // And the timer does drive the overlay.
    FftFrame frame{};
    // One bin above zero is enough to differ from the zeros the poll starts with; a silent frame
    // would count as repeated and not update the overlay.
    frame[0] = 1;
    rig.capture->queueFrame(frame);
    QElapsedTimer waited;
    waited.start();
    // The loop ends at the first update, or after 5 s so that a dead timer fails the test instead
    // of hanging it. Each wait takes at most about 50 ms.
    while (rig.overlay->updates == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(rig.overlay->updates, 1);
    EXPECT_TRUE(rig.overlay->visible);
}

TEST(AudioSessionTest, AHeldOverlayStaysHiddenUntilItsLastHoldGoes)
{
    Rig rig;
    rig.Start();
    // Set on the fake directly, so that the hold has something visible to hide.
    rig.overlay->visible = true; // sound was playing

    // A hold hides the overlay and stops the poll timer but leaves the capture open, so that the
    // end of the hold needs no reopening.
    rig.session->SetOverlayHeld(OverlayHold::UserHidden, true);
    EXPECT_FALSE(rig.overlay->visible);
    EXPECT_FALSE(rig.session->PollTimer().isActive());
    EXPECT_TRUE(rig.capture->isStarted()) << "paused, not closed";

    // Nothing that restarts the poll brings it back while held.
    rig.session->SetOverlayHeld(OverlayHold::FullScreen, true);
    // The stop and start in this order leave the session wanting to poll, although the hold keeps
    // the timer off. That wish is what starts the timer when the last hold goes.
    rig.session->StopPoll();
    rig.session->StartPoll();
    rig.session->ReopenAudio();
    rig.session->reopenAfterPowerEvent();
    rig.LoseCapture();
    EXPECT_FALSE(rig.session->PollTimer().isActive());

    // Each hold ends on its own; the poll waits for the last.
    rig.session->SetOverlayHeld(OverlayHold::UserHidden, false);
    // FullScreen is still set, so dropping UserHidden alone changes nothing.
    EXPECT_TRUE(rig.session->OverlayHeld());
    EXPECT_FALSE(rig.session->PollTimer().isActive());
    rig.session->SetOverlayHeld(OverlayHold::FullScreen, false);
    EXPECT_FALSE(rig.session->OverlayHeld());
    EXPECT_TRUE(rig.session->PollTimer().isActive());

    // The next frame shows it again.
    FftFrame frame{};
    frame[3] = 1;
    rig.capture->queueFrame(frame);
    // Called directly, so the result does not depend on when the timer fires.
    rig.session->pollSpectrum();
    EXPECT_TRUE(rig.overlay->visible);

    // Released while the poll was stopped on purpose: it stays stopped.
    rig.session->SetOverlayHeld(OverlayHold::UserHidden, true);
    // This time the stop is the last request during the hold, so releasing it must not start the
    // timer.
    rig.session->StopPoll();
    rig.session->SetOverlayHeld(OverlayHold::UserHidden, false);
    EXPECT_FALSE(rig.session->PollTimer().isActive());
}

TEST(AudioSessionTest, AfterCloseNothingPollsOrReopens)
{
    Rig rig;
    rig.Start();
    // The power event leaves a retry planned, so the session is closed with that timer still
    // running.
    rig.session->reopenAfterPowerEvent();
    rig.session->Close();
    EXPECT_FALSE(rig.session->PollTimer().isActive());
    rig.LoseCapture();
    // Start and the power event account for the two openings; the loss after Close must not add a
    // third.
    EXPECT_EQ(rig.capture->calls().initDevice, 2) << "a loss while closing is left alone";

    rig.session->Shutdown();
    // The retry timer is checked only here, after Shutdown.
    EXPECT_FALSE(rig.session->RetryTimer().isActive());
}

} // namespace
