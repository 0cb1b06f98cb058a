// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileSizeLimit.h"
#include "common/QtPrinters.h"
#include "common/ScopedEnv.h"
#include "common/TempTree.h"
#include "platform/linux/XdgDesktopIntegration.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString MimeType = QStringLiteral("application/x-sonalume-theme-package");

// A folder name that a shell or a careless Exec line would split or expand.
// No "%": GLib looks for the program before it reads "%%" as "%".
const QString AwkwardFolder = QStringLiteral("My Programs $HOME \"q\" `x` back\\slash;|&");

// Tells whether a file was touched between two looks: replacing it by another file normally
// changes the inode, rewriting it in place moves the modification time. An inode of 0 stands for a
// file that stat() could not reach, so two missing files compare equal.
struct Stamp {
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path)
{
    struct stat st { };
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Seconds and nanoseconds become one number, 2 s and 5 ns giving 2000000005, so that two
    // writes within the same second can still differ.
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// GoogleTest builds a new fixture for each TEST_F, so a test finds only what SetUp() and its own
// steps put into the tree. The environment leads both the code under test and the desktop tools
// into that tree instead of the user's own folders.
class DesktopIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HOME moves along with the XDG variables, so that a tool falling back on the home folder
        // stays inside the tree as well.
        env.set("HOME", tree.path(QStringLiteral("home")));
        env.set("XDG_CONFIG_HOME", tree.path(QStringLiteral("home/config")));
        env.set("XDG_DATA_HOME", tree.path(QStringLiteral("home/data")));
        QDir().mkpath(tree.path(QStringLiteral("home")));
        // The trailing slash matters: program() and registerType() append file names directly to
        // this path.
        programFolder = tree.path(AwkwardFolder) + QLatin1Char('/');
        QDir().mkpath(programFolder);
        // Stands for the program: records how it was started.
        TempTree::write(programFolder + QStringLiteral("sonalume"),
                        "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$SONALUME_TEST_OUT\"\n");
        // Launching the entry executes the script directly, which needs the owner's execute
        // permission.
        QFile::setPermissions(programFolder + QStringLiteral("sonalume"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
    }

    QString config(const QString &relative) const
    {
        return tree.path(QStringLiteral("home/config/") + relative);
    }
    QString data(const QString &relative) const
    {
        return tree.path(QStringLiteral("home/data/") + relative);
    }
    QString autostartFile() const { return config(QStringLiteral("autostart/Sonalume.desktop")); }
    QString program() const { return programFolder + QStringLiteral("sonalume"); }

    // Passes the program's folder, not the program itself. Tests call it repeatedly, and each call
    // uses a new object, so whatever a second registration recognises must come from the files on
    // disk.
    void registerType()
    {
        XdgDesktopIntegration().registerPackageType(
            QStringLiteral(".snp"), QStringLiteral("SonalumeThemePackage"),
            QStringLiteral("Sonalume"), programFolder,
            programFolder + QStringLiteral("Res/Images/ThemePackage.ico"));
    }

    // Runs a tool with this test's XDG folders; returns its trimmed output.
    static QString run(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &extra = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Entries in extra replace those of the same name in the inherited environment. The change
        // reaches only the child process, so one call's variables do not leak into the next.
        environment.insert(extra);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // False also when the tool could not be started. Neither that nor an exit code is
        // reported: the caller gets whatever was printed, possibly nothing, and has to judge by
        // the text.
        if (!process.waitForFinished(20000))
            process.kill();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Starts a desktop entry the way a desktop does; returns the argv the program saw.
    QStringList launch(const QString &entry, const QStringList &files = {})
    {
        const QString out = tree.path(QStringLiteral("launched.txt"));
        // A record left by an earlier launch would end the wait below at once and pass for the new
        // one.
        QFile::remove(out);
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SONALUME_TEST_OUT"), out);
        run(QStringLiteral("gio"), QStringList{QStringLiteral("launch"), entry} + files, extra);
        QDeadlineTimer deadline(10000);
        // The launcher may return before the program has written its record, so the file is polled
        // for up to ten seconds. A missing file has size 0 too, and a new QFileInfo each round
        // avoids a cached size.
        while (QFileInfo(out).size() == 0 && !deadline.hasExpired())
            QThread::msleep(20);
        // The first bytes end the loop; this pause gives the script time to finish writing.
        QThread::msleep(50);
        QStringList argv = QString::fromUtf8(TempTree::read(out)).split(QLatin1Char('\n'));
        // The record ends in a line break, so splitting "/p/sonalume\n/x/my theme.snp\n" gives
        // three parts, the last one empty. An empty argument would be dropped the same way, and
        // one with a line break would count as two.
        argv.removeAll(QString());
        return argv;
    }

    // Every path asked for gets an entry, a missing file with inode 0, so whole maps can be
    // compared and at() finds each of the paths.
    std::map<QString, Stamp> stamps(const QStringList &files) const
    {
        std::map<QString, Stamp> result;
        for (const QString &file : files)
            result[file] = stampOf(file);
        return result;
    }

    // Members are destroyed in reverse order, so env goes before the tree its values point into.
    TempTree tree;
    ScopedEnv env;
    QString programFolder;
};

TEST(DesktopExec, ArgumentsAreQuotedAndEscaped)
{
    struct Case {
        QString argument;
        // The literals below carry C++ escaping on top of the file's own. For /a\b, quoting gives
        // two backslashes and the string escape four, which the source spells as eight. A percent
        // sign is doubled because a single one starts a field code, and a line break becomes \n
        // since a real one would end the entry's line.
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("/opt/sonalume/sonalume"), QStringLiteral("\"/opt/sonalume/sonalume\"")},
        {QStringLiteral("/opt/My Apps/sonalume"), QStringLiteral("\"/opt/My Apps/sonalume\"")},
        // Quoting escapes ", `, $ and \ with a backslash; the string escape then doubles every
        // backslash.
        {QStringLiteral("/a\"b"), QStringLiteral("\"/a\\\\\"b\"")},
        {QStringLiteral("/a$HOME`id`"), QStringLiteral("\"/a\\\\$HOME\\\\`id\\\\`\"")},
        {QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        {QStringLiteral("/50%f"), QStringLiteral("\"/50%%f\"")},
        {QStringLiteral("/a;b|c&d'e"), QStringLiteral("\"/a;b|c&d'e\"")},
        {QStringLiteral("/a\nb"), QStringLiteral("\"/a\\nb\"")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quotedExecArgument(c.argument), c.written) << c.argument.toStdString();
}

TEST_F(DesktopIntegrationTest, AutostartIsWrittenOnceAndStartsTheProgram)
{
    XdgDesktopIntegration desktop(program());
    desktop.setAutoStart(true, QStringLiteral("Sonalume"));
    const QString written = QString::fromUtf8(TempTree::read(autostartFile()));
    // The line breaks on both sides pin the whole line: nothing may follow the quoted path.
    EXPECT_TRUE(written.contains(QStringLiteral("\nExec=") + quotedExecArgument(program())
                                 + QLatin1Char('\n')))
        << written.toStdString();
    const Stamp first = stampOf(autostartFile());
    // Without this check the comparison below would also hold if neither call had written a file,
    // as both stamps would be empty.
    ASSERT_NE(first.inode, 0u);

    desktop.setAutoStart(true, QStringLiteral("Sonalume"));
    // An equal stamp shows that the second call did not write at all; comparing the content would
    // miss a rewrite with the same bytes.
    EXPECT_EQ(stampOf(autostartFile()), first);

    // The path with its spaces and shell characters reaches the program whole.
    EXPECT_EQ(launch(autostartFile()), QStringList{program()});
}

TEST_F(DesktopIntegrationTest, AutostartKeepsAnEntryThatDiffersOnlyInCaseOrBlanks)
{
    XdgDesktopIntegration desktop(program());
    QDir().mkpath(config(QStringLiteral("autostart")));
    // Three blanks before the value, two after it and the path in capitals: the value still counts
    // as equal. The Hidden line is there to show that the rest of the file stays too.
    const QByteArray mine
        = ("[Desktop Entry]\nType=Application\nExec=   "
           + quotedExecArgument(program()).toUpper().toUtf8() + "  \nHidden=false\n");
    TempTree::write(autostartFile(), mine);
    desktop.setAutoStart(true, QStringLiteral("Sonalume"));
    // Compared byte for byte, so even a tidied blank or a changed letter case would fail.
    EXPECT_EQ(TempTree::read(autostartFile()), mine);
    EXPECT_TRUE(desktop.isAutoStartEnabled(QStringLiteral("Sonalume")));

    // Another program's path is replaced.
    TempTree::write(autostartFile(), "[Desktop Entry]\nExec=\"/usr/bin/other\"\n");
    EXPECT_FALSE(desktop.isAutoStartEnabled(QStringLiteral("Sonalume")));
    desktop.setAutoStart(true, QStringLiteral("Sonalume"));
    EXPECT_TRUE(desktopFileValueMatches(autostartFile(), QStringLiteral("Desktop Entry/Exec"),
                                        quotedExecArgument(program())));
}

TEST_F(DesktopIntegrationTest, DisablingRemovesTheEntryAndIsSilentWithoutOne)
{
    XdgDesktopIntegration desktop(program());
    // At this point not even the autostart folder exists, so disabling has to cope with a missing
    // path.
    desktop.setAutoStart(false, QStringLiteral("Sonalume"));
    EXPECT_FALSE(QFileInfo::exists(autostartFile()));
    desktop.setAutoStart(true, QStringLiteral("Sonalume"));
    // Stops the test here if nothing was written; otherwise the removal below would seem to work
    // without having removed anything.
    ASSERT_TRUE(QFileInfo::exists(autostartFile()));
    desktop.setAutoStart(false, QStringLiteral("Sonalume"));
    EXPECT_FALSE(QFileInfo::exists(autostartFile()));
    EXPECT_FALSE(desktop.isAutoStartEnabled(QStringLiteral("Sonalume")));
}

TEST_F(DesktopIntegrationTest, AutostartLeavesWhatItCannotWriteOrReadAlone)
{
    XdgDesktopIntegration desktop(program());
    // Makes the config folder alone, leaving the name "autostart" free for the file that blocks
    // it.
    QDir().mkpath(config(QString()));
    // The folder's place holds a file: nothing can be created under it.
    TempTree::write(config(QStringLiteral("autostart")), "not a folder");
    // The call reports nothing to the caller, so the test can only look at what is on disk
    // afterwards.
    desktop.setAutoStart(true, QStringLiteral("Sonalume"));
    EXPECT_TRUE(QFileInfo(config(QStringLiteral("autostart"))).isFile());

    // An entry that is no file is not an entry we may replace.
    QFile::remove(config(QStringLiteral("autostart")));
    // Creates a folder at the very path of the entry, along with the autostart folder above it.
    // That parent remains for the refused write below, which therefore fails on the file and not
    // on a missing folder.
    QDir().mkpath(autostartFile());
    desktop.setAutoStart(true, QStringLiteral("Sonalume"));
    EXPECT_TRUE(QFileInfo(autostartFile()).isDir());

    // A refused write ends silently and leaves no file behind.
    QDir(autostartFile()).removeRecursively();
    {
        FileSizeLimit limit(1);
        desktop.setAutoStart(true, QStringLiteral("Sonalume"));
    }
    EXPECT_FALSE(QFileInfo::exists(autostartFile()));
    // A leftover could bear another name than the entry's, which the check above would not notice.
    EXPECT_TRUE(QDir(config(QStringLiteral("autostart"))).isEmpty());
}

TEST_F(DesktopIntegrationTest, ValueMatchingReadsFilesAndEntries)
{
    const QString list = config(QStringLiteral("mimeapps.list"));
    QDir().mkpath(config(QString()));
    TempTree::write(list,
                    "[Added Associations]\nx/y=a.desktop\n[Default Applications]\n"
                    "x/y = B.Desktop \n# x/z=c.desktop\n");
    // Here key is the file's path, value names the group and key inside it, and expected is the
    // text to compare with. The name is split at its first slash, as a MIME type holds one itself:
    // "Default Applications/x/y" is key x/y in that group, while plain "x/y" asks for key y in
    // group x. An empty name compares the whole file. Letter case and outer blanks do not count,
    // so " b.desktop" matches "B.Desktop ". A missing file or key equals empty text, but a folder
    // matches nothing.
    struct Case {
        QString key;
        QString value;
        QString expected;
        bool matches;
    };
    const Case cases[] = {
        {list, QStringLiteral("Default Applications/x/y"), QStringLiteral(" b.desktop"), true},
        {list, QStringLiteral("Added Associations/x/y"), QStringLiteral("a.desktop"), true},
        {list, QStringLiteral("Default Applications/x/y"), QStringLiteral("a.desktop"), false},
        {list, QStringLiteral("Default Applications/x/z"), QString(), true}, // comment: no value
        {list, QStringLiteral("x/y"), QStringLiteral("b.desktop"), false},   // no such group
        {list, QString(),
         QString::fromUtf8(TempTree::read(list)).toUpper() + QStringLiteral("\n\n"), true},
        {config(QStringLiteral("missing")), QString(), QString(), true},
        {config(QStringLiteral("missing")), QStringLiteral("G/k"), QStringLiteral("v"), false},
        {config(QString()), QString(), QString(), false}, // a folder cannot be read
    };
    for (const Case &c : cases)
        EXPECT_EQ(desktopFileValueMatches(c.key, c.value, c.expected), c.matches)
            << c.key.toStdString() << " " << c.value.toStdString();
}

TEST_F(DesktopIntegrationTest, RegisteredTypeIsKnownToTheDesktopTools)
{
    // Checked first, so that a machine without the tools fails with their names instead of looking
    // like a broken registration.
    for (const char *tool : {"xdg-mime", "gio", "update-mime-database"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            << tool << " is missing (xdg-utils, libglib2.0-bin, shared-mime-info)";
    registerType();

    // The blank in the name lets the launch below show that the path arrives as one argument.
    const QString package = tree.path(QStringLiteral("my theme.snp"));
    TempTree::write(package, QByteArray("PK\x03\x04", 4) + QByteArray(60, '\0'));
    QProcessEnvironment gnome;
    gnome.insert(QStringLiteral("XDG_CURRENT_DESKTOP"),
                 QStringLiteral("GNOME")); // asks gio, which reads our database
    EXPECT_EQ(run(QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("filetype"), package}, gnome),
              MimeType);
    // The answer is the desktop file's name without its folder, the same form in which
    // mimeapps.list names a handler.
    EXPECT_EQ(run(QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("default"), MimeType}),
              QStringLiteral("sonalume.desktop"));

    // Opening a package starts the program named after the identifier, the path as its one
    // argument.
    EXPECT_EQ(launch(data(QStringLiteral("applications/sonalume.desktop")), {package}),
              (QStringList{program(), package}));
    const QString entry
        = QString::fromUtf8(TempTree::read(data(QStringLiteral("applications/sonalume.desktop"))));
    // The field code %f is replaced by the opened file's path when the entry is launched. It has
    // to stand outside the quotes, since field codes are not to be used within a quoted argument.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=") + quotedExecArgument(program())
                               + QStringLiteral(" %f\n")));
    // MimeType holds a list, so even a single type ends in a semicolon.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=") + MimeType + QStringLiteral(";\n")));
    // What a file manager calls such a file.
    EXPECT_TRUE(TempTree::read(data(QStringLiteral("mime/packages/x-sonalume-theme-package.xml")))
                    .contains("<comment>Sonalume theme package</comment>"));
}

TEST_F(DesktopIntegrationTest, SecondRegistrationRewritesOnlyWhatDiffers)
{
    const QString package = data(QStringLiteral("mime/packages/x-sonalume-theme-package.xml"));
    const QString mimeCache = data(QStringLiteral("mime/mime.cache"));
    const QString entry = data(QStringLiteral("applications/sonalume.desktop"));
    const QString handlerCache = data(QStringLiteral("applications/mimeinfo.cache"));
    const QString list = config(QStringLiteral("mimeapps.list"));
    // Covers the written files and the two caches built from them, so a needless run of a database
    // tool shows up as well as a needless write.
    const QStringList files{package, mimeCache, entry, handlerCache, list};

    registerType();
    const auto first = stamps(files);
    // Two missing files have equal stamps, so each must exist before an unchanged stamp can prove
    // anything.
    for (const QString &file : files)
        ASSERT_NE(first.at(file).inode, 0u) << file.toStdString();
    registerType();
    EXPECT_EQ(stamps(files), first);

    // The handler and the default changed by hand: those two come back, with
    // the handler cache rebuilt; the type and its database stay.
    TempTree::write(entry,
                    QString::fromUtf8(TempTree::read(entry))
                        .replace(QStringLiteral("Exec="), QStringLiteral("Exec=/bin/true #"))
                        .toUtf8());
    // The text/plain line stands for a choice of the user's that the registration has no part in;
    // it must survive the repair.
    TempTree::write(list,
                    "[Default Applications]\ntext/plain=editor.desktop\n" + MimeType.toUtf8()
                        + "=other.desktop\n");
    // The edits above change the stamps themselves. The repaired files are therefore compared with
    // this state, and the untouched ones with the first registration.
    const auto edited = stamps(files);
    registerType();
    const auto third = stamps(files);
    EXPECT_EQ(third.at(package), first.at(package));
    EXPECT_EQ(third.at(mimeCache), first.at(mimeCache));
    EXPECT_NE(third.at(entry), edited.at(entry));
    EXPECT_NE(third.at(handlerCache), edited.at(handlerCache));
    // The exact bytes show that only the one value was replaced: the other line, the order and the
    // group stay.
    EXPECT_EQ(TempTree::read(list),
              "[Default Applications]\ntext/plain=editor.desktop\n" + MimeType.toUtf8()
                  + "=sonalume.desktop\n");
    // The edited line began with Exec=/bin/true, so an opening quote right after the equals sign
    // means the program's own line is back.
    EXPECT_TRUE(QString::fromUtf8(TempTree::read(entry)).contains(QStringLiteral("\nExec=\"")));
}

// Pins the order of the steps: the type and its database, then the handler and its cache, then the
// default. A failed step ends the run but does not undo the earlier ones, so what exists
// afterwards shows how far it came.
TEST_F(DesktopIntegrationTest, FirstFailureEndsTheRegistrationSilently)
{
    const QString package = data(QStringLiteral("mime/packages/x-sonalume-theme-package.xml"));
    const QString mimeCache = data(QStringLiteral("mime/mime.cache"));
    const QString entry = data(QStringLiteral("applications/sonalume.desktop"));
    const QString list = config(QStringLiteral("mimeapps.list"));

    // The handler cannot be written (a folder holds its place): the type is
    // registered, nothing after the handler.
    QDir().mkpath(entry);
    registerType();
    EXPECT_TRUE(QFileInfo::exists(package));
    EXPECT_TRUE(QFileInfo::exists(mimeCache));
    // The default and the handler cache are missing although nothing blocked their own paths: the
    // failure before them is what kept them from being written.
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("applications/mimeinfo.cache"))));
    EXPECT_FALSE(QFileInfo::exists(list));

    // Every write refused: the very first step fails and nothing at all lands.
    QDir(entry).removeRecursively();
    // The first half left the type and its database here; they would make the check for missing
    // files fail.
    QDir(data(QStringLiteral("mime"))).removeRecursively();
    {
        FileSizeLimit limit(1);
        registerType();
    }
    // The type is written first, so its absence shows that the run ended at the first step.
    for (const QString &file : {package, mimeCache, entry, list})
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

} // namespace
