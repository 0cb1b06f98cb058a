// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The theme library: the theme folders directly below ThemesFolder, and the
// theme manager's changes to it. Nothing here shows a window.
#include <QString>
#include <QStringList>

// Names of the entries below themesFolder that are neither hidden nor special
// files and hold a file "theme.snt", by name (letter case aside), so the list
// reads the same each time and a new theme lands where its name puts it.
QStringList listThemes(const QString &themesFolder);

// One visible entry directly below a folder: anything else would lead out of
// the library or make a theme that the list never shows.
bool isPlainFolderName(const QString &name);

enum class NewThemeResult {
    NoName,       // blank answer: nothing to do
    Exists,       // the caller tells the user
    CreateFailed, // the caller tells the user; nothing was made
    Created,
};

struct NewThemeOutcome {
    NewThemeResult result = NewThemeResult::NoName;
    QString folder; // ThemesFolder + the name (untrimmed) + "/"
    QString error;  // CreateFailed: why, in the system's words where it gave some
};

// Makes the folder ThemesFolder + name (one level) and copies the template's
// preview.jpg and theme.snt into it, each when present. A name that is not a
// single visible folder name (a separator, ".", "..", a leading dot) would put
// the theme outside the library or out of sight, and is refused as
// CreateFailed.
NewThemeOutcome createThemeFromTemplate(const QString &name, const QString &templateFolder);

QString themeExistsMessage();
// The failure, the folder and why.
QString createFolderFailedMessage(const QString &folder, const QString &error);

// Sets the theme folder aside in BackupFolder, under a free name there
// (name, name(1), ...), so deleting a theme loses nothing. False when the
// name is no theme folder or the move failed; the theme then stays.
bool moveThemeToBackup(const QString &name);

QString deleteThemeQuestion(const QString &name);

enum class ThemeCopyResult {
    Done,
    BadName, // no single visible folder name: nothing happens
    Exists,  // the name is taken; nothing is replaced
    NoTheme, // the source is no theme of the library
    Failed,  // the file system refused; nothing is left half made
};

// Copies the theme folder `from` (its files and folders) as the new theme
// `to`, made aside first and moved into place whole.
ThemeCopyResult duplicateTheme(const QString &from, const QString &to);
// Renames the theme folder; the name `to` must be free.
ThemeCopyResult renameTheme(const QString &from, const QString &to);
// The message for a result other than Done, naming the theme.
QString themeCopyFailedMessage(ThemeCopyResult result, const QString &name);
// "Neon copy", "Neon copy 2", ...: the first that is free in the library.
QString freeCopyName(const QString &name);

// The theme to show instead of the current one when it is deleted: Default,
// or when that is the one going, the first other theme of the library; empty
// when no other is left.
QString themeShownAfterDeleting(const QString &deleted, const QStringList &library);
