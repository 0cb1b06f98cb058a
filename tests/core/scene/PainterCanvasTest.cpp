// SPDX-License-Identifier: GPL-3.0-or-later
// What the QPainter canvas puts into pixels for each kind of stroke.
#include "core/scene/PainterCanvas.h"
#include "core/scene/SpectrumItem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <climits>
#include <functional>
#include <limits>

namespace {

constexpr Argb OpaqueRed = 0xFFFF0000;

// What a spectrum widget paints into a clear 100 x 100 image.
QImage paintedImage(SpectrumItem &spect)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    PainterCanvas canvas;
    EXPECT_TRUE(canvas.begin(image));
    canvas.resetStrokeState();
    spect.paintTree(canvas);
    canvas.end();
    return image;
}

class PainterCanvasTest : public ::testing::Test {
protected:
    // Two items in a 100 x 100 widget: item 1 is the one looked at, on x = 50.
    void SetUp() override
    {
        spect.setSize(100, 100);
        spect.setItemCount(2);
        spect.setItemLevels(std::array{1, 80});
        spect.setStyle(SpectrumStyle::BarsDown);
    }
    QImage paint() { return paintedImage(spect); }
    SpectrumItem spect;
};

int alpha(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0)
                return false;
    return true;
}

TEST_F(PainterCanvasTest, SolidColourKeepsItsAlphaOverTransparency)
{
    spect.linePen().setSolidColor(0xB400FF00);
    const QImage image = paint();
    EXPECT_EQ(image.pixel(50, 40), 0xB400B400u); // premultiplied green at alpha 180
    EXPECT_EQ(image.pixel(45, 10), 0xB400B400u); // stroke edge: x from 45 to 55
    EXPECT_EQ(image.pixel(2, 0), 0xB400B400u);   // item 0, half outside the widget
    EXPECT_EQ(alpha(image, 44, 40), 0);
    EXPECT_EQ(alpha(image, 55, 40), 0);
    EXPECT_EQ(alpha(image, 50, 80), 0); // past the tip, flat cap
}

TEST_F(PainterCanvasTest, DotDashGivesStrokeWideDashesAndGaps)
{
    spect.setItemLevels(std::array{1, 100});
    spect.linePen().setDash(DashStyle::Dot);
    QImage image = paint();
    for (int y : {0, 9, 20, 29, 40})
        EXPECT_EQ(alpha(image, 50, y), 255) << y;
    for (int y : {10, 12, 19, 30, 39})
        EXPECT_EQ(alpha(image, 50, y), 0) << y;

    // Round caps round every dash: half a stroke width reaches into the gaps.
    spect.linePen().setCap(LineCap::Round);
    image = paint();
    EXPECT_GT(alpha(image, 50, 12), 200);
    EXPECT_EQ(alpha(image, 54, 15), 0); // between two caps, off the axis
    EXPECT_EQ(alpha(image, 50, 9), 255);
}

TEST_F(PainterCanvasTest, CrossHatchInRedWithTransparentGaps)
{
    spect.setLineSize(40); // x from 30 to 70
    spect.linePen().setStyle(FillKind::Pattern);
    spect.linePen().setPatternStyle(4);
    spect.linePen().setPatternColor(OpaqueRed);
    const QImage image = paint();
    EXPECT_EQ(image.pixel(36, 21), OpaqueRed); // column 4 of the tile
    EXPECT_EQ(image.pixel(33, 28), OpaqueRed); // row 4 of the tile
    EXPECT_EQ(image.pixel(44, 60), OpaqueRed);
    EXPECT_EQ(alpha(image, 37, 21), 0);
    EXPECT_EQ(alpha(image, 41, 63), 0);
}

TEST_F(PainterCanvasTest, UnknownHatchStyleDrawsNothing)
{
    spect.linePen().setStyle(FillKind::Pattern);
    spect.linePen().setPatternStyle(53);
    EXPECT_TRUE(isBlank(paint()));
}

class GradientTest : public PainterCanvasTest {
protected:
    void SetUp() override
    {
        PainterCanvasTest::SetUp();
        Stroke &pen = spect.linePen();
        pen.setStyle(FillKind::Gradient);
        pen.gradient().setStartColor(0xFF00FF00);
        pen.gradient().setStopColor(0x0000FF00);
        pen.gradient().startPosition().setX(0.5f); // the vertical preset
        pen.gradient().stopPosition().setX(0.5f);
    }
};

TEST_F(GradientTest, DownFadesFromTheTopEdgeToTheTip)
{
    const QImage image = paint(); // item from (50, 0) to (50, 80)
    EXPECT_NEAR(alpha(image, 50, 0), 253, 3);
    EXPECT_NEAR(alpha(image, 50, 40), 126, 3);
    EXPECT_NEAR(alpha(image, 50, 79), 2, 3);
}

TEST_F(GradientTest, UpFadesWithTheDistanceFromTheBottomEdgeMirrored)
{
    // from (50, 100) up to (50, 20): the axis runs from y = 100 to 120, so
    // the colours repeat mirrored every 20 pixels up the item.
    spect.setStyle(SpectrumStyle::BarsUp);
    const QImage image = paint();
    EXPECT_NEAR(alpha(image, 50, 99), 249, 4);
    EXPECT_NEAR(alpha(image, 50, 90), 134, 4); // 9.5 from the base: 0.475
    EXPECT_NEAR(alpha(image, 50, 80), 6, 4);
    EXPECT_NEAR(alpha(image, 50, 70), 121, 4); // 29.5: mirrored to 0.525
    EXPECT_NEAR(alpha(image, 50, 60), 249, 4);
}

TEST_F(GradientTest, RadialRunsFromTheBoxEllipseToItsCentre)
{
    spect.setStyle(SpectrumStyle::RingIn); // spokes with boxes of some area
    spect.setItemCount(8);
    spect.setItemLevels(std::array{1, 60, 1, 1, 1, 1, 1, 1}); // item 1 at 45 degrees
    Gradient &g = spect.linePen().gradient();
    g.setStyle(GradientShape::Radial);
    g.setStartColor(OpaqueRed);
    g.setStopColor(0xFF0000FF);
    const QImage image = paint();
    // Item 1 runs from about (81.8, 18.2) to (39.4, 60.6); the centre of its
    // box's ellipse takes the stop colour, its ends outside the ellipse the
    // start colour.
    EXPECT_GT(qBlue(image.pixel(60, 39)), 200);
    EXPECT_GT(qRed(image.pixel(42, 58)), 200);
}

TEST_F(PainterCanvasTest, MissingBitmapHidesItemsButNotBlocks)
{
    spect.setIsDisplayBlock(true);
    spect.blockPen().setSolidColor(OpaqueRed);
    spect.linePen().setStyle(FillKind::Bitmap);
    spect.setLineBmpSrc(QStringLiteral("/nonexistent/line.png"));
    paint(); // peaks reset to 80
    spect.setItemLevels(std::array{1, 40});
    const QImage image = paint(); // block at 74 to 77
    EXPECT_EQ(alpha(image, 50, 20), 0);
    EXPECT_EQ(image.pixel(50, 75), OpaqueRed);
}

TEST_F(PainterCanvasTest, BitmapFileShowsFromTheSecondRepaintFlippedDownward)
{
    QTemporaryDir dir;
    QImage tile(2, 2, QImage::Format_ARGB32);
    tile.setPixel(0, 0, OpaqueRed);
    tile.setPixel(1, 0, OpaqueRed);
    tile.setPixel(0, 1, 0xFF0000FF);
    tile.setPixel(1, 1, 0xFF0000FF);
    const QString path = dir.filePath(QStringLiteral("tile.png"));
    ASSERT_TRUE(tile.save(path));
    spect.linePen().setStyle(FillKind::Bitmap);
    spect.setLineBmpSrc(path);

    EXPECT_TRUE(isBlank(paint())); // the canvas got the pen before the load
    const QImage image = paint();
    // Rows repeat red, blue, blue, red: every second tile is upside down.
    const QRgb expected[] = {OpaqueRed, 0xFF0000FF, 0xFF0000FF, OpaqueRed};
    for (int y = 8; y < 16; ++y)
        EXPECT_EQ(image.pixel(50, y), expected[y % 4]) << y;
}

TEST_F(PainterCanvasTest, UndecodableOrEnormousBitmapPaintsNothing)
{
    QTemporaryDir dir;
    // A bitmap header that claims 100000 x 100000 pixels, and plain junk.
    QByteArray huge("BM", 2);
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            huge.append(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](quint16 v) {
        huge.append(char(v & 0xFF));
        huge.append(char(v >> 8));
    };
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(100000);
    put32(100000);
    put16(1);
    put16(32);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    huge.append(QByteArray(16, '\x7f'));
    const std::pair<const char *, QByteArray> files[]
        = {{"huge.bmp", huge}, {"junk.png", QByteArray(300, 'x')}, {"empty.png", QByteArray()}};
    spect.linePen().setStyle(FillKind::Bitmap);
    for (const auto &[name, bytes] : files) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        spect.setLineBmpSrc(file.fileName());
        paint();
        EXPECT_TRUE(isBlank(paint())) << name;
        EXPECT_TRUE(spect.linePen().bitmap().isEmpty()) << name;
    }
}

TEST_F(PainterCanvasTest, NonePenDrawsNothing)
{
    spect.linePen().setStyle(FillKind::None);
    spect.blockPen().setStyle(FillKind::None);
    spect.setIsDisplayBlock(true);
    paint();
    spect.setItemLevels(std::array{1, 40});
    EXPECT_TRUE(isBlank(paint()));
}

TEST_F(PainterCanvasTest, OpacityTruncatesAlpha)
{
    spect.setOpacity(0.5f);
    EXPECT_EQ(alpha(paint(), 50, 40), 127); // truncate(0.5 x 255)
}

TEST_F(PainterCanvasTest, ZeroWidthIsOnePixelWide)
{
    spect.setLineSize(0);
    const QImage image = paint();
    // Centred on x = 50, the pixel boundary: half of each neighbour.
    EXPECT_NEAR(alpha(image, 49, 40), 128, 2);
    EXPECT_NEAR(alpha(image, 50, 40), 128, 2);
    EXPECT_EQ(alpha(image, 48, 40), 0);
    EXPECT_EQ(alpha(image, 51, 40), 0);
}

TEST(PainterCanvasExtremes, ExtremeSettingsStillPaint)
{
    // Each of these once had a way to hang or crash a painter: far-off
    // coordinates, enormous strokes and dots, dash counts in the billions.
    // Each starts from two bars in a 100 x 100 widget and must still draw
    // them; what a zero-size widget draws is left to the scene, which clips
    // every item to the overlay's bounds, so there it need only not hang.
    struct Case {
        const char *what;
        std::function<void(SpectrumItem &)> set;
        bool mustPaint;
    };
    const Case cases[] = {
        {"rising peaks", [](SpectrumItem &spect) { spect.setBlockSpeed(INT_MIN); }, true},
        {"huge block", [](SpectrumItem &spect) { spect.setBlockSize(1e30f); }, true},
        {"huge dots",
         [](SpectrumItem &spect) {
             spect.setStyle(SpectrumStyle::DottedRingOut);
             spect.setDotSize(1e30f);
         },
         true},
        {"huge width", [](SpectrumItem &spect) { spect.setLineSize(1e9f); }, true},
        {"dotted far-off block",
         [](SpectrumItem &spect) {
             spect.setLineSize(0);
             spect.setBlockSize(1e9f);
             spect.blockPen().setDash(DashStyle::Dot);
         },
         true},
        {"zero-size widget", [](SpectrumItem &spect) { spect.setSize(0, 0); }, false},
        {"many items",
         [](SpectrumItem &spect) {
             spect.setStyle(SpectrumStyle::RingIn);
             spect.setItemCount(SpectrumItem::MaxItemCount);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SpectrumItem spect;
        spect.setSize(100, 100);
        spect.setItemCount(2);
        spect.setStyle(SpectrumStyle::BarsDown);
        spect.setIsDisplayBlock(true);
        c.set(spect);
        for (int repaint = 0; repaint < 3; ++repaint) {
            spect.setItemLevels(std::array{repaint % 2 ? 90 : 1, repaint % 2 ? 1 : 90});
            const QImage image = paintedImage(spect);
            if (c.mustPaint)
                EXPECT_FALSE(isBlank(image)) << "repaint " << repaint;
        }
    }
}

} // namespace

namespace {

// Solid strokes and dots are rasterised without QPainter; they must cover
// what QPainter covers.
class SolidPathTest : public ::testing::Test {
protected:
    QImage blank() const
    {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        return image;
    }
    static long alphaSum(const QImage &image)
    {
        long sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(image.pixel(x, y));
        return sum;
    }
    static int worstAlphaDifference(const QImage &a, const QImage &b)
    {
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
        return worst;
    }
    // A 6 pixel wide opaque green line through the solid path.
    QImage stroked(PointF a, PointF b) const
    {
        QImage image = blank();
        PainterCanvas canvas;
        canvas.begin(image);
        canvas.resetStrokeState();
        canvas.stroke().setSolidColor(0xFF00FF00);
        canvas.setStrokeThickness(6);
        canvas.drawLine(a, b, 1);
        canvas.end();
        return image;
    }
};

TEST_F(SolidPathTest, SlantedLinesMatchQPainter)
{
    const std::pair<PointF, PointF> lines[]
        = {{{5.3f, 50.1f}, {58.7f, 9.4f}}, {{32, 4}, {33.5f, 60}}, {{2, 31}, {62, 33.25f}}};
    for (const auto &[a, b] : lines) {
        const QImage ours = stroked(a, b);
        QImage theirs = blank();
        QPainter painter(&theirs);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 255, 0), 6, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
        painter.end();

        EXPECT_NEAR(double(alphaSum(ours)), double(alphaSum(theirs)), alphaSum(theirs) * 0.01);
        EXPECT_LE(worstAlphaDifference(ours, theirs), 40) << a.x << ',' << a.y;
    }
}

TEST_F(SolidPathTest, AFarOffEndDrawsLikeANearOne)
{
    // A peak block may reach billions of pixels out; only its part in the
    // image shows, as if the line ended just outside.
    const PointF start{20, 30};
    const auto towardTopRight = [&](float length) {
        return stroked(start, {start.x + 0.6f * length, start.y - 0.8f * length});
    };
    const QImage near = towardTopRight(100);
    EXPECT_GT(alphaSum(near), 0);
    for (const float length : {2e9f, 1e30f})
        EXPECT_LE(worstAlphaDifference(towardTopRight(length), near), 2) << length;
}

TEST_F(SolidPathTest, DotsCoverTheirCircleAndRespectTheClip)
{
    QImage image = blank();
    PainterCanvas canvas;
    canvas.begin(image);
    canvas.resetStrokeState();
    canvas.fill().setSolidColor(0xFFFFFFFF);
    canvas.fillEllipse({10, 10, 30, 30}, 1); // radius 10
    canvas.setClipRegion(QRegion(40, 0, 24, 64));
    canvas.fillEllipse({30, 40, 50, 60}, 1); // half inside the clip
    canvas.end();
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(35, 50)), 0);
    EXPECT_EQ(qAlpha(image.pixel(45, 50)), 255);
    EXPECT_NEAR(double(alphaSum(image)), 1.5 * 3.14159265 * 100 * 255, 1.5 * 314 * 255 * 0.01);
}

} // namespace
