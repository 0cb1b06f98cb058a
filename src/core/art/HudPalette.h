// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own colours: the accent its windows, icons and progress
// drawings share. Style sheets name it as "@accent".
#include <QColor>
#include <QString>

inline const QColor HudAccent(64, 200, 255);
// The background of selected items and the default button: white text on it
// keeps a contrast of 7.7:1, so thin antialiased glyphs still read at 4.5:1.
inline const QColor HudSelection(28, 88, 124);

inline QColor hudAccentWithAlpha(int alpha)
{
    QColor colour = HudAccent;
    colour.setAlpha(alpha);
    return colour;
}

// A style sheet with "@accent" and "@selection" put in as their #rrggbb.
inline QString withHudAccent(QString styleSheet)
{
    return styleSheet.replace(QStringLiteral("@accent"), HudAccent.name())
        .replace(QStringLiteral("@selection"), HudSelection.name());
}
