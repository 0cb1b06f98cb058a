// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SingleInstance.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A path is all a hand-over carries; anything longer is not ours.
constexpr qsizetype MaxHandOverBytes = 64 * 1024;
// The sender waits for a byte to arrive and does not look at its value.
constexpr char HandledReply = '\0';

// The kernel supplies the peer's credentials, not the peer itself. A failed query counts as a
// different user.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size)
        != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

QString perUserRuntimeFolder()
{
    // Qt checks ownership and 0700 mode, and makes /tmp/runtime-<user> when
    // XDG_RUNTIME_DIR is unset.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The user id in the name gives each user a separate folder.
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/sonalume-") + QString::number(getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return withTrailingSlash(folder);
}

InstanceLock::InstanceLock(const QString &folder)
    : m_lock(folder + ProductDisplayName + QStringLiteral("MutexFlag"))
{
    m_lock.setStaleLockTime(0); // a crashed holder's lock is taken over at once
}

// Tries once without waiting. Only LockFailedError means that another holder exists; a folder that
// cannot be written, for example, still lets the program start.
bool InstanceLock::tryAcquire()
{
    if (m_lock.tryLock(0))
        return true;
    return m_lock.error() != QLockFile::LockFailedError;
}

// Unlike tryAcquire, this reports every failure as false. QLockFile waits without limit when given
// a negative time.
bool InstanceLock::acquireWithin(int milliseconds)
{
    return m_lock.tryLock(milliseconds);
}

HandOverServer::HandOverServer(Handler handler, QObject *parent)
    : HandOverServer(ReplyingHandler([handler = std::move(handler)](const QString &text) {
                         handler(text);
                         return QString();
                     }),
                     parent)
{ }

HandOverServer::HandOverServer(ReplyingHandler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &HandOverServer::acceptConnections);
}

bool HandOverServer::listen(const QString &folder)
{
    // A full path: a bare name would land in the shared /tmp.
    const QString path = folder + HandOverSocketName;
    // Call listen only while holding the claim: the removal would also take away the socket of a
    // running instance.
    QLocalServer::removeServer(path); // left by an instance that did not end cleanly
    return m_server.listen(path);
}

void HandOverServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype end = received->indexOf('\0');
            if (end < 0) {
                if (received->size() > MaxHandOverBytes)
                    socket->abort();
                return;
            }
            const QString text = QString::fromUtf8(received->left(end));
            received->clear();
            QPointer<QLocalSocket> alive(socket);
            // may run a nested event loop (a question to the user)
            const QByteArray reply = m_handler(text).toUtf8();
            if (!alive)
                return;
            // The reply first: a sender that wants none stops at its first byte.
            socket->write(reply);
            socket->write(&HandledReply, 1);
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

namespace {

// Connects, sends text and waits until the receiver has handled it; then the
// socket holds what it replied so far. False when no instance listens.
bool sendAndWait(QLocalSocket &socket, const QString &className, const QString &text,
                 const QString &folder)
{
    if (className.trimmed().isEmpty())
        return false;
    socket.connectToServer(folder + className);
    if (!socket.waitForConnected(2000))
        return false;
    QByteArray message = text.toUtf8();
    message.append('\0');
    socket.write(message);
    if (!socket.waitForBytesWritten(5000))
        return false;
    // The receiver answers after handling, which may include a question to the user.
    while (socket.bytesAvailable() == 0 && socket.state() == QLocalSocket::ConnectedState)
        socket.waitForReadyRead(-1);
    return true;
}

} // namespace

bool sendCopyDataToWindow(const QString &className, const QString &text, const QString &folder)
{
    QLocalSocket socket;
    return sendAndWait(socket, className, text, folder);
}

std::optional<QString> sendAndReadReply(const QString &className, const QString &text,
                                        const QString &folder)
{
    QLocalSocket socket;
    if (!sendAndWait(socket, className, text, folder))
        return std::nullopt;
    QByteArray reply = socket.readAll();
    // The receiver ends its reply with a zero byte, or closes early when it ends.
    while (!reply.contains(HandledReply) && reply.size() <= MaxHandOverBytes
           && socket.state() == QLocalSocket::ConnectedState) {
        socket.waitForReadyRead(5000);
        reply.append(socket.readAll());
    }
    reply.append(socket.readAll());
    const qsizetype end = reply.indexOf(HandledReply);
    return QString::fromUtf8(end < 0 ? reply : reply.left(end));
}

// The lock file and the socket share this folder, so both instances have to be given the same one
// to find each other.
LocalSocketSingleInstance::LocalSocketSingleInstance(const QString &folder)
    : m_folder(folder), m_lock(folder)
{ }

bool LocalSocketSingleInstance::claim()
{
    return m_lock.tryAcquire();
}

bool LocalSocketSingleInstance::claimWithin(int milliseconds)
{
    return m_lock.acquireWithin(milliseconds);
}

bool LocalSocketSingleInstance::handOver(const QString &text)
{
    return sendCopyDataToWindow(HandOverSocketName, text, m_folder);
}

std::optional<QString> LocalSocketSingleInstance::request(const QString &text)
{
    return sendAndReadReply(HandOverSocketName, text, m_folder);
}

bool LocalSocketSingleInstance::listenAndReply(ReplyingHandler handler)
{
    m_server = std::make_unique<HandOverServer>(std::move(handler));
    return m_server->listen(m_folder);
}
