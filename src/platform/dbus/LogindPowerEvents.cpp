// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/LogindPowerEvents.h"

#include <QDBusConnection>

LogindPowerEvents::LogindPowerEvents(QObject *parent) : PowerEvents(parent) { }

void LogindPowerEvents::watch()
{
    if (m_watching)
        return;
    m_watching = true;
    // logind announces both directions with one signal; without a system bus
    // (containers, some test machines) there are simply no power events.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                this, SLOT(onPrepareForSleep(bool)));
}

void LogindPowerEvents::onPrepareForSleep(bool sleeping)
{
    Q_UNUSED(sleeping); // going down or coming back: both reopen
    Q_EMIT powerEvent();
}
