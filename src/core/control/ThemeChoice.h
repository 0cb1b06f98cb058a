// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing a theme by name from outside: a script's name checked against the
// library, and stepping through the library in name order.
#include <QString>
#include <QStringList>

#include <variant>

// The library in name order, letter case aside (ties in a fixed order).
QStringList sortedThemeNames(QStringList names);

// The theme step places after current in the sorted list, wrapping at
// either end; a current name that is not listed counts as sitting where it
// would sort. Empty when the list is.
QString steppedTheme(const QStringList &sorted, const QString &current, int step);

// Installed names that a mistyped name probably meant, closest first.
QStringList closeThemeNames(const QString &name, const QStringList &installed);

struct ThemeNameError {
    QString line; // one line, for a terminal or a bus caller
};

// The installed theme a name means: itself, or the one name that differs
// only in letter case. A name that cannot be a theme folder, or none that
// is installed, gives one line saying so and listing close names.
std::variant<QString, ThemeNameError> resolveThemeName(const QString &name,
                                                       const QStringList &installed);

// --list-themes: one name a line, the current one marked.
QString themeListText(const QStringList &sorted, const QString &current);
