// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay window against real theme folders: what a failed load tells
// the user and what it leaves in place.
#include "ui/spectrum/OverlayWindow.h"
#include "common/TempTree.h"
#include "common/UseLanguage.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

// Runs a real OverlayWindow against theme folders made in a temporary tree. The overlay shares the
// one Settings instance with the tests, so a name set by a load can be read back there. Members
// are destroyed in reverse order, so the overlay goes before the folders it reads from.
class OverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadStartupSettings(tree.sources());
        // Later tests compare with these numbers: 33 items, style 4 (read back as RingOut),
        // alignStyle 2 and 25 percent of the height.
        addTheme(
            QStringLiteral("Good"),
            "<theme><spectrum itemCount='33' style='4' alignStyle='2' alignPercent='25'/></theme>");
    }
    void TearDown() override { closeSettingsFile(); }

    void addTheme(const QString &name, const QByteArray &content)
    {
        // The name is appended straight to themesFolder, which must therefore end in a separator.
        // For a theme that exists already, mkpath changes nothing and the file is replaced, which
        // is how tests damage or edit a theme.
        QDir().mkpath(applicationFolders().themesFolder + name);
        TempTree::write(applicationFolders().themesFolder + name + QStringLiteral("/theme.snt"),
                        content);
    }

    // Loads and answers any notice; returns its text.
    QString load(const QString &name, bool remember = false)
    {
        QString notice;
        // Queued before the load because a modal message box blocks inside loadTheme and runs its
        // own event loop. The timer fires in that loop, reads the text and accepts the box;
        // without it the test would hang there.
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                notice = box->text();
                box->accept();
            }
        });
        overlay.loadTheme(name, remember);
        // When no box appeared the timer is still pending. It has to run now, while the local it
        // captures by reference exists; it then finds no modal box and the notice stays empty.
        QApplication::processEvents();
        return notice;
    }

    TempTree tree;
    OverlayWindow overlay{Settings::instance()};
};

TEST_F(OverlayWindowTest, FailedLoadsReportAndKeepThePreviousLook)
{
    // A fatal check, since the cases below compare with the look this load leaves behind.
    ASSERT_EQ(load(QStringLiteral("Good")), QString());
    const QRect placed = overlay.geometry();
    // A folder without theme.snt. "Missing" below has no folder at all, and both are reported with
    // the full path of the file.
    QDir().mkpath(applicationFolders().themesFolder + QStringLiteral("Empty"));
    addTheme(QStringLiteral("Broken"), "<theme><spectrum></theme>");
    addTheme(QStringLiteral("Rootless"), "<?xml version='1.0'?>");
    addTheme(QStringLiteral("NoSpectrum"), "<theme><other/></theme>");
    struct Case {
        const char *theme;
        QString message;
    };
    const Case cases[] = {
        {"Empty",
         QStringLiteral("xul file not found: ") + applicationFolders().themesFolder
             + QStringLiteral("Empty/theme.snt")},
        {"Missing",
         QStringLiteral("xul file not found: ") + applicationFolders().themesFolder
             + QStringLiteral("Missing/theme.snt")},
        {"Broken",
         QStringLiteral("xml parse faild:") + applicationFolders().themesFolder
             + QStringLiteral("Broken/theme.snt")},
        {"Rootless", QStringLiteral("xul root is null")},
        {"NoSpectrum", QStringLiteral("Invalide XML,Can not find spectrum node")},
    };
    // The cases run on one overlay without reloading Good in between, so the old look has to
    // survive five failures in a row.
    for (const Case &c : cases) {
        EXPECT_EQ(load(QString::fromLatin1(c.theme)), c.message) << c.theme;
        EXPECT_EQ(overlay.spectrum().itemCount(), 33) << c.theme;
        EXPECT_EQ(overlay.spectrum().style(), SpectrumStyle::RingOut) << c.theme;
        EXPECT_EQ(overlay.geometry(), placed) << c.theme;
        // The drawn look stays but the document does not: after a failure there is no element to
        // edit, and the theme name is already that of the failed theme.
        EXPECT_FALSE(overlay.spectrumElement()) << c.theme;
        EXPECT_EQ(Settings::instance().themeName(), QString::fromLatin1(c.theme));
    }
}

// At start-up and after a package a theme that fails gives way to one that
// loads; the notice says which, and the stored choice stays for its return.
TEST_F(OverlayWindowTest, AtStartAFailedThemeGivesWayToOneThatLoads)
{
    // Written directly to the store, not through Settings, so the stored name can later be told
    // apart from the name in force.
    writeIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName),
                   QStringLiteral("Gone"), QString(), true);
    addTheme(QStringLiteral("Default"), "<theme><spectrum itemCount='12' alignStyle='3'/></theme>");

    // The notice comes back as the return value, so no message box has to be answered as in
    // load().
    EXPECT_EQ(overlay.loadThemeOrFallback(QStringLiteral("Gone")),
              QStringLiteral("The theme \"Gone\" was not found in the themes folder.\n"
                             "The theme \"Default\" is shown instead."));
    EXPECT_EQ(overlay.spectrum().itemCount(), 12);
    EXPECT_EQ(overlay.placement().alignStyle, 3);
    EXPECT_TRUE(overlay.spectrumElement());
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Default"));
    EXPECT_EQ(Settings::instance().themeFile(),
              applicationFolders().themesFolder + QStringLiteral("Default/theme.snt"));
    closeSettingsFile();
    EXPECT_EQ(readIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString()),
              QStringLiteral("Gone"));

    // A theme that loads needs no notice; with nothing to fall back on the
    // notice stays as it was.
    EXPECT_EQ(overlay.loadThemeOrFallback(QStringLiteral("Good")), QString());
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Good"));
    // With Default gone and Good cut short by an unclosed element, neither can be loaded. The
    // notice then has its first sentence only, and says damaged where a missing theme is "not
    // found".
    QDir(applicationFolders().themesFolder + QStringLiteral("Default")).removeRecursively();
    addTheme(QStringLiteral("Good"), "<theme><spectrum></theme>");
    EXPECT_EQ(overlay.loadThemeOrFallback(QStringLiteral("Good")),
              QStringLiteral("The theme \"Good\" is damaged and cannot be shown."));
    // In Chinese too.
    useLanguage(QStringLiteral("zh_CN"), QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"));
    // Kept in a variable so that the language is switched back before the text is checked.
    const QString chinese = overlay.loadThemeOrFallback(QStringLiteral("Gone"));
    useLanguage(QStringLiteral("Default"), QString());
    EXPECT_EQ(chinese, QStringLiteral("在主题文件夹中找不到主题“Gone”。"));
    // Still the 33 items of the last load that worked; the damaged Good and the missing Gone
    // changed nothing.
    EXPECT_EQ(overlay.spectrum().itemCount(), 33);
}

TEST_F(OverlayWindowTest, RememberStoresTheNameEvenWhenTheThemeFails)
{
    // The second argument asks for the name to be stored. The notice is answered inside load() and
    // its text is not needed here.
    load(QStringLiteral("Missing"), true);
    closeSettingsFile();
    EXPECT_EQ(readIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString()),
              QStringLiteral("Missing"));
}

TEST_F(OverlayWindowTest, PlacementFollowsTheThemeOnTheCurrentMonitor)
{
    load(QStringLiteral("Good"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Full width at the top of the available area, with the height rounded to the nearest pixel:
    // 25 percent of 1050 is 262.5, which gives 263.
    EXPECT_EQ(overlay.geometry(),
              QRect(area.left(), area.top(), area.width(), qRound(area.height() * 0.25)));
    EXPECT_EQ(overlay.placement().alignStyle, 2);
    EXPECT_EQ(overlay.placement().alignPercent, 25);
}

TEST_F(OverlayWindowTest, SaveWritesTheDocumentBack)
{
    load(QStringLiteral("Good"));
    writeAttrInteger(overlay.spectrumElement(), "itemCount", 64, 20);
    ASSERT_TRUE(overlay.saveThemeFile());
    // A second document reads the file from disk, so the overlay's own copy in memory cannot
    // satisfy the check. 64 differs from the 33 written by SetUp and from the 20 passed as last
    // argument.
    ThemeDocument reread;
    ASSERT_EQ(reread.load(Settings::instance().themeFile()), ThemeParseResult::Ok);
    EXPECT_EQ(readAttrInteger(reread.spectrumElement(), "itemCount", 20), 64);
}

// The sensitivity is a setting of the program: the spectrum takes a change
// as it is announced, and a theme load leaves it alone.
TEST_F(OverlayWindowTest, SensitivityFollowsTheSettingsAcrossThemeLoads)
{
    load(QStringLiteral("Good"));
    SpectrumItem &spectrum = overlay.spectrum();
    // Time for the spectrum moves only when the loop below advances this variable: 10 ticks of 50
    // ms make 500 ms, whatever the speed of the machine.
    std::chrono::nanoseconds now{};
    spectrum.setClock([&now] { return now; });
    Settings::instance().set(Setting::SensitivityGain, 12);
    EXPECT_EQ(spectrum.gainDb(), 12);
    Settings::instance().set(Setting::AutoSensitivity, true);
    load(QStringLiteral("Good"));
    FftFrame loud;
    loud.fill(1.0f);
    for (int tick = 0; tick < 10; ++tick) {
        now += std::chrono::milliseconds(50);
        // The first bin takes the tick's number, so no two frames in a row are the same.
        loud[0] = float(tick);
        spectrum.updateLevels(loud.data(), FftBinCount - 1);
    }
    EXPECT_LT(spectrum.gainDb(), 0) << "automatic from 12 dB down to what loud sound needs";

    Settings::instance().set(Setting::AutoSensitivity, false);
    Settings::instance().set(Setting::SensitivityGain, 0);
    EXPECT_EQ(spectrum.gainDb(), 0);
}

// The current theme's file edited elsewhere shows by itself, unless the
// designer holds edits; the watch goes with the theme shown.
TEST_F(OverlayWindowTest, AnEditedThemeFileShowsUnlessTheDesignerHoldsEdits)
{
    load(QStringLiteral("Good"));
    bool held = true;
    int reloads = 0;
    // The overlay asks this callback before it reloads. It reads the local by reference, so
    // flipping held is enough to release the watch.
    overlay.reloadHeld = [&] { return held; };
    QObject::connect(&overlay, &OverlayWindow::themeReloaded, [&] { ++reloads; });
    // Waits the full 40 × 25 ms = 1 second, because some checks prove that nothing happened.
    // Events must be processed meanwhile for the watch to be heard.
    const auto settle = [] {
        for (int i = 0; i < 40; ++i) { // the watch settles within a second
            QApplication::processEvents();
            QThread::msleep(25);
        }
    };
    addTheme(QStringLiteral("Good"), "<theme><spectrum itemCount='48' alignStyle='2'/></theme>");
    settle();
    EXPECT_EQ(overlay.spectrum().itemCount(), 33) << "held: the designer's look stays";

    held = false;
    // A new count, 50 and not 48, shows that this edit was loaded and not the one held back
    // before.
    addTheme(QStringLiteral("Good"), "<theme><spectrum itemCount='50' alignStyle='2'/></theme>");
    settle();
    EXPECT_EQ(overlay.spectrum().itemCount(), 50);
    // One reload in total: the held edit was not announced, and this one was announced once.
    EXPECT_EQ(reloads, 1);

    addTheme(QStringLiteral("Other"), "<theme><spectrum itemCount='20'/></theme>");
    load(QStringLiteral("Other"));
    addTheme(QStringLiteral("Good"), "<theme><spectrum itemCount='60'/></theme>");
    settle();
    EXPECT_EQ(overlay.spectrum().itemCount(), 20) << "no longer the current theme";
    EXPECT_EQ(reloads, 1);
}

} // namespace
