// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/StatusNotifierTrayHost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>

// Exported by qtDBus (without a public header): called on the UI thread with
// every method call the program receives, just before it is handled. Qt's
// tray icon reads Activate and ContextMenu but drops their coordinates.
void qDBusAddSpyHook(void (*)(const QDBusMessage &));

namespace {

constexpr char ItemInterface[] = "org.kde.StatusNotifierItem";
constexpr qint64 ClickLifetimeMs = 2000;

QPoint lastClick;
QElapsedTimer sinceClick;

void noteClick(const QDBusMessage &message)
{
    if (message.type() != QDBusMessage::MethodCallMessage
        || message.interface() != QLatin1String(ItemInterface))
        return;
    const QString member = message.member();
    if (member != QLatin1String("Activate") && member != QLatin1String("ContextMenu")
        && member != QLatin1String("SecondaryActivate"))
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || !arguments[0].canConvert<int>() || !arguments[1].canConvert<int>())
        return;
    lastClick = QPoint(arguments[0].toInt(), arguments[1].toInt());
    sinceClick.start();
}

} // namespace

bool StatusNotifierTrayHost::leavesMenuToProgram() const
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

void StatusNotifierTrayHost::watchClicks()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    qDBusAddSpyHook(&noteClick);
}

std::optional<QPoint> StatusNotifierTrayHost::takeClickPosition()
{
    if (!sinceClick.isValid() || sinceClick.hasExpired(ClickLifetimeMs))
        return std::nullopt;
    sinceClick.invalidate();
    return lastClick;
}
