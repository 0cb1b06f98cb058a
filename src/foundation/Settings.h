// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every setting the program keeps in Settings.ini (section "Root"), one row
// each in a table of stored name, kind and default (Settings.cpp). The values
// are read once at start-up; a setting changes only through set(), which
// writes Settings.ini and then announces the change: windows follow a change
// by listening to changed(), not by being called.
#include "foundation/AtomicFile.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

// Where the update check asks unless a setting says otherwise.
inline const QString DefaultUpdateServerHost = QStringLiteral("update.sonalume.org");
inline const QString DefaultChineseMirrorHost = QStringLiteral("cn.update.sonalume.org");
// The spectrum's gain in dB: a stored value outside clamps.
inline constexpr int MinSensitivityGainDb = -12;
inline constexpr int MaxSensitivityGainDb = 36;

enum class Setting {
    Language,        // the language file's name; "Default" reads English
    MonitorIndex,    // the chosen monitor, counted from 0
    MonitorName,     // its output name: the platform may list it elsewhere when it comes back
    AnimationSpeed,  // how fast the bars move: an index into the speed list
    SensitivityGain, // the spectrum's gain in dB
    AutoSensitivity, // the gain adapts by itself
    SoundSource,     // the sound server's name of the recorded device; empty: the default output
    EveryMonitor,    // an overlay on every monitor instead of the chosen one
    ThemeName,       // the theme shown at start
    AutoStart,       // the stored flag; the login entry is the settings window's to change
    HighPerformanceMode,
    FirstRun,               // the first start's actions have not run yet
    HideForFullScreen,      // the spectrum yields to a full-screen window on its monitor
    SpectrumHidden,         // hidden from the tray menu, kept across restarts
    UpdateServerHost,       // where the update check asks; a mirror or test server can stand in
    ChineseMirrorHost,      // the same for a Chinese interface
    SoundSourceDescription, // how the list named SoundSource, to name it while it is away
    HideDelay,              // ms the overlay stays once the sound stops, before it fades out
};

class Settings : public QObject {
    Q_OBJECT
public:
    // The program's one instance, made on first use.
    static Settings &instance();

    // The name in Settings.ini, spelt as stored files have it ("MoniterIndex").
    static QString storedName(Setting key);

    // Reads every setting from the open settings file (see SettingsStore.h).
    // Unreadable or out-of-range values read as their defaults or clamp, as
    // the table says.
    void load();

    QVariant value(Setting key) const;
    int integer(Setting key) const { return value(key).toInt(); }
    bool flag(Setting key) const { return value(key).toBool(); }
    QString text(Setting key) const { return value(key).toString(); }

    // Sets the value, writes Settings.ini and announces key. A failed write
    // leaves one warning line with its reason; the value stays in memory and
    // in the store, which the next write tries again, and it is announced all
    // the same: the program goes on with it. Language loads its file before
    // the announcement, so listeners translate with the new language.
    FileWriteResult set(Setting key, const QVariant &value);
    // The value in memory alone: nothing written, nothing announced (a test
    // arranging what a start-up would have read).
    void setWithoutStoring(Setting key, const QVariant &value) { m_values[size_t(key)] = value; }
    // The chosen monitor's index and output name, announced once as MonitorIndex.
    FileWriteResult setMonitor(int index, const QString &name);

    // The theme shown: the stored one, or one shown without becoming the
    // stored choice (nothing written, nothing announced).
    QString themeName() const { return m_shownTheme; }
    QString themeFolder() const;
    QString themeFile() const;
    void showThemeWithoutStoring(const QString &name);

Q_SIGNALS:
    void changed(Setting key);
    // A write failed; told before the change is announced. The program tells
    // the user once: every later change fails the same way.
    void notSaved(const FileWriteResult &failure);

private:
    Settings();
    void store(Setting key, const QVariant &value);
    FileWriteResult commit(Setting key);

    std::vector<QVariant> m_values;
    QString m_shownTheme;
};
