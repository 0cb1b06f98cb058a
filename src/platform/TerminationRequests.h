// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

// Tells when the session or the user asks the program to end (a logout,
// Ctrl+C, a kill), so that it ends through its normal close. Until watch()
// such a request keeps the system's default effect.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // From now on every request becomes terminationRequested, queued to the
    // event loop.
    virtual void watch() = 0;

Q_SIGNALS:
    void terminationRequested();
};
