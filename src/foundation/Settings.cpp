// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/Settings.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

FileWriteResult Settings::commit(const QString &key)
{
    FileWriteResult written = flushSettingsFile();
    Q_EMIT settingChanged(key);
    return written;
}

FileWriteResult Settings::setLanguage(const QString &name)
{
    CurrentLangName = name;
    LangFilePath = languageFilePathFor(name);
    writeIniString(SettingKey::Root, SettingKey::LangName, name, QStringLiteral("Default"), false);
    loadLanguageFile();
    return commit(SettingKey::LangName);
}

FileWriteResult Settings::setMonitor(int index, const QString &name)
{
    MonitorIndex = index;
    MonitorName = name;
    writeIniInteger(SettingKey::Root, SettingKey::MonitorIndex, index, 0, false);
    writeIniString(SettingKey::Root, SettingKey::MonitorName, name, QString(), false);
    return commit(SettingKey::MonitorIndex);
}

FileWriteResult Settings::setAnimationSpeed(int speed)
{
    AnimationSpeed = speed;
    writeIniInteger(SettingKey::Root, SettingKey::AnimationSpeed, speed, 0, false);
    return commit(SettingKey::AnimationSpeed);
}

FileWriteResult Settings::setSensitivityGain(int gainDb)
{
    SensitivityGain = gainDb;
    writeIniInteger(SettingKey::Root, SettingKey::SensitivityGain, gainDb, 0, false);
    return commit(SettingKey::SensitivityGain);
}

FileWriteResult Settings::setAutoSensitivity(bool automatic)
{
    AutoSensitivity = automatic;
    // 0/1 as an integer, so that off, the default, stays out of the file.
    writeIniInteger(SettingKey::Root, SettingKey::AutoSensitivity, automatic ? 1 : 0, 0, false);
    return commit(SettingKey::AutoSensitivity);
}

FileWriteResult Settings::setSoundSource(const QString &device)
{
    SoundSource = device;
    writeIniString(SettingKey::Root, SettingKey::SoundSource, device, QString(), false);
    return commit(SettingKey::SoundSource);
}

FileWriteResult Settings::setEveryMonitor(bool every)
{
    EveryMonitor = every;
    writeIniInteger(SettingKey::Root, SettingKey::EveryMonitor, every ? 1 : 0, 0, false);
    return commit(SettingKey::EveryMonitor);
}

void Settings::showThemeWithoutStoring(const QString &name)
{
    CurrentThemeName = name;
    CurrentThemeFolder = withTrailingSlash(Folders.themesFolder + name);
    CurrentThemeFile = CurrentThemeFolder + ThemeFileName;
}

FileWriteResult Settings::setThemeName(const QString &name)
{
    showThemeWithoutStoring(name);
    // An empty default: "Default" is written too when chosen.
    writeIniString(SettingKey::Root, SettingKey::ThemeName, name, QString(), false);
    return commit(SettingKey::ThemeName);
}

FileWriteResult Settings::setAutoStart(bool enabled)
{
    AutoStartEnabled = enabled;
    writeIniBool(SettingKey::Root, SettingKey::AutoStart, enabled, true, false);
    return commit(SettingKey::AutoStart);
}

FileWriteResult Settings::setHighPerformanceMode(bool enabled)
{
    HighPerformanceMode = enabled;
    writeIniBool(SettingKey::Root, SettingKey::HighPerformanceMode, enabled, false, false);
    return commit(SettingKey::HighPerformanceMode);
}

FileWriteResult Settings::setSpectrumHidden(bool hidden)
{
    writeIniBool(SettingKey::Root, SettingKey::SpectrumHidden, hidden, false, false);
    return commit(SettingKey::SpectrumHidden);
}

FileWriteResult Settings::setFirstRunDone()
{
    writeIniBool(SettingKey::Root, SettingKey::IsFirstRun, false, true, false);
    return commit(SettingKey::IsFirstRun);
}
