// SPDX-License-Identifier: GPL-3.0-or-later
// The theme manager window driven through its real widgets, with a real
// overlay window and settings file; only the desktop shell is a recorder.
#include "common/LibraryTree.h"
#include "common/QtPrinters.h"
#include "core/themes/PreviewImage.h"
#include "core/themes/ThemeLibrary.h"
#include "core/themes/ThemePackage.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "platform/test/TestDesktopShell.h"
#include "ui/spectrum/OverlayWindow.h"
#include "ui/themes/PackageInstall.h"
#include "ui/themes/ThemeManagerWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace {

using Answer = std::function<void(QWidget *)>;

// Answers the modal windows that a command opens, one answer each, in order.
class ModalAnswers {
public:
    // The timer fires only while events are processed, which a modal window's own event loop does
    // inside trigger(). The object must therefore exist before the command that opens the window
    // and outlive it.
    ModalAnswers(std::initializer_list<Answer> answers) : m_answers(answers)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }
    // Tests put the object in a small block around the command, so this check for unused answers
    // runs as soon as the command returns, before the expectations that follow the block.
    ~ModalAnswers()
    {
        EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " expected window(s) never shown";
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A window that has had its answer may still be the active one on the next tick. Without
        // the m_answered test it would swallow the answer meant for the window after it.
        if (!modal || modal == m_answered || !modal->isVisible())
            return;
        m_answered = modal;
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected window: " << modal->metaObject()->className();
            // The window is closed as well as reported, so that its event loop ends and the test
            // can go on instead of waiting for input that will not come.
            modal->close();
            return;
        }
        // The answer is copied out and taken off the queue before it runs, so the queue already
        // stands at the next window whatever the answer sets going.
        const Answer answer = m_answers.front();
        m_answers.pop_front();
        answer(modal);
    }

    std::deque<Answer> m_answers;
    // A QPointer turns null when its window is destroyed, so a later window that happens to get
    // the same address is not mistaken for one already answered.
    QPointer<QWidget> m_answered;
    // Declared last and so destroyed first: the timer, whose lambda holds this, is gone before the
    // queue it reads.
    QTimer m_timer;
};

// Fills in an input dialog and accepts it, as a user would with OK. The text is captured by value,
// so the caller's string need not outlive the call.
Answer type(const QString &text)
{
    return [text](QWidget *window) {
        auto *dialog = qobject_cast<QInputDialog *>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(text);
        dialog->accept();
    };
}

// Rejects the window as Cancel would. It needs no more than a QDialog, so it serves the name
// question and the file dialog alike.
Answer dismiss()
{
    return [](QWidget *window) { qobject_cast<QDialog *>(window)->reject(); };
}

// Presses a message box's button and keeps its text.
Answer press(QMessageBox::StandardButton button, QStringList *texts)
{
    return [button, texts](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        ASSERT_NE(box, nullptr);
        // The text is read before the click, because the click ends the box. Texts are appended,
        // so a list used for several boxes keeps them in the order shown until the test clears it.
        texts->append(box->text());
        box->button(button)->click();
    };
}

// Each test starts from the same library: Neon with a picture, Plain without one, Broken with an
// unreadable one, and two folders that must not be listed. The settings name the current theme
// "neon". Tests right-click a tile to choose a theme, trigger a menu action, then compare widgets,
// settings, files and the shell's record.
class ThemeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 4:3 shape matters to the tile test: 400 x 300 fitted to a width of 196 is scaled by
        // 0.49 on both sides, which gives 196 x 147.
        library.addTheme(QStringLiteral("Neon"), LibraryTree::picture({400, 300}, Qt::blue));
        library.addTheme(QStringLiteral("Plain"));
        library.addTheme(QStringLiteral("Broken"));
        // This preview exists but cannot be decoded, a different case from Plain, and it must
        // equally end in a tile without a picture.
        TempTree::write(applicationFolders().themesFolder + QStringLiteral("Broken/preview.jpg"),
                        "no picture at all");
        // This name starts with a dot, and the next folder has no theme.snt. The tile test expects
        // neither among its three names.
        library.addTheme(QStringLiteral(".Hidden"));
        QDir().mkpath(applicationFolders().themesFolder + QStringLiteral("NoThemeFile"));
        // The template that the New Theme command copies. Its text and its picture are what the
        // test of that command looks for in the new folder.
        const QString templateFolder = applicationFolders().resFolder + QStringLiteral("Template/");
        TempTree::write(templateFolder + QStringLiteral("theme.snt"), LibraryTree::ThemeText);
        LibraryTree::picture({60, 40}, Qt::yellow)
            .save(templateFolder + QStringLiteral("preview.jpg"));

        settingsPath = library.root + QStringLiteral("Settings.ini");
        openSettingsFile(settingsPath);
        // Settings::instance() is shared by all tests in the process, so the name it held is kept
        // here and put back in TearDown.
        savedThemeName = Settings::instance().themeName();
        overlay.loadTheme(QStringLiteral("Neon"), false);
        // This follows loadTheme so that "neon" is the name left in force. Tests that expect
        // nothing to change compare with this lower-case spelling.
        Settings::instance().showThemeWithoutStoring(
            QStringLiteral("neon")); // the folder's name in other letter case
        window.show();
        // Lets the pending show and layout events run, since the tests click at positions taken
        // from the tiles' geometry.
        QCoreApplication::processEvents();
    }
    // The settings file is closed before the old name is put back. Both happen while the fixture's
    // members still exist, because gtest calls TearDown before it destroys the fixture.
    void TearDown() override
    {
        closeSettingsFile();
        Settings::instance().showThemeWithoutStoring(savedThemeName);
    }

    QListWidget *tileList() const
    {
        return window.findChild<QListWidget *>(QStringLiteral("tiles"));
    }
    // Triggering an action found here runs its command without opening the menu. The theme it acts
    // on is the one chosen by the last click, so tests right-click a tile first.
    QAction *item(const char *name) const
    {
        return window.findChild<QAction *>(QLatin1String(name));
    }

    // The names are sorted so that comparisons do not depend on the order of the tiles, which has
    // a test of its own.
    QStringList tiles() const
    {
        QStringList names;
        for (int i = 0; i < tileList()->count(); ++i)
            names << tileList()->item(i)->text();
        names.sort();
        return names;
    }
    // Gives an empty string when no tile is selected and also when several are, so comparing with
    // a name checks that exactly this one tile is selected.
    QString selected() const
    {
        const QList<QListWidgetItem *> items = tileList()->selectedItems();
        return items.size() == 1 ? items.first()->text() : QString();
    }
    // Reads the role that marks the current theme, which is separate from the list's selection. It
    // returns a list so that no marked tile, or two of them, would fail a comparison with one
    // name.
    QStringList tilesShownCurrent() const
    {
        QStringList names;
        for (int i = 0; i < tileList()->count(); ++i)
            if (tileList()->item(i)->data(ThemeManagerWindow::CurrentThemeRole).toBool())
                names << tileList()->item(i)->text();
        return names;
    }
    // Matches the whole name, so "Plain" does not find "Plain copy". The result is null when there
    // is no such tile, and tests use that to check that a theme is gone.
    QListWidgetItem *tile(const QString &name) const
    {
        const QList<QListWidgetItem *> found = tileList()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    void click(const QString &name, Qt::MouseButton button = Qt::LeftButton)
    {
        QListWidgetItem *target = tile(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        // visualItemRect is in viewport coordinates, so a tile scrolled out of sight has to be
        // brought into view first, or the click would land outside the viewport.
        tileList()->scrollToItem(target);
        QTest::mouseClick(tileList()->viewport(), button, {},
                          tileList()->visualItemRect(target).center());
    }
    bool openMenuOn(const QString &name)
    {
        click(name, Qt::RightButton);
        const QPoint at = tileList()->visualItemRect(tile(name)).center();
        // The context menu event is sent separately from the right click, at the same point, given
        // both in viewport and in screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                tileList()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tileList()->viewport(), &event);
        QMenu *menu = window.findChild<QMenu *>(QStringLiteral("tileMenu"));
        // Visibility is read as soon as the event has been handled, then the menu is hidden so
        // that an open popup does not catch the next click. Callers can still ask the actions
        // afterwards, because a QAction's visible flag does not depend on its menu being open.
        const bool shown = menu->isVisible();
        menu->hide();
        return shown;
    }
    // ThemeName as the file on disk holds it.
    QString storedThemeName() const
    {
        // Closing and reopening the store makes the value come from what reached the disk. The
        // file is left open again, so the test can go on storing settings.
        closeSettingsFile();
        openSettingsFile(settingsPath);
        return readIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString());
    }

    // The order of these members matters. The library comes first because the others work on its
    // folders, and the window comes last because it uses the overlay and the shell; destruction
    // runs the other way round.
    LibraryTree library;
    QString settingsPath;
    QString savedThemeName;
    TestDesktopShell shell;
    OverlayWindow overlay{Settings::instance()};
    // The window asks for the overlay through a function, which lets other tests build a window
    // whose function returns null.
    ThemeManagerWindow window{Settings::instance(), [this] { return &overlay; }, shell};
    // Collects message texts over a whole test. A test that compares the full list after an
    // earlier box has been answered must clear it first.
    QStringList messages;
};

TEST_F(ThemeManagerTest, TilesShowTheLibraryWithTheCurrentThemeSelected)
{
    EXPECT_EQ(window.size(), QSize(682, 507));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Theme Manage"));
    EXPECT_EQ(tileList()->geometry(), QRect(20, 45, 642, 432));
    EXPECT_EQ(
        tiles(),
        (QStringList{QStringLiteral("Broken"), QStringLiteral("Neon"), QStringLiteral("Plain")}));
    EXPECT_EQ(selected(), QStringLiteral("Neon"));

    // The picture fits inside the margin with its shape kept; none for the others.
    EXPECT_EQ(tile(QStringLiteral("Neon"))->data(Qt::DecorationRole).value<QPixmap>().size(),
              QSize(196, 147));
    EXPECT_TRUE(tile(QStringLiteral("Plain"))->data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_TRUE(tile(QStringLiteral("Broken"))->data(Qt::DecorationRole).value<QPixmap>().isNull());

    // Three tiles of 200 x 160 side by side, the picture drawn into its tile.
    const QImage shot = tileList()->viewport()->grab().toImage();
    std::vector<QRect> rects;
    for (const QString &name :
         {QStringLiteral("Neon"), QStringLiteral("Plain"), QStringLiteral("Broken")})
        rects.push_back(tileList()->visualItemRect(tile(name)));
    for (const QRect &rect : rects) {
        // Three tiles of 200 need 600 of the list's 642 pixels, so they fit in one row and share
        // the same top.
        EXPECT_EQ(rect.size(), QSize(200, 160));
        EXPECT_EQ(rect.top(), rects.front().top());
    }
    // The sample is taken 30 pixels above the middle of Neon's tile, within its picture. The
    // limits allow for small colour shifts from JPEG storage instead of demanding pure blue.
    const QColor middle = shot.pixelColor(rects.front().center() - QPoint(0, 30));
    EXPECT_TRUE(middle.blue() > 240 && middle.red() < 16 && middle.green() < 16)
        << middle.name().toStdString();

    // Each showing lists the library afresh.
    window.hide();
    // The theme is added on disk while the window is hidden, and the test does not call
    // fillThemeList, so the new tile can only come from showing the window again.
    library.addTheme(QStringLiteral("Later"));
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tile(QStringLiteral("Later")));
}

TEST_F(ThemeManagerTest, LeftClickMakesATileCurrentAndRemembersIt)
{
    click(QStringLiteral("Plain"));
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Plain"));
    // Checked apart from the line above, because the name in memory and the name in the file can
    // differ: showThemeWithoutStoring changes only the first.
    EXPECT_EQ(storedThemeName(), QStringLiteral("Plain"));
    EXPECT_EQ(Settings::instance().themeFile(),
              applicationFolders().themesFolder + QStringLiteral("Plain/theme.snt"));
    EXPECT_TRUE(overlay.spectrumElement());

    // A right click only chooses what the menu acts on: the theme shown
    // stays the one tile that looks current.
    click(QStringLiteral("Neon"), Qt::RightButton);
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Plain"));
    EXPECT_EQ(selected(), QStringLiteral("Plain"));
    EXPECT_EQ(tilesShownCurrent(), QStringList{QStringLiteral("Plain")});
    ASSERT_TRUE(openMenuOn(QStringLiteral("Neon")));
    EXPECT_EQ(tilesShownCurrent(), QStringList{QStringLiteral("Plain")});
    EXPECT_FALSE(item("makePreviewAction")->isVisible()) << "the menu is Neon's";

    // Clicking the current theme loads nothing.
    writeIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName),
                   QStringLiteral("Marker"), QString(), true);
    // "Marker" is in the file to reveal a second load: loading Plain again would store its name
    // over it.
    click(QStringLiteral("Plain"));
    EXPECT_EQ(storedThemeName(), QStringLiteral("Marker"));

    // Without an overlay a click changes nothing.
    ThemeManagerWindow lonely(
        Settings::instance(), [] { return nullptr; }, shell);
    // This window is not shown, so its list has to be filled by hand before there is a tile to
    // click.
    lonely.fillThemeList();
    auto *list = lonely.findChild<QListWidget *>(QStringLiteral("tiles"));
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {},
        list->visualItemRect(list->findItems(QStringLiteral("Neon"), Qt::MatchExactly).first())
            .center());
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Plain"));
}

// The designer's unsaved edits live in the theme on screen: when the user
// keeps them (the designer's question cancelled), nothing replaces that theme.
TEST_F(ThemeManagerTest, TheThemeOnScreenStaysWhileTheUserKeepsEditingIt)
{
    int asked = 0;
    // Returning false refuses the change, and the counter records how often the window asked.
    window.shownThemeMayChange = [&] {
        ++asked;
        return false;
    };
    const QString shown = Settings::instance().themeName();
    click(QStringLiteral("Plain"));
    EXPECT_EQ(Settings::instance().themeName(), shown);

    click(QStringLiteral("Neon"), Qt::RightButton);
    {
        // The user agrees to the deletion here, so it is the callback's refusal, not the message
        // box, that keeps Neon in place.
        ModalAnswers answers{press(QMessageBox::Ok, &messages)};
        item("deleteAction")->trigger();
    }
    EXPECT_TRUE(tile(QStringLiteral("Neon")))
        << "deleting the theme on screen waited for the designer";
    EXPECT_EQ(Settings::instance().themeName(), shown);
    // One question came from the left click on Plain and one from deleting Neon. The right click
    // in between asked nothing, since it does not change the theme shown.
    EXPECT_EQ(asked, 2);

    window.shownThemeMayChange = [&] { return true; };
    click(QStringLiteral("Plain"));
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Plain"));
}

// With "neon" in the settings, the folder Neon counts as current for the selection but not for the
// click: the names differ as text, so the click loads the theme and stores the folder's own
// spelling.
TEST_F(ThemeManagerTest, TheCaseOnlyMatchIsSelectedAndClickingItLoadsTheFolderName)
{
    ASSERT_EQ(selected(), QStringLiteral("Neon"));
    click(QStringLiteral("Neon"));
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Neon"));
    EXPECT_EQ(storedThemeName(), QStringLiteral("Neon"));
}

TEST_F(ThemeManagerTest, MenuOffersThePreviewOnlyForTheCurrentTheme)
{
    EXPECT_EQ(item("newThemeAction")->text(), QStringLiteral("New Theme"));
    EXPECT_EQ(item("packAction")->text(), QStringLiteral("Pack the Theme"));
    // Replaces the fixture's "neon" with the folder's exact name, so that Neon is the current
    // theme in this spelling when the two menus are compared.
    Settings::instance().showThemeWithoutStoring(QStringLiteral("Neon"));
    ASSERT_TRUE(openMenuOn(QStringLiteral("Plain")));
    EXPECT_FALSE(item("makePreviewAction")->isVisible());
    EXPECT_TRUE(item("deleteAction")->isVisible());
    ASSERT_TRUE(openMenuOn(QStringLiteral("Neon")));
    EXPECT_TRUE(item("makePreviewAction")->isVisible());
}

TEST_F(ThemeManagerTest, NewThemeMakesTheTemplateTheCurrentTheme)
{
    {
        ModalAnswers answers{type(QStringLiteral("Fresh"))};
        item("newThemeAction")->trigger();
    }
    const QString folder = applicationFolders().themesFolder + QStringLiteral("Fresh/");
    // The new folder holds the template's text, which shows that the command copied the template
    // and did not just create a folder.
    EXPECT_EQ(TempTree::read(folder + QStringLiteral("theme.snt")), LibraryTree::ThemeText);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("preview.jpg")).isFile());
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Fresh"));
    EXPECT_EQ(storedThemeName(), QStringLiteral("Fresh"));
    EXPECT_EQ(selected(), QStringLiteral("Fresh"));
    EXPECT_FALSE(tile(QStringLiteral("Fresh"))->data(Qt::DecorationRole).value<QPixmap>().isNull());
}

TEST_F(ThemeManagerTest, NewThemeThatCannotBeMadeChangesNothing)
{
    const QStringList before = tiles();
    static const QString NotOneFolderName
        = QStringLiteral("\nA theme name is one folder name: no \"/\", and no dot at the start");
    struct Case {
        std::function<Answer()> answer;
        // An empty message means that no message box may open. Only the name dialog then has an
        // answer queued, and any further window is reported as unexpected.
        QString message;
    };
    const Case cases[] = {
        {[] { return dismiss(); }, QString()}, // Cancel is a refusal, not the default name
        {[] { return type(QStringLiteral("   ")); }, QString()},
        {[] { return type(QStringLiteral("Plain")); },
         QStringLiteral("The theme name already exists")},
        {[] { return type(QStringLiteral("../Escape")); },
         QStringLiteral("Create folder faild : ") + applicationFolders().themesFolder
             + QStringLiteral("../Escape/") + NotOneFolderName},
        {[] { return type(QStringLiteral("a/b")); },
         QStringLiteral("Create folder faild : ") + applicationFolders().themesFolder
             + QStringLiteral("a/b/") + NotOneFolderName},
        {[] { return type(QStringLiteral("..")); },
         QStringLiteral("Create folder faild : ") + applicationFolders().themesFolder
             + QStringLiteral("../") + NotOneFolderName},
    };
    for (const Case &c : cases) {
        messages.clear();
        {
            // Both branches are temporaries, so the chosen one is constructed directly in answers.
            // The class could not be copied or moved here, because it holds a QTimer.
            ModalAnswers answers = c.message.isEmpty()
                ? ModalAnswers{c.answer()}
                : ModalAnswers{c.answer(), press(QMessageBox::Ok, &messages)};
            item("newThemeAction")->trigger();
        }
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Counts the themes on disk, not the tiles, so a folder made without refreshing the list
        // would be noticed too.
        EXPECT_EQ(listThemes(applicationFolders().themesFolder).size(), before.size());
        EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("neon"));
    }
    // "../Escape" taken from the themes folder would land here, directly under the library's root.
    EXPECT_FALSE(QFileInfo::exists(library.root + QStringLiteral("Escape")));
    EXPECT_FALSE(QFileInfo::exists(applicationFolders().themesFolder + QStringLiteral("NewTheme")));
    EXPECT_EQ(tiles(), before);
}

TEST_F(ThemeManagerTest, DeleteAsksThenSetsTheThemeAsideInBackup)
{
    click(QStringLiteral("Plain"), Qt::RightButton);
    {
        ModalAnswers answers{press(QMessageBox::Cancel, &messages)};
        item("deleteAction")->trigger();
    }
    // Comparing the whole list also shows that the question was the only box. After Cancel, both
    // the tile and the theme's file must still be there.
    EXPECT_EQ(
        messages,
        QStringList{QStringLiteral("Delete theme \"Plain\"? It is moved to the Backup folder.")});
    EXPECT_TRUE(tile(QStringLiteral("Plain")));
    EXPECT_TRUE(
        QFileInfo(applicationFolders().themesFolder + QStringLiteral("Plain/theme.snt")).isFile());

    // The current theme, with an earlier copy already in Backup: it goes, and
    // Default takes its place on screen, in the settings file and in the list.
    library.addTheme(QStringLiteral("Default"));
    // Default was added on disk behind the window's back, so the list is refilled to give it a
    // tile.
    window.fillThemeList();
    // Occupies the name Neon in Backup. The deleted theme must then be moved to "Neon(1)", leaving
    // the earlier copy alone.
    QDir().mkpath(applicationFolders().backupFolder + QStringLiteral("Neon"));
    click(QStringLiteral("Neon"), Qt::RightButton);
    {
        ModalAnswers answers{press(QMessageBox::Ok, &messages)};
        item("deleteAction")->trigger();
    }
    EXPECT_FALSE(tile(QStringLiteral("Neon")));
    EXPECT_FALSE(QFileInfo::exists(applicationFolders().themesFolder + QStringLiteral("Neon")));
    // Looking for the preview inside "Neon(1)" shows that the folder went with its contents.
    EXPECT_TRUE(QFileInfo(applicationFolders().backupFolder + QStringLiteral("Neon(1)/preview.jpg"))
                    .isFile());
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Default"));
    EXPECT_EQ(storedThemeName(), QStringLiteral("Default"));
    EXPECT_EQ(Settings::instance().themeFile(),
              applicationFolders().themesFolder + QStringLiteral("Default/theme.snt"));
    EXPECT_TRUE(overlay.spectrumElement());
    EXPECT_EQ(tilesShownCurrent(), QStringList{QStringLiteral("Default")});

    // Default itself, in use: the first other theme of the list takes over.
    click(QStringLiteral("Default"), Qt::RightButton);
    {
        ModalAnswers answers{press(QMessageBox::Ok, &messages)};
        item("deleteAction")->trigger();
    }
    EXPECT_FALSE(tile(QStringLiteral("Default")));
    EXPECT_NE(Settings::instance().themeName(), QStringLiteral("Default"));
    // The test does not name the theme that takes over. It requires that the theme has a tile, and
    // the next line that the same name was stored.
    EXPECT_TRUE(tile(Settings::instance().themeName()));
    EXPECT_EQ(storedThemeName(), Settings::instance().themeName());
    EXPECT_TRUE(overlay.spectrumElement());
}

TEST_F(ThemeManagerTest, TilesAreInNameOrderAlsoAfterANewTheme)
{
    // Unlike tiles(), this keeps the list's own order, because the order is what is being tested.
    const auto order = [this] {
        QStringList names;
        for (int i = 0; i < tileList()->count(); ++i)
            names << tileList()->item(i)->text();
        return names;
    };
    EXPECT_EQ(order(), (QStringList{"Broken", "Neon", "Plain"}));
    {
        // Amber sorts before the three existing names, so a tile merely appended at the end would
        // fail the comparison below.
        ModalAnswers answers{type(QStringLiteral("Amber"))};
        item("newThemeAction")->trigger();
    }
    EXPECT_EQ(order(), (QStringList{"Amber", "Broken", "Neon", "Plain"}));
}

TEST_F(ThemeManagerTest, DuplicateAndRenameAskForAFreeName)
{
    click(QStringLiteral("Plain"), Qt::RightButton);
    QString proposed;
    // Accepts the dialog with its text untouched and keeps that text, which shows both the
    // proposed name and that it can be used as it is.
    const auto keep = [&proposed](QWidget *window) {
        auto *dialog = qobject_cast<QInputDialog *>(window);
        ASSERT_NE(dialog, nullptr);
        proposed = dialog->textValue();
        dialog->accept();
    };
    {
        ModalAnswers answers{keep};
        item("duplicateAction")->trigger();
    }
    EXPECT_EQ(proposed, QStringLiteral("Plain copy"));
    EXPECT_TRUE(tile(QStringLiteral("Plain copy")));
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("neon")) << "the theme shown stays";

    // A taken or unsafe name is refused with a message, and nothing moves.
    for (const char *name : {"Plain", "../Out"}) {
        click(QStringLiteral("Plain copy"), Qt::RightButton);
        // Each pass needs two answers, the name dialog and then the refusal. As answers is local
        // to the loop body, each pass checks its own windows.
        ModalAnswers answers{type(QLatin1String(name)), press(QMessageBox::Ok, &messages)};
        item("renameAction")->trigger();
    }
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.first(), QStringLiteral("The theme name already exists"));
    // "../Out" would resolve to this path beside the themes folder.
    EXPECT_FALSE(QFileInfo::exists(library.root + QStringLiteral("Out")));
    EXPECT_TRUE(tile(QStringLiteral("Plain copy")));

    // Renaming the theme in use: it goes on under its new name, stored.
    click(QStringLiteral("Neon"), Qt::RightButton);
    {
        ModalAnswers answers{type(QStringLiteral("Neon Night"))};
        item("renameAction")->trigger();
    }
    EXPECT_FALSE(tile(QStringLiteral("Neon")));
    // The settings held "neon" while the folder was Neon, so a match in all but letter case is
    // enough for the rename to treat it as the theme in use.
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Neon Night"));
    EXPECT_EQ(storedThemeName(), QStringLiteral("Neon Night"));
    EXPECT_TRUE(overlay.spectrumElement());
    EXPECT_EQ(tilesShownCurrent(), QStringList{QStringLiteral("Neon Night")});
}

TEST_F(ThemeManagerTest, InstallTakesAPackageFromAFileDialogAndOpenFolderShowsTheLibrary)
{
    library.addTheme(QStringLiteral("Gift"));
    const PackOutcome packed = ::packTheme(QStringLiteral("Gift"));
    ASSERT_EQ(packed.result, PackResult::Written);
    // With the original folder gone, the package installs without the question about replacing an
    // existing theme, so the file dialog is the only window to answer.
    QDir(applicationFolders().themesFolder + QStringLiteral("Gift")).removeRecursively();
    window.fillThemeList();

    QStringList installed;
    QObject::connect(&window, &ThemeManagerWindow::themeInstalled,
                     [&installed](const QString &name) { installed << name; });
    QString filter;
    {
        ModalAnswers answers{[&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            // Read inside the answer, while the dialog still exists; the expectation after the
            // block uses the copy.
            filter = dialog->selectedNameFilter();
            // Typed in as a user may: the whole path.
            auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(typed, nullptr);
            typed->setText(packed.packagePath);
            // QFileDialog declares accept() protected, but in QDialog it is public. The call is
            // virtual, so the file dialog's own accept still runs and takes up the typed path.
            static_cast<QDialog *>(dialog)->accept();
        }};
        item("installAction")->trigger();
    }
    EXPECT_TRUE(filter.endsWith(QStringLiteral("(*.snp)"))) << filter.toStdString();
    EXPECT_EQ(installed, QStringList{QStringLiteral("Gift")});
    EXPECT_EQ(storedThemeName(), QStringLiteral("Gift"));
    EXPECT_EQ(tilesShownCurrent(), QStringList{QStringLiteral("Gift")});
    EXPECT_EQ(Settings::instance().themeFile(),
              applicationFolders().themesFolder + QStringLiteral("Gift/theme.snt"));

    {
        ModalAnswers answers{dismiss()};
        item("installAction")->trigger();
    }
    EXPECT_EQ(installed.size(), 1) << "a cancelled dialog installs nothing";

    item("openFolderAction")->trigger();
    // The recorder's list also shows that the folder was opened once and that nothing earlier in
    // the test opened anything.
    EXPECT_EQ(shell.opened, QStringList{applicationFolders().themesFolder});
}

TEST_F(ThemeManagerTest, PackWritesAPackageAndShowsItInTheFileBrowser)
{
    library.addTheme(QStringLiteral("My Neon"));
    window.fillThemeList();
    click(QStringLiteral("My Neon"), Qt::RightButton);
    item("packAction")->trigger();
    // Packing a second time finds the first package in place, so it writes "My_Neon(1).snp"
    // instead of replacing it. In both file names the space has become an underscore.
    item("packAction")->trigger();
    const QStringList packages{applicationFolders().packagedFolder + QStringLiteral("My_Neon.snp"),
                               applicationFolders().packagedFolder
                                   + QStringLiteral("My_Neon(1).snp")};
    EXPECT_EQ(shell.shown, packages);
    for (const QString &package : packages)
        EXPECT_TRUE(QFileInfo(package).isFile());

    // A theme gone from disk since the list was filled.
    QDir(applicationFolders().themesFolder + QStringLiteral("My Neon")).removeRecursively();
    {
        ModalAnswers answers{press(QMessageBox::Ok, &messages)};
        // The list is not refilled after the folder is removed, so the tile is still chosen and
        // the command itself has to find the theme missing.
        item("packAction")->trigger();
    }
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Theme path not exists: ")
                          + applicationFolders().themesFolder + QStringLiteral("My Neon/")});
    // The list still holds just the two earlier packages, so the failed attempt showed nothing in
    // the file browser.
    EXPECT_EQ(shell.shown, packages);
}

TEST_F(ThemeManagerTest, PreviewShowsTheOverlaysFrameOverTheWallpaper)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs on the two-monitor offscreen platform";
    const int savedMonitor = Settings::instance().integer(Setting::MonitorIndex);
    const QString preview = applicationFolders().themesFolder + QStringLiteral("Plain/preview.jpg");
    Settings::instance().showThemeWithoutStoring(QStringLiteral("Plain"));
    window.fillThemeList();
    ASSERT_TRUE(tile(QStringLiteral("Plain"))->data(Qt::DecorationRole).value<QPixmap>().isNull());

    // Each monitor in turn: the first 1920 x 1080, the second 1280 x 1024 to its right.
    const struct {
        // The expected size keeps the monitor's shape at a width of 600: 1080 * 600 / 1920 =
        // 337.5, rounded to 338, and 1024 * 600 / 1280 = 480.
        int monitor;
        QSize size;
    } cases[] = {{0, {600, 338}}, {1, {600, 480}}};
    for (const auto &c : cases) {
        Settings::instance().setWithoutStoring(Setting::MonitorIndex, c.monitor);
        // Loaded again after the monitor setting changes, so that the overlay takes its place on
        // the monitor of this pass.
        overlay.loadTheme(QStringLiteral("Plain"), false); // a band along the monitor's bottom
        overlay.spectrum().setItemLevels(std::vector<int>(8, 100));
        QCoreApplication::processEvents(); // the scene draws the bars
        item("makePreviewAction")->trigger();
        const QImage picture(preview);
        ASSERT_EQ(picture.size(), c.size) << "monitor " << c.monitor;
        // A point near the top edge, above the bars, shows the ground behind the overlay, which is
        // mid grey before the test gives the shell a wallpaper.
        EXPECT_EQ(picture.pixelColor(300, 5), QColor(128, 128, 128));
        // Red bars rise from the bottom edge.
        int red = 0;
        // Counts the red pixels along one row just above the bottom edge, for example row 335 of
        // 338. The colour limits are loose enough for JPEG storage, and more than 60 of 600 pixels
        // must be red.
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, picture.height() - 3);
            red += colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
        }
        EXPECT_GT(red, 60) << "monitor " << c.monitor;
        // The test does not refill the list, so the tile's picture comes from the command itself.
        EXPECT_FALSE(
            tile(QStringLiteral("Plain"))->data(Qt::DecorationRole).value<QPixmap>().isNull());
    }
    Settings::instance().setWithoutStoring(Setting::MonitorIndex, savedMonitor);

    shell.wallpaper = library.root + QStringLiteral("wallpaper.png");
    LibraryTree::picture({16, 9}, Qt::darkGreen).save(shell.wallpaper);
    item("makePreviewAction")->trigger();
    EXPECT_EQ(QImage(preview).pixelColor(300, 5).green(), QColor(Qt::darkGreen).green());

    // No overlay, no picture.
    QFile::remove(preview);
    ThemeManagerWindow lonely(
        Settings::instance(), [] { return nullptr; }, shell);
    lonely.findChild<QAction *>(QStringLiteral("makePreviewAction"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(preview));
}

} // namespace

namespace {

// Opening a package: the theme it installs becomes current and is stored;
// a refusal or a failure changes nothing.
TEST(InstallThemePackage, InstallsAsksAndReports)
{
    // There is no fixture here, so the library, the settings file and the saved theme name are set
    // up in the body and undone at its end.
    LibraryTree library;
    const QString settingsPath = library.root + QStringLiteral("Settings.ini");
    openSettingsFile(settingsPath);
    const QString savedName = Settings::instance().themeName();
    Settings::instance().showThemeWithoutStoring(QStringLiteral("Default"));
    library.addTheme(QStringLiteral("Neon"));
    const QString package = packTheme(QStringLiteral("Neon")).packagePath;
    ASSERT_TRUE(QFileInfo(package).isFile());
    // Removing the source folder makes the first install a plain one. No modal answer is prepared
    // for it, as no question is expected.
    QDir(applicationFolders().themesFolder + QStringLiteral("Neon")).removeRecursively();
    QStringList messages;

    EXPECT_EQ(installThemePackage(package, Settings::instance()), QStringLiteral("Neon"));
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Neon"));
    EXPECT_TRUE(
        QFileInfo(applicationFolders().themesFolder + QStringLiteral("Neon/theme.snt")).isFile());
    closeSettingsFile();
    openSettingsFile(settingsPath);
    EXPECT_EQ(readIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString()),
              QStringLiteral("Neon"));

    // Only the name in memory goes back to Default; the file keeps Neon. A refused install that
    // still switched the theme would show up as a change from Default.
    Settings::instance().showThemeWithoutStoring(QStringLiteral("Default"));
    {
        ModalAnswers answers{press(QMessageBox::Cancel, &messages)};
        // Neon now exists from the first install, so the package raises the question. An empty
        // name is the result for a refusal, and below also for a file that cannot be installed.
        EXPECT_EQ(installThemePackage(package, Settings::instance()), QString());
    }
    EXPECT_EQ(messages, QStringList{QStringLiteral("Replace Exists Theme?\n \"Neon\"")});
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Default"));

    messages.clear();
    const QString junk = library.root + QStringLiteral("junk.snp");
    TempTree::write(junk, "not a zip");
    {
        ModalAnswers answers{press(QMessageBox::Ok, &messages)};
        EXPECT_EQ(installThemePackage(junk, Settings::instance()), QString());
    }
    EXPECT_EQ(
        messages,
        QStringList{QStringLiteral("This file is no theme package (not a zip archive):\n") + junk});
    EXPECT_EQ(Settings::instance().themeName(), QStringLiteral("Default"));
    // The file still holds the name from the one successful install, so neither the refusal nor
    // the failure stored anything.
    EXPECT_EQ(readIniString(SettingKey::Root, Settings::storedName(Setting::ThemeName), QString()),
              QStringLiteral("Neon"));

    closeSettingsFile();
    Settings::instance().showThemeWithoutStoring(savedName);
}

} // namespace
