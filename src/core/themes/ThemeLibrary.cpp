// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeLibrary.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"
#include "foundation/Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Never replaces what is there: rename() would take the place of an empty folder.
bool moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return true;
    // File systems without the flag: the free name was just checked.
    if (errno == EINVAL || errno == ENOSYS)
        return !pathTaken(to) && std::rename(source.constData(), target.constData()) == 0;
    return false;
}

} // namespace

bool isPlainFolderName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QStringList listThemes(const QString &themesFolder)
{
    QStringList names;
    // No QDir::Hidden, no QDir::System; Unsorted keeps the file system's order.
    const QDir library(themesFolder);
    for (const QString &name :
         library.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (QFileInfo(library.filePath(name) + QLatin1Char('/') + ThemeFileName).isFile())
            names.append(name);
    }
    return names;
}

NewThemeOutcome createThemeFromTemplate(const QString &name, const QString &templateFolder)
{
    NewThemeOutcome outcome;
    if (name.trimmed().isEmpty())
        return outcome;
    outcome.folder = applicationFolders().themesFolder + name + QLatin1Char('/');
    if (!isPlainFolderName(name)) {
        outcome.result = NewThemeResult::CreateFailed;
        outcome.error = translate(
            QStringLiteral("A theme name is one folder name: no \"/\", and no dot at the start"));
        return outcome;
    }
    if (pathTaken(outcome.folder)) {
        outcome.result = NewThemeResult::Exists;
        return outcome;
    }
    if (::mkdir(QFile::encodeName(outcome.folder).constData(), 0777) != 0) {
        outcome.result = NewThemeResult::CreateFailed;
        outcome.error = QString::fromLocal8Bit(std::strerror(errno));
        return outcome;
    }
    const QString from = withTrailingSlash(templateFolder);
    // A missing template file is skipped; the folder then lacks it.
    for (const QString &file : {PreviewFileName, ThemeFileName}) {
        if (QFileInfo(from + file).isFile())
            QFile::copy(from + file, outcome.folder + file);
    }
    outcome.result = NewThemeResult::Created;
    return outcome;
}

QString themeExistsMessage()
{
    return translate(QStringLiteral("The theme name already exists"));
}

QString createFolderFailedMessage(const QString &folder, const QString &error)
{
    QString text
        = translate(QStringLiteral("Create folder faild")) + QStringLiteral(" : ") + folder;
    if (!error.isEmpty())
        text += QLatin1Char('\n') + error;
    return text;
}

bool moveThemeToBackup(const QString &name)
{
    if (!isPlainFolderName(name))
        return false;
    const QString source = applicationFolders().themesFolder + name;
    if (!QFileInfo(source).isDir())
        return false;
    ensureFolder(applicationFolders().backupFolder);
    const QString base = applicationFolders().backupFolder + name;
    QString target = base;
    for (int n = 1; pathTaken(target); ++n)
        target = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
    return moveWithoutReplacing(source, target);
}

QString deleteThemeQuestion(const QString &name)
{
    return formatPercentS(
        translate(QStringLiteral("Delete theme \"%s\"? It is moved to the Backup folder.")), name);
}
