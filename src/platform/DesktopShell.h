// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop services that the theme manager asks for: a file-browser window
// showing a file, and the desktop wallpaper's picture. Each platform has its
// own; tests hand in a recorder.
#include <QString>

class DesktopShell {
    Q_DISABLE_COPY_MOVE(DesktopShell)
protected:
    DesktopShell() = default;

public:
    virtual ~DesktopShell() = default;

    // Opens a file-browser window on the file's folder with the file selected
    // (the folder alone when the file is missing). Returns at once; failures
    // are not reported.
    virtual void showFileInFolder(const QString &filePath) = 0;
    // Opens a file-browser window on the folder. Returns at once; failures
    // are not reported.
    virtual void openFolder(const QString &folder) = 0;
    // The wallpaper picture's file, or empty when none is set, it cannot be
    // read, or it names no existing file.
    virtual QString wallpaperPath() = 0;
};
