// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MessageBoxes.h"

#include "foundation/Product.h"
#include "foundation/Translation.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

// Runs the program's modal message boxes and turns the button clicked into an mr code. The kind
// passed to showMessageBox picks a row of Layouts, which fixes icon, buttons and default; the
// buttons are then worded, runBox shows the box, and answerOf adapts the code to the kind.
// showNotice builds its box without the table, but shares runBox and drops the result.
struct KindLayout {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

// The kind is the index, so the rows must stand in the order of the mb values. A new kind needs
// its row here and, if it comes last, a new upper bound in showMessageBox.
constexpr KindLayout Layouts[] = {
    {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
    {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
    {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
     QMessageBox::Cancel},
    {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
    {QMessageBox::Question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
     QMessageBox::Save},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
    // Replace and Keep stand on Yes and No: worded and answered as themselves below.
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
};

// A button used in Layouts but not listed here would be answered as mrNone, the same as no button
// at all.
int resultCode(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Save:
        return mrSave;
    case QMessageBox::Discard:
        return mrDiscard;
    default:
        return mrNone;
    }
}

// Qt's own words would stay English beside a translated question.
void translateButtons(QMessageBox &box)
{
    static const std::pair<QMessageBox::StandardButton, const char *> Words[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Cancel"}, {QMessageBox::Yes, "Yes"},
        {QMessageBox::No, "No"}, {QMessageBox::Save, "Save"},     {QMessageBox::Discard, "Discard"},
    };
    for (const auto &[button, word] : Words) {
        // button() gives null for a button this box does not have, so one word list serves every
        // kind.
        if (QAbstractButton *shown = box.button(button))
            shown->setText(translate(QLatin1String(word)));
    }
}

// What a button means in this kind of box.
int answerOf(int kind, int code)
{
    // Only this kind is reworded: Yes becomes mrReplace and No becomes mrKeep, while other codes
    // pass through unchanged.
    if (kind != mbReplaceKeep)
        return code;
    return code == mrYes ? mrReplace : code == mrNo ? mrKeep : code;
}

int runBox(QMessageBox &box)
{
    // No visible main window owns it, so it must stand above the user's windows.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Plain text shows markup in a message, such as a file name with angle brackets, literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return resultCode(box.standardButton(box.clickedButton()));
}

} // namespace

int showMessageBox(const QString &text, int kind)
{
    // Keeps the index inside Layouts; an unknown kind shows nothing and returns mrNone.
    if (kind < mbInformation || kind > mbReplaceKeep)
        return mrNone;
    const KindLayout &layout = Layouts[kind];
    QMessageBox box(layout.icon, translate(ProductDisplayName), text, layout.buttons);
    box.setDefaultButton(layout.defaultButton);
    // Escape counts as a click on this button, so it yields a regular code: Cancel if present,
    // else No, else Ok. In the Replace and Keep box it therefore means Keep.
    box.setEscapeButton(layout.buttons.testFlag(QMessageBox::Cancel)   ? QMessageBox::Cancel
                            : layout.buttons.testFlag(QMessageBox::No) ? QMessageBox::No
                                                                       : QMessageBox::Ok);
    translateButtons(box);
    // Must follow translateButtons, which would write Yes and No over these words.
    if (kind == mbReplaceKeep) {
        box.button(QMessageBox::Yes)->setText(translate(QStringLiteral("Replace")));
        box.button(QMessageBox::No)->setText(translate(QStringLiteral("Keep")));
    }
    return answerOf(kind, runBox(box));
}

void showNotice(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ProductDisplayName, text, QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    runBox(box);
}
