// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text the program shows passes through Translate; the English text is
// the key and the language file of languageFilePath() supplies its replacement.
#include <QString>

inline const QString LangSection = QStringLiteral("Lang");

QString translate(const QString &text, const QString &section = LangSection);
// The file of the language in force; setting it loads nothing yet.
void setLanguageFilePath(const QString &path);
QString languageFilePath();
// Loads path and makes it the file in force; an empty path reloads the file in force.
void loadLanguageFile(const QString &path = QString());
bool isChineseUi();
QString languageDisplayName();
// The file to load for a stored language name. A name without its file (a
// first start stores "Default") reads the shipped English words, so the user
// sees plain English and the language list shows which language is in force.
QString languageFilePathFor(const QString &name);
// The name a language file gives itself (LangName in [Lang]); its file's base
// name when it gives none.
QString languageFileDisplayName(const QString &path);
// Drops the loaded table (program end, tests).
void unloadLanguageFile();

// Puts argument in place of the first "%s", as the program's texts expect.
QString formatPercentS(const QString &text, const QString &argument);
