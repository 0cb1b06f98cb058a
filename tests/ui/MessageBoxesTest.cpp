// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MessageBoxes.h"
#include "common/TempTree.h"
#include "foundation/Translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `answer` on the box once it is shown, then lets the call return.
void whenShown(std::function<void(QMessageBox *)> answer)
{
    // Call this before the function that opens the box, because that one blocks until the box
    // closes. The zero timer then fires inside the box's own event loop. The lambda holds a copy
    // of `answer`, but whatever `answer` captured by reference must live until the blocking call
    // returns.
    QTimer::singleShot(0, [answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Leaves only this lambda, so `answer` never gets a null box.
        ASSERT_NE(box, nullptr);
        answer(box);
    });
}

// Return presses the default button and Escape the cancelling one, so the table pins both for the
// kinds it lists. For example, Return gives mrOk for mbConfirm but mrCancel for mbCautiousConfirm,
// whose default is the harmless answer. With a single button, as in mbInformation, Escape gives
// mrOk too.
TEST(ShowMessageBox, KeysGiveTheButtonCodesOfEachKind)
{
    struct Case {
        int kind;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {
        {mbInformation, Qt::Key_Return, mrOk},
        {mbInformation, Qt::Key_Escape, mrOk},
        {mbError, Qt::Key_Return, mrOk},
        {mbConfirm, Qt::Key_Return, mrOk},
        {mbConfirm, Qt::Key_Escape, mrCancel},
        {mbYesNoCancel, Qt::Key_Return, mrCancel},
        {mbYesNoCancel, Qt::Key_Escape, mrCancel},
        {mbCautiousConfirm, Qt::Key_Return, mrCancel},
        {mbCautiousConfirm, Qt::Key_Escape, mrCancel},
        {mbSaveDiscardCancel, Qt::Key_Return, mrSave},
        {mbSaveDiscardCancel, Qt::Key_Escape, mrCancel},
        {mbYesNo, Qt::Key_Return, mrYes},
        {mbYesNo, Qt::Key_Escape, mrNo},
        {mbReplaceKeep, Qt::Key_Return, mrKeep},
        {mbReplaceKeep, Qt::Key_Escape, mrKeep},
    };
    for (const Case &c : cases) {
        // The timer fires once, so each case needs its own. Capturing `c` by reference works
        // because the box closes within the same turn of the loop.
        whenShown([&](QMessageBox *box) { QTest::keyClick(box, c.key); });
        EXPECT_EQ(showMessageBox(QStringLiteral("question"), c.kind), c.expected)
            << "kind " << c.kind << " key " << c.key;
    }
}

// Clicking the buttons themselves reaches answers that Return and Escape do not give, such as mrOk
// for mbCautiousConfirm or mrDiscard.
TEST(ShowMessageBox, ButtonsIconsAndCloseBox)
{
    struct Case {
        int kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton click;
        int expected;
    };
    const Case cases[] = {
        {mbError, QMessageBox::Critical, QMessageBox::Ok, mrOk},
        {mbYesNoCancel, QMessageBox::Question, QMessageBox::Yes, mrYes},
        {mbYesNoCancel, QMessageBox::Question, QMessageBox::No, mrNo},
        {mbCautiousConfirm, QMessageBox::Question, QMessageBox::Ok, mrOk},
        {mbSaveDiscardCancel, QMessageBox::Question, QMessageBox::Save, mrSave},
        {mbSaveDiscardCancel, QMessageBox::Question, QMessageBox::Discard, mrDiscard},
        {mbYesNo, QMessageBox::Question, QMessageBox::No, mrNo},
        {mbReplaceKeep, QMessageBox::Question, QMessageBox::Yes, mrReplace}, // worded "Replace"
    };
    for (const Case &c : cases) {
        whenShown([&](QMessageBox *box) {
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(box->text(), QStringLiteral("Text 文字"));
            // This kind reuses the standard Yes and No buttons under other words, so they are
            // looked up by their standard codes while the call returns mrReplace or mrKeep.
            if (c.kind == mbReplaceKeep) {
                EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("Replace"));
                EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("Keep"));
            }
            // The click is what ends the blocking call. The checks above are EXPECTs so that a
            // failed one still gets here; an ASSERT would return early and leave the box open.
            box->button(c.click)->click();
        });
        EXPECT_EQ(showMessageBox(QStringLiteral("Text 文字"), c.kind), c.expected);
    }
    // Closing the window without choosing a button counts as cancelling.
    whenShown([](QMessageBox *box) { box->close(); });
    EXPECT_EQ(showMessageBox(QStringLiteral("closed"), mbConfirm), mrCancel);
}

TEST(ShowMessageBox, UnknownKindShowsNothing)
{
    for (int kind : {-1, 8, 0x40040}) {
        // No answer is scheduled, so the call has to return by itself; a box opened here would
        // wait for input.
        EXPECT_EQ(showMessageBox(QStringLiteral("x"), kind), mrNone);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(ShowMessageBox, CaptionIsTheTranslatedProductNameAtEachCall)
{
    // The language file path and the loaded texts are shared by the whole process, which is why
    // the test puts both back at its end.
    TempTree tree;
    setLanguageFilePath(tree.path(QStringLiteral("xx.txt")));
    TempTree::write(languageFilePath(), "[Lang]\nSonalume=Sonalume X\n");
    loadLanguageFile();
    QString boxCaption, noticeCaption;
    whenShown([&](QMessageBox *box) {
        // Copied while the box is up, as the comparison comes only after the call has returned.
        boxCaption = box->windowTitle();
        box->accept();
    });
    showMessageBox(QStringLiteral("x"), mbInformation);
    whenShown([&](QMessageBox *box) {
        noticeCaption = box->windowTitle();
        // A notice differs from the mbInformation box: it has no icon, and its one button answers
        // to Return.
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->buttons().size(), 1);
        QTest::keyClick(box, Qt::Key_Return);
    });
    showNotice(QStringLiteral("plain"));
    EXPECT_EQ(boxCaption, QStringLiteral("Sonalume X"));
    EXPECT_EQ(noticeCaption, QStringLiteral("Sonalume")); // the notice is never translated

    // The same file gets a new translation and is loaded again. A caption remembered from the
    // first call would still read "Sonalume X".
    TempTree::write(languageFilePath(), "[Lang]\nSonalume=Sonalume Y\n");
    loadLanguageFile();
    whenShown([&](QMessageBox *box) {
        boxCaption = box->windowTitle();
        box->accept();
    });
    showMessageBox(QStringLiteral("x"), mbInformation);
    EXPECT_EQ(boxCaption, QStringLiteral("Sonalume Y"));
    // Without this, tests that run later in the same process would see the translated name.
    unloadLanguageFile();
    setLanguageFilePath(QString());
}

} // namespace
