// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QImage>

// The program's own tray picture: a few spectrum bars with peak caps on a
// dark rounded tile, drawn at any size so it stays sharp in every tray.
QImage DrawBuiltInTrayIcon(int size);
