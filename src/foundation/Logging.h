// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One logging category per subsystem. A failure that the program swallows
// (the user sees nothing, by design) still leaves one warning line here;
// QT_LOGGING_RULES="sonalume.*.debug=true" shows the rest.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)
Q_DECLARE_LOGGING_CATEGORY(lcSpectrum)
Q_DECLARE_LOGGING_CATEGORY(lcThemes)
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
