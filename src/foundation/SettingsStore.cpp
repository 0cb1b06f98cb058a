// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/SettingsStore.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/AtomicFile.h"
#include "foundation/IniDocument.h"
#include "foundation/Logging.h"
#include "foundation/Settings.h"
#include "foundation/Translation.h"

#include <QFile>

#include <memory>

// Keeps Settings.ini as one document in memory that the read and write functions share. The first
// access opens the file at SettingsFilePath, writes change the document, and flushSettingsFile()
// puts the whole of it on disk. Reading changes the document too: a key whose value equals the
// default is removed from it. loadStartupSettings() sets the path, discards any earlier document
// and then has Settings read its values.
QString SettingsFilePath;

namespace {

// Null means that no document is loaded, which is different from an empty one, as a missing file
// gives.
std::unique_ptr<IniDocument> loadedStore;

IniDocument &store()
{
    if (!loadedStore)
        openSettingsFile();
    // With no path set, opening leaves the pointer null; an empty document then lets reads return
    // defaults and writes stay in memory.
    if (!loadedStore)
        loadedStore = std::make_unique<IniDocument>();
    return *loadedStore;
}

// Adds the owner's write permission to an existing file that lacks it, since QSaveFile refuses to
// replace a file that is not writable.
void makeOwnerWritable(const QString &path)
{
    QFile file(path);
    if (file.exists() && !(file.permissions() & QFileDevice::WriteOwner))
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
}

} // namespace

// Writes to value only on success, so a caller's preset survives unreadable text. Blanks around
// the number are accepted, and so is a prefix of "0X".
bool parseIniInteger(const QString &text, int *value)
{
    const QString t = text.trimmed();
    bool ok = false;
    int parsed = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Hexadecimal values are 32-bit patterns: 0xFFFFFFFF reads as -1.
        const uint bits = t.mid(2).toUInt(&ok, 16);
        parsed = int(bits);
    } else {
        parsed = t.toInt(&ok, 10);
    }
    if (ok)
        *value = parsed;
    return ok;
}

void openSettingsFile(const QString &path)
{
    // An empty path keeps the current one and reads that file again.
    if (!path.isEmpty())
        SettingsFilePath = path;
    if (SettingsFilePath.isEmpty())
        return;
    QFile file(SettingsFilePath);
    QByteArray bytes;
    // A file that is missing or cannot be opened leaves bytes empty, and the result is an empty
    // document, not an error.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Replaces the former document, along with changes not yet flushed.
    loadedStore = std::make_unique<IniDocument>(IniDocument::parse(bytes));
}

FileWriteResult flushSettingsFile()
{
    if (!loadedStore || SettingsFilePath.isEmpty())
        return FileWriteResult::failed(QStringLiteral("no settings file is open"));
    FileWriteResult result = writeFileAtomically(SettingsFilePath, loadedStore->toUtf16LeBytes());
    if (!result)
        qCWarning(lcSettings) << "settings not saved:" << result.reason()
                              << "; the values stay in memory";
    return result;
}

void closeSettingsFile()
{
    // Discards without writing. The path stays, so the next access reads the file again.
    loadedStore.reset();
}

QString readIniString(const QString &section, const QString &key, const QString &defaultValue)
{
    IniDocument &s = store();
    QString result = s.contains(section, key) ? s.value(section, key) : defaultValue;
    // The key leaves only the document here; the file keeps its line until the next flush.
    if (result == defaultValue)
        s.removeKey(section, key);
    return result;
}

int readIniInteger(const QString &section, const QString &key, int defaultValue)
{
    IniDocument &s = store();
    int result = defaultValue;
    // A missing key skips the parse and keeps the default set above. Unreadable text gives the
    // default as well, so its line is removed below.
    if (s.contains(section, key) && !parseIniInteger(s.value(section, key), &result))
        result = defaultValue;
    if (result == defaultValue)
        s.removeKey(section, key);
    return result;
}

bool readIniBool(const QString &section, const QString &key, bool defaultValue)
{
    IniDocument &s = store();
    bool result = defaultValue;
    int number = 0;
    // Each readable number but 0 counts as true; "2" reads as true.
    if (s.contains(section, key) && parseIniInteger(s.value(section, key), &number))
        result = number != 0;
    if (result == defaultValue)
        s.removeKey(section, key);
    return result;
}

void writeIniString(const QString &section, const QString &key, const QString &value,
                    const QString &defaultValue, bool flush)
{
    IniDocument &s = store();
    if (value == defaultValue)
        s.removeKey(section, key);
    else
        s.setValue(section, key, value);
    // The result is dropped here; a failed write has already been logged by flushSettingsFile().
    if (flush)
        flushSettingsFile();
}

void writeIniInteger(const QString &section, const QString &key, int value, int defaultValue,
                     bool flush)
{
    IniDocument &s = store();
    if (value == defaultValue)
        s.removeKey(section, key);
    else
        s.setValue(section, key, QString::number(value));
    if (flush)
        flushSettingsFile();
}

void writeIniBool(const QString &section, const QString &key, bool value, bool /*defaultValue*/,
                  bool flush)
{
    // Flags are always stored: "isFirstRun=0" must reach the file.
    store().setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    if (flush)
        flushSettingsFile();
}

void loadStartupSettings()
{
    loadStartupSettings(systemFolderSources());
}

void loadStartupSettings(const FolderSources &sources)
{
    // The folders come first because the settings path is built from them.
    resolveApplicationFolders(sources);
    // Without this, load() would read from a document already in memory instead of the file at the
    // new path.
    closeSettingsFile();
    SettingsFilePath = applicationFolders().appDataFolder + QStringLiteral("Settings.ini");
    makeOwnerWritable(SettingsFilePath);
    // The first read inside load() opens the file, so the path and the permission must be settled
    // before it.
    Settings::instance().load();
}
