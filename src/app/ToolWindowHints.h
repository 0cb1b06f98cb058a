// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moved to the platform layer; kept for the windows that still include it here.
#include "platform/ToolWindowHints.h"
