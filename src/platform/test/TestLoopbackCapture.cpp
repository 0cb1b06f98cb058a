// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/test/TestLoopbackCapture.h"

#include <QMetaObject>

#include <cstring>

// Acts out a capture from preset results and queued steps. initDevice must succeed before
// openLoopback can start, and freeDevice undoes both. Fetches consume steps from the front, and
// the lock depth shows whether they ran under the lock.
void TestLoopbackCapture::simulateCaptureLost()
{
    m_started = false;
    // Queued, so captureLost arrives from the event loop, after this call has returned.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT captureLost(); }, Qt::QueuedConnection);
}

CaptureStatus TestLoopbackCapture::initDevice()
{
    ++m_calls.initDevice;
    m_deviceOpen = initResult == CaptureStatus::Ok;
    return m_deviceOpen ? CaptureStatus::Ok : CaptureStatus::DeviceInitFailed;
}

CaptureStatus TestLoopbackCapture::openLoopback()
{
    ++m_calls.openLoopback;
    m_started = m_deviceOpen && openResult == CaptureStatus::Ok;
    return m_started ? CaptureStatus::Ok : CaptureStatus::LoopbackStartFailed;
}

void TestLoopbackCapture::lock()
{
    ++m_calls.lock;
    ++m_lockDepth;
}

void TestLoopbackCapture::unlock()
{
    ++m_calls.unlock;
    --m_lockDepth;
}

bool TestLoopbackCapture::fetchFft(float *bins)
{
    ++m_calls.fetch;
    // An unlocked fetch is only counted; it still delivers its step.
    if (m_lockDepth <= 0)
        ++m_calls.fetchOutsideLock;
    if (!m_script.empty()) {
        const Step step = m_script.front();
        m_script.pop_front();
        // The failed step is already popped and m_last is kept: after frame A and a failure, the
        // third fetch repeats A.
        if (step.fails)
            return false;
        m_last = step.frame;
    }
    // bins must have room for a whole FftFrame.
    std::memcpy(bins, m_last.data(), sizeof m_last);
    return true;
}

void TestLoopbackCapture::stop()
{
    ++m_calls.stop;
    m_started = false;
}

void TestLoopbackCapture::freeLoopback()
{
    ++m_calls.freeLoopback;
    m_started = false;
}

void TestLoopbackCapture::freeDevice()
{
    ++m_calls.freeDevice;
    m_started = false;
    m_deviceOpen = false;
}
