// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/AudioSession.h"

namespace {

// A sound device that changed under a sleeping machine, or a server on its
// way back, often needs a second try.
constexpr int ReopenRetryMs = 10000;

} // namespace

AudioSession::AudioSession(std::unique_ptr<LoopbackCapture> capture,
                           std::unique_ptr<SpectrumOverlay> overlay, QObject *parent)
    : QObject(parent), m_capture(std::move(capture)), m_overlay(std::move(overlay))
{
    m_pollClock.start();
    m_reopenTimer.setInterval(ReopenRetryMs);
    m_reopenTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &AudioSession::pollSpectrum);
    connect(&m_reopenTimer, &QTimer::timeout, this, &AudioSession::retryReopen);
    connect(m_capture.get(), &LoopbackCapture::captureLost, this, &AudioSession::CaptureLost);
}

void AudioSession::ApplySpectrumInterval(int sensitivity)
{
    m_pollTimer.setInterval(IntervalForAnimationSpeed(sensitivity));
}

void AudioSession::OpenAudio()
{
    if (m_capture->initDevice() != CaptureStatus::Ok) {
        if (!m_recoveringFromLoss)
            Q_EMIT openFailed(CaptureStatus::DeviceInitFailed);
        return;
    }
    if (m_capture->openLoopback() != CaptureStatus::Ok) {
        m_capture->freeLoopback();
        if (!m_recoveringFromLoss)
            Q_EMIT openFailed(CaptureStatus::LoopbackStartFailed);
    }
}

void AudioSession::ReleaseAudio()
{
    m_capture->stop();
    m_capture->freeLoopback();
    m_capture->freeDevice();
}

void AudioSession::ReopenAudio()
{
    m_pollTimer.stop();
    ReleaseAudio();
    OpenAudio();
    if (m_capture->isStarted())
        m_recoveringFromLoss = false;
    m_pollWanted = true;
    ResumePoll();
}

void AudioSession::StartPoll()
{
    m_pollWanted = true;
    ResumePoll();
}

void AudioSession::StopPoll()
{
    m_pollWanted = false;
    m_pollTimer.stop();
}

void AudioSession::ResumePoll()
{
    if (m_pollWanted && m_holds == 0)
        m_pollTimer.start();
}

void AudioSession::SetOverlayHeld(OverlayHold reason, bool held)
{
    const unsigned bit = unsigned(reason);
    m_holds = held ? m_holds | bit : m_holds & ~bit;
    if (m_holds == 0) {
        ResumePoll();
        return;
    }
    m_pollTimer.stop();
    if (m_overlay->overlayExists() && m_overlay->isVisible())
        m_overlay->setVisible(false);
}

void AudioSession::Close()
{
    m_closing = true;
    m_pollWanted = false;
    m_pollTimer.stop();
}

void AudioSession::Shutdown()
{
    Close();
    m_reopenTimer.stop();
}

void AudioSession::pollSpectrum()
{
    m_poll.tick(*m_capture, *m_overlay, std::chrono::milliseconds(m_pollClock.elapsed()));
}

void AudioSession::retryReopen()
{
    m_reopenTimer.stop();
    ReopenAudio();
    if (m_recoveringFromLoss)
        m_reopenTimer.start(); // the sound server is still away: keep trying quietly
}

void AudioSession::reopenAfterPowerEvent()
{
    m_recoveringFromLoss = false;
    ReopenAudio();
    m_reopenTimer.start();
}

void AudioSession::CaptureLost()
{
    if (m_closing)
        return;
    // A sound server that restarts (an update, a crash) should not greet the
    // user with a notice: retry at once and every 10 s without one.
    m_recoveringFromLoss = true;
    ReopenAudio();
    if (m_recoveringFromLoss)
        m_reopenTimer.start();
}
