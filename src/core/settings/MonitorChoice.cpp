// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/MonitorChoice.h"

#include "foundation/Settings.h"
#include "foundation/Translation.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QStringList monitorNames(const QList<QScreen *> &screens)
{
    QStringList names;
    names.reserve(screens.size());
    for (const QScreen *screen : screens)
        names.append(screen->name());
    return names;
}

} // namespace

int effectiveMonitorIndex(int storedIndex, const QString &storedName, const QStringList &names)
{
    // The name first: the platform may list a monitor that comes back at
    // another place than before.
    if (!storedName.isEmpty()) {
        const qsizetype named = names.indexOf(storedName);
        if (named >= 0)
            return int(named);
    }
    return storedIndex > 0 && storedIndex < names.size() ? storedIndex : 0;
}

int currentMonitorIndex(const Settings &settings)
{
    return effectiveMonitorIndex(settings.integer(Setting::MonitorIndex),
                                 settings.text(Setting::MonitorName),
                                 monitorNames(QGuiApplication::screens()));
}

QScreen *currentMonitor(const Settings &settings)
{
    // Asked afresh each time: monitors come and go while the program runs.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QGuiApplication::primaryScreen();
    return screens.at(effectiveMonitorIndex(settings.integer(Setting::MonitorIndex),
                                            settings.text(Setting::MonitorName),
                                            monitorNames(screens)));
}

QString monitorCaption(int number, const QString &name, QSize pixels)
{
    QString label = translate(QStringLiteral("Monitor")) + QLatin1Char(' ')
        + QString::number(number) + QStringLiteral(" — ");
    if (!name.isEmpty())
        label += name + QStringLiteral(", ");
    return label + QString::number(pixels.width()) + QChar(0x00D7)
        + QString::number(pixels.height());
}

QString monitorCaption(int number, const QScreen &monitor)
{
    // Logical size times the scale: the mode the user set up, 3840×2160 on a
    // monitor scaled by two.
    const QSize pixels = (QSizeF(monitor.geometry().size()) * monitor.devicePixelRatio()).toSize();
    return monitorCaption(number, monitor.name(), pixels);
}
