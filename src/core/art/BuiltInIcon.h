// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QImage>

class QPainter;

// The program's own tray picture: a few spectrum bars with peak caps on a
// dark rounded tile, drawn at any size so it stays sharp in every tray.
QImage drawBuiltInTrayIcon(int size);
// The same picture into the square (0, 0, size, size) of any paint device:
// the menu's scalable icon is written from it.
void paintBuiltInTrayIcon(QPainter &p, qreal size);
