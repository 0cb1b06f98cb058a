// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way a setting changes while the program runs. Each change sets the
// in-memory copy (Globals.h), stores the value with the default that the key
// keeps out of the file, writes Settings.ini and then announces the key;
// windows follow a change by listening to settingChanged, not by being called.
#include "foundation/AtomicFile.h"

#include <QObject>
#include <QString>

class Settings : public QObject {
    Q_OBJECT
public:
    // The program's one instance, made on first use.
    static Settings &instance();

    // Each returns what became of writing Settings.ini. A failed write leaves
    // one warning line with its reason (flushSettingsFile's); the new value
    // then stays in memory and in the store, which the next write tries
    // again, and it is announced all the same: the program goes on with it.

    // CurrentLangName and LangFilePath; the language file is loaded before
    // the announcement, so listeners translate with the new language.
    FileWriteResult setLanguage(const QString &name);
    // MonitorIndex and MonitorName, the chosen monitor's output name beside
    // its index; announced as SettingKey::MonitorIndex.
    FileWriteResult setMonitor(int index, const QString &name);
    FileWriteResult setAnimationSpeed(int speed);
    // The spectrum's gain in dB and whether it adapts by itself; announced
    // as SettingKey::SensitivityGain and SettingKey::AutoSensitivity.
    FileWriteResult setSensitivityGain(int gainDb);
    FileWriteResult setAutoSensitivity(bool automatic);
    // The sound server's name of the recorded device; empty for the default output.
    FileWriteResult setSoundSource(const QString &device);
    FileWriteResult setEveryMonitor(bool every);
    // CurrentThemeName, CurrentThemeFolder and CurrentThemeFile.
    FileWriteResult setThemeName(const QString &name);
    // The stored flag only: the login entry is the settings window's to change.
    FileWriteResult setAutoStart(bool enabled);
    FileWriteResult setHighPerformanceMode(bool enabled);
    // The spectrum hidden from the tray menu, kept across restarts; the tray
    // window holds the copy.
    FileWriteResult setSpectrumHidden(bool hidden);
    // The first start's actions have run ("isFirstRun" becomes 0).
    FileWriteResult setFirstRunDone();

    // The current theme's copies alone, for a theme shown without becoming
    // the stored choice: nothing is written and nothing is announced.
    static void showThemeWithoutStoring(const QString &name);

Q_SIGNALS:
    // key is the SettingKey of the setting that changed.
    void settingChanged(const QString &key);

private:
    Settings() = default;
    // Writes the store to Settings.ini and announces key.
    FileWriteResult commit(const QString &key);
};
