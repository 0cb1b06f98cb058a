// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every style with a few pens from a music-like spectrum over a
// dark desktop, one PNG each, to judge the look by eye.
//   render_gallery [output folder]
#include "SyntheticSpectrum.h"

#include "core/scene/Scene.h"
#include "core/scene/SpectrumItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Stands in for the overlay window and keeps only the newest picture the scene hands over. Region,
// position and the last argument are ignored, so the picture is taken to cover the whole scene
// from its top left corner, which is how main() draws it.
struct KeepLast : LayerTarget {
    QImage last;
    void pushLayer(const QImage &image, const QRegion &, QPoint, quint8) override
    {
        // A deep copy: a plain assignment would share pixels with the scene's own image, and this
        // picture is still read after the drawing has ended.
        last = image.copy();
    }
};

QImage desktop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(14, 18, 38));
    sky.setColorAt(0.6, QColor(30, 22, 56));
    sky.setColorAt(1, QColor(8, 10, 20));
    p.fillRect(image.rect(), sky);
    // Placed by fractions of the size, so it suits every look: at 1280 x 300 the centre is (896,
    // 90) and the radius 768 pixels.
    QRadialGradient glow(size.width() * 0.7, size.height() * 0.3, size.width() * 0.6);
    glow.setColorAt(0, QColor(70, 60, 140, 90));
    // Fully transparent at the rim. Beyond the radius the last colour goes on, so the sky stays as
    // painted there.
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(image.rect(), glow);
    return image;
}

// One picture of the gallery. The name becomes the file name, so it must be unique or a later look
// overwrites an earlier one; the size serves both the scene and the backdrop.
struct Look {
    const char *name;
    QSize size;
    std::function<void(SpectrumItem &)> setUp;
};

// Sets colours and end points but leaves the gradient's shape alone: a look that wants another
// shape sets it itself, as 06-ring-in-radial does.
void setGradient(Stroke &pen, Argb start, Argb stop, QPointF from, QPointF to)
{
    pen.setStyle(FillKind::Gradient);
    pen.gradient().setStartColor(start);
    pen.gradient().setStopColor(stop);
    pen.gradient().startPosition().setX(float(from.x()));
    pen.gradient().startPosition().setY(float(from.y()));
    pen.gradient().stopPosition().setX(float(to.x()));
    pen.gradient().stopPosition().setY(float(to.y()));
}

void hatch(Stroke &pen, int style, Argb color)
{
    pen.setStyle(FillKind::Pattern);
    pen.setPatternStyle(style);
    pen.setPatternColor(color);
}

void blocks(SpectrumItem &spect, Argb color, float size, int speed)
{
    spect.setIsDisplayBlock(true);
    spect.blockPen().setSolidColor(color);
    spect.setBlockSize(size);
    spect.setBlockSpeed(speed);
}

// Writes the picture that the bitmap look uses as its line fill and returns its path. The folder
// must exist and must outlast the rendering, since the look is given only the path.
QString writeStripeImage(const QString &folder)
{
    QImage stripe(8, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y) {
        // One hue per row, from 0.55 at the top to 0.55 + 0.4 * 63 / 64 = 0.944 at the bottom. It
        // has to stay within 0 to 1, the range fromHsvF accepts.
        const QColor c = QColor::fromHsvF(0.55 + 0.4 * y / 64.0, 0.8, 1.0);
        for (int x = 0; x < 8; ++x)
            stripe.setPixelColor(x, y, c);
    }
    const QString path = folder + QStringLiteral("/stripe.png");
    stripe.save(path);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform while it is constructed. A value
    // already set in the environment wins, so the gallery can also run on a real display platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    // Creates missing parent folders too, and an existing folder is no error: a second run
    // overwrites the pictures of the first.
    QDir().mkpath(out);
    // Deletes its folder when main() returns, so it is declared out here, where the stripe image
    // stays on disk for the whole loop.
    QTemporaryDir scratch;
    const QString stripe = writeStripeImage(scratch.path());

    const Look looks[] = {
        {"00-bars-up-solid-blocks",
         {1280, 300},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::BarsUp);
             s.setItemCount(64);
             s.setLineSize(12);
             s.linePen().setSolidColor(0xD800D8FF);
             blocks(s, 0xFFFFFFFF, 4, 3);
         }},
        {"01-bars-down-gradient",
         {1280, 300},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::BarsDown);
             s.setItemCount(48);
             s.setLineSize(18);
             setGradient(s.linePen(), 0xFFFF3CAC, 0x10784BA0, {0.5, 0}, {0.5, 1});
         }},
        {"02-bars-up-vertical-gradient",
         {1280, 300},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::BarsUp);
             s.setItemCount(48);
             s.setLineSize(18);
             s.linePen().setCap(LineCap::Round);
             setGradient(s.linePen(), 0xFF00F5A0, 0x3000D9F5, {0.5, 0}, {0.5, 1});
         }},
        {"03-bars-right-hatch",
         {600, 400},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::BarsRight);
             s.setItemCount(24);
             s.setLineSize(12);
             hatch(s.linePen(), 20, 0xFFFF9F1C);
             blocks(s, 0xFFFFE8C2, 3, 4);
         }},
        {"04-bars-left-dotted",
         {600, 400},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::BarsLeft);
             s.setItemCount(32);
             s.setLineSize(8);
             s.linePen().setSolidColor(0xF0FFE66D);
             s.linePen().setDash(DashStyle::Dot);
             s.linePen().setCap(LineCap::Round);
         }},
        {"05-ring-out-blocks",
         {600, 600},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::RingOut);
             s.setItemCount(120);
             s.setItemHeight(62);
             s.setLineSize(4);
             s.linePen().setSolidColor(0xE07CFF4F);
             blocks(s, 0xFFE8FFD9, 3, 2);
         }},
        {"06-ring-in-radial",
         {600, 600},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::RingIn);
             s.setItemCount(90);
             s.setLineSize(5);
             s.linePen().setCap(LineCap::Round);
             setGradient(s.linePen(), 0xFFFF4E50, 0xFFF9D423, {0, 0}, {1, 1});
             s.linePen().gradient().setStyle(GradientShape::Radial);
         }},
        {"07-ring-dot-out",
         {600, 600},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::DottedRingOut);
             s.setItemCount(72);
             s.setItemHeight(60);
             s.setLineSize(3);
             s.setDotSize(4);
             setGradient(s.linePen(), 0xFF00D2FF, 0x203A7BD5, {0, 0}, {1, 1});
             s.linePen().setSolidColor(0xFFFFFFFF);
         }},
        {"08-ring-dot-in",
         {600, 600},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::DottedRingIn);
             s.setItemCount(60);
             s.setItemHeight(70);
             s.setLineSize(2);
             s.setDotSize(3);
             s.linePen().setSolidColor(0xE0FF6FD8);
         }},
        {"09-mirror-up-and-down",
         {1280, 300},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::BarsUpAndDown);
             s.setItemCount(80);
             s.setItemHeight(90);
             s.setLineSize(9);
             s.linePen().setSolidColor(0xD0B388FF);
             blocks(s, 0xFFFFFFFF, 2, 2);
         }},
        {"10-mirror-left-and-right",
         {600, 400},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::BarsLeftAndRight);
             s.setItemCount(40);
             s.setLineSize(7);
             hatch(s.linePen(), 12, 0xFF4DD0E1);
         }},
        {"11-bars-up-bitmap",
         {1280, 300},
         [&stripe](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::BarsUp);
             s.setItemCount(40);
             s.setLineSize(20);
             s.linePen().setStyle(FillKind::Bitmap);
             // The lambda holds the path by reference. That works because the path is a local of
             // main() declared before the table, so it outlives every call.
             s.setLineBmpSrc(stripe);
         }},
        {"12-ring-4000-items",
         {1080, 1080},
         [](SpectrumItem &s) {
             s.setStyle(SpectrumStyle::RingOut);
             // More items than there are pixels to stand on: a circle as wide as the picture is
             // about 3.14 * 1080 = 3393 pixels round, so neighbouring lines overlap.
             s.setItemCount(4000);
             s.setItemHeight(70);
             s.setLineSize(1);
             s.linePen().setSolidColor(0x9040E0FF);
         }},
    };

    // Scene, target and item are made anew for each look, so no levels, falling blocks or pen
    // settings carry over from the one before.
    for (const Look &look : looks) {
        Scene scene;
        KeepLast target;
        scene.setBounds(QRect(QPoint(0, 0), look.size));
        scene.setLayerTarget(&target);
        SpectrumItem spect;
        spect.setParent(&scene.root());
        // The item takes its size from the scene's root, so no look has to set one.
        spect.setAlign(ItemAlign::FillParent);
        look.setUp(spect);
        // Some frames of music, so that peaks have risen and blocks fall.
        for (int frame = 0; frame < 48; ++frame) {
            spect.updateLevels(musicLikeFrame(frame));
            // No event loop runs here, so the posted redraw is delivered by hand. Doing it after
            // every update lets the scene draw frame by frame; without it the target would have no
            // picture to show.
            QCoreApplication::sendPostedEvents();
        }
        QImage picture = desktop(look.size);
        // The temporary painter ends with this statement, so the picture is complete before it is
        // saved. Drawing blends by alpha, and the desktop shows through wherever the layer is
        // translucent.
        QPainter(&picture).drawImage(0, 0, target.last);
        const QString file
            = out + QLatin1Char('/') + QLatin1String(look.name) + QStringLiteral(".png");
        // A failed save is only noted beside the file name, and the remaining looks are still
        // rendered.
        std::printf("%s %s\n", qPrintable(file), picture.save(file) ? "" : "(not written)");
        // The item lives on the stack, so it leaves the scene's tree while both still exist.
        spect.setParent(nullptr);
    }
    return 0;
}
