// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeReader.h"
#include "core/scene/SpectrumItem.h"
#include "core/themes/ThemeXml.h"

#include <gtest/gtest.h>

namespace {

// Feeds short theme texts to the reader and checks the resulting item properties, pen colours,
// gradient positions, bitmap path and placement. LoadedTheme does the whole run in its
// constructor: it parses the text into doc, then reads placement and spectrum from the same
// element, so parsing has to come first. A parse error is recorded as a test failure but does not
// stop the constructor. Tests wrap their attributes with Spectrum, build a LoadedTheme and compare
// its members; attributes left out show the defaults.
struct LoadedTheme {
    ThemeDocument doc;
    SpectrumItem spectrum;
    OverlayPlacement placement;

    explicit LoadedTheme(const QByteArray &xml,
                         const QString &folder = QStringLiteral("/t/Themes/Neon/"))
    {
        EXPECT_EQ(doc.LoadFromBytes(xml), ThemeParseResult::Ok);
        placement = ReadPlacementAttributes(doc.SpectrumElement());
        ReadSpectrumAttributes(doc.SpectrumElement(), spectrum, folder);
    }
};

// The text goes in without escaping, so callers must pass well-formed attributes.
QByteArray Spectrum(const char *attributes)
{
    return QByteArray("<theme><spectrum ") + attributes + "/></theme>";
}

TEST(ThemeReader, EmptyElementGivesTheDefaultLook)
{
    LoadedTheme t("<theme><spectrum/></theme>");
    EXPECT_EQ(t.spectrum.ItemCount(), 20);
    EXPECT_EQ(t.spectrum.ItemHeight(), 100);
    EXPECT_EQ(t.spectrum.Style(), SpectrumStyle::BarsUp);
    EXPECT_EQ(t.spectrum.LinePen().Style(), FillKind::Solid);
    // Alpha is the top byte: the line colour defaults to alpha 0xB4, which is 180, while the block
    // colour below is fully opaque.
    EXPECT_EQ(t.spectrum.LinePen().SolidColor(), 0xB400FF00u);
    EXPECT_EQ(t.spectrum.LinePen().Size(), 10);
    EXPECT_EQ(t.spectrum.BlockPen().Style(), FillKind::Solid);
    EXPECT_EQ(t.spectrum.BlockPen().SolidColor(), 0xFF00FF00u);
    EXPECT_FALSE(t.spectrum.IsDisplayBlock());
    EXPECT_FLOAT_EQ(t.spectrum.DotSize(), 2.5f);
    EXPECT_FLOAT_EQ(t.spectrum.BlockSize(), 3.0f);
    EXPECT_EQ(t.spectrum.BlockSpeed(), 6);
    EXPECT_EQ(t.placement.alignStyle, 1);
    EXPECT_EQ(t.placement.alignPercent, 30);
    EXPECT_TRUE(t.placement.excludeTaskBarArea);
    EXPECT_TRUE(t.spectrum.LineBmpSrc().isEmpty());
    EXPECT_EQ(t.spectrum.Smoothing(), 0);
    EXPECT_EQ(t.spectrum.Gravity(), 0);
}

TEST(ThemeReader, SmoothingAndGravityStayWithinZeroToHundred)
{
    struct Case {
        const char *smoothing, *gravity;
        int readSmoothing, readGravity;
    };
    // Numbers are limited to the range, so -5 gives 0 and 250 gives 100. A word or an empty value
    // reads as 0.
    const Case cases[] = {{"35", "80", 35, 80}, {"-5", "250", 0, 100}, {"soft", "", 0, 0}};
    for (const Case &c : cases) {
        LoadedTheme t(QStringLiteral("<theme><spectrum smoothing='%1' gravity='%2'/></theme>")
                          .arg(QLatin1String(c.smoothing), QLatin1String(c.gravity))
                          .toUtf8());
        EXPECT_EQ(t.spectrum.Smoothing(), c.readSmoothing) << c.smoothing;
        EXPECT_EQ(t.spectrum.Gravity(), c.readGravity) << c.gravity;
    }
}

TEST(ThemeReader, PlacementPercentBelowOneReadsAsOne)
{
    for (const char *percent : {"alignPercent='0'", "alignPercent='-5'"})
        EXPECT_EQ(LoadedTheme(Spectrum(percent)).placement.alignPercent, 1) << percent;
    EXPECT_FALSE(LoadedTheme(Spectrum("excludeTaskBarArea='false' alignStyle='5'"))
                     .placement.excludeTaskBarArea);
}

TEST(ThemeReader, ColourTexts)
{
    struct Case {
        const char *attributes;
        Argb solid;
        Argb pattern;
    };
    // The numbers are red, green, blue and an optional alpha that defaults to 255. Each keeps its
    // low 8 bits, so 300, which is 0x12C, becomes 0x2C, and a fifth number is ignored. The two
    // attributes differ in syntax: a # value gives opaque black in color but is read as alpha,
    // red, green, blue in patternColor, which also takes colour names. The attribute not given
    // keeps 0xB400FF00.
    const Case cases[] = {
        {"linePen.color='0,255,0'", 0xFF00FF00u, 0xB400FF00u},
        {"linePen.color='300,0,0,255'", 0xFF2C0000u, 0xB400FF00u},
        {"linePen.color='0,255,0,180,200'", 0xB400FF00u, 0xB400FF00u},
        {"linePen.color='#FF00FF00' linePen.patternColor='#FF00FF00'", 0xFF000000u, 0xFF00FF00u},
        {"linePen.patternColor='navy'", 0xB400FF00u, 0xFF000080u},
        {"linePen.patternColor='NaVy'", 0xB400FF00u, 0xFF000080u},
    };
    for (const Case &c : cases) {
        LoadedTheme t(Spectrum(c.attributes));
        EXPECT_EQ(t.spectrum.LinePen().SolidColor(), c.solid) << c.attributes;
        EXPECT_EQ(t.spectrum.LinePen().PatternColor(), c.pattern) << c.attributes;
    }
}

TEST(ThemeReader, GradientDirection)
{
    LoadedTheme seven(Spectrum("linePen.gradient.direction='7'"));
    const Gradient &g = seven.spectrum.LinePen().tmpGradient();
    // 7 leaves the positions as a fresh gradient has them.
    EXPECT_FLOAT_EQ(g.StartPosition().X(), Gradient().StartPosition().X());
    EXPECT_FLOAT_EQ(g.StopPosition().Y(), Gradient().StopPosition().Y());

    struct Case {
        const char *attributes;
        float sx, sy, ex, ey;
    };
    // Positions are fractions of the filled area. 256 gives top to bottom, from (0.5, 0) to (0.5,
    // 1), so a large number is not simply ignored the way 7 is above.
    const Case cases[] = {
        {"linePen.gradient.direction='256'", 0.5f, 0, 0.5f, 1},
        {"linePen.gradient.direction='1'", 0, 0.5f, 1, 0.5f},
        {"linePen.gradient.direction='2'", 0, 0, 1, 1},
        {"linePen.gradient.direction='3'", 1, 0, 0, 1},
    };
    for (const Case &c : cases) {
        LoadedTheme t(Spectrum(c.attributes));
        const Gradient &d = t.spectrum.LinePen().tmpGradient();
        EXPECT_FLOAT_EQ(d.StartPosition().X(), c.sx) << c.attributes;
        EXPECT_FLOAT_EQ(d.StartPosition().Y(), c.sy) << c.attributes;
        EXPECT_FLOAT_EQ(d.StopPosition().X(), c.ex) << c.attributes;
        EXPECT_FLOAT_EQ(d.StopPosition().Y(), c.ey) << c.attributes;
    }
}

TEST(ThemeReader, ValueSyntaxPerAttribute)
{
    EXPECT_TRUE(LoadedTheme(Spectrum("isDisplayBlock='1'")).spectrum.IsDisplayBlock());
    EXPECT_TRUE(LoadedTheme(Spectrum("isDisplayBlock='TRUE'")).spectrum.IsDisplayBlock());
    // False is also the default, so an unknown word leaves the property as it was.
    EXPECT_FALSE(LoadedTheme(Spectrum("isDisplayBlock='yes'")).spectrum.IsDisplayBlock());
    EXPECT_EQ(LoadedTheme(Spectrum("lineSize='3'")).spectrum.LinePen().Size(), 3);
    // lineSize takes whole numbers only: 2.5 is not cut to 2 but falls back to the default 10,
    // whereas blockSize keeps its fraction.
    EXPECT_EQ(LoadedTheme(Spectrum("lineSize='2.5'")).spectrum.LinePen().Size(), 10);
    EXPECT_FLOAT_EQ(LoadedTheme(Spectrum("blockSize='2.5'")).spectrum.BlockSize(), 2.5f);
    EXPECT_EQ(LoadedTheme(Spectrum("style='260'")).spectrum.Style(), SpectrumStyle::RingOut); // low 8 bits
}

TEST(ThemeReader, NamesMatchInAnyCase)
{
    LoadedTheme t("<Theme><Spectrum ItemCount='35' LINEPEN.COLOR='1,2,3,4'/></Theme>");
    EXPECT_EQ(t.spectrum.ItemCount(), 35);
    // Alpha comes last in the text but first in the value, so 1,2,3,4 becomes 0x04010203.
    EXPECT_EQ(t.spectrum.LinePen().SolidColor(), 0x04010203u);
}

TEST(ThemeReader, BitmapPathResolvesAgainstTheThemeFolder)
{
    // A relative path gets the theme folder in front and its backslashes turned into slashes. A
    // path with a drive letter is kept unchanged, backslashes included.
    EXPECT_EQ(LoadedTheme(Spectrum("linePen.bmp='img\\bars.png'")).spectrum.LineBmpSrc(),
              QStringLiteral("/t/Themes/Neon/img/bars.png"));
    EXPECT_EQ(LoadedTheme(Spectrum("linePen.bmp='C:\\pics\\a.png'")).spectrum.LineBmpSrc(),
              QStringLiteral("C:\\pics\\a.png"));
}

TEST(ThemeReader, DesignerOpenDropsDefaultsAndTheShortElementReadsBackTheSame)
{
    const QByteArray xml
        = Spectrum("itemCount='20' style='4' lineSize='10' linePen.color='0,255,0,180' "
                   "blockSize='3' custom='keep' linePen.gradient.direction='0'");
    // A global switch that makes reading remove attributes from the element. It is on for this one
    // construction only; left on, it would affect the reads below and later tests in the process.
    DesignerOpen = true;
    LoadedTheme open(xml);
    DesignerOpen = false;
    std::string names;
    for (pugi::xml_attribute a : open.doc.SpectrumElement().attributes())
        names += std::string(a.name()) + " ";
    // Five of the seven attributes repeat a default and are removed. style differs from its
    // default and custom is not one the reader knows, so both stay.
    EXPECT_EQ(names, "style custom ");
    // Read with the switch off: the dropped attributes must come back from the defaults, for
    // instance 20 for the item count.
    LoadedTheme again(open.doc.Serialize());
    EXPECT_EQ(again.spectrum.Style(), open.spectrum.Style());
    EXPECT_EQ(again.spectrum.ItemCount(), open.spectrum.ItemCount());
    EXPECT_EQ(again.spectrum.LinePen().SolidColor(), open.spectrum.LinePen().SolidColor());
}

} // namespace
