// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeLibrary.h"
#include "common/LibraryTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QDirIterator>
#include <QFile>

namespace {

// Every path below a folder, hidden ones included, sorted.
QStringList below(const QString &folder)
{
    QStringList paths;
    // Hidden is needed so that dot names show up in the before-and-after comparisons, and
    // NoDotAndDotDot keeps the folder itself and its parent out of the list. Subfolders appear as
    // entries of their own as well as being entered, so a stray empty folder counts as a change
    // too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // Cutting off the folder's own length leaves relative paths. The folder must therefore end in
    // a slash to give "theme.snt" and not "/theme.snt". A folder that does not exist gives an
    // empty list, as an empty one does.
    while (it.hasNext())
        paths << it.next().mid(folder.size());
    // The iterator promises no order, and callers compare whole lists.
    paths.sort();
    return paths;
}

TEST(ThemeLibrary, ListsVisibleFoldersHoldingAThemeFile)
{
    LibraryTree library;
    EXPECT_TRUE(listThemes(applicationFolders().themesFolder).isEmpty());
    // A missing folder gives an empty list, not a failure.
    EXPECT_TRUE(listThemes(library.root + QStringLiteral("Missing/")).isEmpty());

    library.addTheme(QStringLiteral("Neon"));
    library.addTheme(QStringLiteral("My Theme"));
    // From here on come decoys that must stay out of the list: a hidden theme, a folder without
    // theme.snt, one where theme.snt is itself a folder, and a theme.snt lying directly in the
    // themes folder.
    library.addTheme(QStringLiteral(".Hidden"));
    QDir().mkpath(applicationFolders().themesFolder + QStringLiteral("NoThemeFile"));
    QDir().mkpath(applicationFolders().themesFolder
                  + QStringLiteral("FolderNamedLikeIt/theme.snt"));
    TempTree::write(applicationFolders().themesFolder + QStringLiteral("theme.snt"),
                    LibraryTree::ThemeText);

    // In plain byte order this lower-case name would come after "Zebra", so its place at the front
    // of the expected list proves that case is ignored.
    library.addTheme(QStringLiteral("aurora"));
    library.addTheme(QStringLiteral("Zebra"));
    // By name, letter case aside, whatever order the folders were made in.
    EXPECT_EQ(listThemes(applicationFolders().themesFolder),
              (QStringList{QStringLiteral("aurora"), QStringLiteral("My Theme"),
                           QStringLiteral("Neon"), QStringLiteral("Zebra")}));
}

TEST(ThemeLibrary, NewThemeCopiesTheTemplate)
{
    LibraryTree library;
    const QString templateFolder = applicationFolders().resFolder + QStringLiteral("Template/");
    TempTree::write(templateFolder + QStringLiteral("theme.snt"), LibraryTree::ThemeText);
    TempTree::write(templateFolder + QStringLiteral("preview.jpg"), "picture");

    // The blanks around the name must survive: a name is refused when it is nothing but blanks,
    // yet an accepted one is not trimmed.
    const NewThemeOutcome made
        = createThemeFromTemplate(QStringLiteral(" Spaced "), templateFolder);
    EXPECT_EQ(made.result, NewThemeResult::Created);
    // The answer is the folder's name as typed, blanks included.
    EXPECT_EQ(made.folder, applicationFolders().themesFolder + QStringLiteral(" Spaced /"));
    EXPECT_EQ(TempTree::read(made.folder + QStringLiteral("theme.snt")), LibraryTree::ThemeText);
    EXPECT_EQ(TempTree::read(made.folder + QStringLiteral("preview.jpg")), "picture");

    // A template without its files still makes the folder.
    QFile::remove(templateFolder + QStringLiteral("preview.jpg"));
    // Both files are gone now but the template folder remains, so the outcome is still Created,
    // with nothing copied.
    QFile::remove(templateFolder + QStringLiteral("theme.snt"));
    const NewThemeOutcome bare = createThemeFromTemplate(QStringLiteral("Bare"), templateFolder);
    EXPECT_EQ(bare.result, NewThemeResult::Created);
    EXPECT_TRUE(below(bare.folder).isEmpty());
}

TEST(ThemeLibrary, NewThemeRefusesNamesThatAreNoPlainFolderName)
{
    LibraryTree library;
    library.addTheme(QStringLiteral("Neon"));
    const QString templateFolder = applicationFolders().resFolder + QStringLiteral("Template/");
    TempTree::write(templateFolder + QStringLiteral("theme.snt"), LibraryTree::ThemeText);
    // Taken after the setup and over more than the themes folder, so that a folder made by
    // "../Escape" would show up as a difference.
    const QStringList before = below(library.tree.path(QString()));

    struct Case {
        QString name;
        NewThemeResult result;
    };
    // Blank names and taken names have results of their own; the other refusals share
    // CreateFailed. A backslash is an ordinary character in Unix file names, so "..\Escape" is
    // refused by rule and not by the system. The 300 letters break no such rule, but exceed the
    // usual limit of 255 bytes for one name.
    const Case cases[] = {
        {QStringLiteral("   "), NewThemeResult::NoName},
        {QString(), NewThemeResult::NoName},
        {QStringLiteral("Neon"), NewThemeResult::Exists},
        {QStringLiteral("../Escape"), NewThemeResult::CreateFailed},
        {QStringLiteral(".."), NewThemeResult::CreateFailed},
        {QStringLiteral("."), NewThemeResult::CreateFailed},
        {QStringLiteral("a/b"), NewThemeResult::CreateFailed},
        {QStringLiteral("/tmp/x"), NewThemeResult::CreateFailed},
        {QStringLiteral("..\\Escape"), NewThemeResult::CreateFailed},
        {QStringLiteral(".hidden"), NewThemeResult::CreateFailed},
        {QString(300, QLatin1Char('n')), NewThemeResult::CreateFailed}, // longer than a name can be
    };
    for (const Case &c : cases) {
        const NewThemeOutcome outcome = createThemeFromTemplate(c.name, templateFolder);
        EXPECT_EQ(outcome.result, c.result) << c.name.toStdString();
        if (c.result == NewThemeResult::CreateFailed) {
            // The folder is reported even though it was not made: the themes folder, the name
            // exactly as typed, and a slash.
            EXPECT_EQ(outcome.folder,
                      applicationFolders().themesFolder + c.name + QLatin1Char('/'));
            EXPECT_FALSE(outcome.error.isEmpty())
                << "the message says why: " << c.name.toStdString();
        }
    }
    EXPECT_EQ(below(library.tree.path(QString())), before);
    // The system's words for the name the folder system refuses.
    EXPECT_EQ(createThemeFromTemplate(QString(300, QLatin1Char('n')), templateFolder).error,
              QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)));
    // The match is exact: the folder after the colon, then the reason on a line of its own.
    EXPECT_EQ(createFolderFailedMessage(QStringLiteral("/x/"), QStringLiteral("Permission denied")),
              QStringLiteral("Create folder faild : /x/\nPermission denied"));
}

TEST(ThemeLibrary, DeleteSetsTheFolderAsideUnderAFreeName)
{
    LibraryTree library;
    library.addTheme(QStringLiteral("Neon"));
    TempTree::write(applicationFolders().themesFolder + QStringLiteral("Neon/image.png"), "image");
    // An assertion that stops the test, since everything below relies on the first backup being in
    // place.
    ASSERT_TRUE(moveThemeToBackup(QStringLiteral("Neon")));
    EXPECT_FALSE(QFileInfo::exists(applicationFolders().themesFolder + QStringLiteral("Neon")));
    EXPECT_EQ(below(applicationFolders().backupFolder + QStringLiteral("Neon/")),
              (QStringList{QStringLiteral("image.png"), QStringLiteral("theme.snt")}));

    // An empty folder in the way is not replaced.
    QDir().mkpath(applicationFolders().backupFolder + QStringLiteral("Neon(1)"));
    // Backup now holds "Neon" from the first move and the empty "Neon(1)", so this second theme
    // has to become "Neon(2)". The empty folder matters because a POSIX rename may silently
    // replace an empty directory.
    library.addTheme(QStringLiteral("Neon"));
    ASSERT_TRUE(moveThemeToBackup(QStringLiteral("Neon")));
    EXPECT_TRUE(below(applicationFolders().backupFolder + QStringLiteral("Neon(1)/")).isEmpty());
    EXPECT_EQ(below(applicationFolders().backupFolder + QStringLiteral("Neon(2)/")),
              QStringList{QStringLiteral("theme.snt")});

    // A missing Backup folder is made first.
    QDir(applicationFolders().backupFolder).removeRecursively();
    library.addTheme(QStringLiteral("Other"));
    EXPECT_TRUE(moveThemeToBackup(QStringLiteral("Other")));
    EXPECT_TRUE(
        QFileInfo(applicationFolders().backupFolder + QStringLiteral("Other/theme.snt")).isFile());

    const QStringList before = below(library.tree.path(QString()));
    // Apart from "Missing", these are no plain folder names: "." and "Neon/.." lead to the themes
    // folder itself and ".." to its parent, so accepting one would move far more than a single
    // theme.
    for (const char *name : {"Missing", "..", ".", "", "../Themes", "Neon/.."})
        EXPECT_FALSE(moveThemeToBackup(QLatin1String(name))) << name;
    EXPECT_EQ(below(library.tree.path(QString())), before);
}

TEST(ThemeLibrary, DuplicateAndRenameTakeOnlyFreePlainNames)
{
    LibraryTree library;
    library.addTheme(QStringLiteral("Neon"));
    // A nested file shows that the copy goes into subfolders.
    QDir().mkpath(applicationFolders().themesFolder + QStringLiteral("Neon/art"));
    TempTree::write(applicationFolders().themesFolder + QStringLiteral("Neon/art/glow.png"), "png");
    library.addTheme(QStringLiteral("Plain"));
    const QString themes = applicationFolders().themesFolder;

    // This only proposes a name and creates nothing; otherwise the duplication below would be
    // refused as Exists.
    EXPECT_EQ(freeCopyName(QStringLiteral("Neon")), QStringLiteral("Neon copy"));
    ASSERT_EQ(duplicateTheme(QStringLiteral("Neon"), QStringLiteral("Neon copy")),
              ThemeCopyResult::Done);
    EXPECT_EQ(below(themes + QStringLiteral("Neon copy/")),
              (QStringList{QStringLiteral("art"), QStringLiteral("art/glow.png"),
                           QStringLiteral("theme.snt")}));
    // The copied folder must be as accessible as its source, not left with narrower rights such as
    // the owner-only ones of a temporary directory.
    EXPECT_EQ(QFileInfo(themes + QStringLiteral("Neon copy")).permissions(),
              QFileInfo(themes + QStringLiteral("Neon")).permissions());
    // The first copy has taken "Neon copy", and numbering goes on from 2.
    EXPECT_EQ(freeCopyName(QStringLiteral("Neon")), QStringLiteral("Neon copy 2"));

    ASSERT_EQ(renameTheme(QStringLiteral("Neon copy"), QStringLiteral("Glow")),
              ThemeCopyResult::Done);
    EXPECT_EQ(
        listThemes(themes),
        (QStringList{QStringLiteral("Glow"), QStringLiteral("Neon"), QStringLiteral("Plain")}));

    // Refused, and nothing on disk changes: no way out of the library, no
    // theme replaced, no empty folder taken over.
    QDir().mkpath(themes + QStringLiteral("Empty"));
    // Taken once "Empty" exists, so the list also covers that folder staying in place.
    const QStringList before = below(library.tree.path(QString()));
    struct Case {
        const char *from, *to;
        ThemeCopyResult expected;
    };
    // "Empty" holds no theme file and would not be listed, yet it counts as Exists: any folder of
    // that name blocks the target. "../Themes/Neon" gives NoTheme although it leads to a real
    // theme, because the source must be a plain name too. A blank target is BadName here, where
    // creating a theme answers NoName.
    const Case cases[] = {
        {"Neon", "../Escape", ThemeCopyResult::BadName},
        {"Neon", "..", ThemeCopyResult::BadName},
        {"Neon", ".Hidden", ThemeCopyResult::BadName},
        {"Neon", "  ", ThemeCopyResult::BadName},
        {"Neon", "a/b", ThemeCopyResult::BadName},
        {"Neon", "Plain", ThemeCopyResult::Exists},
        {"Neon", "Empty", ThemeCopyResult::Exists},
        {"Missing", "Other", ThemeCopyResult::NoTheme},
        {"../Themes/Neon", "Other", ThemeCopyResult::NoTheme},
    };
    // Both operations can share a row because a refused duplicate leaves nothing behind, so the
    // rename meets the same folders.
    for (const Case &c : cases) {
        EXPECT_EQ(duplicateTheme(QLatin1String(c.from), QLatin1String(c.to)), c.expected)
            << c.from << " to " << c.to;
        EXPECT_EQ(renameTheme(QLatin1String(c.from), QLatin1String(c.to)), c.expected)
            << c.from << " to " << c.to;
    }
    EXPECT_EQ(below(library.tree.path(QString())), before);
    EXPECT_EQ(themeCopyFailedMessage(ThemeCopyResult::Exists, QStringLiteral("Plain")),
              QStringLiteral("The theme name already exists"));
}

} // namespace
