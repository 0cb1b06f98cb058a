// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeReader.h"
#include "core/scene/SpectrumItem.h"
#include "core/themes/ThemeXml.h"

#include <gtest/gtest.h>

namespace {

// Parses a theme, then reads placement and spectrum settings from its spectrum element, all in the
// constructor. Keeping the document as a member lets a test inspect the XML after reading,
// including attributes that the reader has removed.
struct LoadedTheme {
    ThemeDocument doc;
    SpectrumItem spectrum;
    OverlayPlacement placement;

    explicit LoadedTheme(const QByteArray &xml,
                         const QString &folder = QStringLiteral("/t/Themes/Neon/"))
    {
        // A non-fatal check, since fatal gtest assertions cannot be used in a constructor; after a
        // failed parse the reads below still run.
        EXPECT_EQ(doc.loadFromBytes(xml), ThemeParseResult::Ok);
        placement = readPlacementAttributes(doc.spectrumElement());
        readSpectrumAttributes(doc.spectrumElement(), spectrum, folder);
    }
};

// The attributes land inside the tag as they stand, so values are written in single quotes to
// avoid escapes in the C++ strings.
QByteArray spectrum(const char *attributes)
{
    return QByteArray("<theme><spectrum ") + attributes + "/></theme>";
}

TEST(ThemeReader, EmptyElementGivesTheDefaultLook)
{
    LoadedTheme t("<theme><spectrum/></theme>");
    EXPECT_EQ(t.spectrum.itemCount(), 20);
    EXPECT_EQ(t.spectrum.itemHeight(), 100);
    EXPECT_EQ(t.spectrum.style(), SpectrumStyle::BarsUp);
    EXPECT_EQ(t.spectrum.linePen().style(), FillKind::Solid);
    // Alpha comes first in the packed value: 0xB4 is 180, so the default line is partly
    // transparent green.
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

TEST(ThemeReader, SmoothingAndGravityStayWithinZeroToHundred)
{
    struct Case {
        const char *smoothing, *gravity;
        int readSmoothing, readGravity;
    };
    // Numbers outside the range go to the nearer end, so -5 gives 0 and 250 gives 100. Text that
    // is no number, or is empty, gives 0.
    const Case cases[] = {{"35", "80", 35, 80}, {"-5", "250", 0, 100}, {"soft", "", 0, 0}};
    for (const Case &c : cases) {
        LoadedTheme t(QStringLiteral("<theme><spectrum smoothing='%1' gravity='%2'/></theme>")
                          .arg(QLatin1String(c.smoothing), QLatin1String(c.gravity))
                          .toUtf8());
        EXPECT_EQ(t.spectrum.smoothing(), c.readSmoothing) << c.smoothing;
        EXPECT_EQ(t.spectrum.gravity(), c.readGravity) << c.gravity;
    }
}

TEST(ThemeReader, PlacementPercentBelowOneReadsAsOne)
{
    for (const char *percent : {"alignPercent='0'", "alignPercent='-5'"})
        EXPECT_EQ(LoadedTheme(spectrum(percent)).placement.alignPercent, 1) << percent;
    // The default is true, so a false result shows that the attribute was read.
    EXPECT_FALSE(LoadedTheme(spectrum("excludeTaskBarArea='false' alignStyle='5'"))
                     .placement.excludeTaskBarArea);
}

TEST(ThemeReader, ColourTexts)
{
    struct Case {
        const char *attributes;
        Argb solid;
        Argb pattern;
    };
    // Parts run red, green, blue, alpha, and three parts mean opaque. Each part keeps its low 8
    // bits: 300 becomes 44 (0x2C), giving 0xFF2C0000. The '#' form works for patternColor, while
    // in color it ends as opaque black. Setting one of the two leaves the other at 0xB400FF00.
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

TEST(ThemeReader, GradientDirection)
{
    // Held in a named variable because g refers into it; a temporary would be gone before the
    // checks.
    LoadedTheme seven(spectrum("linePen.gradient.direction='7'"));
    const Gradient &g = seven.spectrum.linePen().gradient();
    // 7 leaves the positions as a fresh gradient has them.
    EXPECT_FLOAT_EQ(g.startPosition().x(), Gradient().startPosition().x());
    EXPECT_FLOAT_EQ(g.stopPosition().y(), Gradient().stopPosition().y());

    struct Case {
        const char *attributes;
        float sx, sy, ex, ey;
    };
    // Positions are fractions from 0 to 1. Direction 1 runs along x at half height, 2 runs from
    // (0, 0) to (1, 1), and 3 starts at (1, 0) instead.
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

TEST(ThemeReader, ValueSyntaxPerAttribute)
{
    EXPECT_TRUE(LoadedTheme(spectrum("isDisplayBlock='1'")).spectrum.isDisplayBlock());
    EXPECT_TRUE(LoadedTheme(spectrum("isDisplayBlock='TRUE'")).spectrum.isDisplayBlock());
    // Only '1' and 'true' in any case are shown to switch the flag on; 'yes' leaves it false.
    EXPECT_FALSE(LoadedTheme(spectrum("isDisplayBlock='yes'")).spectrum.isDisplayBlock());
    EXPECT_EQ(LoadedTheme(spectrum("lineSize='3'")).spectrum.linePen().size(), 3);
    // A fraction is not cut down to 2 for this integer attribute: the default 10 stays. The float
    // blockSize below accepts the same text.
    EXPECT_EQ(LoadedTheme(spectrum("lineSize='2.5'")).spectrum.linePen().size(), 10);
    EXPECT_FLOAT_EQ(LoadedTheme(spectrum("blockSize='2.5'")).spectrum.blockSize(), 2.5f);
    // 260 is 256 + 4, so the style read is number 4.
    EXPECT_EQ(LoadedTheme(spectrum("style='260'")).spectrum.style(),
              SpectrumStyle::RingOut); // low 8 bits
}

TEST(ThemeReader, NamesMatchInAnyCase)
{
    LoadedTheme t("<Theme><Spectrum ItemCount='35' LINEPEN.COLOR='1,2,3,4'/></Theme>");
    EXPECT_EQ(t.spectrum.itemCount(), 35);
    // Alpha is the last part in the text but the top byte here, so 1,2,3,4 packs to 0x04010203.
    EXPECT_EQ(t.spectrum.linePen().solidColor(), 0x04010203u);
}

TEST(ThemeReader, BitmapPathResolvesAgainstTheThemeFolder)
{
    // A relative path gets the folder in front and its backslash turned into a slash; the drive
    // path below keeps its backslashes.
    EXPECT_EQ(LoadedTheme(spectrum("linePen.bmp='img\\bars.png'")).spectrum.lineBmpSrc(),
              QStringLiteral("/t/Themes/Neon/img/bars.png"));
    EXPECT_EQ(LoadedTheme(spectrum("linePen.bmp='C:\\pics\\a.png'")).spectrum.lineBmpSrc(),
              QStringLiteral("C:\\pics\\a.png"));
}

TEST(ThemeReader, DesignerOpenDropsDefaultsAndTheShortElementReadsBackTheSame)
{
    const QByteArray xml
        = spectrum("itemCount='20' style='4' lineSize='10' linePen.color='0,255,0,180' "
                   "blockSize='3' custom='keep' linePen.gradient.direction='0'");
    // The flag must be set before construction, because the constructor does the reading, and
    // cleared at once so that later reads in this process run without it.
    DesignerOpen = true;
    LoadedTheme open(xml);
    DesignerOpen = false;
    std::string names;
    for (pugi::xml_attribute a : open.doc.spectrumElement().attributes())
        names += std::string(a.name()) + " ";
    // Five attributes equal their defaults and are dropped, for example 0,255,0,180, which is
    // 0xB400FF00. Style 4 differs from the default and custom is not a known setting, so both
    // stay, in document order.
    EXPECT_EQ(names, "style custom ");
    // Reads the shortened XML with the flag off; the dropped values must come back from the
    // defaults.
    LoadedTheme again(open.doc.serialize());
    EXPECT_EQ(again.spectrum.style(), open.spectrum.style());
    EXPECT_EQ(again.spectrum.itemCount(), open.spectrum.itemCount());
    EXPECT_EQ(again.spectrum.linePen().solidColor(), open.spectrum.linePen().solidColor());
}

} // namespace
