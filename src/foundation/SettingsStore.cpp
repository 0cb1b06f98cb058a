// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/SettingsStore.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/AtomicFile.h"
#include "foundation/Globals.h"
#include "foundation/IniDocument.h"
#include "foundation/Logging.h"
#include "foundation/Translation.h"

#include <QFile>

#include <memory>

QString SettingsFilePath;

namespace {

std::unique_ptr<IniDocument> store;

IniDocument &Store()
{
    if (!store)
        OpenSettingsFile();
    if (!store)
        store = std::make_unique<IniDocument>();
    return *store;
}

void MakeOwnerWritable(const QString &path)
{
    QFile file(path);
    if (file.exists() && !(file.permissions() & QFileDevice::WriteOwner))
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
}

} // namespace

bool ParseIniInteger(const QString &text, int *value)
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

void OpenSettingsFile(const QString &path)
{
    if (!path.isEmpty())
        SettingsFilePath = path;
    if (SettingsFilePath.isEmpty())
        return;
    QFile file(SettingsFilePath);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    store = std::make_unique<IniDocument>(IniDocument::parse(bytes));
}

FileWriteResult FlushSettingsFile()
{
    if (!store || SettingsFilePath.isEmpty())
        return FileWriteResult::Failed(QStringLiteral("no settings file is open"));
    FileWriteResult result = WriteFileAtomically(SettingsFilePath, store->toUtf16LeBytes());
    if (!result)
        qCWarning(lcSettings) << "settings not saved:" << result.reason()
                              << "; the values stay in memory";
    return result;
}

void CloseSettingsFile()
{
    store.reset();
}

QString ReadIniString(const QString &section, const QString &key, const QString &defaultValue)
{
    IniDocument &s = Store();
    const QString result = s.contains(section, key) ? s.value(section, key) : defaultValue;
    if (result == defaultValue)
        s.removeKey(section, key);
    return result;
}

int ReadIniInteger(const QString &section, const QString &key, int defaultValue)
{
    IniDocument &s = Store();
    int result = defaultValue;
    if (s.contains(section, key) && !ParseIniInteger(s.value(section, key), &result))
        result = defaultValue;
    if (result == defaultValue)
        s.removeKey(section, key);
    return result;
}

bool ReadIniBool(const QString &section, const QString &key, bool defaultValue)
{
    IniDocument &s = Store();
    bool result = defaultValue;
    int number = 0;
    if (s.contains(section, key) && ParseIniInteger(s.value(section, key), &number))
        result = number != 0;
    if (result == defaultValue)
        s.removeKey(section, key);
    return result;
}

void WriteIniString(const QString &section, const QString &key, const QString &value,
                    const QString &defaultValue, bool flush)
{
    IniDocument &s = Store();
    if (value == defaultValue)
        s.removeKey(section, key);
    else
        s.setValue(section, key, value);
    if (flush)
        FlushSettingsFile();
}

void WriteIniInteger(const QString &section, const QString &key, int value, int defaultValue,
                     bool flush)
{
    IniDocument &s = Store();
    if (value == defaultValue)
        s.removeKey(section, key);
    else
        s.setValue(section, key, QString::number(value));
    if (flush)
        FlushSettingsFile();
}

void WriteIniBool(const QString &section, const QString &key, bool value, bool /*defaultValue*/,
                  bool flush)
{
    // Flags are always stored: "isFirstRun=0" must reach the file.
    Store().setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
    if (flush)
        FlushSettingsFile();
}

void LoadStartupSettings()
{
    LoadStartupSettings(SystemFolderSources());
}

void LoadStartupSettings(const FolderSources &sources)
{
    ResolveApplicationFolders(sources);
    CloseSettingsFile();
    SettingsFilePath = Folders.appDataFolder + QStringLiteral("Settings.ini");
    using namespace SettingKey;
    CurrentLangName = ReadIniString(Root, LangName, QStringLiteral("Default"));
    LangFilePath = LanguageFilePathFor(CurrentLangName);
    MakeOwnerWritable(SettingsFilePath);
    ::MonitorIndex = ReadIniInteger(Root, SettingKey::MonitorIndex, 0);
    ::MonitorName = ReadIniString(Root, SettingKey::MonitorName, QString());
    ::AnimationSpeed = ReadIniInteger(Root, SettingKey::AnimationSpeed, 0);
    ::SensitivityGain = ReadIniInteger(Root, SettingKey::SensitivityGain, 0);
    ::AutoSensitivity = ReadIniInteger(Root, SettingKey::AutoSensitivity, 0) != 0;
    ::SoundSource = ReadIniString(Root, SettingKey::SoundSource, QString());
    ::EveryMonitor = ReadIniInteger(Root, SettingKey::EveryMonitor, 0) != 0;
    CurrentThemeName = ReadIniString(Root, ThemeName, DefaultThemeName);
    CurrentThemeFolder = WithTrailingSlash(Folders.themesFolder + CurrentThemeName);
    CurrentThemeFile = CurrentThemeFolder + ThemeFileName;
    AutoStartEnabled = ReadIniBool(Root, AutoStart, true);
    ::HighPerformanceMode = ReadIniBool(Root, SettingKey::HighPerformanceMode, false);
}
