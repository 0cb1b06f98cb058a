// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A theme's look as one value: where the overlay sits and how the spectrum
// draws. The reader fills it from the spectrum element, the spectrum item
// takes it whole, and the designer edits it one attribute at a time, writing
// that attribute back into the element by its rule (ThemeAttributes.h).
#include "core/scene/PaintTypes.h"
#include "core/scene/SpectrumPainters.h"
#include "core/themes/ThemeAttributes.h"

#include <QString>

#include <pugixml.hpp>

class Gradient;
class SpectrumItem;

// Where the overlay sits on its monitor; the defaults are the attributes'.
struct OverlayPlacement {
    int alignStyle = int(ThemeAttrs::AlignStyle.number);
    int alignPercent = int(ThemeAttrs::AlignPercent.number);
    bool excludeTaskBarArea = ThemeAttrs::ExcludeTaskBarArea.number != 0;
    bool operator==(const OverlayPlacement &) const = default;
};

// A pen as a theme sets it; its width is the look's lineSize.
struct PenLook {
    FillKind fill = FillKind::Solid;
    Argb color = 0;
    int patternStyle = 0;
    Argb patternColor = 0;
    Argb gradientStart = 0;
    Argb gradientStop = 0;
    GradientShape gradientShape = GradientShape::Linear;
    int gradientDirection = 0; // the low 8 bits name the direction
    LineCap cap = LineCap::Flat;
    DashStyle dash = DashStyle::Solid;
    LineJoin join = LineJoin::Miter;
};

struct ThemeLook {
    OverlayPlacement placement;
    SpectrumStyle style = SpectrumStyle::BarsUp;
    int itemCount = 0;
    int itemHeight = 0;
    float lineSize = 0; // the width of both pens
    float dotSize = 0;
    bool isDisplayBlock = false;
    float blockSize = 0;
    int blockSpeed = 0;
    QString lineBitmap; // the file, resolved against the theme folder
    int smoothing = 0;
    int gravity = 0;
    PenLook linePen;
    PenLook blockPen;
};

// Every attribute as the file has it, defaults for those it lacks; path
// attributes resolve against themeFolder.
ThemeLook readThemeLook(pugi::xml_node element, const QString &themeFolder);
// The spectrum takes the look; values it cannot take (a negative count, a
// smoothing above 100) it keeps within its bounds.
void applyThemeLook(const ThemeLook &look, SpectrumItem &spectrum);
// What the spectrum shows now, with the placement given: the look as it took it.
ThemeLook shownLook(const SpectrumItem &spectrum, const OverlayPlacement &placement);
// Writes the look's value of one attribute (a pen attribute with its pen's
// prefix) into element, by the attribute's write rule.
void writeThemeLookAttribute(pugi::xml_node element, const ThemeLook &look,
                             const ThemeField &field);

// Stores the direction and, for 0 to 3 in its low 8 bits, the start and stop
// positions in unit coordinates of the filled box.
void applyGradientDirection(Gradient &gradient, int direction);
