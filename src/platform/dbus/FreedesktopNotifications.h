// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notes through org.freedesktop.Notifications on the session bus.
#include "platform/Notifications.h"

class FreedesktopNotifications final : public Notifications {
public:
    // busName: a connection made with QDBusConnection::connectToBus (tests);
    // empty for the session bus, reached only when the first note is sent.
    explicit FreedesktopNotifications(QString iconName = QStringLiteral("sonalume"),
                                      QString busName = {});

    void notify(const QString &title, const QString &text, int timeoutMs,
                std::function<void()> unanswered) override;

private:
    QString m_iconName;
    QString m_busName;
};
