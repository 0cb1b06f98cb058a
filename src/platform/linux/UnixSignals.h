// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/TerminationRequests.h"

// Turns SIGTERM, SIGINT and SIGHUP into a queued Qt signal, so that a
// session logout or Ctrl+C ends the program through its normal close.
class UnixSignalWatcher final : public TerminationRequests {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(QObject *parent = nullptr);
    // Gives the three signals back their default action.
    ~UnixSignalWatcher() override;

    void watch() override;

private:
    bool m_watching = false;
};
