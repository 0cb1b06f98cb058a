// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/SettingsStore.h"
#include "common/FileSizeLimit.h"
#include "common/TempTree.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Settings.h"
#include "foundation/Translation.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

#include <csignal>
#include <sys/resource.h>

namespace {

// Runs the real start-up on a temporary tree and compares Settings.ini byte by byte. A test
// usually puts a file in place with writeSettings(), calls startUp(), changes something and reads
// the file back.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The open settings file is process-wide, so it is closed on both sides of a test; values
    // still in memory would otherwise leak into the next one.
    void SetUp() override { closeSettingsFile(); }
    void TearDown() override { closeSettingsFile(); }

    // Start-up as the program runs it, against our temporary folders.
    void startUp(bool withDocuments = true) { loadStartupSettings(tree.sources(withDocuments)); }
    // The path is settled by start-up, so this is meaningful only after startUp().
    QString settingsFile() const { return SettingsFilePath; }
    // Makes the folder that start-up will choose and puts the file there in advance. Call it
    // before startUp(), which reads the file.
    void writeSettings(const QByteArray &bytes)
    {
        tree.sources();
        QDir().mkpath(tree.path(QStringLiteral("Documents/Sonalume")));
        TempTree::write(tree.path(QStringLiteral("Documents/Sonalume/Settings.ini")), bytes);
    }

    TempTree tree;
};

TEST_F(SettingsStoreTest, FirstRunFlagIsTheOnlyLineOfANewFile)
{
    startUp();
    // The arguments after the name are the value, the default and whether to write the file at
    // once. With false the line waits in memory until flushSettingsFile().
    writeIniBool(SettingKey::Root, Settings::storedName(Setting::FirstRun), false, true, false);
    ASSERT_TRUE(flushSettingsFile());
    // The layout that all later comparisons share: UTF-16LE, CRLF line ends and an empty line
    // after each section.
    EXPECT_EQ(TempTree::read(settingsFile()),
              utf16Le(QStringLiteral("[Root]\r\nisFirstRun=0\r\n\r\n")));
}

TEST_F(SettingsStoreTest, FoldersFollowTheDocumentsFolderOrThePortableLayout)
{
    startUp();
    // The folder paths end in a slash, so names can be appended directly. The comparisons here
    // depend on that slash.
    const QString appData = tree.path(QStringLiteral("Documents/Sonalume/"));
    EXPECT_EQ(applicationFolders().appDataFolder, appData);
    EXPECT_EQ(applicationFolders().packageRootFolder, appData);
    for (const char *sub : {"Themes", "Data", "Cache", "Packaged", "Backup"})
        EXPECT_TRUE(QFileInfo(appData + QLatin1String(sub)).isDir()) << sub;
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("program/Res"))).isDir());
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("program/Lang"))).isDir());
    EXPECT_EQ(SettingsFilePath, appData + QStringLiteral("Settings.ini"));
    EXPECT_EQ(Settings::instance().themeFile(),
              appData + QStringLiteral("Themes/Default/theme.snt"));

    // An AppData folder beside the program, present before start-up, selects the portable layout.
    // The user's documents folder must then stay untouched, which the last check confirms.
    TempTree portable;
    QDir().mkpath(portable.path(QStringLiteral("program/AppData")));
    loadStartupSettings(portable.sources());
    EXPECT_EQ(applicationFolders().appDataFolder,
              portable.path(QStringLiteral("program/AppData/")));
    EXPECT_TRUE(QFileInfo(portable.path(QStringLiteral("program/AppData/Themes"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(portable.path(QStringLiteral("Documents/Sonalume"))));
}

TEST_F(SettingsStoreTest, UserFolderStaysInTheHome)
{
    QTemporaryDir elsewhere; // stands for /tmp: shared, outside the home
    // prepare changes the tree or the folder sources before start-up runs; expected is relative to
    // the temporary home and ends in a slash.
    struct Case {
        const char *name;
        std::function<void(TempTree &, FolderSources &)> prepare;
        const char *expected; // under the home
    };
    // The documents folder is used if it lies inside the home and can hold a folder; otherwise the
    // choice is .local/share under the home. A Sonalume folder that already exists outweighs the
    // plain rule, and of two existing ones that in the documents folder wins. A data home outside
    // the home is ignored just like such a documents folder.
    const Case cases[] = {
        {"a missing documents folder is made", [](TempTree &, FolderSources &) {},
         "Documents/Sonalume/"},
        {"unknown documents folder",
         [](TempTree &, FolderSources &s) { s.documentsFolder.clear(); }, ".local/share/Sonalume/"},
        {"documents folder outside the home",
         [&](TempTree &, FolderSources &s) { s.documentsFolder = elsewhere.path(); },
         ".local/share/Sonalume/"},
        {"data home outside the home too",
         [&](TempTree &, FolderSources &s) {
             // Both sources are made unusable, which leaves the fixed place under the home as the
             // last resort.
             s.documentsFolder.clear();
             s.dataHomeFolder = elsewhere.path();
         },
         ".local/share/Sonalume/"},
        {"documents folder is the home itself",
         [](TempTree &t, FolderSources &s) { s.documentsFolder = t.root.path(); },
         ".local/share/Sonalume/"},
        {"with the documents folder the home, one made there before is kept",
         [](TempTree &t, FolderSources &s) {
             s.documentsFolder = t.root.path();
             QDir().mkpath(t.path(QStringLiteral("Sonalume")));
             TempTree::write(t.path(QStringLiteral("Sonalume/Settings.ini")), "[Root]\n");
         },
         "Sonalume/"},
        {"documents folder cannot be made (a file is in its place)",
         [](TempTree &t, FolderSources &) {
             TempTree::write(t.path(QStringLiteral("Documents")), "x");
         },
         ".local/share/Sonalume/"},
        {"a folder in the data home is used from then on",
         [](TempTree &t, FolderSources &) {
             QDir().mkpath(t.path(QStringLiteral("Documents")));
             QDir().mkpath(t.path(QStringLiteral(".local/share/Sonalume")));
         },
         ".local/share/Sonalume/"},
        {"the documents one wins when both exist",
         [](TempTree &t, FolderSources &) {
             QDir().mkpath(t.path(QStringLiteral("Documents/Sonalume")));
             QDir().mkpath(t.path(QStringLiteral(".local/share/Sonalume")));
         },
         "Documents/Sonalume/"},
    };
    for (const Case &c : cases) {
        // Each case gets a home of its own, because a folder left by one case would decide the
        // choice in the next.
        TempTree home;
        FolderSources sources = home.sources(false);
        c.prepare(home, sources);
        // Lets go of the previous case's file, whose home has already been deleted, before another
        // is loaded.
        closeSettingsFile();
        loadStartupSettings(sources);
        EXPECT_EQ(applicationFolders().appDataFolder, home.path(QLatin1String(c.expected)))
            << c.name;
        EXPECT_TRUE(QFileInfo(applicationFolders().themesFolder).isDir()) << c.name;
        // Checked after every case: nothing may be created outside the home, even when a source
        // points there.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << c.name;
    }
}

TEST_F(SettingsStoreTest, SettingsMadeWithoutDocumentsSurviveItsComingBack)
{
    TempTree::write(tree.path(QStringLiteral("Documents")), "x"); // cannot hold a folder
    // Asks for a tree without a documents folder, as a plain file already occupies its place.
    FolderSources sources = tree.sources(false);
    loadStartupSettings(sources);
    // False differs from the flag's default, so reading it back later proves that the old file was
    // found. With the default value a lost file would go unnoticed.
    Settings::instance().set(Setting::FirstRun, false);

    // Clears the way for a real documents folder, so the second start-up has a true choice between
    // the two places.
    QFile::remove(tree.path(QStringLiteral("Documents")));
    closeSettingsFile();
    startUp(); // Documents exists now
    // The folder used before is kept. Moving to Documents now would make the program look freshly
    // installed and lose the user's settings.
    EXPECT_EQ(applicationFolders().appDataFolder,
              tree.path(QStringLiteral(".local/share/Sonalume/")));
    EXPECT_FALSE(Settings::instance().flag(Setting::FirstRun));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("Documents/Sonalume"))));
}

TEST_F(SettingsStoreTest, EnsureFolderMakesOneLevelOnly)
{
    tree.sources();
    // The parent "a" is missing, so nothing at all is made. A mistyped or unmounted path therefore
    // does not grow a whole chain of folders; after "a/" is asked for by itself, that one level
    // appears.
    ensureFolder(tree.path(QStringLiteral("a/b/")));
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("a"))));
    ensureFolder(QStringLiteral("  "));
    ensureFolder(tree.path(QStringLiteral("a/")));
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("a"))).isDir());
}

TEST_F(SettingsStoreTest, OtherEncodingsAreReadAndRewrittenAsUtf16Le)
{
    // The key is spelt "MoniterIndex" in the file, and existing files depend on that spelling. The
    // umlaut makes a wrong decoding visible. The hexadecimal 0x2 reads as 2 but is written back as
    // it stood, since the file's text is kept and not the parsed number.
    const QString body = QStringLiteral("[Root]\r\nThemeName=Blüte\r\nMoniterIndex=0x2\r\n");
    const QByteArray encodings[] = {
        QByteArray("\xEF\xBB\xBF") + body.toUtf8(), // UTF-8 with mark
        body.toUtf8(),                              // no mark
        utf16Be(body),
        utf16Le(body),
    };
    // The store is closed before the file is replaced, so that start-up reads the new bytes and
    // not the lines kept from the previous encoding.
    for (const QByteArray &bytes : encodings) {
        closeSettingsFile();
        writeSettings(bytes);
        startUp();
        EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Blüte"));
        EXPECT_EQ(Settings::instance().integer(Setting::MonitorIndex), 2);
        ASSERT_TRUE(flushSettingsFile());
        // The flush adds the one empty line that closes the section; apart from that and the
        // encoding the content is unchanged.
        EXPECT_EQ(TempTree::read(settingsFile()), utf16Le(body + QStringLiteral("\r\n")));
    }
}

TEST_F(SettingsStoreTest, DefaultsAndNonNumbersLeaveTheFileAtTheNextFlush)
{
    // Three lines are due to go: "abc" is no number and reads as 0, and the language and AutoStart
    // equal their defaults. The 7 reads as a set flag, differs from the default and stays as
    // written.
    const QByteArray original = utf16Le(QStringLiteral(
        "[Root]\r\nSpirituality=abc\r\nLangName=Default\r\nAutoStart=1\r\nThemeName=Neon\r\n"
        "EnabledHighPerformanceMode=7\r\n"));
    writeSettings(original);
    startUp();
    EXPECT_EQ(Settings::instance().integer(Setting::AnimationSpeed), 0);
    EXPECT_EQ(Settings::instance().text(Setting::Language), QStringLiteral("Default"));
    EXPECT_TRUE(Settings::instance().flag(Setting::AutoStart));
    EXPECT_TRUE(Settings::instance().flag(Setting::HighPerformanceMode));
    // Reading alone never rewrites the file.
    EXPECT_EQ(TempTree::read(settingsFile()), original);
    // AutoStart=1 goes here because it was read as a default. A flag that is written keeps its
    // line even at the default, as WritesElideDefaultsExceptForFlags shows.
    ASSERT_TRUE(flushSettingsFile());
    EXPECT_EQ(TempTree::read(settingsFile()),
              utf16Le(QStringLiteral(
                  "[Root]\r\nThemeName=Neon\r\nEnabledHighPerformanceMode=7\r\n\r\n")));
}

TEST_F(SettingsStoreTest, WritesElideDefaultsExceptForFlags)
{
    startUp();
    // The value 1 differs from the default 0, so a line is made. It stays in memory, as the last
    // argument is false.
    writeIniInteger(SettingKey::Root, Settings::storedName(Setting::MonitorIndex), 1, 0, false);
    // "Default" is an ordinary value here, because the default handed in is an empty string. The
    // language below passes "Default" as its own default and gets no line.
    writeIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName),
                   QStringLiteral("Default"), QString(), false);
    // Value and default are equal, yet the flag gets its line: flags are stored whenever they are
    // written.
    writeIniBool(SettingKey::Root, Settings::storedName(Setting::AutoStart), true, true, false);
    writeIniInteger(SettingKey::Root, Settings::storedName(Setting::MonitorIndex), 1, 0,
                    false); // keeps its place
    // Adds nothing itself, but its last argument writes the file with all the changes made so far.
    writeIniString(SettingKey::Root, Settings::storedName(Setting::Language),
                   QStringLiteral("Default"), QStringLiteral("Default"), true);
    EXPECT_EQ(TempTree::read(settingsFile()),
              utf16Le(QStringLiteral(
                  "[Root]\r\nMoniterIndex=1\r\nThemeName=Default\r\nAutoStart=1\r\n\r\n")));
    // Writing the default removes a line that exists. The index and the theme name go, while the
    // flag merely changes to 0.
    writeIniInteger(SettingKey::Root, Settings::storedName(Setting::MonitorIndex), 0, 0, false);
    writeIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString(), QString(),
                   false);
    writeIniBool(SettingKey::Root, Settings::storedName(Setting::AutoStart), false, true, true);
    // A section whose keys all went keeps its header and empty line.
    EXPECT_EQ(TempTree::read(settingsFile()),
              utf16Le(QStringLiteral("[Root]\r\nAutoStart=0\r\n\r\n")));
}

TEST_F(SettingsStoreTest, ARemovedKeyTakesItsDuplicatesAlong)
{
    // An empty AutoStart reads as the default and goes; the "0" below it
    // must not switch autostart off at the next start.
    writeSettings(utf16Le(QStringLiteral("[Root]\r\nAutoStart=\r\nLangName=zh_CN\r\nAutoStart=0\r\n"
                                         "langname=English\r\n")));
    startUp();
    EXPECT_TRUE(Settings::instance().flag(Setting::AutoStart));
    // The first of two equal keys wins, and "langname" counts as the same key as "LangName".
    EXPECT_EQ(Settings::instance().text(Setting::Language), QStringLiteral("zh_CN"));
    // Choosing the default language must not bring back the second one.
    writeIniString(SettingKey::Root, Settings::storedName(Setting::Language),
                   QStringLiteral("Default"), QStringLiteral("Default"), true);
    EXPECT_EQ(TempTree::read(settingsFile()), utf16Le(QStringLiteral("[Root]\r\n\r\n")));
    // Reads the rewritten file as a second start would. Had a duplicate survived, it would now be
    // the first and come into force.
    startUp();
    EXPECT_TRUE(Settings::instance().flag(Setting::AutoStart));
    EXPECT_EQ(Settings::instance().text(Setting::Language), QStringLiteral("Default"));
}

TEST_F(SettingsStoreTest, ForeignSectionsAndKeysSurviveCommentsAndPreambleDoNot)
{
    // Shows what a rewrite keeps. Text before the first section and comment lines are dropped,
    // whereas a line without an equals sign inside a section stays. Blanks around key and value
    // are trimmed, so "  b = 2 " becomes "b=2".
    writeSettings(utf16Le(QStringLiteral(
        "stray line\r\n; comment\r\n[Other]\r\n  b = 2 \r\nfree text\r\n[Root]\r\nZeta=9\r\n"
        "; another\r\nAlpha=1\r\n[Last]\r\n")));
    startUp();
    // The new key goes to the end of its own section, after Alpha and before [Last], and the other
    // sections keep their order.
    writeIniInteger(SettingKey::Root, Settings::storedName(Setting::MonitorIndex), 3, 0, true);
    EXPECT_EQ(
        TempTree::read(settingsFile()),
        utf16Le(QStringLiteral("[Other]\r\nb=2\r\nfree text\r\n\r\n[Root]\r\nZeta=9\r\nAlpha=1\r\n"
                               "MoniterIndex=3\r\n\r\n[Last]\r\n\r\n")));
}

TEST_F(SettingsStoreTest, ReadOnlyFileIsMadeWritableAtStartUp)
{
    writeSettings(utf16Le(QStringLiteral("[Root]\r\n")));
    const QString file = tree.path(QStringLiteral("Documents/Sonalume/Settings.ini"));
    // Leaves owner and group with read access only. Start-up must add the owner's write permission
    // and preserve the rest, which the group check confirms.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    startUp();
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::ReadGroup);
}

// Warnings of one logging category, collected while it lives.
class CategoryWarnings {
public:
    // Set before the handler is installed, so the handler finds its collector from the first
    // message on. Messages of other categories are swallowed while the object lives.
    explicit CategoryWarnings(const char *category) : m_category(category)
    {
        current = this;
        m_previous = qInstallMessageHandler(&collect);
    }
    // The former handler comes back first; after that no message can ask for the collector that is
    // being taken away.
    ~CategoryWarnings()
    {
        qInstallMessageHandler(m_previous);
        current = nullptr;
    }
    QStringList lines;

private:
    // Qt accepts a plain function here, so the handler is static and finds its object through
    // current. That allows one collector at a time.
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Comparing a QByteArray with the category compares the characters, not the addresses. The
        // category may be null and is tested first.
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
    const QByteArray old = utf16Le(QStringLiteral("[Root]\r\nThemeName=Old\r\n\r\n"));
    writeSettings(old);
    startUp();
    {
        // Makes the write fail inside this block. The limit ends with the block, so the later
        // steps fail or succeed for their own reasons.
        FileSizeLimit limit(1);
        writeIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName),
                       QStringLiteral("New"), QString(), false);
        const FileWriteResult result = flushSettingsFile();
        EXPECT_FALSE(result);
        // The reason is there for a caller that reports it.
        EXPECT_TRUE(result.reason().contains(QStringLiteral("Settings.ini")))
            << result.reason().toStdString();
    }
    // The old file is still whole, neither emptied nor half overwritten by the failed attempt.
    EXPECT_EQ(TempTree::read(settingsFile()), old);
    // Read from memory and not from the file: the new value stays in force for this run although
    // it could not be saved.
    EXPECT_EQ(readIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString()),
              QStringLiteral("New"));
    // The failed write must not leave a temporary file next to the settings either.
    EXPECT_TRUE(QDir(tree.path(QStringLiteral("Documents/Sonalume"))).entryList(QDir::Files)
                == QStringList{QStringLiteral("Settings.ini")});

    // A missing folder: nothing is written, the value stays in memory.
    QDir(tree.path(QStringLiteral("Documents/Sonalume"))).removeRecursively();
    // The folder is gone, and the flush does not make it again; it reports a failure and the value
    // remains readable.
    writeIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName),
                   QStringLiteral("Newer"), QString(), false);
    EXPECT_FALSE(flushSettingsFile());
    EXPECT_EQ(readIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString()),
              QStringLiteral("Newer"));

    // Nobody shows these failures: each leaves one line that names the file.
    ASSERT_EQ(warnings.lines.size(), 2) << warnings.lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : warnings.lines)
        EXPECT_TRUE(line.contains(QStringLiteral("Settings.ini"))) << line.toStdString();
}

TEST_F(SettingsStoreTest, BrokenFilesReadAsDefaults)
{
    // Looks random but is the same on each run, so a failure can be repeated. The bytes begin 13,
    // 252, and all 256 values occur.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) % 256));
    // Without its last byte the file ends in the middle of the character "1". The index must then
    // read as the default 0 and not as 1.
    const QByteArray truncated = utf16Le(QStringLiteral("[Root]\r\nMoniterIndex=1")).chopped(1);
    // Also half of a UTF-16 mark and an empty file. Each must start the program with defaults and
    // still allow a flush.
    for (const QByteArray &bytes : {junk, truncated, QByteArray("\xFF"), QByteArray()}) {
        closeSettingsFile();
        writeSettings(bytes);
        startUp();
        EXPECT_EQ(Settings::instance().integer(Setting::MonitorIndex), 0);
        EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Default"));
        EXPECT_TRUE(flushSettingsFile());
    }
}

// Records each announcement with what Settings.ini held at that moment.
class Announcements {
public:
    explicit Announcements(QString file) : m_file(std::move(file))
    {
        // m_context is the receiver, so the connection ends with this object. Settings lives on
        // and would otherwise call into a destroyed one.
        QObject::connect(&Settings::instance(), &Settings::changed, &m_context,
                         [this](Setting key) {
                             keys << key;
                             // The slot runs directly inside the signal, so this is the file as it
                             // was when the change was announced, not after the call returned.
                             fileAtAnnouncement = TempTree::read(m_file);
                             // Translating a known word shows which language was loaded when the
                             // signal came.
                             translatedAtAnnouncement = translate(QStringLiteral("Settings"));
                         });
    }

    // Keys in the order they were announced, duplicates included. The two snapshots below hold the
    // latest announcement only.
    QList<Setting> keys;
    QByteArray fileAtAnnouncement;
    QString translatedAtAnnouncement;

private:
    QString m_file;
    QObject m_context;
};

TEST_F(SettingsStoreTest, EachChangeSetsTheCopyWritesTheFileThenAnnounces)
{
    startUp();
    // Created after startUp(), because the path it watches is settled there.
    Announcements heard(settingsFile());
    Settings &settings = Settings::instance();
    const auto file = [this] { return TempTree::read(settingsFile()); };
    // Compares the expected lines with the file now and with the snapshot taken in the signal. If
    // a setting were announced before it was written, the snapshot would still show the older
    // content.
    const auto expectFile = [&](const char *lines) {
        const QByteArray expected
            = utf16Le(QStringLiteral("[Root]\r\n") + QLatin1String(lines) + QStringLiteral("\r\n"));
        EXPECT_EQ(file(), expected) << lines;
        EXPECT_EQ(heard.fileAtAnnouncement, expected) << "written before it was announced";
    };

    // Index and name are written together but announced once, under MonitorIndex. The list at the
    // end has no entry for the name.
    EXPECT_TRUE(settings.setMonitor(1, QStringLiteral("RIGHT")));
    EXPECT_EQ(Settings::instance().integer(Setting::MonitorIndex), 1);
    EXPECT_EQ(Settings::instance().text(Setting::MonitorName), QStringLiteral("RIGHT"));
    expectFile("MoniterIndex=1\r\nMonitorName=RIGHT\r\n");
    // AnimationSpeed is stored under the key "Spirituality", so the name in the code and the one
    // in the file differ.
    EXPECT_TRUE(settings.set(Setting::AnimationSpeed, 3));
    EXPECT_EQ(Settings::instance().integer(Setting::AnimationSpeed), 3);
    expectFile("MoniterIndex=1\r\nMonitorName=RIGHT\r\nSpirituality=3\r\n");
    EXPECT_TRUE(settings.setMonitor(0, QStringLiteral("LEFT"))); // index 0 leaves the file
    EXPECT_EQ(Settings::instance().integer(Setting::MonitorIndex), 0);
    EXPECT_EQ(Settings::instance().text(Setting::MonitorName), QStringLiteral("LEFT"));
    // The index left with its default, and the name keeps its own line: the two keys go their
    // separate ways in the file.
    expectFile("MonitorName=LEFT\r\nSpirituality=3\r\n");
    EXPECT_TRUE(settings.set(Setting::AutoStart, true)); // flags are always kept
    EXPECT_TRUE(Settings::instance().flag(Setting::AutoStart));
    EXPECT_TRUE(settings.set(Setting::HighPerformanceMode, true));
    EXPECT_TRUE(Settings::instance().flag(Setting::HighPerformanceMode));
    EXPECT_TRUE(settings.set(Setting::FirstRun, false));
    EXPECT_TRUE(settings.set(Setting::SpectrumHidden, true));
    expectFile("MonitorName=LEFT\r\nSpirituality=3\r\nAutoStart=1\r\n"
               "EnabledHighPerformanceMode=1\r\nisFirstRun=0\r\nSpectrumHidden=1\r\n");
    EXPECT_TRUE(settings.set(Setting::SensitivityGain, -6));
    EXPECT_EQ(Settings::instance().integer(Setting::SensitivityGain), -6);
    EXPECT_TRUE(settings.set(Setting::AutoSensitivity, true));
    EXPECT_TRUE(Settings::instance().flag(Setting::AutoSensitivity));
    EXPECT_TRUE(settings.set(Setting::SoundSource, QStringLiteral("second.monitor")));
    EXPECT_EQ(Settings::instance().text(Setting::SoundSource), QStringLiteral("second.monitor"));
    EXPECT_TRUE(settings.set(Setting::EveryMonitor, true));
    EXPECT_TRUE(Settings::instance().flag(Setting::EveryMonitor));
    expectFile("MonitorName=LEFT\r\nSpirituality=3\r\nAutoStart=1\r\n"
               "EnabledHighPerformanceMode=1\r\nisFirstRun=0\r\nSpectrumHidden=1\r\n"
               "SensitivityGain=-6\r\nAutoSensitivity=1\r\nSoundSource=second.monitor\r\n"
               "EveryMonitor=1\r\n");
    // Unlike the flags above, these leave the file at their defaults.
    EXPECT_TRUE(settings.set(Setting::SensitivityGain, 0));
    EXPECT_TRUE(settings.set(Setting::AutoSensitivity, false));
    EXPECT_FALSE(Settings::instance().flag(Setting::AutoSensitivity));
    EXPECT_TRUE(settings.set(Setting::SoundSource, QString()));
    EXPECT_TRUE(settings.set(Setting::EveryMonitor, false));
    // AutoStart and HighPerformanceMode change to 0 but keep their lines, while the animation
    // speed, a number, disappears at 0.
    EXPECT_TRUE(settings.set(Setting::AutoStart, false));
    EXPECT_FALSE(Settings::instance().flag(Setting::AutoStart));
    EXPECT_TRUE(settings.set(Setting::HighPerformanceMode, false));
    EXPECT_FALSE(Settings::instance().flag(Setting::HighPerformanceMode));
    EXPECT_TRUE(settings.set(Setting::AnimationSpeed, 0));
    EXPECT_TRUE(settings.set(Setting::SpectrumHidden, false));
    // What is left is the monitor's name and the four flags that are always kept, in the order in
    // which they were first written.
    expectFile("MonitorName=LEFT\r\nAutoStart=0\r\nEnabledHighPerformanceMode=0\r\n"
               "isFirstRun=0\r\nSpectrumHidden=0\r\n");

    // The theme's folder and file follow its name; "Default" is kept too.
    EXPECT_TRUE(settings.set(Setting::ThemeName, QStringLiteral("Default")));
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Default"));
    EXPECT_EQ(Settings::instance().themeFolder(),
              applicationFolders().themesFolder + QStringLiteral("Default/"));
    EXPECT_EQ(Settings::instance().themeFile(),
              applicationFolders().themesFolder + QStringLiteral("Default/theme.snt"));
    expectFile("MonitorName=LEFT\r\nAutoStart=0\r\nEnabledHighPerformanceMode=0\r\n"
               "isFirstRun=0\r\nSpectrumHidden=0\r\nThemeName=Default\r\n");

    // One announcement for each of the 20 changes, in the order of the calls. Returning to a
    // default is announced like any other change.
    EXPECT_EQ(heard.keys, (QList<Setting>{Setting::MonitorIndex,        Setting::AnimationSpeed,
                                          Setting::MonitorIndex,        Setting::AutoStart,
                                          Setting::HighPerformanceMode, Setting::FirstRun,
                                          Setting::SpectrumHidden,      Setting::SensitivityGain,
                                          Setting::AutoSensitivity,     Setting::SoundSource,
                                          Setting::EveryMonitor,        Setting::SensitivityGain,
                                          Setting::AutoSensitivity,     Setting::SoundSource,
                                          Setting::EveryMonitor,        Setting::AutoStart,
                                          Setting::HighPerformanceMode, Setting::AnimationSpeed,
                                          Setting::SpectrumHidden,      Setting::ThemeName}));
}

TEST_F(SettingsStoreTest, ALanguageIsLoadedBeforeItIsAnnounced)
{
    tree.sources();
    QDir().mkpath(tree.path(QStringLiteral("program/Lang")));
    // The language file has to be in the program's Lang folder, because the path is built from
    // that folder and the language name.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"),
                            tree.path(QStringLiteral("program/Lang/zh_CN.txt"))));
    startUp();
    // Starts from plain English, so the Chinese word heard below can only come from the change
    // made here.
    unloadLanguageFile();
    Announcements heard(settingsFile());

    EXPECT_TRUE(Settings::instance().set(Setting::Language, QStringLiteral("zh_CN")));
    EXPECT_EQ(Settings::instance().text(Setting::Language), QStringLiteral("zh_CN"));
    EXPECT_EQ(languageFilePath(), applicationFolders().langFolder + QStringLiteral("zh_CN.txt"));
    EXPECT_EQ(heard.keys, QList<Setting>{Setting::Language});
    // The listener already got the Chinese word during the signal. Windows that redraw their texts
    // on this signal rely on the file being loaded first.
    EXPECT_EQ(heard.translatedAtAnnouncement, QStringLiteral("设置"));
    EXPECT_EQ(heard.fileAtAnnouncement,
              utf16Le(QStringLiteral("[Root]\r\nLangName=zh_CN\r\n\r\n")));

    // Back to the default language: the key leaves the file, English is back.
    EXPECT_TRUE(Settings::instance().set(Setting::Language, QStringLiteral("Default")));
    EXPECT_EQ(heard.translatedAtAnnouncement, QStringLiteral("Settings"));
    EXPECT_EQ(TempTree::read(settingsFile()), utf16Le(QStringLiteral("[Root]\r\n\r\n")));

    // The loaded language, its path and the value in Settings are process-wide, and TearDown()
    // closes only the settings file. Resetting without storing avoids a further write and
    // announcement.
    unloadLanguageFile();
    setLanguageFilePath(QString());
    Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("Default"));
}

TEST_F(SettingsStoreTest, AThemeShownWithoutStoringWritesAndAnnouncesNothing)
{
    writeSettings(utf16Le(QStringLiteral("[Root]\r\nThemeName=Neon\r\n")));
    startUp();
    // Taken after start-up, so a difference later on can come only from showing the theme.
    const QByteArray before = TempTree::read(settingsFile());
    Announcements heard(settingsFile());
    // Name and theme file follow the shown theme at once, while the file still says Neon; the next
    // start would therefore bring Neon back.
    Settings::instance().showThemeWithoutStoring(QStringLiteral("Plain"));
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Plain"));
    EXPECT_EQ(Settings::instance().themeFile(),
              applicationFolders().themesFolder + QStringLiteral("Plain/theme.snt"));
    EXPECT_EQ(TempTree::read(settingsFile()), before);
    EXPECT_TRUE(heard.keys.isEmpty());
}

// Tests run as root, whom a read-only folder does not stop: a file size limit
// and a missing folder make the writes fail instead.
TEST_F(SettingsStoreTest, AFailedWriteKeepsTheNewValueAndAnnouncesIt)
{
    CategoryWarnings warnings("sonalume.settings");
    const QByteArray old = utf16Le(QStringLiteral("[Root]\r\nMoniterIndex=1\r\n\r\n"));
    writeSettings(old);
    startUp();
    Announcements heard(settingsFile());
    QStringList failures; // what the user is told: the system's words
    // notSaved reports the failure to the user, separately from the returned result. The handle is
    // kept so that this connection can be cut again.
    const QMetaObject::Connection told = QObject::connect(
        &Settings::instance(), &Settings::notSaved,
        [&](const FileWriteResult &failure) { failures << failure.systemError(); });
    {
        FileSizeLimit limit(1);
        // The result is that of the write, not of the change: false here still means that the new
        // monitor is in force.
        const FileWriteResult result = Settings::instance().setMonitor(2, QStringLiteral("HDMI-2"));
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.reason().contains(QStringLiteral("Settings.ini")))
            << result.reason().toStdString();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_FALSE(failures.first().isEmpty());
    // systemError() is the bare text of the system, whereas reason() names the file. The user's
    // message takes the first and the log the second.
    EXPECT_FALSE(failures.first().contains(QStringLiteral("Settings.ini"))) << "no path, no prose";
    // Settings outlives this test and the lambda refers to a local list, so the connection must
    // not remain.
    QObject::disconnect(told);
    EXPECT_EQ(Settings::instance().integer(Setting::MonitorIndex), 2);
    EXPECT_EQ(Settings::instance().text(Setting::MonitorName), QStringLiteral("HDMI-2"));
    EXPECT_EQ(TempTree::read(settingsFile()), old);
    EXPECT_EQ(heard.keys, QList<Setting>{Setting::MonitorIndex}) << "the program goes on with it";
    // The stored lines in memory hold the value too, not only the Settings copy. That is why a
    // later write can still save it.
    EXPECT_EQ(readIniInteger(SettingKey::Root, Settings::storedName(Setting::MonitorIndex), 0), 2);

    // The next change that can be written brings the earlier one along.
    EXPECT_TRUE(Settings::instance().set(Setting::AnimationSpeed, 1));
    // The monitor's two lines from the failed attempt are written together with the new speed, so
    // nothing has to be set again.
    EXPECT_EQ(TempTree::read(settingsFile()),
              utf16Le(QStringLiteral(
                  "[Root]\r\nMoniterIndex=2\r\nMonitorName=HDMI-2\r\nSpirituality=1\r\n\r\n")));

    // A missing folder: nothing is written, the name stays in memory.
    QDir(tree.path(QStringLiteral("Documents/Sonalume"))).removeRecursively();
    // False for the missing folder, yet the name counts and is announced like the others.
    EXPECT_FALSE(Settings::instance().set(Setting::ThemeName, QStringLiteral("Neon")));
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Neon"));
    EXPECT_EQ(readIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString()),
              QStringLiteral("Neon"));
    // The monitor, the speed and the theme: two of the three could not be written, and all were
    // announced.
    EXPECT_EQ(heard.keys.size(), 3);

    // Nobody is shown these failures: each leaves one line that names the file.
    ASSERT_EQ(warnings.lines.size(), 2) << warnings.lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : warnings.lines)
        EXPECT_TRUE(line.contains(QStringLiteral("Settings.ini"))) << line.toStdString();
}

TEST(IniInteger, ParsesDecimalAndHexadecimal)
{
    struct Case {
        const char *text;
        bool ok;
        int value;
    };
    // "0X1f" gives 16 + 15 = 31, and the prefix works in either case. A prefix without digits, a
    // fraction and an empty text are no numbers. 99999999999 does not fit an int and is refused,
    // not wrapped to some other value.
    const Case cases[] = {{"0x2", true, 2}, {"0X1f", true, 31}, {"-3", true, -3},
                          {"12", true, 12}, {"abc", false, 0},  {"", false, 0},
                          {"0x", false, 0}, {"1.5", false, 0},  {"99999999999", false, 0}};
    for (const Case &c : cases) {
        int value = 0;
        EXPECT_EQ(parseIniInteger(QString::fromLatin1(c.text), &value), c.ok) << c.text;
        // The value is compared only after success; what the function leaves there after a failure
        // is not laid down by this test.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace
