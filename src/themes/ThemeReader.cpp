/*
 * Turns the attributes of a theme's spectrum element into an overlay placement and into the
 * settings of a spectrum and its two pens. Each attribute read has a default, so a sparse theme
 * still yields a full set of values. One reader serves both pens, a prefix telling their
 * attributes apart. Placement and look are read by separate calls, and TFrmSnvSpect::LoadTheme
 * places the window between the two.
 */
#include "themes/ThemeReader.h"

#include "spectrum/ColorText.h"
#include "spectrum/WsSpect.h"
#include "themes/ThemeXml.h"

#include <string>

namespace {

// The attribute name with the pen's prefix in front.
class PenAttr {
public:
    explicit PenAttr(const char *prefix) : m_prefix(prefix) {}
    // The returned pointer refers to m_name, so it holds only until the next call or the object's
    // end. Use it within the same statement and never call this twice in one argument list.
    const char *operator()(const char *name)
    {
        m_name = m_prefix + name;
        return m_name.c_str();
    }

private:
    std::string m_prefix;
    std::string m_name;
};

// The default is text as well and goes through the same parser as the theme's own value.
TvxColor GeneralColor(pugi::xml_node element, const char *name, const QString &defaultText)
{
    return ColorFromText(ReadAttrString(element, name, defaultText));
}

} // namespace

// Positions are fractions of the filled area: direction 1 runs from (0, 0.5) to (1, 0.5), left to
// right at half height.
void ApplyGradientDirection(TvxGradient &gradient, int direction)
{
    struct Positions { float startX, startY, stopX, stopY; };
    static constexpr Positions table[] = {
        {0.5f, 0.0f, 0.5f, 1.0f},  // vertical
        {0.0f, 0.5f, 1.0f, 0.5f},  // horizontal
        {0.0f, 0.0f, 1.0f, 1.0f},  // forward diagonal
        {1.0f, 0.0f, 0.0f, 1.0f},  // backward diagonal
    };
    // Only the low byte counts: 258 selects 2, the forward diagonal, while -1 becomes 255 and has
    // no row in the table. Masking also rules out a negative index.
    const int selector = direction & 0xFF;
    gradient.SetDirection(static_cast<TvxGradientDirection>(selector));
    if (selector > 3)
        return;  // an unknown direction leaves the positions as they were
    const Positions &p = table[selector];
    gradient.StartPosition().SetX(p.startX);
    gradient.StartPosition().SetY(p.startY);
    gradient.StopPosition().SetX(p.stopX);
    gradient.StopPosition().SetY(p.stopY);
}

OverlayPlacement ReadPlacementAttributes(pugi::xml_node element)
{
    OverlayPlacement placement;
    placement.alignStyle = ReadAttrInteger(element, "alignStyle", 1);
    placement.alignPercent = ReadAttrInteger(element, "alignPercent", 30);
    // An absent attribute gives 30; zero and negative values become 1, so the overlay's share does
    // not vanish.
    if (placement.alignPercent <= 0)
        placement.alignPercent = 1;
    placement.excludeTaskBarArea = ReadAttrBool(element, "excludeTaskBarArea", true);
    return placement;
}

void ReadPenAttributes(pugi::xml_node element, TvxPen &pen, const char *prefix,
                       const QString &defaultColorText)
{
    // With the prefix "linePen.", attr("color") reads the attribute "linePen.color".
    PenAttr attr(prefix);
    // The fill.
    pen.SetStyle(static_cast<TvxBrushStyle>(ReadAttrInteger(element, attr("style"), vgBrushSolid)));
    const QString colorText = ReadAttrString(element, attr("color"), defaultColorText);
    // Text that ColorFromList cannot turn into a colour gives opaque black here, not the pen's
    // default colour, which stands in only through ReadAttrString.
    pen.SetSolidColor(ColorFromList(colorText).value_or(0xFF000000));
    pen.SetPatternStyle(ReadAttrInteger(element, attr("patternStyle"), 0));
    pen.SetPatternColor(GeneralColor(element, attr("patternColor"), defaultColorText));
    TvxGradient &gradient = pen.Gradient();
    gradient.SetStartColor(GeneralColor(element, attr("gradient.startColor"), QStringLiteral("0,255,0,255")));
    gradient.SetStopColor(GeneralColor(element, attr("gradient.stopColor"), QStringLiteral("0,255,0,0")));
    gradient.SetStyle(static_cast<TvxGradientStyle>(ReadAttrInteger(element, attr("gradient.style"), 0)));
    ApplyGradientDirection(gradient, ReadAttrInteger(element, attr("gradient.direction"), 0));
    // The stroke. The width read here does not last: lineSize sets both pens.
    pen.SetSize(ReadAttrInteger(element, attr("size"), 1));
    pen.SetCap(static_cast<TvxStrokeCap>(ReadAttrInteger(element, attr("cap"), vgCapFlat)));
    pen.SetDash(static_cast<TvxStrokeDash>(ReadAttrInteger(element, attr("dash"), vgDashSolid)));
    pen.SetJoin(static_cast<TvxStrokeJoin>(ReadAttrInteger(element, attr("join"), vgJoinMiter)));
}

void ReadSpectrumAttributes(pugi::xml_node element, TwsSpect &spectrum, const QString &themeFolder)
{
    spectrum.SetItemCount(ReadAttrInteger(element, "itemCount", 20));
    spectrum.SetItemHeight(ReadAttrInteger(element, "itemHeight", 100));
    ReadPenAttributes(element, spectrum.LinePen(), "linePen.", DefaultLinePenColor);
    spectrum.SetLineSize(float(ReadAttrInteger(element, "lineSize", 10)));
    spectrum.SetDotSize(float(ReadAttrFloat(element, "dotSize", 2.5)));
    ReadPenAttributes(element, spectrum.BlockPen(), "blockPen.", DefaultBlockPenColor);
    spectrum.SetIsDisplayBlock(ReadAttrBool(element, "isDisplayBlock", false));
    spectrum.SetBlockSize(float(ReadAttrFloat(element, "blockSize", 3)));
    spectrum.SetBlockSpeed(ReadAttrInteger(element, "blockSpeed", 6));
    // Reduced to the low byte before the cast, as with the gradient direction: 257 selects style
    // 1.
    spectrum.SetStyle(static_cast<TSpectStyle>(ReadAttrInteger(element, "style", 0) & 0xFF));
    spectrum.SetLineBmpSrc(ResolveThemePath(themeFolder, ReadAttrString(element, "linePen.bmp", QString())));
}
