// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MessageBoxes.h"

#include "foundation/Product.h"
#include "foundation/Translation.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

struct KindLayout {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

constexpr KindLayout Layouts[] = {
    {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
    {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
    {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
     QMessageBox::Cancel},
    {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
    {QMessageBox::Question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
     QMessageBox::Save},
};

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
        if (QAbstractButton *shown = box.button(button))
            shown->setText(translate(QLatin1String(word)));
    }
}

int runBox(QMessageBox &box)
{
    // No visible main window owns it, so it must stand above the user's windows.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return resultCode(box.standardButton(box.clickedButton()));
}

} // namespace

int showMessageBox(const QString &text, int kind)
{
    if (kind < mbInformation || kind > mbSaveDiscardCancel)
        return mrNone;
    const KindLayout &layout = Layouts[kind];
    QMessageBox box(layout.icon, translate(ProductDisplayName), text, layout.buttons);
    box.setDefaultButton(layout.defaultButton);
    box.setEscapeButton(layout.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                                     : QMessageBox::Ok);
    translateButtons(box);
    return runBox(box);
}

void showNotice(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ProductDisplayName, text, QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    runBox(box);
}
