// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "foundation/AtomicFile.h"

// The one settings store behind Settings.ini. Values equal to their default
// are never kept; every caller flushes right after its write. The program
// changes a setting through Settings (Settings.h), which does both.
#include <QString>

extern QString SettingsFilePath;

// The one section of Settings.ini; the keys are the settings' stored names
// (Settings::storedName).
namespace SettingKey {
inline const QString Root = QStringLiteral("Root");
} // namespace SettingKey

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

// Resolves the folders, opens Settings.ini of the user folder and reads every setting.
struct FolderSources;
void loadStartupSettings(const FolderSources &sources);
void loadStartupSettings();

// Integer text as the store reads it: decimal, or hexadecimal after "0x"/"0X".
bool parseIniInteger(const QString &text, int *value);
