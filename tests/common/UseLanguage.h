// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Switches the interface language the way the settings window does; an empty
// file leaves the program in English.
#include "foundation/Globals.h"
#include "foundation/Translation.h"

inline void useLanguage(const QString &name, const QString &file)
{
    unloadLanguageFile();
    CurrentLangName = name;
    LangFilePath = file;
    if (!file.isEmpty())
        loadLanguageFile();
}
