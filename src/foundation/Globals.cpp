// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/Globals.h"

// Defines the one instance of each extern variable in Globals.h, with the value it holds until
// other code assigns it; strings without an initializer start empty.
ApplicationFolders Folders;

QString CurrentLangName = QStringLiteral("Default");
QString LangFilePath;
int MonitorIndex = 0;
QString MonitorName;
int AnimationSpeed = 0;
int SensitivityGain = 0;
bool AutoSensitivity = false;
QString SoundSource;
bool EveryMonitor = false;
QString CurrentThemeName = DefaultThemeName;
QString CurrentThemeFolder;
QString CurrentThemeFile;
bool AutoStartEnabled = true;
bool HighPerformanceMode = false;
