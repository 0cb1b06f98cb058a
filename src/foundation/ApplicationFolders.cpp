// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/ApplicationFolders.h"

#include "foundation/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString WithTrailingSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool PathTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

FolderSources SystemFolderSources()
{
    FolderSources sources;
    sources.exeFolder = QCoreApplication::applicationDirPath();
    sources.tempFolder = QDir::tempPath();
    sources.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return sources;
}

void EnsureFolder(const QString &path)
{
    if (path.trimmed().isEmpty() || path.size() < 4)
        return;
    if (QFileInfo(path).isDir())
        return;
    QDir().mkdir(path); // one level only: a missing parent stays missing
}

void ResolveApplicationFolders(const FolderSources &sources)
{
    ApplicationFolders f;
    f.ExeFolder = WithTrailingSlash(QDir::cleanPath(sources.exeFolder));
    f.TempFolder = WithTrailingSlash(QDir::cleanPath(sources.tempFolder));
    f.MyDocumentsFolder = sources.documentsFolder.isEmpty()
        ? f.TempFolder
        : WithTrailingSlash(QDir::cleanPath(sources.documentsFolder));
    if (!QFileInfo(f.MyDocumentsFolder).isDir())
        f.MyDocumentsFolder = f.TempFolder;

    const QString portable = f.ExeFolder + QStringLiteral("AppData/");
    f.AppDataFolder = QFileInfo(portable).isDir()
        ? portable
        : f.MyDocumentsFolder + ProductFolderName + QLatin1Char('/');
    f.PackageRootFolder = f.AppDataFolder;
    f.ThemesFolder = f.AppDataFolder + QStringLiteral("Themes/");
    f.CacheFolder = f.AppDataFolder + QStringLiteral("Cache/");
    f.DataFolder = f.AppDataFolder + QStringLiteral("Data/");
    f.PackagedFolder = f.AppDataFolder + QStringLiteral("Packaged/");
    f.BackupFolder = f.AppDataFolder + QStringLiteral("Backup/");
    f.ResFolder = f.ExeFolder + QStringLiteral("Res/");
    f.LangFolder = f.ExeFolder + QStringLiteral("Lang/");
    Folders = f;

    // The container comes before what it holds, so one missing level under
    // the documents folder is made before its children.
    for (const QString &folder :
         {f.ResFolder, f.LangFolder, f.PackageRootFolder, f.AppDataFolder, f.ThemesFolder,
          f.DataFolder, f.CacheFolder, f.PackagedFolder, f.BackupFolder})
        EnsureFolder(folder);
}

void ResolveApplicationFolders()
{
    ResolveApplicationFolders(SystemFolderSources());
}
