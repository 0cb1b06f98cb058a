// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every attribute of a theme's spectrum element, once: its name, the type of
// its value, its default and how the designer writes it back. The reader,
// the designer and the tests take names and defaults from here only.
#include <QString>

#include "core/scene/PaintTypes.h"

#include <pugixml.hpp>

#include <string>

enum class ThemeValue { Integer, Bool, Float, Text };

enum class ThemeWrite {
    // Written when it differs from the default; while the designer edits, a
    // default removes the attribute.
    UnlessDefault,
    // Written whatever the value and never removed.
    Always,
    // As UnlessDefault, but as a decimal number though it is read as a whole one.
    Decimal,
};

struct ThemeAttr {
    const char *name;
    ThemeValue type;
    double number;    // the default of a number or a flag
    const char *text; // the default of a text; nullptr: the colour of the pen it belongs to
    ThemeWrite write = ThemeWrite::UnlessDefault;
};

// A pen's attributes are the pen attributes below behind its prefix.
struct ThemePen {
    const char *prefix;
    const char *color; // the default of its solid and its pattern colour
};

namespace ThemeAttrs {
using enum ThemeValue;

// Where the overlay sits.
inline constexpr ThemeAttr AlignStyle{"alignStyle", Integer, 1, ""};
inline constexpr ThemeAttr AlignPercent{"alignPercent", Integer, 30, ""};
inline constexpr ThemeAttr ExcludeTaskBarArea{"excludeTaskBarArea", Bool, 1, ""};

// The spectrum.
inline constexpr ThemeAttr ItemCount{"itemCount", Integer, 20, ""};
inline constexpr ThemeAttr ItemHeight{"itemHeight", Integer, 100, ""};
// A decimal value ("2.5") reads as the default.
inline constexpr ThemeAttr LineSize{"lineSize", Integer, 10, "", ThemeWrite::Decimal};
inline constexpr ThemeAttr DotSize{"dotSize", Float, 2.5, ""};
inline constexpr ThemeAttr IsDisplayBlock{"isDisplayBlock", Bool, 0, ""};
inline constexpr ThemeAttr BlockSize{"blockSize", Float, 3, ""};
inline constexpr ThemeAttr BlockSpeed{"blockSpeed", Integer, 6, ""};
inline constexpr ThemeAttr Style{"style", Integer, 0, ""};
inline constexpr ThemeAttr LineBitmap{"linePen.bmp", Text, 0, ""};
// How lengths follow the sound, 0 to 100: a smoothed rise and an
// accelerating fall; 0 is at once.
inline constexpr ThemeAttr Smoothing{"smoothing", Integer, 0, ""};
inline constexpr ThemeAttr Gravity{"gravity", Integer, 0, ""};

inline constexpr ThemePen LinePen{"linePen.", "0,255,0,180"};
inline constexpr ThemePen BlockPen{"blockPen.", "0,255,0,255"};

// Of a pen.
inline constexpr ThemeAttr PenStyle{"style", Integer, int(FillKind::Solid), ""};
inline constexpr ThemeAttr PenColor{"color", Text, 0, nullptr};
inline constexpr ThemeAttr PenPatternStyle{"patternStyle", Integer, 0, "", ThemeWrite::Always};
inline constexpr ThemeAttr PenPatternColor{"patternColor", Text, 0, nullptr};
inline constexpr ThemeAttr PenGradientStartColor{"gradient.startColor", Text, 0, "0,255,0,255"};
inline constexpr ThemeAttr PenGradientStopColor{"gradient.stopColor", Text, 0, "0,255,0,0"};
inline constexpr ThemeAttr PenGradientStyle{"gradient.style", Integer, 0, "", ThemeWrite::Always};
inline constexpr ThemeAttr PenGradientDirection{"gradient.direction", Integer, 0, "",
                                                ThemeWrite::Always};
inline constexpr ThemeAttr PenSize{"size", Integer, 1, ""}; // lineSize overrides it
inline constexpr ThemeAttr PenCap{"cap", Integer, int(LineCap::Flat), ""};
inline constexpr ThemeAttr PenDash{"dash", Integer, int(DashStyle::Solid), ""};
inline constexpr ThemeAttr PenJoin{"join", Integer, int(LineJoin::Miter), ""};
} // namespace ThemeAttrs

// An attribute as a file names it: a pen attribute behind its pen's prefix,
// with the pen's colour as the default where the table leaves it to the pen.
class ThemeField {
public:
    ThemeField(const ThemeAttr &attr) : m_attr(attr), m_name(attr.name), m_text(attr.text) { }
    ThemeField(const ThemePen &pen, const ThemeAttr &attr)
        : m_attr(attr), m_name(std::string(pen.prefix) + attr.name),
          m_text(attr.text ? attr.text : pen.color)
    { }

    const char *name() const { return m_name.c_str(); }
    const ThemeAttr &attr() const { return m_attr; }
    int integerDefault() const { return int(m_attr.number); }
    bool boolDefault() const { return m_attr.number != 0; }
    double floatDefault() const { return m_attr.number; }
    QString textDefault() const { return QString::fromLatin1(m_text); }

private:
    const ThemeAttr &m_attr;
    std::string m_name;
    const char *m_text;
};

int readThemeInteger(pugi::xml_node element, const ThemeField &field);
bool readThemeBool(pugi::xml_node element, const ThemeField &field);
double readThemeFloat(pugi::xml_node element, const ThemeField &field);
QString readThemeText(pugi::xml_node element, const ThemeField &field);

// As the designer writes back: by the attribute's write rule.
void writeThemeInteger(pugi::xml_node element, const ThemeField &field, int value);
void writeThemeBool(pugi::xml_node element, const ThemeField &field, bool value);
void writeThemeFloat(pugi::xml_node element, const ThemeField &field, double value);
void writeThemeText(pugi::xml_node element, const ThemeField &field, const QString &value);
