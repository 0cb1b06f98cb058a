// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeLook.h"
#include "core/scene/SpectrumItem.h"
#include "core/themes/ThemeXml.h"

#include <gtest/gtest.h>

namespace {

// Parses a theme text, reads its spectrum element into a ThemeLook and applies that to a
// SpectrumItem, so that the tests can compare what the item finally shows. Placement is kept
// beside the item, as it comes from the look directly. The last test also goes the other way:
// shownLook collects a look from the item and the placement, and writeThemeLookAttribute writes it
// into an element attribute by attribute. Reading depends on the global DesignerOpen, which has to
// be set before a theme is loaded and reset afterwards.
struct LoadedTheme {
    // Kept after loading because reading with DesignerOpen set changes the element's attributes,
    // which one test inspects.
    ThemeDocument doc;
    SpectrumItem spectrum;
    OverlayPlacement placement;

    // The folder is the base against which relative bitmap paths are resolved; it need not exist,
    // as only the path text is compared.
    explicit LoadedTheme(const QByteArray &xml,
                         const QString &folder = QStringLiteral("/t/Themes/Neon/"))
    {
        // A constructor cannot use ASSERT_EQ, which returns from the function, so after a failed
        // parse the remaining steps still run.
        EXPECT_EQ(doc.loadFromBytes(xml), ThemeParseResult::Ok);
        const ThemeLook look = readThemeLook(doc.spectrumElement(), folder);
        placement = look.placement;
        applyThemeLook(look, spectrum);
    }
};

// The attributes are pasted in unescaped, which is why the callers put their values in single
// quotes.
QByteArray spectrum(const char *attributes)
{
    return QByteArray("<theme><spectrum ") + attributes + "/></theme>";
}

TEST(ThemeLook, EmptyElementGivesTheDefaultLook)
{
    LoadedTheme t("<theme><spectrum/></theme>");
    EXPECT_EQ(t.spectrum.itemCount(), 20);
    EXPECT_EQ(t.spectrum.itemHeight(), 100);
    EXPECT_EQ(t.spectrum.style(), SpectrumStyle::BarsUp);
    EXPECT_EQ(t.spectrum.linePen().style(), FillKind::Solid);
    // The value is ARGB: 0xB4 is an alpha of 180, followed by red 0, green 255 and blue 0.
    EXPECT_EQ(t.spectrum.linePen().solidColor(), 0xB400FF00u);
    EXPECT_EQ(t.spectrum.linePen().size(), 10);
    EXPECT_EQ(t.spectrum.blockPen().style(), FillKind::Solid);
    EXPECT_EQ(t.spectrum.blockPen().solidColor(), 0xFF00FF00u);
    EXPECT_FALSE(t.spectrum.isDisplayBlock());
    EXPECT_FLOAT_EQ(t.spectrum.dotSize(), 2.5f);
    EXPECT_FLOAT_EQ(t.spectrum.blockSize(), 3.0f);
    EXPECT_EQ(t.spectrum.blockSpeed(), 6);
    EXPECT_EQ(t.placement.alignStyle, 1);
    EXPECT_EQ(t.placement.alignPercent, 30);
    EXPECT_TRUE(t.placement.excludeTaskBarArea);
    EXPECT_TRUE(t.spectrum.lineBmpSrc().isEmpty());
    EXPECT_EQ(t.spectrum.smoothing(), 0);
    EXPECT_EQ(t.spectrum.gravity(), 0);
}

TEST(ThemeLook, SmoothingAndGravityStayWithinZeroToHundred)
{
    struct Case {
        const char *smoothing, *gravity;
        int readSmoothing, readGravity;
    };
    // Numbers outside the range go to its nearer end, -5 to 0 and 250 to 100; text that is no
    // number, or empty, leaves the default 0.
    const Case cases[] = {{"35", "80", 35, 80}, {"-5", "250", 0, 100}, {"soft", "", 0, 0}};
    for (const Case &c : cases) {
        LoadedTheme t(QStringLiteral("<theme><spectrum smoothing='%1' gravity='%2'/></theme>")
                          .arg(QLatin1String(c.smoothing), QLatin1String(c.gravity))
                          .toUtf8());
        EXPECT_EQ(t.spectrum.smoothing(), c.readSmoothing) << c.smoothing;
        EXPECT_EQ(t.spectrum.gravity(), c.readGravity) << c.gravity;
    }
}

TEST(ThemeLook, PlacementPercentBelowOneReadsAsOne)
{
    // Values below the range become 1, not the default of 30 used when the attribute is missing.
    for (const char *percent : {"alignPercent='0'", "alignPercent='-5'"})
        EXPECT_EQ(LoadedTheme(spectrum(percent)).placement.alignPercent, 1) << percent;
    EXPECT_FALSE(LoadedTheme(spectrum("excludeTaskBarArea='false' alignStyle='5'"))
                     .placement.excludeTaskBarArea);
}

TEST(ThemeLook, ColourTexts)
{
    struct Case {
        const char *attributes;
        Argb solid;
        Argb pattern;
    };
    // The two attributes follow different rules. In linePen.color three numbers mean opaque, each
    // number keeps its low eight bits (300 is 256 + 44, so red is 0x2C), and the # form reads as
    // opaque black. In linePen.patternColor the # form and colour names in any letter case are
    // understood. The row with five numbers gives 0xB400FF00, which is both the default and the
    // value of its first four numbers.
    const Case cases[] = {
        {"linePen.color='0,255,0'", 0xFF00FF00u, 0xB400FF00u},
        {"linePen.color='300,0,0,255'", 0xFF2C0000u, 0xB400FF00u},
        {"linePen.color='0,255,0,180,200'", 0xB400FF00u, 0xB400FF00u},
        {"linePen.color='#FF00FF00' linePen.patternColor='#FF00FF00'", 0xFF000000u, 0xFF00FF00u},
        {"linePen.patternColor='navy'", 0xB400FF00u, 0xFF000080u},
        {"linePen.patternColor='NaVy'", 0xB400FF00u, 0xFF000080u},
    };
    for (const Case &c : cases) {
        LoadedTheme t(spectrum(c.attributes));
        EXPECT_EQ(t.spectrum.linePen().solidColor(), c.solid) << c.attributes;
        EXPECT_EQ(t.spectrum.linePen().patternColor(), c.pattern) << c.attributes;
    }
}

TEST(ThemeLook, GradientDirection)
{
    LoadedTheme seven(spectrum("linePen.gradient.direction='7'"));
    const Gradient &g = seven.spectrum.linePen().gradient();
    // 7 leaves the positions as a fresh gradient has them.
    EXPECT_FLOAT_EQ(g.startPosition().x(), Gradient().startPosition().x());
    EXPECT_FLOAT_EQ(g.stopPosition().y(), Gradient().stopPosition().y());

    struct Case {
        const char *attributes;
        float sx, sy, ex, ey;
    };
    // Positions are fractions of the filled area. Direction 1 runs along x at half height, 2 and 3
    // run along the two diagonals, and 256 runs along y at half width.
    const Case cases[] = {
        {"linePen.gradient.direction='256'", 0.5f, 0, 0.5f, 1},
        {"linePen.gradient.direction='1'", 0, 0.5f, 1, 0.5f},
        {"linePen.gradient.direction='2'", 0, 0, 1, 1},
        {"linePen.gradient.direction='3'", 1, 0, 0, 1},
    };
    for (const Case &c : cases) {
        LoadedTheme t(spectrum(c.attributes));
        const Gradient &d = t.spectrum.linePen().gradient();
        EXPECT_FLOAT_EQ(d.startPosition().x(), c.sx) << c.attributes;
        EXPECT_FLOAT_EQ(d.startPosition().y(), c.sy) << c.attributes;
        EXPECT_FLOAT_EQ(d.stopPosition().x(), c.ex) << c.attributes;
        EXPECT_FLOAT_EQ(d.stopPosition().y(), c.ey) << c.attributes;
    }
}

TEST(ThemeLook, ValueSyntaxPerAttribute)
{
    // Only a number such as 1 or the word true, in any letter case, switches this on; yes reads as
    // false without an error.
    EXPECT_TRUE(LoadedTheme(spectrum("isDisplayBlock='1'")).spectrum.isDisplayBlock());
    EXPECT_TRUE(LoadedTheme(spectrum("isDisplayBlock='TRUE'")).spectrum.isDisplayBlock());
    EXPECT_FALSE(LoadedTheme(spectrum("isDisplayBlock='yes'")).spectrum.isDisplayBlock());
    EXPECT_EQ(LoadedTheme(spectrum("lineSize='3'")).spectrum.linePen().size(), 3);
    // lineSize takes whole numbers only, so 2.5 falls back to the default 10, while blockSize
    // below accepts the fraction.
    EXPECT_EQ(LoadedTheme(spectrum("lineSize='2.5'")).spectrum.linePen().size(), 10);
    EXPECT_FLOAT_EQ(LoadedTheme(spectrum("blockSize='2.5'")).spectrum.blockSize(), 2.5f);
    // 260 is 256 + 4, so the style is the one numbered 4.
    EXPECT_EQ(LoadedTheme(spectrum("style='260'")).spectrum.style(),
              SpectrumStyle::RingOut); // low 8 bits
}

TEST(ThemeLook, NamesMatchInAnyCase)
{
    LoadedTheme t("<Theme><Spectrum ItemCount='35' LINEPEN.COLOR='1,2,3,4'/></Theme>");
    EXPECT_EQ(t.spectrum.itemCount(), 35);
    // Alpha comes last in the text but first in the value: 1,2,3,4 becomes 0x04010203.
    EXPECT_EQ(t.spectrum.linePen().solidColor(), 0x04010203u);
}

TEST(ThemeLook, BitmapPathResolvesAgainstTheThemeFolder)
{
    // The doubled backslashes are C++ escapes; the attribute holds img\bars.png. A relative path
    // gets the theme folder in front and forward slashes.
    EXPECT_EQ(LoadedTheme(spectrum("linePen.bmp='img\\bars.png'")).spectrum.lineBmpSrc(),
              QStringLiteral("/t/Themes/Neon/img/bars.png"));
    // A path with a drive letter counts as absolute and stays as written, backslashes included.
    EXPECT_EQ(LoadedTheme(spectrum("linePen.bmp='C:\\pics\\a.png'")).spectrum.lineBmpSrc(),
              QStringLiteral("C:\\pics\\a.png"));
}

TEST(ThemeLook, DesignerOpenDropsDefaultsAndTheShortElementReadsBackTheSame)
{
    // Five of these attributes hold their default value and should go: itemCount, lineSize,
    // linePen.color, blockSize and the gradient direction. style differs from its default, and
    // custom is unknown to the reader, so both must stay.
    const QByteArray xml
        = spectrum("itemCount='20' style='4' lineSize='10' linePen.color='0,255,0,180' "
                   "blockSize='3' custom='keep' linePen.gradient.direction='0'");
    // The flag is global, and the reading happens inside the LoadedTheme constructor, so it is set
    // around that one line. Left on, it would change how later tests read their themes.
    DesignerOpen = true;
    LoadedTheme open(xml);
    DesignerOpen = false;
    std::string names;
    for (pugi::xml_attribute a : open.doc.spectrumElement().attributes())
        names += std::string(a.name()) + " ";
    EXPECT_EQ(names, "style custom ");
    // Loaded with the flag off from the shortened text, so the dropped values have to come from
    // the defaults, for example itemCount 20.
    LoadedTheme again(open.doc.serialize());
    EXPECT_EQ(again.spectrum.style(), open.spectrum.style());
    EXPECT_EQ(again.spectrum.itemCount(), open.spectrum.itemCount());
    EXPECT_EQ(again.spectrum.linePen().solidColor(), open.spectrum.linePen().solidColor());
}

// What the designer writes comes from the look: each attribute it edits,
// written into an empty element from a look read off a theme, reads as the
// theme has it, and the look written in full reads back as the same look.
TEST(ThemeLook, EveryEditedAttributeWritesBackAsTheThemeHasIt)
{
    using namespace ThemeAttrs;
    // Where the first test shows a default, the value here differs from it, so an attribute that
    // fails to be written cannot pass by reading as its default.
    const QByteArray xml = spectrum(
        "alignStyle='3' alignPercent='45' excludeTaskBarArea='false' itemCount='64' "
        "itemHeight='80' lineSize='3' dotSize='3.5' isDisplayBlock='true' blockSize='2.5' "
        "blockSpeed='9' style='9' smoothing='40' gravity='70' linePen.style='3' "
        "linePen.color='72,196,255,215' linePen.patternStyle='5' "
        "linePen.patternColor='1,2,3,4' linePen.gradient.startColor='255,0,0,255' "
        "linePen.gradient.stopColor='0,0,255,40' linePen.gradient.style='1' "
        "linePen.gradient.direction='2' linePen.cap='1' linePen.join='2' linePen.dash='2' "
        "blockPen.color='255,255,0,200' blockPen.cap='1'");
    // An entry in braces combines a pen with one of its attributes, so the same attribute can be
    // used for linePen and blockPen.
    const ThemeField edited[] = {
        AlignStyle,
        AlignPercent,
        ExcludeTaskBarArea,
        ItemCount,
        ItemHeight,
        LineSize,
        DotSize,
        IsDisplayBlock,
        BlockSize,
        BlockSpeed,
        Style,
        Smoothing,
        Gravity,
        {LinePen, PenStyle},
        {LinePen, PenColor},
        {LinePen, PenPatternStyle},
        {LinePen, PenPatternColor},
        {LinePen, PenGradientStartColor},
        {LinePen, PenGradientStopColor},
        {LinePen, PenGradientStyle},
        {LinePen, PenGradientDirection},
        {LinePen, PenCap},
        {LinePen, PenJoin},
        {LinePen, PenDash},
        {BlockPen, PenColor},
        {BlockPen, PenCap},
    };
    LoadedTheme theme(xml);
    // The look is taken from the item and not from the element, so the values compared below have
    // also passed through applyThemeLook.
    const ThemeLook look = shownLook(theme.spectrum, theme.placement);

    ThemeDocument written;
    // The element starts without attributes, so each value found later was put there by
    // writeThemeLookAttribute.
    ASSERT_EQ(written.loadFromBytes(spectrum("")), ThemeParseResult::Ok);
    for (const ThemeField &field : edited) {
        writeThemeLookAttribute(written.spectrumElement(), look, field);
        // Compared as text, so the written form has to match as well: false and not 0, 3.5 and not
        // 3.50.
        EXPECT_STREQ(findAttr(written.spectrumElement(), field.name()).value(),
                     findAttr(theme.doc.spectrumElement(), field.name()).value())
            << field.name();
    }
    LoadedTheme again(written.serialize());
    const ThemeLook back = shownLook(again.spectrum, again.placement);
    EXPECT_EQ(back.placement, look.placement);
    EXPECT_EQ(back.style, look.style);
    EXPECT_EQ(back.itemCount, look.itemCount);
    EXPECT_EQ(back.lineSize, look.lineSize);
    EXPECT_EQ(back.linePen.gradientStop, look.linePen.gradientStop);
    EXPECT_EQ(back.blockPen.color, look.blockPen.color);
}

} // namespace
