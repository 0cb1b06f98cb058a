// The desktop shell on XDG desktops: the file manager's D-Bus interface,
// else the desktop's handler for folders; the wallpaper from GNOME or Plasma.
#include "settings/DesktopShell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace {

// The file manager may need to start first; past this it is taken as absent.
constexpr int ShowItemsTimeoutMs = 5000;

void OpenFolder(const QString &folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

class XdgDesktopShell : public DesktopShell {
public:
    void ShowFileInFolder(const QString &filePath) override
    {
        const QFileInfo file(filePath);
        const QString folder = file.absolutePath();
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!file.exists() || !bus.isConnected()) {
            OpenFolder(folder);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
        // Asynchronous: the window stays responsive while a file manager starts.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, ShowItemsTimeoutMs),
                                                    QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
            if (watcher->isError())
                OpenFolder(folder);
            watcher->deleteLater();
        });
    }

    QString WallpaperPath() override { return XdgWallpaperPath(); }
};

DesktopShell *standIn = nullptr;

}  // namespace

DesktopShell &PlatformDesktopShell()
{
    if (standIn)
        return *standIn;
    static XdgDesktopShell shell;
    return shell;
}

DesktopShell *SetDesktopShellStandIn(DesktopShell *shell)
{
    return std::exchange(standIn, shell);
}
