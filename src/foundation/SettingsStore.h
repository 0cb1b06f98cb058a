// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "foundation/AtomicFile.h"

// The one settings store behind Settings.ini. Values equal to their default
// are never kept; every caller flushes right after its write. The program
// changes a setting through Settings (Settings.h), which does both.
#include <QString>

extern QString SettingsFilePath;

// Keys of section "Root".
namespace SettingKey {
inline const QString Root = QStringLiteral("Root");
inline const QString LangName = QStringLiteral("LangName");
inline const QString MonitorIndex = QStringLiteral("MoniterIndex");
// The chosen monitor's output name beside its index: the platform may list it
// at another place when it comes back.
inline const QString MonitorName = QStringLiteral("MonitorName");
inline const QString AnimationSpeed = QStringLiteral("Spirituality");
// The spectrum's gain in dB, and 1 when it adapts by itself.
inline const QString SensitivityGain = QStringLiteral("SensitivityGain");
inline const QString AutoSensitivity = QStringLiteral("AutoSensitivity");
// The sound server's name of the device recorded; empty follows the default output.
inline const QString SoundSource = QStringLiteral("SoundSource");
// 1 shows an overlay on every monitor instead of the chosen one.
inline const QString EveryMonitor = QStringLiteral("EveryMonitor");
inline const QString ThemeName = QStringLiteral("ThemeName");
inline const QString AutoStart = QStringLiteral("AutoStart");
inline const QString HighPerformanceMode = QStringLiteral("EnabledHighPerformanceMode");
inline const QString IsFirstRun = QStringLiteral("isFirstRun");
// 0 keeps the spectrum over full-screen windows on its monitor.
inline const QString HideForFullScreen = QStringLiteral("HideForFullScreen");
// 1 while the user has the spectrum hidden from the tray menu.
inline const QString SpectrumHidden = QStringLiteral("SpectrumHidden");
inline const QString UpdateServerHost = QStringLiteral("UpdateServerHost");
inline const QString ChineseMirrorHost = QStringLiteral("ChineseMirrorHost");
} // namespace SettingKey

// Where the update check asks; a setting so that a mirror or a test server
// can stand in without a rebuild.
inline const QString DefaultUpdateServerHost = QStringLiteral("update.sonalume.org");
inline const QString DefaultChineseMirrorHost = QStringLiteral("cn.update.sonalume.org");

void openSettingsFile(const QString &path = QString());
// Writes the store out whole. On failure the old file stays, the store keeps
// its values, and one warning line says why; the result says it too.
FileWriteResult flushSettingsFile();
// Drops the store without flushing (program end, tests).
void closeSettingsFile();

QString readIniString(const QString &section, const QString &key, const QString &defaultValue);
int readIniInteger(const QString &section, const QString &key, int defaultValue);
bool readIniBool(const QString &section, const QString &key, bool defaultValue);
void writeIniString(const QString &section, const QString &key, const QString &value,
                    const QString &defaultValue, bool flush);
void writeIniInteger(const QString &section, const QString &key, int value, int defaultValue,
                     bool flush);
void writeIniBool(const QString &section, const QString &key, bool value, bool defaultValue,
                  bool flush);

// Resolves the folders and copies every setting into its in-memory global.
struct FolderSources;
void loadStartupSettings(const FolderSources &sources);
void loadStartupSettings();

// Integer text as the store reads it: decimal, or hexadecimal after "0x"/"0X".
bool parseIniInteger(const QString &text, int *value);
