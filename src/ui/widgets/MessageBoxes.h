// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "foundation/MessageKinds.h"
#include <QString>

// Modal, always on top, captioned with the translated product name.
// Escape and the close box give Cancel where there is one.
int showMessageBox(const QString &text, int kind);

// A plain modal notice with the untranslated product name and one OK button.
void showNotice(const QString &text);
