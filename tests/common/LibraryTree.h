// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A throw-away application data folder with a theme library and a program
// Res folder holding the new-theme template; the application folders point at it while it lives.
#include "common/TempTree.h"
#include "foundation/ApplicationFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

struct LibraryTree {
    TempTree tree;
    ApplicationFolders saved = applicationFolders();
    QString root = tree.path(QStringLiteral("AppData/"));

    LibraryTree()
    {
        ApplicationFolders folders = saved;
        folders.appDataFolder = folders.packageRootFolder = root;
        folders.themesFolder = root + QStringLiteral("Themes/");
        folders.packagedFolder = root + QStringLiteral("Packaged/");
        folders.backupFolder = root + QStringLiteral("Backup/");
        folders.resFolder = tree.path(QStringLiteral("program/Res/"));
        useApplicationFolders(folders);
        for (const QString &folder :
             {folders.themesFolder, folders.packagedFolder, folders.backupFolder,
              folders.resFolder + QStringLiteral("Template")})
            QDir().mkpath(folder);
    }
    ~LibraryTree() { useApplicationFolders(saved); }

    // Eight wide opaque red bars up from a band along the bottom 30 %.
    static constexpr const char *ThemeText
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<theme>\n\t<spectrum alignStyle=\"1\" "
          "alignPercent=\"30\" excludeTaskBarArea=\"false\" itemCount=\"8\" itemHeight=\"100\" "
          "linePen.style=\"1\" linePen.color=\"255,0,0,255\" lineSize=\"40\" style=\"0\" "
          "/>\n</theme>\n";

    // ThemesFolder + name, with a theme file and, when given, a preview picture.
    QString addTheme(const QString &name, const QImage &preview = QImage()) const
    {
        const QString folder = applicationFolders().themesFolder + name + QLatin1Char('/');
        QDir().mkpath(folder);
        TempTree::write(folder + QStringLiteral("theme.snt"), ThemeText);
        if (!preview.isNull())
            preview.save(folder + QStringLiteral("preview.jpg"), "jpeg");
        return folder;
    }

    static QImage picture(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
};
