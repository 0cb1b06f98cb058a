// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/Logging.h"

// Defines the categories that Logging.h declares; their default threshold is info, so debug lines
// stay off until a logging rule enables them.
Q_LOGGING_CATEGORY(lcCapture, "sonalume.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSpectrum, "sonalume.spectrum", QtInfoMsg)
Q_LOGGING_CATEGORY(lcThemes, "sonalume.themes", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesktop, "sonalume.desktop", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "sonalume.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "sonalume.update", QtInfoMsg)
