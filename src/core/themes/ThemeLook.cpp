// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeLook.h"

#include "core/scene/SpectrumItem.h"
#include "core/spectrum/ColorText.h"
#include "core/themes/ThemeXml.h"

#include <QtGlobal>

#include <cstring>

namespace {

using namespace ThemeAttrs;

// For the colours that take whatever colorFromText returns; the pen's main colour is read by
// colorFromList instead, with a fallback of its own.
Argb generalColor(pugi::xml_node element, const ThemeField &field)
{
    return colorFromText(readThemeText(element, field));
}

// Each field pairs the pen's prefix with an attribute both pens share, so this one function reads
// the line pen and the block pen alike.
PenLook readPen(pugi::xml_node element, const ThemePen &from)
{
    PenLook pen;
    pen.fill = static_cast<FillKind>(readThemeInteger(element, {from, PenStyle}));
    // Text that yields no colour gives opaque black, not the transparent 0 that PenLook starts
    // with.
    pen.color = colorFromList(readThemeText(element, {from, PenColor})).value_or(0xFF000000);
    pen.patternStyle = readThemeInteger(element, {from, PenPatternStyle});
    pen.patternColor = generalColor(element, {from, PenPatternColor});
    pen.gradientStart = generalColor(element, {from, PenGradientStartColor});
    pen.gradientStop = generalColor(element, {from, PenGradientStopColor});
    pen.gradientShape
        = static_cast<GradientShape>(readThemeInteger(element, {from, PenGradientStyle}));
    // Kept as the whole number from the file; applyGradientDirection cuts it to its low 8 bits
    // when the look is applied.
    pen.gradientDirection = readThemeInteger(element, {from, PenGradientDirection});
    // Read for its rule alone (a default goes while the designer edits):
    // the width is lineSize's, for both pens.
    (void)readThemeInteger(element, {from, PenSize});
    pen.cap = static_cast<LineCap>(readThemeInteger(element, {from, PenCap}));
    pen.dash = static_cast<DashStyle>(readThemeInteger(element, {from, PenDash}));
    pen.join = static_cast<LineJoin>(readThemeInteger(element, {from, PenJoin}));
    return pen;
}

// Sets everything a PenLook holds. The width is not among it and reaches the pens through
// setLineSize in applyThemeLook.
void applyPen(const PenLook &look, Stroke &pen)
{
    pen.setStyle(look.fill);
    pen.setSolidColor(look.color);
    pen.setPatternStyle(look.patternStyle);
    pen.setPatternColor(look.patternColor);
    // A reference, so the setters below change the pen's own gradient; a copy here would lose
    // them.
    Gradient &gradient = pen.gradient();
    gradient.setStartColor(look.gradientStart);
    gradient.setStopColor(look.gradientStop);
    gradient.setStyle(look.gradientShape);
    // Goes through the helper rather than setDirection alone, because the start and stop positions
    // must change with the direction.
    applyGradientDirection(gradient, look.gradientDirection);
    pen.setCap(look.cap);
    pen.setDash(look.dash);
    pen.setJoin(look.join);
}

// The reverse of applyPen. A field added to PenLook needs a line in both, or a look taken from the
// spectrum falls back to that field's default.
PenLook penShown(const Stroke &pen)
{
    PenLook look;
    look.fill = pen.style();
    look.color = pen.solidColor();
    look.patternStyle = pen.patternStyle();
    look.patternColor = pen.patternColor();
    look.gradientStart = pen.gradient().startColor();
    look.gradientStop = pen.gradient().stopColor();
    look.gradientShape = pen.gradient().style();
    look.gradientDirection = int(pen.gradient().direction());
    look.cap = pen.cap();
    look.dash = pen.dash();
    look.join = pen.join();
    return look;
}

// How each attribute the designer edits goes from a look into the file.
using LookWrite = void (*)(pugi::xml_node, const ThemeField &, const ThemeLook &);
using PenWrite = void (*)(pugi::xml_node, const ThemeField &, const PenLook &);

// One row per attribute. Rows are found by the address of attr, so it must point at the ThemeAttrs
// object itself; an equal copy would never match.
struct LookWriter {
    const ThemeAttr *attr;
    LookWrite write;
};
// Like LookWriter, but its function gets a single PenLook, so one row serves both pens; the prefix
// comes with the field.
struct PenWriter {
    const ThemeAttr *attr;
    PenWrite write;
};

// Writes the list form for every pen colour, including those that readPen reads through
// colorFromText.
void writeColor(pugi::xml_node element, const ThemeField &field, Argb color)
{
    writeThemeText(element, field, colorToList(color));
}

// An attribute the designer can edit needs a row here or in PenWriters. LineBitmap has none: the
// look holds its path already resolved against the theme folder, not the text from the file.
const LookWriter LookWriters[] = {
    {&AlignStyle,
     [](auto e, auto &f, auto &l) { writeThemeInteger(e, f, l.placement.alignStyle); }},
    {&AlignPercent,
     [](auto e, auto &f, auto &l) { writeThemeInteger(e, f, l.placement.alignPercent); }},
    {&ExcludeTaskBarArea,
     [](auto e, auto &f, auto &l) { writeThemeBool(e, f, l.placement.excludeTaskBarArea); }},
    {&Style, [](auto e, auto &f, auto &l) { writeThemeInteger(e, f, int(l.style)); }},
    {&ItemCount, [](auto e, auto &f, auto &l) { writeThemeInteger(e, f, l.itemCount); }},
    {&ItemHeight, [](auto e, auto &f, auto &l) { writeThemeInteger(e, f, l.itemHeight); }},
    {&LineSize, [](auto e, auto &f, auto &l) { writeThemeFloat(e, f, l.lineSize); }},
    {&DotSize, [](auto e, auto &f, auto &l) { writeThemeFloat(e, f, l.dotSize); }},
    {&IsDisplayBlock, [](auto e, auto &f, auto &l) { writeThemeBool(e, f, l.isDisplayBlock); }},
    {&BlockSize, [](auto e, auto &f, auto &l) { writeThemeFloat(e, f, l.blockSize); }},
    {&BlockSpeed, [](auto e, auto &f, auto &l) { writeThemeInteger(e, f, l.blockSpeed); }},
    {&Smoothing, [](auto e, auto &f, auto &l) { writeThemeInteger(e, f, l.smoothing); }},
    {&Gravity, [](auto e, auto &f, auto &l) { writeThemeInteger(e, f, l.gravity); }},
};

// PenSize has no row, since the width is edited as LineSize in the table above.
const PenWriter PenWriters[] = {
    {&PenStyle, [](auto e, auto &f, auto &p) { writeThemeInteger(e, f, int(p.fill)); }},
    {&PenColor, [](auto e, auto &f, auto &p) { writeColor(e, f, p.color); }},
    {&PenPatternStyle, [](auto e, auto &f, auto &p) { writeThemeInteger(e, f, p.patternStyle); }},
    {&PenPatternColor, [](auto e, auto &f, auto &p) { writeColor(e, f, p.patternColor); }},
    {&PenGradientStartColor, [](auto e, auto &f, auto &p) { writeColor(e, f, p.gradientStart); }},
    {&PenGradientStopColor, [](auto e, auto &f, auto &p) { writeColor(e, f, p.gradientStop); }},
    {&PenGradientStyle,
     [](auto e, auto &f, auto &p) { writeThemeInteger(e, f, int(p.gradientShape)); }},
    {&PenGradientDirection,
     [](auto e, auto &f, auto &p) { writeThemeInteger(e, f, p.gradientDirection); }},
    {&PenCap, [](auto e, auto &f, auto &p) { writeThemeInteger(e, f, int(p.cap)); }},
    {&PenDash, [](auto e, auto &f, auto &p) { writeThemeInteger(e, f, int(p.dash)); }},
    {&PenJoin, [](auto e, auto &f, auto &p) { writeThemeInteger(e, f, int(p.join)); }},
};

// Compares only as many characters as the prefix has, so any name that begins with it matches,
// whether or not the rest is a pen attribute.
bool hasPrefix(const char *name, const ThemePen &pen)
{
    return std::strncmp(name, pen.prefix, std::strlen(pen.prefix)) == 0;
}

} // namespace

void applyGradientDirection(Gradient &gradient, int direction)
{
    struct Positions {
        float startX, startY, stopX, stopY;
    };
    // Indexed by the direction, so the order of the rows must match the values 0 to 3.
    static constexpr Positions table[] = {
        {0.5f, 0.0f, 0.5f, 1.0f}, // vertical
        {0.0f, 0.5f, 1.0f, 0.5f}, // horizontal
        {0.0f, 0.0f, 1.0f, 1.0f}, // forward diagonal
        {1.0f, 0.0f, 0.0f, 1.0f}, // backward diagonal
    };
    // The mask also makes negative numbers harmless as an index: 0x102 becomes 2, the forward
    // diagonal, and -1 becomes 255, which the test below keeps away from the table. The direction
    // is stored in either case.
    const int selector = direction & 0xFF;
    gradient.setDirection(static_cast<GradientDirection>(selector));
    if (selector > 3)
        return; // an unknown direction leaves the positions as they were
    const Positions &p = table[selector];
    gradient.startPosition().setX(p.startX);
    gradient.startPosition().setY(p.startY);
    gradient.stopPosition().setX(p.stopX);
    gradient.stopPosition().setY(p.stopY);
}

// Only fills a value; the spectrum stays as it is until applyThemeLook is called with the result.
ThemeLook readThemeLook(pugi::xml_node element, const QString &themeFolder)
{
    ThemeLook look;
    look.placement.alignStyle = readThemeInteger(element, AlignStyle);
    look.placement.alignPercent = readThemeInteger(element, AlignPercent);
    // Zero and negative percentages become 1, so 0 and -5 both give 1. There is no upper bound
    // here: 250 stays 250.
    if (look.placement.alignPercent <= 0)
        look.placement.alignPercent = 1;
    look.placement.excludeTaskBarArea = readThemeBool(element, ExcludeTaskBarArea);
    look.itemCount = readThemeInteger(element, ItemCount);
    look.itemHeight = readThemeInteger(element, ItemHeight);
    look.linePen = readPen(element, LinePen);
    look.lineSize = float(readThemeInteger(element, LineSize));
    look.dotSize = float(readThemeFloat(element, DotSize));
    look.blockPen = readPen(element, BlockPen);
    look.isDisplayBlock = readThemeBool(element, IsDisplayBlock);
    look.blockSize = float(readThemeFloat(element, BlockSize));
    look.blockSpeed = readThemeInteger(element, BlockSpeed);
    // Only the low 8 bits name the style, so 0x103 is read as 3. The result may still be a number
    // without a named style.
    look.style = static_cast<SpectrumStyle>(readThemeInteger(element, Style) & 0xFF);
    look.lineBitmap = resolveThemePath(themeFolder, readThemeText(element, LineBitmap));
    look.smoothing = readThemeInteger(element, Smoothing);
    look.gravity = readThemeInteger(element, Gravity);
    return look;
}

// Leaves look.placement out, as the spectrum has no part in where the overlay sits; the caller has
// to apply it.
void applyThemeLook(const ThemeLook &look, SpectrumItem &spectrum)
{
    spectrum.setItemCount(look.itemCount);
    spectrum.setItemHeight(look.itemHeight);
    applyPen(look.linePen, spectrum.linePen());
    // Gives both pens their width, which applyPen cannot do because a PenLook has none.
    spectrum.setLineSize(look.lineSize);
    spectrum.setDotSize(look.dotSize);
    applyPen(look.blockPen, spectrum.blockPen());
    spectrum.setIsDisplayBlock(look.isDisplayBlock);
    spectrum.setBlockSize(look.blockSize);
    spectrum.setBlockSpeed(look.blockSpeed);
    spectrum.setStyle(look.style);
    spectrum.setLineBmpSrc(look.lineBitmap);
    // Out of range is kept within 0 to 100 by the spectrum.
    spectrum.setSmoothing(look.smoothing);
    spectrum.setGravity(look.gravity);
}

// Reads back what applyThemeLook set, so the values are those the spectrum kept: a smoothing of
// 120 in the file comes back as 100. The placement is passed in because the spectrum does not know
// it.
ThemeLook shownLook(const SpectrumItem &spectrum, const OverlayPlacement &placement)
{
    ThemeLook look;
    look.placement = placement;
    look.style = spectrum.style();
    look.itemCount = spectrum.itemCount();
    look.itemHeight = spectrum.itemHeight();
    look.lineSize = spectrum.lineSize();
    look.dotSize = spectrum.dotSize();
    look.isDisplayBlock = spectrum.isDisplayBlock();
    look.blockSize = spectrum.blockSize();
    look.blockSpeed = spectrum.blockSpeed();
    look.lineBitmap = spectrum.lineBmpSrc();
    look.smoothing = spectrum.smoothing();
    look.gravity = spectrum.gravity();
    look.linePen = penShown(spectrum.linePen());
    look.blockPen = penShown(spectrum.blockPen());
    return look;
}

// Finds the writer in two steps: a name with a pen's prefix is looked up in PenWriters with that
// pen's look, and anything not found there in LookWriters.
void writeThemeLookAttribute(pugi::xml_node element, const ThemeLook &look, const ThemeField &field)
{
    // The address is the key for both tables, so it is taken from the reference and not from a
    // copy.
    const ThemeAttr *attr = &field.attr();
    // A matching prefix alone does not end the search: without a row in PenWriters the loop goes
    // on, and the attribute can still be found in LookWriters.
    for (const ThemePen *pen : {&LinePen, &BlockPen}) {
        if (!hasPrefix(field.name(), *pen))
            continue;
        // Comparing addresses is enough to tell the pens apart, as the list above holds pointers
        // to these same two objects.
        const PenLook &penLook = pen == &LinePen ? look.linePen : look.blockPen;
        for (const PenWriter &writer : PenWriters)
            if (writer.attr == attr)
                return writer.write(element, field, penLook);
    }
    for (const LookWriter &writer : LookWriters)
        if (writer.attr == attr)
            return writer.write(element, field, look);
    // Reached only when neither table has a row. In builds without Qt's asserts the call then
    // returns with the element unchanged.
    Q_ASSERT_X(false, "writeThemeLookAttribute", field.name()); // not one the designer edits
}
