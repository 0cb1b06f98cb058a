// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Switches the interface language the way the settings window does; an empty
// file leaves the program in English.
#include "foundation/Settings.h"
#include "foundation/Translation.h"

inline void useLanguage(const QString &name, const QString &file)
{
    unloadLanguageFile();
    Settings::instance().setWithoutStoring(Setting::Language, name);
    setLanguageFilePath(file);
    if (!file.isEmpty())
        loadLanguageFile();
}
