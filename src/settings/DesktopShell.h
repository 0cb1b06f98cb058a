#pragma once
// The desktop services that the theme manager asks for: a file-browser window
// showing a file, and the desktop wallpaper's picture. Each platform has its
// own; tests put a stand-in in place to record the calls.
#include <QByteArray>
#include <QString>

class DesktopShell {
public:
    virtual ~DesktopShell() = default;

    // Opens a file-browser window on the file's folder with the file selected
    // (the folder alone when the file is missing). Returns at once; failures
    // are not reported.
    virtual void ShowFileInFolder(const QString &filePath) = 0;
    // The wallpaper picture's file, or empty when none is set, it cannot be
    // read, or it names no existing file.
    virtual QString WallpaperPath() = 0;
};

// The shell in use: a test's stand-in when one is set, else the platform's.
DesktopShell &PlatformDesktopShell();
// Puts shell in place of the platform's (nullptr restores it); returns the
// stand-in that was in place before.
DesktopShell *SetDesktopShellStandIn(DesktopShell *shell);

// ---- XDG desktops ----

// GNOME's picture-uri (picture-uri-dark under a dark colour scheme), or KDE
// Plasma's wallpaper image when the desktop is Plasma; a local picture file
// or empty. Asks gsettings with a bounded wait.
QString XdgWallpaperPath();

// The string in gsettings' printed form ('text' or "text", with escapes);
// empty for anything else.
QString GsettingsStringValue(const QByteArray &printed);
// The Image= value of the first wallpaper group of Plasma's
// plasma-org.kde.plasma.desktop-appletsrc.
QString PlasmaWallpaperImage(const QByteArray &appletsrc);
// A file: URL or an absolute path, as a local path when it names an existing
// file (not a folder) in a format that can be read as a picture; else empty.
QString LocalPictureFile(const QString &uriOrPath);
