// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Short notes about what happened out of sight (a theme installed, a package
// written), shown by the desktop's notification service where one runs, in
// the desktop's own legible look.
#include <QString>

#include <functional>

class Notifications {
    Q_DISABLE_COPY_MOVE(Notifications)
protected:
    Notifications() = default;

public:
    virtual ~Notifications() = default;

    // Hands the note to the desktop. When no service takes it, unanswered
    // runs, at once or once the service has failed to answer, and the caller
    // shows the note itself.
    virtual void notify(const QString &title, const QString &text, int timeoutMs,
                        std::function<void()> unanswered)
        = 0;
};
