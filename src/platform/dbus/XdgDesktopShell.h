// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop shell on XDG desktops: the file manager's D-Bus interface,
// else the desktop's handler for folders; the wallpaper from GNOME or Plasma.
#include "platform/DesktopShell.h"

class XdgDesktopShell final : public DesktopShell {
public:
    void showFileInFolder(const QString &filePath) override;
    void openFolder(const QString &folder) override;
    QString wallpaperPath() override;
};
