// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running instance per user: a lock file stands for the named mutex and a
// local socket named after the main window class carries a second instance's
// argument to the first.
#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

inline const QString HandOverSocketName = QStringLiteral("TFrmSnvMain");

// XDG_RUNTIME_DIR, else a 0700 folder of the user's own; ends with "/".
QString perUserRuntimeFolder();

class InstanceLock {
    Q_DISABLE_COPY_MOVE(InstanceLock)
public:
    explicit InstanceLock(const QString &folder = perUserRuntimeFolder());

    // False only when another live instance holds the lock; any other failure
    // counts as a first start, as a failed mutex creation would.
    bool tryAcquire();
    // A restarted successor waits for its predecessor to let go.
    bool acquireWithin(int milliseconds);

private:
    QLockFile m_lock;
};

// Receives hand-overs; the handler runs before the sender is answered, so a
// sender waits for everything the handler does, questions included.
class HandOverServer final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString &text)>;
    using ReplyingHandler = std::function<QString(const QString &text)>;

    explicit HandOverServer(Handler handler, QObject *parent = nullptr);
    // Writes the handler's reply before the end of the answer.
    explicit HandOverServer(ReplyingHandler handler, QObject *parent = nullptr);
    bool listen(const QString &folder = perUserRuntimeFolder());
    QString socketPath() const { return m_server.fullServerName(); }

private:
    void acceptConnections();

    ReplyingHandler m_handler;
    QLocalServer m_server;
};

// Sends text to the instance listening under className and waits until it has
// been handled. False when no instance listens (nothing is sent).
bool sendCopyDataToWindow(const QString &className, const QString &text,
                          const QString &folder = perUserRuntimeFolder());
// The same, and gives the receiver's reply.
std::optional<QString> sendAndReadReply(const QString &className, const QString &text,
                                        const QString &folder = perUserRuntimeFolder());

// The single instance on Linux: the lock file and the hand-over socket above,
// both in one per-user folder.
class LocalSocketSingleInstance final : public SingleInstance {
public:
    explicit LocalSocketSingleInstance(const QString &folder = perUserRuntimeFolder());

    bool claim() override;
    bool claimWithin(int milliseconds) override;
    bool handOver(const QString &text) override;
    std::optional<QString> request(const QString &text) override;
    bool listenAndReply(ReplyingHandler handler) override;

private:
    QString m_folder;
    InstanceLock m_lock;
    // Declared after the lock, so it closes (and removes its socket file)
    // before the lock goes: a restarted successor's socket stays.
    std::unique_ptr<HandOverServer> m_server;
};
