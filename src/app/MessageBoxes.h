// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

enum MessageBoxKind {
    mbInformation = 0,
    mbError = 1,
    mbConfirm = 2,          // OK, Cancel; OK is the default
    mbYesNoCancel = 3,      // Cancel is the default
    mbCautiousConfirm = 4,  // OK, Cancel; Cancel is the default
};

enum MessageBoxResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Modal, always on top, captioned with the translated product name.
// Escape and the close box give Cancel where there is one.
int ShowMessageBox(const QString &text, int kind);

// A plain modal notice with the untranslated product name and one OK button.
void ShowNotice(const QString &text);
