// SPDX-License-Identifier: GPL-3.0-or-later
// The about window and the update progress window.
#include "common/QtPrinters.h"
#include "common/TempTree.h"
#include "common/UseLanguage.h"
#include "core/update/VersionNumber.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"
#include "ui/update/AboutWindow.h"
#include "ui/update/UpdateWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace {

// Checks the about and update windows by showing them, sending clicks and keys, and watching a
// QPointer turn null once a closed window is deleted. The fixture gives each test its own settings
// file, with these two hosts standing for the default and the Chinese home page, and starts it in
// the default language. Tests switch to Chinese themselves and call deleteClosed() before asking
// whether a window is gone.
const QString International = QStringLiteral("www.example.org");
const QString Mirror = QStringLiteral("cn.example.org");

class UpdateWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeSettingsFile();
        openSettingsFile(tree.path(QStringLiteral("Settings.ini")));
        Settings::instance().set(Setting::UpdateServerHost, International);
        Settings::instance().set(Setting::ChineseMirrorHost, Mirror);
        useLanguage(QStringLiteral("Default"), QString());
    }
    void TearDown() override
    {
        // Runs before the tree member is destroyed, so the settings file inside it is closed
        // first. The language is global and would otherwise carry over into the next test.
        closeSettingsFile();
        useLanguage(QStringLiteral("Default"), QString());
    }

    static void useChinese()
    {
        useLanguage(QStringLiteral("zh_CN"),
                    QStringLiteral(SONALUME_SOURCE_DIR "/res/Lang/zh_CN.txt"));
    }

    // A deferred delete waits for an event loop, and the test body runs outside one. Sending those
    // events by hand makes the deletion happen now, so a QPointer can be checked on the next line.
    static void deleteClosed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempTree tree;
};

TEST_F(UpdateWindowsTest, AboutShowsNameVersionAndTheHomePageOfTheLanguage)
{
    struct Case {
        bool chinese;
        QString caption;
        QString home;
    };
    const Case cases[] = {
        {false, QStringLiteral("About"), QStringLiteral("https://") + International},
        {true, QStringLiteral("关于"), QStringLiteral("https://") + Mirror},
    };
    for (const Case &c : cases) {
        if (c.chinese)
            useChinese();
        // Declared before the window because the callback holds a reference to it.
        QList<QUrl> opened;
        QPointer<AboutWindow> about
            = new AboutWindow(Settings::instance(), [&opened](const QUrl &url) { opened << url; });
        about->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
        EXPECT_EQ(about->size(), QSize(391, 452));
        EXPECT_EQ(about->caption(), c.caption);
        EXPECT_EQ(about->nameLabel->text(), QStringLiteral("Sonalume"));
        // The running program carries the version it was built as, above 1.0.0.
        const QString version = about->versionLabel->text();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ver \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                        .match(version)
                        .hasMatch())
            << version.toStdString();
        EXPECT_GT(versionNumber(version.mid(4)), versionNumber(QStringLiteral("1.0.0")));
        EXPECT_EQ(about->homeLabel->text(), c.home);
        EXPECT_EQ(about->nameLabel->font().pointSize(), 24);
        EXPECT_EQ(about->homeLabel->font().pointSize(), 12);
        // The logical size is pixels divided by the device pixel ratio: 282 pixels at ratio 2 also
        // count as 141.
        EXPECT_EQ(about->logoLabel->pixmap().deviceIndependentSize(), QSizeF(141, 141));

        // Texts stay as they were opened.
        useLanguage(QStringLiteral("Default"), QString());
        // Only the Chinese pass can catch a retranslation here, as the first pass is already in
        // the default language.
        EXPECT_EQ(about->caption(), c.caption);
        QTest::mouseClick(about->homeLabel, Qt::LeftButton);
        EXPECT_EQ(opened, QList<QUrl>{QUrl(c.home)});

        about->closeButton()->click();
        deleteClosed();
        EXPECT_TRUE(about.isNull());
    }
}

TEST_F(UpdateWindowsTest, ProgressWindowAnimatesAndAClickOrEscapeClosesIt)
{
    // English must come first: nothing in the loop switches back from Chinese.
    for (bool chinese : {false, true}) {
        if (chinese)
            useChinese();
        QPointer<UpdateWindow> progress = new UpdateWindow(Settings::instance());
        progress->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
        EXPECT_EQ(progress->size(), QSize(310, 150));
        EXPECT_FALSE(progress->closeButton()->isVisible());
        EXPECT_EQ(progress->checkingLabel->text(),
                  chinese ? QStringLiteral("正在检查更新...")
                          : QStringLiteral("Checking update..."));
        const int step = progress->busyIndicator->step();
        // Waiting runs the event loop, which lets the animation advance; it ends at the first
        // change or fails after 2 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return progress->busyIndicator->step() != step; }, 2000));

        // The title strip drags; a click elsewhere, also on the animation, closes.
        QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(20, 10));
        deleteClosed();
        ASSERT_FALSE(progress.isNull());
        QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(150, 60));
        deleteClosed();
        EXPECT_TRUE(progress.isNull());

        // It has no close button: Escape closes it too, other keys do not.
        progress = new UpdateWindow(Settings::instance());
        progress->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
        QTest::keyClick(progress, Qt::Key_Return);
        deleteClosed();
        ASSERT_FALSE(progress.isNull());
        QTest::keyClick(progress, Qt::Key_Escape);
        deleteClosed();
        EXPECT_TRUE(progress.isNull());
    }
}

} // namespace

TEST_F(UpdateWindowsTest, EscapeClosesTheAboutWindow)
{
    QPointer<AboutWindow> about = new AboutWindow(Settings::instance(), [](const QUrl &) {});
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    QTest::keyClick(about.data(), Qt::Key_Escape);
    // Deletion may still be pending, so a hidden window counts as closed too. The null test comes
    // first to keep isVisible() off a deleted window.
    EXPECT_TRUE(about.isNull() || !about->isVisible());
    // Does nothing if the window is already gone, since data() is then null.
    delete about.data();
}
