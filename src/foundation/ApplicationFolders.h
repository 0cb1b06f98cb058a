// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Where the folders come from; the real ones are read from the system, tests
// pass their own.
struct FolderSources {
    QString exeFolder;       // folder of the running program
    QString homeFolder;      // the user's home: no per-user folder lies outside it
    QString documentsFolder; // XDG documents folder, empty when unknown
    QString dataHomeFolder;  // $XDG_DATA_HOME, ~/.local/share when unset
};

FolderSources systemFolderSources();

// Every folder string is absolute and ends with "/".
struct ApplicationFolders {
    QString exeFolder;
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

// The folders resolved at start-up.
const ApplicationFolders &applicationFolders();
// Other folders in their place (tests).
void useApplicationFolders(const ApplicationFolders &folders);

// Fills applicationFolders() from the sources and creates the per-user folders.
// The user folder is the portable AppData beside the program; else a
// Sonalume folder that already exists in the documents folder or the data
// home; else a new one in the documents folder (made when missing) or, when
// that cannot be made, in the data home.
void resolveApplicationFolders(const FolderSources &sources);
void resolveApplicationFolders();

// Creates one folder level; the parent must exist. Refusals are ignored.
void ensureFolder(const QString &path);

// Appends "/" when missing.
QString withTrailingSlash(const QString &path);
// Something is there, a link that leads nowhere included: nothing may be put in its place.
bool pathTaken(const QString &path);
