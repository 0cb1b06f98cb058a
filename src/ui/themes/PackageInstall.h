// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class Settings;

// Installs a package the user opened (at start or handed over by a second
// start): imports it, asking before a theme is replaced and telling of a
// failure in message boxes; a theme it installs becomes the current one and
// is stored as ThemeName in settings at once. Returns that theme's name, or
// empty when nothing was installed and nothing changed.
QString installThemePackage(const QString &packagePath, Settings &settings);
