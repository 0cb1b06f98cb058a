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
    sources.exeFolder = QCoreApplication::applicationDirPath();
    sources.homeFolder = QDir::homePath();
    // Qt reads XDG_DOCUMENTS_DIR from user-dirs.dirs, else gives ~/Documents.
    sources.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    sources.dataHomeFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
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

namespace {

// Inside the home and not the home itself: a folder in /tmp would be shared
// between users and wiped, and one named by a broken variable could be anywhere.
bool insideHome(const QString &folder, const QString &home)
{
    if (folder.isEmpty() || home.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    const QString root = withTrailingSlash(QDir::cleanPath(home));
    return root != QStringLiteral("/") && withTrailingSlash(QDir::cleanPath(folder)) != root
        && QDir::cleanPath(folder).startsWith(root);
}

// Where the user folder is, found or made. ~/.local/share stands in for a data
// home that lies outside the home.
QString chooseUserFolder(const FolderSources &sources)
{
    const QString home = withTrailingSlash(QDir::cleanPath(sources.homeFolder));
    QStringList places;
    for (const QString &base :
         {sources.documentsFolder, sources.dataHomeFolder, home + QStringLiteral(".local/share")}) {
        const QString place
            = withTrailingSlash(QDir::cleanPath(base)) + ProductFolderName + QLatin1Char('/');
        if (insideHome(base, sources.homeFolder) && !places.contains(place))
            places << place;
    }
    if (places.isEmpty()) // no home to speak of: beside the program, as the portable layout
        return withTrailingSlash(QDir::cleanPath(sources.exeFolder)) + QStringLiteral("AppData/");
    // A documents folder that is the home itself (xdg-user-dirs says so once
    // ~/Documents is gone) held ~/Sonalume before: found there, it is kept,
    // though none is made there any more.
    QStringList found = places;
    if (!home.isEmpty() && home != QStringLiteral("/")
        && withTrailingSlash(QDir::cleanPath(sources.documentsFolder)) == home)
        found.prepend(home + ProductFolderName + QLatin1Char('/'));
    // One that exists keeps the user's settings: never a second one with defaults.
    for (const QString &place : found) {
        if (QFileInfo(place + QStringLiteral("Settings.ini")).isFile()
            || (places.contains(place) && QFileInfo(place).isDir()))
            return place;
    }
    for (const QString &place : places) {
        if (QDir().mkpath(place))
            return place;
    }
    // Nothing can be made: the last place is still named, so that the
    // settings say why they cannot be saved there.
    return places.constLast();
}

} // namespace

void resolveApplicationFolders(const FolderSources &sources)
{
    ApplicationFolders f;
    f.exeFolder = withTrailingSlash(QDir::cleanPath(sources.exeFolder));
    const QString portable = f.exeFolder + QStringLiteral("AppData/");
    if (QFileInfo(portable).isDir()) {
        f.appDataFolder = portable;
    } else {
        f.appDataFolder = chooseUserFolder(sources);
    }
    f.packageRootFolder = f.appDataFolder;
    f.themesFolder = f.appDataFolder + QStringLiteral("Themes/");
    f.cacheFolder = f.appDataFolder + QStringLiteral("Cache/");
    f.dataFolder = f.appDataFolder + QStringLiteral("Data/");
    f.packagedFolder = f.appDataFolder + QStringLiteral("Packaged/");
    f.backupFolder = f.appDataFolder + QStringLiteral("Backup/");
    f.resFolder = f.exeFolder + QStringLiteral("Res/");
    f.langFolder = f.exeFolder + QStringLiteral("Lang/");
    resolvedFolders = f;

    // The container comes before what it holds.
    for (const QString &folder :
         {f.resFolder, f.langFolder, f.packageRootFolder, f.appDataFolder, f.themesFolder,
          f.dataFolder, f.cacheFolder, f.packagedFolder, f.backupFolder})
        ensureFolder(folder);
}

void resolveApplicationFolders()
{
    resolveApplicationFolders(systemFolderSources());
}
