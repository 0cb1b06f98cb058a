// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/LoopbackCapture.h"

#include <QMetaObject>

void LoopbackCapture::samplesArrived(bool sound)
{
    // Only the first sound after a wakeOnSound crosses to the poll's thread.
    if (sound && m_wakeOnSound.exchange(false))
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT soundArrived(); }, Qt::QueuedConnection);
}

void LoopbackCapture::announceDevicesChanged()
{
    if (m_devicesChangePending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_devicesChangePending.store(false);
            Q_EMIT devicesChanged();
        },
        Qt::QueuedConnection);
}
