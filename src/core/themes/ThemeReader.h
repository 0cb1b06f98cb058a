// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Applies the spectrum element of a theme document to the widget and its pens.
#include <QString>

#include <pugixml.hpp>

class Gradient;
class Stroke;
class SpectrumItem;
struct ThemePen;

// Where the overlay sits: read from the theme, applied by the overlay window.
struct OverlayPlacement {
    int alignStyle = 1;
    int alignPercent = 30;
    bool excludeTaskBarArea = true;
};

OverlayPlacement readPlacementAttributes(pugi::xml_node element);
void readSpectrumAttributes(pugi::xml_node element, SpectrumItem &spectrum,
                            const QString &themeFolder);
void readPenAttributes(pugi::xml_node element, Stroke &pen, const ThemePen &from);

// Stores the direction and, for 0 to 3 in its low 8 bits, the start and stop
// positions in unit coordinates of the filled box.
void applyGradientDirection(Gradient &gradient, int direction);
