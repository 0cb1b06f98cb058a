// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records the files the program asks to show and answers with a wallpaper
// that the test chooses; no file browser opens.
#include "platform/DesktopShell.h"

#include <QStringList>

class TestDesktopShell : public DesktopShell {
public:
    void showFileInFolder(const QString &filePath) override { shown << filePath; }
    void openFolder(const QString &folder) override { opened << folder; }
    QString wallpaperPath() override { return wallpaper; }

    QStringList shown;
    QStringList opened;
    QString wallpaper;
};
