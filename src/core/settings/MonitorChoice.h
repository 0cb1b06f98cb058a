// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class QScreen;

// Index into the platform's monitor list that MonitorIndex stands for; a value
// outside the list means the first monitor, and MonitorIndex is corrected in
// memory only.
int ClampMonitorIndex(int monitorCount);

// The monitor that shows the overlay; null only when the platform lists none.
QScreen *CurrentMonitor();
