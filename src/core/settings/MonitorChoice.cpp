// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/MonitorChoice.h"

#include "foundation/Globals.h"

#include <QGuiApplication>
#include <QScreen>

int ClampMonitorIndex(int monitorCount)
{
    if (MonitorIndex <= 0 || MonitorIndex >= monitorCount)
        MonitorIndex = 0;
    return MonitorIndex;
}

QScreen *CurrentMonitor()
{
    // Asked afresh each time: monitors come and go while the program runs.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QGuiApplication::primaryScreen();
    return screens.at(ClampMonitorIndex(int(screens.size())));
}
