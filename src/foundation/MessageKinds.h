// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kinds of modal question and their answers. The logic that asks (through a
// hook) and the window that shows them share these codes.
enum MessageBoxKind {
    mbInformation = 0,
    mbError = 1,
    mbConfirm = 2,           // OK, Cancel; OK is the default
    mbYesNoCancel = 3,       // Cancel is the default
    mbCautiousConfirm = 4,   // OK, Cancel; Cancel is the default
    mbSaveDiscardCancel = 5, // Save, Discard, Cancel; Save is the default
    mbYesNo = 6,             // Yes, No; Yes is the default, Escape is No
    mbReplaceKeep = 7,       // Replace, Keep; Keep is the default and Escape
};

enum MessageBoxResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
    mrSave = 8,
    mrDiscard = 9,
    mrReplace = 10,
    mrKeep = 11
};
