// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Where the folders come from; the real ones are read from the system, tests
// pass their own.
struct FolderSources {
    QString exeFolder;       // folder of the running program
    QString tempFolder;      // the system's temporary folder
    QString documentsFolder; // XDG documents folder, empty when unknown
};

FolderSources SystemFolderSources();

// Fills Folders from the sources and creates the per-user folders.
void ResolveApplicationFolders(const FolderSources &sources);
void ResolveApplicationFolders();

// Creates one folder level; the parent must exist. Refusals are ignored.
void EnsureFolder(const QString &path);

// Appends "/" when missing.
QString WithTrailingSlash(const QString &path);
// Something is there, a link that leads nowhere included: nothing may be put in its place.
bool PathTaken(const QString &path);
