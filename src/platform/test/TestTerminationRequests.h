// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Termination requests that a test sends by hand; they arrive, queued as the
// real ones do, only once the program watches for them.
#include "platform/TerminationRequests.h"

class TestTerminationRequests : public TerminationRequests {
public:
    using TerminationRequests::TerminationRequests;

    void watch() override { watching = true; }
    // As a logout or Ctrl+C would: false when nobody watches.
    bool request()
    {
        if (!watching)
            return false;
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT terminationRequested(); }, Qt::QueuedConnection);
        return true;
    }

    bool watching = false;
};
