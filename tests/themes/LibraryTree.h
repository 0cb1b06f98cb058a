// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A throw-away application data folder with a theme library and a program
// Res folder holding the new-theme template; Folders point at it while it lives.
#include "common/TempTree.h"
#include "foundation/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

struct LibraryTree {
    TempTree tree;
    ApplicationFolders saved = Folders;
    QString root = tree.path(QStringLiteral("AppData/"));

    LibraryTree()
    {
        Folders.appDataFolder = Folders.packageRootFolder = root;
        Folders.themesFolder = root + QStringLiteral("Themes/");
        Folders.packagedFolder = root + QStringLiteral("Packaged/");
        Folders.backupFolder = root + QStringLiteral("Backup/");
        Folders.resFolder = tree.path(QStringLiteral("program/Res/"));
        for (const QString &folder :
             {Folders.themesFolder, Folders.packagedFolder, Folders.backupFolder,
              Folders.resFolder + QStringLiteral("Template")})
            QDir().mkpath(folder);
    }
    ~LibraryTree() { Folders = saved; }

    // Eight wide opaque red bars up from a band along the bottom 30 %.
    static constexpr const char *ThemeText
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<theme>\n\t<spectrum alignStyle=\"1\" "
          "alignPercent=\"30\" excludeTaskBarArea=\"false\" itemCount=\"8\" itemHeight=\"100\" "
          "linePen.style=\"1\" linePen.color=\"255,0,0,255\" lineSize=\"40\" style=\"0\" "
          "/>\n</theme>\n";

    // ThemesFolder + name, with a theme file and, when given, a preview picture.
    QString addTheme(const QString &name, const QImage &preview = QImage()) const
    {
        const QString folder = Folders.themesFolder + name + QLatin1Char('/');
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
