// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSize>
#include <QString>
#include <QStringList>

class QScreen;
class Settings;

// Which of the monitors (their names in the platform's order) shows the
// overlay: the one of the stored name while it is there, else the stored
// index while it is in the list, else the first. The stored choice itself
// never changes, so a monitor that comes back takes the overlay again.
int effectiveMonitorIndex(int storedIndex, const QString &storedName, const QStringList &names);

// The effective index for the settings' MonitorIndex and MonitorName among the
// platform's monitors.
int currentMonitorIndex(const Settings &settings);

// The monitor that shows the overlay; null only when the platform lists none.
QScreen *currentMonitor(const Settings &settings);

// "Monitor 2 — HDMI-1, 1920×1080": the 1-based number, the output's name
// (left out when the platform gives none) and its size in device pixels.
QString monitorCaption(int number, const QString &name, QSize pixels);
QString monitorCaption(int number, const QScreen &monitor);
