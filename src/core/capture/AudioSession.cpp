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
    connect(m_capture.get(), &LoopbackCapture::captureLost, this, &AudioSession::captureLost);
    connect(m_capture.get(), &LoopbackCapture::soundArrived, this, &AudioSession::wakeOnSound);
    connect(m_capture.get(), &LoopbackCapture::devicesChanged, this,
            &AudioSession::soundDevicesChanged);
}

void AudioSession::applySpectrumInterval(int animationSpeed)
{
    m_pollTimer.setInterval(intervalForAnimationSpeed(animationSpeed));
}

void AudioSession::openAudio()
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

void AudioSession::releaseAudio()
{
    m_capture->stop();
    m_capture->freeLoopback();
    m_capture->freeDevice();
}

void AudioSession::reopenAudio()
{
    m_pollTimer.stop();
    releaseAudio();
    openAudio();
    if (m_capture->isStarted())
        m_recoveringFromLoss = false;
    m_pollWanted = true;
    resumePoll();
}

void AudioSession::startPoll()
{
    m_pollWanted = true;
    resumePoll();
}

void AudioSession::stopPoll()
{
    m_pollWanted = false;
    m_pollTimer.stop();
}

void AudioSession::resumePoll()
{
    m_sleeping = false;
    if (m_pollWanted && m_holds == 0)
        m_pollTimer.start();
}

void AudioSession::wakeOnSound()
{
    if (!m_sleeping || !m_pollWanted || m_holds != 0)
        return;
    resumePoll();
    pollSpectrum(); // shown now, not a poll interval later
}

void AudioSession::setOverlayHeld(OverlayHold reason, bool held)
{
    const unsigned bit = unsigned(reason);
    m_holds = held ? m_holds | bit : m_holds & ~bit;
    if (m_holds == 0) {
        resumePoll();
        return;
    }
    m_pollTimer.stop();
    if (m_overlay->overlayExists() && m_overlay->isVisible())
        m_overlay->setVisible(false);
}

void AudioSession::close()
{
    m_closing = true;
    m_pollWanted = false;
    m_pollTimer.stop();
}

void AudioSession::shutdown()
{
    close();
    m_reopenTimer.stop();
}

void AudioSession::pollSpectrum()
{
    const PollOutcome outcome
        = m_poll.tick(*m_capture, *m_overlay, std::chrono::milliseconds(m_pollClock.elapsed()));
    if (outcome != PollOutcome::Silent || !m_pollTimer.isActive())
        return;
    // Hidden for silence: nothing to show until sound comes, and the capture
    // says when. Armed before the timer stops, so no sound falls between.
    m_capture->wakeOnSound();
    m_pollTimer.stop();
    m_sleeping = true;
}

void AudioSession::retryReopen()
{
    m_reopenTimer.stop();
    reopenAudio();
    if (m_recoveringFromLoss)
        m_reopenTimer.start(); // the sound server is still away: keep trying quietly
}

void AudioSession::reopenAfterPowerEvent()
{
    m_recoveringFromLoss = false;
    reopenAudio();
    m_reopenTimer.start();
}

void AudioSession::captureLost()
{
    if (m_closing)
        return;
    // A sound server that restarts (an update, a crash) should not greet the
    // user with a notice: retry at once and every 10 s without one.
    m_recoveringFromLoss = true;
    reopenAudio();
    if (m_recoveringFromLoss)
        m_reopenTimer.start();
}
