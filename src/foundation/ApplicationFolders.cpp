// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/ApplicationFolders.h"

#include "foundation/Product.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Works out the program's folders from a set of sources and keeps them in this one variable, which
// applicationFolders() hands out by reference. Until resolveApplicationFolders() or
// useApplicationFolders() has run, every path in it is empty. The first also creates missing
// folders on disk; the second only replaces the paths.
ApplicationFolders resolvedFolders;
} // namespace

const ApplicationFolders &applicationFolders()
{
    return resolvedFolders;
}

void useApplicationFolders(const ApplicationFolders &folders)
{
    resolvedFolders = folders;
}

QString withTrailingSlash(const QString &path)
{
    // An empty path stays empty; a slash added to it would name the root.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // tested too.
    return info.exists() || info.isSymLink();
}

FolderSources systemFolderSources()
{
    FolderSources sources;
    // Needs a QCoreApplication to exist already.
    sources.exeFolder = QCoreApplication::applicationDirPath();
    sources.tempFolder = QDir::tempPath();
    sources.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return sources;
}

void ensureFolder(const QString &path)
{
    // Very short paths such as "/a/" are never created.
    if (path.trimmed().isEmpty() || path.size() < 4)
        return;
    if (QFileInfo(path).isDir())
        return;
    QDir().mkdir(path); // one level only: a missing parent stays missing
}

void resolveApplicationFolders(const FolderSources &sources)
{
    ApplicationFolders f;
    f.exeFolder = withTrailingSlash(QDir::cleanPath(sources.exeFolder));
    f.tempFolder = withTrailingSlash(QDir::cleanPath(sources.tempFolder));
    f.myDocumentsFolder = sources.documentsFolder.isEmpty()
        ? f.tempFolder
        : withTrailingSlash(QDir::cleanPath(sources.documentsFolder));
    // An unknown or missing documents folder falls back to the temporary one, because
    // ensureFolder() could not create folders beneath a missing parent.
    if (!QFileInfo(f.myDocumentsFolder).isDir())
        f.myDocumentsFolder = f.tempFolder;

    // An existing AppData folder beside the program wins: for "/opt/app/" themes then live in
    // "/opt/app/AppData/Themes/". It is only looked for here, so without it the data goes under
    // the documents folder.
    const QString portable = f.exeFolder + QStringLiteral("AppData/");
    f.appDataFolder = QFileInfo(portable).isDir()
        ? portable
        : f.myDocumentsFolder + ProductFolderName + QLatin1Char('/');
    f.packageRootFolder = f.appDataFolder;
    f.themesFolder = f.appDataFolder + QStringLiteral("Themes/");
    f.cacheFolder = f.appDataFolder + QStringLiteral("Cache/");
    f.dataFolder = f.appDataFolder + QStringLiteral("Data/");
    f.packagedFolder = f.appDataFolder + QStringLiteral("Packaged/");
    f.backupFolder = f.appDataFolder + QStringLiteral("Backup/");
    f.resFolder = f.exeFolder + QStringLiteral("Res/");
    f.langFolder = f.exeFolder + QStringLiteral("Lang/");
    // Stored before the folders are made, so the paths are set even where creating one is refused.
    resolvedFolders = f;

    // The container comes before what it holds, so one missing level under
    // the documents folder is made before its children.
    for (const QString &folder :
         {f.resFolder, f.langFolder, f.packageRootFolder, f.appDataFolder, f.themesFolder,
          f.dataFolder, f.cacheFolder, f.packagedFolder, f.backupFolder})
        ensureFolder(folder);
}

void resolveApplicationFolders()
{
    resolveApplicationFolders(systemFolderSources());
}
