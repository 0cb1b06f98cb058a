// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeLibrary.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"
#include "foundation/Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Never replaces what is there: rename() would take the place of an empty folder.
bool moveWithoutReplacing(const QString &from, const QString &to)
{
    // Named locals, because the pointers from constData() must stay valid for both rename calls
    // below.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The kernel checks the target and renames in one step, so a folder that appears at the last
    // moment makes this fail with EEXIST instead of being replaced.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return true;
    // File systems without the flag: the free name was just checked.
    if (errno == EINVAL || errno == ENOSYS)
        return !pathTaken(to) && std::rename(source.constData(), target.constData()) == 0;
    // Any other error is final. EXDEV, for one, means the two folders lie on different file
    // systems, and no copy is tried in its place.
    return false;
}

} // namespace

bool isPlainFolderName(const QString &name)
{
    // The leading dot rules out "." and ".." along with hidden names. Package import reads a
    // backslash as a separator, and a null character would cut the path short in the system calls.
    // A name of blanks only passes, so callers that make folders test for it themselves.
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QStringList listThemes(const QString &themesFolder)
{
    QStringList names;
    // No QDir::Hidden, no QDir::System.
    const QDir library(themesFolder);
    for (const QString &name :
         library.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // A folder without the theme file, or with a folder of that name in its place, is left
        // out.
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
    // Set before the checks, so every outcome except NoName carries the path for the caller's
    // message.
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
    // Makes one level only and fails if the name was taken since the check, so the template is
    // never copied into a folder that was already there. The umask narrows 0777.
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
    // An empty name would make the source the whole themes folder, and ".." its parent.
    if (!isPlainFolderName(name))
        return false;
    const QString source = applicationFolders().themesFolder + name;
    if (!QFileInfo(source).isDir())
        return false;
    // A rename does not make the target's parent folder, so it has to exist first.
    ensureFolder(applicationFolders().backupFolder);
    const QString base = applicationFolders().backupFolder + name;
    QString target = base;
    // With "Neon" and "Neon(1)" already in the backup, n = 1 finds "Neon(1)" taken and n = 2 ends
    // the loop at "Neon(2)".
    for (int n = 1; pathTaken(target); ++n)
        target = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
    return moveWithoutReplacing(source, target);
}

QString deleteThemeQuestion(const QString &name)
{
    return formatPercentS(
        translate(QStringLiteral("Delete theme \"%s\"? It is moved to the Backup folder.")), name);
}

QString themeShownAfterDeleting(const QString &deleted, const QStringList &library)
{
    // Blanks at the ends and letter case do not count: deleting "neon " also rules out "Neon". The
    // answer is therefore the same whether or not the library list still holds the deleted theme.
    const auto isDeleted = [&deleted](const QString &name) {
        return name.trimmed().compare(deleted.trimmed(), Qt::CaseInsensitive) == 0;
    };
    if (library.contains(DefaultThemeName) && !isDeleted(DefaultThemeName))
        return DefaultThemeName;
    for (const QString &name : library)
        if (!isDeleted(name))
            return name;
    return {};
}

namespace {

// Regular files and folders only: a link could reach outside the library.
bool copyFolderContents(const QString &from, const QString &to)
{
    const QDir source(from);
    // Hidden entries are included, so a duplicate keeps dot-files that packing leaves out. Without
    // QDir::System, pipes and devices are not listed.
    const QFileInfoList entries = source.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden
                                                       | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!QDir().mkdir(target) || !copyFolderContents(entry.filePath(), target))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// Done here means only that nothing stands in the way. Names are checked before they become part
// of a path. Renaming "Neon" to "Neon" gives Exists, since the source itself holds the name.
ThemeCopyResult checkCopy(const QString &from, const QString &to)
{
    if (!isPlainFolderName(to) || to.trimmed().isEmpty())
        return ThemeCopyResult::BadName;
    if (!isPlainFolderName(from)
        || !QFileInfo(applicationFolders().themesFolder + from + QLatin1Char('/') + ThemeFileName)
                .isFile())
        return ThemeCopyResult::NoTheme;
    if (pathTaken(applicationFolders().themesFolder + to))
        return ThemeCopyResult::Exists;
    return ThemeCopyResult::Done;
}

} // namespace

// The copy is made inside the themes folder, so the final move stays within one folder. When a
// step fails, the target is looked at again: a name taken while copying is reported as Exists, not
// Failed.
ThemeCopyResult duplicateTheme(const QString &from, const QString &to)
{
    if (const ThemeCopyResult refused = checkCopy(from, to); refused != ThemeCopyResult::Done)
        return refused;
    // Made under a hidden name, which the list skips, and moved into place whole.
    QTemporaryDir aside(applicationFolders().themesFolder + QStringLiteral(".copy-XXXXXX"));
    // A temporary folder is private to its owner; the theme gets the source's modes.
    if (!aside.isValid()
        || !QFile::setPermissions(aside.path(),
                                  QFileInfo(applicationFolders().themesFolder + from).permissions())
        || !copyFolderContents(applicationFolders().themesFolder + from, aside.path())
        || !moveWithoutReplacing(aside.path(), applicationFolders().themesFolder + to))
        return pathTaken(applicationFolders().themesFolder + to) ? ThemeCopyResult::Exists
                                                                 : ThemeCopyResult::Failed;
    // Until this point auto-removal is on, so the destructor clears a partial copy after a failed
    // step.
    aside.setAutoRemove(false); // it is the new theme now
    return ThemeCopyResult::Done;
}

ThemeCopyResult renameTheme(const QString &from, const QString &to)
{
    if (const ThemeCopyResult refused = checkCopy(from, to); refused != ThemeCopyResult::Done)
        return refused;
    // A single rename, so the theme is whole under one name or the other. A target taken since
    // checkCopy ends as Failed.
    return moveWithoutReplacing(applicationFolders().themesFolder + from,
                                applicationFolders().themesFolder + to)
        ? ThemeCopyResult::Done
        : ThemeCopyResult::Failed;
}

// The fitting `name` depends on the result: checkCopy gives BadName for the target's name, but
// NoTheme for the source's.
QString themeCopyFailedMessage(ThemeCopyResult result, const QString &name)
{
    switch (result) {
    case ThemeCopyResult::BadName:
        return formatPercentS(translate(QStringLiteral("\"%s\" cannot be a theme name: it may "
                                                       "not contain \"/\" or begin with a dot.")),
                              name);
    case ThemeCopyResult::Exists:
        return themeExistsMessage();
    case ThemeCopyResult::NoTheme:
        return formatPercentS(
            translate(QStringLiteral("The theme \"%s\" is no longer in the themes folder.")), name);
    case ThemeCopyResult::Failed:
        return formatPercentS(translate(QStringLiteral("The theme \"%s\" could not be made.")),
                              name);
    case ThemeCopyResult::Done:
        break;
    }
    return {};
}

// Only a suggestion, since the name is not reserved and duplicateTheme checks it again. The suffix
// follows the user's language and is added even to a copy: "Neon copy" leads to "Neon copy copy".
QString freeCopyName(const QString &name)
{
    const QString base = name + QLatin1Char(' ') + translate(QStringLiteral("copy"));
    QString candidate = base;
    // Counting starts at 2 because the unnumbered name is the first copy.
    for (int n = 2; pathTaken(applicationFolders().themesFolder + candidate); ++n)
        candidate = base + QLatin1Char(' ') + QString::number(n);
    return candidate;
}
