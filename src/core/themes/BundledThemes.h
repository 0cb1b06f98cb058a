// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// True when some folder directly below themesFolder holds a theme.snt.
bool themeLibraryHasTheme(const QString &themesFolder);

// A first start (or a library the user emptied) gets the shipped themes, so
// the spectrum shows at once. Does nothing while any theme exists.
void installBundledThemes(const QString &bundledFolder, const QString &themesFolder);
