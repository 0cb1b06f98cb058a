// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class QWidget;

// For a framed tool window on X11: no taskbar or pager entry, and the window
// manager's caption is the window title alone (Qt would append the program
// name). Creates the native window; call before the first show. Does nothing
// on other platforms.
void ApplyToolWindowHints(QWidget *window);
