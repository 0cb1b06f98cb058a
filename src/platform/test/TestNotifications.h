// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notes the test reads back; with serviceRuns false none is taken, as on a
// desktop without a notification service.
#include "platform/Notifications.h"

#include <QStringList>

class TestNotifications : public Notifications {
public:
    void notify(const QString &title, const QString &text, int,
                std::function<void()> unanswered) override
    {
        if (!serviceRuns) {
            unanswered();
            return;
        }
        notes << title + QLatin1Char('\n') + text;
    }

    bool serviceRuns = true;
    QStringList notes;
};
