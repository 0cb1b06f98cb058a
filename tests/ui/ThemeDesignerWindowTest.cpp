// SPDX-License-Identifier: GPL-3.0-or-later
// The designer driven through its real controls against a real overlay and
// theme files in a temporary theme library.
#include "ui/themes/ThemeDesignerWindow.h"
#include "common/FileSizeLimit.h"
#include "common/QtPrinters.h"
#include "common/TempTree.h"
#include "core/themes/ThemeXml.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"
#include "platform/test/TestToolWindowHints.h"
#include "ui/spectrum/OverlayWindow.h"
#include "ui/themes/DesignerControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// Hand-made: a comment, unknown nodes and loose spellings; `extra` adds
// attributes at the end of the spectrum element.
QByteArray handMadeTheme(const char *extra = "")
{
    // `extra` lands directly behind glow="soft", so it must begin with a space or the attributes
    // run together. The loose spellings are the blanks in "0, 0, 255, 200" and the "0" for false
    // in excludeTaskBarArea; the designer itself writes "false".
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- made by hand -->\n"
                      "<theme author=\"me\">\n"
                      "\t<spectrum alignStyle=\"2\" alignPercent=\"40\" excludeTaskBarArea=\"0\" "
                      "itemCount=\"4\""
                      " itemHeight=\"90\" linePen.style=\"2\" linePen.color=\"0, 0, 255, 200\""
                      " linePen.gradient.startColor=\"255,0,0,255\" "
                      "linePen.gradient.stopColor=\"0,0,255,255\""
                      " lineSize=\"40\" dotSize=\"3.5\" glow=\"soft\"")
        + extra + " />\n\t<extra note=\"kept\">text</extra>\n</theme>\n";
}

// Every attribute the designer writes, with the default that a saved file never repeats.
const std::pair<const char *, const char *> DesignerDefaults[] = {
    {"alignStyle", "1"},
    {"alignPercent", "30"},
    {"excludeTaskBarArea", "true"},
    {"itemCount", "20"},
    {"itemHeight", "100"},
    {"lineSize", "10"},
    {"dotSize", "2.5"},
    {"isDisplayBlock", "false"},
    {"blockSize", "3"},
    {"blockSpeed", "6"},
    {"style", "0"},
    {"linePen.style", "1"},
    {"linePen.color", "0,255,0,180"},
    {"linePen.patternColor", "0,255,0,180"},
    {"linePen.gradient.startColor", "0,255,0,255"},
    {"linePen.gradient.stopColor", "0,255,0,0"},
    {"linePen.cap", "0"},
    {"linePen.join", "0"},
    {"linePen.dash", "0"},
    {"blockPen.color", "0,255,0,255"},
    {"blockPen.cap", "0"},
    {"smoothing", "0"},
    {"gravity", "0"},
};

// Runs `answer` on the modal window once it is shown, then lets the call return.
template<typename Modal>
void whenShown(std::function<void(Modal *)> answer)
{
    // A modal window blocks its caller in a nested event loop, so this must be called before the
    // click or key that opens it. The zero timer then fires inside that loop. If no window of type
    // Modal is up by then, the cast gives null and the test fails, so each use also proves that
    // the question was asked.
    QTimer::singleShot(0, [answer] {
        auto *modal = qobject_cast<Modal *>(QApplication::activeModalWidget());
        ASSERT_NE(modal, nullptr);
        answer(modal);
    });
}

// Gives each test a theme library of its own, a shown overlay and helpers that work the designer
// by mouse and keyboard. A typical test writes a theme, loads it into the overlay, opens the
// designer and then compares the overlay's state, its theme element or the file on disk. The theme
// has to be loaded before openDesigner(), which fills the controls from it.
class DesignerTest : public ::testing::Test {
protected:
    // The themes folder is redirected before the overlay is built, so nothing the overlay reads
    // can come from the user's own library.
    void SetUp() override
    {
        savedFolders = applicationFolders();
        ApplicationFolders folders = savedFolders;
        // The trailing slash is needed: themeFile() and writeTheme() append the theme's name
        // directly to this string.
        folders.themesFolder = tree.path(QStringLiteral("Themes/"));
        useApplicationFolders(folders);
        QDir().mkpath(folders.themesFolder);
        overlay = std::make_unique<OverlayWindow>(Settings::instance());
        overlay->show();
    }
    void TearDown() override
    {
        // The designer goes first because it was constructed with a pointer to the overlay. After
        // a test that closed it the QPointer is null, and deleting null does nothing.
        delete designer.data();
        overlay.reset();
        useApplicationFolders(savedFolders);
        // The flag is global and outlives the fixture, and a load behaves differently while it is
        // set, so the next test must start with it cleared.
        DesignerOpen = false;
    }

    // Reads the current folders at each call, so the result lies in the temporary library between
    // SetUp() and TearDown().
    static QString themeFile(const QString &name)
    {
        return applicationFolders().themesFolder + name + QStringLiteral("/theme.snt");
    }
    static void writeTheme(const QString &name, const QByteArray &content)
    {
        // mkpath also succeeds when the folder exists, so a test may write the same theme again to
        // reset it between cases.
        QDir().mkpath(applicationFolders().themesFolder + name);
        TempTree::write(themeFile(name), content);
    }
    // The attributes are pasted in unescaped. An empty string leaves a spectrum element without
    // attributes, so every value the theme can set is at its default.
    static QByteArray themeWithAttributes(const char *attributes)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<theme>\n\t<spectrum ")
            + attributes + " />\n</theme>\n";
    }

    // As the tray's "Theme Config..." does it.
    void openDesigner()
    {
        // The QPointer turns null once the designer is deleted, so this creates a window the first
        // time and after each close, and otherwise reuses the open one.
        if (!designer)
            designer = new ThemeDesignerWindow(Settings::instance(), overlay.get(), hints);
        // The controls are filled on each call, also for a window that is already open, and before
        // it is shown.
        designer->loadDesignerValues();
        designer->show();
        // Key and mouse events and geometry checks need a window that is really on screen. A
        // failed ASSERT here returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designer));
    }

    // Finds a control by its object name, not by its text, so the lookup works in any language.
    // Without a template argument it gives a plain QWidget, enough for focus and key events.
    template<typename T = QWidget>
    T *control(const char *name) const
    {
        T *found = designer->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Reads the theme element the overlay holds in memory. An edit shows here at once, before any
    // save; the file has to be read separately.
    QString attr(const char *name) const
    {
        return QString::fromUtf8(findAttr(overlay->spectrumElement(), name).value());
    }
    // A value that returns to its default takes its attribute out of the element, so tests ask for
    // absence here instead of comparing with the default's text.
    bool hasAttr(const char *name) const
    {
        return bool(findAttr(overlay->spectrumElement(), name));
    }

    // Moves a list to an entry with the arrow keys, as a user on the closed list would.
    static void choose(QComboBox *list, int index)
    {
        // One key moves one entry, so the entries in between are chosen and applied too: going
        // from 0 to 3 passes 1 and 2. If the list already stands at `index`, no key is sent and no
        // handler runs. The index must be one the arrow keys can reach, because the loops end only
        // there.
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index)
            QTest::keyClick(list, Qt::Key_Up);
    }
    static void type(QAbstractSpinBox *box, const QString &text)
    {
        // Selecting the old text makes the first key replace it. Neither Enter nor a change of
        // focus follows, so the checks after a call also show that a typed value takes effect as
        // it is typed.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static void tick(QCheckBox *box)
    {
        // A check box answers clicks on its box and text only. The default target, the widget's
        // centre, can lie past a short text when the layout has stretched the widget.
        QTest::mouseClick(box, Qt::LeftButton, {},
                          QPoint(8, box->height() / 2)); // on the box itself
    }
    static void clickTab(QTabWidget *tabs, int index)
    {
        // The tab bar has no widget per tab, so the click is aimed at the middle of the tab's
        // rectangle. Clicking the tab that is already current changes nothing.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }

    // The overlay's scene with every item at the same length.
    QImage render(int level = 120)
    {
        // The levels need one entry per item, so the vector is sized from the current item count,
        // which a test may just have changed. Drawing is called directly, without waiting for a
        // timer or a paint event.
        SpectrumItem &spectrum = overlay->spectrum();
        spectrum.setItemLevels(std::vector<int>(size_t(spectrum.itemCount()), level));
        overlay->scene().drawScene();
        // The deep copy keeps the picture as it is now; a later drawScene() cannot change an image
        // that a test holds for comparison.
        return overlay->scene().image().copy();
    }

    void closeDesigner()
    {
        QTest::mouseClick(control<QPushButton>("closeButton"), Qt::LeftButton);
        // deleteLater() takes effect only in an event loop, which a test body does not return to.
        // Sending the deferred deletes by hand lets `designer` become null here if the close went
        // through.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempTree tree;
    ApplicationFolders savedFolders;
    // Handed to the designer in place of the platform's hints; it records each request so that a
    // test can look at them afterwards.
    TestToolWindowHints hints;
    std::unique_ptr<OverlayWindow> overlay;
    // A QPointer because the designer can delete itself on Close or Save; isNull() then tells
    // whether it is gone.
    QPointer<ThemeDesignerWindow> designer;
};

TEST_F(DesignerTest, WindowTabsAndControls)
{
    writeTheme(QStringLiteral("Hand"), handMadeTheme());
    overlay->loadTheme(QStringLiteral("Hand"), false);
    openDesigner();

    EXPECT_EQ(designer->windowTitle(), QStringLiteral("Designer — Hand"));
    EXPECT_EQ(designer->size(), QSize(438, 482));
    // Equal minimum and maximum mean that the user cannot resize the window.
    EXPECT_EQ(designer->minimumSize(), designer->maximumSize());
    EXPECT_EQ(designer->windowType(), Qt::Tool);
    EXPECT_EQ(designer->parentWidget(), nullptr);
    EXPECT_FALSE(designer->windowFlags()
                 & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    auto *pages = control<QTabWidget>("pageTabs");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Top Block"));
    EXPECT_EQ(pages->tabBar()->tabRect(0).size(), QSize(120, 25));
    auto *fill = control<QTabWidget>("fillTabs");
    ASSERT_EQ(fill->count(), 4);
    EXPECT_EQ(fill->tabText(3), QStringLiteral("Pattern"));

    // The expected limits of one slider with its number box.
    struct Range {
        const char *name;
        int minimum, maximum;
    };
    // The limits are those of the value, not of the slider's own positions; the two differ for the
    // line count, whose slider is logarithmic.
    for (const Range &r : {Range{"bandPercentSlider", 0, 100}, Range{"itemCountSlider", 2, 4000},
                           Range{"itemHeightSlider", 0, 100}, Range{"solidAlphaSlider", 1, 100},
                           Range{"blockAlphaSlider", 1, 100}}) {
        auto *bar = control<TrackBarEdit>(r.name);
        EXPECT_EQ(bar->minimum(), r.minimum) << r.name;
        EXPECT_EQ(bar->maximum(), r.maximum) << r.name;
        // The number box must allow as much as the slider, or a value reachable by dragging could
        // not be typed.
        EXPECT_EQ(bar->numberBox()->maximum(), r.maximum) << r.name;
    }
    for (const char *name : {"lineWidthSpin", "dotSizeSpin", "blockSizeSpin"}) {
        auto *box = control<QDoubleSpinBox>(name);
        EXPECT_EQ(box->decimals(), 1) << name;
        EXPECT_EQ(box->maximum(), 9999) << name;
    }

    auto *hatches = control<QComboBox>("patternStyleCombo");
    // 53 patterns give the indexes 0 to 52, so the check of entry 52 below looks at the last one.
    ASSERT_EQ(hatches->count(), 53);
    EXPECT_EQ(hatches->itemText(6), QStringLiteral("05Percent"));
    EXPECT_EQ(hatches->itemText(52), QStringLiteral("SolidDiamond"));
    EXPECT_EQ(control<QComboBox>("styleCombo")->itemText(9),
              QStringLiteral("HorzLine In, Left and Right"));
    EXPECT_EQ(control<QComboBox>("sizeCombo")->itemText(7), QStringLiteral("Screen Vert Center"));
    EXPECT_EQ(control<QComboBox>("dashCombo")->count(), 5);
    EXPECT_EQ(control<QComboBox>("joinCombo")->itemText(2), QStringLiteral("Bevel"));

    // These labels are looked up by text. The "(%)" belongs to the expected text, and the
    // translated labels have to keep it too.
    QStringList labels;
    for (QLabel *label : designer->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Size Percent(%)")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Line Length Percent(%)")));
    EXPECT_EQ(control<QPushButton>("saveButton")->text(), QStringLiteral("Save"));
}

// The tool-window hints need the native window before it is mapped, and the
// caption they set is the title the window carries by then.
TEST_F(DesignerTest, AsksForToolWindowHintsOnceBeforeTheFirstShow)
{
    writeTheme(QStringLiteral("Hand"), handMadeTheme());
    overlay->loadTheme(QStringLiteral("Hand"), false);
    openDesigner();
    openDesigner(); // the tray command again: the same window comes to the front

    // One request after two openDesigner() calls: the second call reuses the window and must not
    // ask again.
    ASSERT_EQ(hints.requests.size(), 1);
    EXPECT_EQ(hints.requests[0].window.data(), designer.data());
    EXPECT_FALSE(hints.requests[0].wasVisible);
    EXPECT_EQ(hints.requests[0].title, QStringLiteral("Designer — Hand"));
}

TEST_F(DesignerTest, ChineseTextsAreSetWhenCreated)
{
    // Settings and the loaded language belong to the whole process and TearDown() does not restore
    // them, so the test keeps both values and puts them back itself.
    const QString savedName = Settings::instance().text(Setting::Language),
                  savedPath = languageFilePath();
    Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("zh_CN"));
    loadLanguageFile(QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"));
    // The window is built but neither filled nor shown, so the texts checked below must come from
    // its constructor.
    designer = new ThemeDesignerWindow(Settings::instance(), overlay.get(), hints);
    // The language is unloaded before the first check. The Chinese texts therefore have to be
    // stored in the widgets already and cannot be looked up on demand.
    unloadLanguageFile();
    Settings::instance().setWithoutStoring(Setting::Language, savedName);
    setLanguageFilePath(savedPath);

    // No theme was loaded by this test, so the name in the title is the one in the settings.
    EXPECT_EQ(designer->windowTitle(),
              QStringLiteral("设计器 — ") + Settings::instance().themeName());
    EXPECT_EQ(control<QTabWidget>("pageTabs")->tabText(1), QStringLiteral("填充颜色"));
    EXPECT_EQ(control<QComboBox>("sizeCombo")->itemText(0), QStringLiteral("全屏"));
    // The entry for a custom colour is the last in the list, hence count() - 1.
    EXPECT_EQ(control<QComboBox>("solidColorCombo")
                  ->itemText(control<QComboBox>("solidColorCombo")->count() - 1),
              QStringLiteral("自定义..."));
    EXPECT_EQ(control<QComboBox>("patternStyleCombo")->itemText(0), QStringLiteral("水平"));
    EXPECT_EQ(control<QComboBox>("patternStyleCombo")->itemText(52), QStringLiteral("实心菱形"));
    EXPECT_EQ(control<QComboBox>("solidColorCombo")->itemText(9), QStringLiteral("红色"));
    bool percentLabel = false;
    for (QLabel *label : designer->findChildren<QLabel *>())
        percentLabel |= label->text() == QStringLiteral("线条长度百分比(%)");
    EXPECT_TRUE(percentLabel);
}

TEST_F(DesignerTest, AnOpenDesignerFollowsALanguageChangeAndKeepsItsEdits)
{
    writeTheme(QStringLiteral("Hand"), handMadeTheme());
    overlay->loadTheme(QStringLiteral("Hand"), false);
    openDesigner();
    auto *style = control<QComboBox>("styleCombo");
    // Leaves an unsaved edit in the theme, which the language change must neither lose nor add to.
    choose(style, 3);
    const QByteArray unsaved = overlay->theme().serialize();

    // The signal comes last: its receivers translate again on the spot and need the new language
    // file loaded by then. It is emitted by hand, as the setting is changed without being stored.
    const auto switchTo = [](const QString &name, const QString &file) {
        Settings::instance().setWithoutStoring(Setting::Language, name);
        loadLanguageFile(file);
        Q_EMIT Settings::instance().changed(Setting::Language);
    };
    switchTo(QStringLiteral("zh_CN"), QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"));
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("设计器 — Hand"));
    EXPECT_EQ(control<QTabWidget>("pageTabs")->tabText(0), QStringLiteral("频谱"));
    EXPECT_EQ(style->itemText(0), QStringLiteral("横排向上"));
    EXPECT_EQ(control<QPushButton>("saveButton")->text(), translate(QStringLiteral("Save")));
    // The label has no object name to ask for, so all labels are searched for the text.
    bool percentLabel = false;
    for (QLabel *label : designer->findChildren<QLabel *>())
        percentLabel |= label->text() == QStringLiteral("线条长度百分比(%)");
    EXPECT_TRUE(percentLabel) << "the suffix stays after the translated text";
    // Changing a list's texts must not move its selection, since that would count as choosing
    // another style.
    EXPECT_EQ(style->currentIndex(), 3);
    EXPECT_EQ(overlay->theme().serialize(), unsaved) << "re-translating is no edit";

    // The way back to English follows the same order: drop the file and reset the setting first,
    // then announce the change.
    unloadLanguageFile();
    setLanguageFilePath(QString());
    Settings::instance().setWithoutStoring(Setting::Language, QStringLiteral("Default"));
    Q_EMIT Settings::instance().changed(Setting::Language);
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("Designer — Hand"));
    EXPECT_EQ(style->itemText(0), QStringLiteral("HorzLine Up"));
}

TEST_F(DesignerTest, FillingTheControlsWritesNothing)
{
    // Attributes at their default would be dropped by a handler that fires.
    writeTheme(QStringLiteral("Hand"),
               handMadeTheme(" blockSpeed=\"6\" style=\"0\" isDisplayBlock=\"false\""));
    // Loading comes before opening on purpose: a load while the designer is open drops attributes
    // at their default, and the three extra ones would be gone before the test began.
    overlay->loadTheme(QStringLiteral("Hand"), false);
    // The whole document is compared as text, so an attribute that is added, dropped or merely
    // respelled would show.
    const QByteArray before = overlay->theme().serialize();
    openDesigner();
    designer->loadDesignerValues(); // filled again while open
    EXPECT_TRUE(DesignerOpen);
    EXPECT_EQ(overlay->theme().serialize(), before);

    EXPECT_EQ(control<QComboBox>("sizeCombo")->currentIndex(), 2);
    EXPECT_EQ(control<TrackBarEdit>("bandPercentSlider")->value(), 40);
    // The file says "0", not "false"; both spellings must read as unticked.
    EXPECT_FALSE(control<QCheckBox>("keepClearOfPanelsCheck")->isChecked());
    EXPECT_EQ(control<TrackBarEdit>("itemCountSlider")->value(), 4);
    EXPECT_EQ(control<QDoubleSpinBox>("lineWidthSpin")->value(), 40);
    EXPECT_EQ(control<QDoubleSpinBox>("dotSizeSpin")->value(), 3.5);
    // linePen.style="2" is the gradient, which is also tab 2. The numbers do not agree for each
    // kind: the pattern is tab 3 but is stored as 6.
    EXPECT_EQ(control<QTabWidget>("fillTabs")->currentIndex(), 2);
    // The attribute lists red, green, blue, alpha. "0, 0, 255, 200" is therefore blue, 0x0000FF,
    // and its alpha goes to the slider: 200 * 100 / 255 = 78.4, shown as 78.
    EXPECT_EQ(control<ColorComboBox>("solidColorCombo")->color(), 0x0000FFu);
    EXPECT_EQ(control<TrackBarEdit>("solidAlphaSlider")->value(), 78); // 200 of 255
    EXPECT_EQ(control<ColorComboBox>("gradientStartCombo")->currentText(), QStringLiteral("Red"));
}

TEST_F(DesignerTest, RingStylesSetTheLengthAndTheDotBoxFollows)
{
    writeTheme(QStringLiteral("T"), themeWithAttributes("itemCount=\"30\""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();
    auto *style = control<QComboBox>("styleCombo");
    auto *length = control<TrackBarEdit>("itemHeightSlider");
    auto *dotSize = control<QDoubleSpinBox>("dotSizeSpin");
    ASSERT_EQ(length->value(), 100);
    // isHidden() reports whether this widget itself was hidden, so the answer does not depend on
    // which page is in front.
    EXPECT_TRUE(dotSize->isHidden());

    // Arriving at this style from the bar styles halves the length: 100 becomes 50 in the overlay,
    // in the control and in the element together.
    choose(style, 4); // "RingLine Out"
    EXPECT_EQ(overlay->spectrum().itemHeight(), 50);
    EXPECT_EQ(length->value(), 50);
    EXPECT_EQ(attr("itemHeight"), QStringLiteral("50"));
    EXPECT_EQ(attr("style"), QStringLiteral("4"));
    EXPECT_EQ(overlay->spectrum().style(), SpectrumStyle::RingOut);

    // End moves the slider to its maximum of 100. That is the default length, which is why the
    // attribute is gone after the next step, although the style is not the default.
    QTest::keyClick(length->slider(), Qt::Key_End);
    choose(style, 5); // "RingLine In" keeps the length
    EXPECT_EQ(overlay->spectrum().itemHeight(), 100);
    EXPECT_FALSE(hasAttr("itemHeight"));
    EXPECT_EQ(attr("style"), QStringLiteral("5"));

    // The way from 5 to 7 passes 6, and the box for the dot size has to be there at the end.
    choose(style, 7); // "RingLine with Dot In"
    EXPECT_FALSE(dotSize->isHidden());
    EXPECT_FALSE(control<QLabel>("dotSizeLabel")->isHidden());
    choose(style, 0); // "HorzLine Up"
    EXPECT_TRUE(dotSize->isHidden());
    EXPECT_TRUE(control<QLabel>("dotSizeLabel")->isHidden());
    EXPECT_FALSE(hasAttr("style"));
}

TEST_F(DesignerTest, PlacementMovesTheOverlayAtOnce)
{
    writeTheme(QStringLiteral("T"), themeWithAttributes("alignPercent=\"40\""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();
    const QRect screen = overlay->screen()->availableGeometry();
    auto *size = control<QComboBox>("sizeCombo");
    auto *percent = control<TrackBarEdit>("bandPercentSlider");
    // alignStyle is absent and so means the bottom of the screen. With alignPercent 40 the band
    // takes the lower four tenths: on a screen 1000 pixels high it starts at 600 and is 400 high.
    // The expected left edge is 0, at the screen's origin.
    ASSERT_EQ(overlay->geometry(),
              QRect(0, screen.height() * 6 / 10, screen.width(), screen.height() * 4 / 10));

    // The row under the list, one row's height down.
    const auto gapBelowList = [this, size] {
        // Hiding a row only marks the layouts as out of date; they are normally redone in the
        // event loop. Activating the window's layout and then the page's brings the geometry up to
        // date before it is measured.
        designer->layout()->activate();
        control<QTabWidget>("pageTabs")->widget(0)->layout()->activate();
        return control<QCheckBox>("keepClearOfPanelsCheck")->geometry().top()
            - size->geometry().bottom();
    };
    const int rowGap = gapBelowList();
    choose(size, 0); // "Full Screen"
    EXPECT_TRUE(percent->isHidden());
    EXPECT_EQ(attr("alignStyle"), QStringLiteral("0"));
    EXPECT_EQ(overlay->geometry(), screen);
    // The gap must shrink by more than the slider's height: the spacing of the hidden row has to
    // go as well, not just the control.
    EXPECT_LT(gapBelowList(), rowGap - percent->height()) << "no empty row where the percent was";

    choose(size, 1); // "Screen Bottom", the default
    EXPECT_FALSE(percent->isHidden());
    EXPECT_FALSE(hasAttr("alignStyle"));
    type(percent->numberBox(), QStringLiteral("50"));
    EXPECT_EQ(attr("alignPercent"), QStringLiteral("50"));
    EXPECT_EQ(overlay->geometry(),
              QRect(0, screen.height() / 2, screen.width(), screen.height() / 2));
    // 30 is the default percentage, so typing it removes the attribute instead of writing "30".
    type(percent->numberBox(), QStringLiteral("30"));
    EXPECT_FALSE(hasAttr("alignPercent"));

    // The theme has no such attribute and the default is true, so one click unticks the box and
    // writes "false".
    tick(control<QCheckBox>("keepClearOfPanelsCheck"));
    EXPECT_FALSE(overlay->placement().excludeTaskBarArea);
    EXPECT_EQ(attr("excludeTaskBarArea"), QStringLiteral("false"));
}

TEST_F(DesignerTest, LineAndBlockValues)
{
    writeTheme(QStringLiteral("T"), themeWithAttributes("itemCount=\"4\" isDisplayBlock=\"true\""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();

    auto *count = control<TrackBarEdit>("itemCountSlider");
    type(count->numberBox(), QStringLiteral("64"));
    EXPECT_EQ(overlay->spectrum().itemCount(), 64);
    EXPECT_EQ(attr("itemCount"), QStringLiteral("64"));
    type(count->numberBox(), QStringLiteral("20"));
    EXPECT_FALSE(hasAttr("itemCount"));
    // Back to four items, because the pixel positions below are worked out for that count.
    type(count->numberBox(), QStringLiteral("4"));

    // The width is cut, not rounded: 2.9 is stored as 2. Both pens follow, since the blocks have
    // no width of their own for this.
    type(control<QDoubleSpinBox>("lineWidthSpin"), QStringLiteral("2.9"));
    EXPECT_EQ(attr("lineSize"), QStringLiteral("2"));
    EXPECT_EQ(overlay->spectrum().linePen().size(), 2);
    EXPECT_EQ(overlay->spectrum().blockPen().size(), 2);
    // Item 1 of 4 stands a quarter of the width in: a 2-pixel stroke there.
    const QImage scene = render();
    // On a scene 1920 pixels wide x is 480, and a 2-pixel stroke centred there covers columns 479
    // and 480. Columns 478 and 481 must stay fully transparent. The row is 10 pixels above the
    // bottom, within the drawn length.
    const int x = scene.width() / 4, y = scene.height() - 10;
    EXPECT_EQ(qAlpha(scene.pixel(x - 2, y)), 0);
    EXPECT_GT(qAlpha(scene.pixel(x - 1, y)), 0);
    EXPECT_GT(qAlpha(scene.pixel(x, y)), 0);
    EXPECT_EQ(qAlpha(scene.pixel(x + 1, y)), 0);

    // How the lengths move: 0 is at once, and leaves the element.
    type(control<TrackBarEdit>("smoothingSlider")->numberBox(), QStringLiteral("40"));
    EXPECT_EQ(overlay->spectrum().smoothing(), 40);
    EXPECT_EQ(attr("smoothing"), QStringLiteral("40"));
    type(control<TrackBarEdit>("smoothingSlider")->numberBox(), QStringLiteral("0"));
    EXPECT_FALSE(hasAttr("smoothing"));
    type(control<TrackBarEdit>("gravitySlider")->numberBox(), QStringLiteral("70"));
    EXPECT_EQ(attr("gravity"), QStringLiteral("70"));

    // The block controls sit on the third page, which has to be in front to be clicked and typed
    // into.
    clickTab(control<QTabWidget>("pageTabs"), 2);
    // Unlike the line width, the block size keeps its fraction, here and after the reload at the
    // end.
    type(control<QDoubleSpinBox>("blockSizeSpin"), QStringLiteral("2.5"));
    EXPECT_EQ(attr("blockSize"), QStringLiteral("2.5"));
    type(control<QSpinBox>("blockSpeedSpin"), QStringLiteral("9"));
    EXPECT_EQ(attr("blockSpeed"), QStringLiteral("9"));
    // The theme starts with blocks shown, so this click turns them off. Off is the default, so the
    // attribute disappears and is not written as "false".
    tick(control<QCheckBox>("peakBlocksCheck"));
    EXPECT_FALSE(overlay->spectrum().isDisplayBlock());
    EXPECT_FALSE(hasAttr("isDisplayBlock"));

    QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
    // Loads from disk again, so the values below have passed through the file and are not what the
    // overlay still held.
    overlay->loadTheme(QStringLiteral("T"), false);
    EXPECT_EQ(overlay->spectrum().blockSize(), 2.5f);
    EXPECT_EQ(overlay->spectrum().blockSpeed(), 9);
    EXPECT_EQ(overlay->spectrum().lineSize(), 2);
    EXPECT_EQ(overlay->spectrum().gravity(), 70);
    // Smoothing was returned to 0 and left out of the file; its absence must read back as 0.
    EXPECT_EQ(overlay->spectrum().smoothing(), 0);
}

TEST_F(DesignerTest, TheLineCountSliderIsLogarithmic)
{
    writeTheme(QStringLiteral("T"), themeWithAttributes(""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();
    auto *count = control<TrackBarEdit>("itemCountSlider");
    QSlider *slider = count->slider();
    EXPECT_EQ(count->minimum(), 2);
    EXPECT_EQ(count->maximum(), 4000);

    // Equal travel, equal share: the middle of the track is the geometric middle.
    struct Stop {
        // `share` is the position along the track from 0 to 1, `count` the number of lines
        // expected there.
        double share;
        int count;
    };
    // The stops follow 2 * 2000^share, as 4000 is 2000 times the minimum. A quarter of the way
    // gives 2 * 6.69 = 13.4, so 13; half gives 2 * 44.7 = 89.4, so 89.
    for (const Stop &stop : {Stop{0.0, 2}, Stop{0.25, 13}, Stop{0.5, 89}, Stop{1.0, 4000}}) {
        // The position is computed from the slider's own limits, so the test does not depend on
        // how finely its track is divided.
        slider->setValue(int(
            std::lround(slider->minimum() + stop.share * (slider->maximum() - slider->minimum()))));
        EXPECT_EQ(count->value(), stop.count) << stop.share;
        EXPECT_EQ(overlay->spectrum().itemCount(), stop.count) << stop.share;
    }
    // A 30-pixel drag from the bottom gives a few dozen bars, not over a thousand.
    slider->setValue(slider->minimum());
    // Turns 30 pixels into slider steps, multiplying first so that the integer division loses
    // little. The result stays below 100 lines as long as 30 pixels are less than about half the
    // track, that is for a slider wider than some 58 pixels.
    slider->setValue(30 * (slider->maximum() - slider->minimum()) / slider->width());
    EXPECT_LT(count->value(), 100) << "slider of " << slider->width() << " pixels";

    // Typed values are kept exactly, and the slider follows.
    type(count->numberBox(), QStringLiteral("64"));
    EXPECT_EQ(attr("itemCount"), QStringLiteral("64"));
    // Qt emits no valueChanged when a slider is set to the value it has. The slider's steps need
    // not hit 64 exactly, so a signal here could replace the typed number with a neighbour.
    slider->setValue(slider->value()); // no echo: the typed value stays
    EXPECT_EQ(count->value(), 64);
    // The end of the track must give the exact maximum, with no rounding loss from the logarithm.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(attr("itemCount"), QStringLiteral("4000"));
}

TEST_F(DesignerTest, AFillKindSwitchKeepsTheColour)
{
    // One switch of the fill tab: the theme it starts from, the tab clicked, and one attribute to
    // check afterwards. Themes without linePen.style start as solid.
    struct Case {
        const char *name;
        const char *attributes;
        int page;              // 1 solid, 2 gradient, 3 pattern
        const char *attribute; // what the new kind shows
        const char *expected;
    };
    // Going from solid to gradient, the start colour takes over colour and alpha, while the stop
    // colour takes the colour with alpha 0. That keeps the shape of the default gradient, which
    // also fades from full to 0. In the last case the start colour is set in the theme, and the
    // carried colour must not overwrite it.
    const Case cases[] = {
        {"solid to gradient", "linePen.color=\"255,0,0,200\"", 2, "linePen.gradient.startColor",
         "255,0,0,200"},
        {"solid to gradient, fading out", "linePen.color=\"255,0,0,200\"", 2,
         "linePen.gradient.stopColor", "255,0,0,0"},
        {"solid to pattern", "linePen.color=\"255,0,0,200\"", 3, "linePen.patternColor",
         "255,0,0,200"},
        {"gradient to solid", "linePen.style=\"2\" linePen.gradient.startColor=\"0,0,255,255\"", 1,
         "linePen.color", "0,0,255,255"},
        // Colours the theme sets stay.
        {"set gradient stays",
         "linePen.color=\"255,0,0,200\" linePen.gradient.startColor=\"0,0,255,255\"", 2,
         "linePen.gradient.startColor", "0,0,255,255"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeTheme(QStringLiteral("T"), themeWithAttributes(c.attributes));
        overlay->loadTheme(QStringLiteral("T"), false);
        openDesigner();
        clickTab(control<QTabWidget>("pageTabs"), 1);
        clickTab(control<QTabWidget>("fillTabs"), c.page);
        EXPECT_EQ(attr(c.attribute), QLatin1String(c.expected));
        // Deleting the window directly skips the question about unsaved edits. The next case
        // rewrites the file, loads it and gets a fresh designer.
        delete designer.data();
    }

    // The page shows the colour it carried over.
    writeTheme(QStringLiteral("T"), themeWithAttributes("linePen.color=\"255,0,0,255\""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();
    clickTab(control<QTabWidget>("pageTabs"), 1);
    clickTab(control<QTabWidget>("fillTabs"), 2);
    // The gradient page was filled when the designer opened, before the colour was carried over,
    // so the list has to be updated by the switch itself.
    EXPECT_EQ(control<ColorComboBox>("gradientStartCombo")->currentText(), QStringLiteral("Red"));
    // Pens hold colours as alpha, red, green, blue, while the attribute ends with the alpha:
    // "255,0,0,255" is 0xFFFF0000.
    EXPECT_EQ(overlay->spectrum().linePen().gradient().startColor(), 0xFFFF0000u);
}

TEST_F(DesignerTest, TheDotsHaveTheirColourControlInEveryFillKind)
{
    writeTheme(
        QStringLiteral("T"),
        themeWithAttributes("style=\"6\" linePen.style=\"2\" linePen.color=\"0,255,0,180\""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();
    // The dots are painted with linePen.color even when the lines use a gradient. The solid page
    // is not the current one then, so the dots need a colour control of their own.
    auto *dots = control<ColorComboBox>("dotColorCombo");
    EXPECT_FALSE(dots->isHidden());
    EXPECT_FALSE(control<QLabel>("dotColorLabel")->isHidden());

    // Custom colours go through the dialog; a named one is chosen from the list.
    dots->setCurrentIndex(dots->findText(QStringLiteral("Blue")));
    // setCurrentIndex() from code does not emit activated(), which Qt keeps for choices by the
    // user, so the test sends it as a click on the entry would.
    Q_EMIT dots->activated(dots->currentIndex());
    EXPECT_EQ(attr("linePen.color"), QStringLiteral("0,0,255,180")); // the alpha stays
    // Choosing the dots' colour must not switch the fill to solid, although it edits the solid
    // colour.
    EXPECT_EQ(overlay->spectrum().linePen().style(), FillKind::Gradient);
    // Both lists show the same attribute, so a change made in one has to appear in the other.
    EXPECT_EQ(control<ColorComboBox>("solidColorCombo")->currentText(), QStringLiteral("Blue"));

    choose(control<QComboBox>("styleCombo"), 0);
    EXPECT_TRUE(dots->isHidden());
}

TEST_F(DesignerTest, ColourAndAlphaPairs)
{
    writeTheme(QStringLiteral("T"),
               themeWithAttributes("linePen.style=\"2\" linePen.gradient.stopColor=\"255,0,0,0\" "
                                   "blockPen.color=\"1,2,3,255\""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();
    clickTab(control<QTabWidget>("pageTabs"), 1);

    auto *stop = control<ColorComboBox>("gradientStopCombo");
    // The slider starts at 1, so an alpha of 0 is shown as 1. The element keeps its 0 until the
    // user really changes something.
    EXPECT_EQ(control<TrackBarEdit>("gradientStopAlphaSlider")->value(), 1);
    EXPECT_EQ(stop->currentText(), QStringLiteral("Red"));
    EXPECT_EQ(attr("linePen.gradient.stopColor"), QStringLiteral("255,0,0,0"))
        << "showing writes nothing";
    // Down and Up return to the same red but count as choices. The alpha then becomes what the
    // slider shows: 1 percent of 255 is 2.55, rounded to 3.
    QTest::keyClick(stop, Qt::Key_Down);
    QTest::keyClick(stop, Qt::Key_Up);
    EXPECT_EQ(attr("linePen.gradient.stopColor"), QStringLiteral("255,0,0,3"));
    EXPECT_EQ(overlay->spectrum().linePen().gradient().stopColor(), 0x03FF0000u);

    auto *startAlpha = control<TrackBarEdit>("gradientStartAlphaSlider");
    // Home gives 1 percent, stored as 3. End gives 100 percent, so the colour is 0,255,0,255
    // again, the default, and the attribute goes.
    QTest::keyClick(startAlpha->slider(), Qt::Key_Home);
    EXPECT_EQ(attr("linePen.gradient.startColor"), QStringLiteral("0,255,0,3"));
    QTest::keyClick(startAlpha->slider(), Qt::Key_End);
    EXPECT_FALSE(hasAttr("linePen.gradient.startColor"));

    // A colour without a name shows as its numbers; "Custom..." picks any.
    clickTab(control<QTabWidget>("pageTabs"), 2);
    auto *block = control<ColorComboBox>("blockColorCombo");
    EXPECT_EQ(block->currentText(), QStringLiteral("#010203"));
    QColor opensAt;
    // Set up before the End key, because that key opens the dialog and does not return until it is
    // closed.
    whenShown<QColorDialog>([&opensAt](QColorDialog *dialog) {
        opensAt = dialog->currentColor();
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    // End jumps to the last entry, "Custom...", which opens the dialog. Afterwards the list must
    // show the picked colour and not that entry: 10, 20, 30 reads as #0A141E.
    QTest::keyClick(block, Qt::Key_End);
    EXPECT_EQ(opensAt, QColor(1, 2, 3)); // at the colour in use, not white
    EXPECT_EQ(attr("blockPen.color"), QStringLiteral("10,20,30,255"));
    EXPECT_EQ(block->currentText(), QStringLiteral("#0A141E"));
    whenShown<QColorDialog>([](QColorDialog *dialog) { dialog->reject(); });
    // A cancelled dialog leaves the list on "Custom..." unless it is moved back; it must show the
    // old colour again, and the pen must keep it.
    QTest::keyClick(block, Qt::Key_End);
    EXPECT_EQ(block->currentText(), QStringLiteral("#0A141E"));
    EXPECT_EQ(overlay->spectrum().blockPen().solidColor(), 0xFF0A141Eu);
}

TEST_F(DesignerTest, FillKindsAndGradientDirectionShowAtOnce)
{
    writeTheme(QStringLiteral("T"),
               themeWithAttributes("itemCount=\"4\" lineSize=\"40\" linePen.style=\"2\" "
                                   "linePen.gradient.startColor=\"255,0,0,255\""
                                   " linePen.gradient.stopColor=\"0,0,255,255\""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();
    clickTab(control<QTabWidget>("pageTabs"), 1);

    // Item 1's stroke spans x-20 to x+20: its two sides at one height.
    const auto sides = [this] {
        const QImage scene = render();
        const int x = scene.width() / 4, y = scene.height() - 60;
        return std::pair(scene.pixel(x - 17, y), scene.pixel(x + 17, y));
    };
    const auto vertical = sides();
    // The default gradient runs from top to bottom, so two points at the same height have the same
    // colour.
    EXPECT_EQ(vertical.first, vertical.second);
    choose(control<QComboBox>("gradientDirectionCombo"), 2); // "ForwardDiagonal"
    EXPECT_EQ(attr("linePen.gradient.direction"), QStringLiteral("2"));
    const auto diagonal = sides();
    // A diagonal gradient changes across the stroke as well. The margin of 20 leaves no doubt that
    // the difference is more than rounding.
    EXPECT_GT(std::abs(qRed(diagonal.first) - qRed(diagonal.second)), 20);
    EXPECT_GT(std::abs(qBlue(diagonal.first) - qBlue(diagonal.second)), 20);

    auto *gradientStyle = control<QComboBox>("gradientShapeCombo");
    // The list already stands at 0, where choose() would send no key. Going to 1 and back makes
    // the handler run with 0.
    choose(gradientStyle, 1);
    choose(gradientStyle, 0);
    EXPECT_EQ(attr("linePen.gradient.style"), QStringLiteral("0")) << "written even at its default";
    choose(control<QComboBox>("gradientDirectionCombo"), 0);
    EXPECT_EQ(attr("linePen.gradient.direction"), QStringLiteral("0"));

    auto *fill = control<QTabWidget>("fillTabs");
    clickTab(fill, 3);
    EXPECT_EQ(overlay->spectrum().linePen().style(), FillKind::Pattern);
    // The stored number for a pattern is 6, not the tab's index 3.
    EXPECT_EQ(attr("linePen.style"), QStringLiteral("6"));
    choose(control<QComboBox>("patternStyleCombo"), 1);
    choose(control<QComboBox>("patternStyleCombo"), 0);
    EXPECT_EQ(attr("linePen.patternStyle"), QStringLiteral("0"));
    clickTab(fill, 0);
    // The first tab means no fill: the middle of item 1's stroke, opaque until now, must be fully
    // transparent.
    EXPECT_EQ(qAlpha(render().pixel(overlay->width() / 4, overlay->height() - 60)), 0);
    clickTab(fill, 1);
    // Solid is the default kind, so the attribute is removed and not written as "1".
    EXPECT_FALSE(hasAttr("linePen.style"));

    choose(control<QComboBox>("capCombo"), 1);
    choose(control<QComboBox>("joinCombo"), 2);
    choose(control<QComboBox>("dashCombo"), 3);
    EXPECT_EQ(overlay->spectrum().linePen().dash(), DashStyle::DashDot);
    // Joins the three values into one text: cap 1, join 2 and dash 3 give "123".
    EXPECT_EQ(attr("linePen.cap") + attr("linePen.join") + attr("linePen.dash"),
              QStringLiteral("123"));
}

TEST_F(DesignerTest, CloseWithEditsAsksSaveDiscardOrCancel)
{
    // One answer to the question on Close, with what should be left of the window, the file and
    // the overlay. The file starts with 4 items and the edit makes it 12.
    struct Case {
        const char *name;
        QMessageBox::StandardButton answer;
        bool designerStays;
        bool fileHasEdits;
        int itemCountShown;
    };
    const Case cases[] = {
        {"save", QMessageBox::Save, false, true, 12},
        {"discard: back to the file's look", QMessageBox::Discard, false, false, 4},
        {"cancel: nothing happens", QMessageBox::Cancel, true, false, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeTheme(QStringLiteral("Hand"), handMadeTheme());
        overlay->loadTheme(QStringLiteral("Hand"), false);
        openDesigner();
        type(control<TrackBarEdit>("itemCountSlider")->numberBox(), QStringLiteral("12"));
        QString question;
        // Capturing by reference works because the timer fires inside closeDesigner(), while the
        // question is open and these variables still exist.
        whenShown<QMessageBox>([&](QMessageBox *box) {
            question = box->text();
            box->button(c.answer)->click();
        });
        closeDesigner();

        EXPECT_EQ(question, QStringLiteral("Save the changes to this theme?"));
        // Save and Discard both end the designer; Cancel leaves it open. DesignerOpen has to agree
        // with the window each time.
        EXPECT_EQ(!designer.isNull(), c.designerStays);
        EXPECT_EQ(DesignerOpen, c.designerStays);
        EXPECT_EQ(TempTree::read(themeFile(QStringLiteral("Hand"))).contains("itemCount=\"12\""),
                  c.fileHasEdits);
        // After Discard the overlay must show 4 items again, so the edits are taken back on screen
        // and not merely left out of the file.
        EXPECT_EQ(overlay->spectrum().itemCount(), c.itemCountShown);
        // Has an effect only after Cancel; in the other cases the pointer is already null.
        delete designer.data();
    }

    // Without edits, or once they are saved, Close asks nothing; Escape is Close.
    openDesigner();
    // No answer is prepared here, so a question would hold the test up instead of passing
    // unnoticed.
    QTest::keyClick(designer.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());
}

TEST_F(DesignerTest, SaveAsksBeforeReplacingAFileChangedMeanwhile)
{
    writeTheme(QStringLiteral("Hand"), handMadeTheme());
    overlay->loadTheme(QStringLiteral("Hand"), false);
    openDesigner();
    type(control<TrackBarEdit>("itemCountSlider")->numberBox(), QStringLiteral("12"));
    // The same theme with one more attribute. It is written after the designer has loaded the
    // file, which is what the save has to notice.
    const QByteArray edited = handMadeTheme(" note=\"an editor was here\"");
    TempTree::write(themeFile(QStringLiteral("Hand")), edited);

    // Kept: the other program's file stays, and so do the designer and its edits.
    whenShown<QMessageBox>([](QMessageBox *box) {
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("Keep"));
        box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
    EXPECT_EQ(TempTree::read(themeFile(QStringLiteral("Hand"))), edited);
    ASSERT_FALSE(designer.isNull());
    // The edit is still in the overlay, so the user can try the save again, as the next step does.
    EXPECT_EQ(overlay->spectrum().itemCount(), 12);

    // Replaced: the edits replace it, and the next save asks nothing.
    whenShown<QMessageBox>([](QMessageBox *box) {
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("Replace"));
        box->button(QMessageBox::Yes)->click();
    });
    QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A save that succeeds also closes the designer, hence the new openDesigner() below.
    EXPECT_TRUE(designer.isNull());
    EXPECT_TRUE(TempTree::read(themeFile(QStringLiteral("Hand"))).contains("itemCount=\"12\""));
    openDesigner();
    type(control<TrackBarEdit>("itemCountSlider")->numberBox(), QStringLiteral("13"));
    // No answer is prepared for this save. The designer's own earlier write must not be taken for
    // a change by another program.
    QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
    EXPECT_TRUE(TempTree::read(themeFile(QStringLiteral("Hand"))).contains("itemCount=\"13\""));
}

TEST_F(DesignerTest, SaveWritesWhatReloadsToTheSameLook)
{
    writeTheme(QStringLiteral("Hand"), handMadeTheme());
    overlay->loadTheme(QStringLiteral("Hand"), false);
    openDesigner();
    // The theme says 2, so this removes alignStyle. Together with the count of 20 it checks that
    // values returned to their default do not reach the file.
    choose(control<QComboBox>("sizeCombo"), 1); // back to its default
    type(control<TrackBarEdit>("itemCountSlider")->numberBox(), QStringLiteral("20")); // default
    choose(control<QComboBox>("styleCombo"), 2);
    type(control<TrackBarEdit>("itemHeightSlider")->numberBox(), QStringLiteral("70"));
    clickTab(control<QTabWidget>("pageTabs"), 1);
    QTest::keyClick(control<TrackBarEdit>("gradientStopAlphaSlider")->slider(), Qt::Key_PageDown);
    // Look and place are taken before the save, as the user last saw them, and compared at the end
    // with what the saved file gives.
    const QImage look = render();
    const QRect place = overlay->geometry();
    QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());

    const QString saved = QString::fromUtf8(TempTree::read(themeFile(QStringLiteral("Hand"))));
    // The XML comment is lost on saving. Unknown attributes and elements are kept, on the root, on
    // the spectrum element and beside it.
    EXPECT_FALSE(saved.contains(QLatin1String("<!--")));
    EXPECT_TRUE(saved.contains(QLatin1String("author=\"me\"")));
    EXPECT_TRUE(saved.contains(QLatin1String("glow=\"soft\"")));
    EXPECT_TRUE(saved.contains(QLatin1String("<extra note=\"kept\">text</extra>")));
    // The alpha was lowered by one page step of the slider: 232 is 91 percent of 255, which is
    // 232.05. The colour in front of it is unchanged.
    EXPECT_TRUE(saved.contains(QLatin1String("linePen.gradient.stopColor=\"0,0,255,232\"")));
    EXPECT_TRUE(saved.contains(QLatin1String("style=\"2\"")));
    ThemeDocument reread;
    ASSERT_EQ(reread.load(themeFile(QStringLiteral("Hand"))), ThemeParseResult::Ok);
    // An attribute from the table may be missing or differ from its default, but may not repeat
    // it. linePen.gradient.style, linePen.gradient.direction and linePen.patternStyle are not in
    // the table, as the designer writes them even at 0.
    for (const auto &[name, defaultText] : DesignerDefaults)
        EXPECT_STRNE(findAttr(reread.spectrumElement(), name).value(), defaultText) << name;

    overlay->loadTheme(QStringLiteral("Hand"), false);
    EXPECT_EQ(overlay->geometry(), place);
    // Compared pixel by pixel. render() sets the same level for each item, so the pictures can
    // differ only through the theme.
    EXPECT_EQ(render(), look);
}

TEST_F(DesignerTest, FailedSaveKeepsTheWindowAndTheOldFile)
{
    writeTheme(QStringLiteral("Hand"), handMadeTheme());
    overlay->loadTheme(QStringLiteral("Hand"), false);
    openDesigner();
    choose(control<QComboBox>("styleCombo"), 3);
    int saves = 0; // each makes the theme's preview again
    QObject::connect(designer.data(), &ThemeDesignerWindow::themeSaved, [&saves] { ++saves; });
    QString message;
    whenShown<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    {
        // The limit holds while this object lives. The inner scope ends it right after the click,
        // so the later save can succeed.
        FileSizeLimit limit(1);
        QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
    }
    // Carries out a pending deletion, if there was one, so that the check below cannot pass merely
    // because the window had not been deleted yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(designer.isNull());
    EXPECT_TRUE(designer->isVisible());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Can not save the theme file")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(themeFile(QStringLiteral("Hand"))));
    // The old file must be intact to the byte, not cut short, and the next check wants no
    // half-written second file beside it.
    EXPECT_EQ(TempTree::read(themeFile(QStringLiteral("Hand"))), handMadeTheme());
    EXPECT_EQ(
        QDir(applicationFolders().themesFolder + QStringLiteral("Hand")).entryList(QDir::Files),
        QStringList{QStringLiteral("theme.snt")});

    EXPECT_EQ(saves, 0);

    // The same window and the same edit: a failed save must leave the edit unsaved and the button
    // working.
    QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton); // the next try succeeds
    EXPECT_TRUE(TempTree::read(themeFile(QStringLiteral("Hand"))).contains("style=\"3\""));
    EXPECT_EQ(saves, 1);
}

TEST_F(DesignerTest, NothingChangesWhileTheLastLoadFailed)
{
    writeTheme(QStringLiteral("Good"), themeWithAttributes("itemCount=\"8\""));
    // Well-formed XML but without a spectrum element, so the designer has nothing to write its
    // values into.
    writeTheme(QStringLiteral("Broken"), "<theme><other/></theme>");
    overlay->loadTheme(QStringLiteral("Good"), false);
    // The failed load reports itself in a message box, which must be answered for loadTheme() to
    // return.
    whenShown<QMessageBox>([](QMessageBox *box) { box->accept(); });
    overlay->loadTheme(QStringLiteral("Broken"), false);
    // Taken after the failed load, so this is the state the edits below are not allowed to touch.
    const QByteArray document = overlay->theme().serialize();
    const QRect place = overlay->geometry();

    openDesigner();
    EXPECT_TRUE(designer->isVisible());
    // The controls themselves still move, as choose() needs in order to finish; what they show
    // must not reach the overlay or the document.
    choose(control<QComboBox>("styleCombo"), 4);
    choose(control<QComboBox>("sizeCombo"), 0);
    type(control<TrackBarEdit>("itemCountSlider")->numberBox(), QStringLiteral("50"));
    type(control<QDoubleSpinBox>("lineWidthSpin"), QStringLiteral("3"));
    clickTab(control<QTabWidget>("pageTabs"), 1);
    clickTab(control<QTabWidget>("fillTabs"), 3);
    QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);

    // These are the values of "Good", the last theme that loaded: its 8 items, and the defaults
    // for style, line size and fill.
    EXPECT_EQ(overlay->spectrum().style(), SpectrumStyle::BarsUp);
    EXPECT_EQ(overlay->spectrum().itemCount(), 8);
    EXPECT_EQ(overlay->spectrum().lineSize(), 10);
    EXPECT_EQ(overlay->spectrum().linePen().style(), FillKind::Solid);
    EXPECT_EQ(overlay->geometry(), place);
    EXPECT_EQ(overlay->theme().serialize(), document);
    EXPECT_FALSE(designer.isNull()) << "Save does nothing either";
}

TEST_F(DesignerTest, EditsGoToTheThemeLoadedLast)
{
    writeTheme(QStringLiteral("First"), themeWithAttributes("itemCount=\"8\""));
    writeTheme(QStringLiteral("Second"),
               themeWithAttributes("itemCount=\"16\" itemHeight=\"100\""));
    overlay->loadTheme(QStringLiteral("First"), false);
    openDesigner();
    // The designer stays open and is not filled again. Its handlers must use the theme the overlay
    // holds now, not one remembered from when it opened.
    overlay->loadTheme(QStringLiteral("Second"), false); // as the theme manager does
    EXPECT_FALSE(hasAttr("itemHeight")) << "a load while the designer is open drops defaults";

    type(control<TrackBarEdit>("itemCountSlider")->numberBox(), QStringLiteral("9"));
    EXPECT_EQ(attr("itemCount"), QStringLiteral("9"));
    EXPECT_EQ(control<TrackBarEdit>("itemHeightSlider")->value(), 100)
        << "the controls are not refilled";
    QTest::mouseClick(control<QPushButton>("saveButton"), Qt::LeftButton);
    // The save has to go to the new theme's file, and the old theme's file must keep its own
    // count.
    EXPECT_TRUE(TempTree::read(themeFile(QStringLiteral("Second"))).contains("itemCount=\"9\""));
    EXPECT_TRUE(TempTree::read(themeFile(QStringLiteral("First"))).contains("itemCount=\"8\""));
}

} // namespace

namespace {

// The fill kinds are a tab widget inside a page of another one. Left to itself the inner widget
// would take Ctrl+Tab, and switching there is not mere navigation: it changes the theme's fill and
// leaves an unsaved edit.
TEST_F(DesignerTest, CtrlTabSwitchesTheWindowsTabsAndNeverTheFillKind)
{
    writeTheme(QStringLiteral("Hand"), handMadeTheme()); // a gradient fill
    overlay->loadTheme(QStringLiteral("Hand"), false);
    openDesigner();
    auto *pages = control<QTabWidget>("pageTabs");
    auto *fills = control<QTabWidget>("fillTabs");
    struct Case {
        const char *focus;
        QWidget *widget;
    };
    // Focus on the inner tab bar and focus on a control within an inner page are two routes by
    // which the key could reach the inner tabs first.
    const Case cases[] = {
        {"the fill kind's tabs", fills->tabBar()},
        {"a colour on the gradient page", control("gradientStartCombo")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focus);
        // Each key starts from the middle page, so one step forward gives 2, one step back gives
        // 0, and neither wraps round.
        clickTab(pages, 1);
        ASSERT_EQ(fills->currentIndex(), 2);
        c.widget->setFocus();
        QTest::keyClick(c.widget, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(pages->currentIndex(), 2);
        clickTab(pages, 1);
        c.widget->setFocus();
        // Shift turns Tab into Backtab in Qt, so the way back arrives as a key of its own and not
        // as Tab with a modifier.
        QTest::keyClick(c.widget, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(pages->currentIndex(), 0);
        clickTab(pages, 1);
        c.widget->setFocus();
        QTest::keyClick(c.widget, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(pages->currentIndex(), 2);
        EXPECT_EQ(fills->currentIndex(), 2);
    }
    EXPECT_EQ(attr("linePen.style"), QStringLiteral("2"));
    // Looking through the pages is no edit, so Close would not have to ask.
    EXPECT_FALSE(designer->hasUnsavedEdits());
    // Elsewhere the window's tabs keep Qt's own Ctrl+Tab.
    QTest::keyClick(control("peakBlocksCheck"), Qt::Key_Tab, Qt::ControlModifier);
    // The loop ended on the last page, where this check box is. One step forward from there wraps
    // to the first page.
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(DesignerTest, ColourListsNameColoursOnlyAndKeepTheAlphaOfANewColour)
{
    writeTheme(QStringLiteral("T"), themeWithAttributes("linePen.color=\"0,255,0,215\""));
    overlay->loadTheme(QStringLiteral("T"), false);
    openDesigner();
    auto *solid = control<ColorComboBox>("solidColorCombo");
    QStringList names;
    for (int i = 0; i < solid->count(); ++i)
        names << solid->itemText(i);
    // The order is checked along with the names; other tests rely on it when they ask for an entry
    // by its index.
    EXPECT_EQ(names,
              (QStringList{"Black", "Maroon",   "Green",    "Olive", "Navy",        "Purple",
                           "Teal",  "Gray",     "Silver",   "Red",   "Lime",        "Yellow",
                           "Blue",  "Fuchsia",  "Aqua",     "White", "Money Green", "Sky Blue",
                           "Cream", "Med Gray", "Custom..."}))
        << "no names of the desktop's palette roles";

    // Only the colour changes: 215 stays 215, though the slider shows 84 %.
    EXPECT_EQ(control<TrackBarEdit>("solidAlphaSlider")->value(), 84);
    solid->setCurrentIndex(solid->findText(QStringLiteral("Blue")));
    Q_EMIT solid->activated(solid->currentIndex());
    EXPECT_EQ(attr("linePen.color"), QStringLiteral("0,0,255,215"));
    // 0xD7 is 215, here in front of the colour, where the attribute has it at the end.
    EXPECT_EQ(overlay->spectrum().linePen().solidColor(), 0xD70000FFu);
}

TEST_F(DesignerTest, AfterAQuestionTheDesignerHasTheKeyboardAgain)
{
    writeTheme(QStringLiteral("Hand"), handMadeTheme());
    overlay->loadTheme(QStringLiteral("Hand"), false);
    openDesigner();
    type(control<TrackBarEdit>("itemCountSlider")->numberBox(), QStringLiteral("12"));
    whenShown<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Cancel)->click(); });
    closeDesigner();
    ASSERT_FALSE(designer.isNull());
    // The focus comes back through window events after the question has closed, so these have to
    // be handled before the active window is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), designer.data());

    // So Escape reaches it: the question again, and this time the edits go.
    whenShown<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Discard)->click(); });
    // The key goes to whatever window is active, not to the designer by name, so it closes the
    // designer only if the keyboard really came back to it.
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designer.isNull());
}

} // namespace
