// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/PreviewImage.h"
#include "common/LibraryTree.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

namespace {

const QColor Backdrop = QColor::fromRgb(PreviewBackdrop);

// The overlay's frame: premultiplied, transparent but for a band of colour.
QImage Frame(QSize size, QRect band, QColor colour)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter(&frame).fillRect(band, colour);
    return frame;
}

// Channels within a few steps: scaling and JPEG blur the edges a little.
::testing::AssertionResult near(QRgb actual, QColor expected, int tolerance = 6)
{
    const QColor a = QColor::fromRgb(actual);
    if (qAbs(a.red() - expected.red()) <= tolerance
        && qAbs(a.green() - expected.green()) <= tolerance
        && qAbs(a.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "got " << a.name().toStdString() << ", expected " << expected.name().toStdString();
}

TEST(PreviewImage, HeightIsInProportionRoundedHalfToEven)
{
    const struct {
        int width, height, expected;
    } cases[] = {
        {1920, 1080, 338},                     // 337.5
        {1280, 1024, 480},   {1366, 768, 337}, // 337.3
        {800, 600, 450},     {1200, 1, 0},     // 0.5
        {1200, 3, 2},                          // 1.5
        {1200, 5, 2},                          // 2.5
        {600, 20000, 20000}, {0, 1080, 0},     {1920, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(previewHeight(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(PreviewImage, OverlayOverMidGreyWithoutAWallpaper)
{
    // A half-transparent band: premultiplied (128, 0, 0, 128) over the grey.
    const QImage frame = Frame({1200, 120}, {0, 0, 1200, 120}, QColor(255, 0, 0, 128));
    const QImage preview = composePreview({0, 0, 1200, 600}, QImage(), frame, {0, 480});
    ASSERT_EQ(preview.size(), QSize(600, 300));
    EXPECT_TRUE(near(preview.pixel(300, 10), Backdrop));
    EXPECT_TRUE(near(preview.pixel(300, 280), QColor(192, 64, 64)));
}

TEST(PreviewImage, PositionsAreTakenRelativeToTheOverlaysMonitor)
{
    // A band along the bottom of a second monitor to the right of the first.
    const QRect second(1920, 0, 1920, 1080);
    const QImage band = Frame({1920, 216}, {0, 0, 1920, 216}, Qt::blue);
    const QImage onSecond = composePreview(second, QImage(), band, {1920, 864});
    ASSERT_EQ(onSecond.size(), QSize(600, 338));
    EXPECT_TRUE(near(onSecond.pixel(300, 5), Backdrop));
    EXPECT_TRUE(near(onSecond.pixel(300, 260), Backdrop));
    EXPECT_TRUE(near(onSecond.pixel(300, 280), Qt::blue));
    EXPECT_TRUE(near(onSecond.pixel(5, 337), Qt::blue));

    // The same band on the first monitor is not on the second one's picture.
    const QImage elsewhere = composePreview(second, QImage(), band, {0, 864});
    EXPECT_TRUE(near(elsewhere.pixel(300, 300), Backdrop));

    // A second monitor below the first, 1280 x 1024.
    const QImage lower
        = composePreview({0, 1080, 1280, 1024}, QImage(),
                         Frame({1280, 100}, {0, 0, 1280, 100}, Qt::green), {0, 1080 + 924});
    ASSERT_EQ(lower.size(), QSize(600, 480));
    EXPECT_TRUE(near(lower.pixel(300, 470), Qt::green));
    EXPECT_TRUE(near(lower.pixel(300, 400), Backdrop));
}

TEST(PreviewImage, TheWallpaperIsStretchedToTheMonitor)
{
    // Square, left half green, right half black: stretched, the halves meet
    // in the middle of a wide picture; fitted, there would be borders.
    QImage wallpaper(100, 100, QImage::Format_RGB32);
    wallpaper.fill(Qt::black);
    QPainter(&wallpaper).fillRect(0, 0, 50, 100, Qt::green);
    const QImage preview
        = composePreview({0, 0, 1920, 1080}, wallpaper, Frame({1920, 100}, {}, Qt::red), {0, 0});
    ASSERT_EQ(preview.size(), QSize(600, 338));
    EXPECT_TRUE(near(preview.pixel(2, 2), Qt::green));
    EXPECT_TRUE(near(preview.pixel(280, 330), Qt::green));
    EXPECT_TRUE(near(preview.pixel(320, 2), Qt::black));
    EXPECT_TRUE(near(preview.pixel(597, 335), Qt::black));
}

TEST(PreviewImage, JpegAtFullQualityReplacesTheFileOnlyWhenWhole)
{
    LibraryTree library;
    const QString path = library.root + QStringLiteral("preview.jpg");
    // Grey noise shows the encoder's quality: at the default quality it comes
    // back with about six times the error.
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            const int grey = QRandomGenerator::global()->bounded(256);
            noise.setPixel(x, y, qRgb(grey, grey, grey));
        }
    ASSERT_TRUE(saveImageAsJpeg(noise, path, PreviewJpegQuality));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), noise.size());
    qint64 error = 0;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            error += qAbs(qGreen(back.pixel(x, y)) - qGreen(noise.pixel(x, y)));
    EXPECT_LT(double(error) / (64 * 64), 4.0);

    const QByteArray kept = TempTree::read(path);
    EXPECT_FALSE(saveImageAsJpeg(QImage(), path, 100));
    EXPECT_FALSE(saveImageAsJpeg(noise, library.root + QStringLiteral("Missing/preview.jpg"), 100));
    EXPECT_EQ(TempTree::read(path), kept);
}

TEST(PreviewImage, WritingTakesTheWallpaperFileAndFailsOnABrokenOne)
{
    LibraryTree library;
    const QString output = library.root + QStringLiteral("preview.jpg");
    const QImage band = Frame({1280, 100}, {0, 0, 1280, 100}, Qt::red);
    PreviewSource source{{0, 0, 1280, 1024}, QString(), band, {0, 924}};

    ASSERT_TRUE(writePreviewImage(source, output));
    QImage written(output);
    ASSERT_EQ(written.size(), QSize(600, 480));
    EXPECT_TRUE(near(written.pixel(300, 100), Backdrop));
    EXPECT_TRUE(near(written.pixel(300, 475), Qt::red, 12));

    source.wallpaperPath = library.root + QStringLiteral("wallpaper.png");
    LibraryTree::picture({32, 20}, Qt::darkCyan).save(source.wallpaperPath);
    ASSERT_TRUE(writePreviewImage(source, output));
    EXPECT_TRUE(near(QImage(output).pixel(300, 100), Qt::darkCyan));

    // A wallpaper that is no picture fails the command; the old preview stays.
    const QByteArray kept = TempTree::read(output);
    TempTree::write(source.wallpaperPath, "not a picture");
    EXPECT_FALSE(writePreviewImage(source, output));
    source.wallpaperPath.clear();
    source.monitor = QRect();
    EXPECT_FALSE(writePreviewImage(source, output));
    EXPECT_EQ(TempTree::read(output), kept);
}

} // namespace
