// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program-wide state: product constants, application folders and the
// in-memory copies of the settings. Filled once at start-up; a setting's copy
// changes afterwards only through Settings (Settings.h), which also writes
// the file and announces the change.
#include <QString>

inline const QString ProductDisplayName = QStringLiteral("Sonalume");
inline const QString ProductFolderName = QStringLiteral("Sonalume");
// The files of a theme folder.
inline const QString ThemeFileName = QStringLiteral("theme.snt");
inline const QString PreviewFileName = QStringLiteral("preview.jpg");
// The theme of a first start, and the first to show when the chosen one fails.
inline const QString DefaultThemeName = QStringLiteral("Default");

// Every folder string is absolute and ends with "/".
struct ApplicationFolders {
    QString exeFolder;
    QString tempFolder;
    QString myDocumentsFolder;
    QString appDataFolder;
    QString packageRootFolder;
    QString themesFolder;
    QString cacheFolder;
    QString dataFolder;
    QString packagedFolder;
    QString backupFolder;
    QString resFolder;
    QString langFolder;
};

extern ApplicationFolders Folders;

extern QString CurrentLangName;
extern QString LangFilePath;
extern int MonitorIndex;
extern QString MonitorName;
extern int AnimationSpeed;
extern int SensitivityGain;
extern bool AutoSensitivity;
extern QString SoundSource;
extern bool EveryMonitor;
extern QString CurrentThemeName;
extern QString CurrentThemeFolder;
extern QString CurrentThemeFile;
extern bool AutoStartEnabled;
extern bool HighPerformanceMode;
