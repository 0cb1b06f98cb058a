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

struct KeepLast : LayerTarget {
    QImage last;
    void PushLayer(const QImage &image, const QRegion &, QPoint, quint8) override { last = image.copy(); }
};

QImage Desktop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(14, 18, 38));
    sky.setColorAt(0.6, QColor(30, 22, 56));
    sky.setColorAt(1, QColor(8, 10, 20));
    p.fillRect(image.rect(), sky);
    QRadialGradient glow(size.width() * 0.7, size.height() * 0.3, size.width() * 0.6);
    glow.setColorAt(0, QColor(70, 60, 140, 90));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(image.rect(), glow);
    return image;
}

struct Look {
    const char *name;
    QSize size;
    std::function<void(SpectrumItem &)> setUp;
};

void setGradient(Stroke &pen, Argb start, Argb stop, QPointF from, QPointF to)
{
    pen.SetStyle(FillKind::Gradient);
    pen.tmpGradient().SetStartColor(start);
    pen.tmpGradient().SetStopColor(stop);
    pen.tmpGradient().StartPosition().SetX(float(from.x()));
    pen.tmpGradient().StartPosition().SetY(float(from.y()));
    pen.tmpGradient().StopPosition().SetX(float(to.x()));
    pen.tmpGradient().StopPosition().SetY(float(to.y()));
}

void Hatch(Stroke &pen, int style, Argb color)
{
    pen.SetStyle(FillKind::Pattern);
    pen.SetPatternStyle(style);
    pen.SetPatternColor(color);
}

void Blocks(SpectrumItem &spect, Argb color, float size, int speed)
{
    spect.SetIsDisplayBlock(true);
    spect.BlockPen().SetSolidColor(color);
    spect.SetBlockSize(size);
    spect.SetBlockSpeed(speed);
}

QString WriteStripeImage(const QString &folder)
{
    QImage stripe(8, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y) {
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    QDir().mkpath(out);
    QTemporaryDir scratch;
    const QString stripe = WriteStripeImage(scratch.path());

    const Look looks[] = {
        {"00-bars-up-solid-blocks",
         {1280, 300},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::BarsUp);
             s.SetItemCount(64);
             s.SetLineSize(12);
             s.LinePen().SetSolidColor(0xD800D8FF);
             Blocks(s, 0xFFFFFFFF, 4, 3);
         }},
        {"01-bars-down-gradient",
         {1280, 300},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::BarsDown);
             s.SetItemCount(48);
             s.SetLineSize(18);
             setGradient(s.LinePen(), 0xFFFF3CAC, 0x10784BA0, {0.5, 0}, {0.5, 1});
         }},
        {"02-bars-up-vertical-gradient",
         {1280, 300},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::BarsUp);
             s.SetItemCount(48);
             s.SetLineSize(18);
             s.LinePen().SetCap(LineCap::Round);
             setGradient(s.LinePen(), 0xFF00F5A0, 0x3000D9F5, {0.5, 0}, {0.5, 1});
         }},
        {"03-bars-right-hatch",
         {600, 400},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::BarsRight);
             s.SetItemCount(24);
             s.SetLineSize(12);
             Hatch(s.LinePen(), 20, 0xFFFF9F1C);
             Blocks(s, 0xFFFFE8C2, 3, 4);
         }},
        {"04-bars-left-dotted",
         {600, 400},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::BarsLeft);
             s.SetItemCount(32);
             s.SetLineSize(8);
             s.LinePen().SetSolidColor(0xF0FFE66D);
             s.LinePen().SetDash(DashStyle::Dot);
             s.LinePen().SetCap(LineCap::Round);
         }},
        {"05-ring-out-blocks",
         {600, 600},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::RingOut);
             s.SetItemCount(120);
             s.SetItemHeight(62);
             s.SetLineSize(4);
             s.LinePen().SetSolidColor(0xE07CFF4F);
             Blocks(s, 0xFFE8FFD9, 3, 2);
         }},
        {"06-ring-in-radial",
         {600, 600},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::RingIn);
             s.SetItemCount(90);
             s.SetLineSize(5);
             s.LinePen().SetCap(LineCap::Round);
             setGradient(s.LinePen(), 0xFFFF4E50, 0xFFF9D423, {0, 0}, {1, 1});
             s.LinePen().tmpGradient().SetStyle(GradientShape::Radial);
         }},
        {"07-ring-dot-out",
         {600, 600},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::DottedRingOut);
             s.SetItemCount(72);
             s.SetItemHeight(60);
             s.SetLineSize(3);
             s.SetDotSize(4);
             setGradient(s.LinePen(), 0xFF00D2FF, 0x203A7BD5, {0, 0}, {1, 1});
             s.LinePen().SetSolidColor(0xFFFFFFFF);
         }},
        {"08-ring-dot-in",
         {600, 600},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::DottedRingIn);
             s.SetItemCount(60);
             s.SetItemHeight(70);
             s.SetLineSize(2);
             s.SetDotSize(3);
             s.LinePen().SetSolidColor(0xE0FF6FD8);
         }},
        {"09-mirror-up-and-down",
         {1280, 300},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::BarsUpAndDown);
             s.SetItemCount(80);
             s.SetItemHeight(90);
             s.SetLineSize(9);
             s.LinePen().SetSolidColor(0xD0B388FF);
             Blocks(s, 0xFFFFFFFF, 2, 2);
         }},
        {"10-mirror-left-and-right",
         {600, 400},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::BarsLeftAndRight);
             s.SetItemCount(40);
             s.SetLineSize(7);
             Hatch(s.LinePen(), 12, 0xFF4DD0E1);
         }},
        {"11-bars-up-bitmap",
         {1280, 300},
         [&stripe](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::BarsUp);
             s.SetItemCount(40);
             s.SetLineSize(20);
             s.LinePen().SetStyle(FillKind::Bitmap);
             s.SetLineBmpSrc(stripe);
         }},
        {"12-ring-4000-items",
         {1080, 1080},
         [](SpectrumItem &s) {
             s.SetStyle(SpectrumStyle::RingOut);
             s.SetItemCount(4000);
             s.SetItemHeight(70);
             s.SetLineSize(1);
             s.LinePen().SetSolidColor(0x9040E0FF);
         }},
    };

    for (const Look &look : looks) {
        Scene scene;
        KeepLast target;
        scene.SetBounds(QRect(QPoint(0, 0), look.size));
        scene.SetLayerTarget(&target);
        SpectrumItem spect;
        spect.SetParent(&scene.Root());
        spect.SetAlign(ItemAlign::FillParent);
        look.setUp(spect);
        // Some frames of music, so that peaks have risen and blocks fall.
        for (int frame = 0; frame < 48; ++frame) {
            spect.UpdateLevels(MusicLikeFrame(frame));
            QCoreApplication::sendPostedEvents();
        }
        QImage picture = Desktop(look.size);
        QPainter(&picture).drawImage(0, 0, target.last);
        const QString file
            = out + QLatin1Char('/') + QLatin1String(look.name) + QStringLiteral(".png");
        std::printf("%s %s\n", qPrintable(file), picture.save(file) ? "" : "(not written)");
        spect.SetParent(nullptr);
    }
    return 0;
}
