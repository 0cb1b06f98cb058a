// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/Translation.h"
#include "common/TempTree.h"
#include "core/settings/MonitorChoice.h"
#include "foundation/Product.h"
#include "foundation/Settings.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

// Tests how a language file is loaded and looked up, how a placeholder in a text is filled, and
// how a stored monitor choice maps to the screens present. The fixture points the process-wide
// language file path and the Language setting at a file in its own temporary tree. Most fixture
// tests write bytes there, load them and compare what translate returns. The loaded entries, the
// path and the settings are shared by the whole process, so what one test leaves behind would
// reach the next. The tests on placeholders and monitors need no language file and use plain TEST.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Entries that an earlier test loaded go first, so a test that loads nothing of its own
        // would see English texts.
        unloadLanguageFile();
        Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("Test"));
        setLanguageFilePath(tree.path(QStringLiteral("Test.txt")));
    }
    void TearDown() override
    {
        // Runs while the tree member still exists, because the fixture object is destroyed only
        // after TearDown. The path and the setting must be put back by hand, as neither belongs to
        // the fixture.
        unloadLanguageFile();
        setLanguageFilePath(QString());
        Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("Default"));
    }
    // Writes the bytes to the path set in SetUp and then loads them, in that order. A test may
    // call it repeatedly: each call overwrites the same file and loads it anew.
    void useFile(const QByteArray &bytes)
    {
        TempTree::write(languageFilePath(), bytes);
        loadLanguageFile();
    }

    TempTree tree;
};

TEST_F(TranslationTest, LookupRules)
{
    // One file holds an example of each rule, so the rules are also tested side by side. Restart,
    // for instance, stands in a comment line and under [Other], and neither may supply its
    // translation.
    useFile(QStringLiteral("Exit=ignored above the first section\n"
                           "[Lang]\n"
                           "settings=Einstellungen\n"
                           "About=Erste\n"
                           "About=Zweite\n"
                           "; Restart=Kommentar\n"
                           "Exit=\n"
                           "  Change Theme  =   Thema wechseln  \n"
                           "a line without an equals sign\n"
                           "[Other]\n"
                           "Restart=Anderer Abschnitt\n")
                .toUtf8());
    struct Case {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"Settings", "Einstellungen"},      // keys match in any letter case
        {"About", "Zweite"},                // the later duplicate wins
        {"Exit", ""},                       // an empty value is a translation
        {"Change Theme", "Thema wechseln"}, // both sides trimmed at load
        {" Change Theme", " Change Theme"}, // outer blanks in the asked text never match
        {"Restart", "Restart"},             // comments and other sections do not count
        {"Check Update", "Check Update"},   // no entry: the English text
        {"a line without an equals sign", "a line without an equals sign"},
        {"   ", "   "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(translate(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(TranslationTest, LaterLangSectionReplacesTheEarlierOne)
{
    // The second header differs in letter case yet counts as the same section. It replaces the
    // first section as a whole instead of merging with it: About becomes Zwei, and Exit, given
    // only in the first, falls back to English.
    useFile("[Lang]\nAbout=Eins\nExit=Ende\n[lang]\nAbout=Zwei\n");
    EXPECT_EQ(translate(QStringLiteral("About")), QStringLiteral("Zwei"));
    EXPECT_EQ(translate(QStringLiteral("Exit")), QStringLiteral("Exit"));
}

TEST_F(TranslationTest, AllFourEncodingsAndEveryLineEnd)
{
    // Each line ends differently: a lone CR, the Unicode line separator U+2028, CR LF, and the end
    // of the text after a line closed by LF. A reader that missed one would run two entries
    // together, and a lookup below would fail.
    const QString body
        = QStringLiteral("[Lang]\rAbout=关于\u2028Exit=退出\r\nRestart=重启\nSettings=设置");
    // The same text as UTF-16 in both byte orders and as UTF-8 with and without a byte order mark.
    // The file without a mark must still be read as UTF-8.
    const QByteArray encodings[]
        = {utf16Le(body), utf16Be(body), QByteArray("\xEF\xBB\xBF") + body.toUtf8(), body.toUtf8()};
    for (const QByteArray &bytes : encodings) {
        useFile(bytes);
        EXPECT_EQ(translate(QStringLiteral("About")), QStringLiteral("关于"));
        EXPECT_EQ(translate(QStringLiteral("Exit")), QStringLiteral("退出"));
        EXPECT_EQ(translate(QStringLiteral("Restart")), QStringLiteral("重启"));
        EXPECT_EQ(translate(QStringLiteral("Settings")), QStringLiteral("设置"));
    }
}

TEST_F(TranslationTest, NulEndsTheText)
{
    // The length is given because the constructor would otherwise stop at the zero byte: 7 bytes
    // for the header line, 11 for About, 1 for the zero and 10 for Exit make 29. The Exit line is
    // thus really in the file, and its lookup shows that reading ends at the zero.
    useFile(QByteArray("[Lang]\nAbout=Info\n\0Exit=Ende\n", 29));
    EXPECT_EQ(translate(QStringLiteral("About")), QStringLiteral("Info"));
    EXPECT_EQ(translate(QStringLiteral("Exit")), QStringLiteral("Exit"));
}

TEST_F(TranslationTest, DeletedFileSwitchesToEnglishAtOnceAndBack)
{
    useFile("[Lang]\nAbout=Info\n");
    EXPECT_EQ(translate(QStringLiteral("About")), QStringLiteral("Info"));
    // Neither rename is followed by a load, so translate itself has to notice that the file has
    // gone and that it has returned.
    const QString moved = languageFilePath() + QStringLiteral(".away");
    QFile::rename(languageFilePath(), moved);
    EXPECT_EQ(translate(QStringLiteral("About")), QStringLiteral("About"));
    QFile::rename(moved, languageFilePath());
    EXPECT_EQ(translate(QStringLiteral("About")), QStringLiteral("Info"));
}

TEST_F(TranslationTest, ChineseByDisplayNameOrByFileName)
{
    useFile(QStringLiteral("[Lang]\nLangName=简体中文\n").toUtf8());
    EXPECT_TRUE(isChineseUi());
    useFile("[Lang]\nLangName=Deutsch\n");
    EXPECT_FALSE(isChineseUi());
    EXPECT_EQ(languageDisplayName(), QStringLiteral("Deutsch"));
    // The loaded file still calls itself Deutsch, so here the setting alone makes the interface
    // Chinese, whatever its letter case.
    Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("ZH_CN"));
    EXPECT_TRUE(isChineseUi());

    // The setting must change before the check below, since the name ZH_CN by itself would keep
    // isChineseUi true.
    Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("Default"));
    loadLanguageFile(tree.path(QStringLiteral("Default.txt"))); // no such file
    EXPECT_FALSE(isChineseUi());
    EXPECT_EQ(translate(QStringLiteral("About")), QStringLiteral("About"));
}

TEST_F(TranslationTest, BinaryJunkTranslatesNothing)
{
    QByteArray junk;
    // The formula gives the same bytes on every run, so a failure can be repeated. The values run
    // from 0 to 250, starting with 7 and 220, and the first zero byte comes at index 20.
    for (int i = 0; i < 8192; ++i)
        junk.append(char((i * 31337 + 7) % 251));
    // The two marks announce UTF-16, little and big endian, so the same junk also goes through
    // those decoders.
    for (const QByteArray &prefix :
         {QByteArray(), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        useFile(prefix + junk);
        EXPECT_EQ(translate(QStringLiteral("About")), QStringLiteral("About"));
    }
}

// Every text the program looks up, as it passes it.
const char *const ProgramTexts[] = {
    "Sonalume",
    "%s is running",
    "Theme Config",
    "Change Theme",
    "Settings",
    "Check Update",
    "About",
    "Restart",
    "Hide Spectrum",
    "Show Spectrum",
    "Exit",
    "Can not initialize audio spectrum device",
    "Theme Manage",
    "Make Preview Image",
    "Delete Theme",
    "New Theme",
    "Pack the Theme",
    "NewTheme",
    "Theme Name",
    "The theme name already exists",
    "Create folder faild",
    "Theme path not exists",
    "Replace Exists Theme?",
    "UnCompress theme package failed",
    "Delete theme \"%s\"? It is moved to the Backup folder.",
    "Spectrum",
    "Fill Color",
    "Top Block",
    "Style",
    "Size",
    "Exclude the taskBar area",
    "Size Percent",
    "Line",
    "Line Size",
    "Line Style",
    "Line Count",
    "Line Length Percent",
    "Line Endpoint",
    "Line Join",
    "Dot Size",
    "Save",
    "Close",
    "Designer",
    "None",
    "Solid Color",
    "Gradient Color",
    "Color",
    "Alpha",
    "Start Color",
    "End Color",
    "Direction",
    "Pattern",
    "Display Top Block",
    "Block Size",
    "Block Fall Speed",
    "Block Endpoint",
    "Solid",
    "Dash",
    "Dot",
    "DashDot",
    "DashDotDot",
    "Flat",
    "Round",
    "Miter",
    "Bevel",
    "Linear Gradient",
    "Radial Gradient",
    "Vertical",
    "Horizontal",
    "ForwardDiagonal",
    "BackwardDiagonal",
    "HorzLine Up",
    "HorzLine Down",
    "HorzLine Right",
    "HorzLine Left",
    "RingLine Out",
    "RingLine In",
    "RingLine with Dot Out",
    "RingLine with Dot In",
    "HorzLine In, Up and Down",
    "HorzLine In, Left and Right",
    "Full Screen",
    "Screen Bottom",
    "Screen Top",
    "Screen Left",
    "Screen Right",
    "Screen Center",
    "Screen Horz Center",
    "Screen Vert Center",
    "Custom",
    "Can not save the theme file",
    "Auto run when Windows starts",
    "Enable High Performance Mode (Use more memory)",
    "Choose Language",
    "Choose Monitor",
    "Spectrum spirituality",
    "Monitor",
    "Normal",
    "Low",
    "High",
    "Very High",
    "Smooth (60 fps)",
    "Sensitivity",
    "Gain",
    "Automatic sensitivity",
    "Rise Smoothing",
    "Fall Gravity",
    "Checking update",
    "Already the lastest version",
    "Visit the website to learn more?",
    "The update server could not be reached",
    "The theme \"%s\" is shown instead.",
    "%s has been released,please download to upgrade",
    // The user folder, messages and tray.
    "Settings cannot be saved in %s",
    "Your changes apply until Sonalume ends.",
    "A theme name is one folder name: no \"/\", and no dot at the start",
    "The update server could not be reached. Visit the website?",
    "Replace",
    "Keep",
    "The theme package was not found:",
    "This file is no theme package (not a zip archive):",
    "Sonalume runs in the tray",
    "The spectrum shows whenever sound plays. Sonalume also starts when you log in: change that "
    "under Settings in the tray icon's menu.",
};

// Loads the file from the source tree, not from the temporary one. A text added to the list above
// therefore fails here until the Chinese file has an entry for it.
TEST_F(TranslationTest, ShippedChineseFileTranslatesEveryProgramText)
{
    Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("zh_CN"));
    loadLanguageFile(QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"));
    EXPECT_TRUE(isChineseUi());
    EXPECT_EQ(languageDisplayName(), QStringLiteral("简体中文"));
    for (const char *text : ProgramTexts) {
        const QString key = QString::fromUtf8(text);
        const QString translated = translate(key);
        EXPECT_FALSE(translated.isEmpty()) << text;
        // The product name may read the same in both languages. For any other text, getting the
        // key back means that the entry is missing or untranslated.
        if (key != ProductDisplayName) {
            EXPECT_NE(translated, key) << text;
        }
        // formatPercentS returns a text without a placeholder unchanged, so a translation that
        // lost its %s would silently drop the inserted value. Only presence is compared, not the
        // number of placeholders.
        EXPECT_EQ(translated.contains(QLatin1String("%s")), key.contains(QLatin1String("%s")))
            << text;
    }
}

TEST(FormatPercentS, ReplacesTheFirstPlaceholderOnly)
{
    EXPECT_EQ(formatPercentS(QStringLiteral("%s is running"), QStringLiteral("Sonalume")),
              QStringLiteral("Sonalume is running"));
    EXPECT_EQ(formatPercentS(QStringLiteral("%s 正在运行 %s"), QStringLiteral("X")),
              QStringLiteral("X 正在运行 %s"));
    EXPECT_EQ(formatPercentS(QStringLiteral("no slot"), QStringLiteral("X")),
              QStringLiteral("no slot"));
}

TEST(MonitorChoice, TheStoredMonitorWhileItIsThereElseTheFirst)
{
    const QStringList two{QStringLiteral("LEFT"), QStringLiteral("RIGHT")};
    const QStringList one{QStringLiteral("LEFT")};
    const QStringList swapped{QStringLiteral("RIGHT"), QStringLiteral("LEFT")};
    struct Case {
        int stored;
        const char *name;
        QStringList names;
        int expected;
    };
    // The rows fix an order: a screen with the stored name wins wherever it stands, then the
    // stored index if it is in range, then 0. With RIGHT stored at 1, the swapped list gives 0 by
    // name; HDMI-9 is not found, so index 1 stands. An empty list also gives 0, so the result is
    // not proof that a screen exists.
    const Case cases[] = {
        {5, "", two, 0},          {-1, "", two, 0},     {1, "", two, 1}, {1, "", one, 0},
        {0, "", one, 0},          {1, "RIGHT", one, 0}, // unplugged: the first stands in
        {1, "RIGHT", two, 1},                           // plugged back
        {1, "RIGHT", swapped, 0},                       // back at another place in the list
        {1, "HDMI-9", two, 1}, // a monitor of another name at the stored place
        {0, "RIGHT", {}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(effectiveMonitorIndex(c.stored, QLatin1String(c.name), c.names), c.expected)
            << c.stored << " " << c.name << " among "
            << c.names.join(QLatin1Char(',')).toStdString();

    // The choice in memory stays as stored, for the monitor's return.
    Settings::instance().setWithoutStoring(Setting::MonitorIndex, 3);
    // Needs a running QGuiApplication with at least one screen, and index 3 is out of range only
    // while there are fewer than four.
    EXPECT_EQ(currentMonitor(Settings::instance()), QGuiApplication::screens().first());
    // Falling back to the first screen must not overwrite the choice.
    EXPECT_EQ(Settings::instance().integer(Setting::MonitorIndex), 3);
    // No fixture restores the setting here. The checks above are EXPECT, which carry on after a
    // failure, so this line is still reached.
    Settings::instance().setWithoutStoring(Setting::MonitorIndex, 0);
}

TEST(MonitorChoice, LabelNamesTheOutputAndItsSize)
{
    EXPECT_EQ(monitorCaption(2, QStringLiteral("HDMI-1"), QSize(1920, 1080)),
              QStringLiteral("Monitor 2 — HDMI-1, 1920×1080"));
    // Without an output name, the comma goes too and only the size follows the dash.
    EXPECT_EQ(monitorCaption(1, QString(), QSize(1280, 1024)),
              QStringLiteral("Monitor 1 — 1280×1024"));
}

} // namespace
