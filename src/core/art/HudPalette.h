// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own colours: the accent its windows, icons and progress
// drawings share. Style sheets name it as "@accent".
#include <QColor>
#include <QString>

inline const QColor HudAccent(64, 200, 255);

inline QColor HudAccentWithAlpha(int alpha)
{
    QColor colour = HudAccent;
    colour.setAlpha(alpha);
    return colour;
}

// A style sheet with "@accent" put in as the accent's #rrggbb.
inline QString WithHudAccent(QString styleSheet)
{
    return styleSheet.replace(QStringLiteral("@accent"), HudAccent.name());
}
