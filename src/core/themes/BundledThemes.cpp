// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/BundledThemes.h"

#include "foundation/Product.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

void copyFolder(const QString &from, const QString &to)
{
    // Created before anything is listed, so an empty source folder still appears in the copy.
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // Tested before isDir, which follows links: a link to a parent folder would otherwise
        // recurse without end.
        if (entry.isSymLink())
            continue;
        // Existing files are kept, so only missing ones are added to a partly filled folder.
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else if (!QFileInfo::exists(target))
            QFile::copy(entry.filePath(), target);
    }
}

} // namespace

bool themeLibraryHasTheme(const QString &themesFolder)
{
    const QDir library(themesFolder);
    for (const QString &name : library.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo(library.filePath(name) + QLatin1Char('/') + ThemeFileName).isFile())
            return true;
    return false;
}

void installBundledThemes(const QString &bundledFolder, const QString &themesFolder)
{
    // The library folder itself must already exist; it is not created here. Only folders directly
    // in bundledFolder are copied, not loose files beside them.
    if (!QFileInfo(themesFolder).isDir() || themeLibraryHasTheme(themesFolder))
        return;
    const QDir bundled(bundledFolder);
    for (const QString &name : bundled.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyFolder(bundled.filePath(name), QDir(themesFolder).filePath(name));
}
