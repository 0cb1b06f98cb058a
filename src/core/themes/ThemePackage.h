// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Theme packages (".snp"): zip archives of theme folders. The theme manager
// packs one theme into PackagedFolder; opening a package unpacks it into
// packageRootFolder, where its "Themes" folder merges with the library.
// Nothing here shows a window: the callers supply the user's answers.
#include <QString>
#include <QtGlobal>

#include <functional>

// A package comes from outside. Real themes are a few megabytes in a few
// dozen files; these caps leave ample room for them while keeping a hostile
// package from filling the disk or holding the interface for long.
inline constexpr qint64 MaxImportBytes = 256LL * 1024 * 1024;
inline constexpr qint64 MaxImportItems = 10000; // files and created folders

struct PackageImportLimits {
    qint64 maxBytes = MaxImportBytes; // decompressed bytes, declared and actual
    qint64 maxItems = MaxImportItems;
};

// The two moments the user takes part in an import; each gets the finished,
// translated text.
struct PackageImportHooks {
    // True only for OK; unset counts as Cancel.
    std::function<bool(const QString &question)> confirmReplace;
    std::function<void(const QString &message)> reportFailure;
};

// Unpacks the package into packageRootFolder. Its first theme file decides
// where the theme goes: at "Themes/<name>/theme.snt" the package unpacks as
// stored; at "<name>/theme.snt" (a theme folder zipped by hand) its folders
// go into Themes/; at the top ("theme.snt" alone) its files become the theme
// Themes/<package file's base name>/. Returns the installed theme file's
// path ("/" separators), or empty when the package installs no theme (no
// theme file, or one anywhere else; it is then unpacked as stored) or the
// user declined to replace an existing theme. Failures, and a hand-made
// package whose theme name could not be listed, go to hooks.reportFailure;
// files unpacked before a failure stay.
QString importThemePackage(const QString &packagePath, const PackageImportHooks &hooks,
                           const PackageImportLimits &limits = {});

// The theme name a caller stores for an import result: the name of the
// folder holding the file, or empty when no file exists there or its folder
// is not directly in ThemesFolder.
QString importedThemeName(const QString &themeFile);

// Names the theme (the folder holding themeFile).
QString replaceThemeQuestion(const QString &themeFile);
QString unpackFailedMessage();

// What is wrong with a package file before it is read: nothing there, or no
// zip archive at all. Either is told as such, with the path.
enum class PackageFileProblem { None, Missing, NotZip };
PackageFileProblem packageFileProblem(const QString &packagePath);
QString packageFileProblemMessage(PackageFileProblem problem, const QString &packagePath);

// The path itself when nothing exists there, else the first free
// base + "(n)" + extension, n = 1, 2, ...
QString makeUniqueFileName(const QString &path);

// PackagedFolder + the name with blanks turned into "_" + ".snp", before
// makeUniqueFileName.
QString themePackageFileName(const QString &themeName);

enum class PackResult {
    Written,
    NoTheme,            // empty name: nothing to do
    ThemeFolderMissing, // the caller tells the user
    WriteFailed,        // silent; no package file is left behind
};

struct PackOutcome {
    PackResult result = PackResult::NoTheme;
    QString themeFolder; // with a trailing "/"
    QString packagePath; // where the package was (or would have been) written
};

// Packs the top-level, non-hidden regular files of ThemesFolder + name into
// a new package in PackagedFolder, each named by its path relative to
// packageRootFolder. The name is trimmed first.
PackOutcome packTheme(const QString &themeName);

QString themeFolderMissingMessage(const QString &themeFolder);
