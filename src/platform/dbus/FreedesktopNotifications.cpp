// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/FreedesktopNotifications.h"

#include "foundation/Logging.h"
#include "foundation/Product.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

namespace {

// An activatable service may take a moment to start; after that our own note shows.
constexpr int AnswerTimeoutMs = 3000;

// Most services read the body as markup: a path or name holding "&" or "<"
// would be cut short. Only these three; a quote stays as it is.
QString escapeMarkup(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QString iconName, QString busName)
    : m_iconName(std::move(iconName)), m_busName(std::move(busName))
{ }

void FreedesktopNotifications::notify(const QString &title, const QString &text, int timeoutMs,
                                      std::function<void()> unanswered)
{
    QDBusConnection bus
        = m_busName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_busName);
    if (!bus.isConnected()) {
        unanswered();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << ProductDisplayName << uint(0) << m_iconName << title << escapeMarkup(text)
         << QStringList() << QVariantMap() << timeoutMs;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, AnswerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, unanswered = std::move(unanswered)] {
                         watcher->deleteLater();
                         if (!watcher->isError())
                             return;
                         qCWarning(lcDesktop)
                             << "the desktop's notification service did not take a note:"
                             << watcher->error().message() << "; our own note shows instead";
                         unanswered();
                     });
}
