// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/XdgDesktopIntegration.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/AtomicFile.h"
#include "foundation/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <optional>
#include <sys/stat.h>

namespace {

// Registers the program with an XDG desktop through files in the user's config and data folders.
// The autostart entry stands by itself; a package type goes through a fixed order of MIME package,
// MIME database, desktop entry with its handler cache, and last the default in mimeapps.list. Each
// file is compared with the wanted text first, so a repeated run with files and caches current
// writes nothing and starts no tool. For the autostart entry and mimeapps.list a missing file is
// created, while one that exists but cannot be read is left alone.
const QString DesktopEntryGroup = QStringLiteral("Desktop Entry");
const QString DefaultApplicationsGroup = QStringLiteral("Default Applications");

// The first-run steps run on the interface thread: a hung tool must not keep it.
constexpr int ToolStartMs = 5000;
// One hung tool costs at most 40 s: 5 s to start, 30 s to run and another 5 s after the kill.
constexpr int ToolFinishMs = 30000;

// The result ends in one slash, so callers append names directly. With the variable unset and
// HOME=/home/u, the fallback ".local/share" gives "/home/u/.local/share/".
QString xdgHome(const char *variable, const QString &fallback)
{
    // XDG base directories must be absolute; a relative value counts as unset.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value) + QLatin1Char('/');
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    return QDir::cleanPath(home + QLatin1Char('/') + fallback) + QLatin1Char('/');
}

// Lowers A to Z and leaves other letters alone, so "ÄB" becomes "Äb" and the comparison does not
// depend on Unicode case rules.
QString asciiLower(const QString &text)
{
    QString lowered = text;
    for (QChar &c : lowered)
        if (c.unicode() < 128)
            c = c.toLower();
    return lowered;
}

// Missing is kept apart from Failed because callers treat an absent file as empty text they may
// create, but must not replace a file whose content they could not see.
enum class ReadResult { Ok, Missing, Failed };

// Sets text on Ok alone; on Missing or Failed the caller's string keeps what it held, which the
// callers here rely on being empty. A folder at the path counts as Failed.
ReadResult readText(const QString &path, QString *text)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ReadResult::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return ReadResult::Failed;
    *text = QString::fromUtf8(file.readAll());
    return ReadResult::Ok;
}

// The value as written after "key=", spaces around "=" ignored; the first
// occurrence inside the group counts.
std::optional<QString> entryValue(const QString &text, const QString &group, const QString &key)
{
    bool inGroup = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            // The whole trimmed header must match, so a longer group name that merely starts the
            // same does not open the group.
            inGroup = t == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        if (!inGroup || t.startsWith(QLatin1Char('#')))
            continue;
        // Split at the first "=", so a value may hold more of them: "Exec = a --x=1" has the key
        // "Exec" and the value "a --x=1". A line that starts with "=" has no key and is passed
        // over.
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq > 0 && t.left(eq).trimmed() == key)
            return t.mid(eq + 1).trimmed();
    }
    // No such key is told apart from a key with an empty value, which comes back as an empty
    // string. Escapes in a value are not undone.
    return std::nullopt;
}

// text with group's key set to value; every other line is kept as it was.
QString withEntryValue(const QString &text, const QString &group, const QString &key,
                       const QString &value)
{
    const QString line = key + QLatin1Char('=') + value;
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline makes split() end with an empty piece. It is dropped here and the newline
    // put back on return, so repeated edits do not pile up blank lines. Empty text becomes an
    // empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Index of the group's header line; -1 until it is found.
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            // The next header ends the group. Without this stop, a key of the same name in a later
            // group would be overwritten.
            if (header >= 0)
                break;
            if (t == QLatin1Char('[') + group + QLatin1Char(']'))
                header = i;
            continue;
        }
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (header >= 0 && eq > 0 && t.left(eq).trimmed() == key) {
            lines[i] = line;
            return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
    }
    if (header >= 0) {
        // The group exists without the key: the new line goes right below the header, where it
        // surely belongs to this group even if others follow.
        lines.insert(header + 1, line);
    } else {
        // No such group: it is added at the end, parted by a blank line from earlier text. An
        // empty file gets just the header and the line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + group + QLatin1Char(']'));
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Makes the parent folders first, since a fresh account may have no autostart or mime/packages
// folder. False means that nothing usable was written and the reason is in the log.
bool writeText(const QString &path, const QString &text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcDesktop) << "cannot make the folder of" << path;
        return false;
    }
    const FileWriteResult written = writeFileAtomically(path, text.toUtf8());
    if (!written)
        qCWarning(lcDesktop) << written.reason();
    return bool(written);
}

// Nanosecond modification time; 0 when the file is missing.
qint64 modifiedNs(const QString &path)
{
    // Whole seconds would not do: a source changed in the same second as its cache, but after it,
    // would look no newer. The count fits in 64 bits: 1,700,000,000 s gives 1.7e18, below the
    // limit of about 9.2e18.
    struct stat st { };
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A generated cache is current when it names what we need and is not older
// than the source it was made from.
bool cacheIsCurrent(const QString &cache, const QString &source)
{
    const qint64 cacheTime = modifiedNs(cache);
    // Equal times count as current. A missing cache has time 0 and is ruled out first, or it would
    // pass against a source that is missing too.
    return cacheTime != 0 && cacheTime >= modifiedNs(source);
}

// Runs a tool to its end and blocks meanwhile. True means that it was found, started, ended in
// time and returned 0; each other outcome is logged and gives false.
bool runTool(const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        qCWarning(lcDesktop) << name
                             << "is not installed; the package file type stays unregistered";
        return false;
    }
    QProcess process;
    // The output is thrown away, so a talkative tool leaves nothing buffered here.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(ToolStartMs)) {
        qCWarning(lcDesktop) << name << "did not start:" << process.errorString();
        return false;
    }
    if (!process.waitForFinished(ToolFinishMs)) {
        qCWarning(lcDesktop) << name << "did not finish in time and was stopped";
        process.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        process.waitForFinished(ToolStartMs);
        return false;
    }
    // The exit code means something after a normal exit alone, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCWarning(lcDesktop) << name << "failed with exit code" << process.exitCode();
        return false;
    }
    return true;
}

// Tells whether the generated database knows this type under this very pattern. A package file
// alone proves nothing: the tool may have failed on an earlier run.
bool globsNameType(const QString &globsFile, const QString &mimeType, const QString &glob)
{
    QString text;
    if (readText(globsFile, &text) != ReadResult::Ok)
        return false;
    // Lines are weight:type:glob[:flags].
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // "50:application/x-foo:*.foo" splits into three fields, of which the second and third
        // must match. Flags in a fourth are ignored.
        const QStringList fields = line.split(QLatin1Char(':'));
        if (fields.size() >= 3 && fields[1] == mimeType && fields[2] == glob)
            return true;
    }
    return false;
}

bool handlerCacheNames(const QString &cacheFile, const QString &mimeType, const QString &entryName)
{
    QString text;
    if (readText(cacheFile, &text) != ReadResult::Ok)
        return false;
    const QString handlers
        = entryValue(text, QStringLiteral("MIME Cache"), mimeType).value_or(QString());
    // The value is a list such as "a.desktop;b.desktop;". Whole names are compared, so "a.desktop"
    // is not found inside "aa.desktop"; a missing key gives an empty list entry that matches no
    // real name.
    return handlers.split(QLatin1Char(';')).contains(entryName);
}

// The values are escaped for XML and filled in by a single arg() call, so a "%1" inside one of
// them is not taken for a placeholder.
QString mimePackageXml(const QString &mimeType, const QString &description, const QString &glob)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2</comment>\n"
               "    <sub-class-of type=\"application/zip\"/>\n"
               "    <glob pattern=\"%3\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(mimeType.toHtmlEscaped(), description.toHtmlEscaped(), glob.toHtmlEscaped());
}

// exec comes from quotedExecArgument() and is escaped already; escaping it again would double its
// backslashes. The single arg() call also leaves its "%f" and "%%" as they are.
QString handlerEntry(const QString &name, const QString &exec, const QString &icon,
                     const QString &mimeType)
{
    // NoDisplay: it opens packages, it is not a menu launcher.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=%3\n"
                          "MimeType=%4;\nNoDisplay=true\nTerminal=false\n")
        .arg(escapeDesktopString(name), exec, escapeDesktopString(icon), mimeType);
}

// exec must be the escaped form here too, because isAutoStartEnabled() later compares the stored
// Exec value with quotedProgram() without undoing escapes.
QString autostartEntry(const QString &name, const QString &exec)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                          "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
        .arg(escapeDesktopString(name), exec);
}

} // namespace

QString escapeDesktopString(const QString &value)
{
    // Built in one pass from the input, so a backslash added for one character is not escaped
    // again by the next rule.
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QLatin1String("\\s"); // a leading blank would be trimmed away
        else
            escaped += c;
    }
    return escaped;
}

// Two layers of escapes add up. "/opt/a$b" is first quoted with one backslash before the dollar
// sign and ends with two in the file; a single backslash in a path ends as four.
QString quotedExecArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // "%x" would be read as a field code
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The string escapes apply before the quoting rules, so they go on last.
    return escapeDesktopString(quoted);
}

XdgDesktopIntegration::XdgDesktopIntegration(QString programFile)
    : m_programFile(std::move(programFile))
{ }

QString XdgDesktopIntegration::configHome()
{
    return xdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString XdgDesktopIntegration::dataHome()
{
    return xdgHome("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString XdgDesktopIntegration::mimeTypeFor(const QString &typeName)
{
    QString subtype;
    for (qsizetype i = 0; i < typeName.size(); ++i) {
        const QChar c = typeName[i];
        // A run of capitals stays together: "Theme2Package" gives "theme2-package", but "ABCFile"
        // gives "abcfile". The result also names the package file, so a change here leaves the old
        // file behind under its former name.
        if (c.isUpper() && i > 0 && (typeName[i - 1].isLower() || typeName[i - 1].isDigit()))
            subtype += QLatin1Char('-');
        subtype += c.toLower();
    }
    return QStringLiteral("application/x-") + subtype;
}

QString XdgDesktopIntegration::typeDescriptionFor(const QString &typeName)
{
    // "SonalumeThemePackage" reads "Sonalume theme package" in a file manager.
    QString words;
    for (qsizetype i = 0; i < typeName.size(); ++i) {
        const QChar c = typeName[i];
        // Unlike in mimeTypeFor(), a digit does not end a word. Letters that start no new word
        // keep their case, the first one included.
        const bool wordStart = c.isUpper() && i > 0 && typeName[i - 1].isLower();
        if (wordStart)
            words += QLatin1Char(' ');
        words += wordStart ? c.toLower() : c;
    }
    return words;
}

bool desktopFileValueMatches(const QString &path, const QString &groupAndKey,
                             const QString &expected)
{
    QString text;
    const ReadResult read = readText(path, &text);
    // A file that cannot be read matches nothing, not even an empty expected value. A missing one
    // goes on with empty text.
    if (read == ReadResult::Failed)
        return false;
    QString stored = text;
    if (!groupAndKey.isEmpty()) {
        // The first slash parts group from key, since a MIME type has a slash of its own: "Default
        // Applications/application/x-foo" gives the key "application/x-foo". Without a group in
        // front there is no match.
        const qsizetype slash = groupAndKey.indexOf(QLatin1Char('/'));
        if (slash <= 0)
            return false;
        stored = entryValue(text, groupAndKey.left(slash), groupAndKey.mid(slash + 1))
                     .value_or(QString());
    }
    return asciiLower(stored.trimmed()) == asciiLower(expected.trimmed());
}

QString XdgDesktopIntegration::autostartFile(const QString &entryName)
{
    // The name becomes a file name: it must not lead out of the folder.
    if (entryName.isEmpty() || entryName.contains(QLatin1Char('/'))
        || entryName.startsWith(QLatin1Char('.')))
        return {};
    return configHome() + QStringLiteral("autostart/") + entryName + QStringLiteral(".desktop");
}

QString XdgDesktopIntegration::quotedProgram() const
{
    // Chosen at each call. Writing and checking the entry both use this string, so they agree as
    // long as the program stays where it is.
    return quotedExecArgument(m_programFile.isEmpty() ? QCoreApplication::applicationFilePath()
                                                      : m_programFile);
}

bool XdgDesktopIntegration::isAutoStartEnabled(const QString &entryName) const
{
    const QString path = autostartFile(entryName);
    QString text;
    if (path.isEmpty() || readText(path, &text) != ReadResult::Ok)
        return false;
    // An entry that starts a program at another path counts as off, so turning autostart on again
    // after a move rewrites it.
    const QString current
        = entryValue(text, DesktopEntryGroup, QStringLiteral("Exec")).value_or(QString());
    return current.trimmed().toLower() == quotedProgram().trimmed().toLower();
}

void XdgDesktopIntegration::setAutoStart(bool enable, const QString &entryName)
{
    const QString path = autostartFile(entryName);
    if (path.isEmpty())
        return;
    if (!enable) {
        // Goes by name alone: the entry is removed whatever it starts. If there is none, nothing
        // happens.
        QFile::remove(path);
        return;
    }
    // Something there that we cannot read as an entry is left alone.
    QString text;
    // A missing file goes on to be written. An entry that already starts this program is not
    // rewritten, so other keys a user added to it survive.
    if (readText(path, &text) == ReadResult::Failed || isAutoStartEnabled(entryName))
        return;
    writeText(path, autostartEntry(entryName, quotedProgram()));
}

void XdgDesktopIntegration::registerPackageType(const QString &extension, const QString &typeName,
                                                const QString &applicationId,
                                                const QString &programFolder,
                                                const QString &iconPath)
{
    const QString mimeType = mimeTypeFor(typeName);
    const QString glob = QLatin1Char('*') + extension;
    // Named after the identifier whatever the running file is called.
    const QString programFile = withTrailingSlash(programFolder) + applicationId.toLower();
    // "%f" stands outside the quotes and is added after quoting, because quotedExecArgument()
    // would turn it into a literal "%%f".
    const QString command = quotedExecArgument(programFile) + QStringLiteral(" %f");

    const QString mimeFolder = dataHome() + QStringLiteral("mime/");
    // The part after the slash names the file: "application/x-foo" becomes "packages/x-foo.xml".
    const QString packageFile = mimeFolder + QStringLiteral("packages/")
        + mimeType.section(QLatin1Char('/'), 1) + QStringLiteral(".xml");
    const QString appsFolder = dataHome() + QStringLiteral("applications/");
    const QString entryName = applicationId.toLower() + QStringLiteral(".desktop");
    const QString entryFile = appsFolder + entryName;
    const QString mimeApps = configHome() + QStringLiteral("mimeapps.list");

    // Each step writes only what differs; the first failure ends the run.
    const QString packageXml = mimePackageXml(mimeType, typeDescriptionFor(typeName), glob);
    // An empty key compares the whole file, ignoring ASCII case and outer blanks.
    const bool packageWritten = !desktopFileValueMatches(packageFile, QString(), packageXml);
    if (packageWritten && !writeText(packageFile, packageXml))
        return;

    // The database is checked even when the package file was left as it was: an earlier run may
    // have written the file and then failed in the tool. Asking the generated files lets such a
    // run be made good now.
    const bool databaseCurrent = !packageWritten
        && globsNameType(mimeFolder + QStringLiteral("globs2"), mimeType, glob)
        && cacheIsCurrent(mimeFolder + QStringLiteral("mime.cache"), packageFile);
    if (!databaseCurrent && !runTool(QStringLiteral("update-mime-database"), {mimeFolder}))
        return;

    const QString entry = handlerEntry(applicationId, command, iconPath, mimeType);
    // The entry comes after the MIME database, so it names a type that is already known.
    const bool entryWritten = !desktopFileValueMatches(entryFile, QString(), entry);
    if (entryWritten && !writeText(entryFile, entry))
        return;

    // Optional: the default in mimeapps.list works without the handler cache.
    const QString handlerCache = appsFolder + QStringLiteral("mimeinfo.cache");
    const bool handlerCacheCurrent = !entryWritten
        && handlerCacheNames(handlerCache, mimeType, entryName)
        && cacheIsCurrent(handlerCache, entryFile);
    // Without the tool this step is passed over silently; looking it up first also spares the
    // warning in runTool(). A tool that is there but fails still ends the run.
    if (!handlerCacheCurrent
        && !QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()
        && !runTool(QStringLiteral("update-desktop-database"), {appsFolder}))
        return;

    const QString defaultValue = DefaultApplicationsGroup + QLatin1Char('/') + mimeType;
    // Nothing is written when we are the default already. Another program's entry, or a list of
    // several, is replaced below.
    if (desktopFileValueMatches(mimeApps, defaultValue, entryName))
        return;
    QString list;
    // A missing list leaves the text empty, and withEntryValue() then makes the group. One that
    // cannot be read is not overwritten, as the user's other defaults would be lost.
    if (readText(mimeApps, &list) == ReadResult::Failed)
        return;
    writeText(mimeApps, withEntryValue(list, DefaultApplicationsGroup, mimeType, entryName));
}
