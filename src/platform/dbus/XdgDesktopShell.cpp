// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbus/XdgDesktopShell.h"

#include "platform/linux/XdgWallpaper.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// The file manager may need to start first; past this it is taken as absent.
constexpr int ShowItemsTimeoutMs = 5000;

void openFolderWithDesktopHandler(const QString &folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

void XdgDesktopShell::showFileInFolder(const QString &filePath)
{
    const QFileInfo file(filePath);
    // The containing folder, worked out from the path alone, so it is known even when the file is
    // not there.
    const QString folder = file.absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A file that is gone cannot be selected, yet its folder may still be of use; without a bus
    // there is no file manager to ask.
    if (!file.exists() || !bus.isConnected()) {
        openFolderWithDesktopHandler(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, not plain paths, and a startup id, left empty here.
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    // Asynchronous: the window stays responsive while a file manager starts.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, ShowItemsTimeoutMs),
                                                QCoreApplication::instance());
    // The folder is copied into the handler, since this method has returned long before the answer
    // arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        // An error reply, an absent service and the timeout all end up here.
        if (watcher->isError())
            openFolderWithDesktopHandler(folder);
        // Deferred, because the watcher is still emitting the signal that runs this handler.
        watcher->deleteLater();
    });
}

void XdgDesktopShell::openFolder(const QString &folder)
{
    openFolderWithDesktopHandler(folder);
}

QString XdgDesktopShell::wallpaperPath()
{
    return xdgWallpaperPath();
}
