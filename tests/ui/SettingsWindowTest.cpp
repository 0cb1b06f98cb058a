// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window on two monitors (the offscreen platform's screen
// configuration, set by ctest), with a real overlay window and poll timer.
#include "ui/settings/SettingsWindow.h"
#include "common/QtPrinters.h"
#include "common/TempTree.h"
#include "core/capture/LoopbackCapture.h"
#include "core/capture/SpectrumPoll.h"
#include "core/settings/MonitorChoice.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"
#include "platform/test/TestDesktopIntegration.h"
#include "ui/spectrum/OverlayWindow.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Opens the settings window on a Settings.ini written by each test and checks three places: the
// widgets, the file's text and those who listen to Settings::changed. Window and overlay are not
// connected to each other here; they meet in the shared Settings instance, so a choice in a list
// reaches the overlay through it. A test calls open() first, and deletes or closes the window
// before opening another.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The monitor tests index screens 0 and 1, so a run with another number of screens stops
        // here.
        ASSERT_EQ(QGuiApplication::screens().size(), 2)
            << "run through ctest: it gives the offscreen platform two monitors";
        // The login entry lands in this test's own home.
        qputenv("HOME", tree.path(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", tree.path(QStringLiteral("home/.config")).toUtf8());
        QDir().mkpath(tree.path(QStringLiteral("program/Lang")));
        // This folder has to exist before loadStartupSettings runs in open(), for the settings to
        // be kept in the test's own tree.
        QDir().mkpath(tree.path(QStringLiteral("program/AppData"))); // settings beside the program
        for (const char *language : {"zh_CN.txt", "English.txt"})
            QFile::copy(QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/") + QLatin1String(language),
                        tree.path(QStringLiteral("program/Lang/")) + QLatin1String(language));
        // Speed 0 stands for no stored choice and gives 50 ms, the interval several tests expect
        // to find unchanged.
        poll.setInterval(intervalForAnimationSpeed(0));
        poll.start();
        // As the tray window follows a change: the overlay follows by itself.
        QObject::connect(&Settings::instance(), &Settings::changed, &trayWindow,
                         [this](Setting key) {
                             if (key == Setting::Language) {
                                 ++captionRefreshes;
                                 // Translated inside the signal, so the test can tell whether the
                                 // new language was already in force when listeners were told.
                                 captionAtRefresh = translate(QStringLiteral("Settings"));
                             } else if (key == Setting::AnimationSpeed) {
                                 poll.setInterval(intervalForAnimationSpeed(
                                     Settings::instance().integer(Setting::AnimationSpeed)));
                             }
                         });
    }

    void TearDown() override
    {
        // Does nothing when the test has already destroyed the window, as the QPointer is null by
        // then.
        delete window.data();
        closeSettingsFile();
        unloadLanguageFile();
        setLanguageFilePath(QString());
        // The Settings instance outlives the fixture, so a language chosen in one test would carry
        // into the next. It is reset without storing because the settings file has just been
        // closed.
        Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("Default"));
    }

    QString settingsFile() const
    {
        return tree.path(QStringLiteral("program/AppData/Settings.ini"));
    }
    QByteArray settingsBytes() const { return TempTree::read(settingsFile()); }
    // The store writes UTF-16LE with its mark.
    QString settingsText() const
    {
        // Handles both forms of the file: the plain bytes open() writes, and the UTF-16 the store
        // leaves after a change.
        const QByteArray bytes = settingsBytes();
        if (!bytes.startsWith("\xFF\xFE"))
            return QString::fromUtf8(bytes);
        // Skips the two bytes of the mark and counts 16-bit units, not bytes: a file of 34 bytes
        // holds (34 - 2) / 2 = 16 units.
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    }

    // Start-up with this Settings.ini, then the window opened from the menu.
    // With programCommands, as where no tray exists: each command run is
    // appended to commandsRun.
    void open(const QByteArray &settings, bool programCommands = false)
    {
        // The test's lines follow directly after isFirstRun, so they belong to [Root] and each
        // needs its own line end.
        TempTree::write(settingsFile(), "[Root]\nisFirstRun=0\n" + settings);
        // A test may call open() more than once; the words of the earlier language must not stay
        // loaded.
        unloadLanguageFile();
        loadStartupSettings(tree.sources());
        overlay.placeWindow(); // as the start-up's theme load does
        SettingsWindowHooks hooks;
        hooks.desktop = &desktop;
        // Returns the list as it is at the time of the call, so a test can change devices and then
        // refresh the window.
        hooks.soundDevices = [this] { return devices; };
        // Without these hooks the window has no command buttons at all; their pointers are null.
        if (programCommands) {
            hooks.themeConfig = [this] { commandsRun << QStringLiteral("themeConfig"); };
            hooks.changeTheme = [this] { commandsRun << QStringLiteral("changeTheme"); };
            hooks.toggleSpectrum = [this] {
                commandsRun << QStringLiteral("toggleSpectrum");
                // Flipped as the program would do it, since the window asks spectrumHidden for the
                // state that words its button.
                spectrumHidden = !spectrumHidden;
            };
            hooks.spectrumHidden = [this] { return spectrumHidden; };
            hooks.about = [this] { commandsRun << QStringLiteral("about"); };
            hooks.exitProgram = [this] { commandsRun << QStringLiteral("exit"); };
        }
        window = new SettingsWindow(Settings::instance(), std::move(hooks));
        window->show();
        // A fatal check needs a function that returns void, which is why the window is kept in a
        // member and not returned.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    static QStringList items(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // Declared first and so destroyed last, after the windows that use its files.
    TempTree tree;
    OverlayWindow overlay{Settings::instance()};
    QTimer poll;
    TestDesktopIntegration desktop;
    QList<SoundDevice> devices;
    // Becomes null by itself when the window is destroyed, whether by a test, by TearDown or by
    // the window's own close.
    QPointer<SettingsWindow> window;
    int captionRefreshes = 0;
    QString captionAtRefresh;
    QStringList commandsRun;
    bool spectrumHidden = false;
    // Stands for the tray window as a listener; goes first.
    QObject trayWindow;
};

TEST_F(SettingsWindowTest, WithoutATrayTheMenusMainCommandsAreButtons)
{
    open("");
    EXPECT_EQ(window->quitButton, nullptr) << "a tray leads to these: no buttons";
    // The closed window is deleted later through the event loop; the next open() points the member
    // at a new one.
    window->close();

    open("LangName=zh_CN\n", true);
    ASSERT_NE(window->quitButton, nullptr);
    EXPECT_EQ(window->editThemeButton->text(),
              translate(QStringLiteral("Theme Config")) + QStringLiteral("..."));
    // translate() on both sides would also agree if no language file were loaded. This check makes
    // sure the words really differ from the English ones.
    EXPECT_NE(window->editThemeButton->text(), QStringLiteral("Theme Config...")) << "translated";
    EXPECT_EQ(window->hideSpectrumButton->text(), translate(QStringLiteral("Hide Spectrum")));
    // In the order the commands are expected in commandsRun below, since the loop clicks the
    // buttons one after another.
    const QList<QPushButton *> buttons
        = {window->editThemeButton, window->chooseThemeButton, window->hideSpectrumButton,
           window->aboutButton, window->quitButton};
    for (QPushButton *button : buttons) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(window->rect().contains(button->geometry()))
            << button->objectName().toStdString();
        EXPECT_FALSE(button->geometry().intersects(window->sensitivityGroup->geometry()))
            << button->objectName().toStdString();
        // The words fit: none is cut off.
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        // Each button is compared with the others, itself excepted, so that no two overlap.
        for (QPushButton *other : buttons)
            EXPECT_TRUE(other == button || !other->geometry().intersects(button->geometry()));
        // Clicked after the button's own layout checks. The hooks only record, so even the quit
        // button leaves the window open.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(commandsRun,
              QStringList({"themeConfig", "changeTheme", "toggleSpectrum", "about", "exit"}));
    // The third click set spectrumHidden from false to true, so the button now offers the way
    // back.
    EXPECT_EQ(window->hideSpectrumButton->text(), translate(QStringLiteral("Show Spectrum")))
        << "the toggle says what it does next";
}

TEST_F(SettingsWindowTest, OpensWithTheStoredChoicesAndWritesNothing)
{
    struct Case {
        const char *settings;
        bool autorun;
        int language; // into English, 简体中文
        int monitor;
        int speed; // the list's row: slowest first
    };
    // Speed rows are not the stored numbers: 1 is row 0 (Low), while no value or an unknown one
    // such as 7 is row 1 (Normal); 2 and 3 are their own rows. For monitors a known name decides
    // without an index, an unknown name leaves it to the index, and an index of -1 or 5 shows row
    // 0.
    const Case cases[] = {
        // No file for the stored name: the shipped English words are in force.
        {"", true, 0, 0, 1},
        {"AutoStart=0\nLangName=zh_cn\nMoniterIndex=1\nSpirituality=3\n", false, 1, 1, 3},
        {"LangName= English \nSpirituality=2\n", true, 0, 0, 2},
        {"Spirituality=1\n", true, 0, 0, 0},
        {"LangName=Klingon\nSpirituality=7\nMoniterIndex=-1\n", true, 0, 0, 1},
        // The chosen monitor, listed at another place now.
        {"MonitorName=RIGHT\n", true, 0, 1, 1},
        {"MoniterIndex=1\nMonitorName=HDMI-9\n", true, 0, 1, 1},
        // The overlay went to the first monitor; the stored choice stays.
        {"MoniterIndex=5\n", true, 0, 0, 1},
    };
    for (const Case &c : cases) {
        open(c.settings);
        const QByteArray before = settingsBytes();
        EXPECT_TRUE(window->autoStartCheck->isChecked() == c.autorun) << c.settings;
        // The box exists but is not shown to the user.
        EXPECT_FALSE(window->highPerformanceCheck->isVisible());
        EXPECT_EQ(items(window->languageCombo),
                  (QStringList{QStringLiteral("English"), QStringLiteral("简体中文")}));
        EXPECT_EQ(window->languageCombo->currentIndex(), c.language) << c.settings;
        EXPECT_EQ(window->monitorCombo->count(), 2);
        EXPECT_EQ(window->monitorCombo->currentIndex(), c.monitor) << c.settings;
        EXPECT_EQ(window->speedCombo->currentIndex(), c.speed) << c.settings;
        EXPECT_EQ(settingsBytes(), before) << c.settings;
        // Counted over the cases so far: opening with a stored language is not announced as a
        // change of language.
        EXPECT_EQ(captionRefreshes, 0);
        // A stored speed alone does not reach the timer. Only a change announced by Settings sets
        // it, so it keeps the 50 ms from SetUp even with Spirituality=3.
        EXPECT_EQ(poll.interval(), 50);
        // Each case needs a new window, as the choices are read when it is built.
        delete window.data();
    }
    // The file is that of the last case: row 0 is shown for it, yet the 5 has not been replaced.
    EXPECT_TRUE(settingsText().contains("MoniterIndex=5"));
    EXPECT_TRUE(desktop.autoStartCalls.isEmpty()) << "filling the box is no change";
}

TEST_F(SettingsWindowTest, LayoutAndEnglishTexts)
{
    open("");
    // The window and its lists have fixed places, so a moved or resized control shows up here as a
    // changed number.
    EXPECT_EQ(window->size(), QSize(617, 453));
    EXPECT_EQ(window->caption(), QStringLiteral("Settings"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    // A first start stores no language: the shipped English file words the texts.
    EXPECT_EQ(window->autoStartCheck->text(), QStringLiteral("Start Sonalume when I log in"));
    EXPECT_EQ(window->speedLabel->text(), QStringLiteral("Animation speed"));
    EXPECT_EQ(Settings::instance().text(Setting::Language), QStringLiteral("Default"))
        << "the stored choice stays";
    EXPECT_EQ(window->languageCombo->geometry(), QRect(198, 115, 348, 22));
    EXPECT_EQ(window->speedCombo->geometry(), QRect(198, 212, 348, 22));
    // Monitors are numbered from 1 in the text although the stored index starts at 0.
    EXPECT_EQ(items(window->monitorCombo),
              (QStringList{QStringLiteral("Monitor 1 — LEFT, 1920×1080"),
                           QStringLiteral("Monitor 2 — RIGHT, 1280×1024")}));
    EXPECT_EQ(items(window->speedCombo),
              (QStringList{QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High"),
                           QStringLiteral("Very High"), QStringLiteral("Smooth (60 fps)")}));
    EXPECT_EQ(window->sensitivityGroup->title(), QStringLiteral("Sensitivity"));
    EXPECT_EQ(window->autoGainCheck->text(), QStringLiteral("Automatic sensitivity"));
    // Clear of the speed list above and of the buttons below.
    EXPECT_GT(window->sensitivityGroup->geometry().top(), window->speedCombo->geometry().bottom());
    EXPECT_LT(window->sensitivityGroup->geometry().bottom(), 330);

    // The lists drop below their box, in rows of 19 pixels.
    window->speedCombo->showPopup();
    // The view sits inside the list's own popup window; that window's geometry is in screen
    // coordinates, hence mapToGlobal for the comparison.
    QWidget *popup = window->speedCombo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // The box is 22 pixels high, so offset 21 is its last row: at y 212 it covers 212 to 233, and
    // the popup may start at 233 but not above.
    EXPECT_GE(popup->geometry().top(), window->speedCombo->mapToGlobal(QPoint(0, 21)).y());
    EXPECT_EQ(
        window->speedCombo->view()->visualRect(window->speedCombo->model()->index(1, 0)).height(),
        19);
    window->speedCombo->hidePopup();
}

TEST_F(SettingsWindowTest, ChoosingALanguageTranslatesAtOnceAndKeepsTheOtherChoices)
{
    open("AutoStart=0\nMoniterIndex=1\nSpirituality=2\n");
    // Setting the row in code raises the same signal as a user's choice. The checks follow without
    // an event loop in between, so the translation has to be complete when this call returns.
    window->languageCombo->setCurrentIndex(1);

    EXPECT_EQ(Settings::instance().text(Setting::Language), QStringLiteral("zh_CN"));
    EXPECT_TRUE(isChineseUi());
    EXPECT_TRUE(settingsText().contains("LangName=zh_CN"));
    // The tray menu was re-translated once, with the new language in force.
    EXPECT_EQ(captionRefreshes, 1);
    // Recorded during the signal: the language file was loaded before the listeners heard of the
    // change.
    EXPECT_EQ(captionAtRefresh, QStringLiteral("设置"));
    EXPECT_EQ(window->caption(), QStringLiteral("设置"));
    EXPECT_EQ(window->languageLabel->text(), QStringLiteral("选择语言"));
    EXPECT_EQ(window->speedLabel->text(), QStringLiteral("动画速度"))
        << "not the sensitivity's words";
    EXPECT_EQ(window->autoStartCheck->text(), QStringLiteral("登录桌面时自动运行"));
    EXPECT_EQ(items(window->monitorCombo),
              (QStringList{QStringLiteral("显示器 1 — LEFT, 1920×1080"),
                           QStringLiteral("显示器 2 — RIGHT, 1280×1024")}));
    EXPECT_EQ(items(window->speedCombo),
              (QStringList{QStringLiteral("低"), QStringLiteral("普通"), QStringLiteral("高"),
                           QStringLiteral("很高"), QStringLiteral("流畅（60 帧/秒）")}));
    EXPECT_EQ(window->sensitivityGroup->title(), QStringLiteral("灵敏度"));
    EXPECT_EQ(window->autoGainCheck->text(), QStringLiteral("自动调节灵敏度"));
    // The translation fills the lists anew, which resets their rows; box and rows must show the
    // earlier choices again.
    EXPECT_FALSE(window->autoStartCheck->isChecked());
    EXPECT_EQ(window->monitorCombo->currentIndex(), 1);
    EXPECT_EQ(window->speedCombo->currentIndex(), 2);
    // Re-filling the lists was not taken for the user's choice.
    EXPECT_TRUE(settingsText().contains("MoniterIndex=1"));
    EXPECT_TRUE(settingsText().contains("Spirituality=2"));
    // The refill announced no change of speed either, or the listener would have set another
    // interval for row 2.
    EXPECT_EQ(poll.interval(), 50);

    // And back: English is a language file too.
    window->languageCombo->setCurrentIndex(0);
    EXPECT_EQ(window->caption(), QStringLiteral("Settings"));
    EXPECT_FALSE(isChineseUi());
    EXPECT_EQ(captionRefreshes, 2);
    // English is stored by name when chosen; the key is not removed as for a first start.
    EXPECT_TRUE(settingsText().contains("LangName=English"));
}

TEST_F(SettingsWindowTest, LanguageListFollowsTheLanguageFolder)
{
    QFile::remove(tree.path(QStringLiteral("program/Lang/English.txt")));
    QFile::remove(tree.path(QStringLiteral("program/Lang/zh_CN.txt")));
    // Just two of these are listed: notes.md has another ending, upper.TXT fails on the case of
    // its ending, and folder.txt is a directory.
    for (const char *name : {"b.txt", "A.txt", "notes.md", "upper.TXT", "folder.txt/"}) {
        const QString path = tree.path(QStringLiteral("program/Lang/")) + QLatin1String(name);
        // A trailing slash in the list above marks a name to be made as a folder.
        if (path.endsWith(QLatin1Char('/')))
            QDir().mkpath(path);
        else
            TempTree::write(path, "[Lang]\n");
    }
    // A file that names itself is listed by that name.
    TempTree::write(tree.path(QStringLiteral("program/Lang/A.txt")), "[Lang]\nLangName=Alpha\n");
    open("LangName=b\n");
    EXPECT_EQ(items(window->languageCombo),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("b")}));
    // The stored name is matched with the file's name without its ending, here b, which comes
    // after Alpha.
    EXPECT_EQ(window->languageCombo->currentIndex(), 1);

    // With no language folder the list is empty and the texts fall back to the English words in
    // the program.
    QDir(tree.path(QStringLiteral("program/Lang"))).removeRecursively();
    delete window.data();
    open("");
    EXPECT_EQ(window->languageCombo->count(), 0);
    EXPECT_EQ(window->caption(), QStringLiteral("Settings"));
}

TEST_F(SettingsWindowTest, ChoosingAMonitorMovesTheOverlayThere)
{
    open("");
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The overlay was placed by open(), so this is its position before any choice in the window.
    EXPECT_TRUE(screens[0]->geometry().contains(overlay.geometry())) << overlay.geometry().x();

    window->monitorCombo->setCurrentIndex(1);
    EXPECT_EQ(Settings::instance().integer(Setting::MonitorIndex), 1);
    EXPECT_TRUE(settingsText().contains("MoniterIndex=1"));
    // Its name too, so that it is found wherever the list puts it when it comes back.
    EXPECT_TRUE(settingsText().contains("MonitorName=RIGHT"));
    // Moved within the call above: the overlay listens to Settings, and no events are processed in
    // between.
    EXPECT_TRUE(screens[1]->geometry().contains(overlay.geometry())) << overlay.geometry().x();
    EXPECT_EQ(overlay.width(), screens[1]->geometry().width());

    window->monitorCombo->setCurrentIndex(0);
    EXPECT_TRUE(screens[0]->geometry().contains(overlay.geometry())) << overlay.geometry().x();
    EXPECT_FALSE(settingsText().contains("MoniterIndex")); // the default is not kept
    // The name is kept even for the first monitor, although its index, the default, leaves the
    // file.
    EXPECT_TRUE(settingsText().contains("MonitorName=LEFT"));
}

TEST_F(SettingsWindowTest, SpeedChangesThePollIntervalWithoutStoppingIt)
{
    open("");
    // Rows 3 and 4 are stored as their own numbers, row 0 as 1, and row 1 is the default without a
    // key. The intervals fall from 75 ms at row 0 over 50 and 25 to 16 ms at row 4.
    window->speedCombo->setCurrentIndex(3);
    EXPECT_EQ(poll.interval(), 25);
    // A new interval must not leave the timer stopped, or the spectrum would stand still until
    // something started it again.
    EXPECT_TRUE(poll.isActive());
    EXPECT_TRUE(settingsText().contains("Spirituality=3"));
    // The stored numbers stay those of older files: the first row, Low, is 1.
    window->speedCombo->setCurrentIndex(0);
    EXPECT_EQ(poll.interval(), 75);
    EXPECT_TRUE(settingsText().contains("Spirituality=1"));
    window->speedCombo->setCurrentIndex(1);
    EXPECT_EQ(poll.interval(), 50);
    EXPECT_FALSE(settingsText().contains("Spirituality")) << "the default is not kept";
    window->speedCombo->setCurrentIndex(4);
    // 16 ms give 1000 / 16 = 62.5 ticks a second, enough for the 60 frames named in the list.
    EXPECT_EQ(poll.interval(), 16);
    EXPECT_TRUE(settingsText().contains("Spirituality=4"));
}

TEST_F(SettingsWindowTest, SensitivityIsStoredAndAutomaticTakesTheGainOver)
{
    // A stored gain is shown at once and, with automatic off, can be edited.
    open("SensitivityGain=12\n");
    EXPECT_EQ(window->gainSpin->value(), 12);
    EXPECT_FALSE(window->autoGainCheck->isChecked());
    EXPECT_TRUE(window->gainSpin->isEnabled());
    EXPECT_EQ(window->gainSpin->minimum(), -12);
    EXPECT_EQ(window->gainSpin->maximum(), 36);

    window->gainSpin->setValue(-6);
    EXPECT_EQ(Settings::instance().integer(Setting::SensitivityGain), -6);
    EXPECT_TRUE(settingsText().contains("SensitivityGain=-6"));
    window->autoGainCheck->setChecked(true);
    EXPECT_TRUE(Settings::instance().flag(Setting::AutoSensitivity));
    EXPECT_TRUE(settingsText().contains("AutoSensitivity=1"));
    // While automatic is on, the gain is not the user's to set, so the field is locked; switching
    // it off unlocks it again.
    EXPECT_FALSE(window->gainSpin->isEnabled());
    window->autoGainCheck->setChecked(false);
    window->gainSpin->setValue(0);
    EXPECT_TRUE(window->gainSpin->isEnabled());
    // The word is part of both SensitivityGain and AutoSensitivity, so this one check covers both
    // keys.
    EXPECT_FALSE(settingsText().contains("Sensitivity")) << "defaults leave the file";
}

// Every monitor: the overlay stays on the chosen one and a copy of its band,
// fed its frames, stands on each other monitor at the theme's place there.
TEST_F(SettingsWindowTest, EveryMonitorPutsACopyOfTheBandOnTheOthers)
{
    open("");
    const QList<QScreen *> screens = QGuiApplication::screens();
    // A reference to the live container, so the checks below see copies come and go without asking
    // again.
    const auto &mirrors = overlay.mirrors().windows();
    EXPECT_EQ(items(window->showOnCombo),
              (QStringList{QStringLiteral("One monitor (the chosen one)"),
                           QStringLiteral("Every monitor")}));
    EXPECT_TRUE(mirrors.empty());

    window->showOnCombo->setCurrentIndex(1);
    EXPECT_TRUE(Settings::instance().flag(Setting::EveryMonitor));
    EXPECT_TRUE(settingsText().contains("EveryMonitor=1"));
    // Fatal, because front() on an empty container is undefined.
    ASSERT_EQ(mirrors.size(), 1u);
    OverlayCopyWindow *copy = mirrors.front().get();
    EXPECT_EQ(copy->monitor(), screens[1]);
    EXPECT_EQ(copy->geometry().width(), screens[1]->geometry().width());
    // The copy ends at the bottom of its own monitor's available area. The heights are then
    // compared as thousandths of each monitor, with 1 allowed for rounding: a 30 percent band is
    // 324 of 1080 and 307 of 1024, which gives 300 and 299.
    EXPECT_EQ(copy->geometry().bottom(), screens[1]->availableGeometry().bottom());
    // The same share of its monitor, to the pixel each band is rounded to.
    EXPECT_NEAR(copy->height() * 1000 / screens[1]->availableGeometry().height(),
                overlay.height() * 1000 / screens[0]->availableGeometry().height(), 1);

    // The copy has no show call of its own here; it appears and disappears with the overlay.
    overlay.show();
    EXPECT_TRUE(copy->isVisible());
    // The frame has the overlay's size, not the copy's, so a red pixel in the copy shows that the
    // layer was passed on and scaled.
    QImage frame(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::red);
    overlay.pushLayer(frame, QRegion(frame.rect()), {}, 255);
    EXPECT_EQ(copy->grab().toImage().pixelColor(copy->width() / 2, copy->height() / 2),
              QColor(Qt::red))
        << "stretched to its own size";
    overlay.hide();
    EXPECT_FALSE(copy->isVisible());

    // The overlay moves to the other monitor; the copy takes its old place.
    window->monitorCombo->setCurrentIndex(1);
    // Still one copy: the one for the monitor the overlay now occupies is gone, and one stands on
    // the monitor it left.
    ASSERT_EQ(mirrors.size(), 1u);
    EXPECT_EQ(mirrors.front()->monitor(), screens[0]);
    EXPECT_TRUE(screens[0]->geometry().contains(mirrors.front()->geometry()));

    window->showOnCombo->setCurrentIndex(0);
    EXPECT_TRUE(mirrors.empty());
    EXPECT_FALSE(settingsText().contains("EveryMonitor")) << "the default leaves the file";
}

TEST_F(SettingsWindowTest, SoundSourceListsDevicesAndKeepsAnAbsentChoice)
{
    // Two devices share a description, so the Output and Input prefixes are what tells them apart
    // in the list.
    devices = {{QStringLiteral("alsa_output.pci"), QStringLiteral("Built-in Audio"), false},
               {QStringLiteral("hdmi"), QStringLiteral("HDMI"), false},
               {QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in Audio"), true}};
    open("SoundSource=usb_headset\n");
    EXPECT_EQ(items(window->sourceCombo),
              (QStringList{QStringLiteral("Default output (follows changes)"),
                           QStringLiteral("Output: Built-in Audio"), QStringLiteral("Output: HDMI"),
                           QStringLiteral("Input: Built-in Audio"),
                           QStringLiteral("usb_headset (not connected)")}));
    // The stored device is not among the three, so it gets an extra row after them: row 0 is the
    // default and rows 1 to 3 are the devices.
    EXPECT_EQ(window->sourceCombo->currentIndex(), 4);
    EXPECT_FALSE(window->sourceCombo->geometry().intersects(window->sensitivityGroup->geometry()));

    // Row 3 is the third device, the input; its name is stored, not the text shown.
    window->sourceCombo->setCurrentIndex(3);
    EXPECT_EQ(Settings::instance().text(Setting::SoundSource), QStringLiteral("alsa_input.pci"));
    EXPECT_TRUE(settingsText().contains("SoundSource=alsa_input.pci"));
    // A language change keeps the choice while the texts change.
    Settings::instance().set(Setting::Language, QStringLiteral("zh_CN"));
    EXPECT_EQ(window->sourceLabel->text(), QStringLiteral("声音来源"));
    EXPECT_EQ(window->sourceCombo->currentText(), QStringLiteral("输入: Built-in Audio"));
    window->sourceCombo->setCurrentIndex(0);
    // The default output is stored as an empty text, so no device name stands for it.
    EXPECT_TRUE(Settings::instance().text(Setting::SoundSource).isEmpty());
    EXPECT_FALSE(settingsText().contains("SoundSource")) << "the default leaves the file";
}

TEST_F(SettingsWindowTest, SoundSourceListFollowsTheServerWhileOpenAndNamesAnAwayChoiceAsListed)
{
    // The third entry is an application that plays sound, marked by the fourth value. Its name
    // comes from applicationSourceName, which puts "application:" before it in the file.
    devices = {{QStringLiteral("alsa_output.pci"), QStringLiteral("Built-in Audio"), false},
               {QStringLiteral("usb_headset"), QStringLiteral("USB Headset"), false},
               {applicationSourceName(QStringLiteral("Music Player")),
                QStringLiteral("Music Player"), false, true}};
    open("");
    EXPECT_EQ(items(window->sourceCombo),
              (QStringList{QStringLiteral("Default output (follows changes)"),
                           QStringLiteral("Output: Built-in Audio"),
                           QStringLiteral("Output: USB Headset"),
                           QStringLiteral("Application: Music Player")}));
    window->sourceCombo->setCurrentIndex(2);
    EXPECT_TRUE(settingsText().contains("SoundSource=usb_headset"));

    // Unplugged while the window is open: named by its description, still chosen.
    devices.removeAt(1);
    // Called by hand after the change to devices, as the window keeps the rows it has until it is
    // refreshed.
    window->refreshSourceList();
    EXPECT_EQ(window->sourceCombo->currentText(), QStringLiteral("USB Headset (not connected)"));
    // The refresh must not fall back to another row and store that: the headset is to be used
    // again when it returns.
    EXPECT_EQ(Settings::instance().text(Setting::SoundSource), QStringLiteral("usb_headset"));
    // So too after a restart, and in another language.
    delete window;
    // The description has a key of its own, because after a restart with the device away no list
    // can supply it.
    open("SoundSource=usb_headset\nSoundSourceDescription=USB Headset\nLangName=zh_CN\n");
    EXPECT_EQ(window->sourceCombo->currentText(), QStringLiteral("USB Headset (未连接)"));

    // An application that stopped playing stays chosen, named as such.
    window->sourceCombo->setCurrentIndex(2);
    EXPECT_TRUE(settingsText().contains("SoundSource=application:Music Player"));
    // The headset was removed before, so index 1 is the application now.
    devices.removeAt(1);
    window->refreshSourceList();
    EXPECT_EQ(window->sourceCombo->currentText(),
              QStringLiteral("应用程序: Music Player (未在播放)"));
    // Back, it is a plain entry again and no stale one is left.
    devices.append({applicationSourceName(QStringLiteral("Music Player")),
                    QStringLiteral("Music Player"), false, true});
    window->refreshSourceList();
    EXPECT_EQ(window->sourceCombo->currentText(), QStringLiteral("应用程序: Music Player"));
    // The default, Built-in Audio and Music Player: neither the headset, no longer chosen, nor the
    // absent form of the application is left.
    EXPECT_EQ(window->sourceCombo->count(), 3);
    window->sourceCombo->setCurrentIndex(0);
    // The text is also the beginning of SoundSourceDescription, so one check finds either key.
    EXPECT_FALSE(settingsText().contains("SoundSource")) << "both keys leave the file";
}

TEST_F(SettingsWindowTest, AutorunBoxAddsAndRemovesTheLoginEntry)
{
    open("");
    // The box starts checked, as nothing is stored, so this is a real change and reaches the
    // desktop integration.
    window->autoStartCheck->setChecked(false);
    EXPECT_FALSE(Settings::instance().flag(Setting::AutoStart));
    EXPECT_TRUE(settingsText().contains("AutoStart=0"));
    EXPECT_FALSE(desktop.isAutoStartEnabled(QStringLiteral("Sonalume")));

    window->autoStartCheck->setChecked(true);
    // The value is written out although a file without the key is read as on too.
    EXPECT_TRUE(settingsText().contains("AutoStart=1"));
    EXPECT_TRUE(desktop.isAutoStartEnabled(QStringLiteral("Sonalume")));
    const QList<std::pair<bool, QString>> calls{{false, QStringLiteral("Sonalume")},
                                                {true, QStringLiteral("Sonalume")}};
    // One call for each change, in order. A further one would mean that the window had set the
    // entry without being asked.
    EXPECT_EQ(desktop.autoStartCalls, calls);
}

TEST_F(SettingsWindowTest, ClosingDestroysTheWindow)
{
    open("");
    window->closeButton()->click();
    // Closing only schedules the deletion, and processEvents does not deliver such events outside
    // a running event loop. They are sent explicitly here so that the pointer can be checked at
    // once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
