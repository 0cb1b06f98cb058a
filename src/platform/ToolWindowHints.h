// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>
// The hints a framed tool window of the program (the designer) needs from
// the window manager. Each platform has its own; tests hand in a recorder.
class QWidget;

class ToolWindowHints {
    Q_DISABLE_COPY_MOVE(ToolWindowHints)
protected:
    ToolWindowHints() = default;

public:
    virtual ~ToolWindowHints() = default;

    // No taskbar or pager entry, and the window manager's caption is the
    // window title alone (Qt would append the program name). Creates the
    // native window; call before the first show. Does nothing where the
    // desktop offers no such hints.
    virtual void apply(QWidget *window) = 0;
};
