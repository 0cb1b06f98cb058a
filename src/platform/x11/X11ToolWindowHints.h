// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tool-window hints as X11 properties (_NET_WM_STATE, _NET_WM_NAME); nothing
// without an X11 connection.
#include "platform/ToolWindowHints.h"

class X11ToolWindowHints : public ToolWindowHints {
public:
    void apply(QWidget *window) override;
};
