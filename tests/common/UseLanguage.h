// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Switches the interface language the way the settings window does; an empty
// file leaves the program in English.
#include "app/Globals.h"
#include "settings/Translation.h"

inline void UseLanguage(const QString &name, const QString &file)
{
    UnloadLanguageFile();
    CurrentLangName = name;
    LangFilePath = file;
    if (!file.isEmpty())
        LoadLanguageFile();
}
