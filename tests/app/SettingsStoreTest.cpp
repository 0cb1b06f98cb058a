// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/SettingsStore.h"
#include "common/FileSizeLimit.h"
#include "common/TempTree.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Globals.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace {

// Runs the settings store against real files in a temporary folder tree and compares the bytes it
// leaves behind. A test usually puts a Settings.ini in place, starts up, checks the globals that
// were filled in, then writes keys and reads the file again. The file must be written before
// startUp, because start-up is what loads it. The store and its globals are shared by the whole
// process, so the fixture closes the settings file around each test. The last test needs no files
// and checks the integer parser alone.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Closing before a test drops what another test in the process may have left loaded. Closing
    // after it happens while the tree still exists, since the fixture's members are destroyed only
    // after TearDown.
    void SetUp() override { CloseSettingsFile(); }
    void TearDown() override { CloseSettingsFile(); }

    // Start-up as the program runs it, against our temporary folders.
    void startUp(bool withDocuments = true) { LoadStartupSettings(tree.sources(withDocuments)); }
    // Reads the global at each call, so it names this test's file only after startUp has run.
    QString settingsFile() const { return SettingsFilePath; }
    void writeSettings(const QByteArray &bytes)
    {
        tree.sources();
        QDir().mkpath(tree.path(QStringLiteral("Documents/Sonalume")));
        // The bytes go in as they are: the caller chooses the encoding and the byte order mark.
        TempTree::write(tree.path(QStringLiteral("Documents/Sonalume/Settings.ini")), bytes);
    }

    TempTree tree;
};

TEST_F(SettingsStoreTest, FirstRunFlagIsTheOnlyLineOfANewFile)
{
    startUp();
    // The last three arguments are the value, its default and whether to flush at once. With false
    // the line waits in memory, so the explicit flush below is what creates the expected content.
    WriteIniBool(SettingKey::Root, SettingKey::IsFirstRun, false, true, false);
    ASSERT_TRUE(FlushSettingsFile());
    EXPECT_EQ(TempTree::read(settingsFile()),
              Utf16Le(QStringLiteral("[Root]\r\nisFirstRun=0\r\n\r\n")));
}

TEST_F(SettingsStoreTest, FoldersFollowTheDocumentsFolderOrThePortableLayout)
{
    startUp();
    // Without a portable folder, everything the user owns goes below Documents/Sonalume, while Res
    // and Lang are made beside the program.
    const QString appData = tree.path(QStringLiteral("Documents/Sonalume/"));
    EXPECT_EQ(Folders.AppDataFolder, appData);
    EXPECT_EQ(Folders.PackageRootFolder, appData);
    for (const char *sub : {"Themes", "Data", "Cache", "Packaged", "Backup"})
        EXPECT_TRUE(QFileInfo(appData + QLatin1String(sub)).isDir()) << sub;
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("program/Res"))).isDir());
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("program/Lang"))).isDir());
    EXPECT_EQ(SettingsFilePath, appData + QStringLiteral("Settings.ini"));
    EXPECT_EQ(CurrentThemeFile, appData + QStringLiteral("Themes/Default/theme.snt"));

    TempTree portable;
    // An AppData folder that already exists beside the program is what selects the portable
    // layout, so it has to be made before start-up. Documents must then stay untouched.
    QDir().mkpath(portable.path(QStringLiteral("program/AppData")));
    LoadStartupSettings(portable.sources());
    EXPECT_EQ(Folders.AppDataFolder, portable.path(QStringLiteral("program/AppData/")));
    EXPECT_TRUE(QFileInfo(portable.path(QStringLiteral("program/AppData/Themes"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(portable.path(QStringLiteral("Documents/Sonalume"))));
}

TEST_F(SettingsStoreTest, MissingDocumentsFolderPutsEverythingUnderTemp)
{
    startUp(false);
    EXPECT_EQ(Folders.AppDataFolder, tree.path(QStringLiteral("tmp/Sonalume/")));
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("tmp/Sonalume/Themes"))).isDir());
}

TEST_F(SettingsStoreTest, EnsureFolderMakesOneLevelOnly)
{
    tree.sources();
    // The parent "a" does not exist yet, so making "a/b" has to do nothing at all instead of
    // creating both levels.
    EnsureFolder(tree.path(QStringLiteral("a/b/")));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("a"))));
    // A blank name must be harmless. The next call then shows that a trailing slash is accepted
    // when the parent exists.
    EnsureFolder(QStringLiteral("  "));
    EnsureFolder(tree.path(QStringLiteral("a/")));
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("a"))).isDir());
}

TEST_F(SettingsStoreTest, OtherEncodingsAreReadAndRewrittenAsUtf16Le)
{
    // The ü tells the encodings apart: read with the wrong one, the theme name would not match.
    // The index is written as 0x2 to show that it is read as 2 but goes back to the file in its
    // own spelling.
    const QString body = QStringLiteral("[Root]\r\nThemeName=Blüte\r\nMoniterIndex=0x2\r\n");
    const QByteArray encodings[] = {
        QByteArray("\xEF\xBB\xBF") + body.toUtf8(), // UTF-8 with mark
        body.toUtf8(),                              // no mark
        Utf16Be(body),
        Utf16Le(body),
    };
    for (const QByteArray &bytes : encodings) {
        // Closed in each pass so that values loaded from the previous encoding cannot satisfy the
        // checks.
        CloseSettingsFile();
        writeSettings(bytes);
        startUp();
        EXPECT_EQ(CurrentThemeName, QStringLiteral("Blüte"));
        EXPECT_EQ(MonitorIndex, 2);
        ASSERT_TRUE(FlushSettingsFile());
        // Whatever came in, the output is the same: UTF-16LE, with one empty line added after the
        // section.
        EXPECT_EQ(TempTree::read(settingsFile()), Utf16Le(body + QStringLiteral("\r\n")));
    }
}

TEST_F(SettingsStoreTest, DefaultsAndNonNumbersLeaveTheFileAtTheNextFlush)
{
    const QByteArray original = Utf16Le(QStringLiteral(
        "[Root]\r\nSpirituality=abc\r\nLangName=Default\r\nAutoStart=1\r\nThemeName=Neon\r\n"
        "EnabledHighPerformanceMode=7\r\n"));
    writeSettings(original);
    startUp();
    // Spirituality=abc is no number and falls back to 0. LangName and AutoStart hold their
    // defaults. These three lines are the ones missing after the flush below, while Neon differs
    // from its default and stays.
    EXPECT_EQ(SpectrumSensitivity, 0);
    EXPECT_EQ(CurrentLangName, QStringLiteral("Default"));
    EXPECT_TRUE(AutoStartEnabled);
    // Any number but 0 counts as true here, and the 7 is kept as written instead of being turned
    // into 1.
    EXPECT_TRUE(HighPerformanceMode);
    // Reading alone never rewrites the file.
    EXPECT_EQ(TempTree::read(settingsFile()), original);
    ASSERT_TRUE(FlushSettingsFile());
    EXPECT_EQ(TempTree::read(settingsFile()),
              Utf16Le(QStringLiteral(
                  "[Root]\r\nThemeName=Neon\r\nEnabledHighPerformanceMode=7\r\n\r\n")));
}

TEST_F(SettingsStoreTest, WritesElideDefaultsExceptForFlags)
{
    startUp();
    // Nothing is flushed until the LangName call, whose last argument is true. The first
    // comparison therefore sees the result of all five writes together.
    WriteIniInteger(SettingKey::Root, SettingKey::MonitorIndex, 1, 0, false);
    // The value is compared with the default passed in, here an empty string, so the word Default
    // is an ordinary value and gets a line.
    WriteIniString(SettingKey::Root, SettingKey::ThemeName, QStringLiteral("Default"), QString(),
                   false);
    // Booleans are the exception: the value equals its default and AutoStart=1 is still written.
    WriteIniBool(SettingKey::Root, SettingKey::AutoStart, true, true, false);
    WriteIniInteger(SettingKey::Root, SettingKey::MonitorIndex, 1, 0, false); // keeps its place
    // This value equals its default, so no LangName line appears; the call only brings the flush.
    WriteIniString(SettingKey::Root, SettingKey::LangName, QStringLiteral("Default"),
                   QStringLiteral("Default"), true);
    EXPECT_EQ(TempTree::read(settingsFile()),
              Utf16Le(QStringLiteral(
                  "[Root]\r\nMoniterIndex=1\r\nThemeName=Default\r\nAutoStart=1\r\n\r\n")));
    // Going back to the default removes the existing line. Index and theme name disappear, while
    // the flag stays and changes to 0.
    WriteIniInteger(SettingKey::Root, SettingKey::MonitorIndex, 0, 0, false);
    WriteIniString(SettingKey::Root, SettingKey::ThemeName, QString(), QString(), false);
    WriteIniBool(SettingKey::Root, SettingKey::AutoStart, false, true, true);
    // A section whose keys all went keeps its header and empty line.
    EXPECT_EQ(TempTree::read(settingsFile()),
              Utf16Le(QStringLiteral("[Root]\r\nAutoStart=0\r\n\r\n")));
}

TEST_F(SettingsStoreTest, ARemovedKeyTakesItsDuplicatesAlong)
{
    // An empty AutoStart reads as the default and goes; the "0" below it
    // must not switch autostart off at the next start.
    writeSettings(Utf16Le(QStringLiteral("[Root]\r\nAutoStart=\r\nLangName=zh_CN\r\nAutoStart=0\r\n"
                                         "langname=English\r\n")));
    // The first of two equal keys wins, and case does not matter in the comparison: zh_CN is read
    // although langname=English follows.
    startUp();
    EXPECT_TRUE(AutoStartEnabled);
    EXPECT_EQ(CurrentLangName, QStringLiteral("zh_CN"));
    // Choosing the default language must not bring back the second one.
    WriteIniString(SettingKey::Root, SettingKey::LangName, QStringLiteral("Default"),
                   QStringLiteral("Default"), true);
    EXPECT_EQ(TempTree::read(settingsFile()), Utf16Le(QStringLiteral("[Root]\r\n\r\n")));
    // Starting again proves the point of the removal: a surviving AutoStart=0 or langname=English
    // would now be the first match and take effect.
    startUp();
    EXPECT_TRUE(AutoStartEnabled);
    EXPECT_EQ(CurrentLangName, QStringLiteral("Default"));
}

TEST_F(SettingsStoreTest, ForeignSectionsAndKeysSurviveCommentsAndPreambleDoNot)
{
    // Lines before the first section and lines starting with a semicolon are dropped. "free text"
    // has no equals sign but lies inside a section and stays. The spaces around "b = 2" are
    // trimmed away.
    writeSettings(Utf16Le(QStringLiteral(
        "stray line\r\n; comment\r\n[Other]\r\n  b = 2 \r\nfree text\r\n[Root]\r\nZeta=9\r\n"
        "; another\r\nAlpha=1\r\n[Last]\r\n")));
    startUp();
    // A new key goes to the end of its own section, so MoniterIndex follows Alpha and does not
    // land in [Last]. Each section gets an empty line after it, even one without keys.
    WriteIniInteger(SettingKey::Root, SettingKey::MonitorIndex, 3, 0, true);
    EXPECT_EQ(
        TempTree::read(settingsFile()),
        Utf16Le(QStringLiteral("[Other]\r\nb=2\r\nfree text\r\n\r\n[Root]\r\nZeta=9\r\nAlpha=1\r\n"
                               "MoniterIndex=3\r\n\r\n[Last]\r\n\r\n")));
}

TEST_F(SettingsStoreTest, ReadOnlyFileIsMadeWritableAtStartUp)
{
    writeSettings(Utf16Le(QStringLiteral("[Root]\r\n")));
    // The path is spelled out because the global one is not set for this tree before startUp.
    const QString file = tree.path(QStringLiteral("Documents/Sonalume/Settings.ini"));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    startUp();
    // The permission bits are checked, not an attempt to write, which would succeed for root in
    // any case. Group read must survive: write access is added to the old permissions and does not
    // replace them.
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::ReadGroup);
}

// Warnings of one logging category, collected while it lives.
class CategoryWarnings {
public:
    explicit CategoryWarnings(const char *category) : m_category(category)
    {
        // Qt takes a plain function as handler, which cannot carry an object, so collect finds its
        // target through this pointer. It allows one living collector at a time, and it is set
        // before the handler can be called.
        current = this;
        m_previous = qInstallMessageHandler(&collect);
    }
    ~CategoryWarnings()
    {
        // The reverse order of the constructor: the old handler is back before the pointer is
        // cleared.
        qInstallMessageHandler(m_previous);
        current = nullptr;
    }
    QStringList lines;

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The category may be null and is tested before the comparison, which goes by the
        // characters and not by the pointer. Messages that do not match are dropped while the
        // collector lives, as nothing is passed on to the previous handler.
        if (current && type == QtWarningMsg && context.category
            && current->m_category == context.category)
            current->lines << text;
    }
    static inline CategoryWarnings *current = nullptr;
    QByteArray m_category;
    QtMessageHandler m_previous;
};

TEST_F(SettingsStoreTest, FailedFlushKeepsTheOldFileAndTheNewValue)
{
    CategoryWarnings warnings("sonalume.settings");
    const QByteArray old = Utf16Le(QStringLiteral("[Root]\r\nThemeName=Old\r\n\r\n"));
    writeSettings(old);
    startUp();
    {
        // The limit applies only inside this block, so the checks after it run under normal
        // conditions.
        FileSizeLimit limit(1);
        // Not flushed here, so that the flush below can hand its result to the test.
        WriteIniString(SettingKey::Root, SettingKey::ThemeName, QStringLiteral("New"), QString(),
                       false);
        const FileWriteResult result = FlushSettingsFile();
        EXPECT_FALSE(result);
        // The reason is there for a caller that reports it.
        EXPECT_TRUE(result.reason().contains(QStringLiteral("Settings.ini")))
            << result.reason().toStdString();
    }
    EXPECT_EQ(TempTree::read(settingsFile()), old);
    EXPECT_EQ(ReadIniString(SettingKey::Root, SettingKey::ThemeName, QString()),
              QStringLiteral("New"));
    // Settings.ini must be the only file left: a failed write may not leave a partial or temporary
    // file beside it.
    EXPECT_TRUE(QDir(tree.path(QStringLiteral("Documents/Sonalume"))).entryList(QDir::Files)
                == QStringList{QStringLiteral("Settings.ini")});

    // A missing folder: nothing is written, the value stays in memory.
    QDir(tree.path(QStringLiteral("Documents/Sonalume"))).removeRecursively();
    // The folder is gone now, a second way to fail. With the limited flush above this makes two
    // failures, and so the two warnings counted at the end.
    WriteIniString(SettingKey::Root, SettingKey::ThemeName, QStringLiteral("Newer"), QString(),
                   false);
    EXPECT_FALSE(FlushSettingsFile());
    EXPECT_EQ(ReadIniString(SettingKey::Root, SettingKey::ThemeName, QString()),
              QStringLiteral("Newer"));

    // Nobody shows these failures: each leaves one line that names the file.
    ASSERT_EQ(warnings.lines.size(), 2) << warnings.lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : warnings.lines)
        EXPECT_TRUE(line.contains(QStringLiteral("Settings.ini"))) << line.toStdString();
}

TEST_F(SettingsStoreTest, BrokenFilesReadAsDefaults)
{
    QByteArray junk;
    // Fixed arithmetic gives the same junk in each run: the first bytes are 13, 252 and 235. As
    // 7919 is odd, every 256 bytes in a row contain each byte value once, zeros and line ends
    // included.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) % 256));
    // Cutting one byte splits the last UTF-16 unit, so the digit 1 is lost and the index must read
    // as 0.
    const QByteArray truncated = Utf16Le(QStringLiteral("[Root]\r\nMoniterIndex=1")).chopped(1);
    // The last two cases are a lone first byte of the UTF-16LE mark and an empty file.
    for (const QByteArray &bytes : {junk, truncated, QByteArray("\xFF"), QByteArray()}) {
        CloseSettingsFile();
        writeSettings(bytes);
        startUp();
        EXPECT_EQ(MonitorIndex, 0);
        EXPECT_EQ(CurrentThemeName, QStringLiteral("Default"));
        EXPECT_TRUE(FlushSettingsFile());
    }
}

TEST(IniInteger, ParsesDecimalAndHexadecimal)
{
    struct Case {
        const char *text;
        bool ok;
        int value;
    };
    // The prefix works in either case: 0X1f is 1 * 16 + 15 = 31. A prefix without digits is
    // refused, and so is 99999999999, which is above the int limit of 2147483647.
    const Case cases[] = {{"0x2", true, 2}, {"0X1f", true, 31}, {"-3", true, -3},
                          {"12", true, 12}, {"abc", false, 0},  {"", false, 0},
                          {"0x", false, 0}, {"1.5", false, 0},  {"99999999999", false, 0}};
    for (const Case &c : cases) {
        int value = 0;
        EXPECT_EQ(ParseIniInteger(QString::fromLatin1(c.text), &value), c.ok) << c.text;
        // After a refusal only the return value is checked; what the parser leaves in value is not
        // laid down here.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace
