// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

// Turns SIGTERM, SIGINT and SIGHUP into a queued Qt signal, so that a
// session logout or Ctrl+C ends the program through its normal close.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void terminationRequested();
};
