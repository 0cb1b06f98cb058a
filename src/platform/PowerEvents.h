// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

// Tells when the machine goes to sleep or wakes up, so that capture can be
// reopened: the sound device often changes under a sleeping program.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts listening to the desktop; until then nothing is asked of it.
    virtual void watch() = 0;

Q_SIGNALS:
    void powerEvent();
};
